#pragma once
// Drawing the three load point markers and their captions: a dark red "+"
// (a "×" of the same size for a point outside the envelope) centred in its
// box on the loading point, and the caption beside it, both with transparent
// backgrounds.

#include <QRectF>
#include <QTextLayout>

#include <memory>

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

// One marker pair laid out for drawing: its caption shaped once, so that a
// pair drawn again and again (a widget repainting it) is not measured and
// shaped anew each time.
class MarkerText {
 public:
  MarkerText() = default;
  explicit MarkerText(const MarkerPlacement& marker);

  QRectF captionBox() const { return captionBox_; }
  // The marker and its caption, in whole pixels with room for the glyphs'
  // overhang; empty for a hidden pair.
  QRect area() const { return area_; }
  void paint(QPainter& painter) const;

 private:
  bool shown_ = false;
  bool outside_ = false;
  QRectF markerBox_;
  QRectF captionBox_;
  QRect area_;
  // Laid out as a painter's drawText lays out a one-line text from a box's
  // top left, so it draws the same pixels.
  std::shared_ptr<QTextLayout> caption_;
};

}  // namespace wb::chart
