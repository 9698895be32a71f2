#include "engine/load_sheet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/cg_lookup.h"
#include "engine/conversions.h"
#include "engine/entry_limits.h"
#include "engine/station_rules.h"

namespace wb {
namespace {

constexpr double kNotFormed = std::numeric_limits<double>::quiet_NaN();

// A payload station: its entry field (the moment field is the next one), its
// weight and moment among the form-level numbers, and its rule.
struct Station {
  int weightField;
  double LoadSheet::*weight;
  std::int16_t LoadSheet::*moment;
  StationRule rule;
};

constexpr std::array<Station, 7> kStations{{
    {2, &LoadSheet::front1Weight, &LoadSheet::front1Moment, frontSeatRule},
    {4, &LoadSheet::front2Weight, &LoadSheet::front2Moment, frontSeatRule},
    {6, &LoadSheet::rear1Weight, &LoadSheet::rear1Moment, rearSeatRule},
    {8, &LoadSheet::rear2Weight, &LoadSheet::rear2Moment, rearSeatRule},
    {10, &LoadSheet::noseCargoWeight, &LoadSheet::noseCargoMoment, noseCargoRule},
    {12, &LoadSheet::seatCargoWeight, &LoadSheet::seatCargoMoment, seatCargoRule},
    {14, &LoadSheet::aftCargoWeight, &LoadSheet::aftCargoMoment, aftCargoRule},
}};

bool guardPasses(const LoadSheet& sheet) {
  const double weight = leadingNumber(sheet.txt[0]);
  if (weight < 3400 || weight > 5500) return false;
  const double moment = leadingNumber(sheet.txt[1]);
  return !(moment < 2600 || moment > 3600);
}

// A rule's moment into its number and field; no moment stores 0 and empties
// the field.
void applyRule(StationRule rule, double weight, std::int16_t& moment, std::string& field) {
  const auto result = rule(weight);
  moment = result.value_or(0);
  field = result ? numberText(*result) : std::string();
}

void readEntries(LoadSheet& sheet) {
  sheet.basicWeight = leadingNumber(sheet.txt[0]);
  sheet.basicMoment = *toInt16(leadingNumber(sheet.txt[1]));  // the guard keeps it in range
  for (const Station& station : kStations) {
    sheet.*station.weight = leadingNumber(sheet.txt[station.weightField]);
  }
  // An exponent entry ("9e99") can lie far beyond 16 bits. The number then
  // sticks to the end of the range so the fuel limit still warns, and every
  // figure derived from it is left unformed rather than shown wrong.
  const double fuel = leadingNumber(sheet.txt[18]);
  const auto fuelFitted = toInt16(fuel);
  sheet.fuelLoadedFits = fuelFitted.has_value();
  sheet.fuelLoaded = toInt16Saturated(fuel);
  sheet.taxiFuel = leadingNumber(sheet.txt[22]);
  sheet.flightFuel = leadingNumber(sheet.txt[26]);
}

void writeStationMoments(LoadSheet& sheet) {
  for (const Station& station : kStations) {
    applyRule(station.rule, sheet.*station.weight, sheet.*station.moment,
              sheet.txt[station.weightField + 1]);
  }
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
  sheet.txt[16] = numberText(sheet.zeroFuelWeight);
  sheet.txt[17] = numberText(sheet.zeroFuelMoment);
}

// A payload of "9e9" lbs makes the ramp weight too large for 16 bits; the
// ramp and take-off weights are then not formed and their fields stay empty.
void writeRamp(LoadSheet& sheet) {
  const double ramp = sheet.zeroFuelWeight + sheet.fuelLoaded;
  const auto fitted = sheet.fuelLoadedFits ? toInt16(ramp) : std::nullopt;
  sheet.rampWeightFits = fitted.has_value();
  sheet.rampWeight = fitted ? *fitted : toInt16Saturated(ramp);
  sheet.txt[20] = fitted ? numberText(*fitted) : std::string();
}

// A condition's moment shows only when the fuel on board could be formed.
std::string conditionMomentText(const LoadSheet& sheet, std::int16_t moment) {
  return sheet.fuelLoadedFits ? numberText(moment) : std::string();
}

void writeTakeoff(LoadSheet& sheet) {
  sheet.takeoffWeight = sheet.rampWeightFits ? sheet.rampWeight - sheet.taxiFuel : kNotFormed;
  sheet.txt[24] = numberText(sheet.takeoffWeight);
  // Fuel moments stay within 824, so the 16-bit sums cannot overflow.
  sheet.takeoffMoment = static_cast<std::int16_t>(sheet.takeoffFuelMoment + sheet.zeroFuelMoment);
  sheet.txt[25] = conditionMomentText(sheet, sheet.takeoffMoment);
}

void writeLanding(LoadSheet& sheet) {
  sheet.landingFuel = sheet.fuelLoadedFits
                          ? (sheet.fuelLoaded - sheet.taxiFuel) - sheet.flightFuel
                          : kNotFormed;
  sheet.txt[28] = numberText(sheet.landingFuel);
  applyRule(fuelRule, sheet.landingFuel, sheet.landingFuelMoment, sheet.txt[29]);
  // From the unrounded zero fuel weight, unlike the take-off weight.
  sheet.landingWeight = sheet.zeroFuelWeight + sheet.landingFuel;
  sheet.txt[30] = numberText(sheet.landingWeight);
  sheet.landingMoment = static_cast<std::int16_t>(sheet.landingFuelMoment + sheet.zeroFuelMoment);
  sheet.txt[31] = conditionMomentText(sheet, sheet.landingMoment);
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

// The CG steps read the texts just written, as the fields show them.
void writeCentresOfGravity(LoadSheet& sheet) {
  sheet.txt[32] = cgTextFor(sheet.txt[16], sheet.txt[17]);
  sheet.txt[33] = cgTextFor(sheet.txt[24], sheet.txt[25]);
  sheet.txt[34] = cgTextFor(sheet.txt[30], sheet.txt[31]);
}

}  // namespace

bool isEntryField(int field) {
  return std::find(kEntryFields.begin(), kEntryFields.end(), field) != kEntryFields.end();
}

void calcLoad(LoadSheet& sheet, SheetView& view) {
  if (!guardPasses(sheet)) return;
  readEntries(sheet);
  writeStationMoments(sheet);
  sheet.takeoffFuel = sheet.fuelLoadedFits ? sheet.fuelLoaded - sheet.taxiFuel : kNotFormed;
  applyRule(fuelRule, sheet.takeoffFuel, sheet.takeoffFuelMoment, sheet.txt[23]);
  writeZeroFuel(sheet);
  writeRamp(sheet);
  writeTakeoff(sheet);
  writeLanding(sheet);
  writeGallonCaptions(sheet);
  writeCentresOfGravity(sheet);
  view.showResults(sheet);
  runStationTests(sheet, view);
}

}  // namespace wb
