// The single-instance lock: beside the stored file it guards, whatever the
// environment says; refused while held in this process or another, never
// blocked by a lock that a crashed or killed instance left behind nor by
// anything else in its place, and exactly one winner when programs start at
// the same instant.

#include <QDir>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <ctime>
#include <sys/time.h>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/single_instance.h"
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

// A child holding the lock, reporting "won" or "lost"; a winner holds the
// lock until its input closes.
struct Holder {
  std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  QByteArray verdict;
};

}  // namespace

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanup();
  void lockLiesBesideTheStoredFile();
  void lockOfAFolderWithoutWriteAccess();
  void secondAcquireInProcessIsRefused();
  void childIsRefusedWhileHeld();
  void killedHolderDoesNotBlock();
  void oldLockOfLiveHolderStillBlocks();
  void leftoverLockDoesNotBlock_data();
  void leftoverLockDoesNotBlock();
  void nothingInTheLocksPlaceBlocks_data();
  void nothingInTheLocksPlaceBlocks();
  void simultaneousStartsHaveOneWinner_data();
  void simultaneousStartsHaveOneWinner();

 private:
  QTemporaryDir runtime_;
  QTemporaryDir program_;
  QString storedPath() const { return program_.filePath("qv26kz"); }
  QString lockPath() const { return program_.filePath("qv26kz.lock"); }
  void startHolder(Holder& holder, bool waitForGo = false);
};

void SingleInstanceTest::initTestCase() {
  QVERIFY(runtime_.isValid());
  QVERIFY(program_.isValid());
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
}

void SingleInstanceTest::cleanup() {
  wbtest::setMode(lockPath(), 0600);
  QDir(lockPath()).removeRecursively();
  QFile::remove(lockPath());
}

void SingleInstanceTest::startHolder(Holder& holder, bool waitForGo) {
  QStringList arguments{"--hold-lock", storedPath()};
  if (waitForGo) arguments << "--wait-for-go";
  wbtest::startChild(*holder.process, arguments);
  QVERIFY(holder.process->waitForStarted());
}

// Two starts that would write the same file see the same lock, whatever
// their runtime folders.
void SingleInstanceTest::lockLiesBesideTheStoredFile() {
  QCOMPARE(wb::SingleInstance::lockPath(storedPath()), lockPath());
  Holder holder;
  startHolder(holder);
  QCOMPARE(wbtest::awaitLine(*holder.process), QByteArray("won"));
  QVERIFY(QFile::exists(lockPath()));
  QTemporaryDir otherRuntime;
  for (const QByteArray& runtime : {QFile::encodeName(otherRuntime.path()), QByteArray()}) {
    qputenv("XDG_RUNTIME_DIR", runtime);
    QCOMPARE(wb::SingleInstance::lockPath(storedPath()), lockPath());
    wb::SingleInstance here(storedPath());
    QVERIFY(!here.acquire());
  }
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
  holder.process->closeWriteChannel();
  QVERIFY(holder.process->waitForFinished());
  QVERIFY(!QFile::exists(lockPath()));  // released with the instance
}

// Nothing can be saved there, so the lock only has to keep one window per
// user: in the runtime folder, named after the stored file's folder.
void SingleInstanceTest::lockOfAFolderWithoutWriteAccess() {
  const QString gone = program_.filePath("gone/qv26kz");
  const QString lock = wb::SingleInstance::lockPath(gone);
  QVERIFY2(lock.startsWith(runtime_.path() + "/qv26wb-"), qPrintable(lock));
  QCOMPARE(wb::SingleInstance::lockPath(program_.filePath("gone/../gone/qv26kz")), lock);
  QVERIFY(wb::SingleInstance::lockPath(program_.filePath("other/qv26kz")) != lock);
  wb::SingleInstance first(gone);
  QVERIFY(first.acquire());
  QVERIFY(first.holdsLock());
  wb::SingleInstance second(gone);
  QVERIFY(!second.acquire());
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
  QCOMPARE(wbtest::awaitLine(*holder.process), QByteArray("won"));

  wb::SingleInstance here(storedPath());
  QVERIFY(!here.acquire());
  Holder other;
  startHolder(other);
  QCOMPARE(wbtest::awaitLine(*other.process), QByteArray("lost"));
  QVERIFY(other.process->waitForFinished());

  holder.process->closeWriteChannel();
  QVERIFY(holder.process->waitForFinished());
  QCOMPARE(holder.process->exitCode(), 0);
  QVERIFY(here.acquire());
}

void SingleInstanceTest::killedHolderDoesNotBlock() {
  Holder holder;
  startHolder(holder);
  QCOMPARE(wbtest::awaitLine(*holder.process), QByteArray("won"));
  holder.process->kill();  // SIGKILL: no chance to remove the lock
  QVERIFY(holder.process->waitForFinished());
  QVERIFY(QFile::exists(lockPath()));

  wb::SingleInstance next(storedPath());
  QVERIFY(next.acquire());
}

