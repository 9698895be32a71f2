#pragma once
// The load sheet: the 35 field texts, the four gallon captions, the
// form-level numbers of the last complete pass and the warning flag, with
// the one recalculation `calcLoad` over them. No window is needed: the
// window mirrors this model and implements SheetView.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/entry_text.h"
#include "engine/envelope.h"

namespace wb {

// The 35 fields of the load sheet, txt(0) .. txt(34), named by what they
// hold; the number is the field's index. Rows top to bottom, weight column
// before moment column; the three CG fields come last.
enum Field : int {
  BasicWeight,         // txt(0), typed
  BasicMoment,         // txt(1), typed
  Front1Weight,        // txt(2), typed
  Front1Moment,        // txt(3)
  Front2Weight,        // txt(4), typed
  Front2Moment,        // txt(5)
  Rear1Weight,         // txt(6), typed
  Rear1Moment,         // txt(7)
  Rear2Weight,         // txt(8), typed
  Rear2Moment,         // txt(9)
  NoseCargoWeight,     // txt(10), typed
  NoseCargoMoment,     // txt(11)
  SeatCargoWeight,     // txt(12), typed
  SeatCargoMoment,     // txt(13)
  AftCargoWeight,      // txt(14), typed
  AftCargoMoment,      // txt(15)
  ZeroFuelWeight,      // txt(16)
  ZeroFuelMoment,      // txt(17)
  FuelLoaded,          // txt(18), typed
  FuelLoadedBlank,     // txt(19), never written
  RampWeight,          // txt(20)
  RampBlank,           // txt(21), never written
  TaxiFuel,            // txt(22), typed
  TakeoffFuelMoment,   // txt(23): the moment of the fuel on board after taxi
  TakeoffWeight,       // txt(24)
  TakeoffMoment,       // txt(25)
  FlightFuel,          // txt(26), typed
  FlightFuelBlank,     // txt(27), never written
  LandingFuel,         // txt(28)
  LandingFuelMoment,   // txt(29)
  LandingWeight,       // txt(30)
  LandingMoment,       // txt(31)
  ZeroFuelCg,          // txt(32)
  TakeoffCg,           // txt(33)
  LandingCg,           // txt(34)
};

inline constexpr int kFieldCount = LandingCg + 1;
inline constexpr int kFirstGallonLabel = 20;  // Lbl(20) .. Lbl(23)
inline constexpr int kGallonLabelCount = 4;

// The twelve fields the user types into, top to bottom.
inline constexpr std::array<int, 12> kEntryFields{
    BasicWeight,     BasicMoment,     Front1Weight,   Front2Weight, Rear1Weight, Rear2Weight,
    NoseCargoWeight, SeatCargoWeight, AftCargoWeight, FuelLoaded,   TaxiFuel,    FlightFuel};
constexpr bool isEntryField(int field) {
  return std::find(kEntryFields.begin(), kEntryFields.end(), field) != kEntryFields.end();
}

// The three fields that nothing ever writes: they read as blank.
inline constexpr std::array<int, 3> kGreyFields{FuelLoadedBlank, RampBlank, FlightFuelBlank};
// Every field a pass writes: all but the entries and the grey fields.
constexpr bool isResultField(int field) {
  return field >= 0 && field < kFieldCount && !isEntryField(field) &&
         std::find(kGreyFields.begin(), kGreyFields.end(), field) == kGreyFields.end();
}

// Why a condition of a computed sheet has no verdict, in the order the
// sheet is built: the first that holds is the one named.
enum class NoVerdictCause {
  None,                     // the condition is judged
  EntryNotFigure,           // an entry it is built on is no plain figure
  LoadOutsideTable,         // a load outside its station's moment table
  NoFuelLoaded,             // take-off or landing without fuel loaded
  TaxiAboveFuel,            // the taxi burn above the fuel loaded
  TakeoffFuelOutsideTable,  // the fuel at take-off outside the fuel table
  NoFlightBurn,             // landing without a flight burn
  FlightBurnAboveFuel,      // the flight burn above the fuel at take-off
  LandingFuelOutsideTable,  // the fuel at landing outside the fuel table
  WeightNotFormed,          // an entry too large for the sheet's figures
};

struct NoVerdictReason {
  NoVerdictCause cause = NoVerdictCause::None;
  int field = -1;  // the entry, or the derived fuel figure, to look at

