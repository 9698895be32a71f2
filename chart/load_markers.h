#pragma once
// Where the three load point markers and their captions stand on the
// loading chart, computed from the numbers and CG texts of one pass.
// Plain computation: positions in twips, no drawing.

#include <array>
#include <string>

#include "engine/load_sheet.h"

namespace wb {

struct MarkerPlacement {
  bool shown = false;
  double top = 0;           // marker Top, twips (a whole number)
  float left = 0;           // marker Left, twips, single precision, not rounded
  std::string caption;      // e.g. "ZFW  77.97" (prefix, then the CG text with its space)
  bool outside = false;     // outside the envelope: drawn as a "×" in place of the "+"
  float captionLeft = 0;    // marker Left + 150
  double captionTop = 0;    // marker Top + 40

  bool operator==(const MarkerPlacement&) const = default;
};

// The markers stand for the sheet's judged conditions, in the same order.
using LoadPoint = LoadCondition;

// The markers in the order zero fuel, take-off, landing.
using MarkerSet = std::array<MarkerPlacement, 3>;

MarkerSet placeMarkers(const LoadSheet& sheet);

}  // namespace wb
