#include "app/stored_figures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QThread>

#include <array>
#include <cstdio>
#include <optional>

#include "app/sheet_layout.h"
#include "engine/conversions.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// What the program shows for each kind of stored file. A figure that cannot
// be read exactly stays empty rather than appear as some other valid figure,
// so the pilot sees the gap and types the figure again.
//
//   no file, a folder, a FIFO or device named qv26kz     both empty
//   a file that cannot be opened for reading            both empty
//   an empty file                                       both empty
//   one line only                                       that figure, the other empty
//   more than two lines                                 the first two; the rest is ignored
//   CR LF, CR alone or LF alone as line ends            all read alike
//   a last line without a line end                      read like the others
//   spaces or tabs around the number                    ignored
//   "12.5", "13.5", "-2.5"                              12, 14, -2 (halves to even)
//   "-50", "+50"                                        -50, 50
//   "0", "-0", "0.4", an empty line                     empty
//   "1e3", "1D3" (exponent, as the fields read it)      1000
//   beyond -32768..32767 after rounding ("99999")       empty: no nearby figure stands in
//   longer than the field's four characters             empty: the field would cut it
//     ("12345", "-1000"), though within 16 bits
//   "abc", "3600abc", "36 00", "3,600", "&H10"          empty: the whole line must be a number
//   a line cut off by the read limit (megabytes         empty: its end was never seen
//     of digits, a huge or binary file)
//   bytes that do not decode in the locale's encoding   empty
//
// Reading stops after storedFiguresReadLimit bytes whatever the file's size.

namespace wb {

namespace {

using Line = std::optional<QByteArray>;

// The start of the file, and whether it is the whole file.
struct Head {
  QByteArray bytes;
  bool whole = false;
};

std::optional<Head> readHead(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  Head head;
  head.bytes = file.read(storedFiguresReadLimit + 1);
  head.whole = head.bytes.size() <= storedFiguresReadLimit;
  if (!head.whole) head.bytes.truncate(storedFiguresReadLimit);
  return head;
}

// CR LF, CR and LF all end a line: a file edited on another system must
// still give its figures. A line not ended within the read limit of a
// longer file is incomplete and counts as absent.
std::array<Line, 2> firstTwoLines(const Head& head) {
  std::array<Line, 2> lines;
  const QByteArray& bytes = head.bytes;
  qsizetype start = 0;
  for (Line& line : lines) {
    if (start >= bytes.size()) break;
    qsizetype end = start;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    if (end == bytes.size() && !head.whole) break;
    line = bytes.mid(start, end - start);
    start = end + 1;
    if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') ++start;
  }
  return lines;
}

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
// halves to the even neighbour; empty for 0 and for anything unreadable.
// A figure longer than its field takes stays empty too, since the field
// would cut 12345 to the different figure 1234.
QString shownFigure(const Line& line, int fieldIndex) {
  if (!line) return {};
  QStringDecoder decoder(QStringConverter::System);
  const QString text = QString(decoder(*line)).trimmed();
  if (decoder.hasError() || !isWholeNumber(text)) return {};
  const std::optional<std::int16_t> value = toInt16(leadingNumber(text.toStdString()));
  if (!value || *value == 0) return {};
  const QString figure = QString::number(*value);
  const int room = kFields.at(static_cast<std::size_t>(fieldIndex)).maxLength;
  return room > 0 && figure.size() > room ? QString() : figure;
}

QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

// The reason only: the window puts its own headline above it.
QString problemText(const QString& reason, bool previousKept) {
  QString text = reason;
  if (previousKept) text += QStringLiteral("前回保存した内容はそのまま残っています。");
  return text;
}

// Write permission as the mode bits grant it. The superuser passes access()
// whatever the mode, yet a file or folder that nobody may write was
// protected on purpose, so the program respects it even then.
bool writeAllowed(const QString& path) {
#ifdef Q_OS_UNIX
  const QByteArray native = QFile::encodeName(path);
  if (::access(native.constData(), W_OK) != 0) return false;
  if (::geteuid() != 0) return true;  // access() has judged ACLs and all
  struct stat status {};
  if (::stat(native.constData(), &status) != 0) return false;
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
#else
  return QFileInfo(path).isWritable();
#endif
}

// Checked before anything is written: a rename replaces even a read-only
// file on Unix, so the new file must never get that far.
std::optional<QString> refusal(const QString& path) {
  const QFileInfo target(path);
  const bool exists = target.exists();
  if (exists && !target.isFile()) {
    return problemText(QStringLiteral("「%1」はファイルではありません。").arg(nativePath(path)),
                       false);
  }
  const QString resolved = exists ? target.canonicalFilePath() : target.absoluteFilePath();
  if (exists && !writeAllowed(resolved)) {
    return problemText(
        QStringLiteral("ファイル「%1」は書き込み禁止です。").arg(nativePath(resolved)), true);
  }
  const QString folder = QFileInfo(resolved).absolutePath();
  if (!writeAllowed(folder)) {
    return problemText(
        QStringLiteral("フォルダ「%1」は書き込み禁止です。").arg(nativePath(folder)), exists);
  }
  return std::nullopt;
}

QByteArray fileBytes(const QString& weightText, const QString& momentText) {
  QStringEncoder encoder(QStringConverter::System);
  QByteArray bytes = encoder(weightText);
  bytes += "\r\n";
  bytes += encoder(momentText);
  bytes += "\r\n";
  return bytes;
}

// The test hook documented in the header. It says on stderr when the pause
// begins, so the test knows the new bytes are written and the old file is
// not yet replaced.
void pauseForTest(const QString& path) {
  const int ms = qEnvironmentVariableIntValue("QV26WB_TEST_SLOW_SAVE_MS");
  if (ms <= 0) return;
  std::fprintf(stderr, "qv26wb: test pause before replacing %s\n", qPrintable(path));
  std::fflush(stderr);
  QThread::msleep(static_cast<unsigned long>(ms));
}

#ifdef Q_OS_UNIX
mode_t currentUmask() {
  // Read, not set: umask() alone would change it for every thread meanwhile.
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
      if (line.startsWith("Umask:")) return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    }
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}
#endif

// The new file takes the old one's mode and owner, so replacing it changes
// nothing but the bytes; a first file gets the mode any new file would get
// (the save's own temporary file would otherwise leave it private).
void carryOverPermissions(const QSaveFile& file, const QString& path) {
#ifdef Q_OS_UNIX
  struct stat old {};
  if (::stat(QFile::encodeName(path).constData(), &old) != 0) {
    ::fchmod(file.handle(), 0666 & ~currentUmask());
    return;
  }
  ::fchmod(file.handle(), old.st_mode & 07777);
  if (::geteuid() == 0 && ::fchown(file.handle(), old.st_uid, old.st_gid) != 0) {
  }
#else
  Q_UNUSED(file);
  Q_UNUSED(path);
#endif
}

// Makes the rename itself survive a power cut, not just the new file's bytes.
void syncFolder(const QString& path) {
#ifdef Q_OS_UNIX
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
#else
  Q_UNUSED(path);
#endif
}

SaveResult failed(const QString& path, const QString& why, bool previousKept) {
  return {false, problemText(QStringLiteral("「%1」に書き込めません（%2）。")
                                 .arg(nativePath(path), why),
                             previousKept)};
}

}  // namespace