  bool operator==(const NoVerdictReason&) const = default;
};

struct LoadSheet {
  std::array<std::string, kFieldCount> txt;
  std::array<std::string, kGallonLabelCount> gallonLabels;  // Lbl(20) .. Lbl(23)

  std::string& lbl(int index) { return gallonLabels.at(index - kFirstGallonLabel); }
  const std::string& lbl(int index) const { return gallonLabels.at(index - kFirstGallonLabel); }

  // Form-level numbers: weights in Lbs as doubles, moments in moment/100 as
  // 16-bit integers. All zero until the first pass that passes the guard.
  double basicWeight = 0;
  std::int16_t basicMoment = 0;
  double front1Weight = 0, front2Weight = 0, rear1Weight = 0, rear2Weight = 0;
  double noseCargoWeight = 0, seatCargoWeight = 0, aftCargoWeight = 0;
  std::int16_t front1Moment = 0, front2Moment = 0, rear1Moment = 0, rear2Moment = 0;
  std::int16_t noseCargoMoment = 0, seatCargoMoment = 0, aftCargoMoment = 0;
  double zeroFuelWeight = 0;
  std::int16_t zeroFuelMoment = 0;
  std::int16_t fuelLoaded = 0;
  std::int16_t rampWeight = 0;
  double taxiFuel = 0;
  double takeoffFuel = 0;
  std::int16_t takeoffFuelMoment = 0;
  double takeoffWeight = 0;
  std::int16_t takeoffMoment = 0;
  double flightFuel = 0;
  double landingFuel = 0;
  std::int16_t landingFuelMoment = 0;
  double landingWeight = 0;
  std::int16_t landingMoment = 0;

  // False when the fuel entry, or the ramp weight, lies beyond the 16-bit
  // range. The 16-bit number then holds the nearest end of the range, so the
  // limit tests still see "too much"; every figure derived from it is left
  // empty and the doubles derived from it are NaN (see calcLoad).
  bool fuelLoadedFits = true;
  bool rampWeightFits = true;

  // False before the first pass and after a pass stopped by the guard: the
  // sheet then shows no result at all, so none can stand beside entries it
  // was not computed from.
  bool guardPassed = false;
  // Whether a condition's moment sum holds the moment of every load that
  // weighs something. A load outside its station rule's range has no
  // moment; summing it as 0 would give a plausible moment and CG that leave
  // the load out. A condition without a valid moment shows no moment total,
  // "---" for its CG and no marker. Take-off and landing build on the zero
  // fuel moment, so they are valid only when it is.
  bool zeroFuelMomentValid = false;
  bool takeoffMomentValid = false;
  bool landingMomentValid = false;

  // Each entry field's text as a figure: a field whose text is not a plain
  // figure gives no figure to anything built on it. The numbers above are
  // still read from it as before, for the limit tests.
  std::array<EntryProblem, kFieldCount> entryProblems{};
  // Whether an entry a condition is built on is not a plain figure: the
  // payload and the basic figures feed all four, the fuel loaded the ramp,
  // take-off and landing, the taxi burn take-off and landing, the flight
  // burn the landing. A void condition shows no totals, "---" for its CG,
  // no marker and no verdict.
  bool zeroFuelVoid = false;
  bool rampVoid = false;
  bool takeoffVoid = false;
  bool landingVoid = false;

  // Each plotted condition judged against the envelope, indexed by
  // LoadCondition. A condition without a load point (no valid moment, or
  // its marker hidden for want of fuel) has none; so has every condition of
  // a pass stopped by the guard.
  std::array<Judgement, kConditionCount> judgements{};
  const Judgement& judgement(LoadCondition condition) const {
    return judgements[static_cast<std::size_t>(condition)];
  }
  // Why a condition without a verdict has none; None for a judged one and
  // for every condition of a sheet that shows no standings.
  std::array<NoVerdictReason, kConditionCount> noVerdict{};
  const NoVerdictReason& noVerdictReason(LoadCondition condition) const {
    return noVerdict[static_cast<std::size_t>(condition)];
  }
  // Whether the three conditions say where they stand: the sheet is
  // computed from basic figures that are plain figures in their band.
  bool standingsShown() const {
    return guardPassed && entryProblems[BasicWeight] == EntryProblem::None &&
           entryProblems[BasicMoment] == EntryProblem::None;
  }
  // The reason beside each field that needs the pilot's eye, UTF-8: a
  // basic figure out of its band, a load outside its table, a fuel figure
  // outside the fuel table; empty elsewhere. Entries that are not plain
  // figures are marked by the window from their own text.
  std::array<std::string, kFieldCount> fieldNotes{};

