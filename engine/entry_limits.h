#pragma once
// The limits on the entries and the warning each one gives: the station
// tests at the end of every pass, and the tests run on leaving a field.

#include <optional>
#include <string_view>

#include "engine/load_sheet.h"

namespace wb {

struct LimitWarning {
  std::string_view message;  // the prompt of the warning box, UTF-8
  int field;                 // the field that gets the focus, txt(field)
  bool resetsFuelLoaded;     // the warning sets fuelLoaded to 0
};

// The first station test that fails for the numbers of the last pass, or
// nothing. Ignores `warned`.
std::optional<LimitWarning> stationTest(const LoadSheet& sheet);

// The first leaving test that fails when txt(field) loses the focus, or
// nothing (also for a field that has no leaving tests). Ignores `warned`.
std::optional<LimitWarning> leavingTest(const LoadSheet& sheet, int field);

// Unless a warning is pending: run the tests, and for the one that fails
// apply its reset, set `warned`, show the warning and focus the field.
void runStationTests(LoadSheet& sheet, SheetView& view);
void runLeavingTests(LoadSheet& sheet, int field, SheetView& view);

}  // namespace wb
