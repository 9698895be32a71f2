#pragma once
// The flag beside a condition's CG field when its load point lies outside
// the envelope: the reason in dark red bold, written top to bottom in the
// narrow free column between the CG field and the chart's moment figures,
// with a sentence of the figures and the margin for the tooltip and for a
// screen reader. Hidden while the condition is inside or has no point, so
// a loading within limits looks exactly as without it.

#include <QLabel>

#include "engine/envelope.h"

namespace wb {

class VerdictFlag : public QLabel {
  Q_OBJECT

 public:
  // cgFieldTop: the Top of the condition's CG field, twips.
  VerdictFlag(LoadCondition condition, int cgFieldTop, QWidget* window);

  // Shows the reason of an outside judgement, or hides the flag.
  void showJudgement(const Judgement& judgement, double weight);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Between the CG field's right edge (5895) and the chart's moment
  // figures (from 6360), clear of both.
  static constexpr int kLeftTwips = 5955;
  static constexpr int kWidthTwips = 345;

  double characterPitch() const;
  void placeFor(const QString& reason);

  LoadCondition condition_;
  int cgFieldTop_;
};

}  // namespace wb