// The first instance may run for days: the age of its lock means nothing.
void SingleInstanceTest::oldLockOfLiveHolderStillBlocks() {
  Holder holder;
  startHolder(holder);
  QCOMPARE(wbtest::awaitLine(*holder.process), QByteArray("won"));
  const timeval twoHoursAgo{::time(nullptr) - 7200, 0};
  const timeval times[2] = {twoHoursAgo, twoHoursAgo};
  QCOMPARE(::utimes(QFile::encodeName(lockPath()).constData(), times), 0);

  wb::SingleInstance late(storedPath());
  QVERIFY(!late.acquire());
  holder.process->closeWriteChannel();
  QVERIFY(holder.process->waitForFinished());
}

void SingleInstanceTest::leftoverLockDoesNotBlock_data() {
  QTest::addColumn<QByteArray>("contents");
  const QByteArray dead = QByteArray::number(deadProcessId());
  QTest::newRow("dead process id") << dead + "\nqv26wb\n" + QSysInfo::machineHostName().toUtf8() +
                                          "\n";
  QTest::newRow("dead process id, id only") << dead + "\n";
  QTest::newRow("torn: empty") << QByteArray();
  QTest::newRow("torn: no process id") << QByteArray("\n\n\n");
  QTest::newRow("garbage") << QByteArray("not a lock\x01\x02");
}

void SingleInstanceTest::leftoverLockDoesNotBlock() {
  QFETCH(QByteArray, contents);
  QVERIFY(wbtest::putBytes(lockPath(), contents));
  {
    wb::SingleInstance instance(storedPath());
    QVERIFY(instance.acquire());
    wb::SingleInstance second(storedPath());
    QVERIFY(!second.acquire());  // and the lock it took is a real one
  }
  QVERIFY(!QFile::exists(lockPath()));
}

// Only a live instance's lock refuses a start. Whatever else lies at the
// lock's place lets the program start, holding the lock where it can.
void SingleInstanceTest::nothingInTheLocksPlaceBlocks_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("lockTaken");
  QTest::newRow("a folder") << "folder" << false;
  QTest::newRow("an unreadable stale lock") << "unreadable" << false;
  QTest::newRow("a lock of another machine") << "otherHost" << true;
}

void SingleInstanceTest::nothingInTheLocksPlaceBlocks() {
  QFETCH(QString, kind);
  QFETCH(bool, lockTaken);
  if (kind == "unreadable" && !wbtest::canDropFileOverrides()) {
    QSKIP("running as the superuser without CAP_SETPCAP: no file is unreadable here");
  }
  if (kind == "folder") QVERIFY(QDir().mkpath(lockPath() + "/inside"));
  if (kind == "unreadable") {
    const QByteArray dead = QByteArray::number(deadProcessId()) + "\nqv26wb\n" +
                            QSysInfo::machineHostName().toUtf8() + "\n";
    QVERIFY(wbtest::putBytes(lockPath(), dead));
    QVERIFY(wbtest::setMode(lockPath(), 0));
  }
  if (kind == "otherHost") {
    QVERIFY(wbtest::putBytes(lockPath(), "4242\nqv26wb\nanother-machine\nother-id\nother-boot\n"));
  }
  // A child, so that the superuser's overrides do not read the mode-0 lock.
  Holder holder;
  holder.process->setChildProcessModifier(&wbtest::dropFileOverrides);
  startHolder(holder);
  QCOMPARE(wbtest::awaitLine(*holder.process), QByteArray(lockTaken ? "won" : "won unguarded"));
  if (lockTaken) {
    wb::SingleInstance second(storedPath());
    QVERIFY(!second.acquire());  // and the lock it took is a real one
  }
  holder.process->closeWriteChannel();
  QVERIFY(holder.process->waitForFinished());
  QCOMPARE(holder.process->exitCode(), 0);
  if (kind == "folder") QVERIFY(QFileInfo(lockPath()).isDir());
  if (kind == "otherHost") QVERIFY(!QFile::exists(lockPath()));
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
    }
    std::vector<Holder> holders(static_cast<size_t>(starts));
    for (Holder& holder : holders) startHolder(holder, true);
    for (Holder& holder : holders) {
      QCOMPARE(wbtest::awaitLine(*holder.process), QByteArray("ready"));
    }
    for (Holder& holder : holders) holder.process->write("go\n");
    int winners = 0;
    for (Holder& holder : holders) {
      holder.verdict = wbtest::awaitLine(*holder.process);
      QVERIFY2(holder.verdict == "won" || holder.verdict == "lost", holder.verdict.constData());
      winners += holder.verdict == "won";
    }
    QCOMPARE(winners, 1);
    for (Holder& holder : holders) {
      holder.process->closeWriteChannel();
      QVERIFY(holder.process->waitForFinished());
    }
    QVERIFY(!QFile::exists(lockPath()));
  }
}

namespace {

// The child role: try the lock once, say how it went, and hold it until
// the parent closes our input. "--wait-for-go" first waits for a line, so
// that several children try at the same instant.
int holdLockChild(const QStringList& arguments) {
  std::string line;
  if (arguments.contains("--wait-for-go")) {
    std::cout << "ready" << std::endl;
    if (!std::getline(std::cin, line)) return 2;
  }
  wb::SingleInstance instance(arguments[2]);
  const bool won = instance.acquire();
  std::cout << (won ? (instance.holdsLock() ? "won" : "won unguarded") : "lost") << std::endl;
  if (!won) return 1;
  while (std::getline(std::cin, line)) {
  }
  return 0;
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
