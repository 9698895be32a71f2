// The aircraft list: what each kind of file gives, which lines are left
// out and why, the bytes written back, and a save into a folder that
// cannot be written.

#include <QDir>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include "app/storage/aircraft_file.h"
#include "app/storage/aircraft_list.h"
#include "tests/app/storage/storage_testkit.h"

using wbtest::fileBytes;
using wbtest::putBytes;

namespace {

// The UTF-8 byte order mark. The parser has to take a list with or without it, while the writer is
// expected to put it first even when the list read had none.
const QByteArray kMark("\xEF\xBB\xBF");
const QByteArray kHeader = QString::fromUtf8("登録記号,基本重量,モーメント/100,計量日,備考").toUtf8();

QByteArray utf8(const char* text) { return QByteArray(text); }

// The literals in this file are UTF-8, so the text is decoded to a QString first and then encoded;
// the bytes of the literal are not Shift_JIS themselves.
QByteArray shiftJis(const char* text) {
  QStringEncoder encoder("Shift_JIS");
  return encoder(QString::fromUtf8(text));
}

// A header and these lines, CR LF after each.
QByteArray listOf(const QList<QByteArray>& lines, const QByteArray& head = kHeader) {
  QByteArray bytes = head + "\r\n";
  for (const QByteArray& line : lines) bytes += line + "\r\n";
  return bytes;
}

QStringList registrations(const wb::AircraftList& list) {
  QStringList all;
  for (const wb::Aircraft& aircraft : list.aircraft()) all << aircraft.registration;
  return all;
}

// Only lines with a reason count as bad. A blank line is in the list too but has an empty problem,
// so it must not show up here.
QList<int> problemLines(const wb::AircraftList& list) {
  QList<int> lines;
  for (const wb::ListLine& line : list.lines) {
    if (!line.problem.isEmpty()) lines << line.lineNumber;
  }
  return lines;
}

}  // namespace

// Feeds bytes to parseAircraftList and compares the aircraft read, the line numbers refused and
// the bytes formatAircraftList gives back; the last three tests do the same through real files in
// a temporary folder. Qt Test runs a slot once for each row its _data partner adds, so a new kind
// of line needs just a row. No test keeps state for the next one, so they can run singly or in
// another order.
class AircraftListTest : public QObject {
  Q_OBJECT

 private slots:
  void reads_data();
  void reads();
  void fieldsAsWritten();
  void reasonsNameTheFault_data();
  void reasonsNameTheFault();
  void shiftJisNoteReads();
  void writesMarkCrLfAndKeepsBadLinesByteForByte();
  void writtenListReadsBackTheSame();
  void fileRoundTripKeepsMode();
  void readOnlyFolderRefusesAndKeepsTheList();
  void missingFileIsNoList();
};

