#include "app/storage/held_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "app/storage/native_path.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif
#else
#include <QSaveFile>
#endif

namespace wb {

namespace {

constexpr char kSavingMark[] = ".saving-";
constexpr int kSavingSuffixLength = 6;

bool isLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

QByteArray savingPrefix(const QString& name) { return '.' + nativePath(name) + kSavingMark; }

#ifdef Q_OS_UNIX

// ---- Opening the folder ----------------------------------------------------

#ifdef O_PATH
constexpr int kPathOnly = O_PATH;
#else
constexpr int kPathOnly = O_RDONLY;
#endif

// Read access lets the folder be locked and listed; a folder the user may
// enter but not read is still held, for the *at calls alone.
int openFolderAt(int at, const char* name) {
  const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES) return fd;
  return ::openat(at, name, kPathOnly | O_DIRECTORY | O_CLOEXEC);
}

// A name longer than the system takes at once (PATH_MAX) is walked one
// folder at a time.
int openFolder(const QByteArray& native) {
  const int fd = openFolderAt(AT_FDCWD, native.constData());
  if (fd >= 0 || errno != ENAMETOOLONG) return fd;
  int at = native.startsWith('/') ? openFolderAt(AT_FDCWD, "/") : openFolderAt(AT_FDCWD, ".");
  for (const QByteArray& part : native.split('/')) {
    if (at < 0) return -1;
    if (part.isEmpty()) continue;
    const int next = openFolderAt(at, part.constData());
    ::close(at);
    at = next;
  }
  return at;
}

// Write permission as the mode bits grant it. The superuser passes access()
// whatever the mode, yet a file or folder that nobody may write was
// protected on purpose, so the program respects it even then.
bool writeAllowedAt(int at, const char* name) {
  if (::faccessat(at, name, W_OK, 0) != 0) return false;
  if (::geteuid() != 0) return true;  // access() has judged ACLs and all
  struct stat status {};
  if (::fstatat(at, name, &status, 0) != 0) return false;
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// ---- Saving ----------------------------------------------------------------

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

mode_t currentUmask() {
  // Read, not set: umask() alone would change it for every thread meanwhile.
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
      if (line.startsWith("Umask:")) return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    }
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

#ifdef Q_OS_LINUX
constexpr char kAccessAcl[] = "system.posix_acl_access";

// The kernel's form of an access ACL: a version word, then entries of a
// tag, the permissions and a user or group id, ordered by tag and id.
struct AclEntry {
  quint16 tag;
  quint16 permissions;
  quint32 id;
};
constexpr quint32 kAclVersion = 2;
constexpr quint16 kUserObject = 0x01;
constexpr quint16 kNamedUser = 0x02;
constexpr quint16 kGroupObject = 0x04;
constexpr quint16 kMask = 0x10;
constexpr quint32 kNoId = 0xFFFFFFFF;

// A file saved by a user other than its owner becomes his (only the
// superuser may give it away): the old owner then keeps what the ACL gave
// him as owner through an entry of his own, the mask widened to let it
// through. An ACL in another form is kept as it was.
QByteArray aclKeepingOwner(const QByteArray& acl, uid_t oldOwner) {
  constexpr qsizetype kHeader = 4;
  constexpr qsizetype kEntry = 8;
  quint32 version = 0;
  if (acl.size() < kHeader || (acl.size() - kHeader) % kEntry != 0) return acl;
  std::memcpy(&version, acl.constData(), sizeof version);
  if (version != kAclVersion) return acl;
  std::vector<AclEntry> entries;
  for (qsizetype at = kHeader; at < acl.size(); at += kEntry) {
    AclEntry entry{};
    std::memcpy(&entry.tag, acl.constData() + at, 2);
    std::memcpy(&entry.permissions, acl.constData() + at + 2, 2);
    std::memcpy(&entry.id, acl.constData() + at + 4, 4);
    entries.push_back(entry);
  }
  const auto find = [&entries](quint16 tag) {
    return std::find_if(entries.begin(), entries.end(), [tag](const AclEntry& e) { return e.tag == tag; });
  };
  const auto ownerEntry = find(kUserObject);
  const auto groupEntry = find(kGroupObject);
  if (ownerEntry == entries.end() || groupEntry == entries.end()) return acl;
  const quint16 granted = ownerEntry->permissions;
  std::erase_if(entries, [oldOwner](const AclEntry& e) { return e.tag == kNamedUser && e.id == oldOwner; });
  entries.push_back({kNamedUser, granted, quint32(oldOwner)});
  if (const auto mask = find(kMask); mask != entries.end()) {
    mask->permissions |= granted;
  } else {
    entries.push_back({kMask, quint16(find(kGroupObject)->permissions | granted), kNoId});
  }
  std::sort(entries.begin(), entries.end(), [](const AclEntry& a, const AclEntry& b) {
    return a.tag != b.tag ? a.tag < b.tag : a.id < b.id;
  });
  QByteArray result(acl.constData(), kHeader);
  for (const AclEntry& entry : entries) {
    result.append(reinterpret_cast<const char*>(&entry.tag), 2);
    result.append(reinterpret_cast<const char*>(&entry.permissions), 2);
    result.append(reinterpret_cast<const char*>(&entry.id), 4);
  }
  return result;
}

// The old file's access ACL on the new one, so the users it grants access
// keep it. A filesystem without ACLs, or a file without one, has nothing
// to carry over.
void carryOverAcl(int fd, int folder, const QByteArray& name, uid_t oldOwner) {
  const int old = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (old < 0) return;
  QByteArray acl(1024, Qt::Uninitialized);
  ssize_t size = ::fgetxattr(old, kAccessAcl, acl.data(), std::size_t(acl.size()));
  if (size < 0 && errno == ERANGE) {
    const ssize_t needed = ::fgetxattr(old, kAccessAcl, nullptr, 0);
    if (needed > 0) {
      acl.resize(needed);
      size = ::fgetxattr(old, kAccessAcl, acl.data(), std::size_t(acl.size()));
    }
  }
  ::close(old);
  if (size <= 0) return;  // ENODATA, ENOTSUP: none to keep
  acl.truncate(size);
  struct stat now {};
  if (::fstat(fd, &now) == 0 && now.st_uid != oldOwner) acl = aclKeepingOwner(acl, oldOwner);
  if (::fsetxattr(fd, kAccessAcl, acl.constData(), std::size_t(acl.size()), 0) != 0) {
    // Not the process's to set, or not supported here: the mode stands.
  }
}
#else
void carryOverAcl(int, int, const QByteArray&, uid_t) {}
#endif

// The new file takes the old one's owner, group and mode, so replacing it
// changes nothing but the bytes; a first file gets the mode any new file
// would get (the new file is created private, 0600), and, made by the
// superuser in a folder of another user's, that user's ownership: a run
// with sudo never takes the file from its owner. A user may set only a
// group he belongs to, and keeps at least that. The mode comes after the
// owner, since a change of owner clears the set-id bits; the ACL last,
// since setting a mode rewrites the ACL's mask.
void carryOverPermissions(int fd, int folder, const QByteArray& name) {
  struct stat old {};
  if (::fstatat(folder, name.constData(), &old, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(old.st_mode)) {
    struct stat place {};
    if (::geteuid() == 0 && ::fstat(folder, &place) == 0 && place.st_uid != 0) {
      if (::fchown(fd, place.st_uid, place.st_gid) != 0) {
        // A filesystem that keeps no owners: the file is as any file made there.
      }
    }
    ::fchmod(fd, 0666 & ~currentUmask());
    return;
  }
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
    // Neither is the process's to set: the file becomes its own, as any file it makes.
  }
  ::fchmod(fd, old.st_mode & 07777);
  carryOverAcl(fd, folder, name, old.st_uid);
}

// 0 when every byte is written, the reason otherwise.
int writeAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    done += written;
  }
  return 0;
}

