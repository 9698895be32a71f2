#pragma once
// The program's folder, held open rather than named again: opened by its
// name the first time it is asked for and kept open until the process ends,
// so a folder renamed or moved while the window is open is still the one
// read and saved into, and a path of any length works. Every file of the
// program beside it (the stored figures, a list beside them) is read,
// saved and cleaned up relative to the held folder by its bare name:
//
//   const HeldFolder& folder = HeldFolder::program();
//   FileHead head = readFileIn(folder, "aircraft.csv", limit);
//   Replacement saved = replaceFileIn(folder, "aircraft.csv", bytes);
//   removeLeftoverSavesIn(folder, "aircraft.csv");  // at start, holding the lock
//
// On Windows a folder in use cannot be renamed, and the functions work on
// the folder's name.

#include <QByteArray>
#include <QString>

#include <functional>

namespace wb {

class HeldFolder {
 public:
  // The folder of that name, opened the first time and held from then on.
  // A folder removed since (nobody can save into it any more) is looked
  // for again under its name.
  static const HeldFolder& of(const QString& folder);
  // The folder of the running program (programFolder()); not present when
  // the system cannot name it.
  static const HeldFolder& program();

  // The name it had when it was opened, for messages.
  const QString& path() const { return path_; }
  // Opened, and not removed since.
  bool present() const;
  // The user may create files in it; as the superuser only when some
  // write bit is set, since a folder nobody may write is protected on purpose.
  bool writable() const;
  // Unix: the held descriptor (-1 when it could not be opened). Every
  // call made relative to it (openat, renameat, fstatat) reaches the folder
  // wherever it is now.
  int descriptor() const { return fd_; }

  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  ~HeldFolder();

 private:
  explicit HeldFolder(const QString& path);
  QString path_;
  int fd_ = -1;
  friend struct HeldFolders;
};

// What lies at a name in the folder, the name itself not followed.
enum class FileKind { Missing, Link, File, Other };
FileKind fileKindIn(const HeldFolder& folder, const QString& name);

// The file (followed through a link) is an ordinary one.
bool isFileIn(const HeldFolder& folder, const QString& name);

// Write permission as the mode grants it (the superuser as for writable()).
bool fileWritableIn(const HeldFolder& folder, const QString& name);

// The first bytes of a file, at most limit of them, and whether more follow.
// Opened without waiting, and read only once it shows itself an ordinary
// file: a FIFO or a device in its place is never read.
struct FileHead {
  enum class Opened { Read, NotAFile, Unreadable };
  Opened opened = Opened::NotAFile;
  QByteArray bytes;
  bool more = false;
};
FileHead readFileIn(const HeldFolder& folder, const QString& name, qint64 limit);

// Replaces the file with the bytes: a new file under a name no user would
// choose (savingName()), written, synced and renamed over the old one,
// which keeps the old file's mode, owner and group (as far as the process
// may set them; all of them as the superuser) and its access ACL. A first
// file made by the superuser in another user's folder is that user's.
// A symbolic link found at the name just before the rename is left alone
// and nothing is replaced. beforeRename runs between the sync and the rename.
struct Replacement {
  bool done = false;
  bool linkFound = false;  // refused: a link lay at the name
  QString why;             // the system's reason when neither
};
Replacement replaceFileIn(const HeldFolder& folder, const QString& name, const QByteArray& bytes,
                          const std::function<void()>& beforeRename = {});

// ".<name>.saving-" and six letters or digits: what a save's new file is
// called before its rename.
bool isSavingName(const QByteArray& entry, const QString& name);

// Removes the new files that saves killed half-way left of that name: only
// those named by isSavingName(), ordinary files of the user's own, with no
// other name and not open in a save under way. Unix only: on Windows a
// save's new file is the system's own business.
void removeLeftoverSavesIn(const HeldFolder& folder, const QString& name);

}  // namespace wb
