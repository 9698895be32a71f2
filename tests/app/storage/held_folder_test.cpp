// The held folder as any file beside the program uses it, by its bare
// name: read, saved under a saving name of that file's own, its leftovers
// removed, all still in the folder once it has been renamed.

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "app/storage/held_folder.h"
#include "app/storage/native_path.h"
#include "tests/app/storage/storage_testkit.h"

// Takes a folder through HeldFolder and then works in it by bare file names, first with the
// program's own folder, then with temporary ones that are renamed or removed while held. A rename
// must leave the held folder usable, whereas a removal must make the next HeldFolder::of look the
// path up afresh. The name test in between fixes which entries count as a file's leftovers.
class HeldFolderTest : public QObject {
  Q_OBJECT

 private slots:
  void programFolderIsHeld();
  void savingNamesBelongToTheirFile_data();
  void savingNamesBelongToTheirFile();
  void anotherFileIsReadAndSavedByName();
  void goneFolderIsLookedForAgain();
};

void HeldFolderTest::programFolderIsHeld() {
  const wb::HeldFolder& folder = wb::HeldFolder::program();
  QVERIFY(folder.present());
  QCOMPARE(folder.path(), wb::programFolder());
  QCOMPARE(&wb::HeldFolder::program(), &folder);  // opened once
  // The last part of the test program's own path: a file certain to be in that folder while the
  // test runs.
  QVERIFY(wb::isFileIn(folder, QCoreApplication::applicationFilePath().section(u'/', -1)));
}

// A saving name is a dot, the file's name, ".saving-" and six letters or digits. Each false row
// breaks one part of that, since a match that is too loose would let the clean-up remove a user's
// file or another file's save.
void HeldFolderTest::savingNamesBelongToTheirFile_data() {
  QTest::addColumn<QByteArray>("entry");
  QTest::addColumn<QString>("file");
  QTest::addColumn<bool>("saving");
  QTest::newRow("the list's") << QByteArray(".aircraft.csv.saving-AbC123") << "aircraft.csv" << true;
  QTest::newRow("the figures'") << QByteArray(".qv26kz.saving-000000") << "qv26kz" << true;
  QTest::newRow("another file's") << QByteArray(".qv26kz.saving-AbC123") << "aircraft.csv" << false;
  QTest::newRow("a user's backup") << QByteArray(".aircraft.csv.backup") << "aircraft.csv" << false;
  QTest::newRow("five letters") << QByteArray(".qv26kz.saving-AbC12") << "qv26kz" << false;
  QTest::newRow("not hidden") << QByteArray("qv26kz.saving-AbC123") << "qv26kz" << false;
  QTest::newRow("a dot among them") << QByteArray(".qv26kz.saving-AbC.23") << "qv26kz" << false;
}

void HeldFolderTest::savingNamesBelongToTheirFile() {
  QFETCH(QByteArray, entry);
  QFETCH(QString, file);
  QFETCH(bool, saving);
  QCOMPARE(wb::isSavingName(entry, file), saving);
}

void HeldFolderTest::anotherFileIsReadAndSavedByName() {
  QTemporaryDir base;
  const QString before = base.filePath("before");
  const QString after = base.filePath("after");
  QVERIFY(QDir().mkdir(before));
  QVERIFY(wbtest::putBytes(before + "/aircraft.csv", "\xEF\xBB\xBFJA26QV\r\n"));
  QVERIFY(wbtest::setMode(before + "/aircraft.csv", 0640));
  QVERIFY(wbtest::putBytes(before + "/.aircraft.csv.saving-Left12", "torn"));
  QVERIFY(wbtest::putBytes(before + "/.aircraft.csv.backup", "mine"));
  // Must be taken before the rename: from then on nothing is at the old path, and the calls below
  // work only because they go through the held folder and not its name.
  const wb::HeldFolder& folder = wb::HeldFolder::of(before);
  QVERIFY(QDir().rename(before, after));
  QVERIFY(folder.present());
  // The file has 11 bytes: the mark's 3, six letters and digits, CR LF. A limit of 4 gives the
  // mark and the J, and more tells that bytes were left unread.
  const wb::FileHead head = wb::readFileIn(folder, "aircraft.csv", 4);
  QCOMPARE(int(head.opened), int(wb::FileHead::Opened::Read));
  QCOMPARE(head.bytes, QByteArray("\xEF\xBB\xBFJ"));
  QVERIFY(head.more);
  wb::removeLeftoverSavesIn(folder, "aircraft.csv");
  const wb::Replacement saved = wb::replaceFileIn(folder, "aircraft.csv", "JA26QW\r\n");
  QVERIFY2(saved.done, qPrintable(saved.why));
  QCOMPARE(wbtest::fileBytes(after + "/aircraft.csv"), QByteArray("JA26QW\r\n"));
  QCOMPARE(int(wbtest::modeOf(after + "/aircraft.csv")), 0640);
  // QDir::Hidden is needed to see names with a leading dot. The leftover is gone, the new save
  // left none of its own, and the backup is still there.
  QCOMPARE(QDir(after).entryList(QDir::Files | QDir::Hidden), (QStringList{".aircraft.csv.backup", "aircraft.csv"}));
  QCOMPARE(int(wb::fileKindIn(folder, "missing.csv")), int(wb::FileKind::Missing));
}

// Removed, and made again under the same name: the new folder is the one
// used, since nothing can be saved into the removed one.
void HeldFolderTest::goneFolderIsLookedForAgain() {
  QTemporaryDir base;
  const QString path = base.filePath("folder");
  QVERIFY(QDir().mkdir(path));
  const wb::HeldFolder& first = wb::HeldFolder::of(path);
  QVERIFY(first.present());
  QVERIFY(QDir().rmdir(path));
  // Asked for while nothing is at the path, the folder must be reported as absent, not handed out
  // from the earlier call.
  QVERIFY(!wb::HeldFolder::of(path).present());
  QVERIFY(QDir().mkdir(path));
  const wb::HeldFolder& again = wb::HeldFolder::of(path);
  QVERIFY(again.present());
  // A file cannot be made in a removed folder, so a finished save proves that the new one is held.
  QVERIFY(wb::replaceFileIn(again, "qv26kz", "1\r\n2\r\n").done);
  QCOMPARE(wbtest::fileBytes(path + "/qv26kz"), QByteArray("1\r\n2\r\n"));
}

QTEST_GUILESS_MAIN(HeldFolderTest)
#include "held_folder_test.moc"
