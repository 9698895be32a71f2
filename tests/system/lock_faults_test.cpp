// Whatever lies at the old lock file's place, the real program shows its
// window within a second and keeps one window per stored file, the lock
// being the folder itself: a FIFO or a link to one, a link to /dev/zero, a
// sparse gigabyte, a leftover naming pid 1 that another user owns. A folder
// that is read-only at the first start and writable at the second still
// gives one window. With no lock to be had anywhere the program starts and
// says so on stderr. At start the holder of the lock removes the hidden
// new files that killed saves left, and nothing else.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/file_overrides.h"
#include "tests/system/program_run.h"

namespace wb::systemtest {

namespace {

const QByteArray kStored("4012\r\n3125\r\n");

enum class Place { Fifo, LinkToFifo, LinkToZero, SparseGigabyte, ForeignPid1, ForeignPrivate };

QString lockOf(const Sandbox& sandbox) { return sandbox.storedPath() + QStringLiteral(".lock"); }

bool lay(const Sandbox& sandbox, Place place) {
  const QByteArray lock = QFile::encodeName(lockOf(sandbox));
  const QString fifo = sandbox.root() + QStringLiteral("/fifo");
  switch (place) {
    case Place::Fifo:
      return ::mkfifo(lock.constData(), 0644) == 0;
    case Place::LinkToFifo:
      return ::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0 && QFile::link(fifo, lockOf(sandbox));
    case Place::LinkToZero:
      return QFile::link(QStringLiteral("/dev/zero"), lockOf(sandbox));
    case Place::SparseGigabyte:
      return putFileBytes(lockOf(sandbox), {}) && QFile::resize(lockOf(sandbox), qint64(1) << 30);
    case Place::ForeignPid1:
    case Place::ForeignPrivate:
      // A lock of the old kind, naming a process that runs but is no
      // instance, left by another user in a shared folder.
      return putFileBytes(lockOf(sandbox), "1\nqv26wb\nlocalhost\n") &&
             ::chown(lock.constData(), 4242, 4242) == 0 &&
             ::chmod(lock.constData(), place == Place::ForeignPid1 ? 0644 : 0600) == 0;
  }
  return false;
}

}  // namespace

class LockFaultsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void anythingAtTheLockStartsOneWindow_data();
  void anythingAtTheLockStartsOneWindow();
  void folderReadOnlyThenWritableGivesOneWindow();
  void noLockAnywhereStartsAndSaysSo();
  void holderRemovesLeftoverSaves_data();
  void holderRemovesLeftoverSaves();

 private:
  // Starts the program; true when its window showed within a second.
  bool startsWithinASecond(ProgramRun& program);
  // A second start on the same file shows its box, never a window.
  void verifySecondStartRefused(const Sandbox& sandbox, bool withoutOverrides);
  XDisplay display_;
};

void LockFaultsTest::initTestCase() {
  QString problem;
  QVERIFY2(display_.start(&problem), qPrintable(problem));
  QVERIFY2(!xdotoolPath().isEmpty(), "xdotool is not installed (Debian package xdotool)");
  QVERIFY2(warmUpProgram(display_, &problem), qPrintable(problem));
}

bool LockFaultsTest::startsWithinASecond(ProgramRun& program) {
  program.start();
  if (!program.waitForMainWindow(5000)) {
    qWarning("no window: %s %s", qPrintable(program.exitDescription()), program.standardError().constData());
    return false;
  }
  if (program.msToMainWindow() > 1000) {
    qWarning("window after %lld ms", program.msToMainWindow());
    return false;
  }
  return true;
}

void LockFaultsTest::verifySecondStartRefused(const Sandbox& sandbox, bool withoutOverrides) {
  ProgramRun second(display_, sandbox);
  if (withoutOverrides) second.setChildModifier(&wbtest::dropFileOverrides);
  second.start();
  const std::optional<XWindow> box = second.waitForBox();
  QVERIFY2(box, qPrintable(QStringLiteral("the second start showed no box: ") + second.exitDescription()));
  QVERIFY(!second.mainWindow());
  QVERIFY(second.dismiss(*box));
  QVERIFY2(second.waitForExit(), "the refused start did not end after its box");
  QVERIFY2(second.exitedNormally(), qPrintable(second.exitDescription()));
}

void LockFaultsTest::anythingAtTheLockStartsOneWindow_data() {
  QTest::addColumn<int>("place");
  QTest::newRow("a FIFO") << int(Place::Fifo);
  QTest::newRow("a link to a FIFO") << int(Place::LinkToFifo);
  QTest::newRow("a link to /dev/zero") << int(Place::LinkToZero);
  QTest::newRow("a sparse gigabyte") << int(Place::SparseGigabyte);
  QTest::newRow("pid 1, another user's, readable") << int(Place::ForeignPid1);
  QTest::newRow("pid 1, another user's, private") << int(Place::ForeignPrivate);
}

