// Fuzzes the load sheet from its entry texts: any twelve texts, then any
// sequence of key presses, passes and fields left. After every step the
// sheet must keep its rules: well-formed results that follow from the
// entries alone, a stopped pass that changes nothing, and at most one
// warning between two key presses.

#include <cstddef>
#include <cstdint>

#include "engine/entry_limits.h"
#include "engine/load_sheet.h"
#include "fuzz/entries_input.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/sheet_checks.h"
#include "tests/support/sheet_oracle.h"

namespace wbtest {
namespace {

class SheetDriver {
 public:
  explicit SheetDriver(const EntriesInput& input) {
    for (std::size_t i = 0; i < wb::kEntryFields.size(); ++i) sheet_.txt[wb::kEntryFields[i]] = input.entries[i];
  }

  void run(const Action& action) {
    switch (action.kind) {
      case Action::KeyPress: keyPress(); break;
      case Action::Pass: pass(); break;
      case Action::Leave: leave(action.field); break;
    }
  }

  // The key-press handler clears the flag before the key takes effect.
  void keyPress() {
    sheet_.warned = 0;
    warningsSinceKey_ = 0;
  }

  void pass() {
    const wb::LoadSheet before = sheet_;
    CountingView view(sheet_);
    wb::calcLoad(sheet_, view);
    if (!guardPasses(before)) {
      // A blank sheet is shown again only for the basic figures' notes.
      const int shown = before.guardPassed || before.fieldNotes != sheet_.fieldNotes ? 1 : 0;
      WB_FUZZ_CHECK(view.results == shown && view.warnings == 0, "a pass went past the guard");
      WB_FUZZ_CHECK(!sheet_.standingsShown(), "a pass stopped by the guard shows standings");
      WB_FUZZ_CHECK(sameTexts(before, sheet_), "a pass stopped by the guard changed a text");
      WB_FUZZ_CHECK(sheet_.warned == before.warned && sheet_.fuelLoaded == before.fuelLoaded,
                    "a pass stopped by the guard changed warned or fuelLoaded");
    } else {
      WB_FUZZ_CHECK(view.results == 1, "a pass showed its results %d times", view.results);
      for (int field : wb::kEntryFields) {
        WB_FUZZ_CHECK(sheet_.txt[field] == before.txt[field], "a pass changed the entry txt(%d)", field);
      }
      formed_ = true;
      checkResults(sheet_);
      checkFreshSheetAgrees(sheet_);
    }
    if (!formed_) checkNoResults(sheet_);
    countWarnings(before, view);
  }

  void leave(int field) {
    const wb::LoadSheet before = sheet_;
    CountingView view(sheet_);
    wb::runLeavingTests(sheet_, field, view);
    WB_FUZZ_CHECK(view.results == 0, "leaving txt(%d) showed results", field);
    WB_FUZZ_CHECK(sameTexts(before, sheet_), "leaving txt(%d) changed a text", field);
    if (view.warnings == 0) {
      WB_FUZZ_CHECK(sheet_.warned == before.warned && sheet_.fuelLoaded == before.fuelLoaded,
                    "a silent leaving test of txt(%d) changed warned or fuelLoaded", field);
    }
    countWarnings(before, view);
  }

 private:
  void countWarnings(const wb::LoadSheet& before, const CountingView& view) {
    WB_FUZZ_CHECK(view.focuses == view.warnings, "%d warnings, %d focus moves", view.warnings, view.focuses);
    if (before.warned == -1) WB_FUZZ_CHECK(view.warnings == 0, "a warning while one was pending");
    if (view.warnings > 0) WB_FUZZ_CHECK(sheet_.warned == -1, "warned not set after a warning");
    warningsSinceKey_ += view.warnings;
    WB_FUZZ_CHECK(warningsSinceKey_ <= 1, "%d warnings since the last key press", warningsSinceKey_);
  }

  wb::LoadSheet sheet_;
  bool formed_ = false;  // a pass has got past the guard
  int warningsSinceKey_ = 0;
};

}  // namespace
}  // namespace wbtest

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const wbtest::EntriesInput input = wbtest::parseEntriesInput(data, size);
  wbtest::SheetDriver driver(input);
  driver.pass();  // the pass that ends start-up
  for (const wbtest::Action& action : input.actions) driver.run(action);
  return 0;
}
