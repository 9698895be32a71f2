#pragma once
// An advisory lock on an open file or folder (flock on Unix, LockFileEx on Windows),
// which the system drops when the process ends however it ends: a crash, a
// kill or a power cut leave nothing that has to be judged stale. The file
// itself is never read, so whatever it holds (an earlier version's process
// id, another program's bytes, a gigabyte of nothing) decides nothing.

#include <QString>
#include <QtGlobal>

namespace wb {

class FileLock {
 public:
  enum class Result {
    Taken,   // the lock is ours until release() or the end of the process
    Held,    // another process holds it
    NoFile,  // no ordinary file could be opened there (or it cannot be locked)
  };

  FileLock() = default;
  ~FileLock() { release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens the file without following a link and without waiting, creating
  // it when it is missing, and takes the lock without waiting. Only an
  // ordinary file is opened: a FIFO, a device, a folder or a link at that
  // place gives NoFile. A file that may not be written is opened for
  // reading and locked all the same.
  Result take(const QString& path);
#ifdef Q_OS_UNIX
  // Locks a folder through its held descriptor (HeldFolder): a new open
  // of the folder itself, so that two locks in one process exclude each
  // other as two processes do. Any user who may read the folder can take
  // it; no file can be put in its place and a rename does not touch it.
  Result takeFolder(int folderDescriptor);
#endif
  void release();
  bool held() const { return handle_ != kNone; }

 private:
#ifdef Q_OS_UNIX
  Result lockOpened(int fd);
#endif
  static constexpr qintptr kNone = -1;
  qintptr handle_ = kNone;  // a file descriptor, or a Windows HANDLE
};

}  // namespace wb
