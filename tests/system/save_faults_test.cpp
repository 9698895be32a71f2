// The save at close under faults, in the real program: killed with
// SIGKILL at many points of a save, the stored file is the previous or the
// new one, never torn; on a full file system, a write-protected file or
// folder, a symbolic link in the stored file's place (there from the start
// or made while the program runs) or a folder removed meanwhile, nothing
// is written anywhere, the previous file (or the link and its target)
// stays whole, the user is told (a box for a close from the window, stderr
// for a signal) and the program ends all the same. A file that could not
// be read at start, or whose lines are not both figures, is replaced only
// when the user typed basic figures, and the program has no slow-save hook
// of its own.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/mount.h>
#include <unistd.h>

#include "tests/support/file_overrides.h"
#include "tests/system/program_run.h"

namespace wb::systemtest {

namespace {

const QByteArray kPrevious("4012\r\n3125\r\n");
const QByteArray kNew("3600\r\n2900\r\n");
// Over the selected stored figures, as the focus reaches each field.
const QStringList kTypeNew{"3600", "<Return>", "2900"};

// The program's own words for a failed save, before the reason.
const QByteArray kNotSaved = QString::fromUtf8("基本重量を保存できませんでした").toUtf8();
const QByteArray kPauseBegun("test pause before replacing");
const QByteArray kVictim("another user's file\n");

constexpr int kPauseMs = 250;

enum class Anchor { CloseSent, PauseBegun };
enum class Fault {
  FullDisk,
  ProtectedFile,
  ProtectedFolder,
  Link,              // qv26kz -> victim before the start
  LinkMadeMeanwhile, // the same, made while the program runs
  FolderRemoved,     // the program's folder, removed while it runs
};

// A small tmpfs mounted for one test and taken away after it.
class SmallFileSystem {
 public:
  bool mount(const QString& path, qint64 bytes, QString* problem) {
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
      *problem = QString::fromLocal8Bit(std::strerror(errno));
      return false;
    }
    path_ = path;
    return true;
  }
  ~SmallFileSystem() {
    if (!path_.isEmpty()) ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
  }

 private:
  QString path_;
};

// Takes every free block, so the next byte written anywhere on it fails.
bool fill(const QString& folder) {
  QFile filler(folder + QStringLiteral("/filler"));
  if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
  const QByteArray block(4096, 'x');
  while (filler.write(block) > 0) {
  }
  while (filler.write("x", 1) > 0) {
  }
  filler.close();
  QFile probe(folder + QStringLiteral("/probe"));
  const bool full = probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                    probe.write("x", 1) != 1;
  probe.close();
  probe.remove();
  return full;
}

void waitUntil(const QElapsedTimer& timer, int ms) {
  const qint64 until = qint64(ms) * 1000000;
  while (timer.nsecsElapsed() < until) {
    if (until - timer.nsecsElapsed() > 2000000) QThread::usleep(500);
  }
}

}  // namespace

class SaveFaultsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void killDuringSaveLeavesOneWholeFile_data();
  void killDuringSaveLeavesOneWholeFile();
  void failedSaveKeepsPreviousAndEnds_data();
  void failedSaveKeepsPreviousAndEnds();
  void fileNotReadIsReplacedOnlyWhenTyped_data();
  void fileNotReadIsReplacedOnlyWhenTyped();
  void programHasNoSlowSaveHook();

 private:
  bool startAndType(ProgramRun& program, XWindow* window);
  bool close(ProgramRun& program, const XWindow& window, bool byButton);
  XDisplay display_;
};

void SaveFaultsTest::initTestCase() {
  QString problem;
  QVERIFY2(display_.start(&problem), qPrintable(problem));
  QVERIFY2(!xdotoolPath().isEmpty(), "xdotool is not installed (Debian package xdotool)");
}

bool SaveFaultsTest::startAndType(ProgramRun& program, XWindow* window) {
  program.start();
  const std::optional<XWindow> shown = program.waitForMainWindow();
  if (!shown) return false;
  *window = *shown;
  QString problem;
  if (display_.typeInto(*window, kTypeNew, &problem)) return true;
  qWarning("%s", qPrintable(problem));
  return false;
}

bool SaveFaultsTest::close(ProgramRun& program, const XWindow& window, bool byButton) {
  if (!byButton) {
    program.sendSignal(SIGTERM);
    return true;
  }
  const QPoint centre = exitButtonCentre();
  return display_.click(window, centre.x(), centre.y());
}