// The rows down to the header that is never an aircraft must give no bad line; the rows after them
// each have exactly one, and where a good line stands beside it, that line usually has to survive.
void AircraftListTest::reads_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QStringList>("read");
  QTest::addColumn<QList<int>>("badLines");

  // Two good lines that differ on purpose: a has a date with slashes and an empty note, b a date
  // with hyphens and a note outside ASCII, so using both covers either form.
  const QByteArray a = "JA4123,4012,3125,2026/05/14,";
  const QByteArray b = utf8("JA4124,4108,3214,2025-11-02,改修後再計量");
  QTest::newRow("mark, CR LF") << kMark + listOf({a, b}) << QStringList{"JA4123", "JA4124"} << QList<int>{};
  QTest::newRow("no mark, CR LF") << listOf({a, b}) << QStringList{"JA4123", "JA4124"} << QList<int>{};
  QTest::newRow("no mark, LF, last line unended")
      << kHeader + "\n" + a + "\n" + b << QStringList{"JA4123", "JA4124"} << QList<int>{};
  QTest::newRow("Shift_JIS") << shiftJis("登録記号,基本重量,モーメント/100,計量日,備考\r\n"
                                         "JA4124,4108,3214,2025/11/02,改修後再計量\r\n")
                             << QStringList{"JA4124"} << QList<int>{};
  // Inside quotes a comma belongs to the field and a doubled quote stands for one, so the note
  // here is: a, "b". Read without the quotes the line would have a sixth column and be refused.
  QTest::newRow("quoted fields") << listOf({"\"JA4123\",\"4012\",\"3125\",\"2026/05/14\",\"a, \"\"b\"\"\""})
                                 << QStringList{"JA4123"} << QList<int>{};
  QTest::newRow("quoted note over two lines")
      << listOf({"JA4123,4012,3125,,\"first\r\nsecond\"", b}) << QStringList{"JA4123", "JA4124"}
      << QList<int>{};
  // The first line stops after an empty date, four columns in all; the second has seven, the last
  // two empty. Extra columns are a fault only when something is in them, as the row with a sixth
  // column shows.
  QTest::newRow("no note column, empty columns after") << listOf({"JA4123,4012,3125,", b + ",,"})
                                                       << QStringList{"JA4123", "JA4124"} << QList<int>{};
  QTest::newRow("one-digit month and day") << listOf({"JA4123,4012,3125,2026/5/4,"}) << QStringList{"JA4123"}
                                           << QList<int>{};
  // Both ends of each band are allowed: weight 3400 to 5500, moment 2600 to 3600. The rows with
  // 3399, 5501, 2599 and 3601 lie one step outside.
  QTest::newRow("band edges") << listOf({"A,3400,2600,,", "B,5500,3600,,"}) << QStringList{"A", "B"}
                              << QList<int>{};
  QTest::newRow("registration of ten with hyphen") << listOf({"JA-4123456,4012,3125,,"})
                                                   << QStringList{"JA-4123456"} << QList<int>{};
  QTest::newRow("blank lines are no fault") << listOf({"", a, ",,,,"}) << QStringList{"JA4123"} << QList<int>{};
  QTest::newRow("empty file") << QByteArray() << QStringList{} << QList<int>{};
  QTest::newRow("mark only") << kMark << QStringList{} << QList<int>{};
  QTest::newRow("header only") << listOf({}) << QStringList{} << QList<int>{};
  QTest::newRow("header only, unended") << kHeader << QStringList{} << QList<int>{};
  // Here a, a perfectly good aircraft line, stands in the header's place. It is left out without a
  // problem, because the first line is passed over whatever it says.
  QTest::newRow("header never an aircraft") << listOf({b}, a) << QStringList{"JA4124"} << QList<int>{};

  // Eleven characters, one more than the longest allowed; the hyphen counts, as in the row of ten
  // above.
  QTest::newRow("registration of eleven") << listOf({"JA-41234567,4012,3125,,", a}) << QStringList{"JA4123"}
                                          << QList<int>{2};
  QTest::newRow("registration with a blank") << listOf({"JA 4123,4012,3125,,", a}) << QStringList{"JA4123"}
                                             << QList<int>{2};
  QTest::newRow("full-width registration") << listOf({utf8("ＪＡ４１２３,4012,3125,,")}) << QStringList{}
                                           << QList<int>{2};
  QTest::newRow("no registration") << listOf({",4012,3125,,"}) << QStringList{} << QList<int>{2};
  QTest::newRow("weight below band") << listOf({"JA1,3399,3125,,"}) << QStringList{} << QList<int>{2};
  QTest::newRow("weight above band") << listOf({"JA1,5501,3125,,"}) << QStringList{} << QList<int>{2};
  // 4012.5 lies inside the band, as does 4e3, which is 4000, further down. Such rows fail for the
  // way the number is written, so a lenient conversion followed by a band check would wrongly let
  // them in.
  QTest::newRow("weight with fraction") << listOf({"JA1,4012.5,3125,,"}) << QStringList{} << QList<int>{2};
  // The quotes keep 4,012 in one column, so the separator itself is tested and not a shifted row
  // of columns.
  QTest::newRow("weight with separator") << listOf({"JA1,\"4,012\",3125,,"}) << QStringList{} << QList<int>{2};
  QTest::newRow("weight negative") << listOf({"JA1,-4012,3125,,"}) << QStringList{} << QList<int>{2};
  QTest::newRow("weight with exponent") << listOf({"JA1,4e3,3125,,"}) << QStringList{} << QList<int>{2};
  QTest::newRow("weight missing") << listOf({"JA1,,3125,,"}) << QStringList{} << QList<int>{2};
  QTest::newRow("moment below band") << listOf({"JA1,4012,2599,,"}) << QStringList{} << QList<int>{2};
  QTest::newRow("moment above band") << listOf({"JA1,4012,3601,,"}) << QStringList{} << QList<int>{2};
  QTest::newRow("moment full-width") << listOf({utf8("JA1,4012,３１２５,,")}) << QStringList{} << QList<int>{2};
  // Has the right shape but names no real day, so matching the pattern of digits is not enough.
  QTest::newRow("date not a day") << listOf({"JA1,4012,3125,2026/02/30,"}) << QStringList{} << QList<int>{2};
  QTest::newRow("date in dots") << listOf({"JA1,4012,3125,2026.05.14,"}) << QStringList{} << QList<int>{2};
  QTest::newRow("date mixed separators") << listOf({"JA1,4012,3125,2026/05-14,"}) << QStringList{}
                                         << QList<int>{2};
  QTest::newRow("date two-digit year") << listOf({"JA1,4012,3125,26/05/14,"}) << QStringList{} << QList<int>{2};
  QTest::newRow("too few columns") << listOf({"JA1,4012"}) << QStringList{} << QList<int>{2};
  QTest::newRow("a sixth column") << listOf({"JA1,4012,3125,,note,more"}) << QStringList{} << QList<int>{2};
  QTest::newRow("unclosed quote") << listOf({"JA1,4012,3125,,\"note", a}) << QStringList{} << QList<int>{2};
  QTest::newRow("text after a quote") << listOf({"\"JA1\"x,4012,3125,,", a}) << QStringList{"JA4123"}
                                      << QList<int>{2};
  QTest::newRow("duplicate, other case") << listOf({a, "ja4123,4100,3200,,", b}) << QStringList{"JA4123", "JA4124"}
                                         << QList<int>{3};
  QTest::newRow("bad lines counted after a two-line note")
      << listOf({"JA1,4012,3125,,\"a\r\nb\"", "JA2,9999,3125,,"}) << QStringList{"JA1"} << QList<int>{4};
  // The mark settles the encoding for the whole file. Bytes that are not UTF-8 then spoil their
  // own line, and the file is not read again as Shift_JIS.
  QTest::newRow("not UTF-8 after a mark") << kMark + listOf({a, shiftJis("JA2,4012,3125,,改修")})
                                           << QStringList{"JA4123"} << QList<int>{3};
}

