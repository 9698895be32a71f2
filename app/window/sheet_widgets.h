#pragma once
// The controls of the load sheet, built on the window from the layout
// tables and kept by index: txt(n), Lbl(n), Lne(n), cmd(n).

#include <array>

#include "app/window/sheet_layout.h"

class QLabel;
class QPalette;
class QString;
class QPushButton;
class QWidget;

namespace wb {

class SheetField;

struct SheetWidgets {
  std::array<SheetField*, kFieldCount> txt{};
  std::array<QLabel*, kCaptionCount> lbl{};
  std::array<QWidget*, kBracketLineCount> lne{};
  std::array<QPushButton*, kButtonCount> cmd{};
};

// Every field, caption, bracket line and button at its place, with its
// alignment, length limit, font, tooltip, accessible name and tab order.
SheetWidgets buildSheetWidgets(QWidget* window);

// The result rows take the palette's highlight colour for their text and the
// blank fields its button-face colour, so a high-contrast scheme is followed.
// Run again whenever the window's palette changes.
void applySheetColours(const SheetWidgets& widgets, const QPalette& windowPalette);

// A result field's colours: those of a result row, or white on dark red
// for the figure of a condition outside the envelope (its weight for a
// weight limit, its CG for a CG limit). Run again after applySheetColours.
void applyResultLook(SheetField* field, const QPalette& windowPalette, bool outside);

// A caption that sizes itself to its text does so again after a new text.
void setCaptionText(QLabel* label, const CaptionSpec& row, const QString& text);

}  // namespace wb
