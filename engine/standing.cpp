/*
 * Turns a judged load sheet into words: why a condition has no verdict, and which field gets a
 * note about it. The reason functions test causes in a fixed order and return the first that
 * holds, take-off and landing starting from the zero-fuel reasons. explainStandings stores those
 * reasons in the sheet, and standingSentence reads them back, so it must run after the judgements
 * and before any sentence is asked for. explainGuard is the counterpart for a pass stopped at the
 * basic figures.
 */
#include "engine/standing.h"

#include <array>
#include <cmath>

#include "engine/conversions.h"
#include "engine/stations.h"

namespace wb {
namespace {

// Display text only; fuelRule holds the real range, so a change to either bound has to be made in
// both places.
constexpr std::string_view kFuelTable = "燃料のモーメント表（60〜996 Lbs）";

std::string pounds(double weight) { return numberText(weight) + " Lbs"; }

bool isBad(const LoadSheet& sheet, int field) { return sheet.entryProblems[field] != EntryProblem::None; }

// A load that weighs something and that its table does not hold.
bool outsideItsTable(const LoadSheet& sheet, const Station& station) {
  // Every station rule gives no moment for 0, so without the zero test an empty seat would count
  // as a fault. A front seat at 17 is outside its table, at 0 it is not.
  const double weight = sheet.*station.weight;
  return weight != 0 && !station.rule(weight).has_value();
}

// A field of -1 stands for no single field at fault.
NoVerdictReason because(NoVerdictCause cause, int field) { return {cause, field}; }

// The first of the entries that is no plain figure, in the sheet's order.
template <std::size_t N>
NoVerdictReason firstBadEntry(const LoadSheet& sheet, const std::array<Field, N>& fields) {
  for (Field field : fields) {
    if (isBad(sheet, field)) return because(NoVerdictCause::EntryNotFigure, field);
  }
  // Callers take field >= 0 to mean a reason was found, so an empty reason must carry a negative
  // field.
  return {};
}

NoVerdictReason zeroFuelReason(const LoadSheet& sheet) {
  // Two loops, so that an unreadable entry at any station outranks a load outside its table. With
  // 17 in the first front seat and a bad aft cargo entry, the aft cargo is named.
  for (const Station& station : kStations) {
    if (isBad(sheet, station.weightField)) return because(NoVerdictCause::EntryNotFigure, station.weightField);
  }
  for (const Station& station : kStations) {
    if (outsideItsTable(sheet, station)) return because(NoVerdictCause::LoadOutsideTable, station.weightField);
  }
  return {};
}

// The fuel at take-off: loaded, less the taxi burn, within the fuel table
// or exactly nothing.
NoVerdictReason takeoffFuelReason(const LoadSheet& sheet) {
  // Tested before the subtraction's result: nothing loaded with a taxi burn of 10 would otherwise
  // be blamed on the taxi burn.
  if (sheet.fuelLoaded == 0) return because(NoVerdictCause::NoFuelLoaded, FuelLoaded);
  if (sheet.takeoffFuel < 0) return because(NoVerdictCause::TaxiAboveFuel, TaxiFuel);
  if (!sheet.takeoffMomentValid) return because(NoVerdictCause::TakeoffFuelOutsideTable, TakeoffFuelMoment);
  return {};
}

NoVerdictReason takeoffReason(const LoadSheet& sheet) {
  // A payload fault spoils this condition too, so it is reported ahead of any fuel fault.
  if (const NoVerdictReason reason = zeroFuelReason(sheet); reason.field >= 0) return reason;
  if (const NoVerdictReason bad = firstBadEntry(sheet, std::array{FuelLoaded, TaxiFuel}); bad.field >= 0) return bad;
  if (!sheet.fuelLoadedFits) return because(NoVerdictCause::WeightNotFormed, FuelLoaded);
  return takeoffFuelReason(sheet);
}

NoVerdictReason landingReason(const LoadSheet& sheet) {
  if (const NoVerdictReason reason = zeroFuelReason(sheet); reason.field >= 0) return reason;
  const auto fuelEntries = std::array{FuelLoaded, TaxiFuel, FlightFuel};
  if (const NoVerdictReason bad = firstBadEntry(sheet, fuelEntries); bad.field >= 0) return bad;
  if (!sheet.fuelLoadedFits) return because(NoVerdictCause::WeightNotFormed, FuelLoaded);
  // Comes before the loaded-fuel test, so with both at 0 the missing flight burn is the reason
  // given.
  if (sheet.flightFuel == 0) return because(NoVerdictCause::NoFlightBurn, FlightFuel);
  if (sheet.fuelLoaded == 0) return because(NoVerdictCause::NoFuelLoaded, FuelLoaded);
  // A negative take-off fuel must be caught before the landing fuel, or the flight burn would be
  // blamed for a taxi burn that is too large. The take-off moment is not tested here, since
  // landing rests on its own.
  if (sheet.takeoffFuel < 0) return because(NoVerdictCause::TaxiAboveFuel, TaxiFuel);
  if (sheet.landingFuel < 0) return because(NoVerdictCause::FlightBurnAboveFuel, FlightFuel);
  if (!sheet.landingMomentValid) return because(NoVerdictCause::LandingFuelOutsideTable, LandingFuel);
  return {};
}

// The first reason that holds; a condition that none explains has a
// weight the sheet could not form.
NoVerdictReason reasonFor(const LoadSheet& sheet, LoadCondition condition) {
  NoVerdictReason reason;
  switch (condition) {
    case LoadCondition::ZeroFuel: reason = zeroFuelReason(sheet); break;
    case LoadCondition::Takeoff: reason = takeoffReason(sheet); break;
    case LoadCondition::Landing: reason = landingReason(sheet); break;
  }
  // The -1 makes note skip the reason and noVerdictSentence choose the wording without a caption.
  return reason.cause == NoVerdictCause::None ? because(NoVerdictCause::WeightNotFormed, -1) : reason;
}

// The first note on a field stays. One bad load can be the reason for all three conditions, and
// later calls then leave its text alone. The sign test also keeps -1 from being used as an index.
void note(LoadSheet& sheet, int field, std::string text) {
  if (field >= 0 && sheet.fieldNotes[field].empty()) sheet.fieldNotes[field] = std::move(text);
}

std::string takeoffFuelText(const LoadSheet& sheet) { return "離陸時燃料 " + pounds(sheet.takeoffFuel); }

}  // namespace

// Result fields and -1 have no caption and give an empty view.
std::string_view entryCaption(int field) {
  switch (field) {
    case BasicWeight: return "基本重量";
    case BasicMoment: return "基本モーメント/100";
    case Front1Weight: return "前席-1";
    case Front2Weight: return "前席-2";
    case Rear1Weight: return "後席-1";
    case Rear2Weight: return "後席-2";
    case NoseCargoWeight: return "機首貨物";
    case SeatCargoWeight: return "リヤシート";
    case AftCargoWeight: return "後部貨物";
    case FuelLoaded: return "搭載燃料";
    case TaxiFuel: return "タクシー消費燃料";
    case FlightFuel: return "フライト消費燃料";
    default: return {};
  }
}

void explainStandings(LoadSheet& sheet) {
  // Cleared before the early return, so a sheet without standings keeps no notes or reasons from
  // an earlier pass.
  sheet.fieldNotes = {};
  sheet.noVerdict = {};
  if (!sheet.standingsShown()) return;
  // Every load outside its table is marked, not only the first.
  for (const Station& station : kStations) {
    if (!isBad(sheet, station.weightField) && outsideItsTable(sheet, station)) {
      note(sheet, station.weightField,
           noVerdictSentence(sheet, because(NoVerdictCause::LoadOutsideTable, station.weightField)));
    }
  }
  for (LoadCondition condition : kConditions) {
    // Conditions with a verdict keep the empty reason set above.
    if (sheet.judgement(condition).verdict != Verdict::NoPoint) continue;
    const NoVerdictReason reason = reasonFor(sheet, condition);
    sheet.noVerdict[static_cast<std::size_t>(condition)] = reason;
    // An entry that is no plain figure carries its own mark.
    if (reason.cause != NoVerdictCause::EntryNotFigure) note(sheet, reason.field, noVerdictSentence(sheet, reason));
  }
}

// Reads the basic figures from their texts, but relies on entryProblems already matching those
// texts. An entry with a problem gets no band note.
void explainGuard(LoadSheet& sheet) {
  sheet.fieldNotes = {};
  sheet.noVerdict = {};
  const double weight = leadingNumber(sheet.txt[BasicWeight]);
  // Both ends are allowed: 3400 and 5500 pass, 3399 gets the note. The sentence repeats the bounds
  // and must change with them.
  if (!isBad(sheet, BasicWeight) && (weight < 3400 || weight > 5500)) {
    sheet.fieldNotes[BasicWeight] = "基本重量は 3400〜5500 Lbs です";
  }
  const double moment = leadingNumber(sheet.txt[BasicMoment]);
  if (!isBad(sheet, BasicMoment) && (moment < 2600 || moment > 3600)) {
    sheet.fieldNotes[BasicMoment] = "基本モーメント/100 は 2600〜3600 です";
  }
}

std::string noVerdictSentence(const LoadSheet& sheet, const NoVerdictReason& reason) {
  const std::string caption(entryCaption(reason.field));
  switch (reason.cause) {
    case NoVerdictCause::None: return {};
    case NoVerdictCause::EntryNotFigure:
      // Needs a real field number; -1 is not valid with this cause.
      return caption + "：" + std::string(entryProblemText(sheet.entryProblems.at(reason.field)));
    case NoVerdictCause::LoadOutsideTable:
      // Finds the station by its weight field to get the load and table name; a field belonging to
      // no station gives an empty sentence.
      for (const Station& station : kStations) {
        if (station.weightField != reason.field) continue;
        return caption + " の " + pounds(sheet.*station.weight) + " は" + std::string(station.table) +
               "の範囲外です";
      }
      return {};
    case NoVerdictCause::NoFuelLoaded: return "搭載燃料がありません（0 Lbs）";
    case NoVerdictCause::TaxiAboveFuel:
      return "タクシー消費燃料 " + pounds(sheet.taxiFuel) + " が搭載燃料 " + pounds(sheet.fuelLoaded) +
             " を超えています";
    case NoVerdictCause::TakeoffFuelOutsideTable:
      return takeoffFuelText(sheet) + " は" + std::string(kFuelTable) + "の範囲外です";
    case NoVerdictCause::NoFlightBurn: return "フライト消費燃料がありません（0 Lbs）";
    case NoVerdictCause::FlightBurnAboveFuel:
      return "フライト消費燃料 " + pounds(sheet.flightFuel) + " が" + takeoffFuelText(sheet) + " を超えています";
    case NoVerdictCause::LandingFuelOutsideTable:
      return "着陸時残燃料 " + pounds(sheet.landingFuel) + " は" + std::string(kFuelTable) + "の範囲外です";
    case NoVerdictCause::WeightNotFormed:
      return reason.field >= 0 ? caption + "：値が大きすぎて重量を求められません"
                               : std::string("入力が大きすぎて重量を求められません");
  }
  return {};
}

std::string_view standingWord(const LoadSheet& sheet, LoadCondition condition) {
  return verdictText(sheet.judgement(condition).verdict);
}

std::string standingSentence(const LoadSheet& sheet, LoadCondition condition) {
  const Judgement& judgement = sheet.judgement(condition);
  // Uses the stored reason instead of working it out again, so a judgement changed after
  // explainStandings would be paired with an outdated reason.
  if (judgement.verdict == Verdict::NoPoint) return noVerdictSentence(sheet, sheet.noVerdictReason(condition));
  return verdictSentence(condition, conditionWeight(sheet, condition), conditionMoment(sheet, condition), judgement);
}

std::string standingLimits(const LoadSheet& sheet, LoadCondition condition) {
  if (sheet.judgement(condition).verdict == Verdict::NoPoint) return {};
  return limitsSentence(conditionWeight(sheet, condition));
}

}  // namespace wb