void AircraftListTest::reads() {
  QFETCH(QByteArray, bytes);
  QFETCH(QStringList, read);
  QFETCH(QList<int>, badLines);
  const wb::AircraftList list = wb::parseAircraftList(bytes);
  QCOMPARE(registrations(list), read);
  QCOMPARE(problemLines(list), badLines);
  // One reason for each bad line, even if several things are wrong with it.
  QCOMPARE(list.problems().size(), badLines.size());
}

void AircraftListTest::fieldsAsWritten() {
  // Blanks around the unquoted registration and weight are dropped, while the quoted note keeps
  // its comma, its quotes and its CR LF. The values stay text, so the date keeps its slashes.
  const wb::AircraftList list = wb::parseAircraftList(
      listOf({utf8(" JA4124 , 4108 ,3214,2025/11/02,\"改修後, \"\"再計量\"\"\r\n二行目\"")}));
  QCOMPARE(list.aircraft().size(), 1);
  const wb::Aircraft expected{"JA4124", "4108", "3214", "2025/11/02",
                              QString::fromUtf8("改修後, \"再計量\"\r\n二行目")};
  QCOMPARE(list.aircraft().first(), expected);
}

void AircraftListTest::reasonsNameTheFault_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<QString>("reasonHas");
  QTest::newRow("registration") << QByteArray("JA_1,4012,3125,,") << QString::fromUtf8("登録記号「JA_1」");
  QTest::newRow("weight") << QByteArray("JA1,3000,3125,,") << QString::fromUtf8("基本重量 3400〜5500");
  QTest::newRow("moment") << QByteArray("JA1,4012,3700,,") << QString::fromUtf8("モーメント/100 2600〜3600");
  QTest::newRow("date") << QByteArray("JA1,4012,3125,2026/13/01,") << QString::fromUtf8("計量日「2026/13/01」");
  QTest::newRow("duplicate") << QByteArray("ja4123,4012,3125,,") << QString::fromUtf8("2 行目にもあります");
}

