#include "app/window/sheet_widgets.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>

#include "app/printing/app_resources.h"
#include "app/window/field_frame.h"
#include "app/window/sheet_field.h"
#include "chart/chart_face.h"
#include "chart/japanese_font.h"
#include "chart/twips.h"

namespace wb {
namespace {

// The entry fields take numbers. An input method in full-width mode would
// type "１５５", which reads as no number at all; with it switched off the
// keys type half-width digits. Pasting a text stays possible.
void switchInputMethodOff(SheetField* field) { field->setAttribute(Qt::WA_InputMethodEnabled, false); }

QFont resultFont() { return japaneseFigureFont(9, true); }

Qt::Alignment alignmentOf(Align align) {
  switch (align) {
    case Align::Left: return Qt::AlignLeft;
    case Align::Right: return Qt::AlignRight;
    case Align::Centre: return Qt::AlignHCenter;
  }
  return Qt::AlignLeft;
}

SheetField* buildField(QWidget* window, const FieldSpec& row) {
  auto* field = new SheetField(row.index, window);
  field->setGeometry(
      twipsRect(columnLeft(row.column), row.top, kFieldWidthTwips, kFieldHeightTwips));
  field->setAlignment(alignmentOf(row.align) | Qt::AlignVCenter);
  field->setAccessibleName(QString::fromStdString(accessibleFieldName(row.index)));
  if (row.editable) {
    if (row.maxLength > 0) field->setMaxLength(row.maxLength);
    switchInputMethodOff(field);
  } else {
    field->setReadOnly(true);
    // Not a tab stop, but a click still focuses it and selects its text.
    field->setFocusPolicy(Qt::ClickFocus);
  }
  if (row.look == Look::Result) field->setFont(resultFont());
  if (row.fuelTip) {
    field->setToolTip(QString::fromUtf8(kFuelTip.data(), static_cast<int>(kFuelTip.size())));
  }
  return field;
}

QLabel* buildCaption(QWidget* window, const CaptionSpec& row) {
  auto* label = new QLabel(window);
  // The captions are the program's own texts and figures: never markup.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(alignmentOf(row.align) | Qt::AlignTop);
  if (row.look == Look::Result) label->setFont(resultFont());
  label->setGeometry(twipsRect(row.left, row.top, row.width, row.height));
  setCaptionText(label, row, QString::fromUtf8(row.text.data(), static_cast<int>(row.text.size())));
  return label;
}

// A line one pixel wide, drawn as a thin widget filled with the palette's
// window-text colour; both end points are part of the line.
QWidget* buildLine(QWidget* window, const LineSpec& row) {
  auto* line = new QWidget(window);
  const int left = qRound(twipsToPixels(std::min(row.x1, row.x2)));
  const int top = qRound(twipsToPixels(std::min(row.y1, row.y2)));
  const int width = qRound(twipsToPixels(std::abs(row.x2 - row.x1))) + 1;
  const int height = qRound(twipsToPixels(std::abs(row.y2 - row.y1))) + 1;
  line->setGeometry(left, top, width, height);
  line->setBackgroundRole(QPalette::WindowText);
  line->setAutoFillBackground(true);
  line->setAttribute(Qt::WA_TransparentForMouseEvents);
  return line;
}

QPushButton* buildButton(QWidget* window, const ButtonSpec& row) {
  const QString caption =
      QString::fromUtf8(row.caption.data(), static_cast<int>(row.caption.size()));
  auto* button = new QPushButton(caption, window);
  button->setGeometry(
      twipsRect(row.left, kButtonTopTwips, kButtonWidthTwips, kButtonHeightTwips));
  button->setCursor(pointingHandCursor());
  button->setAccessibleName(caption);
  // Enter on a focused button presses it, as Space does.
  button->setAutoDefault(true);
  return button;
}

QWidget* tabStopWidget(const SheetWidgets& widgets, const TabStop& stop) {
  if (stop.isButton) return widgets.cmd.at(stop.index);
  return widgets.txt.at(stop.index);
}

void setTabOrder(const SheetWidgets& widgets) {
  for (std::size_t i = 1; i < kTabOrder.size(); ++i) {
    QWidget::setTabOrder(tabStopWidget(widgets, kTabOrder[i - 1]),
                         tabStopWidget(widgets, kTabOrder[i]));
  }
}

// The system colour is one colour whether or not the window is active. The
// active group's is taken for every group: Qt's Windows theme makes the
// inactive highlight the window colour, which would blank every result
// while a warning box is up.
void setRoleFrom(QPalette& palette, QPalette::ColorRole role, const QPalette& source,
                 QPalette::ColorRole sourceRole) {
  const QColor colour = source.color(QPalette::Active, sourceRole);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, role, colour);
  }
}

