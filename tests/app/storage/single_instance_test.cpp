// The single-instance lock: the stored file's folder itself, whoever runs
// the program and whatever the environment says, and in the user's private
// runtime folder as well;
// refused while held in this process or another, never blocked or held up
// by what a crashed or killed instance, another program or another user
// left at its place, never read, and exactly one winner when programs
// start at the same instant, whatever could be written when.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <ctime>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/storage/single_instance.h"
#include "tests/app/storage/storage_testkit.h"
#include "tests/support/file_overrides.h"

namespace {


// A process id that surely runs no program: a child that has ended and
// been reaped.
qint64 deadProcessId() {
  QProcess child;
  child.start("/bin/true");
  child.waitForFinished();
  return child.processId() > 0 ? child.processId() : 999999;
}

// A child holding the lock, reporting "lost" or "won" and which locks it
// holds ("won beside runtime", "won runtime", "won unguarded"); a winner
// holds them until its input closes.
struct Holder {
  std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  QByteArray verdict;
};

const QByteArray kWonBoth("won beside runtime");

struct HolderOptions {
  bool waitForGo = false;
  bool withoutOverrides = false;  // file modes bind the child, root or not
  bool withoutRuntime = false;    // no XDG_RUNTIME_DIR
  bool stayWhenRefused = false;   // a loser lives on until its input closes
};

// Another user of one group: a user id and the shared group, no account needed.
constexpr gid_t kSharedGroup = 4240;

// The file's size and time, which a lock that is never read or written
// leaves as they were.
struct Untouched {
  qint64 size = -1;
  qint64 modifiedNs = -1;
  static Untouched of(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return {};
    return {qint64(status.st_size), qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
  }
  bool operator==(const Untouched& other) const {
    return size == other.size && modifiedNs == other.modifiedNs;
  }
};

}  // namespace

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanup();
  void lockIsTheFolderItself();
  void usersOfOneFolderShareTheLock();
  void renamedFolderStaysLocked();
  void earlierVersionsLockStillBlocks();
  void removesOnlyAnOldLockFile_data();
  void removesOnlyAnOldLockFile();
  void runtimeLockIsNamedAfterTheFolder();
  void runtimeFolderMustBePrivate_data();
  void runtimeFolderMustBePrivate();
  void secondAcquireInProcessIsRefused();
  void childIsRefusedWhileHeld();
  void killedHolderDoesNotBlock();
  void oldLockOfLiveHolderStillBlocks();
  void leftoverLockDoesNotBlock_data();
  void leftoverLockDoesNotBlock();
  void nothingInTheLocksPlaceBlocks_data();
  void nothingInTheLocksPlaceBlocks();
  void readOnlyFolderStillLocks();
  void folderReadOnlyThenWritableGivesOneWinner();
  void unreadableFolderFallsBackOnTheRuntimeLock();
  void noLockAnywhereRunsUnguarded();
  void simultaneousStartsHaveOneWinner_data();
  void simultaneousStartsHaveOneWinner();

 private:
  QTemporaryDir runtime_;
  QTemporaryDir program_;
  QString storedPath() const { return program_.filePath("qv26kz"); }
  QString lockPath() const { return program_.filePath("qv26kz.lock"); }
  void startHolder(Holder& holder, HolderOptions options = {});
  void endHolder(Holder& holder);
  // The lock is free again: a new instance takes both locks.
  void verifyFree();
};

void SingleInstanceTest::initTestCase() {
  QVERIFY(runtime_.isValid());
  QVERIFY(program_.isValid());
  QVERIFY(wbtest::setMode(runtime_.path(), 0700));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
}

void SingleInstanceTest::cleanup() {
  wbtest::setMode(program_.path(), 0700);
  wbtest::setMode(lockPath(), 0600);
  QDir(lockPath()).removeRecursively();
  for (const char* name : {"qv26kz.lock", "fifo", "other"}) QFile::remove(program_.filePath(name));
  for (const QString& name : QDir(runtime_.path()).entryList(QDir::Files)) {
    QFile::remove(runtime_.filePath(name));
  }
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
}

