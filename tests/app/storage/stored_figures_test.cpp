// The stored basic empty figures: the exact bytes written, what each kind
// of stored file shows, and that a save never loses the previous file.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/xattr.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/storage/native_path.h"
#include "app/storage/stored_figures.h"
#include "tests/app/storage/storage_testkit.h"
#include "tests/support/file_overrides.h"
#include "tests/support/worked_example.h"
#include "tests/support/native_entries.h"

using wbtest::fileBytes;
using wbtest::putBytes;

namespace {

const QByteArray previousBytes("4012\r\n3125\r\n");

// The test runs under a UTF-8 locale (main), as most Linux systems do.
QByteArray utf8(const QString& text) { return text.toUtf8(); }

// "401" and the first half of an emoji: what a four-character field held
// when a paste was cut inside the character.
QString halfAnEmoji() { return QStringLiteral("401") + QChar(0xD83D); }
QString anEmoji() { return QString::fromUtf8("\xF0\x9F\x98\x80"); }

// The text as an editor saves it in "Unicode": UTF-16 after a byte-order mark.
QByteArray utf16(const char* text, bool bigEndian) {
  QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
  for (const char* c = text; *c != 0; ++c) {
    bytes += bigEndian ? QByteArray(1, '\0') + *c : QByteArray(1, *c) + '\0';
  }
  return bytes;
}

// Megabytes of digits on one line: the reader must not follow them.
QByteArray digitLine(qsizetype size) { return QByteArray(size, '7'); }

// Seeded noise without digits, signs or full stops, so no line of it can
// be a number however the line ends fall.
QByteArray noise(qsizetype size) {
  QRandomGenerator generator(2024);
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& byte : bytes) {
    char candidate;
    do {
      candidate = static_cast<char>(generator.bounded(256));
    } while ((candidate >= '0' && candidate <= '9') || candidate == '.' || candidate == '+' ||
             candidate == '-');
    byte = candidate;
  }
  return bytes;
}

// The bytes of the file that a saving process has open in the folder,
// other than the stored file itself: the new file, visible or not yet
// linked into the folder.
QByteArray newFileOf(qint64 pid, const QString& folder) {
  const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
  const QDir::Filters everything = QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot;
  for (const QString& fd : QDir(fds).entryList(everything)) {
    char link[4096];
    const ssize_t size = ::readlink(QFile::encodeName(fds + '/' + fd).constData(), link,
                                    sizeof link - 1);
    if (size <= 0) continue;
    const QString target = QFile::decodeName(QByteArray(link, size));
    if (target.startsWith(folder + '/') && target != folder + "/qv26kz") {
      return fileBytes(fds + '/' + fd);
    }
  }
  return QByteArray("<no new file open>");
}

using wbtest::nativeEntries;

QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot);
}

}  // namespace

class StoredFiguresTest : public QObject {
  Q_OBJECT

 private slots:
  void pathIsBesideTheProgram();
  void writesTextsAsShown_data();
  void writesTextsAsShown();
  void readsStoredFile_data();
  void readsStoredFile();
  void marksLinesThatAreNotFigures_data();
  void marksLinesThatAreNotFigures();
  void keepsFigureBeyondABlankLine_data();
  void keepsFigureBeyondABlankLine();
  void readsAndWritesInAFolderOfAnyName_data();
  void readsAndWritesInAFolderOfAnyName();
  void savesNothingWithoutAFolder();
  void readsWhatIsNotAFile_data();
  void readsWhatIsNotAFile();
  void readsUnreadableFile();
  void fileExistsOnlyForOrdinaryFiles_data();
  void fileExistsOnlyForOrdinaryFiles();
  void respectsWriteProtection_data();
  void respectsWriteProtection();
  void linkMadeDuringSaveIsLeftAlone();
  void keepsPermissions_data();
  void keepsPermissions();
  void keepsOwnerAndGroup_data();
  void keepsOwnerAndGroup();
  void firstFileOfRootIsTheFolderOwners();
  void keepsTheAccessAcl_data();
  void keepsTheAccessAcl();
  void savesIntoTheFolderRenamedMeanwhile();
  void readsAndSavesInAFolderOfAnyLength_data();
  void readsAndSavesInAFolderOfAnyLength();
  void removesOnlyLeftoverSaves();
  void createsMissingFileForItsOwner();
  void failedWriteKeepsPreviousFile();
  void killDuringSaveKeepsPreviousFile();
  void usesTheLocaleCharacterSet();
  void cleanup();

 private:
  QTemporaryDir dir_;
  QString path() const { return dir_.filePath(QStringLiteral("qv26kz")); }
};

void StoredFiguresTest::cleanup() {
  // Permissions first, so every row starts from an empty, writable folder.
  wbtest::setMode(dir_.path(), 0700);
  const QFileInfo target(path());
  if (target.isDir() && !target.isSymLink()) {
    QDir(path()).removeRecursively();
  } else {
    QFile::remove(path());
  }
  for (const QString& name : entriesOf(dir_.path())) QFile::remove(dir_.filePath(name));
}

void StoredFiguresTest::pathIsBesideTheProgram() {
  QCOMPARE(wb::storedFiguresPath(), QCoreApplication::applicationDirPath() + "/qv26kz");
}

void StoredFiguresTest::writesTextsAsShown_data() {
  QTest::addColumn<QString>("weight");
  QTest::addColumn<QString>("moment");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("shownWeight");
  QTest::addColumn<QString>("shownMoment");

  QTest::newRow("3600 and 2900") << "3600" << "2900" << QByteArray("3600\r\n2900\r\n") << "3600"
                                 << "2900";
  QTest::newRow("both empty") << "" << "" << QByteArray("\r\n\r\n") << "" << "";
  QTest::newRow("12.5 shows 12") << "12.5" << "" << QByteArray("12.5\r\n\r\n") << "12" << "";
  QTest::newRow("13.5 shows 14") << "" << "13.5" << QByteArray("\r\n13.5\r\n") << "" << "14";
  QTest::newRow("-50 stays") << "4012" << "-50" << QByteArray("4012\r\n-50\r\n") << "4012"
                             << "-50";
  QTest::newRow("abc written, not shown") << "3600" << "abc" << QByteArray("3600\r\nabc\r\n")
                                          << "3600" << "";
  QTest::newRow("0 written, not shown") << "0" << "2900" << QByteArray("0\r\n2900\r\n") << ""
                                        << "2900";
  QTest::newRow("spaces kept as typed") << " 36" << "29 " << QByteArray(" 36\r\n29 \r\n") << "36"
                                        << "29";
  QTest::newRow("warned-about value kept") << "9999" << "1" << QByteArray("9999\r\n1\r\n")
                                           << "9999" << "1";
  // The locale's encoding (UTF-8 here), not Latin-1 or UTF-16; full-width
  // digits are written as the field shows them and read as their figure.
  QTest::newRow("full-width digits") << QStringLiteral("３６") << QStringLiteral("é")
                                     << utf8(QStringLiteral("３６\r\né\r\n")) << "36" << "";
  QTest::newRow("a whole emoji") << anEmoji() << "3125"
                                 << QByteArray("\xF0\x9F\x98\x80\r\n3125\r\n") << "" << "3125";
  // Each line is encoded on its own: the half stays on its line as one
  // replacement character and never reaches the moment's line.
  QTest::newRow("half a character stays on its line")
      << halfAnEmoji() << "3125" << QByteArray("401\xEF\xBF\xBD\r\n3125\r\n") << "" << "3125";
  QTest::newRow("half a character last") << "4012" << QString(QChar(0xDC00))
                                         << QByteArray("4012\r\n\xEF\xBF\xBD\r\n") << "4012" << "";
  // A pasted line break would start a line of its own.
  QTest::newRow("line breaks inside a text") << "36\r\n00" << "2\n9"
                                             << QByteArray("36  00\r\n2 9\r\n") << "" << "";
}

