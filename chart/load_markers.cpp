#include "chart/load_markers.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/conversions.h"

namespace wb {
namespace {

// One load point as the marker step sees it.
struct LoadPointSource {
  double weight;
  std::int16_t moment;
  const std::string& cgText;
  std::string_view prefix;
  bool hiddenByFuel;
  // A marker needs a moment to stand on: without a valid moment, or with an
  // entry under it that is not a plain figure, the pair stays hidden rather
  // than plot a point that leaves a load out or reads a load wrong.
  bool momentValid;
  bool outside;
};

// The 16-bit value of a difference, or nothing when it leaves the range.
std::optional<std::int16_t> difference16(int a, int b) {
  const int value = a - b;
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(value);
}

// Marker top: the weight's height on the chart, lifted by 105 twips so the
// "+" of the 195-twip box sits on it.
std::optional<std::int16_t> markerTop(double weight) {
  return toInt16(6840.0 - (weight - 3400.0) * 2.4 - 105.0);
}

// Where the moment line starts on the chart's left edge, lifted by the same
// 105 twips as the top.
std::optional<std::int16_t> momentReference(std::int16_t moment) {
  const std::optional<std::int16_t> aboveBase = difference16(moment, 2600);
  if (!aboveBase) return std::nullopt;
  return toInt16(6043.0 - *aboveBase * 2.71 - 105.0);
}

MarkerPlacement place(const LoadPointSource& source) {
  MarkerPlacement marker;
  marker.caption = std::string(source.prefix) + source.cgText;
  marker.outside = source.outside;
  const std::optional<std::int16_t> top = markerTop(source.weight);
  const std::optional<std::int16_t> reference = momentReference(source.moment);
  const std::optional<std::int16_t> drop =
      top && reference ? difference16(*top, *reference) : std::nullopt;
  // A point whose position cannot be formed is not on any chart: hide the
  // pair rather than guess a place for it.
  if (!drop) return marker;
  marker.top = *top;
  // Follows the moment line down to the weight's height at 2.555 twips to the
  // right per twip down; kept in single precision, not rounded to twips.
  marker.left = static_cast<float>(*drop * 5.11 / 2.0 + 6790.0);
  marker.captionLeft = static_cast<float>(static_cast<double>(marker.left) + 150.0);
  marker.captionTop = marker.top + 40.0;
  marker.shown = marker.left >= 6790.0f && !source.hiddenByFuel && source.momentValid;
  return marker;
}

}  // namespace

MarkerSet placeMarkers(const LoadSheet& sheet) {
  constexpr std::array<std::string_view, kConditionCount> kPrefixes{"ZFW ", "DEP ", "ARR "};
  MarkerSet markers;
  for (LoadPoint point : kConditions) {
    const auto index = static_cast<std::size_t>(point);
    markers[index] = place({conditionWeight(sheet, point), conditionMoment(sheet, point),
                            sheet.txt[conditionFields(point).cg], kPrefixes[index],
                            hiddenForWantOfFuel(sheet, point), conditionPlotted(sheet, point),
                            isOutside(sheet.judgement(point).verdict)});
  }
  return markers;
}

}  // namespace wb