void SingleInstanceTest::startHolder(Holder& holder, HolderOptions options) {
  QStringList arguments{"--hold-lock", storedPath()};
  if (options.waitForGo) arguments << "--wait-for-go";
  if (options.stayWhenRefused) arguments << "--stay";
  if (options.withoutOverrides) holder.process->setChildProcessModifier(&wbtest::dropFileOverrides);

  if (options.withoutRuntime) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("XDG_RUNTIME_DIR");
    holder.process->setProcessEnvironment(environment);
  }
  wbtest::startChild(*holder.process, arguments);
  QVERIFY(holder.process->waitForStarted());
}

void SingleInstanceTest::endHolder(Holder& holder) {
  holder.process->closeWriteChannel();
  QVERIFY(holder.process->waitForFinished());
}

void SingleInstanceTest::verifyFree() {
  wb::SingleInstance next(storedPath());
  QVERIFY(next.acquire());
  QVERIFY(next.guardsFolder());
}

// Two starts that would write the same file see the same lock, whatever
// their runtime folders; it is the folder, and no file is made for it.
void SingleInstanceTest::lockIsTheFolderItself() {
  Holder holder;
  startHolder(holder);
  QCOMPARE(wbtest::awaitLine(*holder.process), kWonBoth);
  QVERIFY(!QFile::exists(lockPath()));
  QCOMPARE(QDir(program_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList());
  QTemporaryDir otherRuntime;
  wbtest::setMode(otherRuntime.path(), 0700);
  for (const QByteArray& runtime : {QFile::encodeName(otherRuntime.path()), QByteArray()}) {
    qputenv("XDG_RUNTIME_DIR", runtime);
    wb::SingleInstance here(storedPath());
    QVERIFY(!here.acquire());
    QVERIFY(!here.holdsLock());  // a refused start holds nothing
  }
  // Reached through a link to the folder: the same folder, the same lock.
  QVERIFY(QFile::link(program_.path(), runtime_.filePath("linked")));
  {
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(otherRuntime.path()));
    wb::SingleInstance linked(runtime_.filePath("linked/qv26kz"));
    QVERIFY(!linked.acquire());
  }
  QFile::remove(runtime_.filePath("linked"));
  // Whatever is put at the old lock file's place frees nothing.
  for (const QByteArray& bytes : {QByteArray(), QByteArray("4242\n")}) {
    QVERIFY(wbtest::putBytes(lockPath(), bytes));
    wb::SingleInstance here(storedPath());
    QVERIFY(!here.acquire());
    QFile::remove(lockPath());
  }
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
  endHolder(holder);
  verifyFree();  // released with the instance
}

// A folder shared by a group (2775), its users with umask 077 and runtime
// folders of their own: one lock for all of them.
void SingleInstanceTest::usersOfOneFolderShareTheLock() {
  if (!wbtest::runningAsRoot()) {
    QSKIP("needs the superuser to run the two starts as two other users of one group");
  }
  QTemporaryDir shared;
  QVERIFY(shared.isValid());
  const QByteArray folder = QFile::encodeName(shared.path());
  QCOMPARE(::chown(folder.constData(), 4241, kSharedGroup), 0);
  QCOMPARE(::chmod(folder.constData(), 02775), 0);
  const QString stored = shared.filePath("qv26kz");
  // Each with no runtime folder: the folder's lock alone must keep them apart.
  const auto startAs = [&stored](Holder& holder, uid_t user) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("XDG_RUNTIME_DIR");
    holder.process->setProcessEnvironment(environment);
    const gid_t group = kSharedGroup;
    holder.process->setChildProcessModifier([user, group] {
      if (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0) ::_exit(3);
      ::umask(077);
    });
    wbtest::startChild(*holder.process, {"--hold-lock", stored});
    return holder.process->waitForStarted();
  };
  Holder first;
  QVERIFY(startAs(first, 4243));
  const QByteArray verdict = wbtest::awaitLine(*first.process);
  QVERIFY2(verdict.startsWith("won beside"), verdict.constData());
  Holder second;
  QVERIFY(startAs(second, 4244));
  QCOMPARE(wbtest::awaitLine(*second.process), QByteArray("lost"));
  QVERIFY(second.process->waitForFinished());
  endHolder(first);
  Holder third;
  QVERIFY(startAs(third, 4244));
  QVERIFY(wbtest::awaitLine(*third.process).startsWith("won beside"));
  endHolder(third);
}

