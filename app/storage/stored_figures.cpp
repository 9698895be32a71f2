#include "app/storage/stored_figures.h"

#include <QStringConverter>

#include <algorithm>
#include <array>
#include <optional>

#include "app/storage/held_folder.h"
#include "app/storage/locale_charset.h"
#include "app/storage/native_path.h"
#include "engine/conversions.h"
#include "engine/entry_text.h"


// What the program shows for each kind of stored file. A figure that cannot
// be read exactly stays empty rather than appear as some other valid figure,
// so the pilot sees the gap and types the figure again. A file whose lines
// do not both read as figures (marked *) is kept as it is at close unless
// the user types basic figures: what it held may still be worth something.
//
//   no file, a folder, a FIFO or device named qv26kz     both empty
//   a file that cannot be opened for reading            both empty *
//   an empty file                                       both empty
//   one line only                                       that figure, the other empty
//   more than two lines                                 the first two; the rest is ignored
//   CR LF, CR alone or LF alone as line ends            all read alike
//   CR CR LF (a file converted to CR LF twice)          one line end
//   LF CR (CR LF with its halves swapped)               one line end
//   a blank line where more text follows the two lines  that field empty *: the
//     (line ends of some other kind)                      figure may lie further on
//   UTF-16 after a byte-order mark (an editor's         read like the others
//     "Unicode"); a UTF-8 byte-order mark               skipped
//   a last line without a line end                      read like the others
//   spaces or tabs around the number, however many      ignored
//   "12.5", "13.5", "-2.5"                              12, 14, -2 (halves to even)
//   "-50", "+50"                                        -50, 50
//   "0", "-0", "0.4", an empty line                     empty
//   "1e3", "1D3" (exponent, as the fields read it)      1000
//   beyond -32768..32767 after rounding ("99999")       empty *: no nearby figure stands in
//   longer than the field's four characters             empty *: the field would cut it
//     ("12345", "-1000"), though within 16 bits
//   "abc", "3600abc", "36 00", "3,600", "&H10"          empty *: the whole line must be a number
//   a line longer than storedFiguresLineLimit           empty *, that line alone
//     without its blanks (megabytes of digits)
//   a line not ended within storedFiguresScanLimit      empty *, and so is any line after it
//   bytes that do not decode in the locale's encoding,  empty *
//     an incomplete character at the end included
//
// Reading stops after storedFiguresScanLimit bytes whatever the file's size.

