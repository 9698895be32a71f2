#pragma once
// The seven payload stations, in the sheet's order: each one's entry and
// moment fields, its weight and moment among the form-level numbers, its
// moment rule and the table that rule stands for, as a pilot is told it.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/load_sheet.h"
#include "engine/station_rules.h"

namespace wb {

struct Station {
  Field weightField;
  Field momentField;
  double LoadSheet::*weight;
  std::int16_t LoadSheet::*moment;
  StationRule rule;
  std::string_view table;
};

inline constexpr std::array<Station, 7> kStations{{
    {Front1Weight, Front1Moment, &LoadSheet::front1Weight, &LoadSheet::front1Moment, frontSeatRule,
     "座席のモーメント表（100〜200 Lbs）"},
    {Front2Weight, Front2Moment, &LoadSheet::front2Weight, &LoadSheet::front2Moment, frontSeatRule,
     "座席のモーメント表（100〜200 Lbs）"},
    {Rear1Weight, Rear1Moment, &LoadSheet::rear1Weight, &LoadSheet::rear1Moment, rearSeatRule,
     "座席のモーメント表（100〜200 Lbs）"},
    {Rear2Weight, Rear2Moment, &LoadSheet::rear2Weight, &LoadSheet::rear2Moment, rearSeatRule,
     "座席のモーメント表（100〜200 Lbs）"},
    {NoseCargoWeight, NoseCargoMoment, &LoadSheet::noseCargoWeight, &LoadSheet::noseCargoMoment, noseCargoRule,
     "機首貨物室のモーメント表（0〜300 Lbs）"},
    {SeatCargoWeight, SeatCargoMoment, &LoadSheet::seatCargoWeight, &LoadSheet::seatCargoMoment, seatCargoRule,
     "リヤシートのモーメント表（0〜400 Lbs）"},
    {AftCargoWeight, AftCargoMoment, &LoadSheet::aftCargoWeight, &LoadSheet::aftCargoMoment, aftCargoRule,
     "後部貨物室のモーメント表（0〜120 Lbs）"},
}};

}  // namespace wb
