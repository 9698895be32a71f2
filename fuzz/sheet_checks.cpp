/*
 * Aborts the fuzz run when a sheet or the engine's calls to its window break a rule. CountingView
 * tracks the call order through one flag, set by a warning and cleared by the focus move that must
 * follow, while its public counters let the caller check totals. The free functions compare sheets
 * or pass on problems found by the shared oracle, where an empty string means the rule holds.
 */
#include "fuzz/sheet_checks.h"

#include <string>

#include "fuzz/fuzz_check.h"
#include "tests/support/sheet_oracle.h"

namespace wbtest {

void CountingView::showResults(const wb::LoadSheet&) {
  WB_FUZZ_CHECK(!focusDue_, "results shown between a warning and its focus");
  ++results;
}

void CountingView::showWarning(std::string_view prompt) {
  // The view refers to the live sheet, so this sees warned as it is at the moment of the call. The
  // prompt is printed with an explicit length because a string_view need not end in a null.
  WB_FUZZ_CHECK(sheet_.warned == -1, "warning \"%.*s\" shown with warned = %d",
                static_cast<int>(prompt.size()), prompt.data(), sheet_.warned);
  WB_FUZZ_CHECK(!focusDue_, "two warnings in a row");
  ++warnings;
  focusDue_ = true;
}

void CountingView::selectAndFocus(int field) {
  WB_FUZZ_CHECK(focusDue_, "focus moved to txt(%d) without a warning", field);
  WB_FUZZ_CHECK(wb::isEntryField(field), "a warning focused the result field txt(%d)", field);
  // Clearing the flag makes a second focus move fail unless another warning comes first. A warning
  // that never gets its focus shows up only as unequal counters.
  focusDue_ = false;
  ++focuses;
}

// Numbers, notes and warned are not compared; callers that care about those test them separately.
bool sameTexts(const wb::LoadSheet& a, const wb::LoadSheet& b) {
  return a.txt == b.txt && a.gallonLabels == b.gallonLabels;
}

void checkNoResults(const wb::LoadSheet& sheet) {
  for (int field = 0; field < wb::kFieldCount; ++field) {
    // Only the fields a pass writes; the entries are the user's.
    if (wb::isEntryField(field)) continue;
    WB_FUZZ_CHECK(sheet.txt[field].empty(), "txt(%d) \"%s\" written by a pass the guard stopped", field,
                  sheet.txt[field].c_str());
  }
  for (const std::string& caption : sheet.gallonLabels) {
    WB_FUZZ_CHECK(caption.empty(), "caption \"%s\" written by a pass the guard stopped", caption.c_str());
  }
}

void checkResults(const wb::LoadSheet& sheet) {
  const std::string bad = badEntryProblem(sheet);
  WB_FUZZ_CHECK(bad.empty(), "%s", bad.c_str());
  // Basic empty figures that are no plain figures show nothing at all,
  // which badEntryProblem has checked.
  if (!isPlainEntry(sheet.txt[0]) || !isPlainEntry(sheet.txt[1])) return;
  // The checks from here on apply only when both basic figures are plain.
  const std::string shape = resultTextProblem(sheet);
  WB_FUZZ_CHECK(shape.empty(), "%s", shape.c_str());
  const std::string momentless = momentlessConditionProblem(sheet);
  WB_FUZZ_CHECK(momentless.empty(), "%s", momentless.c_str());
  const std::string judged = verdictProblem(sheet);
  WB_FUZZ_CHECK(judged.empty(), "%s", judged.c_str());
}

void checkFreshSheetAgrees(const wb::LoadSheet& sheet) {
  wb::LoadSheet fresh;
  for (int field : wb::kEntryFields) fresh.txt[field] = sheet.txt[field];
  // Must watch the fresh sheet, not the one under test, because showWarning reads warned from the
  // sheet it was given. The extra pass is thereby held to the same call order.
  CountingView view(fresh);
  wb::calcLoad(fresh, view);
  for (int field = 0; field < wb::kFieldCount; ++field) {
    WB_FUZZ_CHECK(fresh.txt[field] == sheet.txt[field], "txt(%d): \"%s\", on a fresh sheet \"%s\"", field,
                  sheet.txt[field].c_str(), fresh.txt[field].c_str());
  }
  // Captions are addressed by their label numbers, which start at kFirstGallonLabel, not at 0.
  for (int caption = wb::kFirstGallonLabel; caption < wb::kFirstGallonLabel + wb::kGallonLabelCount; ++caption) {
    WB_FUZZ_CHECK(fresh.lbl(caption) == sheet.lbl(caption), "Lbl(%d): \"%s\", on a fresh sheet \"%s\"", caption,
                  sheet.lbl(caption).c_str(), fresh.lbl(caption).c_str());
  }
}

}  // namespace wbtest
