#pragma once
// What the window must show after each event, worked out apart from it: a
// fresh load sheet over the entries and a view that does nothing.

#include <QString>

#include <array>

#include "engine/load_sheet.h"

namespace wb {
class MainWindow;
}

namespace wbtest {

// The 35 field texts and the four gallon captions Lbl(20)..Lbl(23).
struct SheetTexts {
  std::array<QString, wb::kFieldCount> txt;
  std::array<QString, wb::kGallonLabelCount> captions;
};

SheetTexts shownTexts(const wb::MainWindow& window);

// The guard of the sheet oracle over the basic empty figures shown.
bool guardPasses(const SheetTexts& texts);

// One pass of calcLoad on a new sheet holding these entries.
SheetTexts freshPass(const SheetTexts& entries);

class ResultsOracle {
 public:
  // Every entry change runs a pass, so the results always follow the
  // entries: those of a fresh pass over them, which is the blank sheet when
  // the guard stops it (the clear button's passes all meet the same guard,
  // and the last one counts). passes() counts the ones the guard let through.
  void follow(const SheetTexts& before, const SheetTexts& now);

  const SheetTexts& expected() const { return expected_; }
  int passes() const { return passes_; }

  // The first text that differs from what is expected, or empty.
  QString firstDifference(const SheetTexts& shown) const;

 private:
  SheetTexts expected_;  // all empty: no pass has got past the guard yet
  int passes_ = 0;
};

}  // namespace wbtest
