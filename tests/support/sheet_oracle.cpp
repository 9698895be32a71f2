/*
 * Checks the texts of a load sheet for their form and for totals shown although a load has no
 * moment. It shares number reading and the station rules with the engine, but judges the finished
 * texts without running a calculation. The two functions ending in Problem only read the sheet and
 * return the first offending text, or an empty string when there is none.
 */
#include "tests/support/sheet_oracle.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/conversions.h"

namespace wbtest {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// How many digits stand in `text` from `at` on.
std::size_t digitsAt(std::string_view text, std::size_t at) {
  // A start at or past the end of the text gives 0, so callers may pass at + 1 without checking it
  // first.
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

}  // namespace

bool guardPasses(std::string_view weightText, std::string_view momentText) {
  const double weight = wb::leadingNumber(weightText);
  const double moment = wb::leadingNumber(momentText);
  // Both ends belong to the range: 3400 with 2600 passes, 5501 does not. A NaN fails every
  // comparison and is stopped too.
  return weight >= 3400 && weight <= 5500 && moment >= 2600 && moment <= 3600;
}

bool guardPasses(const wb::LoadSheet& sheet) { return guardPasses(sheet.txt[0], sheet.txt[1]); }

bool isMomentText(std::string_view text) {
  const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  const std::size_t digits = digitsAt(text, start);
  // Digits must reach the very end: "-12" passes, while "-" has none and "12.5" stops after two of
  // its four characters.
  return digits > 0 && start + digits == text.size();
}

// Walks over sign, whole digits, fraction and exponent, moving `at` past each part found. For
// "1.5E+07" it goes from 0 to 1, 3 and 7, the length of the text. ".5" and "1." fail because
// digits are required on both sides of the point.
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
    // The length is tested first, so a text ending in the letter, such as "1E", is refused without
    // reading past its end.
    if (at + 1 >= text.size() || (text[at + 1] != '+' && text[at + 1] != '-')) return false;
    digits = digitsAt(text, at + 2);
    if (digits < 2) return false;
    at += 2 + digits;
  }
  return at == text.size();
}

bool isCgText(std::string_view text) {
  if (text == "---") return true;
  // The size test guards the indexing after it. " 45.30" fits; "45.30" is one character short.
  return text.size() == 6 && text[0] == ' ' && isDigit(text[1]) && isDigit(text[2]) && text[3] == '.' &&
         isDigit(text[4]) && isDigit(text[5]);
}

bool isGallonText(std::string_view text) {
  constexpr std::string_view kUnit = " GAL";
  // The length test keeps the unsigned subtraction from wrapping round and also refuses a bare "
  // GAL", so figure[0] below exists. "12.5 GAL" leaves "12.5".
  if (text.size() <= kUnit.size() || text.substr(text.size() - kUnit.size()) != kUnit) return false;
  const std::string_view figure = text.substr(0, text.size() - kUnit.size());
  return figure[0] != '-' && isNumberText(figure);
}

std::string resultTextProblem(const wb::LoadSheet& sheet) {
  for (int field : kMomentFields) {
    const std::string& text = sheet.txt.at(static_cast<std::size_t>(field));
    if (!text.empty() && !isMomentText(text)) return "moment " + shown(field, text);
  }
  for (int field : kWeightResultFields) {
    const std::string& text = sheet.txt.at(static_cast<std::size_t>(field));
    if (!text.empty() && !isNumberText(text)) return "weight " + shown(field, text);
  }
  // Unlike moments, weights and captions, a CG field may not be empty: without a figure it must
  // read "---".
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

std::array<bool, 3> conditionsWithEveryMoment(const wb::LoadSheet& sheet) {
  bool zeroFuel = true;
  for (const PayloadStation& station : kPayloadStations) {
    // One payload load without a moment is enough to make all three conditions incomplete, since
    // take-off and landing build on zeroFuel.
    zeroFuel = zeroFuel && !lacksMoment(station.rule, wb::leadingNumber(sheet.txt.at(station.entry)));
  }
  const std::optional<std::int16_t> fuel = wb::toInt16(wb::leadingNumber(sheet.txt[18]));
  // Without a value from toInt16 the amount becomes NaN, which carries over into `remaining`. NaN
  // differs from 0, so lacksMoment then leaves the answer to fuelRule.
  const double onBoard = fuel ? *fuel - wb::leadingNumber(sheet.txt[22]) : std::nan("");
  const double remaining = onBoard - wb::leadingNumber(sheet.txt[26]);
  // Figures of 80, 2 and 30 in fields 18, 22 and 26 put 78 on board and leave 48 remaining; each
  // amount is tested by itself.
  return {zeroFuel, zeroFuel && !lacksMoment(&wb::fuelRule, onBoard),
          zeroFuel && !lacksMoment(&wb::fuelRule, remaining)};
}

std::string momentlessConditionProblem(const wb::LoadSheet& sheet) {
  // The moment total and the CG field of zero fuel, take-off and landing.
  constexpr std::array<std::array<int, 2>, 3> kConditionFields{{{17, 32}, {25, 33}, {31, 34}}};
  const std::array<bool, 3> complete = conditionsWithEveryMoment(sheet);
  for (std::size_t i = 0; i < complete.size(); ++i) {
    // Only conditions with a missing moment are judged here; for the others nothing is said about
    // their fields.
    if (complete[i]) continue;
    const auto [momentField, cgField] = kConditionFields[i];
    const std::string& moment = sheet.txt.at(static_cast<std::size_t>(momentField));
    const std::string& cg = sheet.txt.at(static_cast<std::size_t>(cgField));
    // Both fields must be blank in their own way, an empty moment and a "---", so either one
    // showing a figure is a problem.
    if (!moment.empty() || cg != "---") {
      return shown(momentField, moment) + " and " + shown(cgField, cg) + " shown though a load has no moment";
    }
  }
  return {};
}

}  // namespace wbtest
