#pragma once
// The warning texts as the pilot must see them, byte for byte, in the order
// the tests run, with the field each one sends the focus to.

#include <array>
#include <string_view>

namespace wbtest {

struct ExpectedWarning {
  std::string_view message;
  int field;
  bool resetsFuelLoaded;
};

// Station tests, in the order a pass tries them at its end; the first that
// fails is the only warning.
inline constexpr std::array<ExpectedWarning, 8> kStationWarnings{{
    {"前席-1の体重が 200Lbs 以上あるため、モーメントのデータが見つかりません. ", 2, false},
    {"前席-2の体重が 200Lbs 以上あるため、モーメントのデータが見つかりません. ", 4, false},
    {"後席-1の体重が 200Lbs 以上あるため、モーメントのデータが見つかりません. ", 6, false},
    {"後席-2の体重が 200Lbs 以上あるため、モーメントのデータが見つかりません. ", 8, false},
    {"機首貨物室の搭載重量が 300Lbs 以上あります. ", 10, false},
    {"リアシートの搭載重量が 400Lbs 以上あります. ", 12, false},
    {"後部貨物室の搭載重量が 120Lbs 以上あります. ", 14, false},
    {"搭載燃料が 172GAL 以上あります. ", 18, true},
}};

// Leaving tests, first to last.
inline constexpr std::array<ExpectedWarning, 4> kLeavingWarnings{{
    {"基本重量が 5500Lbs 以上あります. ", 0, false},
    {"基本モーメントが 4600inch-Lbs 以上あります. ", 1, false},
    {"タクシー消費燃料が搭載燃料を超えています. ", 22, true},
    {"フライト消費燃料が使用可能な燃料を超えています. ", 26, true},
}};

}  // namespace wbtest
