#pragma once
// At most one running program: a lock file in the user's runtime folder.
// A lock left by a crashed or killed instance is recognised as stale.

#include <QString>
#include <memory>

class QLockFile;

namespace wb {

class SingleInstance {
 public:
  // lockName: the file name of the lock, e.g. "qv26wb.lock".
  explicit SingleInstance(const QString& lockName);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this is the only instance; the lock is then held until destruction.
  bool acquire();

  // Where the lock file lies: the runtime folder, else the temporary folder.
  static QString lockPath(const QString& lockName);

 private:
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace wb
