/*
 * Turns the bytes of a CSV aircraft list into checked lines and back. Parsing picks one encoding
 * for the whole file, splits the raw bytes into lines, then decodes, divides and checks each line
 * by itself, so a bad line leaves the others usable. Each line after the header ends up with an
 * aircraft, with a problem, or with neither when it is blank, and keeps its raw bytes. Formatting
 * writes aircraft anew and puts the other lines back from those bytes.
 */
#include "app/storage/aircraft_list.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include "app/storage/locale_charset.h"
#include "engine/entry_text.h"


namespace wb {
namespace {

constexpr char kMark[] = "\xEF\xBB\xBF";
constexpr char kHeader[] = "登録記号,基本重量,モーメント/100,計量日,備考";
constexpr int kColumnCount = 5;

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// ---- The character set -------------------------------------------------

QStringDecoder systemDecoder() {
#ifdef Q_OS_UNIX
  const QByteArray charset = localeCharset();
  // An empty name gives an invalid decoder. decodeAll counts that as text that does not decode, so
  // detectEncoding falls through to Shift_JIS.
  if (charset.isEmpty()) return QStringDecoder();
  return QStringDecoder(charset.constData(), QStringConverter::Flag::Stateless);
#else
  return QStringDecoder(QStringConverter::System, QStringConverter::Flag::Stateless);
#endif
}

QStringDecoder decoderFor(ListEncoding encoding) {
  switch (encoding) {
    case ListEncoding::Utf8WithMark:
    case ListEncoding::Utf8: return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    case ListEncoding::SystemCodePage: return systemDecoder();
    case ListEncoding::ShiftJis: return QStringDecoder("Shift_JIS", QStringConverter::Flag::Stateless);
  }
  return QStringDecoder();
}

// The whole text, or nothing when a byte does not decode.
std::optional<QString> decodeAll(QStringDecoder decoder, QByteArrayView bytes) {
  if (!decoder.isValid()) return std::nullopt;
  // decode() only returns a proxy; the conversion to QString does the work. With auto here,
  // hasError() below would be asked before anything was decoded.
  QString decoded = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  return decoded;
}

// ---- Lines ------------------------------------------------------------

struct RawLine {
  int lineNumber;
  QByteArray bytes;
};

// Split at CR LF, LF or CR, except inside a quoted field. Looked at byte by
// byte, which is safe in UTF-8 and Shift_JIS alike: neither uses the
// bytes of a quote, a comma or a line end inside a character.
QList<RawLine> splitLines(QByteArrayView bytes) {
  QList<RawLine> lines;
  int lineNumber = 1;
  int startNumber = 1;
  bool quoted = false;
  qsizetype start = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    // A doubled quote inside a quoted field flips this twice and so leaves it as it was.
    if (c == '"') quoted = !quoted;
    if (c != '\r' && c != '\n') continue;
    const bool crlf = c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
    if (!quoted) {
      lines.append({startNumber, bytes.sliced(start, i - start).toByteArray()});
      startNumber = lineNumber + 1;
      start = i + (crlf ? 2 : 1);
    }
    ++lineNumber;
    if (crlf) ++i;
  }
  // A last line without a line end still counts; a file that ends in one gets no extra empty line.
  if (start < bytes.size()) lines.append({startNumber, bytes.sliced(start).toByteArray()});
  return lines;
}

// The fields of one line, or nothing when its quotes do not close or text
// follows a closing quote.
std::optional<QStringList> csvFields(const QString& line) {
  // wasQuoted remembers that the current field had its quotes, after quoted has gone back to
  // false. For example, "a ""b""" ,c gives the two fields a "b" and c: each doubled quote becomes
  // one, and the blank after the closing quote is dropped.
  QStringList fields;
  QString field;
  bool quoted = false;
  bool wasQuoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      if (c != u'"') {
        field += c;
      } else if (i + 1 < line.size() && line[i + 1] == u'"') {
        field += c;
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == u',') {
      fields.append(field);
      field.clear();
      // Reset for each field; otherwise a plain field after a quoted one would be refused as text
      // behind a closing quote.
      wasQuoted = false;
    } else if (c == u'"' && field.trimmed().isEmpty() && !wasQuoted) {
      // Blanks before the opening quote are not part of the field.
      field.clear();
      quoted = wasQuoted = true;
    } else if (wasQuoted && !c.isSpace()) {
      return std::nullopt;
    } else if (!wasQuoted) {
      field += c;
    }
  }
  if (quoted) return std::nullopt;
  fields.append(field);
  return fields;
}

// An empty line arrives here as one empty field, and a spreadsheet's empty row as several, such as
// ",,,,". Both are blank and raise no problem.
bool blank(const QStringList& fields) {
  for (const QString& field : fields) {
    if (!field.trimmed().isEmpty()) return false;
  }
  return true;
}