namespace wb {

namespace {

BeforeReplaceHook beforeReplaceHook = nullptr;

// ---- The file's character set ------------------------------------------

// The texts are kept in the system's own character set, as Windows keeps
// them in its ANSI code page: elsewhere the one the locale names (LC_ALL,
// LC_CTYPE, LANG), so a Japanese system with a Shift_JIS locale gets
// Shift_JIS. A locale with no character set of its own (C, POSIX), an
// unknown locale and a set that cannot be converted give UTF-8. Digits,
// signs and the full stop are the same bytes in every one of them.

constexpr QStringConverter::Flags kConverterFlags = QStringConverter::Flag::Stateless;

// The file's character set both ways (a QStringEncoder or a QStringDecoder).
template <typename Converter>
Converter fileConverter() {
#ifdef Q_OS_UNIX
  const QByteArray charset = localeCharset();
  if (!charset.isEmpty()) {
    Converter converter(charset.constData(), kConverterFlags);
    if (converter.isValid()) return converter;
  }
  return Converter(QStringConverter::Utf8, kConverterFlags);
#else
  return Converter(QStringConverter::System, kConverterFlags);
#endif
}

// ---- Reading ---------------------------------------------------------------

// The number syntax of the entry fields (sign, digits with one full stop,
// an E or D exponent), but it must fill the whole line.
bool isWholeNumber(const QString& text) {
  qsizetype i = 0;
  const auto digitsFrom = [&text](qsizetype& at) {
    const qsizetype start = at;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') ++at;
    return at - start;
  };
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
  qsizetype mantissaDigits = digitsFrom(i);
  if (i < text.size() && text[i] == u'.') {
    ++i;
    mantissaDigits += digitsFrom(i);
  }
  if (mantissaDigits == 0) return false;
  if (i < text.size() && QStringLiteral("EeDd").contains(text[i])) {
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    if (digitsFrom(i) == 0) return false;
  }
  return i == text.size();
}

// The text shown for one stored line: its value through a 16-bit integer,
// halves to the even neighbour; empty for 0 and for a blank line. Nothing
// for a line that does not read as a figure the field can show: not a
// number, beyond 16 bits, or longer than its field takes, since the field
// would cut 12345 to the different figure 1234.
std::optional<QString> shownFigure(const StoredLine& line, int fieldLength) {
  if (!line) return std::nullopt;
  // Full-width digits, full stop and minus, which an earlier version wrote
  // as they were pasted, read as the figure they show.
  const QString text = QString::fromStdString(halfWidthFigures(line->toStdString())).trimmed();
  if (text.isEmpty()) return QString();
  if (!isWholeNumber(text)) return std::nullopt;
  const std::optional<std::int16_t> value = toInt16(leadingNumber(text.toStdString()));
  if (!value) return std::nullopt;
  if (*value == 0) return QString();
  const QString figure = QString::number(*value);
  if (fieldLength > 0 && figure.size() > fieldLength) return std::nullopt;
  return figure;
}

// ---- Writing ---------------------------------------------------------------

// The reason only: the window puts its own headline above it.
QString problemText(const QString& reason, bool previousKept) {
  QString text = reason;
  if (previousKept) text += QStringLiteral("前回保存した内容はそのまま残っています。");
  return text;
}

QString linkRefusal(const QString& path) {
  return QStringLiteral("「%1」はシンボリックリンクです。リンクもその先のファイルも変更していません。")
      .arg(displayPath(path));
}

// The folder of a stored file's path, held from the first time it is
// named, and the file's bare name in it.
const HeldFolder& heldFolderOf(const QString& path) { return HeldFolder::of(folderOf(path)); }

QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// Checked before anything is written: a rename replaces even a read-only
// file on Unix, so the new file must never get that far. The stored file is
// this program's own: a symbolic link in its place (in a shared folder,
// another user's file behind it) is never written through or replaced.
std::optional<QString> refusal(const QString& path) {
  if (path.isEmpty()) {
    // Never some other folder in its place, the file system's root least of all.
    return QStringLiteral("このプログラムのフォルダの名前をシステムから得られないため、保存する場所がありません。");
  }
  const HeldFolder& folder = heldFolderOf(path);
  const QString name = fileNameOf(path);
  if (!folder.present()) {
    return problemText(
        QStringLiteral("フォルダ「%1」が見つかりません。").arg(displayPath(folder.path())), false);
  }
  const FileKind kind = fileKindIn(folder, name);
  if (kind == FileKind::Link) return linkRefusal(path);
  const bool exists = kind != FileKind::Missing;
  if (kind == FileKind::Other) {
    return problemText(QStringLiteral("「%1」はファイルではありません。").arg(displayPath(path)),
                       false);
  }
  if (exists && !fileWritableIn(folder, name)) {
    return problemText(QStringLiteral("ファイル「%1」は書き込み禁止です。").arg(displayPath(path)),
                       true);
  }
  if (!folder.writable()) {
    return problemText(
        QStringLiteral("フォルダ「%1」は書き込み禁止です。").arg(displayPath(folder.path())), exists);
  }
  return std::nullopt;
}

// One line of the file. Each text has an encoder of its own, so whatever
// one of them holds (a character the character set lacks, half of one)
// stays on its own line; a line break inside a text, which a pasted text
// can bring, is written as a blank for the same reason, and the line then
// reads as no figure.
QByteArray lineBytes(const QString& text) {
  QString line = text;
  line.replace(u'\r', u' ').replace(u'\n', u' ');
  QStringEncoder encoder = fileConverter<QStringEncoder>();
  QByteArray bytes = encoder(line);
  bytes += "\r\n";
  return bytes;
}

SaveResult failed(const QString& path, const QString& why, bool previousKept) {
  return {false, problemText(QStringLiteral("「%1」に書き込めません（%2）。")
                                 .arg(displayPath(path), why),
                             previousKept)};
}

}  // namespace

QString storedFiguresPath() {
  const QString folder = programFolder();
  if (folder.isEmpty()) return {};
  return folder.endsWith(u'/') ? folder + QStringLiteral("qv26kz") : folder + QStringLiteral("/qv26kz");
}

bool fileExists(const QString& path) {
  return !path.isEmpty() && isFileIn(heldFolderOf(path), fileNameOf(path));
}

StoredFigures readStoredFigures(const QString& path, int fieldLength) {
  // Only an ordinary file is opened: a FIFO would block start-up and a
  // device could be endless.
  if (path.isEmpty() || !fileExists(path)) return {};
  const FileHead head = readFileIn(heldFolderOf(path), fileNameOf(path), storedFiguresScanLimit);
  StoredFigures stored;
  if (head.opened != FileHead::Opened::Read) {
    stored.unreadable = head.opened == FileHead::Opened::Unreadable;
    return stored;
  }
  bool textAfter = false;
  const std::array<StoredLine, 2> lines =
      firstStoredLines(head.bytes, head.more, &fileConverter<QStringDecoder>, &textAfter);
  const std::optional<QString> weight = shownFigure(lines[0], fieldLength);
  const std::optional<QString> moment = shownFigure(lines[1], fieldLength);
  stored.weightText = weight.value_or(QString());
  stored.momentText = moment.value_or(QString());
  stored.notFigures = !weight || !moment;
  // A blank line shown while the file goes on with more: line ends of a
  // kind not read as one (a line doubled somewhere), not an empty figure.
  const auto blank = [](const StoredLine& line) { return line && line->isEmpty(); };
  stored.linesAstray = textAfter && (blank(lines[0]) || blank(lines[1]));
  return stored;
}

SaveResult writeStoredFigures(const QString& path, const QString& weightText,
                              const QString& momentText) {
  return replaceFileBytes(path, lineBytes(weightText) + lineBytes(momentText));
}

SaveResult replaceFileBytes(const QString& path, const QByteArray& bytes) {
  if (std::optional<QString> problem = refusal(path)) return {false, *problem};
  const HeldFolder& folder = heldFolderOf(path);
  const QString name = fileNameOf(path);
  const bool previousKept = fileKindIn(folder, name) != FileKind::Missing;
  const auto hook = [&path] {
    if (beforeReplaceHook != nullptr) beforeReplaceHook(path);
  };
  const Replacement replaced =
      replaceFileIn(folder, name, bytes, hook);
  if (replaced.done) return {true, {}};
  if (replaced.linkFound) return {false, linkRefusal(path)};
  return failed(path, replaced.why, previousKept);
}

void removeLeftoverSaves(const QString& path) {
  if (path.isEmpty()) return;
  removeLeftoverSavesIn(heldFolderOf(path), fileNameOf(path));
}

void setBeforeReplaceHook(BeforeReplaceHook hook) { beforeReplaceHook = hook; }

}  // namespace wb
