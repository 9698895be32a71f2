#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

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

// Whether a process of that id runs on this machine.
bool processRuns(qint64 pid) {
  if (pid <= 0) return false;
#ifdef Q_OS_UNIX
  return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#elif defined(_WIN32)
  const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
  if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
#else
  return true;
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

SingleInstance::Holder SingleInstance::holder() const {
  qint64 pid = 0;
  QString host;
  if (lock_->getLockInfo(&pid, &host, nullptr)) {
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) return Holder::Unknown;
    // This very process has not taken the lock, so a lock naming its id is
    // a leftover of an earlier process that had the same id: Wine gives the
    // first program of every session the same one, and a restarted machine
    // hands ids out again.
    if (pid == QCoreApplication::applicationPid()) return Holder::Unknown;
    return processRuns(pid) ? Holder::Live : Holder::Dead;
  }
  const QFileInfo file(lock_->fileName());
  if (!file.exists() && !file.isSymLink()) return Holder::Gone;
  // Another start creates the file first and writes its process id right
  // after: a file of that age without one is most likely that.
  const qint64 ageMs = file.lastModified().msecsTo(QDateTime::currentDateTime());
  if (file.isFile() && ageMs >= -kYoungMs && ageMs < kYoungMs) return Holder::Young;
  return Holder::Unknown;
}

SingleInstance::TakeOver SingleInstance::takeOver() {
  // The guard QLockFile itself takes while it clears a stale lock, so no two
  // starts clear at the same time, or clear the lock the other just made.
  QLockFile guard(lock_->fileName() + QStringLiteral(".rmlock"));
  if (!guard.tryLock(0)) return TakeOver::Busy;
  if (holder() != Holder::Unknown) return TakeOver::Busy;  // changed meanwhile: judge again
  if (lock_->removeStaleLockFile() && lock_->tryLock(0)) return TakeOver::Taken;
  return TakeOver::Failed;
}

bool SingleInstance::acquire() {
  if (lock_->isLocked()) return true;
  for (int round = 0; round < kRounds; ++round) {
    // tryLock clears a lock whose process has gone, and only one of two
    // programs started together can create the file.
    if (lock_->tryLock(0)) return true;
    // Only a lock that a live instance holds refuses the start. Whatever
    // else stands in the way (no permission to make the lock, a full disk,
    // a lock that cannot be cleared) lets the program start without one:
    // no leftover may lock the user out.
    if (lock_->error() != QLockFile::LockFailedError) return true;
    switch (holder()) {
      case Holder::Live:
        return false;
      case Holder::Gone:  // cleared meanwhile by another start
        continue;
      case Holder::Dead:   // another start is clearing it right now, or nobody can
      case Holder::Young:  // another start is just making it
        QThread::msleep(kRoundMs);
        continue;
      case Holder::Unknown:
        // Torn by a crash between its creation and its first write,
        // unreadable, not a file at all, or another machine's. Clearing
        // cannot take it from a live holder, who keeps it locked (Unix) or
        // open (Windows).
        switch (takeOver()) {
          case TakeOver::Taken:
            return true;
          case TakeOver::Busy:
            QThread::msleep(kRoundMs);
            continue;
          case TakeOver::Failed:
            return !heldOpen(lock_->fileName());
        }
    }
  }
  return holder() != Holder::Live;
}

}  // namespace wb