// The folder renamed while the program runs: still the folder locked,
// and a start from its new name is refused.
void SingleInstanceTest::renamedFolderStaysLocked() {
  QTemporaryDir base;
  const QString before = base.filePath("before");
  const QString after = base.filePath("after");
  QVERIFY(QDir().mkdir(before));
  {
    wb::SingleInstance first(before + "/qv26kz");
    QVERIFY(first.acquire());
    QVERIFY(first.guardsFolder());
    QVERIFY(QDir().rename(before, after));
    Holder moved;
    wbtest::startChild(*moved.process, {"--hold-lock", after + "/qv26kz"});
    QVERIFY(moved.process->waitForStarted());
    QCOMPARE(wbtest::awaitLine(*moved.process), QByteArray("lost"));
    QVERIFY(moved.process->waitForFinished());
  }
  wb::SingleInstance next(after + "/qv26kz");
  QVERIFY(next.acquire());
}

// An earlier version's window holds "qv26kz.lock": no second window beside it.
void SingleInstanceTest::earlierVersionsLockStillBlocks() {
  wb::FileLock earlier;
  QCOMPARE(earlier.take(lockPath()), wb::FileLock::Result::Taken);
  Holder holder;
  startHolder(holder);
  QCOMPARE(wbtest::awaitLine(*holder.process), QByteArray("lost"));
  QVERIFY(holder.process->waitForFinished());
  earlier.release();
  verifyFree();
}

// What an earlier version left, an empty lock file, is removed; anything
// else of that name is someone's and stays.
void SingleInstanceTest::removesOnlyAnOldLockFile_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("removed");
  QTest::newRow("an empty file") << "empty" << true;
  QTest::newRow("an empty file, read-only") << "readOnly" << true;
  QTest::newRow("a file with bytes") << "bytes" << false;
  QTest::newRow("a link to an empty file") << "link" << false;
  QTest::newRow("a folder") << "folder" << false;
  QTest::newRow("a FIFO") << "fifo" << false;
  QTest::newRow("an empty file with a second name") << "hardLink" << false;
}

void SingleInstanceTest::removesOnlyAnOldLockFile() {
  QFETCH(QString, kind);
  QFETCH(bool, removed);
  const QByteArray lock = QFile::encodeName(lockPath());
  const QString other = program_.filePath("other");
  if (kind == "empty" || kind == "readOnly") QVERIFY(wbtest::putBytes(lockPath(), {}));
  if (kind == "readOnly") QVERIFY(wbtest::setMode(lockPath(), 0444));
  if (kind == "bytes") QVERIFY(wbtest::putBytes(lockPath(), "notes\n"));
  if (kind == "link" || kind == "hardLink") QVERIFY(wbtest::putBytes(other, {}));
  if (kind == "link") QVERIFY(QFile::link(other, lockPath()));
  if (kind == "hardLink") QCOMPARE(::link(QFile::encodeName(other).constData(), lock.constData()), 0);
  if (kind == "folder") QVERIFY(QDir().mkpath(lockPath()));
  if (kind == "fifo") QCOMPARE(::mkfifo(lock.constData(), 0600), 0);
  wb::SingleInstance instance(storedPath());
  QVERIFY(instance.acquire());
  instance.removeOldLockFile();
  struct stat status {};
  QCOMPARE(::lstat(lock.constData(), &status) != 0, removed);
  if (kind == "link" || kind == "hardLink") QVERIFY(QFile::exists(other));
}

