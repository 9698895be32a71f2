#include "app/storage/stored_figures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringConverter>

#include <algorithm>
#include <array>
#include <optional>

#include "app/storage/native_path.h"
#include "engine/conversions.h"
#include "engine/entry_text.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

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
#ifdef Q_OS_UNIX
QByteArray localeCharset() {
  // From the environment, whatever the program's own setlocale() did.
  const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", locale_t(nullptr));
  if (locale == locale_t(nullptr)) return {};
  QByteArray charset(::nl_langinfo_l(CODESET, locale));
  ::freelocale(locale);
  if (charset == "ANSI_X3.4-1968" || charset.compare("UTF-8", Qt::CaseInsensitive) == 0) return {};
  return charset;
}
#endif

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

enum class Opened { Read, NotAFile, Unreadable };

// The file's first bytes, at most the scan limit, and whether more follow.
struct Head {
  Opened opened = Opened::NotAFile;
  QByteArray bytes;
  bool more = false;
};

#ifdef Q_OS_UNIX
// Opened without waiting, and read only once it shows itself an ordinary
// file: a FIFO or a device put in the file's place meanwhile is never read.
Head readHead(const QString& path) {
  Head head;
  const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    head.opened = errno == ENOENT ? Opened::NotAFile : Opened::Unreadable;
    return head;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return head;
  }
  // One byte beyond the limit tells whether the file goes on.
  QByteArray bytes(storedFiguresScanLimit + 1, Qt::Uninitialized);
  qsizetype filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + filled, std::size_t(bytes.size() - filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      head.opened = Opened::Unreadable;
      return head;
    }
    if (got == 0) break;
    filled += got;
  }
  ::close(fd);
  head.opened = Opened::Read;
  head.more = filled > storedFiguresScanLimit;
  bytes.truncate(std::min<qsizetype>(filled, storedFiguresScanLimit));
  head.bytes = bytes;
  return head;
}
#else
Head readHead(const QString& path) {
  Head head;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    head.opened = Opened::Unreadable;
    return head;
  }
  head.bytes = file.read(storedFiguresScanLimit + 1);
  if (file.error() != QFileDevice::NoError) {
    head.opened = Opened::Unreadable;
    head.bytes.clear();
    return head;
  }
  head.opened = Opened::Read;
  head.more = head.bytes.size() > storedFiguresScanLimit;
  head.bytes.truncate(std::min<qsizetype>(head.bytes.size(), storedFiguresScanLimit));
  return head;
}
#endif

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

// What lies at a path, the path itself not followed.
enum class Kind { Missing, Link, File, Other };

#ifdef Q_OS_UNIX
Kind kindAt(const QString& path) {
  struct stat status {};
  if (::lstat(nativePath(path).constData(), &status) != 0) return Kind::Missing;
  if (S_ISLNK(status.st_mode)) return Kind::Link;
  return S_ISREG(status.st_mode) ? Kind::File : Kind::Other;
}

