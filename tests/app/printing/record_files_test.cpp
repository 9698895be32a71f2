// The files of the records: the log's CSV line and time, its append that
// never rewrites, and the PDF's name and its place that never replaces.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include "app/printing/load_record.h"
#include "app/printing/record_log.h"
#include "app/printing/record_pdf.h"
#include "tests/support/gui_test.h"

#ifdef Q_OS_UNIX
#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#endif

namespace {

// Tests the CSV line, the time and the record's name as plain text, then the log and the PDF as
// real files, with a new temporary folder for each test that touches the disk. These tests plant
// what is already there, call appendLogRow or saveRecordInFolder, and compare the bytes or the
// folder listing left behind, not just the returned result. The failure cases also check that a
// problem is reported and earlier contents survive. On Unix a lowered file size limit makes writes
// fail partway.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The checks return from this helper, not from the test that called it, though the test is still
// marked as failed.
void writeAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// The UTF-8 byte order mark. It is expected in front of the header of a log that was missing or
// empty, and is not added to one with contents.
const QByteArray kBom("\xEF\xBB\xBF");

#ifdef Q_OS_UNIX
// A full disk, as far as a write can tell: no file may grow past limit
// bytes while it lives.
class FullDisk {
 public:
  // The limit holds for the whole process. Exceeding it raises SIGXFSZ, which ends the process by
  // default; with the signal ignored the write fails with an error instead. Only the soft limit is
  // lowered, since an ordinary process could not raise the hard one again.
  explicit FullDisk(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = previous_;
    tight.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &tight);
  }
  // Raises the limit before the old signal handling returns, the reverse of the constructor's
  // order, so the signal is ignored as long as the tight limit holds.
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, signal_);
  }
  // A copy would put the limit and the signal back a second time, possibly while the other object
  // still lives.
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit previous_{};
  void (*signal_)(int) = nullptr;
};
#endif

}  // namespace

class RecordFilesTest : public wbtest::GuiTest {
  Q_OBJECT

