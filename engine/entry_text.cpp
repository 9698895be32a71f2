#include "engine/entry_text.h"

#include <array>
#include <vector>

namespace wb {
namespace {

// Blanks a spreadsheet, a message or a Japanese keyboard leaves around a
// figure: space, tab, line ends, no-break space and the ideographic space.
constexpr std::array<char32_t, 6> kBlanks{U' ', U'\t', U'\r', U'\n', U'\u00a0', U'\u3000'};

bool isBlank(char32_t c) {
  for (char32_t blank : kBlanks) {
    if (c == blank) return true;
  }
  return false;
}

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// The length of the UTF-8 sequence a lead byte starts, 1 for a stray byte.
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xf0 && lead < 0xf8) return 4;
  if (lead >= 0xe0) return 3;
  if (lead >= 0xc0) return 2;
  return 1;
}

// The text as characters, each with the bytes it came from: a byte that
// starts no valid sequence stays a character of its own and is kept as it
// was, so cleaning never loses or invents anything it does not touch.
struct Character {
  char32_t code;
  std::string_view bytes;
};

std::vector<Character> characters(std::string_view text) {
  std::vector<Character> out;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = sequenceLength(lead);
    char32_t code = lead;
    if (length > 1 && at + length <= text.size()) {
      code = lead & (0xff >> (length + 1));
      for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xc0) != 0x80) {
          length = 1;
          code = lead;
          break;
        }
        code = (code << 6) | (next & 0x3f);
      }
    } else {
      length = 1;
    }
    out.push_back({code, text.substr(at, length)});
    at += length;
  }
  return out;
}

// Full-width digits, full stop and minus, as an input method types them.
char32_t halfWidth(char32_t c) {
  if (c >= U'\uff10' && c <= U'\uff19') return U'0' + (c - U'\uff10');
  if (c == U'\uff0e') return U'.';
  if (c == U'\uff0d') return U'-';
  return c;
}

// A comma or blank at `at` separates thousands: a digit before it, and a
// group of exactly three digits after it.
bool separatesThousands(const std::vector<Character>& text, std::size_t at) {
  const char32_t c = text[at].code;
  if (c != U',' && !isBlank(c)) return false;
  if (at == 0 || !isDigit(text[at - 1].code)) return false;
  std::size_t digits = 0;
  while (at + 1 + digits < text.size() && isDigit(text[at + 1 + digits].code)) ++digits;
  return digits == 3;
}

}  // namespace

namespace {

EntryProblem asciiProblem(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  std::string_view figure = text.substr(begin, end - begin);
  if (figure.empty()) return EntryProblem::None;
  const bool minus = figure.front() == '-';
  if (minus) figure.remove_prefix(1);
  int digits = 0;
  int stops = 0;
  for (char c : figure) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++stops;
    } else {
      return EntryProblem::NotAFigure;
    }
  }
  if (digits == 0 || stops > 1) return EntryProblem::NotAFigure;
  return minus ? EntryProblem::Negative : EntryProblem::None;
}

bool hasNonAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

}  // namespace

// A figure that only its full-width digits keep from being one gets a
// reason of its own: the pilot is told how to type it, not that it is no
// number.
EntryProblem entryProblem(std::string_view text) {
  const EntryProblem problem = asciiProblem(text);
  if (problem != EntryProblem::NotAFigure || !hasNonAscii(text)) return problem;
  const std::string halfWidth = halfWidthFigures(text);
  return asciiProblem(halfWidth) == EntryProblem::NotAFigure ? problem : EntryProblem::FullWidth;
}

std::string_view entryProblemText(EntryProblem problem) {
  switch (problem) {
    case EntryProblem::None: return {};
    case EntryProblem::NotAFigure: return "数値として読めません";
    case EntryProblem::Negative: return "負の値は使えません";
    case EntryProblem::FullWidth: return "半角数字で入力してください";
  }
  return {};
}

namespace {

std::vector<Character> halfWidthCharacters(std::string_view text) {
  std::vector<Character> chars = characters(text);
  static const std::array<std::string, 12> kHalfWidth{"0", "1", "2", "3", "4", "5",
                                                      "6", "7", "8", "9", ".", "-"};
  for (Character& c : chars) {
    const char32_t half = halfWidth(c.code);
    if (half == c.code) continue;
    c.code = half;
    const std::size_t slot = half == U'.' ? 10 : half == U'-' ? 11 : static_cast<std::size_t>(half - U'0');
    c.bytes = kHalfWidth[slot];
  }
  return chars;
}

std::string joined(const std::vector<Character>& chars) {
  std::string out;
  for (const Character& c : chars) out += c.bytes;
  return out;
}

}  // namespace

std::string halfWidthFigures(std::string_view text) { return joined(halfWidthCharacters(text)); }

std::string cleanPastedText(std::string_view text) {
  const std::vector<Character> chars = halfWidthCharacters(text);
  std::size_t begin = 0;
  std::size_t end = chars.size();
  while (begin < end && isBlank(chars[begin].code)) ++begin;
  while (end > begin && isBlank(chars[end - 1].code)) --end;
  const std::vector<Character> kept(chars.begin() + static_cast<std::ptrdiff_t>(begin),
                                    chars.begin() + static_cast<std::ptrdiff_t>(end));
  std::string out;
  for (std::size_t at = 0; at < kept.size(); ++at) {
    if (separatesThousands(kept, at)) continue;
    out += kept[at].bytes;
  }
  return out;
}

}  // namespace wb
