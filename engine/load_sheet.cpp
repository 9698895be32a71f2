#include "engine/load_sheet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/cg_lookup.h"
#include "engine/conversions.h"
#include "engine/entry_limits.h"
#include "engine/standing.h"
#include "engine/stations.h"
#include "engine/station_rules.h"

namespace wb {
namespace {

constexpr double kNotFormed = std::numeric_limits<double>::quiet_NaN();

bool guardPasses(const LoadSheet& sheet) {
  const double weight = leadingNumber(sheet.txt[BasicWeight]);
  if (weight < 3400 || weight > 5500) return false;
  const double moment = leadingNumber(sheet.txt[BasicMoment]);
  return !(moment < 2600 || moment > 3600);
}

// A rule's moment into its number and field; no moment stores 0 and empties
// the field. True when the load's moment is accounted for: the rule gave
// one, or the load weighs nothing and needs none.
bool applyRule(StationRule rule, double weight, std::int16_t& moment, std::string& field) {
  const auto result = rule(weight);
  moment = result.value_or(0);
  field = result ? numberText(*result) : std::string();
  return result.has_value() || weight == 0;
}

void readEntries(LoadSheet& sheet) {
  sheet.basicWeight = leadingNumber(sheet.txt[BasicWeight]);
  sheet.basicMoment = *toInt16(leadingNumber(sheet.txt[BasicMoment]));  // the guard keeps it in range
  for (const Station& station : kStations) {
    sheet.*station.weight = leadingNumber(sheet.txt[station.weightField]);
  }
  // An exponent entry ("9e99") can lie far beyond 16 bits. The number then
  // sticks to the end of the range so the fuel limit still warns, and every
  // figure derived from it is left unformed rather than shown wrong.
  const double fuel = leadingNumber(sheet.txt[FuelLoaded]);
  const auto fuelFitted = toInt16(fuel);
  sheet.fuelLoadedFits = fuelFitted.has_value();
  sheet.fuelLoaded = toInt16Saturated(fuel);
  sheet.taxiFuel = leadingNumber(sheet.txt[TaxiFuel]);
  sheet.flightFuel = leadingNumber(sheet.txt[FlightFuel]);
}

void writeStationMoments(LoadSheet& sheet) {
  bool everyMoment = true;
  for (const Station& station : kStations) {
    everyMoment &= applyRule(station.rule, sheet.*station.weight, sheet.*station.moment,
                             sheet.txt[station.momentField]);
  }
  sheet.zeroFuelMomentValid = everyMoment;
}

void writeTakeoffFuel(LoadSheet& sheet) {
  sheet.takeoffFuel = sheet.fuelLoadedFits ? sheet.fuelLoaded - sheet.taxiFuel : kNotFormed;
  const bool fuelMoment =
      applyRule(fuelRule, sheet.takeoffFuel, sheet.takeoffFuelMoment, sheet.txt[TakeoffFuelMoment]);
  sheet.takeoffMomentValid = sheet.zeroFuelMomentValid && fuelMoment;
}

// A moment total shows only when it holds every load's moment.
std::string momentTotalText(bool valid, std::int16_t moment) {
  return valid ? numberText(moment) : std::string();
}

void writeZeroFuel(LoadSheet& sheet) {
  double weight = sheet.basicWeight;
  int moment = sheet.basicMoment;
  for (const Station& station : kStations) {
    weight += sheet.*station.weight;
    moment += sheet.*station.moment;
  }
  sheet.zeroFuelWeight = weight;
  // The guard and the rules' ranges keep this between 2600 and 5241.
  sheet.zeroFuelMoment = static_cast<std::int16_t>(moment);
  sheet.txt[ZeroFuelWeight] = numberText(sheet.zeroFuelWeight);
  sheet.txt[ZeroFuelMoment] = momentTotalText(sheet.zeroFuelMomentValid, sheet.zeroFuelMoment);
}

// A payload of "9e9" lbs makes the ramp weight too large for 16 bits; the
// ramp and take-off weights are then not formed and their fields stay empty.
void writeRamp(LoadSheet& sheet) {
  const double ramp = sheet.zeroFuelWeight + sheet.fuelLoaded;
  const auto fitted = sheet.fuelLoadedFits ? toInt16(ramp) : std::nullopt;
  sheet.rampWeightFits = fitted.has_value();
  sheet.rampWeight = fitted ? *fitted : toInt16Saturated(ramp);
  sheet.txt[RampWeight] = fitted ? numberText(*fitted) : std::string();
}

void writeTakeoff(LoadSheet& sheet) {
  sheet.takeoffWeight = sheet.rampWeightFits ? sheet.rampWeight - sheet.taxiFuel : kNotFormed;
  sheet.txt[TakeoffWeight] = numberText(sheet.takeoffWeight);
  // Fuel moments stay within 824, so the 16-bit sums cannot overflow.
  sheet.takeoffMoment = static_cast<std::int16_t>(sheet.takeoffFuelMoment + sheet.zeroFuelMoment);
  sheet.txt[TakeoffMoment] = momentTotalText(sheet.takeoffMomentValid, sheet.takeoffMoment);
}

void writeLanding(LoadSheet& sheet) {
  sheet.landingFuel = sheet.fuelLoadedFits
                          ? (sheet.fuelLoaded - sheet.taxiFuel) - sheet.flightFuel
                          : kNotFormed;
  sheet.txt[LandingFuel] = numberText(sheet.landingFuel);
  const bool fuelMoment =
      applyRule(fuelRule, sheet.landingFuel, sheet.landingFuelMoment, sheet.txt[LandingFuelMoment]);
  sheet.landingMomentValid = sheet.zeroFuelMomentValid && fuelMoment;
  // From the unrounded zero fuel weight, unlike the take-off weight.
  sheet.landingWeight = sheet.zeroFuelWeight + sheet.landingFuel;
  sheet.txt[LandingWeight] = numberText(sheet.landingWeight);
  sheet.landingMoment = static_cast<std::int16_t>(sheet.landingFuelMoment + sheet.zeroFuelMoment);
  sheet.txt[LandingMoment] = momentTotalText(sheet.landingMomentValid, sheet.landingMoment);
}

// Whole gallons at 6 Lbs to the gallon, halves up; empty unless q > 0.
std::string gallonCaption(double pounds) {
  if (!(pounds > 0) || !std::isfinite(pounds)) return {};
  return numberText(roundHalfUp(pounds / 6)) + " GAL";
}

void writeGallonCaptions(LoadSheet& sheet) {
  sheet.lbl(20) = sheet.fuelLoadedFits ? gallonCaption(sheet.fuelLoaded) : std::string();
  sheet.lbl(21) = gallonCaption(sheet.takeoffFuel);
  sheet.lbl(22) = gallonCaption(sheet.flightFuel);
  sheet.lbl(23) = gallonCaption(sheet.landingFuel);
}

// The CG steps read the texts just written, as the fields show them. A
// condition without a valid moment has no CG, whatever the table holds.
std::string conditionCg(bool valid, const std::string& weightText, const std::string& momentText) {
  return valid ? cgTextFor(weightText, momentText) : std::string(kNoCg);
}

void writeCentresOfGravity(LoadSheet& sheet) {
  sheet.txt[ZeroFuelCg] = conditionCg(sheet.zeroFuelPlotted(), sheet.txt[ZeroFuelWeight], sheet.txt[ZeroFuelMoment]);
  sheet.txt[TakeoffCg] = conditionCg(sheet.takeoffPlotted(), sheet.txt[TakeoffWeight], sheet.txt[TakeoffMoment]);
  sheet.txt[LandingCg] = conditionCg(sheet.landingPlotted(), sheet.txt[LandingWeight], sheet.txt[LandingMoment]);
}

bool isBad(const LoadSheet& sheet, Field field) { return sheet.entryProblems[field] != EntryProblem::None; }

void noteEntryProblems(LoadSheet& sheet) {
  sheet.entryProblems = {};
  for (int field : kEntryFields) sheet.entryProblems[field] = entryProblem(sheet.txt[field]);
}

void clearTexts(LoadSheet& sheet, std::initializer_list<Field> fields) {
  for (Field field : fields) sheet.txt[field].clear();
}

// An entry whose text is not a plain figure ("l70", "1,03", "-24") was read
// as some other number; every figure built on it is taken away, so none
// stands on a number the field does not show. The form-level numbers stay
// as read, for the limit tests.
void voidFiguresOfBadEntries(LoadSheet& sheet) {
  bool payloadBad = false;
  for (const Station& station : kStations) {
    if (!isBad(sheet, station.weightField)) continue;
    payloadBad = true;
    sheet.txt[station.momentField].clear();
  }
  const bool fuelBad = isBad(sheet, FuelLoaded);
  const bool taxiBad = isBad(sheet, TaxiFuel);
  const bool flightBad = isBad(sheet, FlightFuel);
  sheet.zeroFuelVoid = payloadBad;
  sheet.rampVoid = sheet.zeroFuelVoid || fuelBad;
  sheet.takeoffVoid = sheet.rampVoid || taxiBad;
  sheet.landingVoid = sheet.takeoffVoid || flightBad;
  if (sheet.zeroFuelVoid) clearTexts(sheet, {ZeroFuelWeight, ZeroFuelMoment});
  if (sheet.rampVoid) clearTexts(sheet, {RampWeight});
  if (sheet.takeoffVoid) clearTexts(sheet, {TakeoffWeight, TakeoffMoment});
  if (sheet.landingVoid) clearTexts(sheet, {LandingWeight, LandingMoment});
  // The fuel figures of their own, and their gallons.
  if (fuelBad || taxiBad) {
    clearTexts(sheet, {TakeoffFuelMoment});
    sheet.lbl(21).clear();
  }
  if (fuelBad) sheet.lbl(20).clear();
  if (flightBad) sheet.lbl(22).clear();
  if (fuelBad || taxiBad || flightBad) {
    clearTexts(sheet, {LandingFuel, LandingFuelMoment});
    sheet.lbl(23).clear();
  }
}

// A basic empty figure that is not a plain figure: the sheet shows nothing,
// as when the guard stops a pass; the limit tests still run on the numbers.
void voidWholeSheet(LoadSheet& sheet) {
  for (int field = 0; field < kFieldCount; ++field) {
    if (isResultField(field)) sheet.txt[field].clear();
  }
  for (std::string& caption : sheet.gallonLabels) caption.clear();
  sheet.zeroFuelVoid = sheet.rampVoid = sheet.takeoffVoid = sheet.landingVoid = true;
}

// A condition has a load point to judge when its moment holds every load's,
// every entry it is built on is a plain figure, and its marker is not
// hidden for want of fuel. A weight that cannot be formed is no point
// either (judgeLoadPoint says so).
void judgeConditions(LoadSheet& sheet) {
  for (LoadCondition condition : kConditions) {
    const bool hasPoint = conditionPlotted(sheet, condition) && !hiddenForWantOfFuel(sheet, condition);
    sheet.judgements[static_cast<std::size_t>(condition)] =
        hasPoint ? judgeLoadPoint(conditionWeight(sheet, condition), conditionMoment(sheet, condition))
                 : Judgement{};
  }
}

// A pass stopped by the guard: the basic empty figures are out of band (or
// half typed), so no result can be computed. Showing the last pass's
// figures beside them would show results the entries no longer give; the
// sheet goes blank instead. The form-level numbers stay, as the leaving
// tests read the fuel figures of the last complete pass.
void emptyResults(LoadSheet& sheet) {
  for (int field = 0; field < kFieldCount; ++field) {
    if (isResultField(field)) sheet.txt[field].clear();
  }
  for (std::string& caption : sheet.gallonLabels) caption.clear();
  sheet.guardPassed = false;
  sheet.zeroFuelMomentValid = sheet.takeoffMomentValid = sheet.landingMomentValid = false;
  sheet.zeroFuelVoid = sheet.rampVoid = sheet.takeoffVoid = sheet.landingVoid = false;
  sheet.judgements = {};
}

// Stopped by the guard: the sheet goes blank if it was not, and the basic
// figures say which band they must lie in. A blank sheet whose notes stay
// as they were is left untouched.
void stopAtGuard(LoadSheet& sheet, SheetView& view) {
  const bool wasComputed = sheet.guardPassed;
  const auto notesBefore = sheet.fieldNotes;
  if (wasComputed) emptyResults(sheet);
  explainGuard(sheet);
  if (wasComputed || sheet.fieldNotes != notesBefore) view.showResults(sheet);
}

}  // namespace

void calcLoad(LoadSheet& sheet, SheetView& view) {
  noteEntryProblems(sheet);
  if (!guardPasses(sheet)) {
    stopAtGuard(sheet, view);
    return;
  }
  sheet.guardPassed = true;
  readEntries(sheet);
  writeStationMoments(sheet);
  writeTakeoffFuel(sheet);
  writeZeroFuel(sheet);
  writeRamp(sheet);
  writeTakeoff(sheet);
  writeLanding(sheet);
  writeGallonCaptions(sheet);
  if (isBad(sheet, BasicWeight) || isBad(sheet, BasicMoment)) {
    voidWholeSheet(sheet);
  } else {
    voidFiguresOfBadEntries(sheet);
    writeCentresOfGravity(sheet);
  }
  judgeConditions(sheet);
  explainStandings(sheet);
  view.showResults(sheet);
  runStationTests(sheet, view);
}

}  // namespace wb
