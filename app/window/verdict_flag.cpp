#include "app/window/verdict_flag.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "app/window/sheet_layout.h"
#include "chart/chart_face.h"
#include "chart/japanese_font.h"
#include "chart/twips.h"
#include "engine/standing.h"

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
  hide();
}

// Within limits in the window's own text colour, which follows the colour
// scheme; outside in the chart's dark red; no verdict in grey.
QColor VerdictFlag::inkColour() const {
  switch (verdict_) {
    case Verdict::Inside: return parentWidget()->palette().color(QPalette::WindowText);
    case Verdict::NoPoint: return QColor(128, 128, 128);
    case Verdict::Heavy:
    case Verdict::Light:
    case Verdict::Forward:
    case Verdict::Aft: break;
  }
  return chart::toColor(chart::kDarkRed);
}

void VerdictFlag::showStanding(const LoadSheet& sheet) {
  if (!sheet.standingsShown) {
    hide();
    return;
  }
  const QString word = fromUtf8(standingWord(sheet, condition_));
  QString explanation = QString::fromStdString(standingSentence(sheet, condition_));
  const std::string limits = standingLimits(sheet, condition_);
  if (!limits.empty()) explanation += QLatin1Char('\n') + QString::fromStdString(limits);
  verdict_ = sheet.judgement(condition_).verdict;
  // A key press that leaves the standing as it was changes nothing here:
  // no new geometry, tooltip or event for a screen reader.
  if (text() != word) {
    setText(word);
    setAccessibleName(word);
    placeFor(word);
  }
  if (toolTip() != explanation) {
    setAccessibleDescription(explanation);
    setToolTip(explanation);
  }
  show();
}

// One em: the advance of a full-width character.
double VerdictFlag::characterPitch() const {
  return QFontMetricsF(font()).horizontalAdvance(QChar(0x754C));  // 界
}

// Centred on the CG field's row, kept inside the window: the landing row
// lies near the window's bottom edge.
void VerdictFlag::placeFor(const QString& word) {
  const double height = word.size() * characterPitch() + 2 * kPaddingPixels;
  const double rowCentre = twipsToPixels(cgFieldTop_ + kFieldHeightTwips / 2.0);
  const double windowHeight = twipsToPixels(kClientHeightTwips);
  const double top = std::clamp(rowCentre - height / 2, 0.0, windowHeight - height);
  setGeometry(QRectF(twipsToPixels(kLeftTwips), top, twipsToPixels(kWidthTwips), height)
                  .toAlignedRect());
}

void VerdictFlag::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(inkColour());
  const double pitch = characterPitch();
  const QString reason = text();
  for (qsizetype i = 0; i < reason.size(); ++i) {
    const QRectF cell(0, kPaddingPixels + i * pitch, width(), pitch);
    painter.drawText(cell, Qt::AlignCenter, reason.mid(i, 1));
  }
}

}  // namespace wb