// The runtime lock holds the file for a start that can open no lock beside
// it: named after the stored file's folder, however that is written.
void SingleInstanceTest::runtimeLockIsNamedAfterTheFolder() {
  const QString gone = program_.filePath("gone/qv26kz");
  const QString lock = wb::SingleInstance::runtimeLockPath(gone);
  QVERIFY2(lock.startsWith(runtime_.path() + "/qv26wb-"), qPrintable(lock));
  QCOMPARE(wb::SingleInstance::runtimeLockPath(program_.filePath("gone/../gone/qv26kz")), lock);
  QVERIFY(wb::SingleInstance::runtimeLockPath(program_.filePath("other/qv26kz")) != lock);
  QVERIFY(QFile::link(program_.path(), program_.filePath("linked")));
  QCOMPARE(wb::SingleInstance::runtimeLockPath(program_.filePath("linked/qv26kz")),
           wb::SingleInstance::runtimeLockPath(storedPath()));
  QFile::remove(program_.filePath("linked"));
  wb::SingleInstance first(gone);
  QVERIFY(first.acquire());
  QVERIFY(first.holdsLock());
  QVERIFY(!first.guardsFolder());  // nothing beside a folder that is not there
  wb::SingleInstance second(gone);
  QVERIFY(!second.acquire());
}

// Never a folder that anyone else could write (a lock planted there could
// lock the user out or hang the start): XDG_RUNTIME_DIR only, and only when
// it is the user's own.
void SingleInstanceTest::runtimeFolderMustBePrivate_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("used");
  QTest::newRow("private, 0700") << "private" << true;
  QTest::newRow("unset") << "unset" << false;
  QTest::newRow("a relative name") << "relative" << false;
  QTest::newRow("writable by the group") << "group" << false;
  QTest::newRow("writable by all, as /tmp") << "world" << false;
  QTest::newRow("another user's") << "foreign" << false;
  QTest::newRow("a file") << "file" << false;
  QTest::newRow("missing") << "missing" << false;
}

void SingleInstanceTest::runtimeFolderMustBePrivate() {
  QFETCH(QString, kind);
  QFETCH(bool, used);
  QTemporaryDir base;
  const QString folder = base.filePath("runtime");
  if (kind != "missing" && kind != "file") QVERIFY(QDir().mkdir(folder));
  if (kind == "file") QVERIFY(wbtest::putBytes(folder, "x"));
  const mode_t modes[] = {0700, 0770, 01777};
  if (QDir(folder).exists()) {
    QVERIFY(wbtest::setMode(folder, kind == "group" ? modes[1] : kind == "world" ? modes[2] : modes[0]));
  }
  if (kind == "foreign") {
    QCOMPARE(::chown(QFile::encodeName(folder).constData(), wbtest::runningAsRoot() ? 4242 : 0,
                     gid_t(-1)) == 0,
             wbtest::runningAsRoot());
    if (!wbtest::runningAsRoot()) QSKIP("only the superuser can give a folder to another user");
  }
  if (kind == "unset") qunsetenv("XDG_RUNTIME_DIR");
  else if (kind == "relative") qputenv("XDG_RUNTIME_DIR", "runtime");
  else qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
  const QString lock = wb::SingleInstance::runtimeLockPath(storedPath());
  if (used) {
    QVERIFY2(lock.startsWith(folder + "/qv26wb-"), qPrintable(lock));
  } else {
    QCOMPARE(lock, QString());
  }
}

void SingleInstanceTest::secondAcquireInProcessIsRefused() {
  auto first = std::make_unique<wb::SingleInstance>(storedPath());
  QVERIFY(first->acquire());
  wb::SingleInstance second(storedPath());
  QVERIFY(!second.acquire());
  QVERIFY(!second.acquire());
  first.reset();
  QVERIFY(second.acquire());
}

