#include "engine/conversions.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace wb {
namespace {

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The parts of the number at the start of a text.
struct NumberParts {
  bool negative = false;
  bool keepDigits = false;      // collect `digits` too (only the full parser needs them)
  std::string digits;           // integer and fraction digits, without the point
  long long digitCount = 0;
  long long pointPosition = 0;  // digits before the decimal point
  long long exponent = 0;       // saturated far beyond any double's range
  std::uint64_t mantissa = 0;   // the digits as a whole number, while they fit
  int significantDigits = 0;    // digits from the first nonzero one on
};

// The characters of a text with blanks, tabs and line feeds passed over.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) { skip(); }
  bool atEnd() const { return position_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[position_]; }
  void advance() {
    ++position_;
    skip();
  }

 private:
  void skip() {
    while (position_ < text_.size() && isSkipped(text_[position_])) ++position_;
  }
  std::string_view text_;
  std::size_t position_ = 0;
};

void addDigit(NumberParts& parts, char digit) {
  ++parts.digitCount;
  if (parts.keepDigits) parts.digits += digit;
  if (parts.significantDigits > 0 || digit != '0') ++parts.significantDigits;
  if (parts.significantDigits <= 19) parts.mantissa = parts.mantissa * 10 + (digit - '0');
}

void readExponent(Reader& reader, NumberParts& parts) {
  const char marker = reader.peek();
  if (marker != 'E' && marker != 'e' && marker != 'D' && marker != 'd') return;
  reader.advance();
  bool negative = false;
  if (reader.peek() == '+' || reader.peek() == '-') {
    negative = reader.peek() == '-';
    reader.advance();
  }
  long long exponent = 0;
  for (; isDigit(reader.peek()); reader.advance()) {
    if (exponent < 1'000'000'000) exponent = exponent * 10 + (reader.peek() - '0');
  }
  parts.exponent = negative ? -exponent : exponent;
}

// Reads sign, digits, one full stop and an E or D exponent; stops at the first
// character that cannot continue the number. False when no digit was read.
bool readNumberParts(std::string_view text, NumberParts& parts) {
  Reader reader(text);
  if (reader.peek() == '+' || reader.peek() == '-') {
    parts.negative = reader.peek() == '-';
    reader.advance();
  }
  bool seenPoint = false;
  for (;; reader.advance()) {
    const char c = reader.peek();
    if (isDigit(c)) {
      addDigit(parts, c);
      if (!seenPoint) ++parts.pointPosition;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (parts.digitCount == 0) return false;
  readExponent(reader, parts);
  return true;
}

// Up to 15 digits and a power of ten up to 22 are both exact in a double, so
// one multiplication or division rounds correctly, as the full parser would.
std::optional<double> exactlyRepresentable(const NumberParts& parts) {
  const long long power =
      parts.pointPosition - parts.digitCount + parts.exponent;
  if (parts.significantDigits > 15 || power < -22 || power > 22) return std::nullopt;
  static constexpr std::array<double, 23> kPowers{
      1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const double mantissa = static_cast<double>(parts.mantissa);
  const double value = power >= 0 ? mantissa * kPowers[static_cast<std::size_t>(power)]
                                  : mantissa / kPowers[static_cast<std::size_t>(-power)];
  return parts.negative ? -value : value;
}

// The usual entry: an optional minus sign, then only digits and at most one
// full stop, 15 digits at most. Anything else takes the full reader.
std::optional<double> plainDecimal(std::string_view text) {
  std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  if (i == text.size() || text.size() - i > 16) return std::nullopt;
  std::uint64_t mantissa = 0;
  int digitCount = 0;
  int fractionDigits = 0;
  bool seenPoint = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (isDigit(c)) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      ++digitCount;
      if (seenPoint) ++fractionDigits;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      return std::nullopt;
    }
  }
  if (digitCount == 0 || digitCount > 15) return std::nullopt;
  static constexpr std::array<double, 16> kTens{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // Both the digits and the power of ten are exact, so one division rounds
  // exactly as the full parser does.
  const double value = static_cast<double>(mantissa) / kTens[static_cast<std::size_t>(fractionDigits)];
  return text[0] == '-' ? -value : value;
}

double partsToDouble(const NumberParts& parts) {
  const double sign = parts.negative ? -1.0 : 1.0;
  const std::size_t firstSignificant = parts.digits.find_first_not_of('0');
  if (firstSignificant == std::string::npos) return sign * 0.0;
  // Decimal exponent of the leading significant digit: decides overflow and
  // underflow without asking the parser to handle absurd exponents.
  const long long magnitude =
      parts.pointPosition - static_cast<long long>(firstSignificant) - 1 + parts.exponent;
  if (magnitude > 400) return sign * std::numeric_limits<double>::infinity();
  if (magnitude < -400) return sign * 0.0;
  std::string normal = parts.digits.substr(firstSignificant);
  const long long exponent =
      parts.pointPosition - static_cast<long long>(parts.digits.size()) + parts.exponent;
  normal += 'e';
  normal += std::to_string(exponent);
  double value = 0;
  const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return sign * value;
}

// A whole number that a double holds exactly is written as its digits.
bool isSmallWhole(double value) { return std::fabs(value) < 1e15 && std::trunc(value) == value; }

std::string wholeText(double value) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value)).ptr;
  return {buffer, end};
}

// Shortest general form with 15 significant digits: to_chars never follows
// the locale, so the full stop stays the decimal point under any LC_NUMERIC.
// It switches to an exponent below 1e-4 and from 1e15 on, written "1E+20".
std::string generalText(double value) {
  char buffer[32];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
  std::string text(buffer, end);
  if (const std::size_t e = text.find('e'); e != std::string::npos) text[e] = 'E';
  return text;
}

}  // namespace

double leadingNumber(std::string_view text) {
  if (const auto plain = plainDecimal(text)) return *plain;
  NumberParts parts;
  if (!readNumberParts(text, parts)) return 0.0;
  if (const auto exact = exactlyRepresentable(parts)) return *exact;
  NumberParts full;
  full.keepDigits = true;
  readNumberParts(text, full);
  return partsToDouble(full);
}

std::optional<std::int16_t> toInt16(double value) {
  // Comparisons with NaN are false, so NaN is refused here too.
  if (!(value >= -32768.5 && value <= 32767.5)) return std::nullopt;
  double whole = std::floor(value);
  const double rest = value - whole;  // exact at these magnitudes
  // -32769 .. 32767 here, so the whole number fits an int.
  int rounded = static_cast<int>(whole);
  if (rest > 0.5 || (rest == 0.5 && rounded % 2 != 0)) ++rounded;
  if (rounded < -32768 || rounded > 32767) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

std::int16_t toInt16Saturated(double value) {
  if (const auto fitted = toInt16(value)) return *fitted;
  if (std::isnan(value)) return 0;
  return value < 0 ? std::numeric_limits<std::int16_t>::min()
                   : std::numeric_limits<std::int16_t>::max();
}

double roundHalfUp(double value) { return std::floor(value + 0.5); }

std::string numberText(double value) {
  if (!std::isfinite(value)) return {};
  if (value == 0.0) return "0";  // minus zero included
  if (isSmallWhole(value)) return wholeText(value);
  return generalText(value);
}

std::string numberText(std::int16_t value) { return std::to_string(value); }

}  // namespace wb
