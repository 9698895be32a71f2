/*
 * Builds one CSV row from a load sheet and a log entry and appends it to a file. logFields gives
 * the values, csvLine quotes and joins them, and appendLogRow passes the bytes to the platform's
 * appendBytes, which puts the header first when the file is empty. Success is reported only once
 * the row is written, flushed and the file closed. logHeader and logFields must keep the same
 * columns in the same order, since nothing compares them.
 */
#include "app/printing/record_log.h"

#include <QDir>
#include <QFile>

#include <array>
#include <string_view>

#include "engine/envelope.h"

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#else

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace wb {
namespace {

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The twelve entries' columns, in the order of kEntryFields.
constexpr std::array<const char*, kEntryFields.size()> kEntryColumns{
    "基本重量 (Lbs)", "基本重量 モーメント/100", "前席-1", "前席-2", "後席-1", "後席-2",
    "機首貨物", "リヤシート", "後部貨物", "搭載燃料", "タクシー消費燃料", "フライト消費燃料"};

// Space at either end is quoted too, so a reader that trims bare fields keeps it. The empty test
// comes first because front() and back() need a character.
bool needsQuotes(const QString& field) {
  if (field.isEmpty()) return false;
  if (field.front().isSpace() || field.back().isSpace()) return true;
  for (QChar c : field) {
    if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') return true;
  }
  return false;
}

// Inner quotes are doubled before the outer pair goes on: 5"x becomes "5""x".
QString csvField(const QString& field) {
  if (!needsQuotes(field)) return field;
  QString quoted = field;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

// Both values go in through one arg() call, so a %2 within the path is not taken for the reason's
// place.
QString cannotWrite(const QString& path, const QString& reason) {
  return QStringLiteral("記録の一覧「%1」に書き込めませんでした（%2）。")
      .arg(QDir::toNativeSeparators(path), reason);
}

// The byte order mark lets spreadsheet programs recognise UTF-8. It belongs only at the start of a
// file, so it travels with the header.
QByteArray headerBytes() { return QByteArray("\xEF\xBB\xBF") + csvLine(logHeader()); }

#ifdef Q_OS_WIN

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool writeAll(int fd, const QByteArray& bytes) {
  const char* next = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    // _write returns its count as an int, so long data goes out in pieces of at most 1 MiB.
    const int chunk = static_cast<int>(std::min<qsizetype>(left, 1 << 20));
    const int written = ::_write(fd, next, static_cast<unsigned>(chunk));
    if (written <= 0) return false;
    next += written;
    left -= written;
  }
  return true;
}

// _O_APPEND moves to the end before every write; only one window runs on
// the folder, so no other writer comes between.
LogResult appendBytes(const QString& path, const QByteArray& row) {
  // Binary mode keeps the row's CR LF from being written as CR CR LF.
  const int fd = ::_wopen(reinterpret_cast<const wchar_t*>(path.utf16()),
                          _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
  if (fd < 0) return {false, cannotWrite(path, errnoText(errno))};
  // The length before the write decides whether a header is due, and is the point to cut back to
  // if the write fails.
  const long long size = ::_filelengthi64(fd);
  LogResult result{true, {}};
  if (size < 0) {
    result = {false, cannotWrite(path, errnoText(errno))};
  } else if (!writeAll(fd, size == 0 ? headerBytes() + row : row)) {
    // The message is made before the file is cut back, as those calls may overwrite errno.
    result = {false, cannotWrite(path, errnoText(errno))};
    // A full disk may have taken part of the row: the rows before it stay
    // as they were, without a broken one after them.
    if (::_chsize_s(fd, size) == 0) ::_commit(fd);
  } else if (::_commit(fd) != 0) {
    result = {false, cannotWrite(path, errnoText(errno))};
  }
  // A close error is reported only if all went well before it; otherwise the first reason stands.
  if (::_close(fd) != 0 && result.written) result = {false, cannotWrite(path, errnoText(errno))};
  return result;
}

#else

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool writeAll(int fd, const QByteArray& bytes) {
  const char* next = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
    // A signal that arrives before any byte is written is no failure, so the call is repeated.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    next += written;
    left -= written;
  }
  return true;
}

// O_APPEND puts every write at the end, whatever else has the file open;
// a link or a FIFO of that name is refused rather than followed or waited on.
LogResult appendBytes(const QString& path, const QByteArray& row) {
  const QByteArray native = QFile::encodeName(path);
  // O_NOFOLLOW makes the open fail on a link. O_NONBLOCK stops it waiting for a FIFO's reader; a
  // FIFO that already has one opens, and the S_ISREG test then refuses it.
  const int fd = ::open(native.constData(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) return {false, cannotWrite(path, errnoText(errno))};
  struct stat status {};
  LogResult result{true, {}};
  if (::fstat(fd, &status) != 0) {
    result = {false, cannotWrite(path, errnoText(errno))};
  } else if (!S_ISREG(status.st_mode)) {
    result = {false, cannotWrite(path, QStringLiteral("通常のファイルではありません"))};
  } else if (!writeAll(fd, status.st_size == 0 ? headerBytes() + row : row)) {
    result = {false, cannotWrite(path, errnoText(errno))};
    // A full disk may have taken part of the row: the rows before it stay
    // as they were, without a broken one after them.
    if (::ftruncate(fd, status.st_size) == 0) ::fsync(fd);
  } else if (::fsync(fd) != 0) {
    result = {false, cannotWrite(path, errnoText(errno))};
  }
  if (::close(fd) != 0 && result.written) result = {false, cannotWrite(path, errnoText(errno))};
  return result;
}

#endif

}  // namespace

// With three conditions this makes 2 + 12 + 3 * 4 + 2 = 28 columns.
QStringList logHeader() {
  QStringList header{QStringLiteral("日時"), QStringLiteral("登録記号")};
  for (const char* column : kEntryColumns) header << QString::fromUtf8(column);
  for (LoadCondition condition : kConditions) {
    const QString caption = fromUtf8(conditionCaption(condition));
    for (const char* column : {" 重量 (Lbs)", " モーメント/100", " 重心 (in)", " 判定"}) {
      header << caption + QString::fromUtf8(column);
    }
  }
  header << QStringLiteral("出力先") << QStringLiteral("版");
  return header;
}

// An empty text still takes its column, so later values stay under their headings.
QStringList logFields(const LoadSheet& sheet, const LogEntry& entry) {
  QStringList fields{isoTimeWithOffset(entry.at), entry.registration};
  for (int field : kEntryFields) fields << QString::fromStdString(sheet.txt.at(field));
  for (LoadCondition condition : kConditions) {
    const ConditionFields at = conditionFields(condition);
    fields << QString::fromStdString(sheet.txt.at(at.weight))
           << QString::fromStdString(sheet.txt.at(at.moment))
           << QString::fromStdString(sheet.txt.at(at.cg)).trimmed()
           << fromUtf8(verdictText(sheet.judgement(condition).verdict));
  }
  fields << entry.destination << entry.version;
  return fields;
}

QString isoTimeWithOffset(const QDateTime& at) {
  const int offset = at.offsetFromUtc();
  // Taken from the absolute value, since the remainder of a negative number would bring a second
  // minus sign: -12600 seconds gives 210 minutes, written -03:30.
  const int minutes = (offset < 0 ? -offset : offset) / 60;
  return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? u'-' : u'+') +
         QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
}

QByteArray csvLine(const QStringList& fields) {
  QStringList quoted;
  quoted.reserve(fields.size());
  for (const QString& field : fields) quoted << csvField(field);
  // The closing CR LF makes the next appended row start on its own line.
  return quoted.join(u',').toUtf8() + "\r\n";
}

LogResult appendLogRow(const QString& logPath, const QStringList& fields) {
  return appendBytes(logPath, csvLine(fields));
}

}  // namespace wb
