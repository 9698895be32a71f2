#pragma once
// What a load sheet must show, worked out apart from the engine: the guard
// on the basic empty figures, which conditions hold the moment of every load
// that weighs something, and the shapes of the texts a pass writes. The
// engine's random-entry test, the window's soak test and the entries fuzz
// target judge the sheet by these same rules. Each check gives the first
// rule the sheet breaks as a text, or the empty text.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/load_sheet.h"
#include "engine/station_rules.h"

namespace wbtest {

// A pass gets past its guard only with a basic empty weight of 3400 to 5500
// Lbs and a basic empty moment/100 of 2600 to 3600, both read as entries.
bool guardPasses(std::string_view weightText, std::string_view momentText);
bool guardPasses(const wb::LoadSheet& sheet);

// The seven payload stations: the entry field (its moment is the next
// field) and the rule that gives the moment.
struct PayloadStation {
  int entry;
  wb::StationRule rule;
};
inline constexpr std::array<PayloadStation, 7> kPayloadStations{{
    {2, &wb::frontSeatRule},
    {4, &wb::frontSeatRule},
    {6, &wb::rearSeatRule},
    {8, &wb::rearSeatRule},
    {10, &wb::noseCargoRule},
    {12, &wb::seatCargoRule},
    {14, &wb::aftCargoRule},
}};

// The fields a pass writes, by what they hold, and the three it never writes.
inline constexpr std::array<int, 12> kMomentFields{3, 5, 7, 9, 11, 13, 15, 17, 23, 25, 29, 31};
inline constexpr std::array<int, 5> kWeightResultFields{16, 20, 24, 28, 30};
inline constexpr std::array<int, 3> kCgFields{32, 33, 34};
inline constexpr std::array<int, 3> kGreyFields{19, 21, 27};

// The shapes a pass writes. A moment: a whole number, "3461", "-16". A
// weight: what numberText writes, "4437", "4436.5", "-1.5E+20". A CG: " dd.dd"
// (every CG of the table lies between 70 and 89 inches) or "---". A gallon
// caption: a figure of no sign, then " GAL".
bool isMomentText(std::string_view text);
bool isNumberText(std::string_view text);
bool isCgText(std::string_view text);
bool isGallonText(std::string_view text);

// The first text of a passed sheet whose shape is wrong: moments and
// weights empty or well formed, every CG field " dd.dd" or "---", the grey
// fields empty, the gallon captions empty or well formed.
std::string resultTextProblem(const wb::LoadSheet& sheet);

// Zero fuel, take-off, landing: whether every load that weighs something
// has a moment under its station's rule, worked out from the entries alone.
// Take-off and landing build on the zero fuel loads; fuel that does not fit
// 16 bits has no moment.
std::array<bool, 3> conditionsWithEveryMoment(const wb::LoadSheet& sheet);

// A moment total or a CG figure shown for a condition whose moment sum
// lacks a load's moment: such figures would leave the load out.
std::string momentlessConditionProblem(const wb::LoadSheet& sheet);

// The verdict on a load point worked out in the chart's own drawing: the
// point is taken to twips by the chart's scales and tested against each
// side of the drawn envelope by a cross product, the polygon's two lowest
// sides extended down to the 3400-Lbs line. Nothing when the point lies
// so close to a limit (within a thousandth of a twip) that rounding may
// fairly put it on either side.
std::optional<wb::Verdict> envelopeVerdict(double weight, double moment);

// A condition judged otherwise than envelopeVerdict says, or judged when it
// has no load point (a load without a moment, an entry under it that is no
// plain figure, take-off without fuel loaded, landing without flight fuel),
// worked out from the entries.
std::string verdictProblem(const wb::LoadSheet& sheet);

// Whether an entry reads as the figure it shows: empty, or digits with at
// most one full stop and at least one digit, blanks at its ends aside.
bool isPlainEntry(std::string_view text);

// Which entries a figure stands on. Every entry but the fuel figures feeds
// every condition; the fuel loaded feeds the ramp, take-off and landing;
// the taxi burn take-off and landing; the flight burn the landing.
enum class Figures { ZeroFuel, Ramp, Takeoff, Landing };
bool fedByBadEntry(const wb::LoadSheet& sheet, Figures figures);

// A total, a CG figure, a station moment, a gallon caption or a verdict
// shown though an entry it stands on is not a plain figure; a sheet whose
// basic empty figures are not plain shows nothing at all.
std::string badEntryProblem(const wb::LoadSheet& sheet);

}  // namespace wbtest