void LockFaultsTest::anythingAtTheLockStartsOneWindow() {
  QFETCH(int, place);
  const bool foreign = Place(place) == Place::ForeignPid1 || Place(place) == Place::ForeignPrivate;
  if (foreign && (::geteuid() != 0 || !wbtest::canDropFileOverrides())) {
    QSKIP("making another user's file needs the superuser, with CAP_SETPCAP to let its mode bind");
  }
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored(kStored));
  QVERIFY(lay(sandbox, Place(place)));
  const qint64 lockSize = QFileInfo(lockOf(sandbox)).size();

  ProgramRun program(display_, sandbox);
  // Without the superuser's overrides, as that user would be.
  program.setChildModifier(&wbtest::dropFileOverrides);
  QVERIFY(startsWithinASecond(program));
  QCOMPARE(program.boxes().size(), 0);
  verifySecondStartRefused(sandbox, true);

  QVERIFY(QFile::remove(sandbox.storedPath()));
  program.sendSignal(SIGTERM);
  QVERIFY2(program.waitForExit(), "the program did not end on SIGTERM");
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(program.unexpectedBoxes(), QStringList());
  QCOMPARE(sandbox.stored(), kStored);
  // The lock's place is as it was laid: nothing replaced, nothing read into it.
  QCOMPARE(QFileInfo(lockOf(sandbox)).size(), lockSize);
  if (Place(place) == Place::Fifo) QVERIFY(!QFileInfo(lockOf(sandbox)).isFile());
  if (Place(place) == Place::LinkToFifo || Place(place) == Place::LinkToZero) {
    QVERIFY(QFileInfo(lockOf(sandbox)).isSymLink());
  }
}

// Read-only at the first start, writable again at the second: the folder's
// lock needs no write access, so the second is refused, and no lock file
// is made either time.
void LockFaultsTest::folderReadOnlyThenWritableGivesOneWindow() {
  if (::geteuid() == 0 && !wbtest::canDropFileOverrides()) {
    QSKIP("running as the superuser without CAP_SETPCAP: a read-only folder binds no child here");
  }
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored(kStored));
  const QFile::Permissions writable = QFile::permissions(sandbox.programFolder());
  QVERIFY(QFile::setPermissions(sandbox.programFolder(), QFile::ReadOwner | QFile::ExeOwner |
                                                             QFile::ReadGroup | QFile::ExeGroup));
  ProgramRun first(display_, sandbox);
  first.setChildModifier(&wbtest::dropFileOverrides);
  QVERIFY(startsWithinASecond(first));
  QVERIFY(!QFileInfo::exists(lockOf(sandbox)));
  QVERIFY(QFile::setPermissions(sandbox.programFolder(), writable));

  verifySecondStartRefused(sandbox, true);
  QCOMPARE(sandbox.stored(), kStored);
  first.sendSignal(SIGTERM);
  QVERIFY(first.waitForExit());
  QVERIFY2(first.exitedNormally(), qPrintable(first.exitDescription()));
}

// The folder cannot be locked (the user may enter it but not read it) and
// there is no private runtime folder: a window all the same, and a word on stderr.
void LockFaultsTest::noLockAnywhereStartsAndSaysSo() {
  if (::geteuid() == 0 && !wbtest::canDropFileOverrides()) {
    QSKIP("running as the superuser without CAP_SETPCAP: an unreadable folder binds no child here");
  }
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored(kStored));
  const QFile::Permissions readable = QFile::permissions(sandbox.programFolder());
  QVERIFY(QFile::setPermissions(sandbox.programFolder(), QFile::WriteOwner | QFile::ExeOwner |
                                                             QFile::ExeGroup | QFile::ExeOther));
  const auto restore = qScopeGuard([&] { QFile::setPermissions(sandbox.programFolder(), readable); });
  ProgramRun program(display_, sandbox);
  program.setChildModifier(&wbtest::dropFileOverrides);
  program.unsetEnvironment(QStringLiteral("XDG_RUNTIME_DIR"));
  QVERIFY(startsWithinASecond(program));
  const QByteArray told = QString::fromUtf8("ほかに起動しているかを確かめずに起動します").toUtf8();
  QVERIFY2(program.waitForStandardError(told, 2000), program.standardError().constData());
  program.sendSignal(SIGTERM);
  QVERIFY(program.waitForExit());
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
}

// Hidden new files of killed saves are removed at start, and only they:
// a user's own look-alike (".qv26kz.backup", the hidden names earlier
// versions gave their new files) stays.
void LockFaultsTest::holderRemovesLeftoverSaves_data() {
  QTest::addColumn<bool>("guarded");
  QTest::newRow("holding the folder's lock") << true;
}

void LockFaultsTest::holderRemovesLeftoverSaves() {
  QFETCH(bool, guarded);
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(sandbox.putStored(kStored));
  const QString folder = sandbox.programFolder();
  const QString leftover = folder + QStringLiteral("/.qv26kz.saving-Ab12Cd");
  QVERIFY(putFileBytes(leftover, "3600\r\n2900\r\n"));
  const QStringList others{QStringLiteral(".qv26kz.backup"), QStringLiteral(".qv26kz.Ab12Cd"),
                           QStringLiteral(".qv26kz.saving-Ab12C"), QStringLiteral("qv26kz.Ab12Cd"),
                           QStringLiteral("notes.txt")};
  for (const QString& name : others) QVERIFY(putFileBytes(folder + '/' + name, "keep\n"));

  ProgramRun program(display_, sandbox);
  QVERIFY(startsWithinASecond(program));
  QCOMPARE(QFileInfo::exists(leftover), !guarded);
  for (const QString& name : others) QCOMPARE(fileBytes(folder + '/' + name), QByteArray("keep\n"));
  program.sendSignal(SIGTERM);
  QVERIFY(program.waitForExit());
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(sandbox.stored(), kStored);
}

}  // namespace wb::systemtest

// The test itself has no window: the program under test has.
QTEST_GUILESS_MAIN(wb::systemtest::LockFaultsTest)
#include "lock_faults_test.moc"