QByteArray randomSavingName(const QString& name) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QByteArray saving = savingPrefix(name);
  for (int i = 0; i < kSavingSuffixLength; ++i) {
    saving += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
  }
  return saving;
}

// The new file, created where nothing was: unnamed where the system allows
// it (a program killed half-way then leaves nothing behind in the folder),
// else under a fresh saving name. No link is followed, nothing that was
// there before is opened. It is locked while the save runs, so that a
// start's clean-up never takes it from under a save.
int openNewFile(int folder, QByteArray* saving, const QString& name) {
  saving->clear();
  int fd = -1;
#ifdef O_TMPFILE
  fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
#endif
  for (int attempt = 0; fd < 0 && attempt < 64; ++attempt) {
    *saving = randomSavingName(name);
    fd = ::openat(folder, saving->constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    saving->clear();
    return -1;
  }
  ::flock(fd, LOCK_EX | LOCK_NB);
  return fd;
}

// An unnamed new file gets its saving name in the folder just before the
// rename. 0 when it has one, the reason otherwise.
int nameNewFile(int fd, int folder, QByteArray* saving, const QString& name) {
  if (!saving->isEmpty()) return 0;
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
  for (int attempt = 0; attempt < 64; ++attempt) {
    *saving = randomSavingName(name);
    if (::linkat(AT_FDCWD, self.constData(), folder, saving->constData(), AT_SYMLINK_FOLLOW) == 0) {
      return 0;
    }
    if (errno == EEXIST) continue;
#ifdef AT_EMPTY_PATH
    // Without /proc: by the descriptor itself, which needs more privilege.
    if (::linkat(fd, "", folder, saving->constData(), AT_EMPTY_PATH) == 0) return 0;
#endif
    const int error = errno;
    saving->clear();
    return error;
  }
  saving->clear();
  return EEXIST;
}

#endif  // Q_OS_UNIX

}  // namespace

