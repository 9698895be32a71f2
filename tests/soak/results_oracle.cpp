/*
 * Predicts what the window should show by running a fresh calculation on the entries alone, then
 * compares that with the texts on display. The follow step replaces the expected texts when an
 * entry changes, and firstDifference checks against the latest ones, so each change has to be
 * followed before the window is compared.
 */
#include "tests/soak/results_oracle.h"

#include <QLabel>

#include "app/window/main_window.h"
#include "app/window/sheet_field.h"
#include "tests/support/sheet_oracle.h"

namespace wbtest {
namespace {

// A pass needs a view to call; here the results are read from the sheet afterwards.
class QuietView final : public wb::SheetView {
 public:
  void showResults(const wb::LoadSheet&) override {}
  void showWarning(std::string_view) override {}
  void selectAndFocus(int) override {}
};

// Looks at entry fields only, so a change in computed texts or captions does not count.
bool entryChanged(const SheetTexts& before, const SheetTexts& now) {
  for (int field : wb::kEntryFields) {
    if (before.txt[field] != now.txt[field]) return true;
  }
  return false;
}

}  // namespace

bool guardPasses(const SheetTexts& texts) {
  return guardPasses(texts.txt[0].toStdString(), texts.txt[1].toStdString());
}

SheetTexts shownTexts(const wb::MainWindow& window) {
  SheetTexts texts;
  for (int field = 0; field < wb::kFieldCount; ++field) texts.txt[field] = window.txt(field)->text();
  for (int i = 0; i < wb::kGallonLabelCount; ++i) texts.captions[i] = window.lbl(wb::kFirstGallonLabel + i)->text();
  return texts;
}

// Copies just the entry fields into a new sheet, so computed texts left in the input cannot
// influence the result.
SheetTexts freshPass(const SheetTexts& entries) {
  wb::LoadSheet sheet;
  for (int field : wb::kEntryFields) sheet.txt[field] = entries.txt[field].toStdString();
  QuietView view;
  wb::calcLoad(sheet, view);
  SheetTexts texts;
  for (int field = 0; field < wb::kFieldCount; ++field) texts.txt[field] = QString::fromStdString(sheet.txt[field]);
  for (int i = 0; i < wb::kGallonLabelCount; ++i) {
    texts.captions[i] = QString::fromStdString(sheet.lbl(wb::kFirstGallonLabel + i));
  }
  return texts;
}

// Every entry change runs a pass, and what a pass shows depends on the
// entries alone: a pass stopped by the guard shows the blank sheet of a
// fresh one.
void ResultsOracle::follow(const SheetTexts& before, const SheetTexts& now) {
  if (!entryChanged(before, now)) return;
  expected_ = freshPass(now);
  // Counts only passes the guard lets through, though the expected texts are replaced either way.
  if (guardPasses(now)) ++passes_;
}

// Returns an empty string when everything matches; fields are compared before captions.
QString ResultsOracle::firstDifference(const SheetTexts& shown) const {
  for (int field = 0; field < wb::kFieldCount; ++field) {
    if (shown.txt[field] != expected_.txt[field]) {
      return QStringLiteral("txt(%1) shows \"%2\", expected \"%3\"")
          .arg(field).arg(shown.txt[field], expected_.txt[field]);
    }
  }
  for (int i = 0; i < wb::kGallonLabelCount; ++i) {
    if (shown.captions[i] != expected_.captions[i]) {
      return QStringLiteral("Lbl(%1) shows \"%2\", expected \"%3\"")
          .arg(wb::kFirstGallonLabel + i).arg(shown.captions[i], expected_.captions[i]);
    }
  }
  return {};
}

}  // namespace wbtest