void SingleInstanceTest::childIsRefusedWhileHeld() {
  Holder holder;
  startHolder(holder);
  QCOMPARE(wbtest::awaitLine(*holder.process), kWonBoth);

  wb::SingleInstance here(storedPath());
  QVERIFY(!here.acquire());
  Holder other;
  startHolder(other);
  QCOMPARE(wbtest::awaitLine(*other.process), QByteArray("lost"));
  QVERIFY(other.process->waitForFinished());

  endHolder(holder);
  QCOMPARE(holder.process->exitCode(), 0);
  QVERIFY(here.acquire());
}

void SingleInstanceTest::killedHolderDoesNotBlock() {
  Holder holder;
  startHolder(holder);
  QCOMPARE(wbtest::awaitLine(*holder.process), kWonBoth);
  holder.process->kill();  // SIGKILL: no chance to give anything back
  QVERIFY(holder.process->waitForFinished());

  wb::SingleInstance next(storedPath());
  QVERIFY(next.acquire());
  QVERIFY(next.guardsFolder());
}

// The first instance may run for days: the age of its lock means nothing.
void SingleInstanceTest::oldLockOfLiveHolderStillBlocks() {
  Holder holder;
  startHolder(holder);
  QCOMPARE(wbtest::awaitLine(*holder.process), kWonBoth);
  const timeval twoHoursAgo{::time(nullptr) - 7200, 0};
  const timeval times[2] = {twoHoursAgo, twoHoursAgo};
  QCOMPARE(::utimes(QFile::encodeName(program_.path()).constData(), times), 0);

  wb::SingleInstance late(storedPath());
  QVERIFY(!late.acquire());
  endHolder(holder);
}

// Whatever a file at the lock's place holds, nobody holds its lock: the
// start takes it at once, and never reads or changes the file.
void SingleInstanceTest::leftoverLockDoesNotBlock_data() {
  QTest::addColumn<QByteArray>("contents");
  QTest::addColumn<qint64>("sparseSize");  // made that long without writing
  const QByteArray host = QSysInfo::machineHostName().toUtf8();
  const QByteArray dead = QByteArray::number(deadProcessId());
  QTest::newRow("dead process id") << dead + "\nqv26wb\n" + host + "\n" << qint64(0);
  QTest::newRow("dead process id, id only") << dead + "\n" << qint64(0);
  // A process id handed out again after a power cut, to a process that runs.
  QTest::newRow("pid 1, running") << "1\nqv26wb\n" + host + "\n" << qint64(0);
  QTest::newRow("this very process's id")
      << QByteArray::number(QCoreApplication::applicationPid()) + "\nqv26wb\n" + host + "\n"
      << qint64(0);
  QTest::newRow("torn: empty") << QByteArray() << qint64(0);
  QTest::newRow("torn: no process id") << QByteArray("\n\n\n") << qint64(0);
  QTest::newRow("garbage") << QByteArray("not a lock\x01\x02") << qint64(0);
  QTest::newRow("a sparse gigabyte") << QByteArray() << (qint64(1) << 30);
}

void SingleInstanceTest::leftoverLockDoesNotBlock() {
  QFETCH(QByteArray, contents);
  QFETCH(qint64, sparseSize);
  QVERIFY(wbtest::putBytes(lockPath(), contents));
  if (sparseSize > 0) QVERIFY(QFile::resize(lockPath(), sparseSize));
  const timeval longAgo{::time(nullptr) - 86400, 0};
  const timeval times[2] = {longAgo, longAgo};
  QCOMPARE(::utimes(QFile::encodeName(lockPath()).constData(), times), 0);
  const Untouched before = Untouched::of(lockPath());
  {
    QElapsedTimer timer;
    timer.start();
    wb::SingleInstance instance(storedPath());
    QVERIFY(instance.acquire());
    QVERIFY2(timer.elapsed() < 100, qPrintable(QString::number(timer.elapsed()) + " ms"));
    QVERIFY(instance.guardsFolder());
    wb::SingleInstance second(storedPath());
    QVERIFY(!second.acquire());  // and the lock it took is a real one
  }
  QVERIFY(Untouched::of(lockPath()) == before);
  if (sparseSize == 0) QCOMPARE(wbtest::fileBytes(lockPath()), contents);
  verifyFree();
}

