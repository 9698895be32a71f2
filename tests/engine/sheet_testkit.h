#pragma once
// What the engine tests share: a view that records every call the engine
// makes, sheets filled with entries (the worked example among them), and a
// member-by-member comparison of two sheets that names what differs.

#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/load_sheet.h"
#include "tests/support/worked_example.h"

namespace wbtest {

inline QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// One call the engine made on the view, with what the sheet held at that moment.
struct ViewCall {
  enum Kind { Results, Warning, Focus };
  Kind kind;
  std::string prompt;  // Warning only
  int field = -1;      // Focus only
  std::int16_t warnedAtCall = 0;
  std::int16_t fuelLoadedAtCall = 0;
  wb::LoadSheet sheetAtCall;  // Results only
};

class RecordingView final : public wb::SheetView {
 public:
  // The sheet whose state is recorded with each call (the one being passed).
  explicit RecordingView(const wb::LoadSheet* watched = nullptr) : watched_(watched) {}
  void watch(const wb::LoadSheet* watched) { watched_ = watched; }

  void showResults(const wb::LoadSheet& sheet) override {
    ViewCall call = record(ViewCall::Results);
    call.sheetAtCall = sheet;
    calls.push_back(std::move(call));
  }
  void showWarning(std::string_view prompt) override {
    ViewCall call = record(ViewCall::Warning);
    call.prompt = std::string(prompt);
    calls.push_back(std::move(call));
  }
  void selectAndFocus(int field) override {
    ViewCall call = record(ViewCall::Focus);
    call.field = field;
    calls.push_back(std::move(call));
  }

  int count(ViewCall::Kind kind) const {
    int n = 0;
    for (const ViewCall& call : calls) n += call.kind == kind ? 1 : 0;
    return n;
  }
  // The kinds in call order, "R", "W", "F": easy to compare and to read in a failure.
  QString sequence() const {
    QString out;
    for (const ViewCall& call : calls)
      out += call.kind == ViewCall::Results ? u'R' : call.kind == ViewCall::Warning ? u'W' : u'F';
    return out;
  }
  const ViewCall* first(ViewCall::Kind kind) const {
    for (const ViewCall& call : calls) {
      if (call.kind == kind) return &call;
    }
    return nullptr;
  }
  void clear() { calls.clear(); }

  std::vector<ViewCall> calls;

 private:
  ViewCall record(ViewCall::Kind kind) const {
    ViewCall call{kind, {}, -1, 0, 0, {}};
    if (watched_ != nullptr) {
      call.warnedAtCall = watched_->warned;
      call.fuelLoadedAtCall = watched_->fuelLoaded;
    }
    return call;
  }
  const wb::LoadSheet* watched_;
};

using Entries = std::initializer_list<std::pair<int, const char*>>;

inline void setEntries(wb::LoadSheet& sheet, Entries entries) {
  for (const auto& [field, text] : entries) sheet.txt.at(static_cast<std::size_t>(field)) = text;
}

inline wb::LoadSheet sheetWith(Entries entries) {
  wb::LoadSheet sheet;
  setEntries(sheet, entries);
  return sheet;
}

// Doubles are the same when they are equal or both NaN (a figure that cannot be formed).
inline bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Every member that differs between two sheets, by name, with both values.
inline QStringList sheetDifferences(const wb::LoadSheet& a, const wb::LoadSheet& b) {
  QStringList out;
  for (int i = 0; i < wb::kFieldCount; ++i) {
    const auto& ta = a.txt.at(static_cast<std::size_t>(i));
    const auto& tb = b.txt.at(static_cast<std::size_t>(i));
    if (ta != tb) out << QStringLiteral("txt(%1): \"%2\" vs \"%3\"").arg(i).arg(qs(ta), qs(tb));
  }
  for (int i = wb::kFirstGallonLabel; i < wb::kFirstGallonLabel + wb::kGallonLabelCount; ++i) {
    if (a.lbl(i) != b.lbl(i)) out << QStringLiteral("Lbl(%1): \"%2\" vs \"%3\"").arg(i).arg(qs(a.lbl(i)), qs(b.lbl(i)));
  }
  const auto number = [&out](const char* name, double x, double y) {
    if (!sameNumber(x, y))
      out << QStringLiteral("%1: %2 vs %3").arg(QLatin1String(name)).arg(x, 0, 'g', 17).arg(y, 0, 'g', 17);
  };
#define WBTEST_NUMBER(member) number(#member, static_cast<double>(a.member), static_cast<double>(b.member))
  WBTEST_NUMBER(basicWeight);
  WBTEST_NUMBER(basicMoment);
  WBTEST_NUMBER(front1Weight);
  WBTEST_NUMBER(front2Weight);
  WBTEST_NUMBER(rear1Weight);
  WBTEST_NUMBER(rear2Weight);
  WBTEST_NUMBER(noseCargoWeight);
  WBTEST_NUMBER(seatCargoWeight);
  WBTEST_NUMBER(aftCargoWeight);
  WBTEST_NUMBER(front1Moment);
  WBTEST_NUMBER(front2Moment);
  WBTEST_NUMBER(rear1Moment);
  WBTEST_NUMBER(rear2Moment);
  WBTEST_NUMBER(noseCargoMoment);
  WBTEST_NUMBER(seatCargoMoment);
  WBTEST_NUMBER(aftCargoMoment);
  WBTEST_NUMBER(zeroFuelWeight);
  WBTEST_NUMBER(zeroFuelMoment);
  WBTEST_NUMBER(fuelLoaded);
  WBTEST_NUMBER(rampWeight);
  WBTEST_NUMBER(taxiFuel);
  WBTEST_NUMBER(takeoffFuel);
  WBTEST_NUMBER(takeoffFuelMoment);
  WBTEST_NUMBER(takeoffWeight);
  WBTEST_NUMBER(takeoffMoment);
  WBTEST_NUMBER(flightFuel);
  WBTEST_NUMBER(landingFuel);
  WBTEST_NUMBER(landingFuelMoment);
  WBTEST_NUMBER(landingWeight);
  WBTEST_NUMBER(landingMoment);
  WBTEST_NUMBER(fuelLoadedFits);
  WBTEST_NUMBER(rampWeightFits);
  WBTEST_NUMBER(guardPassed);
  WBTEST_NUMBER(zeroFuelMomentValid);
  WBTEST_NUMBER(takeoffMomentValid);
  WBTEST_NUMBER(landingMomentValid);
  WBTEST_NUMBER(warned);
#undef WBTEST_NUMBER
  for (std::size_t i = 0; i < a.judgements.size(); ++i) {
    if (a.judgements[i].verdict != b.judgements[i].verdict || !sameNumber(a.judgements[i].margin, b.judgements[i].margin))
      out << QStringLiteral("judgement %1: %2 vs %3")
                 .arg(i)
                 .arg(static_cast<int>(a.judgements[i].verdict))
                 .arg(static_cast<int>(b.judgements[i].verdict));
    if (a.noVerdict[i] != b.noVerdict[i])
      out << QStringLiteral("reason %1: %2 vs %3")
                 .arg(i)
                 .arg(static_cast<int>(a.noVerdict[i].cause))
                 .arg(static_cast<int>(b.noVerdict[i].cause));
  }
  for (std::size_t field = 0; field < a.fieldNotes.size(); ++field) {
    if (a.fieldNotes[field] != b.fieldNotes[field]) out << QStringLiteral("note of txt(%1)").arg(field);
  }
  return out;
}

}  // namespace wbtest