void StoredFiguresTest::writesTextsAsShown() {
  QFETCH(QString, weight);
  QFETCH(QString, moment);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, shownWeight);
  QFETCH(QString, shownMoment);

  // Over an earlier file, so a save that appends or keeps a tail shows.
  QVERIFY(putBytes(path(), "4012\r\n3125\r\nold third line\r\n"));
  const wb::SaveResult result = wb::writeStoredFigures(path(), weight, moment);
  QVERIFY2(result.saved, qPrintable(result.problem));
  QVERIFY(result.problem.isEmpty());
  QCOMPARE(fileBytes(path()), bytes);
  QCOMPARE(entriesOf(dir_.path()), QStringList{"qv26kz"});

  const wb::StoredFigures shown = wb::readStoredFigures(path(), wbtest::kBasicFieldLength);
  QCOMPARE(shown.weightText, shownWeight);
  QCOMPARE(shown.momentText, shownMoment);
}

void StoredFiguresTest::readsStoredFile_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("weight");
  QTest::addColumn<QString>("moment");

  QTest::newRow("two lines") << QByteArray("3600\r\n2900\r\n") << "3600" << "2900";
  QTest::newRow("empty file") << QByteArray() << "" << "";
  QTest::newRow("two empty lines") << QByteArray("\r\n\r\n") << "" << "";
  QTest::newRow("one line") << QByteArray("3600\r\n") << "3600" << "";
  QTest::newRow("one line, no line end") << QByteArray("3600") << "3600" << "";
  QTest::newRow("last line without line end") << QByteArray("3600\r\n2900") << "3600" << "2900";
  QTest::newRow("empty first line") << QByteArray("\r\n2900\r\n") << "" << "2900";
  QTest::newRow("three lines") << QByteArray("3600\r\n2900\r\n1234\r\n") << "3600" << "2900";
  QTest::newRow("CR only") << QByteArray("3600\r2900\r") << "3600" << "2900";
  QTest::newRow("LF only") << QByteArray("3600\n2900\n") << "3600" << "2900";
  // CR LF with its halves swapped.
  QTest::newRow("LF CR is one line end") << QByteArray("3600\n\r2900\r\n") << "3600" << "2900";
  QTest::newRow("LF CR throughout") << QByteArray("3600\n\r2900\n\r") << "3600" << "2900";
  QTest::newRow("LF CR, UTF-16") << utf16("4012\n\r3125\n\r", false) << "4012" << "3125";
  QTest::newRow("LF CR then LF is two line ends") << QByteArray("3600\n\r\n2900\r\n") << "3600"
                                                  << "";
  QTest::newRow("CR after CR LF is a line end of its own")
      << QByteArray("3600\r\n\r2900\r\n") << "3600" << "";
  // A file converted to CR LF twice, or three times.
  QTest::newRow("CR CR LF") << QByteArray("4012\r\r\n3125\r\r\n") << "4012" << "3125";
  QTest::newRow("CR CR CR LF") << QByteArray("4012\r\r\r\n3125\r\r\r\n") << "4012" << "3125";
  QTest::newRow("CR CR without LF is two line ends") << QByteArray("3600\r\r2900\r\r") << "3600"
                                                     << "";
  QTest::newRow("blanks between CR and LF end two lines")
      << QByteArray("3600\r \n2900\r\n") << "3600" << "";
  // An editor's "Unicode": UTF-16 after its byte-order mark, either way round.
  QTest::newRow("UTF-16 little-endian") << utf16("4012\r\n3125\r\n", false) << "4012" << "3125";
  QTest::newRow("UTF-16 big-endian") << utf16("4012\r\n3125\r\n", true) << "4012" << "3125";
  QTest::newRow("UTF-16, CR CR LF and blanks") << utf16(" 4012 \r\r\n\t3125\r\r\n", false)
                                               << "4012" << "3125";
  QTest::newRow("UTF-16, 12.5 and -50") << utf16("12.5\r\n-50", true) << "12" << "-50";
  QTest::newRow("UTF-16, a byte left over") << utf16("4012\r\n3125", false) + '7' << "4012"
                                            << "";
  QTest::newRow("UTF-16, full-width digits") << QByteArray("\xFF\xFE\x14\xFF\r\0\n\0", 8) << "4"
                                             << "";
  QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF" "4012\r\n3125\r\n")
                                         << "4012" << "3125";
  // Without its mark UTF-16 is bytes like any other: no figure in them.
  QTest::newRow("UTF-16 without a mark") << utf16("4012\r\n3125\r\n", false).mid(2) << ""
                                         << "";
  QTest::newRow("spaces and tabs around") << QByteArray("  3600 \r\n\t2900\t\r\n") << "3600"
                                          << "2900";
  QTest::newRow("12.5 and 13.5") << QByteArray("12.5\r\n13.5\r\n") << "12" << "14";
  QTest::newRow("-2.5 to even") << QByteArray("-2.5\r\n-3.5\r\n") << "-2" << "-4";
  QTest::newRow("-50 and +50") << QByteArray("-50\r\n+50\r\n") << "-50" << "50";
  QTest::newRow("zeros") << QByteArray("0\r\n-0\r\n") << "" << "";
  QTest::newRow("0.4 and 0.5 round to 0") << QByteArray("0.4\r\n0.5\r\n") << "" << "";
  QTest::newRow("fraction forms") << QByteArray("12.\r\n.6\r\n") << "12" << "1";
  QTest::newRow("abc") << QByteArray("abc\r\nxyz\r\n") << "" << "";
  QTest::newRow("four characters fit") << QByteArray("9999\r\n-999\r\n") << "9999" << "-999";
  QTest::newRow("9999.5 rounds to five digits") << QByteArray("9999.5\r\n-999.4\r\n") << ""
                                                << "-999";
  // The fields take four characters: a longer figure would be cut to another.
  QTest::newRow("16-bit, but too long for the field") << QByteArray("12345\r\n-1000\r\n") << ""
                                                      << "";
  QTest::newRow("long form of a short figure") << QByteArray("3600.0000\r\n+0002900\r\n")
                                               << "3600" << "2900";
  QTest::newRow("99999") << QByteArray("99999\r\n2900\r\n") << "" << "2900";
  QTest::newRow("16-bit range ends") << QByteArray("32767\r\n-32768\r\n") << "" << "";
  QTest::newRow("just beyond 16 bits") << QByteArray("32768\r\n-32769\r\n") << "" << "";
  QTest::newRow("1e3 and 1D3") << QByteArray("1e3\r\n1D3\r\n") << "1000" << "1000";
  QTest::newRow("exponent beyond double") << QByteArray("1e400\r\n-1e400\r\n") << "" << "";
  QTest::newRow("number then letters") << QByteArray("3600abc\r\n2900 lbs\r\n") << "" << "";
  QTest::newRow("spaces inside") << QByteArray("36 00\r\n2 900\r\n") << "" << "";
  QTest::newRow("separators and prefixes") << QByteArray("3,600\r\n&H10\r\n") << "" << "";
  QTest::newRow("sign alone, point alone") << QByteArray("-\r\n.\r\n") << "" << "";
  QTest::newRow("exponent without digits") << QByteArray("1e\r\n2E+\r\n") << "" << "";
  QTest::newRow("NUL inside") << QByteArray("36\0" "00\r\n2900\r\n", 12) << "" << "2900";
  QTest::newRow("invalid in the locale's encoding") << QByteArray("\xff\xfd\r\n2900\r\n") << ""
                                                    << "2900";
  // An incomplete character reads like any other invalid byte.
  QTest::newRow("figure then an invalid byte") << QByteArray("4012\xff\r\n3125\r\n") << ""
                                               << "3125";
  QTest::newRow("figure then an incomplete character")
      << QByteArray("4012\xe3\x81\r\n3125\xe3\r\n") << "" << "";
  // As an earlier version stored a pasted "４０１２": the figures come back.
  QTest::newRow("full-width digits") << utf8(QStringLiteral("３６００\r\n２９００\r\n")) << "3600" << "2900";
  QTest::newRow("full-width minus and stop") << utf8(QStringLiteral("－５０\r\n１２．５\r\n")) << "-50" << "12";
  QTest::newRow("full-width digits among letters") << utf8(QStringLiteral("３６ａ\r\n2900\r\n")) << ""
                                                   << "2900";

  // Blanks around a figure, however many, are only blanks.
  QTest::newRow("figure then 5000 spaces")
      << QByteArray("4012") + QByteArray(5000, ' ') + "\r\n3125\r\n" << "4012" << "3125";
  const qsizetype quarter = wb::storedFiguresScanLimit / 4;  // four such runs just fit
  QTest::newRow("runs of blanks around both figures")
      << QByteArray(quarter, ' ') + "4012" + QByteArray(quarter, '\t') + "\r\n" +
             QByteArray(quarter, ' ') + "3125" + QByteArray(quarter - 20, ' ') + "\r\n"
      << "4012" << "3125";
  const int line = wb::storedFiguresLineLimit;
  QTest::newRow("long form of a figure at the line limit")
      << QByteArray(line - 4, '0') + "3600\r\n" + "2900\r\n" << "3600" << "2900";
  // Too long to be a figure: that line alone reads as empty.
  QTest::newRow("one character beyond the line limit")
      << QByteArray(line - 3, '0') + "3600\r\n" + "2900\r\n" << "" << "2900";
  QTest::newRow("megabytes of digits on one line") << digitLine(8 << 20) << "" << "";
  QTest::newRow("a long line of digits, then the second line")
      << digitLine(wb::storedFiguresScanLimit / 2) + "\r\n2900\r\n" << "" << "2900";
  QTest::newRow("second line of megabytes of digits")
      << QByteArray("3600\r\n") + digitLine(8 << 20) + "\r\n" << "3600" << "";
  QTest::newRow("first two lines, then megabytes")
      << QByteArray("3600\r\n2900\r\n") + digitLine(8 << 20) << "3600" << "2900";

  // Reading stops at the scan limit: a line not ended by then is not seen.
  const qsizetype scan = wb::storedFiguresScanLimit;
  QTest::newRow("second line beyond the scan limit")
      << QByteArray("3600\r\n") + QByteArray(scan, ' ') + "2900\r\n" << "3600" << "";
  QTest::newRow("file exactly at the scan limit")
      << QByteArray(scan - 12, ' ') + "3600\r\n2900\r\n" << "3600" << "2900";
  QTest::newRow("file exactly at the scan limit, no line end")
      << QByteArray("3600\r\n") + QByteArray(scan - 10, ' ') + "2900" << "3600" << "2900";
  QTest::newRow("one byte beyond the scan limit, no line end")
      << QByteArray("3600\r\n") + QByteArray(scan - 9, ' ') + "2900" << "3600" << "";
  QTest::newRow("random bytes") << noise(1 << 20) << "" << "";
}