bool isFolder(const QString& path) {
  struct stat status {};
  return ::stat(nativePath(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Write permission as the mode bits grant it. The superuser passes access()
// whatever the mode, yet a file or folder that nobody may write was
// protected on purpose, so the program respects it even then.
bool writeAllowed(const QString& path) {
  const QByteArray native = nativePath(path);
  if (::access(native.constData(), W_OK) != 0) return false;
  if (::geteuid() != 0) return true;  // access() has judged ACLs and all
  struct stat status {};
  if (::stat(native.constData(), &status) != 0) return false;
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}
#else
Kind kindAt(const QString& path) {
  const QFileInfo target(path);
  if (target.isSymbolicLink()) return Kind::Link;
  if (!target.exists()) return Kind::Missing;
  return target.isFile() ? Kind::File : Kind::Other;
}

bool isFolder(const QString& path) { return QFileInfo(path).isDir(); }

bool writeAllowed(const QString& path) { return QFileInfo(path).isWritable(); }
#endif

// Checked before anything is written: a rename replaces even a read-only
// file on Unix, so the new file must never get that far. The stored file is
// this program's own: a symbolic link in its place (in a shared folder,
// another user's file behind it) is never written through or replaced.
std::optional<QString> refusal(const QString& path) {
  if (path.isEmpty()) {
    // Never some other folder in its place, the file system's root least of all.
    return QStringLiteral("このプログラムのフォルダの名前をシステムから得られないため、保存する場所がありません。");
  }
  const Kind kind = kindAt(path);
  if (kind == Kind::Link) return linkRefusal(path);
  const bool exists = kind != Kind::Missing;
  if (kind == Kind::Other) {
    return problemText(QStringLiteral("「%1」はファイルではありません。").arg(displayPath(path)),
                       false);
  }
  if (exists && !writeAllowed(path)) {
    return problemText(QStringLiteral("ファイル「%1」は書き込み禁止です。").arg(displayPath(path)),
                       true);
  }
  const QString folder = folderOf(path);
  if (!isFolder(folder)) {
    return problemText(QStringLiteral("フォルダ「%1」が見つかりません。").arg(displayPath(folder)),
                       false);
  }
  if (!writeAllowed(folder)) {
    return problemText(
        QStringLiteral("フォルダ「%1」は書き込み禁止です。").arg(displayPath(folder)), exists);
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

#ifdef Q_OS_UNIX
// The hidden name a new file has beside the stored one before the rename,
// by which a leftover is known at the next start: ".qv26kz." and six
// letters or digits, as mkostemp makes them.
constexpr char kNewFilePrefix[] = ".qv26kz.";
constexpr int kNewFileSuffixLength = 6;

bool isNewFileName(const QByteArray& name) {
  constexpr qsizetype prefixLength = sizeof kNewFilePrefix - 1;
  if (name.size() != prefixLength + kNewFileSuffixLength || !name.startsWith(kNewFilePrefix)) {
    return false;
  }
  for (qsizetype i = prefixLength; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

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

// The new file takes the old one's owner, group and mode, so replacing it
// changes nothing but the bytes; a first file gets the mode any new file
// would get (the new file is created private, 0600). The superuser may set
// any owner, so a save with sudo leaves the file its owner's; a user may
// set only a group he belongs to, and keeps at least that. The mode comes
// last, since a change of owner clears the set-id bits.
void carryOverPermissions(int fd, const QByteArray& path) {
  struct stat old {};
  if (::lstat(path.constData(), &old) != 0 || !S_ISREG(old.st_mode)) {
    ::fchmod(fd, 0666 & ~currentUmask());
    return;
  }
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
    // Neither is the process's to set: the file becomes its own, as any file it makes.
  }
  ::fchmod(fd, old.st_mode & 07777);
}

// Makes the rename itself survive a power cut, not just the new file's bytes.
void syncFolder(const QByteArray& folder) {
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// 0 when every byte is written, the reason otherwise.
int writeAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    done += written;
  }
  return 0;
}

// The new file, created where nothing was: unnamed where the system allows
// it (a program killed half-way then leaves nothing behind in the folder),
// else under a fresh name of its own. No link is followed, nothing that was
// there before is opened.
int openNewFile(const QByteArray& folder, QByteArray* name) {
#ifdef O_TMPFILE
  const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    name->clear();
    return fd;
  }
#endif
  *name = folder + '/' + kNewFilePrefix + QByteArray(kNewFileSuffixLength, 'X');
  return ::mkostemp(name->data(), O_CLOEXEC);
}

#ifdef O_TMPFILE
QByteArray randomNewFileName() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QByteArray name(kNewFilePrefix);
  for (int i = 0; i < kNewFileSuffixLength; ++i) {
    name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
  }
  return name;
}
#endif

// An unnamed new file gets its name in the folder just before the rename.
// 0 when it has one, the reason otherwise.
int nameNewFile(int fd, const QByteArray& folder, QByteArray* name) {
  if (!name->isEmpty()) return 0;
#ifdef O_TMPFILE
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
  for (int attempt = 0; attempt < 64; ++attempt) {
    *name = folder + '/' + randomNewFileName();
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name->constData(), AT_SYMLINK_FOLLOW) == 0) {
      return 0;
    }
    if (errno == EEXIST) continue;
    // Without /proc: by the descriptor itself, which needs more privilege.
    if (::linkat(fd, "", AT_FDCWD, name->constData(), AT_EMPTY_PATH) == 0) return 0;
    const int error = errno;
    name->clear();
    return error;
  }
  name->clear();
  return EEXIST;
#else
  Q_UNUSED(fd);
  Q_UNUSED(folder);
  return EINVAL;
#endif
}

// The new file is filled, synced and renamed over the stored name.
// rename() replaces the name itself: should a link appear there after the
// last look, the link is replaced and its target is never touched.
SaveResult replaceFile(const QString& path, const QByteArray& bytes, bool previousKept) {
  const QByteArray native = nativePath(path);
  const QByteArray folder = nativePath(folderOf(path));
  QByteArray name;
  const int fd = openNewFile(folder, &name);
  if (fd < 0) return failed(path, errnoText(errno), previousKept);
  const auto discard = [&](const SaveResult& result) {
    if (!name.isEmpty()) ::unlink(name.constData());
    ::close(fd);
    return result;
  };
  const auto discardFor = [&](int error) { return discard(failed(path, errnoText(error), previousKept)); };
  if (const int error = writeAll(fd, bytes)) return discardFor(error);
  carryOverPermissions(fd, native);
  if (::fsync(fd) != 0) return discardFor(errno);
  if (beforeReplaceHook != nullptr) beforeReplaceHook(path);
  // The last look before the rename: a link made while the program ran.
  struct stat now {};
  if (::lstat(native.constData(), &now) == 0 && S_ISLNK(now.st_mode)) {
    return discard({false, linkRefusal(path)});
  }
  if (const int error = nameNewFile(fd, folder, &name)) return discardFor(error);
  if (::rename(name.constData(), native.constData()) != 0) return discardFor(errno);
  ::close(fd);
  syncFolder(folder);
  return {true, {}};
}
#else
// QSaveFile writes a new file beside the old one and renames it over the
// old one at commit. Unbuffered, because a failed write (a full disk) that
// surfaces only in commit's own flush would still be renamed over the old
// file, torn; written directly, every failure is seen here or makes commit
// refuse.
SaveResult replaceFile(const QString& path, const QByteArray& bytes, bool previousKept) {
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
  if (beforeReplaceHook != nullptr) beforeReplaceHook(path);
  if (QFileInfo(path).isSymbolicLink()) {
    file.cancelWriting();
    return {false, linkRefusal(path)};
  }
  if (!file.commit()) return failed(path, file.errorString(), previousKept);
  return {true, {}};
}
#endif

}  // namespace

