#include "app/storage/aircraft_file.h"

#include <QFile>

#include "app/storage/native_path.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace wb {

QString aircraftListPath(const QString& storedFiguresPath) {
  if (storedFiguresPath.isEmpty()) return {};
  const QString folder = folderOf(storedFiguresPath);
  return folder.endsWith(u'/') ? folder + QString::fromLatin1(kAircraftListName)
                               : folder + u'/' + QString::fromLatin1(kAircraftListName);
}

namespace {

QString cannotRead(const QString& path, const QString& why) {
  return QStringLiteral("「%1」を読めません（%2）。").arg(displayPath(path), why);
}

#ifdef Q_OS_UNIX
// Opened by its own bytes without waiting, and read only once it shows
// itself an ordinary file: a FIFO put in its place is never read.
bool readBytes(const QString& path, QByteArray* bytes, QString* problem) {
  const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *problem = cannotRead(path, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  struct stat status {};
  QFile file;
  const bool opened = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                      file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
  if (!opened) {
    ::close(fd);
    *problem = cannotRead(path, QStringLiteral("ファイルではありません"));
    return false;
  }
  *bytes = file.read(kAircraftListLimit + 1);
  return true;
}
#else
bool readBytes(const QString& path, QByteArray* bytes, QString* problem) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *problem = cannotRead(path, file.errorString());
    return false;
  }
  *bytes = file.read(kAircraftListLimit + 1);
  return true;
}
#endif

}  // namespace

ListFile readAircraftFile(const QString& path) {
  ListFile file;
  if (path.isEmpty() || !fileExists(path)) return file;
  file.present = true;
  QByteArray bytes;
  if (!readBytes(path, &bytes, &file.unreadable)) return file;
  if (bytes.size() > kAircraftListLimit) {
    file.unreadable = QStringLiteral("「%1」は大きすぎるため読んでいません。").arg(displayPath(path));
    return file;
  }
  file.list = parseAircraftList(bytes);
  return file;
}

SaveResult writeAircraftFile(const QString& path, const AircraftList& list) {
  return replaceFileBytes(path, formatAircraftList(list));
}

}  // namespace wb
