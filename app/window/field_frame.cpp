#include "app/window/field_frame.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

namespace wb {
namespace {

// Everything but the field's panel comes from the application's style, so
// the text keeps its place, margins and cursor.
class SunkenFieldStyle : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_PanelLineEdit) {
      paintPanel(*painter, option->rect, option->palette);
      return;
    }
    if (element == PE_FrameLineEdit) {
      paintFrame(*painter, option->rect, option->palette);
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

 private:
  static void paintPanel(QPainter& painter, const QRect& rect, const QPalette& palette) {
    painter.fillRect(rect.adjusted(2, 2, -2, -2), palette.brush(QPalette::Base));
    paintFrame(painter, rect, palette);
  }

  // Filled one-pixel bands rather than stroked lines: the same pixels at
  // any scaling, and the cheapest thing the painter can draw.
  static void paintFrame(QPainter& painter, const QRect& rect, const QPalette& palette) {
    const auto band = [&](int x, int y, int w, int h, QPalette::ColorRole role) {
      painter.fillRect(QRect(x, y, w, h), palette.color(role));
    };
    const int l = rect.left();
    const int t = rect.top();
    const int w = rect.width();
    const int h = rect.height();
    // Outer ring: dark above and left, light below and right.
    band(l, t, w - 1, 1, QPalette::Dark);
    band(l, t + 1, 1, h - 2, QPalette::Dark);
    band(l, t + h - 1, w, 1, QPalette::Light);
    band(l + w - 1, t, 1, h - 1, QPalette::Light);
    // Inner ring: shadow above and left, midlight below and right.
    band(l + 1, t + 1, w - 3, 1, QPalette::Shadow);
    band(l + 1, t + 2, 1, h - 4, QPalette::Shadow);
    band(l + 1, t + h - 2, w - 2, 1, QPalette::Midlight);
    band(l + w - 2, t + 1, 1, h - 3, QPalette::Midlight);
  }
};

// One style for every field of every window, owned by the application.
QStyle* sunkenFieldStyle() {
  static QPointer<SunkenFieldStyle> style;
  if (style.isNull()) {
    style = new SunkenFieldStyle;
    style->setParent(qApp);
  }
  return style.data();
}

}  // namespace

void useSunkenFrame(QWidget* field, bool opaque) {
  field->setStyle(sunkenFieldStyle());
  field->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

}  // namespace wb