void StoredFiguresTest::readsStoredFile() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, weight);
  QFETCH(QString, moment);

  QVERIFY(putBytes(path(), bytes));
  QElapsedTimer timer;
  timer.start();
  const wb::StoredFigures shown = wb::readStoredFigures(path(), wbtest::kBasicFieldLength);
  QVERIFY2(timer.elapsed() < 250, qPrintable(QString::number(timer.elapsed()) + " ms"));
  QCOMPARE(shown.weightText, weight);
  QCOMPARE(shown.momentText, moment);
  QVERIFY(!shown.unreadable);
  QCOMPARE(fileBytes(path()), bytes);  // reading never changes the file
}

// What a close with nothing typed may replace: a file whose two lines are
// figures (or blank, or missing) is all in the fields; any other is not.
void StoredFiguresTest::marksLinesThatAreNotFigures_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("notFigures");
  QTest::newRow("two figures") << QByteArray("3600\r\n2900\r\n") << false;
  QTest::newRow("empty file") << QByteArray() << false;
  QTest::newRow("two empty lines") << QByteArray("\r\n\r\n") << false;
  QTest::newRow("blank lines") << QByteArray("  \r\n\t\r\n") << false;
  QTest::newRow("one line") << QByteArray("3600\r\n") << false;
  QTest::newRow("zeros") << QByteArray("0\r\n-0\r\n") << false;
  QTest::newRow("12.5 reads as 12") << QByteArray("12.5\r\n2900\r\n") << false;
  QTest::newRow("1e3") << QByteArray("1e3\r\n2900\r\n") << false;
  QTest::newRow("a third line") << QByteArray("3600\r\n2900\r\nnotes\r\n") << false;
  QTest::newRow("CR CR LF") << QByteArray("4012\r\r\n3125\r\r\n") << false;
  QTest::newRow("UTF-16") << utf16("4012\r\n3125\r\n", false) << false;
  QTest::newRow("abc") << QByteArray("abc\r\n2900\r\n") << true;
  QTest::newRow("moment not a figure") << QByteArray("3600\r\n2900 lbs\r\n") << true;
  QTest::newRow("99999") << QByteArray("3600\r\n99999\r\n") << true;
  QTest::newRow("too long for the field") << QByteArray("12345\r\n2900\r\n") << true;
  QTest::newRow("an invalid byte") << QByteArray("4012\xff\r\n3125\r\n") << true;
  QTest::newRow("UTF-16 without a mark") << utf16("4012\r\n3125\r\n", false).mid(2) << true;
  QTest::newRow("a line beyond the line limit")
      << QByteArray(wb::storedFiguresLineLimit + 1, '1') + "\r\n2900\r\n" << true;
  QTest::newRow("second line beyond the scan limit")
      << QByteArray("3600\r\n") + QByteArray(wb::storedFiguresScanLimit, ' ') + "2900\r\n" << true;
  // Cut right after the CRs of CR CR LF: the next line was never seen.
  QTest::newRow("cut between CR CR and LF")
      << QByteArray(wb::storedFiguresScanLimit - 6, ' ') + "3600\r\r\n2900\r\n" << true;
  QTest::newRow("file ends in CR CR") << QByteArray("3600\r\r") << false;
}

void StoredFiguresTest::marksLinesThatAreNotFigures() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, notFigures);
  QVERIFY(putBytes(path(), bytes));
  const wb::StoredFigures shown = wb::readStoredFigures(path(), wbtest::kBasicFieldLength);
  QCOMPARE(shown.notFigures, notFigures);
  QVERIFY(!shown.unreadable);
  QCOMPARE(shown.keepUntilTyped(), notFigures);
}

