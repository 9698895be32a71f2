#include "app/storage/stored_lines.h"

namespace wb {

namespace {

// The file as a row of code units: bytes, or UTF-16 units after a mark.
class ByteUnits {
 public:
  ByteUnits(const QByteArray& bytes, qsizetype start) : bytes_(bytes), start_(start) {}
  qsizetype size() const { return bytes_.size() - start_; }
  char16_t at(qsizetype i) const { return static_cast<unsigned char>(bytes_[start_ + i]); }

 private:
  const QByteArray& bytes_;
  qsizetype start_;
};

class Utf16Units {
 public:
  Utf16Units(const QByteArray& bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}
  // A byte left over at the end is half a unit: it reads as no character.
  qsizetype size() const { return (bytes_.size() - 2 + 1) / 2; }
  char16_t at(qsizetype i) const {
    const qsizetype first = 2 + 2 * i;
    if (first + 1 >= bytes_.size()) return QChar::ReplacementCharacter;
    const auto high = static_cast<unsigned char>(bytes_[bigEndian_ ? first : first + 1]);
    const auto low = static_cast<unsigned char>(bytes_[bigEndian_ ? first + 1 : first]);
    return char16_t(high << 8 | low);
  }

 private:
  const QByteArray& bytes_;
  bool bigEndian_;
};

void append(QByteArray& text, char16_t unit) { text.append(char(unit)); }
void append(QString& text, char16_t unit) { text.append(QChar(unit)); }
void appendBlanks(QByteArray& text, qsizetype count) { text.append(count, ' '); }
void appendBlanks(QString& text, qsizetype count) { text.append(QString(count, u' ')); }

// No blank is ever part of a wider character in the character sets a
// locale can name, so blanks are dropped before decoding.
bool isBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\v' || unit == u'\f'; }

template <typename Text>
class LineReader {
 public:
  void take(char16_t unit) {
    if (isBlank(unit)) {
      if (!content_.isEmpty()) ++blanksAfter_;
      return;
    }
    if (tooLong_) return;
    if (content_.size() + blanksAfter_ + 1 > storedFiguresLineLimit) {
      tooLong_ = true;
      return;
    }
    // Blanks inside keep the line from being a number; which blanks does not matter.
    appendBlanks(content_, blanksAfter_);
    blanksAfter_ = 0;
    append(content_, unit);
  }
  std::optional<Text> line() const { return tooLong_ ? std::nullopt : std::optional<Text>(content_); }

 private:
  Text content_;
  qsizetype blanksAfter_ = 0;  // blanks of any number cost nothing until something follows
  bool tooLong_ = false;
};

template <typename Text>
using TwoLines = std::array<std::optional<Text>, 2>;

// Whether anything but blanks and line ends follows from `from` on.
template <typename Units>
bool textFrom(const Units& units, qsizetype from) {
  for (qsizetype i = from; i < units.size(); ++i) {
    const char16_t unit = units.at(i);
    if (unit != u'\r' && unit != u'\n' && !isBlank(unit)) return true;
  }
  return false;
}

// Each line is read on its own, so a line that is too long never takes the
// other with it. textAfter: set when the file holds more than blanks and
// line ends after the second line.
template <typename Text, typename Units>
TwoLines<Text> splitLines(const Units& units, bool more, bool* textAfter) {
  TwoLines<Text> lines{Text(), Text()};
  std::size_t index = 0;
  LineReader<Text> current;
  const auto endLine = [&] {
    lines[index++] = current.line();
    current = LineReader<Text>();
    return index == lines.size();
  };
  const auto endAt = [&](qsizetype next) {
    if (textAfter != nullptr) *textAfter = more || textFrom(units, next);
    return lines;
  };
  // CRs count until what follows them shows whether they end one line (CR
  // LF, CR CR LF) or one line each (CR alone, as an old Mac wrote it).
  qsizetype pendingCrs = 0;
  for (qsizetype i = 0; i < units.size(); ++i) {
    const char16_t unit = units.at(i);
    if (unit == u'\r') {
      ++pendingCrs;
      continue;
    }
    if (unit == u'\n') {
      // LF CR, CR LF with its halves swapped, is one line end too; after
      // CR LF a CR is a line end of its own, as it always was.
      if (pendingCrs == 0 && i + 1 < units.size() && units.at(i + 1) == u'\r') ++i;
      pendingCrs = 0;
      if (endLine()) return endAt(i + 1);
      continue;
    }
    for (; pendingCrs > 0; --pendingCrs) {
      if (endLine()) return endAt(i);
    }
    current.take(unit);
  }
  if (pendingCrs > 0) {
    if (endLine()) return endAt(units.size());
    // Cut off after CRs: an LF beyond the cut would make them one line end.
    if (more) {
      lines[index] = std::nullopt;
      return endAt(units.size());
    }
    for (--pendingCrs; pendingCrs > 0; --pendingCrs) {
      if (endLine()) return endAt(units.size());
    }
  }
  // A last line without a line end counts, unless the file goes on: then
  // it did not end within reach.
  lines[index] = more ? std::nullopt : current.line();
  return endAt(units.size());
}

// Stateless: a character cut off at the line's end is an error like any
// other invalid byte, not something the decoder waits to complete.
StoredLine decoded(const std::optional<QByteArray>& line, const std::function<QStringDecoder()>& localeDecoder) {
  if (!line) return std::nullopt;
  QStringDecoder decoder = localeDecoder();
  QString text = decoder(*line);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

}  // namespace

std::array<StoredLine, 2> firstStoredLines(const QByteArray& head, bool more,
                                           const std::function<QStringDecoder()>& localeDecoder,
                                           bool* textAfter) {
  if (textAfter != nullptr) *textAfter = false;
  if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
    return splitLines<QString>(Utf16Units(head, head.startsWith("\xFE\xFF")), more, textAfter);
  }
  const qsizetype start = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  const TwoLines<QByteArray> lines = splitLines<QByteArray>(ByteUnits(head, start), more, textAfter);
  return {decoded(lines[0], localeDecoder), decoded(lines[1], localeDecoder)};
}

}  // namespace wb
