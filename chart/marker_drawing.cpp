#include "chart/marker_drawing.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontInfo>
#include <QPaintDevice>
#include <QPen>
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
  std::shared_ptr<QTextLayout> plusText = layOut(QStringLiteral("+"), plus);
  // Not the line's height(), which is rounded up to whole pixels.
  QSizeF plusSize{plusText->lineAt(0).horizontalAdvance(),
                  plusText->lineAt(0).ascent() + plusText->lineAt(0).descent()};
  // The "×" of a point outside the envelope spans half the face's size,
  // as the "+" of most faces does.
  double crossSide = QFontInfo(plus).pixelSize() / 2.0;
};

const MarkerFonts& fonts() {
  static const MarkerFonts* const made = new MarkerFonts;
  return *made;
}

// A point outside the envelope: a "×" of hard one-pixel strokes in the
// middle of the marker's box, where the "+" stands, as large as a "+". Not
// the face's own "×": its size and place differ from face to face, and on
// some it is as wide as a kanji.
void paintCross(QPainter& painter, const QPointF& middle, double side) {
  // Through whole device pixels, which an unsmoothed pen draws as the
  // pixels right and below them: both strokes are clean diagonals that
  // share one middle. Their end pixels are part of them (square caps), so
  // the reach is half the side less a pixel.
  const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  const auto onPixels = [ratio](double x) { return std::floor(x * ratio) / ratio; };
  const QPointF centre(onPixels(middle.x()), onPixels(middle.y()));
  const double reach = std::max(1.0, std::floor((side * ratio - 1) / 2)) / ratio;
  painter.save();
  painter.setPen(QPen(painter.pen().color(), 1.0, Qt::SolidLine, Qt::SquareCap));
  painter.drawLine(centre + QPointF(-reach, -reach), centre + QPointF(reach, reach));
  painter.drawLine(centre + QPointF(-reach, reach), centre + QPointF(reach, -reach));
  painter.restore();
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
  if (outside_) {
    paintCross(painter, markerBox_.center(), made.crossSide);
  } else {
    const QSizeF spare = markerBox_.size() - made.plusSize;
    made.plusText->draw(&painter, markerBox_.topLeft() + QPointF(spare.width(), spare.height()) / 2);
  }
  caption_->draw(&painter, captionBox_.topLeft());
}

void paintMarkers(QPainter& painter, const MarkerSet& markers) {
  painter.save();
  painter.setPen(toColor(kDarkRed));
  for (const MarkerPlacement& marker : markers) MarkerText(marker).paint(painter);
  painter.restore();
}

}  // namespace wb::chart
