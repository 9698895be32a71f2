#include "app/window/verdict_flag.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "app/window/sheet_layout.h"
#include "chart/chart_face.h"
#include "chart/japanese_font.h"
#include "chart/twips.h"

namespace wb {
namespace {

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The reasons are two to five kanji; the free column beside the CG field
// is two characters wide at most, with the chart's moment figures level
// with two of the three rows. So the reason is set as Japanese is written
// in a column: one character under the other, one em apart.
constexpr double kPaddingPixels = 1;

}  // namespace

VerdictFlag::VerdictFlag(LoadCondition condition, int cgFieldTop, QWidget* window)
    : QLabel(window), condition_(condition), cgFieldTop_(cgFieldTop) {
  setFont(japaneseFigureFont(9, true));  // the result rows' bold face
  setTextFormat(Qt::PlainText);
  setAttribute(Qt::WA_TranslucentBackground);
  QPalette colours = palette();
  const QColor darkRed = chart::toColor(chart::kDarkRed);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    colours.setColor(group, QPalette::WindowText, darkRed);
  }
  setPalette(colours);
  hide();
}

void VerdictFlag::showJudgement(const Judgement& judgement, double weight) {
  if (!isOutside(judgement.verdict)) {
    hide();
    return;
  }
  const QString reason = fromUtf8(verdictText(judgement.verdict));
  const QString sentence = QString::fromStdString(verdictSentence(condition_, weight, judgement));
  // A key press that leaves the verdict as it was changes nothing here: no
  // new geometry, tooltip or event for a screen reader.
  if (text() != reason) {
    setText(reason);
    setAccessibleName(reason);
    placeFor(reason);
  }
  if (toolTip() != sentence) {
    setAccessibleDescription(sentence);
    setToolTip(sentence);
  }
  show();
}

// One em: the advance of a full-width character.
double VerdictFlag::characterPitch() const {
  return QFontMetricsF(font()).horizontalAdvance(QChar(0x754C));  // 界
}

// Centred on the CG field's row, kept inside the window: the landing row
// lies near the window's bottom edge.
void VerdictFlag::placeFor(const QString& reason) {
  const double height = reason.size() * characterPitch() + 2 * kPaddingPixels;
  const double rowCentre = twipsToPixels(cgFieldTop_ + kFieldHeightTwips / 2.0);
  const double windowHeight = twipsToPixels(kClientHeightTwips);
  const double top = std::clamp(rowCentre - height / 2, 0.0, windowHeight - height);
  setGeometry(QRectF(twipsToPixels(kLeftTwips), top, twipsToPixels(kWidthTwips), height)
                  .toAlignedRect());
}

void VerdictFlag::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  const double pitch = characterPitch();
  const QString reason = text();
  for (qsizetype i = 0; i < reason.size(); ++i) {
    const QRectF cell(0, kPaddingPixels + i * pitch, width(), pitch);
    painter.drawText(cell, Qt::AlignCenter, reason.mid(i, 1));
  }
}

}  // namespace wb
