#pragma once
// The moment/100 of a load at its station. Each rule holds over a range of
// weights and gives no moment outside it.

#include <cstdint>
#include <optional>

namespace wb {

using StationRule = std::optional<std::int16_t> (*)(double weight);

std::optional<std::int16_t> frontSeatRule(double weight);
std::optional<std::int16_t> rearSeatRule(double weight);
std::optional<std::int16_t> noseCargoRule(double weight);
std::optional<std::int16_t> seatCargoRule(double weight);
std::optional<std::int16_t> aftCargoRule(double weight);
std::optional<std::int16_t> fuelRule(double weight);

}  // namespace wb