// A blank line read where the file goes on with more text: line ends the
// reader does not take as one, and a figure may lie beyond. A close with
// nothing typed leaves such a file alone.
void StoredFiguresTest::keepsFigureBeyondABlankLine_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("astray");
  QTest::newRow("CR CR without LF") << QByteArray("3600\r\r2900\r\r") << true;
  QTest::newRow("LF CR LF") << QByteArray("3600\n\r\n2900\n\r\n") << true;
  QTest::newRow("blank line first") << QByteArray("\r\n3600\r\n2900\r\n") << true;
  QTest::newRow("blanks between CR and LF") << QByteArray("3600\r \n2900\r\n") << true;
  QTest::newRow("UTF-16, CR CR without LF") << utf16("3600\r\r2900\r\r", false) << true;
  QTest::newRow("two figures, then notes") << QByteArray("3600\r\n2900\r\nnotes\r\n") << false;
  QTest::newRow("two empty lines") << QByteArray("\r\n\r\n") << false;
  QTest::newRow("empty lines, then only blanks") << QByteArray("\r\n\r\n \t\r\n\r\n") << false;
  QTest::newRow("empty first line") << QByteArray("\r\n2900\r\n") << false;
  QTest::newRow("one line") << QByteArray("3600\r\n") << false;
  QTest::newRow("LF CR") << QByteArray("3600\n\r2900\n\r") << false;
}

void StoredFiguresTest::keepsFigureBeyondABlankLine() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, astray);
  QVERIFY(putBytes(path(), bytes));
  const wb::StoredFigures shown = wb::readStoredFigures(path(), wbtest::kBasicFieldLength);
  QVERIFY(!shown.notFigures);
  QCOMPARE(shown.linesAstray, astray);
  QCOMPARE(shown.keepUntilTyped(), astray);
}

// A folder whose name is not UTF-8 (Shift_JIS from a Windows archive, a
// Latin-1 byte) is still that folder, byte for byte: the file is read from
// it and written into it, and into no other folder.
void StoredFiguresTest::readsAndWritesInAFolderOfAnyName_data() {
  QTest::addColumn<QByteArray>("folderName");
  QTest::newRow("Shift_JIS") << QByteArray("\x93\xfa\x96\x7b\x8c\xea");  // 日本語
  QTest::newRow("Latin-1") << QByteArray("caf\xe9");
  QTest::newRow("a lone continuation byte") << QByteArray("a\x80z");
  QTest::newRow("UTF-8") << QByteArray("\xe6\x97\xa5\xe6\x9c\xac");
}

void StoredFiguresTest::readsAndWritesInAFolderOfAnyName() {
  QFETCH(QByteArray, folderName);
  const QByteArray folder = QFile::encodeName(dir_.path()) + '/' + folderName;
  QCOMPARE(::mkdir(folder.constData(), 0700), 0);
  const auto removeFolder = qScopeGuard([&] {
    for (const char* name : {"/qv26kz", "/qv26kz.lock"}) ::unlink((folder + name).constData());
    ::rmdir(folder.constData());
  });
  const QString path = wb::pathFromNative(folder + "/qv26kz");
  QCOMPARE(wb::nativePath(path), folder + "/qv26kz");
  // Two folders Qt would give one name keep names of their own.
  QVERIFY(wb::pathFromNative(folder) != wb::pathFromNative(folder + "\xff"));
  const int fd = ::open((folder + "/qv26kz").constData(), O_WRONLY | O_CREAT, 0600);
  QVERIFY(fd >= 0);
  QCOMPARE(::write(fd, "4012\r\n3125\r\n", 12), 12);
  ::close(fd);
  QVERIFY(wb::fileExists(path));
  const wb::StoredFigures shown = wb::readStoredFigures(path, wbtest::kBasicFieldLength);
  QCOMPARE(shown.weightText, QString("4012"));
  QCOMPARE(shown.momentText, QString("3125"));
  const wb::SaveResult result = wb::writeStoredFigures(path, "3600", "2900");
  QVERIFY2(result.saved, qPrintable(result.problem));
  char bytes[32] = {};
  const int in = ::open((folder + "/qv26kz").constData(), O_RDONLY);
  QVERIFY(in >= 0);
  const ssize_t size = ::read(in, bytes, sizeof bytes);
  ::close(in);
  QCOMPARE(QByteArray(bytes, int(size)), QByteArray("3600\r\n2900\r\n"));
  // Nothing but the stored file in the folder, and no other folder beside it.
  QCOMPARE(nativeEntries(folder), QList<QByteArray>{"qv26kz"});
  QCOMPARE(nativeEntries(QFile::encodeName(dir_.path())), QList<QByteArray>{folderName});
  // A message names the folder with a stand-in for each unreadable byte.
  QVERIFY(wb::displayPath(path).endsWith("/qv26kz"));
  QCOMPARE(wb::displayPath(path).contains(QChar::ReplacementCharacter),
           QString::fromUtf8(folderName).contains(QChar::ReplacementCharacter));
}

// No folder name from the system: nothing read, nothing written anywhere,
// and the user is told why.
void StoredFiguresTest::savesNothingWithoutAFolder() {
  const wb::StoredFigures shown = wb::readStoredFigures(QString(), wbtest::kBasicFieldLength);
  QCOMPARE(shown.weightText, QString());
  QVERIFY(!shown.keepUntilTyped());
  const bool rootHadOne = QFileInfo::exists("/qv26kz");
  const wb::SaveResult result = wb::writeStoredFigures(QString(), "3600", "2900");
  QVERIFY(!result.saved);
  QVERIFY2(result.problem.contains(QString::fromUtf8("フォルダ")), qPrintable(result.problem));
  QVERIFY(!QFileInfo::exists("qv26kz"));
  QCOMPARE(QFileInfo::exists("/qv26kz"), rootHadOne);
}

void StoredFiguresTest::readsWhatIsNotAFile_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("missing") << "missing";
  QTest::newRow("folder named qv26kz") << "folder";
  QTest::newRow("FIFO named qv26kz") << "fifo";
  QTest::newRow("link to nowhere") << "dangling";
  QTest::newRow("link to an endless device") << "device";
}

void StoredFiguresTest::readsWhatIsNotAFile() {
  QFETCH(QString, kind);
  const QByteArray native = QFile::encodeName(path());
  if (kind == "folder") {
    QVERIFY(QDir().mkdir(path()));
    QVERIFY(putBytes(path() + "/qv26kz", "3600\r\n2900\r\n"));
  } else if (kind == "fifo") {
    QCOMPARE(::mkfifo(native.constData(), 0600), 0);  // opening it would block start-up
  } else if (kind == "dangling") {
    QVERIFY(QFile::link(dir_.filePath("gone"), path()));
  } else if (kind == "device") {
    QVERIFY(QFile::link("/dev/zero", path()));
  }
  QElapsedTimer timer;
  timer.start();
  const wb::StoredFigures shown = wb::readStoredFigures(path(), wbtest::kBasicFieldLength);
  QVERIFY(timer.elapsed() < 250);
  QCOMPARE(shown.weightText, QString());
  QCOMPARE(shown.momentText, QString());
}

// Read in a child without the superuser's overrides, so mode 0200 binds.
void StoredFiguresTest::readsUnreadableFile() {
  if (!wbtest::canDropFileOverrides()) {
    QSKIP("running as the superuser without CAP_SETPCAP: no file is unreadable here");
  }
  QVERIFY(putBytes(path(), "3600\r\n2900\r\n"));
  QVERIFY(wbtest::setMode(path(), 0200));  // writable, not readable
  QVERIFY(wb::fileExists(path()));
  QProcess child;
  child.setChildProcessModifier(&wbtest::dropFileOverrides);
  wbtest::startChild(child, {"--read", path()});
  QVERIFY(child.waitForFinished(20000));
  QCOMPARE(child.readAllStandardOutput(), QByteArray("weight '' moment '' unreadable\n"));
  wbtest::setMode(path(), 0600);
  QCOMPARE(fileBytes(path()), QByteArray("3600\r\n2900\r\n"));
}

