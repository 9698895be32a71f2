#include "engine/conversions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace wb {
namespace {

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The parts of the number at the start of a text, blanks already removed.
struct NumberParts {
  bool negative = false;
  std::string digits;          // integer and fraction digits, without the point
  long long pointPosition = 0; // digits before the decimal point
  long long exponent = 0;      // saturated far beyond any double's range
};

// Reads sign, digits, one full stop and an E or D exponent; stops at the first
// character that cannot continue the number. False when no digit was read.
bool readNumberParts(const std::string& text, NumberParts& parts) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) parts.negative = text[i++] == '-';
  bool seenPoint = false;
  for (; i < text.size(); ++i) {
    if (isDigit(text[i])) {
      parts.digits += text[i];
      if (!seenPoint) ++parts.pointPosition;
    } else if (text[i] == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (parts.digits.empty()) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    long long exponent = 0;
    for (; j < text.size() && isDigit(text[j]); ++j) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[j] - '0');
    }
    parts.exponent = negativeExponent ? -exponent : exponent;
  }
  return true;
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

// d.dddddddddddddd and the decimal exponent of a finite, nonzero value,
// rounded to 15 significant digits.
void fifteenDigits(double value, std::string& digits, int& exponent) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
  const std::string text(buffer);
  const std::size_t e = text.find('e');
  digits = text.substr(0, 1) + text.substr(2, e - 2);
  exponent = std::stoi(text.substr(e + 1));
}

std::string trimTrailingZeros(std::string digits) {
  const std::size_t last = digits.find_last_not_of('0');
  digits.erase(last == std::string::npos ? 0 : last + 1);
  return digits;
}

std::string exponentForm(const std::string& digits, int exponent) {
  const std::string mantissa = trimTrailingZeros(digits);
  std::string text = mantissa.substr(0, 1);
  if (mantissa.size() > 1) text += "." + mantissa.substr(1);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return text + buffer;
}

std::string fixedForm(const std::string& digits, int exponent) {
  std::string whole;
  std::string fraction;
  if (exponent >= 0) {
    whole = digits.substr(0, static_cast<std::size_t>(exponent) + 1);
    fraction = digits.substr(static_cast<std::size_t>(exponent) + 1);
  } else {
    whole = "0";
    fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  fraction = trimTrailingZeros(fraction);
  return fraction.empty() ? whole : whole + "." + fraction;
}

}  // namespace

double leadingNumber(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (!isSkipped(c)) compact += c;
  }
  NumberParts parts;
  if (!readNumberParts(compact, parts)) return 0.0;
  return partsToDouble(parts);
}

std::optional<std::int16_t> toInt16(double value) {
  // Comparisons with NaN are false, so NaN is refused here too.
  if (!(value >= -32768.5 && value <= 32767.5)) return std::nullopt;
  double whole = std::floor(value);
  const double rest = value - whole;  // exact at these magnitudes
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  if (whole < -32768.0 || whole > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(whole);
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
  std::string digits;
  int exponent = 0;
  fifteenDigits(value, digits, exponent);
  const std::string sign = value < 0 ? "-" : "";
  // Fixed notation as far as 15 digits reach; beyond, and for tiny values,
  // an exponent keeps the text short and exact to 15 digits.
  if (exponent >= 15 || exponent < -4) return sign + exponentForm(digits, exponent);
  return sign + fixedForm(digits, exponent);
}

std::string numberText(std::int16_t value) { return std::to_string(value); }

}  // namespace wb
