// Whatever lies at the stored file's place, the real program starts its
// window within a second and shows the figures its reader promises. What
// the fields show is read back from the file the close writes, since the
// close writes exactly the two field texts. A file that cannot be read, or
// whose lines do not both read as figures, is left as it was by a close
// with nothing typed (what its fields show is the reader's unit tests').

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>

#include "tests/support/file_overrides.h"
#include "tests/system/program_run.h"

namespace wb::systemtest {

namespace {

enum class Place { File, Missing, Folder, Unreadable, WriteOnly };

bool cannotBeRead(Place place) { return place == Place::Unreadable || place == Place::WriteOnly; }

// Tens of megabytes: far past anything a reader should take in at start-up.
QByteArray digitLine() { return QByteArray(24 << 20, '7'); }

QByteArray randomBytes() {
  QRandomGenerator generator(20260);  // fixed, so a failure can be repeated
  QByteArray bytes(1 << 20, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator.bounded(256));
  return bytes;
}

bool lay(const Sandbox& sandbox, Place place, const QByteArray& bytes) {
  switch (place) {
    case Place::Missing:
      return true;
    case Place::Folder:
      return QDir().mkdir(sandbox.storedPath());
    case Place::File:
      return sandbox.putStored(bytes);
    case Place::Unreadable:
      return sandbox.putStored(bytes) && QFile::setPermissions(sandbox.storedPath(), {});
    case Place::WriteOnly:
      return sandbox.putStored(bytes) && QFile::setPermissions(sandbox.storedPath(), QFile::WriteOwner);
  }
  return false;
}

// Clears the way for the close to write the fields: start-up has read the
// place already, and a folder or an unreadable file would stop the save.
bool clear(const Sandbox& sandbox) {
  const QString path = sandbox.storedPath();
  if (QFileInfo(path).isDir()) return QDir(path).removeRecursively();
  return !QFileInfo::exists(path) || QFile::remove(path);
}

}  // namespace

class StartFaultsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void startsAndShowsStoredFigures_data();
  void startsAndShowsStoredFigures();
  void startsAndKeepsWhatItCannotShow_data();
  void startsAndKeepsWhatItCannotShow();

 private:
  XDisplay display_;
};

void StartFaultsTest::initTestCase() {
  QString problem;
  QVERIFY2(display_.start(&problem), qPrintable(problem));
  QVERIFY2(warmUpProgram(display_, &problem), qPrintable(problem));
}

void StartFaultsTest::startsAndShowsStoredFigures_data() {
  QTest::addColumn<int>("place");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("shownWeight");
  QTest::addColumn<QString>("shownMoment");
  const int file = int(Place::File);
  QTest::newRow("missing") << int(Place::Missing) << QByteArray() << "" << "";
  QTest::newRow("empty") << file << QByteArray() << "" << "";
  QTest::newRow("two lines") << file << QByteArray("3600\r\n2900\r\n") << "3600" << "2900";
  QTest::newRow("one line") << file << QByteArray("3600\r\n") << "3600" << "";
  QTest::newRow("three lines") << file << QByteArray("3600\r\n2900\r\n1234\r\n") << "3600"
                               << "2900";
  QTest::newRow("CR only") << file << QByteArray("3600\r2900\r") << "3600" << "2900";
  QTest::newRow("LF only") << file << QByteArray("3600\n2900\n") << "3600" << "2900";
  // Converted to CR LF twice; saved by an editor as "Unicode".
  QTest::newRow("CR CR LF") << file << QByteArray("4012\r\r\n3125\r\r\n") << "4012" << "3125";
  QTest::newRow("LF CR") << file << QByteArray("3600\n\r2900\n\r") << "3600" << "2900";
  QTest::newRow("UTF-16 with its byte-order mark")
      << file << QByteArray("\xFF\xFE" "4\0" "0\0" "1\0" "2\0\r\0\n\0" "3\0" "1\0" "2\0" "5\0\r\0\n\0", 26)
      << "4012" << "3125";
  QTest::newRow("12.5") << file << QByteArray("12.5\r\n2900\r\n") << "12" << "2900";
  QTest::newRow("-50") << file << QByteArray("3600\r\n-50\r\n") << "3600" << "-50";
  QTest::newRow("1e3") << file << QByteArray("1e3\r\n2900\r\n") << "1000" << "2900";
  QTest::newRow("figure then 5000 spaces")
      << file << QByteArray("4012") + QByteArray(5000, ' ') + "\r\n3125\r\n" << "4012" << "3125";
  QTest::newRow("folder named qv26kz") << int(Place::Folder) << QByteArray() << "" << "";
}

