#pragma once
// The worked example of the load sheet, the one load that the tests, the
// previews and the benchmarks all start from: basic empty 4012 Lbs at
// moment/100 3125, front seats 170 and 155 Lbs, rear seats empty, nose
// cargo 50, rear-seat cargo 20, aft cargo 30, 600 Lbs of fuel loaded, 24
// burnt taxiing and 300 in flight. One pass gives zero fuel 4437 / 3461,
// take-off 5013 / 3930 and landing 4713 / 3679, and no warning.

#include <array>
#include <utility>

#include "engine/load_sheet.h"

namespace wbtest {

// The basic empty weight and moment fields take four characters each.
inline constexpr int kBasicFieldLength = 4;

// Field and text, down the sheet in the order a pilot types them.
inline constexpr std::array<std::pair<int, const char*>, 10> kWorkedExample{{
    {0, "4012"},
    {1, "3125"},
    {2, "170"},
    {4, "155"},
    {10, "50"},
    {12, "20"},
    {14, "30"},
    {18, "600"},
    {22, "24"},
    {26, "300"},
}};

// A sheet that holds the worked example's entries, before any pass.
wb::LoadSheet workedExampleSheet();

}  // namespace wbtest
