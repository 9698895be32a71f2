/*
 * Checks a finished load sheet against its own entry texts and returns the first contradiction as
 * a message, or an empty string when it finds none. Entries are read with the engine's conversions
 * and station rules, but the envelope is judged by separate geometry in chart twips.
 * verdictProblem first asks conditionsWithEveryMoment and fedByBadEntry whether a load point is
 * due, then compares the sheet's verdict with envelopeVerdict. resultTextProblem looks at the form
 * of the texts alone, and badEntryProblem at what may stand on an unusable entry. The sheet is
 * never changed, so the checks can run in any order.
 */
#include "tests/support/sheet_oracle.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/conversions.h"

namespace wbtest {
namespace {

// Compares character codes, so the locale plays no part and a char with a negative value is simply
// no digit.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// How many digits stand in `text` from `at` on.
std::size_t digitsAt(std::string_view text, std::size_t at) {
  // Starting at or past the end gives 0, so callers need no length check of their own. For "12a"
  // the count from 0 is 2, and from 2 it is 0.
  std::size_t n = 0;
  while (at + n < text.size() && isDigit(text[at + n])) ++n;
  return n;
}

// The text of field n with its value, for a message: txt(3) "12a".
std::string shown(int field, const std::string& text) {
  return "txt(" + std::to_string(field) + ") \"" + text + '"';
}

// A load that weighs something and has no moment under its rule.
bool lacksMoment(wb::StationRule rule, double weight) { return weight != 0 && !rule(weight).has_value(); }

// A point of the loading chart in twips.
struct Twips {
  // Twips grow rightwards in x and downwards in y, so a heavier load has a smaller y.
  double x;
  double y;
};

// The envelope as the chart draws it (its five thick lines), typed again
// from the aircraft's loading chart, round from the forward line's lower
// end to the aft line's lower end.
constexpr std::array<Twips, 6> kDrawnEnvelope{{
    {8280, 6825}, {7500, 4935}, {7580, 3480}, {7800, 1800}, {10850, 1800}, {11160, 6825}}};

// The chart's scales turned round: where a weight and a moment/100 stand.
Twips onChart(double weight, double moment) {
  // 3400 Lbs stands at y = 6840 and each pound moves the point up 2.4 twips: 4000 Lbs gives 6840 -
  // 1440 = 5400, and 5500 Lbs gives 1800, the top of the envelope.
  const double y = 6840 - 2.4 * (weight - 3400);
  // x depends on y as well as on the moment, because the chart's moment lines slant. The weight
  // therefore has to be placed first.
  return {6850 + ((moment - 2600) * 2.71 - 6043 + y) * 4760 / 1835, y};
}

// The twips of a point on the line through a and b at height y.
double xAtHeight(const Twips& a, const Twips& b, double y) {
  // Also extends the line beyond a and b. The two heights must differ, or this divides by zero, so
  // it cannot be used on the level top side.
  return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
}

// Which side of the directed line from a to b the point lies on, as a
// distance in twips: going round the envelope as below, positive inside.
double sideOf(const Twips& a, const Twips& b, const Twips& point) {
  // The sign holds for y growing downwards and corners taken up the forward side first. From
  // (7500, 4935) to (7580, 3480), the inner point (9000, 4000) gives 80 * -935 + 1455 * 1500,
  // which is positive.
  const double cross = (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x);
  // Dividing by the side's length turns the cross product into twips, so one tolerance fits long
  // and short sides alike.
  return cross / std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

// Returns no verdict for a point too close to a limit to call. Weight is judged before balance, so
// a point both too heavy and too far forward is Heavy.
std::optional<wb::Verdict> envelopeVerdict(double weight, double moment) {
  // In weight this is about 0.0004 Lbs, wide enough for rounding differences between two ways of
  // computing the same point.
  constexpr double kBand = 1e-3;  // twips
  const Twips point = onChart(weight, moment);
  const double top = kDrawnEnvelope[3].y;
  const double bottom = 6840;  // the 3400-Lbs line
  // Exactly 5500 Lbs lands on y = 1800 and gets no verdict here, while 5501 Lbs gives 1797.6 and
  // is Heavy.
  if (std::abs(point.y - top) < kBand || std::abs(point.y - bottom) < kBand) return std::nullopt;
  if (point.y < top) return wb::Verdict::Heavy;
  if (point.y > bottom) return wb::Verdict::Light;
  // The polygon closed on the 3400-Lbs line, going up the forward limit,
  // along the top and down the aft limit.
  std::array<Twips, 8> corners{};
  // The drawn forward line ends at y = 6825, 15 twips short of the 3400-Lbs line. Carrying it on
  // moves x from 8280 to about 8286.2.
  corners[0] = {xAtHeight(kDrawnEnvelope[0], kDrawnEnvelope[1], bottom), bottom};
  // Shifted by one: drawn point i becomes corner i + 1, which leaves corners 0 and 7 for the two
  // extended ends.
  for (std::size_t i = 0; i < kDrawnEnvelope.size(); ++i) corners[i + 1] = kDrawnEnvelope[i];
  corners[7] = {xAtHeight(kDrawnEnvelope[5], kDrawnEnvelope[4], bottom), bottom};
  // The envelope is convex: inside is on the inner side of every side. The
  // first four sides are the forward limit, the sixth the aft one.
  bool forward = false;
  for (std::size_t i = 0; i < 3; ++i) {
    const double side = sideOf(corners[i], corners[i + 1], point);
    // The distance is to the endless line through the side, so a point near its extension is left
    // unjudged too.
    if (std::abs(side) < kBand) return std::nullopt;
    forward = forward || side < 0;
  }
  if (forward) return wb::Verdict::Forward;
  // Corners 5 and 6 are the upper and lower ends of the drawn aft line, (10850, 1800) and (11160,
  // 6825).
  const double aftSide = sideOf(corners[5], corners[6], point);
  if (std::abs(aftSide) < kBand) return std::nullopt;
  return aftSide < 0 ? wb::Verdict::Aft : wb::Verdict::Inside;
}

// The verdict is checked both ways: it must be NoPoint when no load point is due, and must agree
// with the drawing when one is.
std::string verdictProblem(const wb::LoadSheet& sheet) {
  const std::array<bool, 3> complete = conditionsWithEveryMoment(sheet);
  const std::optional<std::int16_t> fuel = wb::toInt16(wb::leadingNumber(sheet.txt[18]));
  // Zero fuel needs no fuel entry. A fuel figure that toInt16 refuses counts as 1, so it is not
  // mistaken for an empty tank; whether it has a moment is settled by conditionsWithEveryMoment.
  const std::array<bool, 3> fuelled{true, fuel.value_or(1) != 0, wb::leadingNumber(sheet.txt[26]) != 0};
  const std::array<double, 3> weights{sheet.zeroFuelWeight, sheet.takeoffWeight, sheet.landingWeight};
  const std::array<std::int16_t, 3> moments{sheet.zeroFuelMoment, sheet.takeoffMoment, sheet.landingMoment};
  for (std::size_t i = 0; i < complete.size(); ++i) {
    const wb::Verdict verdict = sheet.judgements[i].verdict;
    const std::string name = "condition " + std::to_string(i);
    constexpr std::array<Figures, 3> kFedBy{Figures::ZeroFuel, Figures::Takeoff, Figures::Landing};
    // All four conditions are needed: every load has its moment, the fuel figure is not zero, the
    // weight is finite, and no entry beneath it is malformed.
    const bool hasPoint =
        complete[i] && fuelled[i] && std::isfinite(weights[i]) && !fedByBadEntry(sheet, kFedBy[i]);
    if (!hasPoint) {
      if (verdict != wb::Verdict::NoPoint) return name + " judged without a load point";
      continue;
    }
    const std::optional<wb::Verdict> expected = envelopeVerdict(weights[i], moments[i]);
    // Without an expected verdict the point lies on a limit, and whatever the sheet says is
    // accepted.
    if (expected && verdict != *expected) {
      return name + " at " + wb::numberText(weights[i]) + " Lbs, " + wb::numberText(moments[i]) +
             ": verdict " + std::to_string(static_cast<int>(verdict)) + ", by the drawing " +
             std::to_string(static_cast<int>(*expected));
    }
  }
  return {};
}

// Blank text counts as plain. So do "12.5", ".5" and "5.", with spaces or tabs around them; "-5",
// "12a" and a lone "." do not.
bool isPlainEntry(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return true;
  const std::string_view figure = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  const auto stop = figure.find('.');
  const std::string_view whole = figure.substr(0, stop);
  // Everything after the first point belongs to the fraction, so "1.2.3" leaves "2.3", which is
  // not all digits and fails.
  const std::string_view fraction = stop == std::string_view::npos ? std::string_view() : figure.substr(stop + 1);
  return digitsAt(whole, 0) == whole.size() && digitsAt(fraction, 0) == fraction.size() &&
         whole.size() + fraction.size() > 0;
}

// The figures build on one another: each later stage keeps the entries of the stage before and
// adds one, 18 for the ramp, 22 for take-off and 26 for landing. The order of the early returns
// carries this rule.
bool fedByBadEntry(const wb::LoadSheet& sheet, Figures figures) {
  const auto bad = [&sheet](int field) { return !isPlainEntry(sheet.txt.at(static_cast<std::size_t>(field))); };
  bool fed = bad(0) || bad(1);
  for (const PayloadStation& station : kPayloadStations) fed = fed || bad(station.entry);
  if (figures == Figures::ZeroFuel) return fed;
  fed = fed || bad(18);
  if (figures == Figures::Ramp) return fed;
  fed = fed || bad(22);
  if (figures == Figures::Takeoff) return fed;
  return fed || bad(26);
}

std::string badEntryProblem(const wb::LoadSheet& sheet) {
  const auto shownText = [&sheet](int field) -> const std::string& {
    return sheet.txt.at(static_cast<std::size_t>(field));
  };
  // Unusable basic figures must leave every field that is no entry, and every caption, empty.
  // Blank ones are plain and do not come in here.
  if (!isPlainEntry(sheet.txt[0]) || !isPlainEntry(sheet.txt[1])) {
    for (int field = 0; field < wb::kFieldCount; ++field) {
      if (!wb::isEntryField(field) && !shownText(field).empty())
        return shown(field, shownText(field)) + " shown beside basic empty figures that are no plain figures";
    }
    for (const std::string& caption : sheet.gallonLabels) {
      if (!caption.empty()) return "caption "" + caption + "" shown beside bad basic empty figures";
    }
  }
  // A station's result stands in the field right after its entry, hence entry + 1.
  for (const PayloadStation& station : kPayloadStations) {
    if (!isPlainEntry(shownText(station.entry)) && !shownText(station.entry + 1).empty())
      return shown(station.entry + 1, shownText(station.entry + 1)) + " from the bad entry " +
             shown(station.entry, shownText(station.entry));
  }
  struct Condition {
    Figures fedBy;
    int weight, moment, cg;
    int judged;  // index of its verdict, or -1
  };
  // The ramp has a weight only; -1 marks the moment, CG and verdict it lacks, and the loop below
  // skips those.
  constexpr std::array<Condition, 4> kConditions{{{Figures::ZeroFuel, 16, 17, 32, 0},
                                                  {Figures::Ramp, 20, -1, -1, -1},
                                                  {Figures::Takeoff, 24, 25, 33, 1},
                                                  {Figures::Landing, 30, 31, 34, 2}}};
  for (const Condition& condition : kConditions) {
    if (!fedByBadEntry(sheet, condition.fedBy)) continue;
    for (int field : {condition.weight, condition.moment}) {
      if (field >= 0 && !shownText(field).empty())
        return shown(field, shownText(field)) + " stands on an entry that is no plain figure";
    }
    // Both "---" and an empty field mean that no CG is shown.
    if (condition.cg >= 0 && shownText(condition.cg) != "---" && !shownText(condition.cg).empty())
      return shown(condition.cg, shownText(condition.cg)) + " stands on an entry that is no plain figure";
    if (condition.judged >= 0 &&
        sheet.judgements[static_cast<std::size_t>(condition.judged)].verdict != wb::Verdict::NoPoint)
      return "a verdict on " + shown(condition.weight, "") + " though an entry under it is no plain figure";
  }
  // The fuel figures of their own: each built on the fuel entries it names.
  const bool fuelBad = !isPlainEntry(sheet.txt[18]);
  const bool taxiBad = !isPlainEntry(sheet.txt[22]);
  const bool flightBad = !isPlainEntry(sheet.txt[26]);
  // With only entry 26 malformed, fields 28 and 29 and captions 22 and 23 must be empty, while
  // field 23 and captions 20 and 21 may still stand.
  const std::array<std::pair<bool, std::string_view>, 7> kFuelFigures{{
      {fuelBad || taxiBad, sheet.txt[23]},
      {fuelBad || taxiBad || flightBad, sheet.txt[28]},
      {fuelBad || taxiBad || flightBad, sheet.txt[29]},
      {fuelBad, sheet.lbl(20)},
      {fuelBad || taxiBad, sheet.lbl(21)},
      {flightBad, sheet.lbl(22)},
      {fuelBad || taxiBad || flightBad, sheet.lbl(23)},
  }};
  for (const auto& [fed, text] : kFuelFigures) {
    if (fed && !text.empty()) return "the fuel figure \"" + std::string(text) + "\" stands on a bad fuel entry";
  }
  return {};
}

// Both ends of each range pass: 3400 with 2600 is accepted, 3399 with 2600 is not. NaN fails,
// since every comparison with it is false.
bool guardPasses(std::string_view weightText, std::string_view momentText) {
  const double weight = wb::leadingNumber(weightText);
  const double moment = wb::leadingNumber(momentText);
  return weight >= 3400 && weight <= 5500 && moment >= 2600 && moment <= 3600;
}

bool guardPasses(const wb::LoadSheet& sheet) { return guardPasses(sheet.txt[0], sheet.txt[1]); }

// Whole numbers only: "-12" passes, while "12.5", "-" and empty text do not.
bool isMomentText(std::string_view text) {
  const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  const std::size_t digits = digitsAt(text, start);
  return digits > 0 && start + digits == text.size();
}

// Takes an optional minus, digits, an optional fraction and an optional exponent with a sign and
// at least two digits. In "-1.5E+20" the position goes from 1 to 2, 4 and 8, the full length.
// ".5", "5." and "1E5" fail.
bool isNumberText(std::string_view text) {
  std::size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
  std::size_t digits = digitsAt(text, at);
  if (digits == 0) return false;
  at += digits;
  if (at < text.size() && text[at] == '.') {
    digits = digitsAt(text, at + 1);
    if (digits == 0) return false;
    at += 1 + digits;
  }
  if (at < text.size() && text[at] == 'E') {
    // The length is tested first, so a text that ends in E is refused without reading past its
    // end.
    if (at + 1 >= text.size() || (text[at + 1] != '+' && text[at + 1] != '-')) return false;
    digits = digitsAt(text, at + 2);
    if (digits < 2) return false;
    at += 2 + digits;
  }
  return at == text.size();
}

// A CG is six characters wide with a leading space, as in " 85.25"; "105.25" has the right length
// but no space and fails.
bool isCgText(std::string_view text) {
  if (text == "---") return true;
  return text.size() == 6 && text[0] == ' ' && isDigit(text[1]) && isDigit(text[2]) && text[3] == '.' &&
         isDigit(text[4]) && isDigit(text[5]);
}

bool isGallonText(std::string_view text) {
  constexpr std::string_view kUnit = " GAL";
  // A bare " GAL" is refused here, which also guarantees that figure[0] below exists.
  if (text.size() <= kUnit.size() || text.substr(text.size() - kUnit.size()) != kUnit) return false;
  const std::string_view figure = text.substr(0, text.size() - kUnit.size());
  return figure[0] != '-' && isNumberText(figure);
}

// Empty moments, weights and captions are accepted, but an empty CG field is reported. The check
// therefore suits a sheet whose CG fields have been filled, not a blank one.
std::string resultTextProblem(const wb::LoadSheet& sheet) {
  for (int field : kMomentFields) {
    const std::string& text = sheet.txt.at(static_cast<std::size_t>(field));
    if (!text.empty() && !isMomentText(text)) return "moment " + shown(field, text);
  }
  for (int field : kWeightResultFields) {
    const std::string& text = sheet.txt.at(static_cast<std::size_t>(field));
    if (!text.empty() && !isNumberText(text)) return "weight " + shown(field, text);
  }
  for (int field : kCgFields) {
    const std::string& text = sheet.txt.at(static_cast<std::size_t>(field));
    if (!isCgText(text)) return "CG " + shown(field, text);
  }
  for (int field : kGreyFields) {
    const std::string& text = sheet.txt.at(static_cast<std::size_t>(field));
    if (!text.empty()) return "grey " + shown(field, text);
  }
  for (int caption = wb::kFirstGallonLabel; caption < wb::kFirstGallonLabel + wb::kGallonLabelCount; ++caption) {
    const std::string& text = sheet.lbl(caption);
    if (!text.empty() && !isGallonText(text)) return "Lbl(" + std::to_string(caption) + ") \"" + text + '"';
  }
  return {};
}

// A payload station without a moment spoils all three conditions. Take-off and landing are
// otherwise independent of each other, each tested with its own fuel load.
std::array<bool, 3> conditionsWithEveryMoment(const wb::LoadSheet& sheet) {
  bool zeroFuel = true;
  for (const PayloadStation& station : kPayloadStations) {
    zeroFuel = zeroFuel && !lacksMoment(station.rule, wb::leadingNumber(sheet.txt.at(station.entry)));
  }
  const std::optional<std::int16_t> fuel = wb::toInt16(wb::leadingNumber(sheet.txt[18]));
  // With 300 in field 18, 12 in 22 and 200 in 26, 288 is on board and 88 remains. When toInt16
  // refuses the fuel both become NaN, which is not equal to 0, so the fuel rule is still asked.
  const double onBoard = fuel ? *fuel - wb::leadingNumber(sheet.txt[22]) : std::nan("");
  const double remaining = onBoard - wb::leadingNumber(sheet.txt[26]);
  return {zeroFuel, zeroFuel && !lacksMoment(&wb::fuelRule, onBoard),
          zeroFuel && !lacksMoment(&wb::fuelRule, remaining)};
}

// Works in one direction only: a condition that lacks a moment must show an empty total and "---",
// but a complete one is not examined. An empty CG field does not count as "---" here.
std::string momentlessConditionProblem(const wb::LoadSheet& sheet) {
  // The moment total and the CG field of zero fuel, take-off and landing.
  constexpr std::array<std::array<int, 2>, 3> kConditionFields{{{17, 32}, {25, 33}, {31, 34}}};
  const std::array<bool, 3> complete = conditionsWithEveryMoment(sheet);
  for (std::size_t i = 0; i < complete.size(); ++i) {
    if (complete[i]) continue;
    const auto [momentField, cgField] = kConditionFields[i];
    const std::string& moment = sheet.txt.at(static_cast<std::size_t>(momentField));
    const std::string& cg = sheet.txt.at(static_cast<std::size_t>(cgField));
    if (!moment.empty() || cg != "---") {
      return shown(momentField, moment) + " and " + shown(cgField, cg) + " shown though a load has no moment";
    }
  }
  return {};
}

}  // namespace wbtest