void SaveFaultsTest::killDuringSaveLeavesOneWholeFile_data() {
  QTest::addColumn<int>("anchor");
  QTest::addColumn<int>("delayMs");
  QTest::addColumn<bool>("byButton");
  // Before the save starts or while it writes: counted from the close.
  for (const int delay : {0, 1, 2, 4, 7, 12, 20}) {
    QTest::addRow("SIGTERM, kill %d ms after it", delay) << int(Anchor::CloseSent) << delay << false;
  }
  // Counted from the pause between the written new file and its rename:
  // within it, closely around its end (the rename follows within a few
  // milliseconds), and after the program should have ended.
  for (const int delay : {0, 2, 10, 40, 80, 125, 200, 240, 248, 250, 252, 254, 256, 258, 260, 280, 450}) {
    QTest::addRow("SIGTERM, kill %d ms into the pause", delay)
        << int(Anchor::PauseBegun) << delay << false;
  }
  QTest::newRow("exit button, kill at the click") << int(Anchor::CloseSent) << 0 << true;
  QTest::newRow("exit button, kill 5 ms after") << int(Anchor::CloseSent) << 5 << true;
  QTest::newRow("exit button, kill 100 ms into the pause") << int(Anchor::PauseBegun) << 100 << true;
  QTest::newRow("exit button, kill 450 ms into the pause") << int(Anchor::PauseBegun) << 450 << true;
}

void SaveFaultsTest::killDuringSaveLeavesOneWholeFile() {
  QFETCH(int, anchor);
  QFETCH(int, delayMs);
  QFETCH(bool, byButton);
  Sandbox sandbox(QString(), slowSaveProgramPath());
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored(kPrevious));

  ProgramRun program(display_, sandbox);
  program.setEnvironment(QStringLiteral("QV26WB_TEST_SLOW_SAVE_MS"), QString::number(kPauseMs));
  XWindow window;
  QVERIFY(startAndType(program, &window));
  QVERIFY(close(program, window, byButton));
  QElapsedTimer timer;
  timer.start();
  if (Anchor(anchor) == Anchor::PauseBegun) {
    QVERIFY2(program.waitForStandardError(kPauseBegun, 10000), program.standardError().constData());
    timer.start();
  }
  waitUntil(timer, delayMs);
  const bool endedBefore = program.ended();
  program.sendSignal(SIGKILL);
  const qint64 killedAfterMs = timer.elapsed();
  QVERIFY(program.waitForExit());

  const QByteArray stored = sandbox.stored();
  QVERIFY2(stored == kPrevious || stored == kNew, stored.toPercentEncoding().constData());
  // Well inside the pause the new file cannot have replaced the old one;
  // half the pause is the margin for the time the pause's note takes to
  // reach us.
  if (Anchor(anchor) == Anchor::PauseBegun && killedAfterMs < kPauseMs / 2) {
    QCOMPARE(stored, kPrevious);
  }
  if (endedBefore) {
    QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
    QCOMPARE(stored, kNew);
  }
  // Whatever a kill left beside the file, the next start reads it.
  const QByteArray shown = figuresShownAtStart(display_, sandbox, &problem);
  QVERIFY2(!shown.isEmpty(), qPrintable(problem));
  QCOMPARE(shown, stored);
}

void SaveFaultsTest::failedSaveKeepsPreviousAndEnds_data() {
  QTest::addColumn<int>("fault");
  QTest::addColumn<bool>("byButton");
  const struct {
    Fault fault;
    const char* name;
  } faults[] = {{Fault::FullDisk, "full file system"},
                {Fault::ProtectedFile, "write-protected file"},
                {Fault::ProtectedFolder, "write-protected folder"},
                {Fault::Link, "qv26kz a link to another file"},
                {Fault::LinkMadeMeanwhile, "qv26kz made a link while running"},
                {Fault::FolderRemoved, "program folder removed while running"}};
  for (const auto& entry : faults) {
    QTest::addRow("%s, exit button", entry.name) << int(entry.fault) << true;
    QTest::addRow("%s, SIGTERM", entry.name) << int(entry.fault) << false;
  }
}

