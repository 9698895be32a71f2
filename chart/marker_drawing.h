#pragma once
// Drawing the three load point markers and their captions: a dark red "+"
// centred in its box on the loading point, and the caption beside it, both
// with transparent backgrounds.

#include <QRectF>

#include "chart/load_markers.h"

class QPainter;

namespace wb::chart {

inline constexpr double kMarkerWidth = 120;   // twips
inline constexpr double kMarkerHeight = 195;  // twips

void paintMarkers(QPainter& painter, const MarkerSet& markers);

// The boxes in device-independent pixels: the marker's fixed box, and the
// caption's box sized to its text.
QRectF markerRect(const MarkerPlacement& marker);
QRectF captionRect(const MarkerPlacement& marker);

}  // namespace wb::chart
