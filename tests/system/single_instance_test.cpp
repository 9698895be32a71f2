// One running program at a time, as the real program keeps it: a second
// start shows its box, never the main window, touches no stored file and
// ends by itself once the box is answered, whatever runtime folder either
// start was given; a holder killed with SIGKILL does not block the next
// start, nor does anything else lying at the lock's place; starts at the
// same instant give exactly one main window.

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/file_overrides.h"
#include "tests/system/program_run.h"

namespace wb::systemtest {

namespace {

// A file written again changes its inode (the save renames a new file
// over it) or at least its time, even with the same bytes.
ino_t inodeOf(const QString& path) {
  struct stat status {};
  ::stat(QFile::encodeName(path).constData(), &status);
  return status.st_ino;
}

// Holds every start at a FIFO until all are running, then lets them go at
// once: each waiting shell reads one line of it and becomes the program.
// The test keeps the FIFO open for reading and writing, so no shell blocks
// in opening it and the lines wait for whoever has not reached them yet.
class StartingGate {
 public:
  explicit StartingGate(const QString& path) : path_(path) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkfifo(native.constData(), 0600) == 0) fd_ = ::open(native.constData(), O_RDWR | O_CLOEXEC);
  }
  ~StartingGate() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool isOpen() const { return fd_ >= 0; }
  QString path() const { return path_; }
  bool release(int count) const {
    const std::string lines(static_cast<std::size_t>(count), '\n');
    return ::write(fd_, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
  }

 private:
  QString path_;
  int fd_ = -1;
};

// Beside the stored file it guards.
QString lockPath(const Sandbox& sandbox) { return sandbox.storedPath() + QStringLiteral(".lock"); }

}  // namespace

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void secondStartIsRefused();
  void killedHolderDoesNotBlock();
  void lockFollowsTheStoredFile_data();
  void lockFollowsTheStoredFile();
  void noLeftoverLocksTheUserOut_data();
  void noLeftoverLocksTheUserOut();
  void simultaneousStartsShowOneWindow_data();
  void simultaneousStartsShowOneWindow();

 private:
  XDisplay display_;
};

void SingleInstanceTest::initTestCase() {
  QString problem;
  QVERIFY2(display_.start(&problem), qPrintable(problem));
  QVERIFY2(!xdotoolPath().isEmpty(), "xdotool is not installed (Debian package xdotool)");
}

void SingleInstanceTest::secondStartIsRefused() {
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored("3600\r\n2900\r\n"));
  // An old time, so any rewrite shows even within the clock's resolution.
  {
    QFile file(sandbox.storedPath());
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)),
                             QFileDevice::FileModificationTime));
  }
  const QDateTime modified = QFileInfo(sandbox.storedPath()).lastModified();
  const ino_t inode = inodeOf(sandbox.storedPath());

  ProgramRun first(display_, sandbox);
  first.start();
  QVERIFY2(first.waitForMainWindow(), qPrintable(first.exitDescription()));

  ProgramRun second(display_, sandbox);
  second.start();
  const std::optional<XWindow> box = second.waitForBox();
  QVERIFY2(box, qPrintable(second.exitDescription()));
  QVERIFY(!second.mainWindow());
  // The box waits for its answer: the program does not go on by itself.
  QTest::qSleep(300);
  QVERIFY(!second.ended());
  QVERIFY(second.dismiss(*box));
  QElapsedTimer waited;
  waited.start();
  while (!second.ended() && waited.elapsed() < 10000) {
    QVERIFY2(!second.mainWindow(), "the refused start showed the main window");
    QThread::msleep(10);
  }
  QVERIFY2(second.ended(), "the refused start did not end after its box");
  QVERIFY2(second.exitedNormally(), qPrintable(second.exitDescription()));
  QCOMPARE(second.unexpectedBoxes(), QStringList());
  QCOMPARE(sandbox.stored(), QByteArray("3600\r\n2900\r\n"));
  QCOMPARE(QFileInfo(sandbox.storedPath()).lastModified(), modified);
  QCOMPARE(inodeOf(sandbox.storedPath()), inode);

  // The running one goes on as it was.
  QVERIFY(first.mainWindow());
  QCOMPARE(first.boxes().size(), 0);
  first.sendSignal(SIGTERM);
  QVERIFY(first.waitForExit());
  QVERIFY2(first.exitedNormally(), qPrintable(first.exitDescription()));
}

void SingleInstanceTest::killedHolderDoesNotBlock() {
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  ProgramRun killed(display_, sandbox);
  killed.start();
  QVERIFY2(killed.waitForMainWindow(), qPrintable(killed.exitDescription()));
  killed.sendSignal(SIGKILL);
  QVERIFY(killed.waitForExit());
  // The lock was the folder: a kill leaves no file behind.
  QVERIFY(!QFileInfo::exists(lockPath(sandbox)));

  ProgramRun next(display_, sandbox);
  next.start();
  QVERIFY2(next.waitForMainWindow(), qPrintable(next.exitDescription()));
  QCOMPARE(next.boxes().size(), 0);
  next.sendSignal(SIGTERM);
  QVERIFY(next.waitForExit());
  QVERIFY2(next.exitedNormally(), qPrintable(next.exitDescription()));
  QCOMPARE(next.unexpectedBoxes(), QStringList());
}

// Two starts from the same folder would write the same stored file: the
// second is refused whatever runtime folder (or none) each was given.
void SingleInstanceTest::lockFollowsTheStoredFile_data() {
  QTest::addColumn<bool>("secondWithoutRuntime");
  QTest::newRow("another runtime folder") << false;
  QTest::newRow("no runtime folder at all") << true;
}