// A spreadsheet may add empty columns on the right; a line without a note
// is an aircraft all the same.
QString columnProblem(const QStringList& fields) {
  if (fields.size() < kColumnCount - 1) {
    return text("項目が足りません（登録記号,基本重量,モーメント/100,計量日,備考 の順に書きます）。");
  }
  for (qsizetype i = kColumnCount; i < fields.size(); ++i) {
    if (!fields[i].trimmed().isEmpty()) return text("備考のあとに余分な項目があります。");
  }
  return {};
}

// Call only after columnProblem has found nothing: the first four fields are indexed unchecked.
// The note alone may be absent, and it keeps its outer blanks.
Aircraft aircraftOf(const QStringList& fields) {
  return {fields[0].trimmed(), fields[1].trimmed(), fields[2].trimmed(), fields[3].trimmed(),
          fields.size() > 4 ? fields[4] : QString()};
}

// A whole figure in [lowest, highest], as the basic fields take it.
QString figureProblem(const QString& figure, const char* name, int lowest, int highest) {
  const QString band = QStringLiteral("%1 %2〜%3").arg(text(name)).arg(lowest).arg(highest);
  if (figure.isEmpty()) return QStringLiteral("%1 がありません。").arg(text(name));
  const std::string plain = figure.toStdString();
  bool whole = entryProblem(plain) == EntryProblem::None;
  // Only ASCII digits pass, so a sign, a decimal point or full-width digits are refused here.
  for (const QChar c : figure) whole = whole && c >= u'0' && c <= u'9';
  if (!whole) return QStringLiteral("「%1」は数字だけの整数ではありません（%2）。").arg(figure, band);
  // More than six digits count as just above the range without being converted, since toLongLong
  // gives 0 for a number too long for it. This holds only while the highest bound has at most six
  // digits.
  const long long value = figure.size() > 6 ? highest + 1LL : figure.toLongLong();
  if (value < lowest || value > highest) {
    return QStringLiteral("%1 は範囲外です（%2）。").arg(figure, band);
  }
  // A lone 0 is left to the range check above; 0120 is refused here even when 120 would be in
  // range.
  if (figure.size() > 1 && figure.startsWith(u'0')) {
    return QStringLiteral("「%1」は 0 で始まっています（%2）。").arg(figure, band);
  }
  return {};
}

}  // namespace

QList<Aircraft> AircraftList::aircraft() const {
  QList<Aircraft> all;
  for (const ListLine& line : lines) {
    if (line.aircraft) all.append(*line.aircraft);
  }
  return all;
}

QStringList AircraftList::problems() const {
  QStringList all;
  for (const ListLine& line : lines) {
    if (!line.problem.isEmpty()) all.append(QStringLiteral("%1 行目: %2").arg(line.lineNumber).arg(line.problem));
  }
  return all;
}

