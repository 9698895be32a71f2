/*
 * Holds the chart face as compile-time data: tables of lines and labels, the area they lie in and
 * the colours they use. A Family ties one line table to a colour and a pen width, while dotted or
 * solid is chosen line by line. The drawing helpers walk these rows, hand the lines to the chart's
 * own painter and place each label by its twips. Nothing here is computed at run time or taken
 * from the chart's own tables, so a changed figure has to be typed in both places.
 */
#pragma once
// The chart face typed again from the aircraft's loading chart, apart from
// chart/chart_tables.h, so that a mistyped figure there fails a test: the
// chart area, every line with its own end points, colour, width and style,
// the envelope, and every scale figure and title. The chart tests compare
// the code's tables with this entry and check the drawing against it.
// Twips of the window's client area; line widths in pixels.

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace wbtest::typed {

// Channels run from 0 to 255, because colourOf hands them to QColor unchanged. Plain ints keep Qt
// out of this header.
struct Rgb {
  int red, green, blue;
  // Compares channel by channel. It also makes two Ink values comparable through std::optional,
  // where an empty ink equals only another empty ink.
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

enum class Style { Solid, Dotted };

// End points are absolute client-area positions, not offsets from the chart area's corner. y grows
// downward, so a heavier weight line has a smaller y.
struct Line {
  // Lines and labels are numbered separately: 27 is the 5400 line here and the "3400" figure among
  // the labels.
  int control;  // n of Lne(n)
  // The unit depends on the table, so a value is unique only within its family: 3500 is pounds in
  // kWeightLines and moment/100 in kMomentLines.
  int value;    // pounds, moment/100, inches, or the envelope's segment
  int x1, y1, x2, y2;
  Style style;
};

// Colour and width hold for the whole family. The span owns nothing and points into one of the
// tables below, which live as long as the program, so copying a Family is cheap and leaves no
// dangling view.
struct Family {
  const char* name;
  Rgb colour;
  int width;
  std::span<const Line> lines;
};

// The far edges are sums: for kChartArea the right edge is 6840 + 4815 = 11655 and the bottom 1200
// + 5655 = 6855. The lines' end points stay within these edges.
struct Area {
  int left, top, width, height;
};

// No colour: the system's button-text colour, which follows the user's
// colour scheme.
using Ink = std::optional<Rgb>;
// An empty ink is resolved only when a label is drawn: inkOf then takes ButtonText from the
// palette it is given, so no fixed colour can be typed for it here.
inline constexpr Ink kButtonText = std::nullopt;

// The box comes from the chart sheet, but drawing sizes the text by its font metrics. labelBox
// therefore uses width only to find a right-aligned title's right edge, and does not use height.
struct Label {
  int control;  // n of Lbl(n)
  std::string_view caption;  // UTF-8
  int left, top, width, height;
  Ink ink;
  // When true, the right edge stays put and the text grows to the left. For the moment title that
  // edge is 6360 + 690 = 7050 twips, whatever width the font gives the text.
  bool rightAligned;
};

// Used for measuring as well as for drawing, so a change here also moves the left edge of the
// right-aligned title.
inline constexpr double kLabelPoints = 8.25;

// `shape`: the window background inside a 1-pixel frame in the window text.
inline constexpr Area kChartArea{6840, 1200, 4815, 5655};

// The light tones draw the grid and the dark tones write the figures: kLightBlue moment lines go
// with kDarkBlue labels, kLightRed CG lines with kDarkRed ones. The weight figures differ and use
// kButtonText.
inline constexpr Rgb kLightGrey{192, 192, 192};
inline constexpr Rgb kLightBlue{128, 128, 255};
inline constexpr Rgb kLightRed{255, 128, 128};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kDarkBlue{0, 0, 192};
inline constexpr Rgb kDarkRed{192, 0, 0};

// Every 100 pounds lifts the line by 240 twips: 3500 lies at 6600, so 5700 lies at 6600 - 22 * 240
// = 1320. The uneven ends of the 3600, 3700 and 4000 rows and the control numbers running 25, 24,
// 23 belong to the entry and must not be evened out.
inline constexpr std::array<Line, 23> kWeightLines{{
    {8, 3500, 6850, 6600, 11610, 6600, Style::Dotted},
    {9, 3600, 6850, 6360, 11640, 6360, Style::Dotted},
    {10, 3700, 6840, 6120, 11610, 6120, Style::Dotted},
    {11, 3800, 6850, 5880, 11610, 5880, Style::Dotted},
    {12, 3900, 6850, 5640, 11610, 5640, Style::Dotted},
    {13, 4000, 6810, 5400, 11650, 5400, Style::Dotted},
    {14, 4100, 6850, 5160, 11610, 5160, Style::Dotted},
    {15, 4200, 6850, 4920, 11610, 4920, Style::Solid},
    {16, 4300, 6850, 4680, 11610, 4680, Style::Solid},
    {17, 4400, 6850, 4440, 11610, 4440, Style::Solid},
    {18, 4500, 6850, 4200, 11610, 4200, Style::Solid},
    {19, 4600, 6850, 3960, 11610, 3960, Style::Solid},
    {20, 4700, 6850, 3720, 11610, 3720, Style::Solid},
    {21, 4800, 6850, 3480, 11610, 3480, Style::Solid},
    {22, 4900, 6850, 3240, 11610, 3240, Style::Solid},
    {25, 5000, 6850, 3000, 11610, 3000, Style::Solid},
    {24, 5100, 6850, 2760, 11610, 2760, Style::Solid},
    {23, 5200, 6850, 2520, 11610, 2520, Style::Solid},
    {26, 5300, 6850, 2280, 11610, 2280, Style::Solid},
    {27, 5400, 6850, 2040, 11610, 2040, Style::Solid},
    {28, 5500, 6850, 1800, 11610, 1800, Style::Solid},
    {29, 5600, 6850, 1560, 11610, 1560, Style::Solid},
    {75, 5700, 6850, 1320, 11610, 1320, Style::Solid},
}};
// Of the weight lines only this one lies over the envelope.
inline constexpr int kTopWeight = 5700;

// The left end rises 271 twips per 100 until the chart's top edge cuts it off. 4300 starts at 6043
// - 17 * 271 = 1436; 4400 would start at 1165, above the top, so it starts at 1200, and 4500 and
// 4600 start further right along that edge. At the other end, 2600 to 2900 reach the bottom before
// the right side.
inline constexpr std::array<Line, 21> kMomentLines{{
    {49, 2600, 6850, 6043, 8900, 6840, Style::Solid},
    {50, 2700, 6850, 5772, 9590, 6825, Style::Solid},
    {51, 2800, 6850, 5501, 10290, 6825, Style::Solid},
    {52, 2900, 6850, 5230, 10980, 6825, Style::Solid},
    {53, 3000, 6850, 4959, 11610, 6794, Style::Solid},
    {54, 3100, 6850, 4688, 11610, 6523, Style::Solid},
    {55, 3200, 6850, 4417, 11610, 6252, Style::Solid},
    {56, 3300, 6850, 4146, 11610, 5981, Style::Solid},
    {57, 3400, 6850, 3875, 11610, 5710, Style::Solid},
    {58, 3500, 6850, 3604, 11610, 5439, Style::Solid},
    {59, 3600, 6850, 3333, 11610, 5168, Style::Solid},
    {60, 3700, 6850, 3062, 11610, 4897, Style::Solid},
    {61, 3800, 6850, 2791, 11600, 4626, Style::Solid},
    {62, 3900, 6850, 2520, 11610, 4355, Style::Solid},
    {63, 4000, 6850, 2249, 11610, 4084, Style::Solid},
    {64, 4100, 6850, 1978, 11610, 3813, Style::Solid},
    {65, 4200, 6850, 1707, 11610, 3542, Style::Solid},
    {66, 4300, 6850, 1436, 11610, 3271, Style::Solid},
    {67, 4400, 6850, 1200, 11610, 3000, Style::Solid},
    {68, 4500, 7580, 1200, 11610, 2725, Style::Solid},
    {69, 4600, 8300, 1200, 11610, 2450, Style::Solid},
}};

// Lower end first.
inline constexpr std::array<Line, 19> kCgLines{{
    {47, 69, 7080, 6820, 6840, 6450, Style::Dotted},
    {30, 70, 7320, 6820, 6840, 5980, Style::Solid},
    {31, 71, 7560, 6820, 6840, 5480, Style::Dotted},
    {32, 72, 7800, 6820, 6840, 4920, Style::Solid},
    {33, 73, 8040, 6820, 6840, 4200, Style::Dotted},
    {34, 74, 8280, 6820, 6840, 3400, Style::Solid},
    {35, 75, 8520, 6820, 6840, 2520, Style::Dotted},
    {36, 76, 8760, 6820, 6840, 1470, Style::Solid},
    {37, 77, 9000, 6820, 7150, 1200, Style::Dotted},
    {38, 78, 9240, 6820, 7500, 1200, Style::Solid},
    {39, 79, 9480, 6820, 7910, 1200, Style::Dotted},
    {40, 80, 9720, 6820, 8295, 1200, Style::Solid},
    {41, 81, 9960, 6820, 8760, 1200, Style::Dotted},
    {42, 82, 10200, 6820, 9180, 1200, Style::Solid},
    {43, 83, 10440, 6820, 9590, 1200, Style::Dotted},
    {44, 84, 10680, 6820, 9950, 1200, Style::Solid},
    {45, 85, 10920, 6820, 10380, 1200, Style::Dotted},
    {46, 86, 11160, 6820, 10800, 1200, Style::Solid},
    {48, 87, 11400, 6820, 11230, 1200, Style::Dotted},
}};

// Open at the bottom: nothing joins the last point back to the first.
inline constexpr std::array<Line, 5> kEnvelope{{
    {71, 1, 8280, 6825, 7500, 4935, Style::Solid},
    {74, 2, 7500, 4935, 7580, 3480, Style::Solid},
    {73, 3, 7580, 3480, 7800, 1800, Style::Solid},
    {72, 4, 7800, 1800, 10850, 1800, Style::Solid},
    {70, 5, 10850, 1800, 11160, 6825, Style::Solid},
}};

// Order matters in these initialisers, as the members are set by position: name, colour, pen width
// in pixels, lines. The envelope alone is 2 pixels wide.
inline constexpr Family kWeightFamily{"weight", kLightGrey, 1, kWeightLines};
inline constexpr Family kMomentFamily{"moment", kLightBlue, 1, kMomentLines};
inline constexpr Family kCgFamily{"CG", kLightRed, 1, kCgLines};
inline constexpr Family kEnvelopeFamily{"envelope", kBlack, 2, kEnvelope};
// Holds copies of the four values above, whose spans still refer to the same tables.
inline constexpr std::array<Family, 4> kFamilies{kWeightFamily, kMomentFamily, kCgFamily,
                                                 kEnvelopeFamily};

// Every label sized to its text in "ＭＳ Ｐゴシック" at 8.25 points; the
// sizes here are the boxes on the chart sheet.
inline constexpr std::array<Label, 54> kScaleLabels{{
    {27, "3400", 11760, 6765, 360, 165, kButtonText, false},
    {28, "3500", 11760, 6525, 360, 165, kButtonText, false},
    {29, "3600", 11760, 6285, 360, 165, kButtonText, false},
    {30, "3700", 11760, 6045, 360, 165, kButtonText, false},
    {31, "3800", 11760, 5805, 360, 165, kButtonText, false},
    {32, "3900", 11760, 5565, 360, 165, kButtonText, false},
    {33, "4000", 11760, 5325, 360, 165, kButtonText, false},
    {34, "4100", 11760, 5085, 360, 165, kButtonText, false},
    {35, "4200", 11760, 4845, 360, 165, kButtonText, false},
    {36, "4300", 11760, 4605, 360, 165, kButtonText, false},
    {37, "4400", 11760, 4365, 360, 165, kButtonText, false},
    {38, "4500", 11760, 4125, 360, 165, kButtonText, false},
    {39, "4600", 11760, 3885, 360, 165, kButtonText, false},
    {40, "4700", 11760, 3645, 360, 165, kButtonText, false},
    {41, "4800", 11760, 3405, 360, 165, kButtonText, false},
    {42, "4900", 11760, 3165, 360, 165, kButtonText, false},
    {43, "5000", 11760, 2925, 360, 165, kButtonText, false},
    {44, "5100", 11760, 2685, 360, 165, kButtonText, false},
    {45, "5200", 11760, 2445, 360, 165, kButtonText, false},
    {46, "5300", 11760, 2205, 360, 165, kButtonText, false},
    {47, "5400", 11760, 1965, 360, 165, kButtonText, false},
    {48, "5500", 11760, 1725, 360, 165, kButtonText, false},
    {77, "重量", 11760, 1080, 330, 165, kButtonText, false},
    {58, "2600", 6360, 5987, 360, 165, kDarkBlue, false},
    {59, "2700", 6360, 5716, 360, 165, kDarkBlue, false},
    {60, "2800", 6360, 5445, 360, 165, kDarkBlue, false},
    {61, "2900", 6360, 5174, 360, 165, kDarkBlue, false},
    {62, "3000", 6360, 4903, 360, 165, kDarkBlue, false},
    {63, "3100", 6360, 4632, 360, 165, kDarkBlue, false},
    {64, "3200", 6360, 4361, 360, 165, kDarkBlue, false},
    {65, "3300", 6360, 4090, 360, 165, kDarkBlue, false},
    {66, "3400", 6360, 3819, 360, 165, kDarkBlue, false},
    {67, "3500", 6360, 3548, 360, 165, kDarkBlue, false},
    {68, "3600", 6360, 3277, 360, 165, kDarkBlue, false},
    {69, "3700", 6360, 3006, 360, 165, kDarkBlue, false},
    {70, "3800", 6360, 2735, 360, 165, kDarkBlue, false},
    {71, "3900", 6360, 2464, 360, 165, kDarkBlue, false},
    {72, "4000", 6360, 2193, 360, 165, kDarkBlue, false},
    {73, "4100", 6360, 1922, 360, 165, kDarkBlue, false},
    {74, "4200", 6360, 1651, 360, 165, kDarkBlue, false},
    {75, "4300", 6360, 1380, 360, 165, kDarkBlue, false},
    {78, "4400", 6360, 1125, 360, 165, kDarkBlue, false},
    {79, "4500", 7395, 990, 360, 165, kDarkBlue, false},
    {80, "4600", 8115, 990, 360, 165, kDarkBlue, false},
    {76, "モーメント", 6360, 840, 690, 165, kDarkBlue, true},
    {49, "70", 7245, 6960, 180, 165, kDarkRed, false},
    {50, "72", 7725, 6960, 180, 165, kDarkRed, false},
    {51, "74", 8205, 6960, 180, 165, kDarkRed, false},
    {52, "76", 8685, 6960, 180, 165, kDarkRed, false},
    {53, "78", 9165, 6960, 180, 165, kDarkRed, false},
    {54, "80", 9645, 6960, 180, 165, kDarkRed, false},
    {55, "82", 10125, 6960, 180, 165, kDarkRed, false},
    {56, "84", 10605, 6960, 180, 165, kDarkRed, false},
    {57, "86", 11085, 6960, 180, 165, kDarkRed, false},
}};

}  // namespace wbtest::typed