 private slots:
  void csvLineQuotesWhatNeedsIt_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("line");
    // Three fields need two commas, so an empty last field still shows as a comma before the line
    // end.
    QTest::newRow("plain") << QStringList{"4012", "限界内", ""} << QByteArray("4012,限界内,\r\n");
    QTest::newRow("comma") << QStringList{"1,5", "x"} << QByteArray("\"1,5\",x\r\n");
    // A quote inside is doubled and the whole field is wrapped: a"b takes six characters.
    QTest::newRow("quote") << QStringList{"a\"b"} << QByteArray("\"a\"\"b\"\r\n");
    QTest::newRow("line break") << QStringList{"a\r\nb", "c\nd"} << QByteArray("\"a\r\nb\",\"c\nd\"\r\n");
    // Blanks at either end call for quotes, so that a reader which trims bare fields keeps them.
    // The next row shows that a blank inside does not.
    QTest::newRow("blanks at the ends") << QStringList{" 77.71", "3 "} << QByteArray("\" 77.71\",\"3 \"\r\n");
    QTest::newRow("blank inside") << QStringList{"重量 (Lbs)"} << QByteArray("重量 (Lbs)\r\n");
  }
  void csvLineQuotesWhatNeedsIt() {
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, line);
    QCOMPARE(wb::csvLine(fields), line);
  }

  void timeCarriesItsOffset_data() {
    QTest::addColumn<int>("offsetSeconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("Tokyo") << 9 * 3600 << "2027-01-03T14:05:00+09:00";
    // A zero offset is written out as +00:00, not shortened to Z.
    QTest::newRow("UTC") << 0 << "2027-01-03T14:05:00+00:00";
    // The offset is -12600 seconds. Hours and minutes must come from its size, with the sign put
    // in front; rounding the hours down would give -4 instead of -3.
    QTest::newRow("Newfoundland") << -(3 * 3600 + 1800) << "2027-01-03T14:05:00-03:30";
    QTest::newRow("Kathmandu") << 5 * 3600 + 45 * 60 << "2027-01-03T14:05:00+05:45";
  }
  void timeCarriesItsOffset() {
    QFETCH(int, offsetSeconds);
    QFETCH(QString, text);
    // A fixed offset from UTC, so the result does not depend on the time zone of the machine.
    const QDateTime at(QDate(2027, 1, 3), QTime(14, 5), QTimeZone(offsetSeconds));
    QCOMPARE(wb::isoTimeWithOffset(at), text);
  }

  void headerNamesEveryField() {
    QStringList header = wb::logHeader();
    // 28 columns in all.
    QCOMPARE(header.size(), 2 + 12 + 3 * 4 + 2);
    QCOMPARE(header.first(), QStringLiteral("日時"));
    QCOMPARE(header.last(), QStringLiteral("版"));
    // Returns how many entries it removed, so 0 means that no two columns share a name.
    QCOMPARE(header.removeDuplicates(), 0);
    // An empty sheet must still fill all the columns, or later values would slide under the wrong
    // heading.
    QCOMPARE(wb::logFields(wb::LoadSheet{}, {}).size(), header.size());
  }

  void logIsMadeWithHeaderThenOnlyAppended() {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.csv");
    QVERIFY(wb::appendLogRow(path, {"first", "row"}).written);
    const QByteArray made = readAll(path);
    QCOMPARE(made, kBom + wb::csvLine(wb::logHeader()) + "first,row\r\n");
    QVERIFY(wb::appendLogRow(path, {"second"}).written);
    QCOMPARE(readAll(path), made + "second\r\n");
  }

  // A log the operator opened and saved in a spreadsheet keeps every byte.
  void existingLogKeepsEveryByte() {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.csv");
    // Ends in the middle of a line on purpose. The new row is expected directly after the last
    // byte, with no mark, header or line break put in.
    const QByteArray theirs("日時;edited\nno CR LF, no BOM");
    writeAll(path, theirs);
    QVERIFY(wb::appendLogRow(path, {"row"}).written);
    QCOMPARE(readAll(path), theirs + "row\r\n");
  }

  // A file of zero bytes counts as a new log, unlike one with any contents.
  void emptyLogGetsItsHeader() {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.csv");
    writeAll(path, {});
    QVERIFY(wb::appendLogRow(path, {"row"}).written);
    QCOMPARE(readAll(path), kBom + wb::csvLine(wb::logHeader()) + "row\r\n");
  }

  void logThatIsNoFileIsRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
#ifdef Q_OS_UNIX
    QTest::newRow("link to a file") << "link";
    // Opening a FIFO for writing normally waits until somebody reads it, so this row would hang if
    // the log were simply opened.
    QTest::newRow("FIFO") << "fifo";
#endif
  }
  void logThatIsNoFileIsRefused() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("log.csv");
    const QString target = dir.filePath("other.txt");
    writeAll(target, "someone else's");
    if (kind == "folder") QVERIFY(QDir().mkdir(path));
    if (kind == "link") QVERIFY(QFile::link(target, path));
