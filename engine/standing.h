#pragma once
// Where each condition stands, and why, in words a pilot can check against
// the sheet: the verdict with the limits at the condition's weight, or the
// reason it has none, naming the figure to fix. UTF-8 throughout.

#include <string>
#include <string_view>

#include "engine/load_sheet.h"

namespace wb {

// The row caption of an entry field as the sheet shows it (前席-1,
// 搭載燃料, ...); the basic moment is 基本モーメント/100.
std::string_view entryCaption(int field);

// Why each condition of a computed sheet that has no verdict has none, and
// the note beside each field at fault. Run by every pass past the guard,
// after the verdicts.
void explainStandings(LoadSheet& sheet);

// The notes beside the basic figures when the guard stops a pass: the band
// each must lie in. Every other note and reason is cleared.
void explainGuard(LoadSheet& sheet);

// The reason for 判定なし naming the figure, e.g.
// 「前席-1 の 17 Lbs は座席のモーメント表（100〜200 Lbs）の範囲外です」.
std::string noVerdictSentence(const LoadSheet& sheet, const NoVerdictReason& reason);

// The standing in one word: 限界内, the reason outside, or 判定なし.
std::string_view standingWord(const LoadSheet& sheet, LoadCondition condition);

// What the standing rests on: for a verdict, the comparison in the sheet's
// figures; for none, its reason.
std::string standingSentence(const LoadSheet& sheet, LoadCondition condition);

// The limits at the condition's weight; empty when it has no verdict.
std::string standingLimits(const LoadSheet& sheet, LoadCondition condition);

}  // namespace wb