  // A condition with a point on the chart to stand for: its moment holds
  // every load's, and every entry it is built on reads as a plain figure.
  bool zeroFuelPlotted() const { return zeroFuelMomentValid && !zeroFuelVoid; }
  bool takeoffPlotted() const { return takeoffMomentValid && !takeoffVoid; }
  bool landingPlotted() const { return landingMomentValid && !landingVoid; }

  // 0: no warning pending; -1: a warning was shown since the last key press.
  std::int16_t warned = 0;
};

// A judged condition's weight (the double the sheet shows) and its fields.
struct ConditionFields {
  Field weight;
  Field moment;
  Field cg;
};
constexpr ConditionFields conditionFields(LoadCondition condition) {
  switch (condition) {
    case LoadCondition::ZeroFuel: return {ZeroFuelWeight, ZeroFuelMoment, ZeroFuelCg};
    case LoadCondition::Takeoff: return {TakeoffWeight, TakeoffMoment, TakeoffCg};
    case LoadCondition::Landing: return {LandingWeight, LandingMoment, LandingCg};
  }
  return {ZeroFuelWeight, ZeroFuelMoment, ZeroFuelCg};
}
inline double conditionWeight(const LoadSheet& sheet, LoadCondition condition) {
  switch (condition) {
    case LoadCondition::ZeroFuel: return sheet.zeroFuelWeight;
    case LoadCondition::Takeoff: return sheet.takeoffWeight;
    case LoadCondition::Landing: return sheet.landingWeight;
  }
  return 0;
}
inline std::int16_t conditionMoment(const LoadSheet& sheet, LoadCondition condition) {
  switch (condition) {
    case LoadCondition::ZeroFuel: return sheet.zeroFuelMoment;
    case LoadCondition::Takeoff: return sheet.takeoffMoment;
    case LoadCondition::Landing: return sheet.landingMoment;
  }
  return 0;
}
inline bool conditionPlotted(const LoadSheet& sheet, LoadCondition condition) {
  switch (condition) {
    case LoadCondition::ZeroFuel: return sheet.zeroFuelPlotted();
    case LoadCondition::Takeoff: return sheet.takeoffPlotted();
    case LoadCondition::Landing: return sheet.landingPlotted();
  }
  return false;
}
// Take-off with no fuel loaded (as a whole number) and landing with no
// flight fuel have no point on the chart: no marker, no verdict.
inline bool hiddenForWantOfFuel(const LoadSheet& sheet, LoadCondition condition) {
  switch (condition) {
    case LoadCondition::ZeroFuel: return false;
    case LoadCondition::Takeoff: return sheet.fuelLoaded == 0;
    case LoadCondition::Landing: return sheet.flightFuel == 0.0;
  }
  return false;
}
inline constexpr std::array<LoadCondition, kConditionCount> kConditions{
    LoadCondition::ZeroFuel, LoadCondition::Takeoff, LoadCondition::Landing};

// What the recalculation needs from the window, and nothing more.
class SheetView {
 public:
  // Every result, gallon caption and CG text of the pass is written into the
  // sheet: show them, and place the load point markers from the sheet.
  virtual void showResults(const LoadSheet& sheet) = 0;
  // The modal warning box with the prompt, title " 確認" and one OK button.
  virtual void showWarning(std::string_view prompt) = 0;
  // Select the whole text of txt(field), then give it the focus.
  virtual void selectAndFocus(int field) = 0;

 protected:
  ~SheetView() = default;
};

// One pass over the entries: the guard, the station moments, the four
// conditions, the gallon captions, the CG lookups, the hand-over to the
// markers and, unless a warning is pending, the station limit tests.
void calcLoad(LoadSheet& sheet, SheetView& view);

}  // namespace wb
