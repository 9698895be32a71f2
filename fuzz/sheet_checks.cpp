#include "fuzz/sheet_checks.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/conversions.h"
#include "engine/station_rules.h"
#include "fuzz/fuzz_check.h"

namespace wb::fuzz {
namespace {

constexpr std::array<int, 12> kMomentFields{3, 5, 7, 9, 11, 13, 15, 17, 23, 25, 29, 31};
constexpr std::array<int, 5> kWeightFields{16, 20, 24, 28, 30};
constexpr std::array<int, 3> kCgFields{32, 33, 34};
constexpr std::array<int, 3> kGreyFields{19, 21, 27};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from `at` on; returns how many.
std::size_t digitsAt(std::string_view text, std::size_t at) {
  std::size_t n = 0;
  while (at + n < text.size() && isDigit(text[at + n])) ++n;
  return n;
}

bool isInteger(std::string_view text) {
  const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  const std::size_t digits = digitsAt(text, start);
  return digits > 0 && start + digits == text.size();
}

// "4437", "-16", "4436.5", "1.5E+20": what numberText writes.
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
    if (at + 1 >= text.size() || (text[at + 1] != '+' && text[at + 1] != '-')) return false;
    digits = digitsAt(text, at + 2);
    if (digits < 2) return false;
    at += 2 + digits;
  }
  return at == text.size();
}

bool isCgText(std::string_view text) {
  if (text == "---") return true;
  return text.size() == 6 && text[0] == ' ' && isDigit(text[1]) && isDigit(text[2]) &&
         text[3] == '.' && isDigit(text[4]) && isDigit(text[5]);
}

bool isGallonText(std::string_view text) {
  constexpr std::string_view kUnit = " GAL";
  if (text.size() <= kUnit.size() || text.substr(text.size() - kUnit.size()) != kUnit) return false;
  const std::string_view figure = text.substr(0, text.size() - kUnit.size());
  return figure[0] != '-' && isNumberText(figure);
}

// Only the fields a pass writes; the entries are the user's.
bool isResultField(int field) { return !isEntryField(field); }

// A load that weighs something and has no moment under its rule.
bool lacksMoment(StationRule rule, double weight) { return weight != 0 && !rule(weight).has_value(); }

struct PayloadStation {
  int entry;
  StationRule rule;
};
constexpr std::array<PayloadStation, 7> kPayloadStations{{{2, frontSeatRule},
                                                          {4, frontSeatRule},
                                                          {6, rearSeatRule},
                                                          {8, rearSeatRule},
                                                          {10, noseCargoRule},
                                                          {12, seatCargoRule},
                                                          {14, aftCargoRule}}};

}  // namespace

void checkCgOnlyWithEveryMoment(const LoadSheet& sheet) {
  bool payload = true;
  for (const PayloadStation& station : kPayloadStations) {
    payload &= !lacksMoment(station.rule, leadingNumber(sheet.txt[station.entry]));
  }
  const auto fuel = toInt16(leadingNumber(sheet.txt[18]));
  const double onBoard = fuel ? *fuel - leadingNumber(sheet.txt[22]) : std::nan("");
  const double remaining = onBoard - leadingNumber(sheet.txt[26]);
  const bool complete[] = {payload, payload && !lacksMoment(fuelRule, onBoard),
                           payload && !lacksMoment(fuelRule, remaining)};
  const int fields[][2] = {{17, 32}, {25, 33}, {31, 34}};
  for (int i = 0; i < 3; ++i) {
    if (complete[i]) continue;
    const std::string& moment = sheet.txt[fields[i][0]];
    const std::string& cg = sheet.txt[fields[i][1]];
    WB_FUZZ_CHECK(moment.empty() && cg == "---",
                  "txt(%d) \"%s\" and txt(%d) \"%s\" shown though a load has no moment",
                  fields[i][0], moment.c_str(), fields[i][1], cg.c_str());
  }
}

void CountingView::showResults(const LoadSheet&) {
  WB_FUZZ_CHECK(!focusDue_, "results shown between a warning and its focus");
  ++results;
}