void StoredFiguresTest::fileExistsOnlyForOrdinaryFiles_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("exists");
  QTest::newRow("ordinary file") << "file" << true;
  QTest::newRow("empty file") << "empty" << true;
  QTest::newRow("link to a file") << "link" << true;
  QTest::newRow("missing") << "missing" << false;
  QTest::newRow("folder") << "folder" << false;
  QTest::newRow("FIFO") << "fifo" << false;
  QTest::newRow("link to nowhere") << "dangling" << false;
}

void StoredFiguresTest::fileExistsOnlyForOrdinaryFiles() {
  QFETCH(QString, kind);
  QFETCH(bool, exists);
  if (kind == "file") QVERIFY(putBytes(path(), "3600\r\n2900\r\n"));
  if (kind == "empty") QVERIFY(putBytes(path(), {}));
  if (kind == "link") {
    QVERIFY(putBytes(dir_.filePath("elsewhere"), "3600\r\n2900\r\n"));
    QVERIFY(QFile::link(dir_.filePath("elsewhere"), path()));
  }
  if (kind == "folder") QVERIFY(QDir().mkdir(path()));
  if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
  if (kind == "dangling") QVERIFY(QFile::link(dir_.filePath("gone"), path()));
  QCOMPARE(wb::fileExists(path()), exists);
}

void StoredFiguresTest::respectsWriteProtection_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("previousFile");
  QTest::addColumn<QString>("named");   // what the problem must point at
  QTest::addColumn<QString>("reason");  // and what it says of it
  const QString protectedText = QString::fromUtf8("書き込み禁止");
  QTest::newRow("file 0444") << "file" << true << "qv26kz" << protectedText;
  QTest::newRow("folder 0555") << "folder" << true << "" << protectedText;
  QTest::newRow("folder 0555, no file yet") << "folder" << false << "" << protectedText;
  QTest::newRow("file 0444 in folder 0555") << "both" << true << "qv26kz" << protectedText;
  QTest::newRow("a folder named qv26kz") << "isFolder" << false << "qv26kz"
                                         << QString::fromUtf8("ファイルではありません");
  // The stored file is the program's own: a link is neither followed nor
  // replaced, whatever lies behind it.
  const QString linkText = QString::fromUtf8("シンボリックリンク");
  QTest::newRow("link to a file 0444") << "link0444" << false << "qv26kz" << linkText;
  QTest::newRow("link to a writable file") << "link" << false << "qv26kz" << linkText;
  QTest::newRow("link to nowhere") << "dangling" << false << "qv26kz" << linkText;
  QTest::newRow("the folder is gone") << "gone" << false << "gone"
                                      << QString::fromUtf8("見つかりません");
}

void StoredFiguresTest::respectsWriteProtection() {
  QFETCH(QString, kind);
  QFETCH(bool, previousFile);
  QFETCH(QString, named);
  QFETCH(QString, reason);

  const QString target = dir_.filePath("target");
  const QString stored = kind == "gone" ? dir_.filePath("gone/qv26kz") : path();
  if (previousFile) QVERIFY(putBytes(path(), previousBytes));
  if (kind == "file" || kind == "both") QVERIFY(wbtest::setMode(path(), 0444));
  if (kind == "isFolder") QVERIFY(QDir().mkdir(path()));
  if (kind.startsWith("link")) {
    QVERIFY(putBytes(target, previousBytes));
    if (kind == "link0444") QVERIFY(wbtest::setMode(target, 0444));
    QVERIFY(QFile::link(target, path()));
  }
  if (kind == "dangling") QVERIFY(QFile::link(target, path()));
  const QStringList entriesBefore = entriesOf(dir_.path());
  const mode_t modeBefore = wbtest::modeOf(path());
  if (kind == "folder" || kind == "both") QVERIFY(wbtest::setMode(dir_.path(), 0555));

  const wb::SaveResult result = wb::writeStoredFigures(stored, "3600", "2900");
  QVERIFY(!result.saved);
  const QString pointedAt = named.isEmpty() ? QDir::toNativeSeparators(dir_.path()) : named;
  QVERIFY2(result.problem.contains(pointedAt), qPrintable(result.problem));
  QVERIFY2(result.problem.contains(reason), qPrintable(result.problem));
  wbtest::setMode(dir_.path(), 0700);

  QCOMPARE(entriesOf(dir_.path()), entriesBefore);  // nothing created beside it
  if (kind == "isFolder") QVERIFY(QFileInfo(path()).isDir());
  if (previousFile) {
    QCOMPARE(fileBytes(path()), previousBytes);
    QCOMPARE(wbtest::modeOf(path()), modeBefore);
  }
  if (kind.startsWith("link") || kind == "dangling") {
    QCOMPARE(QFileInfo(path()).symLinkTarget(), target);
  }
  if (kind.startsWith("link")) QCOMPARE(fileBytes(target), previousBytes);
  if (kind == "dangling") QVERIFY(!QFileInfo::exists(target));
}

namespace {

QString linkedTarget;

// Turns the stored file into a link while the save is half-way, as another
// user could in a shared folder while the program runs.
void turnIntoLink(const QString& path) {
  QFile::remove(path);
  QFile::link(linkedTarget, path);
}

}  // namespace

void StoredFiguresTest::linkMadeDuringSaveIsLeftAlone() {
  linkedTarget = dir_.filePath("victim");
  QVERIFY(putBytes(path(), previousBytes));
  QVERIFY(putBytes(linkedTarget, "someone else's\n"));
  wb::setBeforeReplaceHook(&turnIntoLink);
  const wb::SaveResult result = wb::writeStoredFigures(path(), "3600", "2900");
  wb::setBeforeReplaceHook(nullptr);
  QVERIFY(!result.saved);
  QVERIFY2(result.problem.contains(QString::fromUtf8("シンボリックリンク")), qPrintable(result.problem));
  QCOMPARE(QFileInfo(path()).symLinkTarget(), linkedTarget);
  QCOMPARE(fileBytes(linkedTarget), QByteArray("someone else's\n"));
  QCOMPARE(entriesOf(dir_.path()), (QStringList{"qv26kz", "victim"}));
}

void StoredFiguresTest::keepsPermissions_data() {
  QTest::addColumn<int>("mode");
  QTest::newRow("0600") << 0600;
  QTest::newRow("0640") << 0640;
  QTest::newRow("0664") << 0664;
  QTest::newRow("0200, write only") << 0200;
}

void StoredFiguresTest::keepsPermissions() {
  QFETCH(int, mode);
  QVERIFY(putBytes(path(), previousBytes));
  QVERIFY(wbtest::setMode(path(), mode_t(mode)));
  const wb::SaveResult result = wb::writeStoredFigures(path(), "3600", "2900");
  QVERIFY2(result.saved, qPrintable(result.problem));
  QCOMPARE(int(wbtest::modeOf(path())), mode);
  wbtest::setMode(path(), 0600);
  QCOMPARE(fileBytes(path()), QByteArray("3600\r\n2900\r\n"));
}

// A save keeps the file its owner's: as root (sudo) owner and group, as a
// user the group where he belongs to it. Needs the superuser to make the
// users.
void StoredFiguresTest::keepsOwnerAndGroup_data() {
  QTest::addColumn<int>("saverUid");  // 0: this process, the superuser
  QTest::addColumn<QList<gid_t>>("saverGroups");
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("ownerAfter");
  QTest::addColumn<int>("groupAfter");
  QTest::newRow("root saves a user's file") << 0 << QList<gid_t>{} << 0640 << 4242 << 4343;
  QTest::newRow("a user of the file's group saves it")
      << 4444 << QList<gid_t>{4343} << 0664 << 4444 << 4343;
  // Not his to set: the file becomes his, as any file he makes, and saved it is.
  QTest::newRow("a user outside the file's group") << 4444 << QList<gid_t>{} << 0666 << 4444
                                                   << 4444;
}

