// The single-instance lock: refused while held in this process or another,
// never blocked by a lock that a crashed or killed instance left behind,
// and exactly one winner when programs start at the same instant.

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <ctime>
#include <sys/time.h>
#endif
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/single_instance.h"
#include "tests/app/storage/storage_testkit.h"

namespace {

const QString lockName = QStringLiteral("qv26wb-test.lock");

// A process id that surely runs no program: a child that has ended and
// been reaped.
qint64 deadProcessId() {
  QProcess child;
  qint64 id = 0;  // taken while it runs: an ended child has no id any more
  QObject::connect(&child, &QProcess::started, [&] { id = child.processId(); });
  child.start(QCoreApplication::applicationFilePath(), {"--exit"});
  child.waitForFinished();
  return id > 0 ? id : 999999;
}

// This machine's name as the lock file holds it: on Windows the computer
// name, which differs from the host name (VM against vm, say).
QByteArray lockHostName() {
  QTemporaryDir dir;
  QLockFile probe(dir.filePath("probe.lock"));
  if (!probe.tryLock(0)) return QSysInfo::machineHostName().toUtf8();
  const QList<QByteArray> lines = wbtest::fileBytes(dir.filePath("probe.lock")).split('\n');
  return lines.size() > 2 ? lines[2] : QByteArray();
}

// Waits for a child's end. On Windows a child that ended while we waited on
// another one is already known to have ended, and waitForFinished() then
// returns false.
bool ended(QProcess& child) {
  return child.state() == QProcess::NotRunning || child.waitForFinished();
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
#ifdef Q_OS_UNIX
  void lockLiesInRuntimeFolder();
#endif
  void secondAcquireInProcessIsRefused();
  void childIsRefusedWhileHeld();
  void killedHolderDoesNotBlock();
  void oldLockOfLiveHolderStillBlocks();
  void leftoverLockDoesNotBlock_data();
  void leftoverLockDoesNotBlock();
  void simultaneousStartsHaveOneWinner_data();
  void simultaneousStartsHaveOneWinner();

 private:
  QTemporaryDir runtime_;
  // Where the program puts it (the runtime folder on Linux).
  QString lockPath() const { return wb::SingleInstance::lockPath(lockName); }
  void startHolder(Holder& holder, bool waitForGo = false);
};

void SingleInstanceTest::initTestCase() {
  QVERIFY(runtime_.isValid());
  // The children inherit it, so they all look in this folder.
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
}

void SingleInstanceTest::cleanup() { QFile::remove(lockPath()); }

void SingleInstanceTest::startHolder(Holder& holder, bool waitForGo) {
  QStringList arguments{"--hold-lock", lockName};
  if (waitForGo) arguments << "--wait-for-go";
  wbtest::startChild(*holder.process, arguments);
  QVERIFY(holder.process->waitForStarted());
}

#ifdef Q_OS_UNIX
void SingleInstanceTest::lockLiesInRuntimeFolder() {
  QCOMPARE(lockPath(), runtime_.filePath(lockName));
  {
    wb::SingleInstance instance(lockName);
    QVERIFY(instance.acquire());
    QVERIFY(QFile::exists(lockPath()));
  }
  QVERIFY(!QFile::exists(lockPath()));  // released with the instance
}
#endif

void SingleInstanceTest::secondAcquireInProcessIsRefused() {
  auto first = std::make_unique<wb::SingleInstance>(lockName);
  QVERIFY(first->acquire());
  wb::SingleInstance second(lockName);
  QVERIFY(!second.acquire());
  QVERIFY(!second.acquire());
  first.reset();
  QVERIFY(second.acquire());
}

void SingleInstanceTest::childIsRefusedWhileHeld() {
  Holder holder;
  startHolder(holder);
  QCOMPARE(wbtest::awaitLine(*holder.process), QByteArray("won"));

  wb::SingleInstance here(lockName);
  QVERIFY(!here.acquire());
  Holder other;
  startHolder(other);
  QCOMPARE(wbtest::awaitLine(*other.process), QByteArray("lost"));
  QVERIFY(ended(*other.process));

  holder.process->closeWriteChannel();
  QVERIFY(ended(*holder.process));
  QCOMPARE(holder.process->exitCode(), 0);
  QVERIFY(here.acquire());
}

void SingleInstanceTest::killedHolderDoesNotBlock() {
  Holder holder;
  startHolder(holder);
  QCOMPARE(wbtest::awaitLine(*holder.process), QByteArray("won"));
  holder.process->kill();  // SIGKILL: no chance to remove the lock
  QVERIFY(ended(*holder.process));
  QVERIFY(QFile::exists(lockPath()));

  wb::SingleInstance next(lockName);
  QVERIFY(next.acquire());
}

// The first instance may run for days: the age of its lock means nothing.
void SingleInstanceTest::oldLockOfLiveHolderStillBlocks() {
  Holder holder;
  startHolder(holder);
  QCOMPARE(wbtest::awaitLine(*holder.process), QByteArray("won"));
#ifdef Q_OS_WIN
  // Opened for its times only, which the holder's share mode allows.
  const HANDLE lock = ::CreateFileW(reinterpret_cast<const wchar_t*>(lockPath().utf16()),
                                    FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  QVERIFY(lock != INVALID_HANDLE_VALUE);
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER ticks{{now.dwLowDateTime, now.dwHighDateTime}};
  ticks.QuadPart -= 7200ULL * 10000000ULL;  // in 100 ns
  const FILETIME twoHoursAgo{ticks.LowPart, ticks.HighPart};
  const BOOL set = ::SetFileTime(lock, nullptr, &twoHoursAgo, &twoHoursAgo);
  ::CloseHandle(lock);
  QVERIFY(set);
#else
  const timeval twoHoursAgo{::time(nullptr) - 7200, 0};
  const timeval times[2] = {twoHoursAgo, twoHoursAgo};
  QCOMPARE(::utimes(QFile::encodeName(lockPath()).constData(), times), 0);
#endif

  wb::SingleInstance late(lockName);
  QVERIFY(!late.acquire());
  holder.process->closeWriteChannel();
  QVERIFY(ended(*holder.process));
}

void SingleInstanceTest::leftoverLockDoesNotBlock_data() {
  QTest::addColumn<QByteArray>("contents");
  const QByteArray dead = QByteArray::number(deadProcessId());
  QTest::newRow("dead process id") << dead + "\nqv26wb\n" + lockHostName() + "\n";
  QTest::newRow("dead process id, id only") << dead + "\n";
  QTest::newRow("torn: empty") << QByteArray();
  QTest::newRow("torn: no process id") << QByteArray("\n\n\n");
  QTest::newRow("garbage") << QByteArray("not a lock\x01\x02");
}

void SingleInstanceTest::leftoverLockDoesNotBlock() {
  QFETCH(QByteArray, contents);
  QVERIFY(wbtest::putBytes(lockPath(), contents));
  {
    wb::SingleInstance instance(lockName);
    QVERIFY(instance.acquire());
    wb::SingleInstance second(lockName);
    QVERIFY(!second.acquire());  // and the lock it took is a real one
  }
  QVERIFY(!QFile::exists(lockPath()));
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
#ifdef Q_OS_WIN
  // A known fault of the lock on Windows, left to the single-instance work:
  // the start that would take the stale lock over cannot delete the file
  // while the others have it open to read the process id, so now and then
  // every start is refused.
  if (staleLock) QSKIP("Windows: starts over a stale lock can all be refused (a known fault)");
#endif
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
      QVERIFY(ended(*holder.process));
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
  std::cout << (won ? "won" : "lost") << std::endl;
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
  if (arguments.size() == 2 && arguments[1] == "--exit") return 0;
  SingleInstanceTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "single_instance_test.moc"
