#pragma once
// At most one running program for each stored file. The lock is the
// system's own (see FileLock): it goes with the process that holds it, so
// nothing a crash, a kill or another program leaves behind can keep the
// program from starting, and nothing has to be judged stale.
//
// Two locks guard one file. The first is the stored file's folder itself
// on Unix, held open (HeldFolder) and locked: every user who may read the
// folder takes the same lock, whatever his umask, and no file put in its
// place or removed can free it. On Windows it is "qv26kz.lock" beside the
// file. The second lies in the user's private runtime folder, named after
// the stored file's folder: it holds the file for a start that cannot
// lock the folder (one the user may enter but not read), and every start
// takes it as well.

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
  // The lock on the stored file's folder held (Windows: the lock file
  // beside it): no other instance, whoever runs it, is writing beside the file.
  bool guardsFolder() const { return beside_.held(); }

  // Unix: removes "qv26kz.lock", which earlier versions locked, when it is
  // still what they made, an empty ordinary file that nobody holds; anything
  // else of that name is left alone. Call it while guardsFolder().
  void removeOldLockFile() const;

  // "qv26kz.lock" beside the stored file: the lock on Windows, an earlier
  // version's lock on Unix.
  static QString lockPath(const QString& storedFiguresPath);
  // What the first lock is taken on, for messages.
  static QString lockPlace(const QString& storedFiguresPath);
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