void StoredFiguresTest::keepsOwnerAndGroup() {
  QFETCH(int, saverUid);
  QFETCH(QList<gid_t>, saverGroups);
  QFETCH(int, mode);
  QFETCH(int, ownerAfter);
  QFETCH(int, groupAfter);
  if (!wbtest::runningAsRoot()) QSKIP("only the superuser can make files of other users");
  // A folder every user may write, inside one every user may enter.
  QTemporaryDir shared;
  QVERIFY(wbtest::setMode(shared.path(), 0755));
  const QString folder = shared.filePath("shared");
  QVERIFY(QDir().mkdir(folder));
  QVERIFY(wbtest::setMode(folder, 0777));
  const QString stored = folder + "/qv26kz";
  QVERIFY(putBytes(stored, previousBytes));
  QCOMPARE(::chown(QFile::encodeName(stored).constData(), 4242, 4343), 0);
  QVERIFY(wbtest::setMode(stored, mode_t(mode)));

  if (saverUid == 0) {
    const wb::SaveResult result = wb::writeStoredFigures(stored, "3600", "2900");
    QVERIFY2(result.saved, qPrintable(result.problem));
  } else {
    QProcess child;
    child.setChildProcessModifier([saverUid, saverGroups] {
      ::setgroups(saverGroups.size(), saverGroups.constData());
      ::setgid(gid_t(saverUid));
      ::setuid(uid_t(saverUid));
    });
    wbtest::startChild(child, {"--save", stored, "3600", "2900"});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.readAllStandardOutput(), QByteArray("saved \n"));
  }
  struct stat status {};
  QCOMPARE(::stat(QFile::encodeName(stored).constData(), &status), 0);
  QCOMPARE(int(status.st_uid), ownerAfter);
  QCOMPARE(int(status.st_gid), groupAfter);
  QCOMPARE(int(status.st_mode & 07777), mode);
  QCOMPARE(fileBytes(stored), QByteArray("3600\r\n2900\r\n"));
}

// A save with sudo in a user's folder with no file yet: the file is the
// user's, so that his own saves go on.
void StoredFiguresTest::firstFileOfRootIsTheFolderOwners() {
  if (!wbtest::runningAsRoot()) QSKIP("only the superuser can make a folder of another user's");
  QTemporaryDir base;
  const QString folder = base.filePath("users");
  QVERIFY(QDir().mkdir(folder));
  QCOMPARE(::chown(QFile::encodeName(folder).constData(), 4242, 4343), 0);
  const mode_t mask = ::umask(077);
  const wb::SaveResult result = wb::writeStoredFigures(folder + "/qv26kz", "3600", "2900");
  ::umask(mask);
  QVERIFY2(result.saved, qPrintable(result.problem));
  struct stat status {};
  QCOMPARE(::stat(QFile::encodeName(folder + "/qv26kz").constData(), &status), 0);
  QCOMPARE(int(status.st_uid), 4242);
  QCOMPARE(int(status.st_gid), 4343);
  // A folder of the superuser's own keeps his files his.
  QVERIFY(wb::writeStoredFigures(path(), "3600", "2900").saved);
  QCOMPARE(::stat(QFile::encodeName(path()).constData(), &status), 0);
  QCOMPARE(int(status.st_uid), 0);
}

namespace {

// An access ACL in the kernel's form: the owner rw-, user 4444 rw-, the
// group r--, the mask rw-, others r--.
QByteArray accessAcl(quint32 namedUser) {
  QByteArray acl;
  const auto put = [&acl](quint16 tag, quint16 permissions, quint32 id) {
    acl.append(reinterpret_cast<const char*>(&tag), 2);
    acl.append(reinterpret_cast<const char*>(&permissions), 2);
    acl.append(reinterpret_cast<const char*>(&id), 4);
  };
  const quint32 version = 2;
  acl.append(reinterpret_cast<const char*>(&version), 4);
  put(0x01, 6, 0xFFFFFFFF);
  put(0x02, 6, namedUser);
  put(0x04, 4, 0xFFFFFFFF);
  put(0x10, 6, 0xFFFFFFFF);
  put(0x20, 4, 0xFFFFFFFF);
  return acl;
}

QByteArray accessAclOf(const QString& path) {
  QByteArray acl(1024, '\0');
  const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), "system.posix_acl_access",
                                  acl.data(), std::size_t(acl.size()));
  return size < 0 ? QByteArray() : acl.left(size);
}

}  // namespace

// The users an ACL grants the file keep it after a save; one of them who
// saves makes the file his (only the superuser may give it away), and the
// owner keeps his rights through an entry of his own.
void StoredFiguresTest::keepsTheAccessAcl_data() {
  QTest::addColumn<int>("saverUid");  // 0: this process
  QTest::newRow("the owner saves") << 0;
  QTest::newRow("a user the ACL grants saves") << 4444;
}

