#pragma once
// At most one running program for each stored file. The lock is the
// system's own (see FileLock): it goes with the process that holds it, so
// nothing a crash, a kill or another program leaves behind can keep the
// program from starting, and nothing has to be judged stale.
//
// Two locks guard one file. The first lies beside it ("qv26kz.lock"), where
// every start that would write the same file finds it, whoever runs it and
// whatever its environment says. The second lies in the user's private
// runtime folder, named after the stored file's folder: it holds the file
// for a start that can open no lock beside it (a read-only folder with no
// lock file yet), and every start takes it as well, so that a second
// window cannot open on the file once that folder becomes writable.

#include <QString>

#include "app/storage/file_lock.h"

namespace wb {

class SingleInstance {
 public:
  // storedFiguresPath: the file the program reads at start and writes at
  // close; empty when the program's folder has no name.
  explicit SingleInstance(const QString& storedFiguresPath);
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False only while another instance holds one of the two locks; nothing
  // is then held. Otherwise true, with each lock that could be taken held
  // until destruction.
  bool acquire();
  // Either lock held. False after a true acquire() when neither lock file
  // could be opened: the program then runs unguarded.
  bool holdsLock() const;
  // The lock beside the stored file held: no other instance, whoever runs
  // it, is writing beside the file.
  bool guardsFolder() const { return beside_.held(); }

  // "qv26kz.lock" beside the stored file.
  static QString lockPath(const QString& storedFiguresPath);
  // In $XDG_RUNTIME_DIR (Windows: the user's local application data) under a name made
  // from the stored file's folder; empty when there is no such folder or
  // it is not private to the user.
  static QString runtimeLockPath(const QString& storedFiguresPath);

 private:
  QString storedFiguresPath_;
  FileLock beside_;
  FileLock runtime_;
};

}  // namespace wb
