#include "app/storage/file_lock.h"

#include "app/storage/native_path.h"

#ifdef Q_OS_UNIX
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <QDir>

#include <windows.h>
#endif

namespace wb {

#ifdef Q_OS_UNIX

namespace {

// Non-blocking: a FIFO would otherwise wait for a writer for ever. No
// controlling terminal from a terminal device, and never inherited.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

int openLockFile(const QByteArray& native) {
  // Whatever is not an ordinary file is never opened at all: opening a
  // device can do something by itself.
  struct stat status {};
  if (::lstat(native.constData(), &status) == 0 && !S_ISREG(status.st_mode)) return -1;
  int fd = ::open(native.constData(), O_RDWR | O_CREAT | kOpenFlags, 0644);
  // Another user's lock file, or a folder made read-only since: flock needs
  // no write access.
  if (fd < 0) fd = ::open(native.constData(), O_RDONLY | kOpenFlags);
  if (fd < 0) return -1;
  // Swapped for something else between the look and the open.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

FileLock::Result FileLock::take(const QString& path) {
  release();
  if (path.isEmpty()) return Result::NoFile;
  return lockOpened(openLockFile(nativePath(path)));
}

FileLock::Result FileLock::takeFolder(int folderDescriptor) {
  release();
  if (folderDescriptor < 0) return Result::NoFile;
  return lockOpened(::openat(folderDescriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Locks what was just opened, without waiting, and keeps it while locked.
FileLock::Result FileLock::lockOpened(int fd) {
  if (fd < 0) return Result::NoFile;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? Result::Held : Result::NoFile;
  }
  handle_ = fd;
  return Result::Taken;
}

void FileLock::release() {
  if (handle_ == kNone) return;
  ::close(int(handle_));  // drops the lock with the last descriptor
  handle_ = kNone;
}

#elif defined(Q_OS_WIN)

namespace {

// No FILE_SHARE_DELETE: while the lock is held nobody can remove the file
// and so hand a second start a fresh one. The reparse point itself is
// opened, never the file a link points at.
HANDLE openLockFile(const std::wstring& native) {
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
  constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
  const DWORD attributes = ::GetFileAttributesW(native.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return INVALID_HANDLE_VALUE;
  }
  HANDLE file = ::CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE, kShare, nullptr,
                              OPEN_ALWAYS, kFlags, nullptr);
  // A read-only lock file, or a folder that may no longer be written.
  if (file == INVALID_HANDLE_VALUE) {
    file = ::CreateFileW(native.c_str(), GENERIC_READ, kShare, nullptr, OPEN_EXISTING, kFlags,
                         nullptr);
  }
  if (file == INVALID_HANDLE_VALUE) return file;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool ordinary =
      ::GetFileType(file) == FILE_TYPE_DISK &&
      ::GetFileInformationByHandle(file, &information) &&
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  if (!ordinary) {
    ::CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

}  // namespace

FileLock::Result FileLock::take(const QString& path) {
  release();
  if (path.isEmpty()) return Result::NoFile;
  const HANDLE file = openLockFile(QDir::toNativeSeparators(path).toStdWString());
  if (file == INVALID_HANDLE_VALUE) return Result::NoFile;
  // One byte at the start, whether or not the file has one.
  OVERLAPPED at{};
  if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    return error == ERROR_LOCK_VIOLATION ? Result::Held : Result::NoFile;
  }
  handle_ = reinterpret_cast<qintptr>(file);
  return Result::Taken;
}

void FileLock::release() {
  if (handle_ == kNone) return;
  // Closing the handle drops its locks.
  ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kNone;
}

#else

FileLock::Result FileLock::take(const QString&) { return Result::NoFile; }
void FileLock::release() {}

#endif

}  // namespace wb
