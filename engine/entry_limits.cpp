#include "engine/entry_limits.h"

#include <array>

#include "engine/conversions.h"

namespace wb {
namespace {

// A limit test: whether the sheet fails it, and the warning it then gives.
struct LimitRow {
  bool (*fails)(const LoadSheet&);
  LimitWarning warning;
};

// Tested in this order; the first that fails is the only warning. Every test
// is strictly greater-than, although the messages say "or more".
constexpr std::array<LimitRow, 8> kStationRows{{
    {[](const LoadSheet& s) { return s.front1Weight > 200; },
     {"前席-1の体重が 200Lbs 以上あるため、モーメントのデータが見つかりません. ", Front1Weight, false}},
    {[](const LoadSheet& s) { return s.front2Weight > 200; },
     {"前席-2の体重が 200Lbs 以上あるため、モーメントのデータが見つかりません. ", Front2Weight, false}},
    {[](const LoadSheet& s) { return s.rear1Weight > 200; },
     {"後席-1の体重が 200Lbs 以上あるため、モーメントのデータが見つかりません. ", Rear1Weight, false}},
    {[](const LoadSheet& s) { return s.rear2Weight > 200; },
     {"後席-2の体重が 200Lbs 以上あるため、モーメントのデータが見つかりません. ", Rear2Weight, false}},
    {[](const LoadSheet& s) { return s.noseCargoWeight > 300; },
     {"機首貨物室の搭載重量が 300Lbs 以上あります. ", NoseCargoWeight, false}},
    {[](const LoadSheet& s) { return s.seatCargoWeight > 400; },
     {"リアシートの搭載重量が 400Lbs 以上あります. ", SeatCargoWeight, false}},
    {[](const LoadSheet& s) { return s.aftCargoWeight > 120; },
     {"後部貨物室の搭載重量が 120Lbs 以上あります. ", AftCargoWeight, false}},
    // 1032 Lbs are 172 GAL; whole pounds are compared.
    {[](const LoadSheet& s) { return s.fuelLoaded > 1032; },
     {"搭載燃料が 172GAL 以上あります. ", FuelLoaded, true}},
}};

// The basic empty figures are read afresh from their texts; the fuel
// figures are those of the last pass that got past the guard.
constexpr std::array<LimitRow, 4> kLeavingRows{{
    {[](const LoadSheet& s) { return leadingNumber(s.txt[BasicWeight]) > 5500; },
     {"基本重量が 5500Lbs 以上あります. ", BasicWeight, false}},
    {[](const LoadSheet& s) { return leadingNumber(s.txt[BasicMoment]) > 4600; },
     {"基本モーメントが 4600inch-Lbs 以上あります. ", BasicMoment, false}},
    {[](const LoadSheet& s) {
       return s.fuelLoaded > 0 && s.flightFuel > 0 && s.taxiFuel > s.fuelLoaded;
     },
     {"タクシー消費燃料が搭載燃料を超えています. ", TaxiFuel, true}},
    {[](const LoadSheet& s) { return s.takeoffFuel >= 0 && s.flightFuel > s.takeoffFuel; },
     {"フライト消費燃料が使用可能な燃料を超えています. ", FlightFuel, true}},
}};

constexpr std::array<int, 5> kLeavingFields{BasicWeight, BasicMoment, FuelLoaded, TaxiFuel,
                                              FlightFuel};

template <std::size_t N>
std::optional<LimitWarning> firstFailing(const std::array<LimitRow, N>& rows,
                                         const LoadSheet& sheet) {
  for (const LimitRow& row : rows) {
    if (row.fails(sheet)) return row.warning;
  }
  return std::nullopt;
}

// The reset and the flag come before the box: while the modal box is open
// nothing else may warn, and the box's answer is not used.
void warn(LoadSheet& sheet, const LimitWarning& warning, SheetView& view) {
  if (warning.resetsFuelLoaded) sheet.fuelLoaded = 0;
  sheet.warned = -1;
  view.showWarning(warning.message);
  view.selectAndFocus(warning.field);
}

}  // namespace

std::optional<LimitWarning> stationTest(const LoadSheet& sheet) {
  return firstFailing(kStationRows, sheet);
}

std::optional<LimitWarning> leavingTest(const LoadSheet& sheet, int field) {
  for (int leavingField : kLeavingFields) {
    if (leavingField == field) return firstFailing(kLeavingRows, sheet);
  }
  return std::nullopt;
}

void runStationTests(LoadSheet& sheet, SheetView& view) {
  if (sheet.warned == -1) return;
  if (const auto warning = stationTest(sheet)) warn(sheet, *warning, view);
}

void runLeavingTests(LoadSheet& sheet, int field, SheetView& view) {
  if (sheet.warned == -1) return;
  if (const auto warning = leavingTest(sheet, field)) warn(sheet, *warning, view);
}

}  // namespace wb
