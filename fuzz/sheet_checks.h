#pragma once
// The rules every load sheet keeps, whatever was typed: the checks of the
// entries fuzz target. Each broken rule aborts with a message. The rules
// that the engine's tests share (the guard, the result-text shapes, the
// moment oracle) come from tests/support/sheet_oracle.h.

#include <string_view>

#include "engine/load_sheet.h"

namespace wbtest {

// Counts what the engine asks of the window and checks the order it asks
// in: a warning only with `warned` already set, and each warning followed
// by the focus moving into an entry field.
class CountingView final : public wb::SheetView {
 public:
  explicit CountingView(const wb::LoadSheet& sheet) : sheet_(sheet) {}

  void showResults(const wb::LoadSheet& sheet) override;
  void showWarning(std::string_view prompt) override;
  void selectAndFocus(int field) override;

  int results = 0;
  int warnings = 0;
  int focuses = 0;

 private:
  const wb::LoadSheet& sheet_;
  bool focusDue_ = false;
};

// The 35 texts and the four captions are the same.
bool sameTexts(const wb::LoadSheet& a, const wb::LoadSheet& b);

// Every field that a pass writes, and the captions, are empty: no pass has
// got past the guard yet.
void checkNoResults(const wb::LoadSheet& sheet);

// The shapes of the texts a pass writes, and a moment total and a CG figure
// only where every load that weighs something has a moment under its rule.
void checkResults(const wb::LoadSheet& sheet);

// A new sheet with the same entries, after one pass, holds the same texts:
// nothing of earlier passes or warnings shows through.
void checkFreshSheetAgrees(const wb::LoadSheet& sheet);

}  // namespace wbtest
