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
constexpr int kLongestWord = 5;  // 前方限界外, 後方限界外

}  // namespace

VerdictFlag::VerdictFlag(LoadCondition condition, int cgFieldTop, QWidget* window)
    : QLabel(window), condition_(condition), cgFieldTop_(cgFieldTop) {
  setFont(japaneseFigureFont(9, true));  // the result rows' bold face
  setTextFormat(Qt::PlainText);
  // The flag clears its own box with the window's background, so a change
  // of standing repaints the flag alone, not the window behind it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setGeometry(boxFor(cgFieldTop, characterPitch()));
  hide();
}

// Centred on the CG field's row, kept inside the window: the landing row
// lies near the window's bottom edge.
QRect VerdictFlag::boxFor(int cgFieldTop, double characterPitch) {
  const double height = kLongestWord * characterPitch + 2 * kPaddingPixels;
  const double rowCentre = twipsToPixels(cgFieldTop + kFieldHeightTwips / 2.0);
  const double windowHeight = twipsToPixels(kClientHeightTwips);
  const double top = std::clamp(rowCentre - height / 2, 0.0, windowHeight - height);
  return QRectF(twipsToPixels(kLeftTwips), top, twipsToPixels(kWidthTwips), height).toAlignedRect();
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
  if (!sheet.standingsShown()) {
    hide();
    return;
  }
  const QString word = fromUtf8(standingWord(sheet, condition_));
  QString explanation = QString::fromStdString(standingSentence(sheet, condition_));
  const std::string limits = standingLimits(sheet, condition_);
  if (!limits.empty()) explanation += QLatin1Char('\n') + QString::fromStdString(limits);
  const Verdict verdict = sheet.judgement(condition_).verdict;
  // A key press that leaves the standing as it was changes nothing here:
  // no repaint, no new tooltip, no event for a screen reader. The word is
  // not the label's text, whose layout would be measured again each time.
  if (word != word_ || verdict != verdict_) {
    word_ = word;
    verdict_ = verdict;
    setAccessibleName(word);
    std::vector<QStaticText>& characters = laidOut_[word];
    if (characters.empty()) {
      for (qsizetype i = 0; i < word.size(); ++i) {
        characters.emplace_back(word.mid(i, 1));
        characters.back().prepare(QTransform(), font());
      }
    }
    characters_ = &characters;
    update();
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

// The word centred on its row, one character under the other.
void VerdictFlag::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A window printed leaves its background out, for the paper's white; so
  // does the flag then.
  const QWidget* window = parentWidget();
  if (!window->testAttribute(Qt::WA_OpaquePaintEvent)) {
    painter.fillRect(rect(), window->palette().color(window->backgroundRole()));
  }
  painter.setFont(font());
  painter.setPen(inkColour());
  const double pitch = characterPitch();
  if (characters_ == nullptr) return;
  const double height = static_cast<double>(characters_->size()) * pitch;
  const double rowCentre = twipsToPixels(cgFieldTop_ + kFieldHeightTwips / 2.0) - y();
  double top = std::clamp(rowCentre - height / 2, kPaddingPixels, this->height() - height - kPaddingPixels);
  for (const QStaticText& character : *characters_) {
    const QSizeF size = character.size();
    painter.drawStaticText(QPointF((width() - size.width()) / 2, top + (pitch - size.height()) / 2), character);
    top += pitch;
  }
}

}  // namespace wb
