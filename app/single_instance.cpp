#include "app/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace wb {

namespace {

QString lockFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty() || !QDir().mkpath(folder)) {
    folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
  }
  return folder;
}

}  // namespace

QString SingleInstance::lockPath(const QString& lockName) {
  return lockFolder() + QLatin1Char('/') + lockName;
}

SingleInstance::SingleInstance(const QString& lockName)
    : lock_(std::make_unique<QLockFile>(lockPath(lockName))) {
  // The lock lives as long as the program, so its age says nothing: only a
  // process id that no longer runs (or runs another program) makes it stale.
  lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire() {
  if (lock_->isLocked()) return true;
  // tryLock removes a lock whose process has gone, and only one of two
  // programs started together can create the file.
  if (lock_->tryLock(0)) return true;
  if (lock_->error() != QLockFile::LockFailedError) return false;
  // A lock without a readable process id was torn by a crash between its
  // creation and its first write. removeStaleLockFile cannot take it from a
  // live holder (the holder keeps it locked), so a program that has just
  // created it and not yet written its id keeps it.
  if (lock_->getLockInfo(nullptr, nullptr, nullptr)) return false;
  return lock_->removeStaleLockFile() && lock_->tryLock(0);
}

}  // namespace wb