// Only another instance's lock refuses a start. Whatever else lies at the
// lock's place is never opened as a lock (nor waited on, nor followed):
// the start takes the runtime lock instead and shows its window at once.
void SingleInstanceTest::nothingInTheLocksPlaceBlocks_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QByteArray>("verdict");
  // The lock is the folder: whatever lies at the old lock file's place is
  // passed over, and both locks are taken.
  QTest::newRow("a folder") << "folder" << kWonBoth;
  QTest::newRow("a FIFO") << "fifo" << kWonBoth;
  QTest::newRow("a link to a FIFO") << "linkToFifo" << kWonBoth;
  QTest::newRow("a link to /dev/zero") << "linkToZero" << kWonBoth;
  QTest::newRow("a link to another file") << "linkToFile" << kWonBoth;
  QTest::newRow("a link to nowhere") << "dangling" << kWonBoth;
  QTest::newRow("an unreadable stale lock") << "unreadable" << kWonBoth;
  QTest::newRow("another user's lock, readable") << "foreign0644" << kWonBoth;
  QTest::newRow("another user's lock, private") << "foreign0600" << kWonBoth;
  QTest::newRow("a lock of another machine") << "otherHost" << kWonBoth;
}

void SingleInstanceTest::nothingInTheLocksPlaceBlocks() {
  QFETCH(QString, kind);
  QFETCH(QByteArray, verdict);
  const bool modeMatters = kind == "unreadable" || kind.startsWith("foreign");
  if (modeMatters && !wbtest::canDropFileOverrides()) {
    QSKIP("running as the superuser without CAP_SETPCAP: file modes bind no child here");
  }
  if (kind.startsWith("foreign") && !wbtest::runningAsRoot()) {
    QSKIP("only the superuser can make another user's file");
  }
  const QByteArray lock = QFile::encodeName(lockPath());
  const QString fifo = program_.filePath("fifo");
  const QString other = program_.filePath("other");
  const QByteArray otherBytes("someone else's file\n");
  if (kind == "folder") QVERIFY(QDir().mkpath(lockPath() + "/inside"));
  if (kind == "fifo") QCOMPARE(::mkfifo(lock.constData(), 0600), 0);
  if (kind == "linkToFifo") {
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(QFile::link(fifo, lockPath()));
  }
  if (kind == "linkToZero") QVERIFY(QFile::link("/dev/zero", lockPath()));
  if (kind == "linkToFile") {
    QVERIFY(wbtest::putBytes(other, otherBytes));
    QVERIFY(QFile::link(other, lockPath()));
  }
  if (kind == "dangling") QVERIFY(QFile::link(other, lockPath()));
  if (kind == "unreadable" || kind.startsWith("foreign")) {
    const QByteArray dead = QByteArray::number(deadProcessId()) + "\nqv26wb\n" +
                            QSysInfo::machineHostName().toUtf8() + "\n";
    QVERIFY(wbtest::putBytes(lockPath(), dead));
  }
  if (kind == "unreadable") QVERIFY(wbtest::setMode(lockPath(), 0));
  if (kind.startsWith("foreign")) {
    QCOMPARE(::chown(lock.constData(), 4242, 4242), 0);
    QVERIFY(wbtest::setMode(lockPath(), kind == "foreign0644" ? 0644 : 0600));
  }
  if (kind == "otherHost") {
    QVERIFY(wbtest::putBytes(lockPath(), "4242\nqv26wb\nanother-machine\nother-id\nother-boot\n"));
  }
  // A child, so that the superuser's overrides do not open what the user cannot.
  Holder holder;
  QElapsedTimer timer;
  timer.start();
  startHolder(holder, {.withoutOverrides = true});
  QCOMPARE(wbtest::awaitLine(*holder.process), verdict);
  QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed()) + " ms"));
  wb::SingleInstance second(storedPath());
  QVERIFY(!second.acquire());  // and the lock it took is a real one
  endHolder(holder);
  QCOMPARE(holder.process->exitCode(), 0);
  if (kind == "folder") QVERIFY(QFileInfo(lockPath()).isDir());
  if (kind == "fifo") QVERIFY(QFileInfo(lockPath()).exists() && !QFileInfo(lockPath()).isFile());
  if (kind == "linkToFile") QCOMPARE(wbtest::fileBytes(other), otherBytes);
  if (kind == "dangling") QVERIFY(!QFileInfo::exists(other));  // nothing made through the link
  if (kind.startsWith("link") || kind == "dangling") QVERIFY(QFileInfo(lockPath()).isSymLink());
}

