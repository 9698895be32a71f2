#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef _WIN32
#include <windows.h>
#endif

namespace wb {

namespace {

QString privateFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty() || !QDir().mkpath(folder)) {
    folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
  }
  return folder;
}

// Whether a process of that id runs on this machine. Unix only: on Windows
// a live holder keeps its lock file open, which says more (heldOpen below).
bool processRuns(qint64 pid) {
#ifdef Q_OS_UNIX
  return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
#else
  Q_UNUSED(pid);
  return false;
#endif
}

// A lock that could not be removed although nothing else stood in the way:
// its holder keeps it locked (Unix) or open (Windows), so it lives. A folder
// at the lock's place, a lock we may not open or write, or one gone
// meanwhile is no holder's.
bool heldOpen(const QString& lockPath) {
#ifdef Q_OS_UNIX
  const QByteArray native = QFile::encodeName(lockPath);
  struct stat status {};
  if (::lstat(native.constData(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const int fd = ::open(native.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
#elif defined(_WIN32)
  // The holder has it open for writing and shares it for reading only.
  const HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t*>(lockPath.utf16()),
                                    GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_SHARING_VIOLATION;
  ::CloseHandle(file);
  return false;
#else
  Q_UNUSED(lockPath);
  return false;
#endif
}

}  // namespace

QString SingleInstance::lockPath(const QString& storedFiguresPath) {
  const QFileInfo stored(storedFiguresPath);
  // Two starts that would write the same file share its folder, whatever
  // their environment says: the lock lies there.
  if (QFileInfo(stored.absolutePath()).isWritable()) return stored.absoluteFilePath() + ".lock";
  QString folder = QFileInfo(stored.absolutePath()).canonicalFilePath();
  if (folder.isEmpty()) folder = QDir::cleanPath(stored.absolutePath());
  const QByteArray key =
      QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  return privateFolder() + QStringLiteral("/qv26wb-") + QString::fromLatin1(key) + ".lock";
}

SingleInstance::SingleInstance(const QString& storedFiguresPath)
    : lock_(std::make_unique<QLockFile>(lockPath(storedFiguresPath))) {
  // The lock lives as long as the program, so its age says nothing: only a
  // process id that no longer runs (or runs another program) makes it stale.
  lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::holdsLock() const { return lock_->isLocked(); }

bool SingleInstance::acquire() {
  if (lock_->isLocked()) return true;
  // tryLock removes a lock whose process has gone, and only one of two
  // programs started together can create the file.
  if (lock_->tryLock(0)) return true;
  // Only a lock that a live instance holds refuses the start. Whatever else
  // stands in the way (no permission to make the lock, a full disk) lets
  // the program start without one: no leftover may lock the user out.
  if (lock_->error() != QLockFile::LockFailedError) return true;
  qint64 pid = 0;
  QString host;
  if (lock_->getLockInfo(&pid, &host, nullptr) &&
      (host.isEmpty() || host == QSysInfo::machineHostName()) && processRuns(pid)) {
    return false;
  }
  // A lock without a readable process id (torn by a crash between its
  // creation and its first write, unreadable, not a file at all) or one of
  // another machine. removeStaleLockFile cannot take it from a live holder,
  // who keeps it locked, so a program that has just created it and not yet
  // written its id keeps it too.
  if (lock_->removeStaleLockFile() && lock_->tryLock(0)) return true;
  return !heldOpen(lock_->fileName());
}

}  // namespace wb
