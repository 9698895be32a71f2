#pragma once
// The fixed drawing of the loading chart, as data: the chart area, every
// line with its own end points (the lines of one family do not share one
// span) and every scale figure and title. Rows follow the aircraft's chart
// sheet, family by family; each keeps the index of the line or label it was
// on that sheet (Lne(n), Lbl(n)) so a row can be matched against it.
// Coordinates in twips of the window's client area, widths in pixels.

#include <array>
#include <cstddef>
#include <string_view>

namespace wb::chart {

struct Rgb {
  int red, green, blue;
};

enum class LineStyle { Solid, Dotted };

struct ChartLine {
  int control;  // n of Lne(n)
  int value;    // what the line stands for: pounds, moment/100, inches or segment
  int x1, y1, x2, y2;
  LineStyle style;
};

struct LineFamily {
  Rgb colour;
  int width;  // device-independent pixels
};

// Label text colours: the system's button text, or a fixed colour.
enum class LabelInk { ButtonText, DarkBlue, DarkRed };
enum class LabelAlign { Left, Right };

struct ChartLabel {
  int control;  // n of Lbl(n)
  std::string_view caption;  // UTF-8
  int left, top;
  int width, height;  // the box on the sheet; the drawn box is sized to the text
  LabelInk ink;
  LabelAlign align;
};

// The chart area `shape`.
struct ChartArea {
  int left, top, width, height;
};
inline constexpr ChartArea kChartArea{6840, 1200, 4815, 5655};

inline constexpr Rgb kDarkBlue{0, 0, 192};
inline constexpr Rgb kDarkRed{192, 0, 0};

inline constexpr LineFamily kWeightFamily{{192, 192, 192}, 1};
inline constexpr LineFamily kMomentFamily{{128, 128, 255}, 1};
inline constexpr LineFamily kCgFamily{{255, 128, 128}, 1};
inline constexpr LineFamily kEnvelopeFamily{{0, 0, 0}, 2};

// One line per 100 pounds, 3500 to 5700.
inline constexpr std::array<ChartLine, 23> kWeightLines{{
    {8, 3500, 6850, 6600, 11610, 6600, LineStyle::Dotted},
    {9, 3600, 6850, 6360, 11640, 6360, LineStyle::Dotted},
    {10, 3700, 6840, 6120, 11610, 6120, LineStyle::Dotted},
    {11, 3800, 6850, 5880, 11610, 5880, LineStyle::Dotted},
    {12, 3900, 6850, 5640, 11610, 5640, LineStyle::Dotted},
    {13, 4000, 6810, 5400, 11650, 5400, LineStyle::Dotted},
    {14, 4100, 6850, 5160, 11610, 5160, LineStyle::Dotted},
    {15, 4200, 6850, 4920, 11610, 4920, LineStyle::Solid},
    {16, 4300, 6850, 4680, 11610, 4680, LineStyle::Solid},
    {17, 4400, 6850, 4440, 11610, 4440, LineStyle::Solid},
    {18, 4500, 6850, 4200, 11610, 4200, LineStyle::Solid},
    {19, 4600, 6850, 3960, 11610, 3960, LineStyle::Solid},
    {20, 4700, 6850, 3720, 11610, 3720, LineStyle::Solid},
    {21, 4800, 6850, 3480, 11610, 3480, LineStyle::Solid},
    {22, 4900, 6850, 3240, 11610, 3240, LineStyle::Solid},
    {25, 5000, 6850, 3000, 11610, 3000, LineStyle::Solid},
    {24, 5100, 6850, 2760, 11610, 2760, LineStyle::Solid},
    {23, 5200, 6850, 2520, 11610, 2520, LineStyle::Solid},
    {26, 5300, 6850, 2280, 11610, 2280, LineStyle::Solid},
    {27, 5400, 6850, 2040, 11610, 2040, LineStyle::Solid},
    {28, 5500, 6850, 1800, 11610, 1800, LineStyle::Solid},
    {29, 5600, 6850, 1560, 11610, 1560, LineStyle::Solid},
    {75, 5700, 6850, 1320, 11610, 1320, LineStyle::Solid},
}};
// The 5700-pound line, the last row, lies over the envelope; the others lie
// under everything but the chart area.
inline constexpr std::size_t kWeightLinesUnderGrid = 22;

// One line per 100 of moment/100, 2600 to 4600.
inline constexpr std::array<ChartLine, 21> kMomentLines{{
    {49, 2600, 6850, 6043, 8900, 6840, LineStyle::Solid},
    {50, 2700, 6850, 5772, 9590, 6825, LineStyle::Solid},
    {51, 2800, 6850, 5501, 10290, 6825, LineStyle::Solid},
    {52, 2900, 6850, 5230, 10980, 6825, LineStyle::Solid},
    {53, 3000, 6850, 4959, 11610, 6794, LineStyle::Solid},
    {54, 3100, 6850, 4688, 11610, 6523, LineStyle::Solid},
    {55, 3200, 6850, 4417, 11610, 6252, LineStyle::Solid},
    {56, 3300, 6850, 4146, 11610, 5981, LineStyle::Solid},
    {57, 3400, 6850, 3875, 11610, 5710, LineStyle::Solid},
    {58, 3500, 6850, 3604, 11610, 5439, LineStyle::Solid},
    {59, 3600, 6850, 3333, 11610, 5168, LineStyle::Solid},
    {60, 3700, 6850, 3062, 11610, 4897, LineStyle::Solid},
    {61, 3800, 6850, 2791, 11600, 4626, LineStyle::Solid},
    {62, 3900, 6850, 2520, 11610, 4355, LineStyle::Solid},
    {63, 4000, 6850, 2249, 11610, 4084, LineStyle::Solid},
    {64, 4100, 6850, 1978, 11610, 3813, LineStyle::Solid},
    {65, 4200, 6850, 1707, 11610, 3542, LineStyle::Solid},
    {66, 4300, 6850, 1436, 11610, 3271, LineStyle::Solid},
    {67, 4400, 6850, 1200, 11610, 3000, LineStyle::Solid},
    {68, 4500, 7580, 1200, 11610, 2725, LineStyle::Solid},
    {69, 4600, 8300, 1200, 11610, 2450, LineStyle::Solid},
}};

// One line per inch of CG, 69 to 87; odd inches dotted.
inline constexpr std::array<ChartLine, 19> kCgLines{{
    {47, 69, 7080, 6820, 6840, 6450, LineStyle::Dotted},
    {30, 70, 7320, 6820, 6840, 5980, LineStyle::Solid},
    {31, 71, 7560, 6820, 6840, 5480, LineStyle::Dotted},
    {32, 72, 7800, 6820, 6840, 4920, LineStyle::Solid},
    {33, 73, 8040, 6820, 6840, 4200, LineStyle::Dotted},
    {34, 74, 8280, 6820, 6840, 3400, LineStyle::Solid},
    {35, 75, 8520, 6820, 6840, 2520, LineStyle::Dotted},
    {36, 76, 8760, 6820, 6840, 1470, LineStyle::Solid},
    {37, 77, 9000, 6820, 7150, 1200, LineStyle::Dotted},
    {38, 78, 9240, 6820, 7500, 1200, LineStyle::Solid},
    {39, 79, 9480, 6820, 7910, 1200, LineStyle::Dotted},
    {40, 80, 9720, 6820, 8295, 1200, LineStyle::Solid},
    {41, 81, 9960, 6820, 8760, 1200, LineStyle::Dotted},
    {42, 82, 10200, 6820, 9180, 1200, LineStyle::Solid},
    {43, 83, 10440, 6820, 9590, 1200, LineStyle::Dotted},
    {44, 84, 10680, 6820, 9950, 1200, LineStyle::Solid},
    {45, 85, 10920, 6820, 10380, 1200, LineStyle::Dotted},
    {46, 86, 11160, 6820, 10800, 1200, LineStyle::Solid},
    {48, 87, 11400, 6820, 11230, 1200, LineStyle::Dotted},
}};

// The loading envelope, open at the bottom.
inline constexpr std::array<ChartLine, 5> kEnvelope{{
    {71, 1, 8280, 6825, 7500, 4935, LineStyle::Solid},
    {74, 2, 7500, 4935, 7580, 3480, LineStyle::Solid},
    {73, 3, 7580, 3480, 7800, 1800, LineStyle::Solid},
    {72, 4, 7800, 1800, 10850, 1800, LineStyle::Solid},
    {70, 5, 10850, 1800, 11160, 6825, LineStyle::Solid},
}};

// Scale figures and titles, all outside the chart area: weight figures and
// title, moment figures and title, CG figures.
inline constexpr std::array<ChartLabel, 54> kScaleLabels{{
    {27, "3400", 11760, 6765, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {28, "3500", 11760, 6525, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {29, "3600", 11760, 6285, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {30, "3700", 11760, 6045, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {31, "3800", 11760, 5805, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {32, "3900", 11760, 5565, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {33, "4000", 11760, 5325, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {34, "4100", 11760, 5085, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {35, "4200", 11760, 4845, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {36, "4300", 11760, 4605, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {37, "4400", 11760, 4365, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {38, "4500", 11760, 4125, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {39, "4600", 11760, 3885, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {40, "4700", 11760, 3645, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {41, "4800", 11760, 3405, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {42, "4900", 11760, 3165, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {43, "5000", 11760, 2925, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {44, "5100", 11760, 2685, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {45, "5200", 11760, 2445, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {46, "5300", 11760, 2205, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {47, "5400", 11760, 1965, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {48, "5500", 11760, 1725, 360, 165, LabelInk::ButtonText, LabelAlign::Left},
    {77, "重量", 11760, 1080, 330, 165, LabelInk::ButtonText, LabelAlign::Left},
    {58, "2600", 6360, 5987, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {59, "2700", 6360, 5716, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {60, "2800", 6360, 5445, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {61, "2900", 6360, 5174, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {62, "3000", 6360, 4903, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {63, "3100", 6360, 4632, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {64, "3200", 6360, 4361, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {65, "3300", 6360, 4090, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {66, "3400", 6360, 3819, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {67, "3500", 6360, 3548, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {68, "3600", 6360, 3277, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {69, "3700", 6360, 3006, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {70, "3800", 6360, 2735, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {71, "3900", 6360, 2464, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {72, "4000", 6360, 2193, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {73, "4100", 6360, 1922, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {74, "4200", 6360, 1651, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {75, "4300", 6360, 1380, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {78, "4400", 6360, 1125, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {79, "4500", 7395, 990, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {80, "4600", 8115, 990, 360, 165, LabelInk::DarkBlue, LabelAlign::Left},
    {76, "モーメント", 6360, 840, 690, 165, LabelInk::DarkBlue, LabelAlign::Right},
    {49, "70", 7245, 6960, 180, 165, LabelInk::DarkRed, LabelAlign::Left},
    {50, "72", 7725, 6960, 180, 165, LabelInk::DarkRed, LabelAlign::Left},
    {51, "74", 8205, 6960, 180, 165, LabelInk::DarkRed, LabelAlign::Left},
    {52, "76", 8685, 6960, 180, 165, LabelInk::DarkRed, LabelAlign::Left},
    {53, "78", 9165, 6960, 180, 165, LabelInk::DarkRed, LabelAlign::Left},
    {54, "80", 9645, 6960, 180, 165, LabelInk::DarkRed, LabelAlign::Left},
    {55, "82", 10125, 6960, 180, 165, LabelInk::DarkRed, LabelAlign::Left},
    {56, "84", 10605, 6960, 180, 165, LabelInk::DarkRed, LabelAlign::Left},
    {57, "86", 11085, 6960, 180, 165, LabelInk::DarkRed, LabelAlign::Left},
}};

}  // namespace wb::chart