// The size adjustSize() gives a label of one line of plain text without
// margins, measured once: the label itself measures its text three times
// (its preferred size, its narrowest and its one-line height), and on the
// Japanese face every measure shapes the whole text again.
QSize fittedCaptionSize(QLabel* label, const QString& text) {
  label->ensurePolished();  // as the label does: the style may set its font
  // Centring plays no part in the size, and would only round.
  const int flags = int(label->alignment() & ~(Qt::AlignHCenter | Qt::AlignVCenter));
  const QRect bounds = label->fontMetrics().boundingRect(0, 0, 2000, 2000, flags, text);
  return bounds.size().expandedTo(label->minimumSize());
}

QPalette resultFieldPalette(const QPalette& windowPalette) {
  QPalette palette = windowPalette;
  setRoleFrom(palette, QPalette::Text, windowPalette, QPalette::Highlight);
  return palette;
}

}  // namespace

void setCaptionText(QLabel* label, const CaptionSpec& row, const QString& text) {
  if (label->text() == text) return;
  label->setText(text);
  if (row.sizing == Sizing::Fits) label->resize(fittedCaptionSize(label, text));
}

SheetWidgets buildSheetWidgets(QWidget* window) {
  SheetWidgets widgets;
  for (const FieldSpec& row : kFields) widgets.txt.at(row.index) = buildField(window, row);
  for (const FieldSpec& row : kFields) useSunkenFrame(widgets.txt.at(row.index), !row.editable);
  for (const CaptionSpec& row : kCaptions) widgets.lbl.at(row.index) = buildCaption(window, row);
  for (const LineSpec& row : kBracketLines) widgets.lne.at(row.index) = buildLine(window, row);
  for (const ButtonSpec& row : kButtons) widgets.cmd.at(row.index) = buildButton(window, row);
  setTabOrder(widgets);
  return widgets;
}

void applyResultLook(SheetField* field, const QPalette& windowPalette, bool outside) {
  QPalette palette = resultFieldPalette(windowPalette);
  if (outside) {
    // White on the chart's dark red, whatever the colour scheme: the field
    // at fault says "outside" by its look as the flag does in words.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      palette.setColor(group, QPalette::Base, chart::toColor(chart::kDarkRed));
      palette.setColor(group, QPalette::Text, Qt::white);
    }
  }
  field->setPalette(palette);
}

void applySheetColours(const SheetWidgets& widgets, const QPalette& windowPalette) {
  for (const FieldSpec& row : kFields) {
    QPalette palette = windowPalette;
    if (row.look == Look::Result) {
      palette = resultFieldPalette(windowPalette);
    } else if (row.look == Look::Blank) {
      setRoleFrom(palette, QPalette::Base, windowPalette, QPalette::Button);
    } else {
      continue;
    }
    widgets.txt.at(row.index)->setPalette(palette);
  }
  for (const CaptionSpec& row : kCaptions) {
    if (row.look != Look::Result) continue;
    // On the window's button-face background a caption draws in the
    // button-text role; both text roles follow the highlight.
    QPalette palette = windowPalette;
    setRoleFrom(palette, QPalette::WindowText, windowPalette, QPalette::Highlight);
    setRoleFrom(palette, QPalette::ButtonText, windowPalette, QPalette::Highlight);
    widgets.lbl.at(row.index)->setPalette(palette);
  }
}

}  // namespace wb