void AircraftListTest::reasonsNameTheFault() {
  QFETCH(QByteArray, line);
  QFETCH(QString, reasonHas);
  const wb::AircraftList list = wb::parseAircraftList(listOf({"JA4123,4012,3125,,", line}));
  // Has to come before first() below: a failed QCOMPARE leaves the function, so an empty list is
  // never asked for its first entry.
  QCOMPARE(list.problems().size(), 1);
  const QString problem = list.problems().first();
  QVERIFY2(problem.startsWith(QString::fromUtf8("3 行目: ")), qPrintable(problem));
  QVERIFY2(problem.contains(reasonHas), qPrintable(problem));
}

// The system's code page is UTF-8 here, as on most Linux systems: a list a
// spreadsheet saved on a Japanese Windows reads all the same.
void AircraftListTest::shiftJisNoteReads() {
  const QByteArray bytes = shiftJis("登録記号,基本重量,モーメント/100,計量日,備考\r\n"
                                    "JA4124,4108,3214,2025/11/02,改修後再計量\r\n");
  QCOMPARE(wb::detectEncoding(bytes), wb::ListEncoding::ShiftJis);
  const wb::AircraftList list = wb::parseAircraftList(bytes);
  QCOMPARE(list.aircraft().size(), 1);
  QCOMPARE(list.aircraft().first().note, QString::fromUtf8("改修後再計量"));
  // Written back as UTF-8 with its mark.
  QCOMPARE(wb::parseAircraftList(wb::formatAircraftList(list)).aircraft(), list.aircraft());
  // Reading the list back would also succeed if it had been written as Shift_JIS again; only a
  // look at the bytes shows that it is UTF-8.
  QVERIFY(wb::formatAircraftList(list).contains(QString::fromUtf8("改修後再計量").toUtf8()));
}

void AircraftListTest::writesMarkCrLfAndKeepsBadLinesByteForByte() {
  // Refused for its weight, and its note is Shift_JIS in a file that is otherwise UTF-8. Decoding
  // and encoding it again could change the bytes, so it must be written from what was read.
  const QByteArray bad1 = shiftJis("JA9,9999,3125,,改修");
  const QByteArray bad2 = "ja4123,4100,3200,,  duplicate";
  const wb::AircraftList list = wb::parseAircraftList(
      kHeader + "\n" + "JA4123,4012,3125,2026/5/14,\n" + bad1 + "\n" + "\n" + bad2 + "\n" +
      utf8("JA4124,4108,3214,,\"a,b\""));
  const QByteArray written = wb::formatAircraftList(list);
  // What may change is the mark, the line ends and the missing end of the last line. The blank
  // line stays in its place, and 2026/5/14 is not padded to two digits.
  const QByteArray expected = kMark + kHeader + "\r\n" + "JA4123,4012,3125,2026/5/14,\r\n" + bad1 + "\r\n" +
                              "\r\n" + bad2 + "\r\n" + "JA4124,4108,3214,,\"a,b\"\r\n";
  QCOMPARE(written, expected);
}

