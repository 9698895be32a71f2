#pragma once
// Load sheets for the chart tests: the form-level numbers and CG texts the
// marker step reads, filled by hand, and the worked example run through the
// real recalculation.

#include <string>
#include <string_view>

#include "engine/load_sheet.h"
#include "tests/support/worked_example.h"

namespace wbtest {

// A sheet with every load point on the chart and both fuel figures set, so
// that only what a test changes decides what shows.
inline wb::LoadSheet sheetWithPoints(double zeroFuelWeight, std::int16_t zeroFuelMoment,
                                     double takeoffWeight, std::int16_t takeoffMoment,
                                     double landingWeight, std::int16_t landingMoment) {
  wb::LoadSheet sheet;
  sheet.zeroFuelWeight = zeroFuelWeight;
  sheet.zeroFuelMoment = zeroFuelMoment;
  sheet.takeoffWeight = takeoffWeight;
  sheet.takeoffMoment = takeoffMoment;
  sheet.landingWeight = landingWeight;
  sheet.landingMoment = landingMoment;
  sheet.fuelLoaded = 600;
  sheet.flightFuel = 300;
  sheet.txt[32] = " 77.97";
  sheet.txt[33] = " 78.39";
  sheet.txt[34] = " 78.12";
  sheet.guardPassed = true;
  sheet.zeroFuelMomentValid = sheet.takeoffMomentValid = sheet.landingMomentValid = true;
  return sheet;
}

// The view of a pass that only keeps the sheet it was shown.
class ResultsView final : public wb::SheetView {
 public:
  void showResults(const wb::LoadSheet& sheet) override {
    shown = sheet;
    ++resultsCount;
  }
  void showWarning(std::string_view /*prompt*/) override { ++warningCount; }
  void selectAndFocus(int /*field*/) override {}

  wb::LoadSheet shown;
  int resultsCount = 0;
  int warningCount = 0;
};

// Runs one pass and returns the sheet as the window was shown it.
inline wb::LoadSheet recalculated(wb::LoadSheet sheet) {
  ResultsView view;
  wb::calcLoad(sheet, view);
  return view.resultsCount > 0 ? view.shown : sheet;
}

}  // namespace wbtest
