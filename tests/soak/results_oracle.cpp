#include "tests/soak/results_oracle.h"

#include <QLabel>

#include "app/main_window.h"
#include "app/sheet_field.h"
#include "engine/conversions.h"

namespace wb::soak {
namespace {

class QuietView final : public SheetView {
 public:
  void showResults(const LoadSheet&) override {}
  void showWarning(std::string_view) override {}
  void selectAndFocus(int) override {}
};

bool entryChanged(const SheetTexts& before, const SheetTexts& now) {
  for (int field : kEntryFields) {
    if (before.txt[field] != now.txt[field]) return true;
  }
  return false;
}

}  // namespace

bool guardPasses(const SheetTexts& texts) {
  const double weight = leadingNumber(texts.txt[0].toStdString());
  const double moment = leadingNumber(texts.txt[1].toStdString());
  return weight >= 3400 && weight <= 5500 && moment >= 2600 && moment <= 3600;
}

SheetTexts shownTexts(const MainWindow& window) {
  SheetTexts texts;
  for (int field = 0; field < kFieldCount; ++field) texts.txt[field] = window.txt(field)->text();
  for (int i = 0; i < kGallonLabelCount; ++i) texts.captions[i] = window.lbl(kFirstGallonLabel + i)->text();
  return texts;
}

SheetTexts freshPass(const SheetTexts& entries) {
  LoadSheet sheet;
  for (int field : kEntryFields) sheet.txt[field] = entries.txt[field].toStdString();
  QuietView view;
  calcLoad(sheet, view);
  SheetTexts texts;
  for (int field = 0; field < kFieldCount; ++field) texts.txt[field] = QString::fromStdString(sheet.txt[field]);
  for (int i = 0; i < kGallonLabelCount; ++i) {
    texts.captions[i] = QString::fromStdString(sheet.lbl(kFirstGallonLabel + i));
  }
  return texts;
}

// Every entry change runs a pass, and what a pass shows depends on the
// entries alone: a pass stopped by the guard shows the blank sheet of a
// fresh one.
void ResultsOracle::follow(const SheetTexts& before, const SheetTexts& now) {
  if (!entryChanged(before, now)) return;
  expected_ = freshPass(now);
  if (guardPasses(now)) ++passes_;
}

QString ResultsOracle::firstDifference(const SheetTexts& shown) const {
  for (int field = 0; field < kFieldCount; ++field) {
    if (shown.txt[field] != expected_.txt[field]) {
      return QStringLiteral("txt(%1) shows \"%2\", expected \"%3\"")
          .arg(field).arg(shown.txt[field], expected_.txt[field]);
    }
  }
  for (int i = 0; i < kGallonLabelCount; ++i) {
    if (shown.captions[i] != expected_.captions[i]) {
      return QStringLiteral("Lbl(%1) shows \"%2\", expected \"%3\"")
          .arg(kFirstGallonLabel + i).arg(shown.captions[i], expected_.captions[i]);
    }
  }
  return {};
}

}  // namespace wb::soak
