// The real program keeps its figures in its own folder, whatever that
// folder is called: a Shift_JIS name (what unzip leaves of a Windows
// archive's Japanese folder) or a Latin-1 byte, under a UTF-8 or a
// Shift_JIS locale. It reads the figures from there, writes them back
// there and locks there, and never in the file system's root or anywhere
// else. When the system cannot name its folder at all (no /proc), it
// starts all the same, with nothing read or written anywhere, and says so.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include <dirent.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/native_entries.h"
#include "tests/system/program_run.h"

namespace wb::systemtest {

namespace {

const QByteArray kStored("4012\r\n3125\r\n");

using wbtest::nativeEntries;

// What lies at /qv26kz, so that a test can tell that nothing wrote it.
QByteArray rootFile() {
  struct stat status {};
  if (::lstat("/qv26kz", &status) != 0) return "<none>";
  return QByteArray::number(qulonglong(status.st_ino)) + ' ' +
         QByteArray::number(qlonglong(status.st_mtim.tv_sec)) + '.' +
         QByteArray::number(qlonglong(status.st_mtim.tv_nsec));
}

}  // namespace

class FolderNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void folderOfAnyNameKeepsItsFigures_data();
  void folderOfAnyNameKeepsItsFigures();
  void folderWithoutANameStoresNothing();

 private:
  XDisplay display_;
  QTemporaryDir locales_;
};

void FolderNamesTest::initTestCase() {
  QString problem;
  QVERIFY2(display_.start(&problem), qPrintable(problem));
  QVERIFY2(!xdotoolPath().isEmpty(), "xdotool is not installed (Debian package xdotool)");
  // A Japanese locale in Shift_JIS, made for the test (LOCPATH): few
  // systems have one compiled.
  const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
  QVERIFY2(!localedef.isEmpty(), "localedef is missing (Debian package locales)");
  QProcess make;
  make.start(localedef, {"-i", "ja_JP", "-f", "SHIFT_JIS", "-c", locales_.filePath("ja_JP.SJIS")});
  QVERIFY(make.waitForFinished(60000));
  QVERIFY2(QFileInfo(locales_.filePath("ja_JP.SJIS")).isDir(), make.readAllStandardError().constData());
}

void FolderNamesTest::folderOfAnyNameKeepsItsFigures_data() {
  QTest::addColumn<QByteArray>("folderName");
  QTest::addColumn<QString>("locale");
  const struct {
    const char* name;
    QByteArray bytes;
  } names[] = {{"Shift_JIS name", QByteArray("\x93\xfa\x96\x7b\x8c\xea")},  // 日本語
               {"Latin-1 name", QByteArray("caf\xe9")}};
  for (const auto& name : names) {
    QTest::addRow("%s, UTF-8 locale", name.name) << name.bytes << "C.UTF-8";
    QTest::addRow("%s, Shift_JIS locale", name.name) << name.bytes << "ja_JP.SJIS";
  }
}

void FolderNamesTest::folderOfAnyNameKeepsItsFigures() {
  QFETCH(QByteArray, folderName);
  QFETCH(QString, locale);
  // The program lives in the oddly named folder; the test reaches it
  // through a link of a plain name, the program through its own name.
  QTemporaryDir base;
  const QByteArray folder = QFile::encodeName(base.path()) + '/' + folderName;
  QCOMPARE(::mkdir(folder.constData(), 0755), 0);
  // Qt cannot remove what it cannot name.
  const auto removeFolder = qScopeGuard([&folder] {
    for (const QByteArray& name : nativeEntries(folder)) ::unlink((folder + '/' + name).constData());
    ::rmdir(folder.constData());
  });
  const QString reach = base.filePath(QStringLiteral("reach"));
  QCOMPARE(::symlink(folder.constData(), QFile::encodeName(reach).constData()), 0);
  Sandbox sandbox(reach);
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored(kStored));
  const QByteArray rootBefore = rootFile();

  ProgramRun program(display_, sandbox);
  program.setEnvironment(QStringLiteral("LC_ALL"), locale);
  program.setEnvironment(QStringLiteral("LOCPATH"), locales_.path());
  program.start();
  const std::optional<XWindow> window = program.waitForMainWindow();
  QVERIFY2(window, qPrintable(program.exitDescription()));
  QVERIFY2(program.msToMainWindow() <= 1000,
           qPrintable(QStringLiteral("window after %1 ms").arg(program.msToMainWindow())));

  // One window per file: the lock lies in the same folder.
  ProgramRun second(display_, sandbox);
  second.setEnvironment(QStringLiteral("LC_ALL"), locale);
  second.setEnvironment(QStringLiteral("LOCPATH"), locales_.path());
  second.start();
  const std::optional<XWindow> box = second.waitForBox();
  QVERIFY2(box, "a second window on the same file");
  QVERIFY(second.dismiss(*box));
  QVERIFY(second.waitForExit());

  // What the fields show comes back in the file the close writes.
  QVERIFY(QFile::remove(sandbox.storedPath()));
  QVERIFY(display_.sendCloseRequest(*window));
  QVERIFY2(program.waitForExit(), "the program did not end");
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(program.unexpectedBoxes(), QStringList());
  QCOMPARE(sandbox.stored(), kStored);
  QCOMPARE(nativeEntries(folder), (QList<QByteArray>{"qv26kz", "qv26wb"}));
  QList<QByteArray> beside{folderName, "reach"};
  std::sort(beside.begin(), beside.end());
  QCOMPARE(nativeEntries(QFile::encodeName(base.path())), beside);
  QCOMPARE(rootFile(), rootBefore);
  QVERIFY(!QFileInfo::exists(sandbox.root() + QStringLiteral("/qv26kz")));  // nor where it was started
}

// /proc hidden in a mount namespace of the program's own: the kernel's name
// of the running file is gone, and no guess stands in for it.
void FolderNamesTest::folderWithoutANameStoresNothing() {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer's runtime reads its options and the process's maps from
  // /proc; without it, it ends the program with an error of its own.
  QSKIP("the program under AddressSanitizer needs /proc; the plain build runs this");
#endif
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored(kStored));
  const QByteArray rootBefore = rootFile();
  ProgramRun program(display_, sandbox);
  program.setChildModifier([] {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", "/proc", "tmpfs", 0, nullptr) != 0) {
      ::_exit(97);
    }
  });
  program.start();
  const std::optional<XWindow> window = program.waitForMainWindow();
  if (!window && program.ended() && program.exitDescription() == QStringLiteral("exit code 97")) {
    QSKIP("no mount namespace of its own for the program here (needs CAP_SYS_ADMIN)");
  }
  QVERIFY2(window, qPrintable(program.exitDescription() + ' ' + program.standardError()));
  program.sendSignal(SIGTERM);
  QVERIFY2(program.waitForExit(), "the program did not end");
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(program.unexpectedBoxes(), QStringList());
  const QByteArray told = QString::fromUtf8("フォルダの名前をシステムから得られない").toUtf8();
  QVERIFY2(program.standardError().contains(told), program.standardError().constData());
  QCOMPARE(sandbox.stored(), kStored);  // its own file untouched, since unknown
  QCOMPARE(rootFile(), rootBefore);
  QVERIFY(!QFileInfo::exists(sandbox.root() + QStringLiteral("/qv26kz")));
}

}  // namespace wb::systemtest

// The test itself has no window: the program under test has.
QTEST_GUILESS_MAIN(wb::systemtest::FolderNamesTest)
#include "folder_names_test.moc"