// ---- The folder --------------------------------------------------------------

struct HeldFolders {
  // A save may come from the thread on which Qt reports a lost display.
  static const HeldFolder& of(const QString& folder) {
    static QMutex lock;
    const QMutexLocker locked(&lock);
    static std::map<QString, std::unique_ptr<HeldFolder>> held;
    // A folder given up for its successor stays alive, so that no
    // reference handed out before ever dangles.
    static std::vector<std::unique_ptr<HeldFolder>> givenUp;
    std::unique_ptr<HeldFolder>& entry = held[folder];
    if (!entry || !entry->present()) {
      auto fresh = std::unique_ptr<HeldFolder>(new HeldFolder(folder));
      // A folder that is gone and has no successor stays the one held:
      // its name is what the messages show.
      if (entry && fresh->present()) givenUp.push_back(std::move(entry));
      if (!entry) entry = std::move(fresh);
    }
    return *entry;
  }
};

const HeldFolder& HeldFolder::of(const QString& folder) { return HeldFolders::of(folder); }

const HeldFolder& HeldFolder::program() { return of(programFolder()); }

#ifdef Q_OS_UNIX

// Held until the process ends: only one that is never handed out is closed.
HeldFolder::HeldFolder(const QString& path) : path_(path) {
  if (!path.isEmpty()) fd_ = openFolder(nativePath(path));
}

HeldFolder::~HeldFolder() {
  if (fd_ >= 0) ::close(fd_);
}

bool HeldFolder::present() const {
  struct stat status {};
  return fd_ >= 0 && ::fstat(fd_, &status) == 0 && S_ISDIR(status.st_mode) && status.st_nlink > 0;
}

bool HeldFolder::writable() const { return present() && writeAllowedAt(fd_, "."); }

FileKind fileKindIn(const HeldFolder& folder, const QString& name) {
  struct stat status {};
  if (::fstatat(folder.descriptor(), nativePath(name).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return FileKind::Missing;
  }
  if (S_ISLNK(status.st_mode)) return FileKind::Link;
  return S_ISREG(status.st_mode) ? FileKind::File : FileKind::Other;
}

bool isFileIn(const HeldFolder& folder, const QString& name) {
  struct stat status {};
  return ::fstatat(folder.descriptor(), nativePath(name).constData(), &status, 0) == 0 &&
         S_ISREG(status.st_mode);
}

bool fileWritableIn(const HeldFolder& folder, const QString& name) {
  return writeAllowedAt(folder.descriptor(), nativePath(name).constData());
}

FileHead readFileIn(const HeldFolder& folder, const QString& name, qint64 limit) {
  FileHead head;
  const int fd = ::openat(folder.descriptor(), nativePath(name).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    head.opened = errno == ENOENT ? FileHead::Opened::NotAFile : FileHead::Opened::Unreadable;
    return head;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return head;
  }
  // One byte beyond the limit tells whether the file goes on.
  QByteArray bytes(limit + 1, Qt::Uninitialized);
  qsizetype filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + filled, std::size_t(bytes.size() - filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      head.opened = FileHead::Opened::Unreadable;
      return head;
    }
    if (got == 0) break;
    filled += got;
  }
  ::close(fd);
  head.opened = FileHead::Opened::Read;
  head.more = filled > limit;
  bytes.truncate(std::min<qsizetype>(filled, limit));
  head.bytes = bytes;
  return head;
}

// renameat() replaces the name itself: should a link appear there after
// the last look, the link is replaced and its target is never touched.
Replacement replaceFileIn(const HeldFolder& folder, const QString& name, const QByteArray& bytes,
                          const std::function<void()>& beforeRename) {
  const int at = folder.descriptor();
  const QByteArray native = nativePath(name);
  if (at < 0) return {false, false, errnoText(ENOENT)};
  QByteArray saving;
  const int fd = openNewFile(at, &saving, name);
  if (fd < 0) return {false, false, errnoText(errno)};
  const auto discard = [&](const Replacement& result) {
    if (!saving.isEmpty()) ::unlinkat(at, saving.constData(), 0);
    ::close(fd);
    return result;
  };
  const auto discardFor = [&](int error) { return discard({false, false, errnoText(error)}); };
  if (const int error = writeAll(fd, bytes)) return discardFor(error);
  carryOverPermissions(fd, at, native);
  if (::fsync(fd) != 0) return discardFor(errno);
  if (beforeRename) beforeRename();
  // The last look before the rename: a link made while the program ran.
  if (fileKindIn(folder, name) == FileKind::Link) return discard({false, true, {}});
  if (const int error = nameNewFile(fd, at, &saving, name)) return discardFor(error);
  if (::renameat(at, saving.constData(), at, native.constData()) != 0) return discardFor(errno);
  ::close(fd);
  // Makes the rename itself survive a power cut, not just the new file's bytes.
  ::fsync(at);
  return {true, false, {}};
}

