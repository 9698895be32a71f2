// The real program with a list of aircraft beside it: the keyboard chooses
// an aircraft in the registration box and its figures are what the close
// stores; a list in Shift_JIS reads; a list with a bad line says so beside
// the window and is never written by a close.

#include <QStringEncoder>
#include <QTest>

#include <csignal>

#include "tests/system/program_run.h"

namespace wb::systemtest {
namespace {

// The order of the rows matters, since the key sequences in the tests count down from the first.
// The remark on JA4124 holds Japanese text, so the encoding shows in more than the header, and
// JA4125 leaves date and remark empty.
const char kList[] =
    "登録記号,基本重量,モーメント/100,計量日,備考\r\n"
    "JA4123,4012,3125,2026/05/14,\r\n"
    "JA4124,4108,3214,2025/11/02,改修後再計量\r\n"
    "JA4125,3890,3010,,\r\n";

// Wrapping the text in a QByteArray makes the plus a concatenation; two plain character pointers
// cannot be added.
QByteArray utf8WithMark(const char* text) { return "\xEF\xBB\xBF" + QByteArray(text); }

// The literal is read as UTF-8 into a QString first, because the encoder takes UTF-16 and gives
// the Shift_JIS bytes.
QByteArray shiftJis(const char* text) {
  QStringEncoder encoder("Shift_JIS");
  return encoder(QString::fromUtf8(text));
}

QString listPath(const Sandbox& sandbox) { return sandbox.programFolder() + QStringLiteral("/aircraft.csv"); }

}  // namespace

class AircraftListTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this once before the other slots, and a failure here keeps them from running.
  void initTestCase();
  void keyboardChoosesTheAircraft_data();
  void keyboardChoosesTheAircraft();
  void badLineNotedAndKept();

 private:
  // One display serves every test and data row; each of them starts its own program on it in a
  // fresh sandbox.
  XDisplay display_;
};

void AircraftListTest::initTestCase() {
  QVERIFY2(!xdotoolPath().isEmpty(), "xdotool is not installed (Debian package xdotool)");
  QString problem;
  QVERIFY2(display_.start(&problem), qPrintable(problem));
  QVERIFY2(warmUpProgram(display_, &problem), qPrintable(problem));
}

// Home goes to the first aircraft, so one Down gives JA4124 and 4108 / 3214. In the last row Tab
// leaves the box for txt(0), where 4000 replaces 4012 while the moment 3125 of JA4123 stays.
void AircraftListTest::keyboardChoosesTheAircraft_data() {
  QTest::addColumn<QByteArray>("list");
  QTest::addColumn<QStringList>("keys");
  QTest::addColumn<QByteArray>("stored");
  QTest::newRow("UTF-8, the second") << utf8WithMark(kList) << QStringList{"<Home>", "<Down>"}
                                     << QByteArray("4108\r\n3214\r\n");
  QTest::newRow("Shift_JIS, the third") << shiftJis(kList) << QStringList{"<Home>", "<Down>", "<Down>"}
                                        << QByteArray("3890\r\n3010\r\n");
  QTest::newRow("chosen, then a figure typed over")
      << utf8WithMark(kList) << QStringList{"<Home>", "<Tab>", "4000"} << QByteArray("4000\r\n3125\r\n");
}

// Shift+Tab from txt(0) reaches the box: it follows the buttons.
void AircraftListTest::keyboardChoosesTheAircraft() {
  QFETCH(QByteArray, list);
  QFETCH(QStringList, keys);
  QFETCH(QByteArray, stored);
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  // This pair belongs to no aircraft in the list, so a choice that did not take effect would show
  // in the stored file.
  QVERIFY(sandbox.putStored("3600\r\n2900\r\n"));
  QVERIFY(putFileBytes(listPath(sandbox), list));
  ProgramRun program(display_, sandbox);
  program.start();
  const std::optional<XWindow> window = program.waitForMainWindow();
  QVERIFY2(window, qPrintable(program.exitDescription()));
  QCOMPARE(program.boxes().size(), 0);
  QVERIFY2(display_.typeInto(*window, QStringList{"<shift+Tab>"} + keys, &problem), qPrintable(problem));
  program.sendSignal(SIGTERM);
  // The figures are written at the close, so the file is compared only after the program has
  // ended.
  QVERIFY2(program.waitForExit(), "the program did not end on SIGTERM");
  QCOMPARE(program.unexpectedBoxes(), QStringList());
  QCOMPARE(sandbox.stored(), stored);
  QCOMPARE(fileBytes(listPath(sandbox)), list);
}

void AircraftListTest::badLineNotedAndKept() {
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  // The added weight of 6000 lies above the sheet's limit of 5500 Lbs, while the moment 3125 is
  // within 2600 to 3600.
  const QByteArray list = utf8WithMark(kList) + "JA4126,6000,3125,,\n";
  QVERIFY(putFileBytes(listPath(sandbox), list));
  ProgramRun program(display_, sandbox);
  program.start();
  const std::optional<XWindow> window = program.waitForMainWindow();
  QVERIFY2(window, qPrintable(program.exitDescription()));
  const std::optional<XWindow> note = program.waitForBox();
  QVERIFY2(note, "no note on the bad line");
  // The sheet goes on meanwhile: a figure typed into txt(0) lands there.
  QVERIFY2(display_.typeInto(*window, {"4012", "<Tab>", "3125"}, &problem), qPrintable(problem));
  QVERIFY(program.dismiss(*note));
  program.sendSignal(SIGTERM);
  QVERIFY2(program.waitForExit(), "the program did not end on SIGTERM");
  QCOMPARE(program.unexpectedBoxes(), QStringList());
  QCOMPARE(sandbox.stored(), QByteArray("4012\r\n3125\r\n"));
  // The comparison is byte for byte, so it covers the mark, the bad line and that line's bare line
  // feed among CRLF endings.
  QCOMPARE(fileBytes(listPath(sandbox)), list);
}

}  // namespace wb::systemtest

// The guiless main creates a QCoreApplication, so the test process needs no display of its own
// before initTestCase starts one.
QTEST_GUILESS_MAIN(wb::systemtest::AircraftListTest)
#include "aircraft_list_test.moc"