void SaveFaultsTest::failedSaveKeepsPreviousAndEnds() {
  QFETCH(int, fault);
  QFETCH(bool, byButton);
  QString problem;
  // The stored file lies beside the program, so on a full file system the
  // program itself has to live there.
  QTemporaryDir mountBase;
  SmallFileSystem small;
  QString programFolder;
  if (Fault(fault) == Fault::FullDisk) {
    programFolder = mountBase.path() + QStringLiteral("/small");
    QVERIFY(QDir().mkpath(programFolder));
    const qint64 room = QFileInfo(builtProgramPath()).size() + (256 << 10);
    if (!small.mount(programFolder, room, &problem)) {
      QSKIP(qPrintable(QStringLiteral("mounting a small tmpfs is not permitted here (") +
                       problem + QStringLiteral(")")));
    }
  }
  Sandbox sandbox(programFolder);
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored(kPrevious));
  const QString victim = sandbox.programFolder() + QStringLiteral("/victim.txt");
  const QFile::Permissions folderMode = QFile::permissions(sandbox.programFolder());
  const auto restore = qScopeGuard([&] {
    QFile::setPermissions(sandbox.programFolder(), folderMode);
  });
  switch (Fault(fault)) {
    case Fault::FullDisk:
      QVERIFY2(fill(sandbox.programFolder()), "the small file system did not fill up");
      break;
    case Fault::ProtectedFile:
      QVERIFY(QFile::setPermissions(sandbox.storedPath(), QFile::ReadOwner | QFile::ReadGroup |
                                                              QFile::ReadOther));
      break;
    case Fault::ProtectedFolder:
      QVERIFY(QFile::setPermissions(sandbox.programFolder(),
                                    folderMode & ~(QFile::WriteOwner | QFile::WriteUser |
                                                   QFile::WriteGroup | QFile::WriteOther)));
      break;
    case Fault::Link:
      QVERIFY(QFile::remove(sandbox.storedPath()));
      QVERIFY(putFileBytes(victim, kVictim));
      QVERIFY(QFile::link(victim, sandbox.storedPath()));
      break;
    case Fault::LinkMadeMeanwhile:
    case Fault::FolderRemoved:
      break;
  }
  const QFile::Permissions fileMode = QFile::permissions(sandbox.storedPath());

  ProgramRun program(display_, sandbox);
  XWindow window;
  QVERIFY(startAndType(program, &window));
  if (Fault(fault) == Fault::LinkMadeMeanwhile) {
    QVERIFY(QFile::remove(sandbox.storedPath()));
    QVERIFY(putFileBytes(victim, kVictim));
    QVERIFY(QFile::link(victim, sandbox.storedPath()));
  }
  if (Fault(fault) == Fault::FolderRemoved) {
    QVERIFY(QDir(sandbox.programFolder()).removeRecursively());
  }
  QVERIFY(close(program, window, byButton));
  if (byButton) {
    // Someone is there to read a box: the close waits for OK.
    const std::optional<XWindow> box = program.waitForBox();
    QVERIFY2(box, "no box told of the failed save");
    QVERIFY(program.dismiss(*box));
  }
  QVERIFY2(program.waitForExit(), "the program did not end after the failed save");
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  // A shutdown has nobody to answer a box: the problem goes to stderr.
  QCOMPARE(program.unexpectedBoxes(), QStringList());
  if (!byButton) QVERIFY2(program.standardError().contains(kNotSaved), program.standardError().constData());
  switch (Fault(fault)) {
    case Fault::Link:
    case Fault::LinkMadeMeanwhile:
      // Neither written through nor replaced, and nothing left beside it:
      // the lock is the folder itself.
      QCOMPARE(QFileInfo(sandbox.storedPath()).symLinkTarget(), victim);
      QCOMPARE(fileBytes(victim), kVictim);
      QCOMPARE(QDir(sandbox.programFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
               (QStringList{"qv26kz", "qv26wb", "victim.txt"}));
      break;
    case Fault::FolderRemoved:
      QVERIFY(!QFileInfo::exists(sandbox.programFolder()));
      // The reason given is the missing folder, not a protected one.
      if (!byButton) {
        QVERIFY2(program.standardError().contains(QString::fromUtf8("が見つかりません").toUtf8()),
                 program.standardError().constData());
      }
      break;
    default:
      QCOMPARE(sandbox.stored(), kPrevious);
      QCOMPARE(QFile::permissions(sandbox.storedPath()), fileMode);
  }
}