QString storedFiguresPath() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/qv26kz");
}

bool fileExists(const QString& path) { return QFileInfo(path).isFile(); }

StoredFigures readStoredFigures(const QString& path) {
  // Only an ordinary file is opened: a FIFO would block start-up and a
  // device could be endless.
  if (!fileExists(path)) return {};
  const std::optional<Head> head = readHead(path);
  if (!head) return {};
  const std::array<Line, 2> lines = firstTwoLines(*head);
  return {shownFigure(lines[0], 0), shownFigure(lines[1], 1)};
}

SaveResult writeStoredFigures(const QString& path, const QString& weightText,
                              const QString& momentText) {
  if (std::optional<QString> problem = refusal(path)) return {false, *problem};
  const bool previousKept = QFileInfo::exists(path);
  const QByteArray bytes = fileBytes(weightText, momentText);
  // QSaveFile writes a new file beside the old one and renames it over the
  // old one at commit. Unbuffered, because a failed write (a full disk)
  // that surfaces only in commit's own flush would still be renamed over
  // the old file, torn; written directly, every failure is seen here or
  // makes commit refuse.
  QSaveFile file(path);
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    return failed(path, file.errorString(), previousKept);
  }
  if (file.write(bytes) != bytes.size()) {
    const QString why = file.errorString();
    file.cancelWriting();  // the new file is discarded, the old one stays
    return failed(path, why, previousKept);
  }
  carryOverPermissions(file, path);
  pauseForTest(path);
  if (!file.commit()) return failed(path, file.errorString(), previousKept);
  syncFolder(path);
  return {true, {}};
}

}  // namespace wb