void AircraftListTest::writtenListReadsBackTheSame() {
  wb::AircraftList list;
  // The comma, the quotes and the line break each force quoting, and the blanks at both ends must
  // not be trimmed. The weight and moment sit on the edges of their bands, so they still read back
  // as good.
  const wb::Aircraft odd{"JA-1", "3400", "3600", "2026-01-31", QString::fromUtf8(" 前後に空白, \"引用\"\n改行 ")};
  // Added in memory, not read from a file, hence line number 0; writing must not depend on the
  // number.
  list.lines.append({0, odd, {}, {}});
  const wb::AircraftList back = wb::parseAircraftList(wb::formatAircraftList(list));
  QCOMPARE(back.aircraft(), QList<wb::Aircraft>{odd});
  QCOMPARE(back.problems(), QStringList{});
}

void AircraftListTest::fileRoundTripKeepsMode() {
  QTemporaryDir dir;
  const QString path = wb::aircraftListPath(dir.filePath(QStringLiteral("qv26kz")));
  QCOMPARE(path, dir.filePath(QStringLiteral("aircraft.csv")));
  QVERIFY(putBytes(path, listOf({"JA4123,4012,3125,,", "JA1,1,1,,"})));
  // Set to a mode that a newly made file would not usually get, so that a save replacing the file
  // without carrying its mode over shows up.
  QVERIFY(wbtest::setMode(path, 0640));
  wb::ListFile file = wb::readAircraftFile(path);
  QVERIFY(file.present);
  QVERIFY(file.unreadable.isEmpty());
  file.list.lines.append({0, wb::Aircraft{"JA4124", "4108", "3214", "", ""}, {}, {}});
  const wb::SaveResult saved = wb::writeAircraftFile(path, file.list);
  QVERIFY2(saved.saved, qPrintable(saved.problem));
  QCOMPARE(wbtest::modeOf(path), mode_t(0640));
  // The refused line JA1 keeps its place between the two aircraft, and the mark is new, since the
  // file was put there without one.
  QCOMPARE(fileBytes(path), kMark + listOf({"JA4123,4012,3125,,", "JA1,1,1,,", "JA4124,4108,3214,,"}));
}

// The save respects a folder nobody may write even for the superuser, so
// this holds however the test runs.
void AircraftListTest::readOnlyFolderRefusesAndKeepsTheList() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("aircraft.csv"));
  const QByteArray before = listOf({"JA4123,4012,3125,,"});
  QVERIFY(putBytes(path, before));
  QVERIFY(wbtest::setMode(dir.path(), 0555));
  // Declared after dir, so it runs before dir is destroyed, also when a check fails midway.
  // Without write permission back on the folder, an ordinary user could not remove the file in it
  // and the folder would be left behind.
  const auto restore = qScopeGuard([&] { wbtest::setMode(dir.path(), 0755); });
  wb::AircraftList list = wb::readAircraftFile(path).list;
  // Makes the list differ from the file, so that a save that went through in spite of the mode
  // would change the bytes compared below.
  list.lines.clear();
  const wb::SaveResult saved = wb::writeAircraftFile(path, list);
  QVERIFY(!saved.saved);
  QVERIFY2(saved.problem.contains(QString::fromUtf8("書き込み禁止")), qPrintable(saved.problem));
  QCOMPARE(fileBytes(path), before);
}

void AircraftListTest::missingFileIsNoList() {
  QTemporaryDir dir;
  const wb::ListFile file = wb::readAircraftFile(dir.filePath(QStringLiteral("aircraft.csv")));
  QVERIFY(!file.present);
  QVERIFY(file.list.lines.isEmpty());
  // A folder of that name is no list either.
  QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("aircraft.csv")));
  QVERIFY(!wb::readAircraftFile(dir.filePath(QStringLiteral("aircraft.csv"))).present);
}

QTEST_GUILESS_MAIN(AircraftListTest)
#include "aircraft_list_test.moc"
