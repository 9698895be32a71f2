#pragma once
// Rendering the chart into images and reading them back: the whole chart,
// or one layer of it alone on a transparent image, at a chosen device pixel
// ratio; pixels looked up by their place in twips; colours told apart.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <QtMath>

#include <algorithm>
#include <cmath>

#include "chart/loading_chart.h"
#include "chart/twips.h"

namespace wbtest {

inline constexpr int kClientWidthPixels = 831;
inline constexpr int kClientHeightPixels = 484;

// Colours no theme would pick, so a pixel tells which palette role drew it.
inline QColor testBase() { return QColor(250, 250, 236); }
inline QColor testText() { return QColor(20, 60, 40); }
inline QColor testButtonText() { return QColor(90, 30, 70); }
inline QColor backdrop() { return QColor(212, 208, 200); }

inline QPalette testPalette() {
  QPalette palette;
  palette.setColor(QPalette::Base, testBase());
  palette.setColor(QPalette::Text, testText());
  palette.setColor(QPalette::WindowText, testText());
  palette.setColor(QPalette::ButtonText, testButtonText());
  palette.setColor(QPalette::Window, backdrop());
  return palette;
}

template <typename Paint>
QImage renderImage(double ratio, const QColor& fill, Paint paint) {
  QImage image(qCeil(kClientWidthPixels * ratio), qCeil(kClientHeightPixels * ratio),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(fill);
  QPainter painter(&image);
  paint(painter);
  return image;
}

inline QImage renderChart(double ratio, const wb::MarkerSet& markers) {
  return renderImage(ratio, backdrop(), [&](QPainter& painter) {
    wb::LoadingChart::paintChart(painter, markers, testPalette());
  });
}

inline double ratioOf(const QImage& image) { return image.devicePixelRatio(); }

// The device pixel holding a point given in device-independent pixels.
inline QPoint devicePixel(const QImage& image, QPointF point) {
  return {static_cast<int>(std::floor(point.x() * ratioOf(image))),
          static_cast<int>(std::floor(point.y() * ratioOf(image)))};
}

// The device pixels a rectangle in device-independent pixels covers.
inline QRect deviceRect(const QImage& image, const QRectF& rect) {
  const double r = ratioOf(image);
  const QPoint topLeft(static_cast<int>(std::floor(rect.left() * r)),
                       static_cast<int>(std::floor(rect.top() * r)));
  const QPoint bottomRight(static_cast<int>(std::ceil(rect.right() * r)) - 1,
                           static_cast<int>(std::ceil(rect.bottom() * r)) - 1);
  return QRect(topLeft, bottomRight).intersected(image.rect());
}

inline QColor pixelAt(const QImage& image, QPoint pixel) {
  return image.rect().contains(pixel) ? image.pixelColor(pixel) : QColor();
}

inline QColor pixelAtTwips(const QImage& image, double x, double y) {
  return pixelAt(image, devicePixel(image, wb::twipsPoint(x, y)));
}

inline double colourDistance(const QColor& a, const QColor& b) {
  const double dr = a.red() - b.red();
  const double dg = a.green() - b.green();
  const double db = a.blue() - b.blue();
  return std::sqrt(dr * dr + dg * dg + db * db);
}

// Text is smoothed: a pixel counts as ink when it lies much nearer the ink
// colour than the background it was drawn on.
inline bool isInk(const QColor& pixel, const QColor& ink, const QColor& background) {
  return colourDistance(pixel, ink) * 3 < colourDistance(ink, background);
}

struct InkSummary {
  int count = 0;
  QRect bounds;          // device pixels
  QPointF centre;        // mean of the ink pixels' centres, device pixels
};

inline InkSummary inkIn(const QImage& image, const QRect& area, const QColor& ink,
                        const QColor& background) {
  InkSummary summary;
  double sumX = 0;
  double sumY = 0;
  const QRect clipped = area.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    for (int x = clipped.left(); x <= clipped.right(); ++x) {
      if (!isInk(image.pixelColor(x, y), ink, background)) continue;
      ++summary.count;
      summary.bounds = summary.bounds.united(QRect(x, y, 1, 1));
      sumX += x + 0.5;
      sumY += y + 0.5;
    }
  }
  if (summary.count > 0) summary.centre = {sumX / summary.count, sumY / summary.count};
  return summary;
}

// Pixels of two images of one size that differ by more than `tolerance` in
// some channel.
struct ImageDifference {
  int count = 0;
  QPoint first{-1, -1};
  QColor firstA, firstB;
  QString describe() const {
    return QStringLiteral("%1 pixels differ, first at %2, %3: %4 against %5")
        .arg(count).arg(first.x()).arg(first.y()).arg(firstA.name(), firstB.name());
  }
};

inline ImageDifference difference(const QImage& a, const QImage& b, int tolerance) {
  ImageDifference result;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
    for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
      const QRgb pa = a.pixel(x, y);
      const QRgb pb = b.pixel(x, y);
      const int worst = std::max({std::abs(qRed(pa) - qRed(pb)), std::abs(qGreen(pa) - qGreen(pb)),
                                  std::abs(qBlue(pa) - qBlue(pb))});
      if (worst <= tolerance) continue;
      if (result.count++ == 0) {
        result.first = {x, y};
        result.firstA = QColor(pa);
        result.firstB = QColor(pb);
      }
    }
  }
  if (a.size() != b.size()) ++result.count;
  return result;
}

// Distance from a point to a segment, all in one unit.
inline double distanceToSegment(QPointF p, QPointF a, QPointF b) {
  const QPointF ab = b - a;
  const double lengthSquared = QPointF::dotProduct(ab, ab);
  const double t =
      lengthSquared == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, ab) / lengthSquared, 0.0, 1.0);
  const QPointF nearest = a + t * ab;
  return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

inline double distanceToRect(QPointF p, const QRectF& rect) {
  const double dx = std::max({rect.left() - p.x(), 0.0, p.x() - rect.right()});
  const double dy = std::max({rect.top() - p.y(), 0.0, p.y() - rect.bottom()});
  return std::hypot(dx, dy);
}

// A window that paints its own background in the test palette, with the
// chart over its whole client area, as the main window holds it.
struct ChartWindow {
  ChartWindow() {
    window.setPalette(testPalette());
    window.setAutoFillBackground(true);
    window.resize(kClientWidthPixels, kClientHeightPixels);
    chart.move(0, 0);
  }
  QWidget window;
  wb::LoadingChart chart{&window};
};

}  // namespace wbtest
