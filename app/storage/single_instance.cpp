#include "app/storage/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

#include "app/storage/held_folder.h"
#include "app/storage/native_path.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace wb {

namespace {

// A folder no other user can write, or nothing: in a folder others may
// write (/tmp, where Qt would go without XDG_RUNTIME_DIR) anyone could
// plant a FIFO or a lock of his own under the name.
QString privateRuntimeFolder() {
#ifdef Q_OS_UNIX
  const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
  if (!folder.startsWith('/')) return {};
  struct stat status {};
  if (::stat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode)) return {};
  if (status.st_uid != ::geteuid() || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return {};
  return pathFromNative(folder);
#else
  // The program's folder in the user's own local application data, which
  // only he may write; not the profile's top, where every folder the
  // program ran from would leave a file in sight.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  if (folder.isEmpty() || !QDir().mkpath(folder)) return {};
  return folder;
#endif
}

// The stored file's folder as one name however it was reached: through
// links, "..", or (on Windows) in another case.
QByteArray folderKey(const QString& storedFiguresPath) {
  // A folder without a name is no other folder either, the current one least of all.
  if (storedFiguresPath.isEmpty()) return QByteArrayLiteral("<a folder without a name>");
  const QString folder = folderOf(storedFiguresPath);
#ifdef Q_OS_UNIX
  if (char* resolved = ::realpath(nativePath(folder).constData(), nullptr)) {
    const QByteArray key(resolved);
    std::free(resolved);
    return key;
  }
  return nativePath(QDir::cleanPath(folder));
#else
  QString canonical = QDir(folder).canonicalPath();
  if (canonical.isEmpty()) canonical = QDir::cleanPath(QDir(folder).absolutePath());
  return canonical.toLower().toUtf8();
#endif
}

#ifdef Q_OS_UNIX
constexpr char kOldLockName[] = "qv26kz.lock";

// An earlier version's lock file, opened without following a link or
// waiting, when it is an ordinary file; -1 otherwise.
int openOldLockFile(const HeldFolder& folder) {
  const int fd = ::openat(folder.descriptor(), kOldLockName,
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// An earlier version's window open on the same folder holds its lock file.
bool earlierVersionRuns(const HeldFolder& folder) {
  const int fd = openOldLockFile(folder);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}
#endif

}  // namespace

SingleInstance::SingleInstance(const QString& storedFiguresPath)
    : storedFiguresPath_(storedFiguresPath) {}

QString SingleInstance::lockPath(const QString& storedFiguresPath) {
  if (storedFiguresPath.isEmpty()) return {};
  return storedFiguresPath + QStringLiteral(".lock");
}

QString SingleInstance::lockPlace(const QString& storedFiguresPath) {
#ifdef Q_OS_UNIX
  if (storedFiguresPath.isEmpty()) return {};
  return folderOf(storedFiguresPath);
#else
  return lockPath(storedFiguresPath);
#endif
}

QString SingleInstance::runtimeLockPath(const QString& storedFiguresPath) {
  const QString folder = privateRuntimeFolder();
  if (folder.isEmpty()) return {};
  const QByteArray key = QCryptographicHash::hash(folderKey(storedFiguresPath),
                                                  QCryptographicHash::Sha256).toHex().left(24);
  return folder + QStringLiteral("/qv26wb-") + QString::fromLatin1(key) + QStringLiteral(".lock");
}

bool SingleInstance::holdsLock() const { return beside_.held() || runtime_.held(); }

// The folder first: of starts at the same instant only one takes it, and
// the others are refused before they touch the second lock, so two starts
// can never each hold one of them and refuse each other.
bool SingleInstance::acquire() {
  if (holdsLock()) return true;
#ifdef Q_OS_UNIX
  if (!storedFiguresPath_.isEmpty()) {
    const HeldFolder& folder = HeldFolder::of(folderOf(storedFiguresPath_));
    if (beside_.takeFolder(folder.descriptor()) == FileLock::Result::Held) return false;
    if (beside_.held() && earlierVersionRuns(folder)) {
      beside_.release();
      return false;
    }
  }
#else
  if (beside_.take(lockPath(storedFiguresPath_)) == FileLock::Result::Held) return false;
#endif
  const QString runtime = runtimeLockPath(storedFiguresPath_);
  if (!runtime.isEmpty() && runtime_.take(runtime) == FileLock::Result::Held) {
    beside_.release();
    return false;
  }
  return true;
}

#ifdef Q_OS_UNIX
void SingleInstance::removeOldLockFile() const {
  if (!beside_.held()) return;
  const HeldFolder& folder = HeldFolder::of(folderOf(storedFiguresPath_));
  const int fd = openOldLockFile(folder);
  if (fd < 0) return;
  struct stat opened {};
  struct stat named {};
  // Empty, with no other name, held by nobody, and still the file opened.
  if (::fstat(fd, &opened) == 0 && opened.st_size == 0 && opened.st_nlink == 1 &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::fstatat(folder.descriptor(), kOldLockName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
    ::unlinkat(folder.descriptor(), kOldLockName, 0);
  }
  ::close(fd);
}
#else
// On Windows the file is still the lock.
void SingleInstance::removeOldLockFile() const {}
#endif

}  // namespace wb
