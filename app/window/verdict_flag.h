#pragma once
// The standing beside a condition's CG field: 限界内 in the window's text
// colour, the reason outside the envelope in dark red bold, or 判定なし in
// grey, written top to bottom in the narrow free column between the CG
// field and the chart's moment figures. Its tooltip, which a screen
// reader reads too, gives the comparison in the sheet's figures and the
// limits at the condition's weight, or why there is no verdict. Hidden
// while the sheet shows no standing (the guard keeps it blank).

#include <QLabel>
#include <QStaticText>
#include <map>
#include <vector>

#include "engine/load_sheet.h"

namespace wb {

class VerdictFlag : public QLabel {
  Q_OBJECT

 public:
  // cgFieldTop: the Top of the condition's CG field, twips.
  VerdictFlag(LoadCondition condition, int cgFieldTop, QWidget* window);

  // Shows the condition's standing on the sheet, or hides the flag.
  void showStanding(const LoadSheet& sheet);

  // What the pilot reads: the word and what it rests on.
  const QString& word() const { return word_; }
  QString explanation() const { return toolTip(); }
  QColor inkColour() const;
  // The box the word is written in: the same for every word, so a change
  // of standing repaints the flag alone.
  static QRect boxFor(int cgFieldTop, double characterPitch);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Between the CG field's right edge (5895) and the chart's moment
  // figures (from 6360), clear of both.
  static constexpr int kLeftTwips = 5955;
  static constexpr int kWidthTwips = 345;

  double characterPitch() const;

  LoadCondition condition_;
  int cgFieldTop_;
  Verdict verdict_ = Verdict::NoPoint;
  QString word_;
  // Each word's characters laid out once, the first time it is shown: a
  // standing changes back and forth as a figure is typed.
  std::map<QString, std::vector<QStaticText>> laidOut_;
  const std::vector<QStaticText>* characters_ = nullptr;
};

}  // namespace wb