void CountingView::showWarning(std::string_view prompt) {
  WB_FUZZ_CHECK(sheet_.warned == -1, "warning \"%.*s\" shown with warned = %d",
                static_cast<int>(prompt.size()), prompt.data(), sheet_.warned);
  WB_FUZZ_CHECK(!focusDue_, "two warnings in a row");
  ++warnings;
  focusDue_ = true;
}

void CountingView::selectAndFocus(int field) {
  WB_FUZZ_CHECK(focusDue_, "focus moved to txt(%d) without a warning", field);
  WB_FUZZ_CHECK(isEntryField(field), "a warning focused the result field txt(%d)", field);
  focusDue_ = false;
  ++focuses;
}

bool guardPasses(const LoadSheet& sheet) {
  const double weight = leadingNumber(sheet.txt[0]);
  const double moment = leadingNumber(sheet.txt[1]);
  return weight >= 3400 && weight <= 5500 && moment >= 2600 && moment <= 3600;
}

bool sameTexts(const LoadSheet& a, const LoadSheet& b) {
  return a.txt == b.txt && a.gallonLabels == b.gallonLabels;
}

void checkNoResults(const LoadSheet& sheet) {
  for (int field = 0; field < kFieldCount; ++field) {
    if (isResultField(field)) {
      WB_FUZZ_CHECK(sheet.txt[field].empty(), "txt(%d) \"%s\" written by a pass the guard stopped",
                    field, sheet.txt[field].c_str());
    }
  }
  for (const std::string& caption : sheet.gallonLabels) {
    WB_FUZZ_CHECK(caption.empty(), "caption \"%s\" written by a pass the guard stopped", caption.c_str());
  }
}

void checkResultTexts(const LoadSheet& sheet) {
  for (int field : kMomentFields) {
    const std::string& text = sheet.txt[field];
    WB_FUZZ_CHECK(text.empty() || isInteger(text), "moment txt(%d) \"%s\"", field, text.c_str());
  }
  for (int field : kWeightFields) {
    const std::string& text = sheet.txt[field];
    WB_FUZZ_CHECK(text.empty() || isNumberText(text), "weight txt(%d) \"%s\"", field, text.c_str());
  }
  for (int field : kCgFields) {
    const std::string& text = sheet.txt[field];
    WB_FUZZ_CHECK(isCgText(text), "CG txt(%d) \"%s\"", field, text.c_str());
  }
  for (int field : kGreyFields) {
    WB_FUZZ_CHECK(sheet.txt[field].empty(), "grey txt(%d) \"%s\"", field, sheet.txt[field].c_str());
  }
  for (int caption = kFirstGallonLabel; caption < kFirstGallonLabel + kGallonLabelCount; ++caption) {
    const std::string& text = sheet.lbl(caption);
    WB_FUZZ_CHECK(text.empty() || isGallonText(text), "Lbl(%d) \"%s\"", caption, text.c_str());
  }
}

void checkFreshSheetAgrees(const LoadSheet& sheet) {
  LoadSheet fresh;
  for (int field : kEntryFields) fresh.txt[field] = sheet.txt[field];
  CountingView view(fresh);
  calcLoad(fresh, view);
  for (int field = 0; field < kFieldCount; ++field) {
    WB_FUZZ_CHECK(fresh.txt[field] == sheet.txt[field], "txt(%d): \"%s\", on a fresh sheet \"%s\"",
                  field, sheet.txt[field].c_str(), fresh.txt[field].c_str());
  }
  for (int caption = kFirstGallonLabel; caption < kFirstGallonLabel + kGallonLabelCount; ++caption) {
    WB_FUZZ_CHECK(fresh.lbl(caption) == sheet.lbl(caption), "Lbl(%d): \"%s\", on a fresh sheet \"%s\"",
                  caption, sheet.lbl(caption).c_str(), fresh.lbl(caption).c_str());
  }
}

}  // namespace wb::fuzz