#ifdef Q_OS_UNIX
    if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    const wb::LogResult result = wb::appendLogRow(path, {"row"});
    QVERIFY(!result.written);
    QVERIFY2(result.problem.contains("log.csv"), qPrintable(result.problem));
    // For the link this shows that the row was not written through it into the file it points to.
    QCOMPARE(readAll(target), QByteArray("someone else's"));
  }

  void recordNameFromTimeAndRegistration_data() {
    QTest::addColumn<QString>("registration");
    QTest::addColumn<QString>("name");
    QTest::newRow("no aircraft") << "" << "20270103-0905";
    QTest::newRow("registration") << "JA4123" << "20270103-0905-JA4123";
    QTest::newRow("blanks around") << " JA4123 " << "20270103-0905-JA4123";
    // The slash, the colon and the asterisk each become one underscore.
    QTest::newRow("characters no file name holds") << "JA/41:2*" << "20270103-0905-JA_41_2_";
  }
  void recordNameFromTimeAndRegistration() {
    QFETCH(QString, registration);
    QFETCH(QString, name);
    // The 59 seconds are dropped, not rounded up: 09:05:59 gives 0905.
    QCOMPARE(wb::recordBaseName(QDateTime(QDate(2027, 1, 3), QTime(9, 5, 59)), registration), name);
  }

  void pdfTakesTheNextFreeNameAndReplacesNothing() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("records");
    QLabel window(QStringLiteral("4012"));
    window.resize(200, 80);
    const wb::LoadRecord record;
    // The folder does not exist yet, so the first save also has to make it.
    const wb::PdfSaveResult first = wb::saveRecordInFolder(window, record, folder, "20270103-1405");
    QVERIFY2(first.saved, qPrintable(first.problem));
    QCOMPARE(first.path, QDir(folder).filePath("20270103-1405.pdf"));
    const QByteArray firstBytes = readAll(first.path);
    QVERIFY(firstBytes.startsWith("%PDF"));
    // A folder, even an empty one, under the next name is passed over too.
    QVERIFY(QDir(folder).mkdir("20270103-1405-2.pdf"));
    // The plain name and -2 are both taken now, so the search must go on to -3.
    const wb::PdfSaveResult next = wb::saveRecordInFolder(window, record, folder, "20270103-1405");
    QVERIFY(next.saved);
    QCOMPARE(next.path, QDir(folder).filePath("20270103-1405-3.pdf"));
    QCOMPARE(readAll(first.path), firstBytes);
    // Hidden entries are listed too, so a temporary file left by either save would show up.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"20270103-1405-2.pdf", "20270103-1405-3.pdf", "20270103-1405.pdf"}));
  }

#ifdef Q_OS_UNIX
  void pdfOnAFullDiskLeavesNothing() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("records");
    // Made beforehand, so that writing the PDF is what fails and not making the folder.
    QVERIFY(QDir().mkdir(folder));
    QLabel window(QStringLiteral("4012"));
    window.resize(200, 80);
    wb::PdfSaveResult result;
    {
      // 1024 bytes are too few for the PDF. The block lifts the limit before the checks run.
      const FullDisk full(1024);
      result = wb::saveRecordInFolder(window, wb::LoadRecord{}, folder, "20270103-1405");
    }
    QVERIFY(!result.saved);
    QVERIFY(!result.problem.isEmpty());
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
  }

  void logOnAFullDiskKeepsItsRowsWhole() {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.csv");
    QVERIFY(wb::appendLogRow(path, {"first"}).written);
    const QByteArray before = readAll(path);
    wb::LogResult result;
    {
      // Leaves room for 10 more bytes while the row needs 202 with its line end. A write may
      // therefore get partly through, and the log must still end up as it was.
      const FullDisk full(static_cast<rlim_t>(before.size() + 10));
      result = wb::appendLogRow(path, {QString(200, u'x')});
    }
    QVERIFY(!result.written);
    QVERIFY(result.problem.contains("log.csv"));
    QCOMPARE(readAll(path), before);
  }
#endif

  void pdfIntoAFileNamedLikeTheFolderFails() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("records");
    writeAll(folder, "a file");
    QLabel window(QStringLiteral("4012"));
    window.resize(200, 80);
    const wb::PdfSaveResult result = wb::saveRecordInFolder(window, wb::LoadRecord{}, folder, "x");
    QVERIFY(!result.saved);
    // A failed save gives no path, so a caller cannot take it for a file that exists.
    QVERIFY(result.path.isEmpty());
    QVERIFY(result.problem.contains(QDir::toNativeSeparators(folder)));
    QCOMPARE(readAll(folder), QByteArray("a file"));
  }
};

WBTEST_GUI_MAIN(RecordFilesTest)
#include "record_files_test.moc"