void StoredFiguresTest::keepsTheAccessAcl() {
  QFETCH(int, saverUid);
  if (saverUid != 0 && !wbtest::runningAsRoot()) QSKIP("only the superuser can run a save as another user");
  QTemporaryDir shared;
  QVERIFY(wbtest::setMode(shared.path(), 0777));
  const QString stored = shared.filePath("qv26kz");
  QVERIFY(putBytes(stored, previousBytes));
  const QByteArray native = QFile::encodeName(stored);
  const QByteArray acl = accessAcl(4444);
  if (::setxattr(native.constData(), "system.posix_acl_access", acl.constData(), std::size_t(acl.size()), 0) != 0) {
    QSKIP(qPrintable(QStringLiteral("no ACLs on this filesystem: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))));
  }
  QCOMPARE(accessAclOf(stored), acl);
  const uid_t owner = ::geteuid();
  if (saverUid == 0) {
    QVERIFY(wb::writeStoredFigures(stored, "3600", "2900").saved);
    QCOMPARE(accessAclOf(stored), acl);
  } else {
    QProcess child;
    child.setChildProcessModifier([saverUid] {
      ::setgroups(0, nullptr);
      ::setgid(gid_t(saverUid));
      ::setuid(uid_t(saverUid));
    });
    wbtest::startChild(child, {"--save", stored, "3600", "2900"});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.readAllStandardOutput(), QByteArray("saved \n"));
    struct stat status {};
    QCOMPARE(::stat(native.constData(), &status), 0);
    QCOMPARE(int(status.st_uid), saverUid);
    // The entries of both users, ordered by id, and the mask as it was.
    QByteArray expected = acl;
    const quint16 rw = 6;
    const quint32 ownerId = owner;
    QByteArray ownerEntry;
    const quint16 namedUser = 0x02;
    ownerEntry.append(reinterpret_cast<const char*>(&namedUser), 2);
    ownerEntry.append(reinterpret_cast<const char*>(&rw), 2);
    ownerEntry.append(reinterpret_cast<const char*>(&ownerId), 4);
    expected.insert(ownerId < 4444 ? 12 : 20, ownerEntry);
    QCOMPARE(accessAclOf(stored).toHex(' '), expected.toHex(' '));
  }
  QCOMPARE(fileBytes(stored), QByteArray("3600\r\n2900\r\n"));
}

// Renamed or moved while the window is open: the save goes into the folder
// the figures were read from, under its new name.
void StoredFiguresTest::savesIntoTheFolderRenamedMeanwhile() {
  QTemporaryDir base;
  const QString before = base.filePath("before");
  QVERIFY(QDir().mkdir(before));
  QVERIFY(putBytes(before + "/qv26kz", "4012\r\n3125\r\n"));
  const wb::StoredFigures shown = wb::readStoredFigures(before + "/qv26kz", wbtest::kBasicFieldLength);
  QCOMPARE(shown.weightText, QString("4012"));
  QVERIFY(QDir().mkdir(base.filePath("elsewhere")));
  const QString after = base.filePath("elsewhere/after");
  QVERIFY(QDir().rename(before, after));
  const wb::SaveResult result = wb::writeStoredFigures(before + "/qv26kz", "3600", "2900");
  QVERIFY2(result.saved, qPrintable(result.problem));
  QCOMPARE(fileBytes(after + "/qv26kz"), QByteArray("3600\r\n2900\r\n"));
  QVERIFY(!QFileInfo::exists(before));
  QCOMPARE(entriesOf(after), QStringList{"qv26kz"});
}

namespace {

// Folders inside folders until the path is that long, made one at a time
// so that no call sees more than one name.
QByteArray makeDeepFolder(const QByteArray& base, qsizetype length) {
  QByteArray path = base;
  int at = ::open(base.constData(), O_RDONLY | O_DIRECTORY);
  while (at >= 0 && path.size() < length) {
    const qsizetype room = length - path.size() - 1;
    const QByteArray name(std::min<qsizetype>(200, std::max<qsizetype>(room, 1)), 'd');
    if (::mkdirat(at, name.constData(), 0700) != 0) break;
    const int next = ::openat(at, name.constData(), O_RDONLY | O_DIRECTORY);
    ::close(at);
    at = next;
    path += '/' + name;
  }
  if (at >= 0) ::close(at);
  return path;
}

// The bytes of a file deep inside, read one folder at a time.
QByteArray deepFileBytes(const QByteArray& path) {
  int at = ::open("/", O_RDONLY | O_DIRECTORY);
  const QList<QByteArray> parts = path.split('/');
  for (qsizetype i = 0; i + 1 < parts.size() && at >= 0; ++i) {
    if (parts[i].isEmpty()) continue;
    const int next = ::openat(at, parts[i].constData(), O_RDONLY | O_DIRECTORY);
    ::close(at);
    at = next;
  }
  if (at < 0) return "<no folder>";
  const int fd = ::openat(at, parts.last().constData(), O_RDONLY);
  ::close(at);
  if (fd < 0) return "<missing>";
  char bytes[64];
  const ssize_t got = ::read(fd, bytes, sizeof bytes);
  ::close(fd);
  return QByteArray(bytes, got < 0 ? 0 : int(got));
}

}  // namespace

// A folder near PATH_MAX (whose save names would pass it) and one beyond it.
void StoredFiguresTest::readsAndSavesInAFolderOfAnyLength_data() {
  QTest::addColumn<int>("length");
  QTest::newRow("4085 bytes") << 4085;
  QTest::newRow("beyond PATH_MAX") << 5000;
}

void StoredFiguresTest::readsAndSavesInAFolderOfAnyLength() {
  QFETCH(int, length);
  QTemporaryDir base;
  const QByteArray folder = makeDeepFolder(QFile::encodeName(base.path()), length);
  QCOMPARE(folder.size(), qsizetype(length));
  const QString stored = wb::pathFromNative(folder + "/qv26kz");
  QVERIFY(!wb::fileExists(stored));
  wb::SaveResult result = wb::writeStoredFigures(stored, "3600", "2900");
  QVERIFY2(result.saved, qPrintable(result.problem));
  QCOMPARE(deepFileBytes(folder + "/qv26kz"), QByteArray("3600\r\n2900\r\n"));
  const wb::StoredFigures shown = wb::readStoredFigures(stored, wbtest::kBasicFieldLength);
  QCOMPARE(shown.weightText, QString("3600"));
  QCOMPARE(shown.momentText, QString("2900"));
  result = wb::writeStoredFigures(stored, "4012", "3125");
  QVERIFY2(result.saved, qPrintable(result.problem));
  QCOMPARE(deepFileBytes(folder + "/qv26kz"), QByteArray("4012\r\n3125\r\n"));
  // QTemporaryDir cannot remove what lies beyond PATH_MAX; rm walks it
  // one folder at a time.
  const QString top = wb::pathFromNative(folder.left(folder.indexOf('/', QFile::encodeName(base.path()).size() + 1)));
  QCOMPARE(QProcess::execute("rm", {"-rf", "--", top}), 0);
}

// What a save killed between naming its new file and the rename leaves is
// removed; nothing else beside the file is, however like it it looks: not
// a user's own ".qv26kz.backup", not the hidden names of earlier versions,
// not one a save under way holds, nor one with a second name.
void StoredFiguresTest::removesOnlyLeftoverSaves() {
  const QStringList leftovers{".qv26kz.saving-AbC123", ".qv26kz.saving-000000",
                              ".qv26kz.saving-zzzzzz"};
  QStringList kept{"qv26kz", "qv26kz.lock", ".qv26kz.backup", ".qv26kz.AbC123",
                   ".qv26kz.saving-AbC12", ".qv26kz.saving-AbC1234", ".qv26kz.saving-AbC12-",
                   "qv26kz.saving-AbC123", ".qv26kz.saving-AbC123x", ".qv26kz.saving.AbC123",
                   "target", ".qv26kz.saving-Held12", ".qv26kz.saving-Link12", "second-name"};
  for (const QString& name : leftovers + kept) {
    if (name != "second-name") QVERIFY(putBytes(dir_.filePath(name), "3600\r\n"));
  }
  QVERIFY(QFile::link(dir_.filePath("target"), dir_.filePath(".qv26kz.saving-Lnk123")));
  QVERIFY(QDir().mkdir(dir_.filePath(".qv26kz.saving-Dir123")));
  QCOMPARE(::mkfifo(QFile::encodeName(dir_.filePath(".qv26kz.saving-Fifo12")).constData(), 0600), 0);
  kept << ".qv26kz.saving-Lnk123" << ".qv26kz.saving-Dir123" << ".qv26kz.saving-Fifo12";
  QCOMPARE(::link(QFile::encodeName(dir_.filePath(".qv26kz.saving-Link12")).constData(),
                  QFile::encodeName(dir_.filePath("second-name")).constData()), 0);
  // A save under way in another process holds its new file locked.
  const int held = ::open(QFile::encodeName(dir_.filePath(".qv26kz.saving-Held12")).constData(), O_RDONLY);
  QVERIFY(held >= 0);
  const auto closeHeld = qScopeGuard([held] { ::close(held); });
  QCOMPARE(::flock(held, LOCK_EX), 0);
  if (wbtest::runningAsRoot()) {
    QVERIFY(putBytes(dir_.filePath(".qv26kz.saving-Othr12"), "3600\r\n"));
    QCOMPARE(::chown(QFile::encodeName(dir_.filePath(".qv26kz.saving-Othr12")).constData(), 4242, 4242), 0);
    kept << ".qv26kz.saving-Othr12";  // another user's save, perhaps under way
  }
  wb::removeLeftoverSaves(path());
  QStringList expected = kept;
  expected.sort();
  QStringList remaining = entriesOf(dir_.path());
  remaining.sort();
  QCOMPARE(remaining, expected);
  QCOMPARE(fileBytes(dir_.filePath("target")), QByteArray("3600\r\n"));
  QDir(dir_.filePath(".qv26kz.saving-Dir123")).removeRecursively();
  for (const QString& name : kept) QFile::remove(dir_.filePath(name));
}

void StoredFiguresTest::createsMissingFileForItsOwner() {
  const mode_t mask = ::umask(022);
  const wb::SaveResult result = wb::writeStoredFigures(path(), "3600", "2900");
  ::umask(mask);
  QVERIFY2(result.saved, qPrintable(result.problem));
  QCOMPARE(fileBytes(path()), QByteArray("3600\r\n2900\r\n"));
  // Like any file the user makes: readable by others, not just a private temporary.
  QCOMPARE(int(wbtest::modeOf(path())), 0644);
}

// A write that fails half-way (here: a file size limit, as a full disk would)
// must leave the previous file whole.
void StoredFiguresTest::failedWriteKeepsPreviousFile() {
  QVERIFY(putBytes(path(), previousBytes));
  QProcess child;
  wbtest::startChild(child, {"--save", path(), "3600", "2900", "--size-limit", "5"});
  QVERIFY(child.waitForFinished(20000));
  QCOMPARE(child.exitStatus(), QProcess::NormalExit);
  const QByteArray report = child.readAllStandardOutput();
  QVERIFY2(report.startsWith("failed"), report.constData());
  QCOMPARE(child.exitCode(), 1);
  QCOMPARE(fileBytes(path()), previousBytes);
  QCOMPARE(entriesOf(dir_.path()), QStringList{"qv26kz"});
}

// Killed between writing the new bytes and replacing the old file: the old
// file is still there, whole.
void StoredFiguresTest::killDuringSaveKeepsPreviousFile() {
  QVERIFY(putBytes(path(), previousBytes));
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(),
              {"--save", path(), "3600", "2900", "--pause", "20000"});
  QVERIFY(child.waitForStarted());

  child.setReadChannel(QProcess::StandardError);
  const QByteArray announced = wbtest::awaitLine(child, 15000);
  QVERIFY2(announced.startsWith("test pause before replacing"), announced.constData());
  QCOMPARE(newFileOf(child.processId(), dir_.path()), QByteArray("3600\r\n2900\r\n"));
  child.kill();
  QVERIFY(child.waitForFinished(10000));
  QCOMPARE(child.exitStatus(), QProcess::CrashExit);
  QCOMPARE(fileBytes(path()), previousBytes);

  // The next save goes through all the same.
  const wb::SaveResult result = wb::writeStoredFigures(path(), "3700", "3000");
  QVERIFY2(result.saved, qPrintable(result.problem));
  QCOMPARE(fileBytes(path()), QByteArray("3700\r\n3000\r\n"));
}

// Under a Shift_JIS locale the texts are written and read in Shift_JIS, as
// Windows uses its ANSI code page; digits are the same bytes in both. The
// locale is made for the test in a folder of its own (LOCPATH).
void StoredFiguresTest::usesTheLocaleCharacterSet() {
  const QString localedef = QStandardPaths::findExecutable("localedef");
  QVERIFY2(!localedef.isEmpty(), "localedef is missing (Debian package locales)");
  QTemporaryDir locales;
  QProcess make;
  make.start(localedef, {"-i", "ja_JP", "-f", "SHIFT_JIS", "-c", locales.filePath("ja_JP.SJIS")});
  QVERIFY(make.waitForFinished(60000));
  QVERIFY2(QFileInfo(locales.filePath("ja_JP.SJIS")).isDir(), make.readAllStandardError().constData());

  const auto runChild = [&](const QStringList& arguments, bool sjis) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (sjis) {
      environment.insert("LOCPATH", locales.path());
      environment.insert("LC_ALL", "ja_JP.SJIS");
    }
    child.setProcessEnvironment(environment);
    wbtest::startChild(child, arguments);
    child.waitForFinished(20000);
    return child.readAllStandardOutput();
  };
  // "ア4": katakana a is 83 41 in Shift_JIS, e3 82 a2 in UTF-8.
  const QString text = QString::fromUtf8("ア4");
  QCOMPARE(runChild({"--save", path(), text, "3600"}, true), QByteArray("saved \n"));
  QCOMPARE(fileBytes(path()), QByteArray("\x83\x41" "4\r\n3600\r\n"));
  QCOMPARE(runChild({"--save", path(), text, "3600"}, false), QByteArray("saved \n"));
  QCOMPARE(fileBytes(path()), QByteArray("\xe3\x82\xa2" "4\r\n3600\r\n"));
  // A character Shift_JIS lacks becomes a stand-in on its own line; the
  // moment's line is whole.
  QCOMPARE(runChild({"--save", path(), QString::fromUtf8("\xF0\x9F\x98\x80" "4"), "3600"}, true),
           QByteArray("saved \n"));
  const QByteArray substituted = fileBytes(path());
  QVERIFY2(substituted.endsWith("4\r\n3600\r\n") && substituted.count("\r\n") == 2 &&
               substituted.size() > 10,
           substituted.toPercentEncoding().constData());

  // An ideographic space (81 40 in Shift_JIS) before a figure is a blank
  // there; in UTF-8 the same bytes are invalid.
  QVERIFY(putBytes(path(), "\x81\x40" "3600\r\n2900\r\n"));
  QCOMPARE(runChild({"--read", path()}, true), QByteArray("weight '3600' moment '2900'\n"));
  QCOMPARE(runChild({"--read", path()}, false), QByteArray("weight '' moment '2900'\n"));

  // Full-width figures as an earlier version stored them: "４０１２" is
  // 82 53 82 4f 82 50 82 51 in Shift_JIS.
  QVERIFY(putBytes(path(), "\x82\x53\x82\x4f\x82\x50\x82\x51\r\n3125\r\n"));
  QCOMPARE(runChild({"--read", path()}, true), QByteArray("weight '4012' moment '3125'\n"));
  QVERIFY(putBytes(path(), utf8(QStringLiteral("４０１２\r\n３１２５\r\n"))));
  QCOMPARE(runChild({"--read", path()}, false), QByteArray("weight '4012' moment '3125'\n"));
}

