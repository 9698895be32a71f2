#pragma once
// Where every control of the load sheet stands, in twips, and how it looks:
// the text fields txt(0)..txt(34), the captions Lbl(0)..Lbl(26), the bracket
// lines Lne(0)..Lne(7) and the buttons cmd(0)..cmd(2). The window builds
// itself from these tables and the tests read the same tables.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/load_sheet.h"

namespace wb {

// The client area of the window.
inline constexpr int kClientWidthTwips = 12465;
inline constexpr int kClientHeightTwips = 7260;

inline constexpr int kFieldWidthTwips = 1095;
inline constexpr int kFieldHeightTwips = 270;

enum class Column { Weight, Moment, Cg };
enum class Align { Left, Right, Centre };
// Plain: the platform's colours. Result: highlight-coloured bold text.
// Blank: a field that never holds text, in the button-face colour.
enum class Look { Plain, Result, Blank };

struct FieldSpec {
  int index;       // txt(index)
  int rowCaption;  // Lbl(rowCaption), the caption left of the row
  Column column;
  int top;
  Align align;
  bool editable;    // entry fields are also the only tab stops among the fields
  int maxLength;    // 0: no limit
  Look look;
  bool fuelTip;     // shows " 1GAL = 6Lbs " under the pointer
};

inline constexpr std::string_view kFuelTip = " 1GAL = 6Lbs ";

// Indexed by field: kFields[n].index == n.
inline constexpr std::array<FieldSpec, kFieldCount> kFields{{
    {0, 0, Column::Weight, 600, Align::Right, true, 4, Look::Plain, false},
    {1, 0, Column::Moment, 600, Align::Right, true, 4, Look::Plain, false},
    {2, 1, Column::Weight, 1080, Align::Right, true, 3, Look::Plain, false},
    {3, 1, Column::Moment, 1080, Align::Right, false, 0, Look::Plain, false},
    {4, 2, Column::Weight, 1440, Align::Right, true, 3, Look::Plain, false},
    {5, 2, Column::Moment, 1440, Align::Right, false, 0, Look::Plain, false},
    {6, 3, Column::Weight, 1800, Align::Right, true, 3, Look::Plain, false},
    {7, 3, Column::Moment, 1800, Align::Right, false, 0, Look::Plain, false},
    {8, 4, Column::Weight, 2160, Align::Right, true, 3, Look::Plain, false},
    {9, 4, Column::Moment, 2160, Align::Right, false, 0, Look::Plain, false},
    {10, 5, Column::Weight, 2520, Align::Right, true, 3, Look::Plain, false},
    {11, 5, Column::Moment, 2520, Align::Right, false, 0, Look::Plain, false},
    {12, 6, Column::Weight, 2880, Align::Right, true, 3, Look::Plain, false},
    {13, 6, Column::Moment, 2880, Align::Right, false, 0, Look::Plain, false},
    {14, 7, Column::Weight, 3240, Align::Right, true, 3, Look::Plain, false},
    {15, 7, Column::Moment, 3240, Align::Right, false, 0, Look::Plain, false},
    {16, 10, Column::Weight, 3720, Align::Right, false, 0, Look::Result, false},
    {17, 10, Column::Moment, 3720, Align::Right, false, 0, Look::Result, false},
    {18, 11, Column::Weight, 4200, Align::Right, true, 4, Look::Plain, true},
    {19, 11, Column::Moment, 4200, Align::Right, false, 0, Look::Blank, false},
    {20, 12, Column::Weight, 4560, Align::Right, false, 0, Look::Plain, false},
    {21, 12, Column::Moment, 4560, Align::Right, false, 0, Look::Blank, false},
    {22, 13, Column::Weight, 4920, Align::Right, true, 0, Look::Plain, false},
    {23, 13, Column::Moment, 4920, Align::Right, false, 0, Look::Plain, false},
    {24, 14, Column::Weight, 5400, Align::Right, false, 0, Look::Result, false},
    {25, 14, Column::Moment, 5400, Align::Right, false, 0, Look::Result, false},
    {26, 15, Column::Weight, 5880, Align::Right, true, 4, Look::Plain, true},
    {27, 15, Column::Moment, 5880, Align::Right, false, 0, Look::Blank, false},
    {28, 16, Column::Weight, 6240, Align::Right, false, 0, Look::Plain, false},
    {29, 16, Column::Moment, 6240, Align::Right, false, 0, Look::Plain, false},
    {30, 17, Column::Weight, 6720, Align::Right, false, 0, Look::Result, false},
    {31, 17, Column::Moment, 6720, Align::Right, false, 0, Look::Result, false},
    {32, 10, Column::Cg, 3720, Align::Centre, false, 0, Look::Result, false},
    {33, 14, Column::Cg, 5400, Align::Centre, false, 0, Look::Result, false},
    {34, 17, Column::Cg, 6720, Align::Centre, false, 0, Look::Result, false},
}};
// One answer to "which fields are entries": the layout's editable fields are
// exactly the engine's entry fields, each at its own index.
constexpr bool layoutAgreesWithEntries() {
  for (int field = 0; field < kFieldCount; ++field) {
    if (kFields[field].index != field || kFields[field].editable != isEntryField(field)) return false;
  }
  return true;
}
static_assert(layoutAgreesWithEntries(), "editable fields differ from the engine's entry fields");

constexpr int columnLeft(Column column) {
  switch (column) {
    case Column::Weight: return 2160;
    case Column::Moment: return 3480;
    case Column::Cg: return 4800;
  }
  return 0;
}

// Fits: the caption sizes itself to its text; Fixed keeps the layout width.
enum class Sizing { Fits, Fixed };

struct CaptionSpec {
  int index;  // Lbl(index)
  std::string_view text;
  int left;
  int top;
  int width;
  int height;
  Align align;
  Sizing sizing;
  Look look;
};

inline constexpr int kCaptionCount = 27;  // Lbl(0)..Lbl(26); the chart has the rest

// Indexed by caption: kCaptions[n].index == n. The row captions stand 45
// twips below the top of their row's fields.
inline constexpr std::array<CaptionSpec, kCaptionCount> kCaptions{{
    {0, "基本重量", 480, 645, 720, 180, Align::Left, Sizing::Fits, Look::Plain},
    {1, "前席-1", 1200, 1125, 540, 180, Align::Left, Sizing::Fits, Look::Plain},
    {2, "前席-2", 1200, 1485, 540, 180, Align::Left, Sizing::Fits, Look::Plain},
    {3, "後席-1", 1200, 1845, 540, 180, Align::Left, Sizing::Fits, Look::Plain},
    {4, "後席-2", 1200, 2205, 540, 180, Align::Left, Sizing::Fits, Look::Plain},
    {5, "機首貨物", 1200, 2565, 720, 180, Align::Left, Sizing::Fits, Look::Plain},
    {6, "リヤシート", 1200, 2925, 780, 180, Align::Left, Sizing::Fits, Look::Plain},
    {7, "後部貨物", 1200, 3285, 720, 180, Align::Left, Sizing::Fits, Look::Plain},
    {8, "乗員", 480, 1680, 360, 180, Align::Left, Sizing::Fits, Look::Plain},
    {9, "貨物", 480, 2925, 360, 180, Align::Left, Sizing::Fits, Look::Plain},
    {10, "無燃料重量", 480, 3765, 975, 180, Align::Left, Sizing::Fits, Look::Result},
    {11, "搭載燃料", 480, 4245, 720, 180, Align::Left, Sizing::Fits, Look::Plain},
    {12, "ランプ重量", 480, 4605, 825, 180, Align::Left, Sizing::Fits, Look::Plain},
    {13, "タクシー消費燃料", 480, 4965, 1350, 180, Align::Left, Sizing::Fits, Look::Plain},
    {14, "離陸重量", 480, 5445, 780, 180, Align::Left, Sizing::Fits, Look::Result},
    {15, "フライト消費燃料", 480, 5925, 1290, 180, Align::Left, Sizing::Fits, Look::Plain},
    {16, "着陸時残燃料", 480, 6285, 1080, 180, Align::Left, Sizing::Fits, Look::Plain},
    {17, "着陸重量", 480, 6765, 780, 180, Align::Left, Sizing::Fits, Look::Result},
    {18, "重量 (Lbs)", 2190, 240, 1050, 180, Align::Centre, Sizing::Fixed, Look::Plain},
    {19, "モーメント/100", 3360, 240, 1335, 180, Align::Centre, Sizing::Fits, Look::Plain},
    {20, "", 4860, 4245, 1020, 180, Align::Left, Sizing::Fixed, Look::Plain},
    {21, "", 4860, 4965, 1020, 180, Align::Left, Sizing::Fixed, Look::Plain},
    {22, "", 4860, 5925, 1020, 180, Align::Left, Sizing::Fixed, Look::Plain},
    {23, "", 4860, 6285, 60, 180, Align::Left, Sizing::Fits, Look::Plain},
    {24, "最大 300Lbs", 4860, 2565, 960, 180, Align::Left, Sizing::Fits, Look::Plain},
    {25, "最大 400Lbs", 4860, 2925, 960, 180, Align::Left, Sizing::Fits, Look::Plain},
    {26, "最大 120Lbs", 4860, 3285, 960, 180, Align::Left, Sizing::Fits, Look::Plain},
}};

struct LineSpec {
  int index;  // Lne(index)
  int x1, y1, x2, y2;
};

inline constexpr int kBracketLineCount = 8;  // Lne(0)..Lne(7); the chart has the rest

// Two brackets, each a spine with a tick at both ends towards the row
// captions and one in the middle towards the group caption.
inline constexpr std::array<LineSpec, kBracketLineCount> kBracketLines{{
    {0, 1005, 1200, 1005, 2280},
    {1, 1005, 2640, 1005, 3360},
    {2, 1005, 1200, 1125, 1200},
    {3, 1110, 2280, 990, 2280},
    {4, 1125, 2640, 1005, 2640},
    {5, 1110, 3360, 990, 3360},
    {6, 885, 3000, 1005, 3000},
    {7, 1005, 1740, 885, 1740},
}};

inline constexpr int kButtonCount = 4;
inline constexpr int kButtonTopTwips = 270;
inline constexpr int kButtonWidthTwips = 1095;
inline constexpr int kButtonHeightTwips = 495;

struct ButtonSpec {
  int index;  // cmd(index)
  std::string_view caption;
  int left;
};

// The captions of print and exit hold one ideographic space. PDF保存
// stands left of print, in the free space above the chart.
inline constexpr std::array<ButtonSpec, kButtonCount> kButtons{{
    {0, "印　刷", 8160},
    {1, "終　了", 10560},
    {2, "再計算", 9360},
    {3, "PDF保存", 6960},
}};

enum class ButtonRole { Print = 0, Exit = 1, Clear = 2, SavePdf = 3 };

// One stop of the Tab key: a field or a button.
struct TabStop {
  bool isButton;
  int index;
};

// The buttons come in the order print, exit, recalculate, although the
// screen shows print, recalculate, exit; PDF保存 comes after them.
inline constexpr std::array<TabStop, 16> kTabOrder{{
    {false, 0}, {false, 1}, {false, 2}, {false, 4}, {false, 6}, {false, 8}, {false, 10},
    {false, 12}, {false, 14}, {false, 18}, {false, 22}, {false, 26},
    {true, 0}, {true, 1}, {true, 2}, {true, 3},
}};

// The fields the clear button empties, in this order; the basic empty
// figures, the rear-seat cargo and the taxi burn keep their texts.
inline constexpr std::array<int, 8> kClearedFields{
    Front1Weight, Front2Weight, Rear1Weight, Rear2Weight, NoseCargoWeight, AftCargoWeight, FuelLoaded, FlightFuel};

// Where Enter in txt(field) sends the focus: the next entry field down the
// sheet, txt(26) wrapping to txt(0). Nothing for a result field.
std::optional<int> enterTarget(int field);

// "重量 (Lbs)", "モーメント/100" or "重心".
std::string_view columnName(Column column);

// The row caption and the column, e.g. "前席-1 重量 (Lbs)".
std::string accessibleFieldName(int field);

}  // namespace wb
