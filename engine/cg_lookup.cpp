#include "engine/cg_lookup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <charconv>
#include <optional>
#include <string_view>

#include "engine/conversions.h"

namespace wb {
namespace {

// One text per 100 pounds from 3400 to 5500; 21 cells of three characters
// per text, one per 100 of moment/100 from 2600 to 4600: the CG in tenths of
// an inch, or "***" where the grid point falls off the chart.
constexpr std::array<std::string_view, 22> kCgRows{{
    "765794824854882************************************************",  // 3400
    "742770799828858************************************************",  // 3500
    "722750778805837860*********************************************",  // 3600
    "703728755782810837863******************************************",  // 3700
    "***709735761788814840868***************************************",  // 3800
    "******717741768793819846871************************************",  // 3900
    "*********724750774800825850877*********************************",  // 4000
    "************730756780804829855878******************************",  // 4100
    "***************738761785809833856881***************************",  // 4200
    "******************743767790813837860***************************",  // 4300
    "******************727750772795818841863************************",  // 4400
    "*********************732755778800822844866*********************",  // 4500
    "************************738760782804826848869******************",  // 4600
    "***************************745766788809830850872***************",  // 4700
    "******************************750771792812833853875************",  // 4800
    "*********************************755775796816837857877*********",  // 4900
    "************************************760780800820840858880******",  // 5000
    "***************************************764784803823842862881***",  // 5100
    "***************************************750770788808826846865***",  // 5200
    "******************************************755773792810830849868",  // 5300
    "*********************************************759778796815833852",  // 5400
    "************************************************764781800818837",  // 5500
}};

constexpr int kLowestWeight = 3400;
constexpr int kHighestWeight = 5500;
constexpr int kLowestMoment = 2600;
constexpr int kColumnCount = 21;

// The row of the greatest table weight not above x; 5500 and more use the
// 5500-pound row.
std::optional<int> rowFor(int x) {
  if (x < kLowestWeight) return std::nullopt;
  return (std::min(x, kHighestWeight) - kLowestWeight) / 100;
}

// The cells decoded once, at compile time: tenths of an inch, -1 where marked.
using CellGrid = std::array<std::array<std::int16_t, kColumnCount>, kCgRows.size()>;

constexpr CellGrid decodeCells() {
  CellGrid grid{};
  for (std::size_t row = 0; row < kCgRows.size(); ++row) {
    for (std::size_t column = 0; column < kColumnCount; ++column) {
      const std::string_view text = kCgRows[row].substr(column * 3, 3);
      grid[row][column] = text == "***" ? std::int16_t{-1}
                                        : static_cast<std::int16_t>((text[0] - '0') * 100 +
                                                                    (text[1] - '0') * 10 +
                                                                    (text[2] - '0'));
    }
  }
  return grid;
}

constexpr CellGrid kCells = decodeCells();

// The CG of one cell in inches, or nothing for a marked cell.
std::optional<float> cell(int row, int column) {
  const std::int16_t tenths =
      kCells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  if (tenths < 0) return std::nullopt;
  return static_cast<float>(tenths / 10.0);
}

// Interpolation along the moment inside one row, kept as a single.
float alongMoment(float low, float high, int rest) {
  return static_cast<float>(static_cast<double>(low) +
                            (static_cast<double>(high) - static_cast<double>(low)) * rest / 100.0);
}

// Every CG the lookup gives is a whole number of hundredths; those texts are
// written from the hundredths directly, as seven significant digits would.
std::optional<std::string> hundredthsText(float cg) {
  const double hundredths = std::nearbyint(static_cast<double>(cg) * 100);
  if (!(hundredths >= 0 && hundredths < 1e6) ||
      static_cast<float>(hundredths / 100) != cg) {
    return std::nullopt;
  }
  const int whole = static_cast<int>(hundredths) / 100;
  const int fraction = static_cast<int>(hundredths) % 100;
  std::string text(1, ' ');
  text += std::to_string(whole);
  if (fraction != 0) {
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

// Seven significant digits, no trailing zeros, and always a full stop
// whatever the locale: to_chars does not consult it.
std::string generalCgText(float cg) {
  char buffer[32];
  buffer[0] = ' ';
  const auto end = std::to_chars(buffer + 1, buffer + sizeof buffer, static_cast<double>(cg),
                                 std::chars_format::general, 7).ptr;
  return {buffer, end};
}

}  // namespace

float lookupCg(std::int16_t weight, std::int16_t moment) {
  // Below 3300 pounds no row exists, and from 3300 to 3399 no lower row: the
  // point lies under the chart, so it gets no CG. The same holds left of the
  // table (moment/100 below 2600). Returning early also keeps the splits
  // below inside the 16-bit range.
  if (weight < kLowestWeight || moment < kLowestMoment) return 0;
  const int wBase = static_cast<int>(std::floor(weight / 100.0)) * 100;
  const int wRest = weight - wBase;
  const int mBase = static_cast<int>(std::floor(moment / 100.0)) * 100;
  const int mRest = moment - mBase;
  const int lowerRow = *rowFor(wBase);
  const int upperRow = *rowFor(wBase + 100);
  const int k = (mBase - kLowestMoment) / 100;
  if (k >= kColumnCount) return 0;
  // At exactly 4600 the missing upper column carries no weight; from 4601 to
  // 4699 it would be needed and does not exist, so the point gets no CG.
  const bool lastColumn = k == kColumnCount - 1;
  if (lastColumn && mRest != 0) return 0;
  const int upperColumn = lastColumn ? k : k + 1;

  const auto a = cell(lowerRow, k);
  const auto b = cell(lowerRow, upperColumn);
  const auto c = cell(upperRow, k);
  const auto d = cell(upperRow, upperColumn);
  if (!a || !b || !c || !d) return 0;

  const float aPrime = alongMoment(*a, *b, mRest);
  const float cPrime = alongMoment(*c, *d, mRest);
  const double x = static_cast<double>(aPrime) +
                   (static_cast<double>(cPrime) - static_cast<double>(aPrime)) * wRest / 100.0;
  return static_cast<float>(std::floor(x * 100 + 0.5) / 100);
}

std::string formatCg(float cg) {
  const auto hundredths = hundredthsText(cg);
  std::string text = hundredths ? *hundredths : generalCgText(cg);
  if (text.size() == 3) text += ".00";
  if (text.size() == 5) text += "0";
  if (leadingNumber(text) == 0) text = kNoCg;
  return text;
}

std::string cgTextFor(const std::string& weightText, const std::string& momentText) {
  const auto weight = toInt16(leadingNumber(weightText));
  const auto moment = toInt16(leadingNumber(momentText));
  if (!weight || !moment) return std::string(kNoCg);
  return formatCg(lookupCg(*weight, *moment));
}

}  // namespace wb
