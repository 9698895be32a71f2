#pragma once
// The number helpers every part of the load sheet shares: reading an entry,
// narrowing to a 16-bit integer, rounding half up and writing a result text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wb {

// The value of the number at the start of `text`, 0 when there is none.
// Blanks, tabs and line feeds anywhere are skipped; a sign, digits with one
// full stop, and an exponent (E or D) are read. The full stop is the decimal
// point in every locale. No radix prefixes: "&H10" reads as 0.
// A number too large for a double reads as plus or minus infinity; the
// sheet's results treat such a value as one that cannot be formed.
double leadingNumber(std::string_view text);

// Nearest whole number with halves to the even neighbour, or nothing when
// the value lies outside -32768..32767 (or is not a number at all).
std::optional<std::int16_t> toInt16(double value);

// Like toInt16, but a value outside the range sticks to the nearest end
// (NaN gives 0). Used only where a limit test must still see "too much".
std::int16_t toInt16Saturated(double value);

// Rounds half up: floor(x + 0.5), as moments and gallon figures are rounded.
double roundHalfUp(double value);

// A result text: no leading space, minus sign for negatives, no separators.
// A double is rounded to 15 significant digits; the full stop appears only
// when a fraction remains. Magnitudes of 1e15 and above (and below 1e-4)
// are written with an exponent, "1.5E+20"; a value that is not finite gives
// the empty text, so a figure that cannot be formed never shows.
std::string numberText(double value);
std::string numberText(std::int16_t value);

}  // namespace wb