// JA12ab and ja12AB are one aircraft; the duplicate check in parseAircraftList relies on this.
bool sameRegistration(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString registrationProblem(const QString& registration) {
  if (registration.isEmpty()) return text("登録記号がありません。");
  if (registration.size() > kRegistrationMaxLength) {
    return QStringLiteral("登録記号「%1」は %2 文字を超えています。").arg(registration).arg(kRegistrationMaxLength);
  }
  // The ranges are spelled out because QChar::isLetterOrNumber would also let kana, kanji and
  // full-width letters through.
  for (const QChar c : registration) {
    const bool allowed = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                         (c >= u'0' && c <= u'9') || c == u'-';
    if (!allowed) {
      return QStringLiteral("登録記号「%1」には英字・数字・ハイフン（半角）しか使えません。").arg(registration);
    }
  }
  return {};
}

QString weightProblem(const QString& weight) {
  return figureProblem(weight, "基本重量", kLowestBasicWeight, kHighestBasicWeight);
}

QString momentProblem(const QString& moment) {
  return figureProblem(moment, "モーメント/100", kLowestBasicMoment, kHighestBasicMoment);
}

// A spreadsheet writes 2026/5/14 for a date it shows so: one-digit months
// and days are read as well.
QString dateProblem(const QString& date) {
  if (date.isEmpty()) return {};
  // The \2 demands the same separator twice: 2026/5/14 and 2026-05-14 match, 2026/5-14 does not.
  static const QRegularExpression shape(QStringLiteral("^(\\d{4})([/-])(\\d{1,2})\\2(\\d{1,2})$"));
  const QRegularExpressionMatch match = shape.match(date);
  const QString form = text("（yyyy/MM/dd か yyyy-MM-dd で書きます）");
  if (!match.hasMatch()) return QStringLiteral("計量日「%1」は日付の形ではありません%2。").arg(date, form);
  // The pattern checks only the shape; QDate refuses days the calendar lacks, such as 2026/2/30.
  const QDate day(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(4).toInt());
  if (!day.isValid()) return QStringLiteral("計量日「%1」という日はありません。").arg(date);
  return {};
}

QString aircraftProblem(const Aircraft& aircraft) {
  // All four checks run, but only the first problem in column order is returned, so a line shows
  // one message at a time.
  for (const QString& problem : {registrationProblem(aircraft.registration), weightProblem(aircraft.weight),
                                 momentProblem(aircraft.moment), dateProblem(aircraft.weighingDate)}) {
    if (!problem.isEmpty()) return problem;
  }
  return {};
}

// The order matters. UTF-8 is strict enough that text in another encoding seldom passes for it, so
// it is tried before the looser sets. Plain ASCII and an empty file come out as Utf8. Shift_JIS is
// the last resort and is not tested here: bytes it cannot decode show up as problems of their own
// lines in parseAircraftList.
ListEncoding detectEncoding(const QByteArray& bytes) {
  if (bytes.startsWith(kMark)) return ListEncoding::Utf8WithMark;
  if (decodeAll(decoderFor(ListEncoding::Utf8), bytes)) return ListEncoding::Utf8;
  if (decodeAll(decoderFor(ListEncoding::SystemCodePage), bytes)) return ListEncoding::SystemCodePage;
  return ListEncoding::ShiftJis;
}

AircraftList parseAircraftList(const QByteArray& bytes) {
  const ListEncoding encoding = detectEncoding(bytes);
  // sizeof counts the terminating zero of kMark, so 4 - 1 skips the three bytes of the mark.
  const QByteArrayView body = encoding == ListEncoding::Utf8WithMark
                                  ? QByteArrayView(bytes).sliced(sizeof kMark - 1)
                                  : QByteArrayView(bytes);
  QList<RawLine> raw = splitLines(body);
  AircraftList list;
  // The header is skipped unread, whatever it says. A file without one loses its first aircraft,
  // and an empty file gives an empty list.
  for (qsizetype i = 1; i < raw.size(); ++i) {  // the first line is the header
    ListLine line{raw[i].lineNumber, std::nullopt, raw[i].bytes, {}};
    const std::optional<QString> decoded = decodeAll(decoderFor(encoding), raw[i].bytes);
    const std::optional<QStringList> fields = decoded ? csvFields(*decoded) : std::nullopt;
    if (!decoded) {
      line.problem = text("文字コードが読めません（UTF-8 か Shift_JIS で保存します）。");
    } else if (!fields) {
      line.problem = text("引用符 \" が閉じていないか、引用符のあとに文字があります。");
    } else if (!blank(*fields)) {
      line.problem = columnProblem(*fields);
      if (line.problem.isEmpty()) {
        const Aircraft aircraft = aircraftOf(*fields);
        line.problem = aircraftProblem(aircraft);
        // Only earlier lines that hold an aircraft are compared. The first valid line keeps the
        // registration and later ones get the problem; a line refused for another reason does not
        // claim its registration.
        for (const ListLine& earlier : list.lines) {
          if (!line.problem.isEmpty()) break;
          if (earlier.aircraft && sameRegistration(earlier.aircraft->registration, aircraft.registration)) {
            line.problem = QStringLiteral("登録記号「%1」は %2 行目にもあります。")
                               .arg(aircraft.registration).arg(earlier.lineNumber);
          }
        }
        // Set only when every check has passed, so a line never has both an aircraft and a
        // problem.
        if (line.problem.isEmpty()) line.aircraft = aircraft;
      }
    }
    list.lines.append(line);
  }
  return list;
}

QString csvField(const QString& field) {
  const bool needsQuotes = field.contains(u',') || field.contains(u'"') || field.contains(u'\r') ||
                           field.contains(u'\n') || field != field.trimmed();
  if (!needsQuotes) return field;
  QString quoted = field;
  // Inner quotes are doubled before the outer pair goes on, which csvFields undoes: 5" becomes
  // "5""".
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

// The header is always written afresh, and aircraft go out as UTF-8 whatever encoding they were
// read in.
QByteArray formatAircraftList(const AircraftList& list) {
  QByteArray bytes(kMark);
  bytes += kHeader;
  bytes += "\r\n";
  for (const ListLine& line : list.lines) {
    if (!line.aircraft) {
      // Refused and blank lines keep their bytes, so saving the list does not discard what the
      // user typed there. The bytes hold no line end of their own; the CR LF below supplies it.
      bytes += line.bytes;
    } else {
      const Aircraft& a = *line.aircraft;
      const QStringList fields{csvField(a.registration), csvField(a.weight), csvField(a.moment),
                               csvField(a.weighingDate), csvField(a.note)};
      bytes += fields.join(u',').toUtf8();
    }
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace wb
