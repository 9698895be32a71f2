#pragma once
// At most one running program for each stored file: a lock file beside the
// file it guards. A lock left by a crashed or killed instance is recognised
// as stale, and no leftover of any kind keeps the program from starting.

#include <QString>
#include <memory>

class QLockFile;

namespace wb {

class SingleInstance {
 public:
  // storedFiguresPath: the file the program reads at start and writes at
  // close; two programs that would write the same file see the same lock.
  explicit SingleInstance(const QString& storedFiguresPath);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False only while another live instance holds the lock. Otherwise true,
  // and the lock is held until destruction where it can be taken at all.
  bool acquire();
  bool holdsLock() const;

  // Beside the stored file ("qv26kz.lock") when its folder may be written;
  // else, since nothing can be saved there anyway, in the user's runtime
  // folder under a name made from the stored file's folder.
  static QString lockPath(const QString& storedFiguresPath);

 private:
  // Who keeps the lock file that tryLock could not take.
  enum class Holder { Live, Dead, Young, Gone, Unknown };
  enum class TakeOver { Taken, Busy, Failed };
  static constexpr int kYoungMs = 200;
  static constexpr int kRounds = 20;
  static constexpr int kRoundMs = 25;

  Holder holder() const;
  TakeOver takeOver();

  std::unique_ptr<QLockFile> lock_;
};

}  // namespace wb