// A stored file whose figures never reached the fields is not replaced by
// them unless the user typed basic figures: mode 0200 (the program may
// write the file but not read it), or lines that do not read as figures.
// A file whose lines do read (CR CR LF, UTF-16) is saved as always, its
// figures whole.
void SaveFaultsTest::fileNotReadIsReplacedOnlyWhenTyped_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("writeOnly");
  QTest::addColumn<bool>("typed");
  QTest::addColumn<bool>("byButton");
  QTest::addColumn<QByteArray>("after");
  QTest::newRow("mode 0200, nothing typed, exit button") << kPrevious << true << false << true
                                                         << kPrevious;
  QTest::newRow("mode 0200, nothing typed, SIGTERM") << kPrevious << true << false << false
                                                     << kPrevious;
  QTest::newRow("mode 0200, figures typed, exit button") << kPrevious << true << true << true
                                                         << kNew;
  const QByteArray words("weight 4012\r\nmoment 3125\r\n");
  QTest::newRow("words, nothing typed, exit button") << words << false << false << true << words;
  QTest::newRow("words, nothing typed, SIGTERM") << words << false << false << false << words;
  QTest::newRow("words, figures typed, SIGTERM") << words << false << true << false << kNew;
  const QByteArray oneWord("4012\r\r\n3125 lbs\r\r\n");
  QTest::newRow("CR CR LF, one line words") << oneWord << false << false << false << oneWord;
  const QByteArray tooBig("4012\r\n99999\r\n");
  QTest::newRow("beyond 16 bits") << tooBig << false << false << false << tooBig;
  const QByteArray utf16Words("\xFF\xFE" "a\0b\0\r\0\n\0", 10);
  QTest::newRow("UTF-16, no figures") << utf16Words << false << false << true << utf16Words;
  QTest::newRow("CR CR LF figures") << QByteArray("4012\r\r\n3125\r\r\n") << false << false << false
                                    << kPrevious;
  QTest::newRow("UTF-16 figures")
      << QByteArray("\xFF\xFE" "4\0" "0\0" "1\0" "2\0\r\0\n\0" "3\0" "1\0" "2\0" "5\0\r\0\n\0", 26)
      << false << false << true << kPrevious;
}

void SaveFaultsTest::fileNotReadIsReplacedOnlyWhenTyped() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, writeOnly);
  QFETCH(bool, typed);
  QFETCH(bool, byButton);
  QFETCH(QByteArray, after);
  if (writeOnly && !wbtest::canDropFileOverrides()) {
    QSKIP("running as the superuser without CAP_SETPCAP: no file is unreadable to the program");
  }
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored(bytes));
  if (writeOnly) QVERIFY(QFile::setPermissions(sandbox.storedPath(), QFile::WriteOwner));

  ProgramRun program(display_, sandbox);
  program.setChildModifier(&wbtest::dropFileOverrides);
  XWindow window;
  if (typed) {
    QVERIFY(startAndType(program, &window));
  } else {
    program.start();
    const std::optional<XWindow> shown = program.waitForMainWindow();
    QVERIFY2(shown, qPrintable(program.exitDescription()));
    window = *shown;
  }
  QVERIFY(close(program, window, byButton));
  QVERIFY2(program.waitForExit(), "the program did not end");
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(program.unexpectedBoxes(), QStringList());
  if (writeOnly) {
    const QFile::Permissions mode = QFile::permissions(sandbox.storedPath()) &
                                   ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    QCOMPARE(mode, QFile::WriteOwner);  // as the user left it
    QVERIFY(QFile::setPermissions(sandbox.storedPath(), QFile::ReadOwner | QFile::WriteOwner));
  }
  QCOMPARE(sandbox.stored(), after);
}

// The variable the slow-save program reads means nothing to qv26wb: its
// close neither waits nor freezes.
void SaveFaultsTest::programHasNoSlowSaveHook() {
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored(kPrevious));
  ProgramRun program(display_, sandbox);
  program.setEnvironment(QStringLiteral("QV26WB_TEST_SLOW_SAVE_MS"), QStringLiteral("2000000000"));
  XWindow window;
  QVERIFY(startAndType(program, &window));
  QVERIFY(close(program, window, true));
  QVERIFY2(program.waitForExit(5000), "the close froze");
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QVERIFY(!program.standardError().contains(kPauseBegun));
  QCOMPARE(sandbox.stored(), kNew);
}

}  // namespace wb::systemtest

// The test itself has no window: the program under test has.
QTEST_GUILESS_MAIN(wb::systemtest::SaveFaultsTest)
#include "save_faults_test.moc"