// A read-only folder is locked all the same: a lock needs no write access,
// so the folder cannot hand out a second window even without the runtime lock.
void SingleInstanceTest::readOnlyFolderStillLocks() {
  if (!wbtest::canDropFileOverrides()) {
    QSKIP("running as the superuser without CAP_SETPCAP: file modes bind no child here");
  }
  QVERIFY(wbtest::setMode(program_.path(), 0555));
  Holder first;
  startHolder(first, {.withoutOverrides = true, .withoutRuntime = true});
  QCOMPARE(wbtest::awaitLine(*first.process), QByteArray("won beside"));
  Holder second;
  startHolder(second, {.withoutOverrides = true, .withoutRuntime = true});
  QCOMPARE(wbtest::awaitLine(*second.process), QByteArray("lost"));
  QVERIFY(second.process->waitForFinished());
  endHolder(first);
}

// The first start finds the folder read-only, the next one writable again:
// the folder's lock refuses it either way, and no lock file is made.
void SingleInstanceTest::folderReadOnlyThenWritableGivesOneWinner() {
  if (!wbtest::canDropFileOverrides()) {
    QSKIP("running as the superuser without CAP_SETPCAP: file modes bind no child here");
  }
  QVERIFY(wbtest::setMode(program_.path(), 0555));
  Holder first;
  startHolder(first, {.withoutOverrides = true});
  QCOMPARE(wbtest::awaitLine(*first.process), kWonBoth);
  QVERIFY(!QFile::exists(lockPath()));
  QVERIFY(wbtest::setMode(program_.path(), 0700));
  Holder second;
  startHolder(second, {.withoutOverrides = true, .stayWhenRefused = true});
  QCOMPARE(wbtest::awaitLine(*second.process), QByteArray("lost"));
  endHolder(first);
  // The refused start is still running, and holds nothing: a third start
  // wins while it lives.
  QCOMPARE(second.process->state(), QProcess::Running);
  verifyFree();
  endHolder(second);
}

// A folder the user may enter but not read (0311) cannot be locked: the
// runtime lock alone holds it, and still refuses a second start.
void SingleInstanceTest::unreadableFolderFallsBackOnTheRuntimeLock() {
  if (!wbtest::canDropFileOverrides()) {
    QSKIP("running as the superuser without CAP_SETPCAP: file modes bind no child here");
  }
  QTemporaryDir base;
  const QString folder = base.filePath("unreadable");
  QVERIFY(QDir().mkdir(folder));
  QVERIFY(wbtest::setMode(folder, 0311));
  const auto restore = qScopeGuard([&folder] { wbtest::setMode(folder, 0700); });
  for (int start = 0; start < 2; ++start) {
    Holder first;
    first.process->setChildProcessModifier(&wbtest::dropFileOverrides);
    wbtest::startChild(*first.process, {"--hold-lock", folder + "/qv26kz"});
    QVERIFY(first.process->waitForStarted());
    QCOMPARE(wbtest::awaitLine(*first.process), QByteArray("won runtime"));
    Holder second;
    second.process->setChildProcessModifier(&wbtest::dropFileOverrides);
    wbtest::startChild(*second.process, {"--hold-lock", folder + "/qv26kz"});
    QVERIFY(second.process->waitForStarted());
    QCOMPARE(wbtest::awaitLine(*second.process), QByteArray("lost"));
    QVERIFY(second.process->waitForFinished());
    endHolder(first);
  }
}