QString storedFiguresPath() {
  const QString folder = programFolder();
  if (folder.isEmpty()) return {};
  return folder.endsWith(u'/') ? folder + QStringLiteral("qv26kz") : folder + QStringLiteral("/qv26kz");
}

#ifdef Q_OS_UNIX
bool fileExists(const QString& path) {
  struct stat status {};
  return ::stat(nativePath(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}
#else
bool fileExists(const QString& path) { return QFileInfo(path).isFile(); }
#endif

StoredFigures readStoredFigures(const QString& path, int fieldLength) {
  // Only an ordinary file is opened: a FIFO would block start-up and a
  // device could be endless.
  if (path.isEmpty() || !fileExists(path)) return {};
  const Head head = readHead(path);
  StoredFigures stored;
  if (head.opened != Opened::Read) {
    stored.unreadable = head.opened == Opened::Unreadable;
    return stored;
  }
  const std::array<StoredLine, 2> lines =
      firstStoredLines(head.bytes, head.more, &fileConverter<QStringDecoder>);
  const std::optional<QString> weight = shownFigure(lines[0], fieldLength);
  const std::optional<QString> moment = shownFigure(lines[1], fieldLength);
  stored.weightText = weight.value_or(QString());
  stored.momentText = moment.value_or(QString());
  stored.notFigures = !weight || !moment;
  return stored;
}

SaveResult writeStoredFigures(const QString& path, const QString& weightText,
                              const QString& momentText) {
  return replaceFileBytes(path, lineBytes(weightText) + lineBytes(momentText));
}

SaveResult replaceFileBytes(const QString& path, const QByteArray& bytes) {
  if (std::optional<QString> problem = refusal(path)) return {false, *problem};
  const bool previousKept = kindAt(path) != Kind::Missing;
  return replaceFile(path, bytes, previousKept);
}

#ifdef Q_OS_UNIX
void removeLeftoverSaves(const QString& path) {
  if (path.isEmpty()) return;
  DIR* folder = ::opendir(nativePath(folderOf(path)).constData());
  if (folder == nullptr) return;
  const int folderFd = ::dirfd(folder);
  while (const dirent* entry = ::readdir(folder)) {
    if (!isNewFileName(QByteArray(entry->d_name))) continue;
    struct stat status {};
    if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Another user's file, or anything but an ordinary file, is not ours to remove.
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) continue;
    ::unlinkat(folderFd, entry->d_name, 0);
  }
  ::closedir(folder);
}
#else
// QSaveFile's new file is "qv26kz." and six letters, in plain sight and
// named as the user's own copy "qv26kz.backup" could be: nothing is
// removed that might be his.
void removeLeftoverSaves(const QString&) {}
#endif

void setBeforeReplaceHook(BeforeReplaceHook hook) { beforeReplaceHook = hook; }

}  // namespace wb
