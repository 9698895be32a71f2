#include "chart/marker_drawing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QString>

#include "chart/chart_face.h"
#include "chart/chart_tables.h"
#include "chart/japanese_font.h"
#include "chart/twips.h"

namespace wb::chart {
namespace {

constexpr double kMarkerPoints = 11.25;
constexpr double kCaptionPoints = 8.25;

// The fonts and the "+" are made once, when first drawn, and kept for the
// program's life.
struct MarkerFonts {
  QFont plus = japaneseFigureFont(kMarkerPoints);
  QFont caption = japaneseFigureFont(kCaptionPoints);
  QFontMetricsF captionMetrics{caption};
  // A point outside the envelope is marked with a "×" in the same font and
  // box, so it shows in shape as well as in the flag beside the sheet.
  std::shared_ptr<QTextLayout> plusText = layOut(QStringLiteral("+"), plus);
  std::shared_ptr<QTextLayout> crossText = layOut(QStringLiteral("\u00d7"), plus);
  QSizeF plusSize = inkBox(*plusText);
  QSizeF crossSize = inkBox(*crossText);

  // Not the line's height(), which is rounded up to whole pixels.
  static QSizeF inkBox(const QTextLayout& text) {
    return {text.lineAt(0).horizontalAdvance(), text.lineAt(0).ascent() + text.lineAt(0).descent()};
  }
};

const MarkerFonts& fonts() {
  static const MarkerFonts* const made = new MarkerFonts;
  return *made;
}

QString captionText(const MarkerPlacement& marker) {
  return QString::fromStdString(marker.caption);
}

}  // namespace

QRectF markerRect(const MarkerPlacement& marker) {
  return twipsRectF(marker.left, marker.top, kMarkerWidth, kMarkerHeight);
}

QRectF captionRect(const MarkerPlacement& marker) {
  const QFontMetricsF& metrics = fonts().captionMetrics;
  return {twipsPoint(marker.captionLeft, marker.captionTop),
          QSizeF(metrics.horizontalAdvance(captionText(marker)), metrics.height())};
}

MarkerText::MarkerText(const MarkerPlacement& marker)
    : shown_(marker.shown), outside_(marker.outside) {
  if (!shown_) return;
  markerBox_ = markerRect(marker);
  caption_ = layOut(captionText(marker), fonts().caption);
  captionBox_ = QRectF(twipsPoint(marker.captionLeft, marker.captionTop),
                       QSizeF(caption_->lineAt(0).horizontalAdvance(), fonts().captionMetrics.height()));
  area_ = (markerBox_ | captionBox_).adjusted(-3, -3, 3, 3).toAlignedRect();
}

// The "+" (or "×") centred in its box, the caption from its box's top left.
void MarkerText::paint(QPainter& painter) const {
  if (!shown_) return;
  const MarkerFonts& made = fonts();
  const QTextLayout& symbol = outside_ ? *made.crossText : *made.plusText;
  const QSizeF spare = markerBox_.size() - (outside_ ? made.crossSize : made.plusSize);
  symbol.draw(&painter, markerBox_.topLeft() + QPointF(spare.width(), spare.height()) / 2);
  caption_->draw(&painter, captionBox_.topLeft());
}

void paintMarkers(QPainter& painter, const MarkerSet& markers) {
  painter.save();
  painter.setPen(QColor(kDarkRed.red, kDarkRed.green, kDarkRed.blue));
  for (const MarkerPlacement& marker : markers) MarkerText(marker).paint(painter);
  painter.restore();
}

}  // namespace wb::chart
