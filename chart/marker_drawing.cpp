#include "chart/marker_drawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QString>

#include "chart/chart_tables.h"
#include "chart/japanese_font.h"
#include "chart/twips.h"

namespace wb::chart {
namespace {

constexpr double kMarkerPoints = 11.25;
constexpr double kCaptionPoints = 8.25;

QString captionText(const MarkerPlacement& marker) {
  return QString::fromStdString(marker.caption);
}

}  // namespace

QRectF markerRect(const MarkerPlacement& marker) {
  return twipsRectF(marker.left, marker.top, kMarkerWidth, kMarkerHeight);
}

QRectF captionRect(const MarkerPlacement& marker) {
  const QFontMetricsF metrics(japaneseFont(kCaptionPoints));
  return {twipsPoint(marker.captionLeft, marker.captionTop),
          QSizeF(metrics.horizontalAdvance(captionText(marker)), metrics.height())};
}

void paintMarkers(QPainter& painter, const MarkerSet& markers) {
  painter.save();
  painter.setPen(QColor(kDarkRed.red, kDarkRed.green, kDarkRed.blue));
  for (const MarkerPlacement& marker : markers) {
    if (!marker.shown) continue;
    painter.setFont(japaneseFont(kMarkerPoints));
    painter.drawText(markerRect(marker), Qt::AlignCenter | Qt::TextDontClip, QStringLiteral("+"));
    painter.setFont(japaneseFont(kCaptionPoints));
    painter.drawText(captionRect(marker), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     captionText(marker));
  }
  painter.restore();
}

}  // namespace wb::chart
