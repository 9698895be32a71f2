#pragma once
// The rules every load sheet keeps, whatever was typed: the checks of the
// entries fuzz target. Each broken rule aborts with a message.

#include <string_view>

#include "engine/load_sheet.h"

namespace wb::fuzz {

// Counts what the engine asks of the window and checks the order it asks
// in: a warning only with `warned` already set, and each warning followed
// by the focus moving into an entry field.
class CountingView final : public SheetView {
 public:
  explicit CountingView(const LoadSheet& sheet) : sheet_(sheet) {}

  void showResults(const LoadSheet& sheet) override;
  void showWarning(std::string_view prompt) override;
  void selectAndFocus(int field) override;

  int results = 0;
  int warnings = 0;
  int focuses = 0;

 private:
  const LoadSheet& sheet_;
  bool focusDue_ = false;
};

bool guardPasses(const LoadSheet& sheet);

// The 35 texts and the four captions are the same.
bool sameTexts(const LoadSheet& a, const LoadSheet& b);

// Every field that a pass writes, and the captions, are empty: no pass has
// got past the guard yet.
void checkNoResults(const LoadSheet& sheet);

// The shapes of the texts a pass writes: moments empty or whole numbers, CG
// texts "---" or " dd.dd", weights and captions plain numbers, grey fields
// empty.
void checkResultTexts(const LoadSheet& sheet);

// A moment total and a CG figure stand only where every load that weighs
// something has a moment under its rule.
void checkCgOnlyWithEveryMoment(const LoadSheet& sheet);

// A new sheet with the same entries, after one pass, holds the same texts:
// nothing of earlier passes or warnings shows through.
void checkFreshSheetAgrees(const LoadSheet& sheet);

}  // namespace wb::fuzz