// No lock beside the file and no private runtime folder: the program still
// starts, unguarded, rather than lock the user out.
void SingleInstanceTest::noLockAnywhereRunsUnguarded() {
  Holder holder;
  const QString gone = program_.filePath("gone/qv26kz");
  holder.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("XDG_RUNTIME_DIR");
  holder.process->setProcessEnvironment(environment);
  holder.process->start(QCoreApplication::applicationFilePath(), {"--hold-lock", gone});
  QVERIFY(holder.process->waitForStarted());
  QCOMPARE(wbtest::awaitLine(*holder.process), QByteArray("won unguarded"));
  endHolder(holder);
}

void SingleInstanceTest::simultaneousStartsHaveOneWinner_data() {
  QTest::addColumn<int>("starts");
  QTest::addColumn<bool>("staleLock");
  QTest::newRow("two, free") << 2 << false;
  QTest::newRow("two, stale lock") << 2 << true;
  QTest::newRow("four, free") << 4 << false;
  QTest::newRow("four, stale lock") << 4 << true;
  QTest::newRow("four, torn lock") << 4 << true;
}

void SingleInstanceTest::simultaneousStartsHaveOneWinner() {
  QFETCH(int, starts);
  QFETCH(bool, staleLock);
  const bool torn = QByteArray(QTest::currentDataTag()).contains("torn");
  for (int round = 0; round < 10; ++round) {
    if (staleLock) {
      const QByteArray dead = QByteArray::number(deadProcessId()) + "\nqv26wb\n";
      QVERIFY(wbtest::putBytes(lockPath(), torn ? QByteArray() : dead));
    } else {
      QFile::remove(lockPath());
    }
    std::vector<Holder> holders(static_cast<size_t>(starts));
    for (Holder& holder : holders) startHolder(holder, {.waitForGo = true});
    for (Holder& holder : holders) {
      QCOMPARE(wbtest::awaitLine(*holder.process), QByteArray("ready"));
    }
    for (Holder& holder : holders) holder.process->write("go\n");
    int winners = 0;
    for (Holder& holder : holders) {
      holder.verdict = wbtest::awaitLine(*holder.process);
      QVERIFY2(holder.verdict == kWonBoth || holder.verdict == "lost", holder.verdict.constData());
      winners += holder.verdict == kWonBoth;
    }
    QCOMPARE(winners, 1);
    for (Holder& holder : holders) endHolder(holder);
    verifyFree();
  }
}

namespace {

QByteArray verdictOf(const wb::SingleInstance& instance) {
  if (!instance.holdsLock()) return "won unguarded";
  QByteArray verdict("won");
  if (instance.guardsFolder()) verdict += " beside";
  // Held unless it could not be made: the lock beside alone cannot hold it.
  const QString runtime = wb::SingleInstance::runtimeLockPath(QCoreApplication::arguments()[2]);
  if (!runtime.isEmpty()) {
    wb::FileLock probe;
    if (probe.take(runtime) == wb::FileLock::Result::Held) verdict += " runtime";
  }
  return verdict;
}

// The child role: try the lock once, say how it went, and hold it until
// the parent closes our input. "--wait-for-go" first waits for a line, so
// that several children try at the same instant; "--stay" keeps a refused
// child, with its instance, alive until then too.
int holdLockChild(const QStringList& arguments) {
  std::string line;
  if (arguments.contains("--wait-for-go")) {
    std::cout << "ready" << std::endl;
    if (!std::getline(std::cin, line)) return 2;
  }
  wb::SingleInstance instance(arguments[2]);
  const bool won = instance.acquire();
  std::cout << (won ? verdictOf(instance).constData() : "lost") << std::endl;
  if (!won && !arguments.contains("--stay")) return 1;
  while (std::getline(std::cin, line)) {
  }
  return won ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() >= 3 && arguments[1] == "--hold-lock") return holdLockChild(arguments);
  SingleInstanceTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "single_instance_test.moc"
