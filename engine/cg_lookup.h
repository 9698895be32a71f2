#pragma once
// The centre of gravity of a loading point, read from the built-in table
// laid over the loading chart's grid and interpolated between grid points.

#include <cstdint>
#include <string>
#include <string_view>

namespace wb {

// CG in inches with at most two decimals, or 0 when the loading point has
// no CG (a surrounding grid point is marked, or the point is off the table).
float lookupCg(std::int16_t weight, std::int16_t moment);

// The text of a CG field for a loading point without CG.
inline constexpr std::string_view kNoCg = "---";

// The text of a CG field: " 80.14", " 78.10", " 80.00", or "---" for 0.
std::string formatCg(float cg);

// One lookup step of the recalculation: the CG text for the weight and
// moment texts of a condition's fields. A text whose number does not fit a
// 16-bit integer gives "---": such a point lies far off the table.
std::string cgTextFor(const std::string& weightText, const std::string& momentText);

}  // namespace wb