void SingleInstanceTest::lockFollowsTheStoredFile() {
  QFETCH(bool, secondWithoutRuntime);
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored("3600\r\n2900\r\n"));
  ProgramRun first(display_, sandbox);
  first.start();
  QVERIFY2(first.waitForMainWindow(), qPrintable(first.exitDescription()));

  QTemporaryDir otherRuntime;
  QVERIFY(QFile::setPermissions(otherRuntime.path(),
                                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  ProgramRun second(display_, sandbox);
  second.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"),
                        secondWithoutRuntime ? QString() : otherRuntime.path());
  second.start();
  const std::optional<XWindow> box = second.waitForBox();
  QVERIFY2(box, "the second start showed no box: two windows on one stored file");
  QVERIFY(!second.mainWindow());
  QVERIFY(second.dismiss(*box));
  QVERIFY2(second.waitForExit(), "the refused start did not end after its box");
  QVERIFY2(second.exitedNormally(), qPrintable(second.exitDescription()));
  QCOMPARE(sandbox.stored(), QByteArray("3600\r\n2900\r\n"));

  first.sendSignal(SIGTERM);
  QVERIFY(first.waitForExit());
  QVERIFY2(first.exitedNormally(), qPrintable(first.exitDescription()));
}

// Only a live instance's lock refuses a start: a folder at the lock's
// place, a stale lock nobody can read or one naming another machine lets
// the program start and show its window, without a word.
void SingleInstanceTest::noLeftoverLocksTheUserOut_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("a folder at the lock's place") << "folder";
  QTest::newRow("an unreadable stale lock") << "unreadable";
  QTest::newRow("a lock naming another host") << "otherHost";
}

void SingleInstanceTest::noLeftoverLocksTheUserOut() {
  QFETCH(QString, kind);
  if (kind == "unreadable" && !wbtest::canDropFileOverrides()) {
    QSKIP("running as the superuser without CAP_SETPCAP: no file is unreadable to the program");
  }
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored("3600\r\n2900\r\n"));
  const QString lock = lockPath(sandbox);
  if (kind == "folder") QVERIFY(QDir().mkpath(lock));
  if (kind == "unreadable") {
    // An earlier version's lock of a killed holder, made unreadable afterwards.
    QVERIFY(putFileBytes(lock, "4242\n"));
    QVERIFY(QFile::setPermissions(lock, {}));
  }
  if (kind == "otherHost") {
    QVERIFY(putFileBytes(lock, "4242\nqv26wb\nanother-host\nanother-machine-id\nanother-boot\n"));
  }

  for (int start = 0; start < 2; ++start) {  // and again after a normal close
    ProgramRun program(display_, sandbox);
    program.setChildModifier(&wbtest::dropFileOverrides);
    program.start();
    const std::optional<XWindow> window = program.waitForMainWindow();
    QVERIFY2(window, qPrintable(QStringLiteral("no window: ") + program.exitDescription()));
    QCOMPARE(program.boxes().size(), 0);
    program.sendSignal(SIGTERM);
    QVERIFY(program.waitForExit());
    QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
    QCOMPARE(program.unexpectedBoxes(), QStringList());
    QCOMPARE(sandbox.stored(), QByteArray("3600\r\n2900\r\n"));
  }
}

void SingleInstanceTest::simultaneousStartsShowOneWindow_data() {
  QTest::addColumn<int>("starts");
  QTest::addColumn<bool>("staleLock");
  QTest::newRow("two") << 2 << false;
  QTest::newRow("two over a killed holder's lock") << 2 << true;
  QTest::newRow("four") << 4 << false;
  QTest::newRow("four over a killed holder's lock") << 4 << true;
}

void SingleInstanceTest::simultaneousStartsShowOneWindow() {
  QFETCH(int, starts);
  QFETCH(bool, staleLock);
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  if (staleLock) {
    ProgramRun killed(display_, sandbox);
    killed.start();
    QVERIFY(killed.waitForMainWindow());
    killed.sendSignal(SIGKILL);
    QVERIFY(killed.waitForExit());
  }

  StartingGate gate(sandbox.root() + QStringLiteral("/gate"));
  QVERIFY(gate.isOpen());
  std::vector<std::unique_ptr<ProgramRun>> programs;
  for (int i = 0; i < starts; ++i) {
    programs.push_back(std::make_unique<ProgramRun>(display_, sandbox));
    programs.back()->startAfterGate(gate.path());
  }
  QVERIFY(gate.release(starts));

  // Every start either shows the main window or its box; never two windows.
  QElapsedTimer waited;
  waited.start();
  int windows = 0;
  int boxes = 0;
  while (waited.elapsed() < 15000) {
    windows = 0;
    boxes = 0;
    for (const auto& program : programs) {
      windows += program->mainWindow() ? 1 : 0;
      boxes += program->boxes().size();
    }
    QVERIFY2(windows <= 1, "two main windows at once");
    if (windows + boxes == starts) break;
    QThread::msleep(10);
  }
  QCOMPARE(windows, 1);
  QCOMPARE(boxes, starts - 1);

  for (const auto& program : programs) {
    const QList<XWindow> shown = program->boxes();
    if (shown.isEmpty()) continue;
    QVERIFY(program->dismiss(shown.first()));
    QVERIFY2(program->waitForExit(), "a refused start did not end after its box");
    QVERIFY2(program->exitedNormally(), qPrintable(program->exitDescription()));
  }
  for (const auto& program : programs) {
    if (program->ended()) continue;
    QVERIFY(program->mainWindow());
    program->sendSignal(SIGTERM);
    QVERIFY(program->waitForExit());
    QVERIFY2(program->exitedNormally(), qPrintable(program->exitDescription()));
  }
}

}  // namespace wb::systemtest

// The test itself has no window: the program under test has.
QTEST_GUILESS_MAIN(wb::systemtest::SingleInstanceTest)
#include "single_instance_test.moc"
