#include "app/storage/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

#include "app/storage/native_path.h"

#ifdef Q_OS_UNIX
#include <cstdlib>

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

}  // namespace

SingleInstance::SingleInstance(const QString& storedFiguresPath)
    : storedFiguresPath_(storedFiguresPath) {}

QString SingleInstance::lockPath(const QString& storedFiguresPath) {
  if (storedFiguresPath.isEmpty()) return {};
  return storedFiguresPath + QStringLiteral(".lock");
}

QString SingleInstance::runtimeLockPath(const QString& storedFiguresPath) {
  const QString folder = privateRuntimeFolder();
  if (folder.isEmpty()) return {};
  const QByteArray key = QCryptographicHash::hash(folderKey(storedFiguresPath),
                                                  QCryptographicHash::Sha256).toHex().left(24);
  return folder + QStringLiteral("/qv26wb-") + QString::fromLatin1(key) + QStringLiteral(".lock");
}

bool SingleInstance::holdsLock() const { return beside_.held() || runtime_.held(); }

// Beside the file first: of starts at the same instant only one takes it,
// and the others are refused before they touch the second lock, so two
// starts can never each hold one of them and refuse each other.
bool SingleInstance::acquire() {
  if (holdsLock()) return true;
  if (beside_.take(lockPath(storedFiguresPath_)) == FileLock::Result::Held) return false;
  const QString runtime = runtimeLockPath(storedFiguresPath_);
  if (!runtime.isEmpty() && runtime_.take(runtime) == FileLock::Result::Held) {
    beside_.release();
    return false;
  }
  return true;
}

}  // namespace wb