void StartFaultsTest::startsAndShowsStoredFigures() {
  QFETCH(int, place);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, shownWeight);
  QFETCH(QString, shownMoment);
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(lay(sandbox, Place(place), bytes));

  ProgramRun program(display_, sandbox);
  program.start();
  const std::optional<XWindow> window = program.waitForMainWindow();
  QVERIFY2(window, qPrintable(program.exitDescription()));
  QVERIFY2(program.msToMainWindow() <= 1000,
           qPrintable(QStringLiteral("window after %1 ms").arg(program.msToMainWindow())));
  QCOMPARE(program.boxes().size(), 0);

  QVERIFY(clear(sandbox));
  program.sendSignal(SIGTERM);
  QVERIFY2(program.waitForExit(), "the program did not end on SIGTERM");
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(program.unexpectedBoxes(), QStringList());
  const QByteArray shown = shownWeight.toLatin1() + "\r\n" + shownMoment.toLatin1() + "\r\n";
  QCOMPARE(sandbox.stored(), shown);
}

// What the fields cannot show is kept: the close with nothing typed
// leaves the file exactly as it was, its mode too.
void StartFaultsTest::startsAndKeepsWhatItCannotShow_data() {
  QTest::addColumn<int>("place");
  QTest::addColumn<QByteArray>("bytes");
  const int file = int(Place::File);
  QTest::newRow("abc") << file << QByteArray("abc\r\n2900\r\n");
  QTest::newRow("99999") << file << QByteArray("3600\r\n99999\r\n");
  // A blank line where the file goes on: the figure after it is kept.
  QTest::newRow("CR CR without LF") << file << QByteArray("3600\r\r2900\r\r");
  QTest::newRow("LF CR LF") << file << QByteArray("3600\n\r\n2900\n\r\n");
  // Both kinds of bad bytes after a figure read alike.
  QTest::newRow("figure then an incomplete character") << file << QByteArray("4012\xe3\x81\r\n3125\r\n");
  QTest::newRow("figure then an invalid byte") << file << QByteArray("4012\xff\r\n3125\r\n");
  QTest::newRow("tens of megabytes of digits") << file << digitLine();
  QTest::newRow("random bytes") << file << randomBytes();
  QTest::newRow("unreadable") << int(Place::Unreadable) << QByteArray("3600\r\n2900\r\n");
  QTest::newRow("writable, not readable (0200)") << int(Place::WriteOnly)
                                                  << QByteArray("4012\r\n3125\r\n");
}

void StartFaultsTest::startsAndKeepsWhatItCannotShow() {
  QFETCH(int, place);
  QFETCH(QByteArray, bytes);
  if (cannotBeRead(Place(place)) && !wbtest::canDropFileOverrides()) {
    QSKIP("running as the superuser without CAP_SETPCAP: no file is unreadable to the program");
  }
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  QVERIFY(lay(sandbox, Place(place), bytes));
  const QFile::Permissions laidMode = QFile::permissions(sandbox.storedPath());

  ProgramRun program(display_, sandbox);
  program.setChildModifier(&wbtest::dropFileOverrides);
  program.start();
  const std::optional<XWindow> window = program.waitForMainWindow();
  QVERIFY2(window, qPrintable(program.exitDescription()));
  QVERIFY2(program.msToMainWindow() <= 1000,
           qPrintable(QStringLiteral("window after %1 ms").arg(program.msToMainWindow())));
  QCOMPARE(program.boxes().size(), 0);
  program.sendSignal(SIGTERM);
  QVERIFY2(program.waitForExit(), "the program did not end on SIGTERM");
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(program.unexpectedBoxes(), QStringList());
  QCOMPARE(QFile::permissions(sandbox.storedPath()), laidMode);
  QVERIFY(QFile::setPermissions(sandbox.storedPath(), QFile::ReadOwner | QFile::WriteOwner));
  QVERIFY(sandbox.stored() == bytes);
}

}  // namespace wb::systemtest

// The test itself has no window: the program under test has.
QTEST_GUILESS_MAIN(wb::systemtest::StartFaultsTest)
#include "start_faults_test.moc"
