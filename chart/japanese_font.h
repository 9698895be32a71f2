#pragma once
// The one named face of the window, "ＭＳ Ｐゴシック". It is rarely installed
// outside Japanese Windows, so the metric-compatible IPAPGothic (Debian's
// fonts-ipafont-gothic) is registered as its substitute.

#include <QFont>

namespace wb {

inline constexpr const char* kJapaneseFace = "ＭＳ Ｐゴシック";

// Registers the substitutes once; safe to call again.
void registerJapaneseFontSubstitutes();

// The face at a size in points. The size is set in pixels at 96 dots per
// inch (20 twips to the point, 15 twips to the pixel) so that text keeps
// its size against the twips layout whatever the screen's logical DPI.
QFont japaneseFont(double points, bool bold = false);

// The same for texts the program writes itself (figures, the chart's and
// the result rows' captions), every character of which the face holds: no
// other font is ever looked for.
QFont japaneseFigureFont(double points, bool bold = false);

}  // namespace wb
