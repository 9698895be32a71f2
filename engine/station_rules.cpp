#include "engine/station_rules.h"

#include <array>
#include <cmath>
#include <span>

namespace wb {
namespace {

// A table row covers the weights from its start up to the next row's start;
// the moment is `base` at the start and grows by `increment` over `width` Lbs.
struct TableRow {
  double start;
  double base;
  double increment;
  double width;
};

// The increments are the table's own and do not always reach the next row's
// base (150 -> 119 against 120, 170 -> 136 against 135, 190 -> 149 against 150).
constexpr std::array<TableRow, 11> kFrontSeatRows{{
    {100, 75, 7, 10},
    {110, 82, 8, 10},
    {120, 90, 8, 10},
    {130, 98, 7, 10},
    {140, 105, 7, 10},
    {150, 112, 7, 10},
    {160, 120, 8, 10},
    {170, 128, 8, 10},
    {180, 135, 7, 10},
    {190, 142, 7, 10},
    {200, 150, 8, 10},
}};

constexpr std::array<TableRow, 26> kNoseCargoRows{{
    {0, 0, 2, 10},    {10, 2, 1, 10},   {20, 3, 2, 10},   {30, 5, 1, 10},
    {40, 6, 2, 10},   {50, 8, 1, 10},   {60, 9, 2, 10},   {70, 11, 1, 10},
    {80, 12, 2, 10},  {90, 14, 1, 10},  {100, 15, 2, 10}, {110, 17, 1, 10},
    {120, 18, 2, 10}, {130, 20, 1, 10}, {140, 21, 2, 10}, {150, 23, 1, 10},
    {160, 24, 2, 10}, {170, 26, 1, 10}, {180, 27, 2, 10}, {190, 29, 1, 10},
    {200, 30, 3, 20}, {220, 33, 4, 20}, {240, 37, 2, 20}, {260, 39, 3, 20},
    {280, 42, 3, 20}, {300, 45, 1, 20},
}};

constexpr std::array<TableRow, 17> kFuelRows{{
    {60, 46, 46, 60},   {120, 92, 48, 60},  {180, 140, 49, 60}, {240, 189, 49, 60},
    {300, 238, 50, 60}, {360, 288, 50, 60}, {420, 338, 50, 60}, {480, 388, 51, 60},
    {540, 439, 50, 60}, {600, 489, 50, 60}, {660, 539, 51, 60}, {720, 590, 51, 60},
    {780, 641, 51, 60}, {840, 692, 51, 60}, {900, 743, 50, 60}, {960, 793, 50, 60},
    {996, 824, 31, 60},
}};

// Within the rules' ranges every moment is small, so the narrowing is safe.
std::int16_t floorToMoment(double value) { return static_cast<std::int16_t>(std::floor(value)); }

// The caller has checked that the weight lies in the table's range, so a row
// with a start not above it exists.
std::int16_t tableMoment(std::span<const TableRow> rows, double weight) {
  const TableRow* row = &rows.front();
  for (const TableRow& candidate : rows) {
    if (candidate.start <= weight) row = &candidate;
  }
  const double q = row->increment / row->width;
  // The grouping is part of the rule: fuel 305.4 gives 242 because
  // (305.4 - 300) * (50 / 60) comes out just below 4.5.
  return floorToMoment(((weight - row->start) * q + row->base) + 0.5);
}

// NaN fails every comparison and so lies outside every range.
bool within(double low, double weight, double high) { return low <= weight && weight <= high; }
bool aboveZeroUpTo(double weight, double high) { return 0 < weight && weight <= high; }

}  // namespace

std::optional<std::int16_t> frontSeatRule(double weight) {
  if (!within(100, weight, 200)) return std::nullopt;
  return tableMoment(kFrontSeatRows, weight);
}

std::optional<std::int16_t> rearSeatRule(double weight) {
  if (!within(100, weight, 200)) return std::nullopt;
  return floorToMoment(((weight - 100) * 1.2 + 120) + 0.5);
}

std::optional<std::int16_t> noseCargoRule(double weight) {
  if (!aboveZeroUpTo(weight, 300)) return std::nullopt;
  return tableMoment(kNoseCargoRows, weight);
}

std::optional<std::int16_t> seatCargoRule(double weight) {
  if (!aboveZeroUpTo(weight, 400)) return std::nullopt;
  return floorToMoment(weight * 1.5 + 0.5);
}

std::optional<std::int16_t> aftCargoRule(double weight) {
  if (!aboveZeroUpTo(weight, 120)) return std::nullopt;
  return floorToMoment(weight * 1.8 + 0.5);
}

std::optional<std::int16_t> fuelRule(double weight) {
  if (!within(60, weight, 996)) return std::nullopt;
  return tableMoment(kFuelRows, weight);
}

}  // namespace wb