void removeLeftoverSavesIn(const HeldFolder& folder, const QString& name) {
  if (!folder.present()) return;
  const int listing = ::openat(folder.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* entries = ::fdopendir(listing);
  if (entries == nullptr) {
    ::close(listing);
    return;
  }
  const int at = folder.descriptor();
  while (const dirent* entry = ::readdir(entries)) {
    if (!isSavingName(QByteArray(entry->d_name), name)) continue;
    const int fd = ::openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    // Another user's file, a file with a second name, or anything but an
    // ordinary file is not ours to remove; nor is one a save still holds.
    const bool ours = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                      opened.st_uid == ::geteuid() && opened.st_nlink == 1 &&
                      ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Still the file that was opened.
    if (ours && ::fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
      ::unlinkat(at, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(entries);
}

#else  // Windows: by name

HeldFolder::HeldFolder(const QString& path) : path_(path) {}

HeldFolder::~HeldFolder() = default;

bool HeldFolder::present() const { return !path_.isEmpty() && QFileInfo(path_).isDir(); }

bool HeldFolder::writable() const { return present() && QFileInfo(path_).isWritable(); }

namespace {
QString pathIn(const HeldFolder& folder, const QString& name) {
  QString path = folder.path();
  if (!path.endsWith(u'/')) path += u'/';
  return path + name;
}
}  // namespace

FileKind fileKindIn(const HeldFolder& folder, const QString& name) {
  const QFileInfo target(pathIn(folder, name));
  if (target.isSymbolicLink()) return FileKind::Link;
  if (!target.exists()) return FileKind::Missing;
  return target.isFile() ? FileKind::File : FileKind::Other;
}

bool isFileIn(const HeldFolder& folder, const QString& name) {
  return QFileInfo(pathIn(folder, name)).isFile();
}

bool fileWritableIn(const HeldFolder& folder, const QString& name) {
  return QFileInfo(pathIn(folder, name)).isWritable();
}

FileHead readFileIn(const HeldFolder& folder, const QString& name, qint64 limit) {
  FileHead head;
  QFile file(pathIn(folder, name));
  if (!file.open(QIODevice::ReadOnly)) {
    head.opened = FileHead::Opened::Unreadable;
    return head;
  }
  head.bytes = file.read(limit + 1);
  if (file.error() != QFileDevice::NoError) {
    head.opened = FileHead::Opened::Unreadable;
    head.bytes.clear();
    return head;
  }
  head.opened = FileHead::Opened::Read;
  head.more = head.bytes.size() > limit;
  head.bytes.truncate(std::min<qsizetype>(head.bytes.size(), limit));
  return head;
}

// QSaveFile writes a new file beside the old one and renames it over the
// old one at commit. Unbuffered, because a failed write (a full disk) that
// surfaces only in commit's own flush would still be renamed over the old
// file, torn; written directly, every failure is seen here or makes commit
// refuse.
Replacement replaceFileIn(const HeldFolder& folder, const QString& name, const QByteArray& bytes,
                          const std::function<void()>& beforeRename) {
  const QString path = pathIn(folder, name);
  QSaveFile file(path);
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    return {false, false, file.errorString()};
  }
  if (file.write(bytes) != bytes.size()) {
    const QString why = file.errorString();
    file.cancelWriting();  // the new file is discarded, the old one stays
    return {false, false, why};
  }
  if (beforeRename) beforeRename();
  if (QFileInfo(path).isSymbolicLink()) {
    file.cancelWriting();
    return {false, true, {}};
  }
  if (!file.commit()) return {false, false, file.errorString()};
  return {true, false, {}};
}

// QSaveFile's new file is "qv26kz." and six letters, in plain sight and
// named as the user's own copy "qv26kz.backup" could be: nothing is
// removed that might be his.
void removeLeftoverSavesIn(const HeldFolder&, const QString&) {}

#endif

bool isSavingName(const QByteArray& entry, const QString& name) {
  const QByteArray prefix = savingPrefix(name);
  if (entry.size() != prefix.size() + kSavingSuffixLength || !entry.startsWith(prefix)) return false;
  for (qsizetype i = prefix.size(); i < entry.size(); ++i) {
    if (!isLetterOrDigit(entry[i])) return false;
  }
  return true;
}

}  // namespace wb