namespace {

int pauseMs = 0;

// Says on stderr when the pause begins, so the parent knows the new bytes
// are written and the old file is not yet replaced.
void pauseBeforeReplace(const QString& path) {
  std::fprintf(stderr, "test pause before replacing %s\n", qPrintable(path));
  std::fflush(stderr);
  QThread::msleep(static_cast<unsigned long>(pauseMs));
}

// The child roles. "--save PATH WEIGHT MOMENT": one save, reported on
// stdout; "--size-limit N" caps the size of any file the child writes, so
// the write fails as on a full disk; "--pause MS" holds the save between
// the written new file and its rename. "--read PATH": the texts shown.
int saveChild(const QStringList& arguments) {
  if (arguments.size() >= 7 && arguments[5] == "--size-limit") {
    std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
    const rlim_t limit = arguments[6].toULongLong();
    const rlimit cap{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &cap) != 0) return 3;
  }
  if (arguments.size() >= 7 && arguments[5] == "--pause") {
    pauseMs = arguments[6].toInt();
    wb::setBeforeReplaceHook(&pauseBeforeReplace);
  }
  const wb::SaveResult result = wb::writeStoredFigures(arguments[2], arguments[3], arguments[4]);
  std::printf("%s %s\n", result.saved ? "saved" : "failed", qPrintable(result.problem));
  return result.saved ? 0 : 1;
}

int readChild(const QString& path) {
  const wb::StoredFigures shown = wb::readStoredFigures(path, wbtest::kBasicFieldLength);
  std::printf("weight '%s' moment '%s'%s\n", qPrintable(shown.weightText),
              qPrintable(shown.momentText), shown.unreadable ? " unreadable" : "");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The expected bytes are UTF-8; a child keeps the locale it is given.
  const bool child = argc > 1 && argv[1][0] == '-' && argv[1][1] == '-';
  if (!child) qputenv("LC_ALL", "C.UTF-8");
  QCoreApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() >= 5 && arguments[1] == "--save") return saveChild(arguments);
  if (arguments.size() >= 3 && arguments[1] == "--read") return readChild(arguments[2]);
  StoredFiguresTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "stored_figures_test.moc"
