// Entries whose numbers do not fit the 16-bit fuel and ramp figures, and taxi
// entries of hundreds of digits: what is left empty, what still warns, and
// that the next sound pass leaves no trace of them.

#include <QtTest>
#include <cmath>
#include <string>

#include "engine/entry_limits.h"
#include "engine/load_sheet.h"
#include "tests/engine/expected_warnings.h"
#include "tests/engine/sheet_testkit.h"

using wbtest::kLeavingWarnings;
using wbtest::kStationWarnings;
using wbtest::qs;
using wbtest::RecordingView;
using wbtest::ViewCall;

namespace {

// Every figure that follows from the fuel loaded.
constexpr int kFuelDerivedFields[] = {20, 23, 24, 25, 28, 29, 30, 31};
// Caption 22 is left out because it follows the flight entry (300 / 6 = 50 GAL), which stays put
// whatever fuel is typed.
constexpr int kFuelDerivedLabels[] = {20, 21, 23};

// Replaces the text of a single entry, so a changed result can be traced to it. The expected
// numbers in the tests build on the worked figures: zero fuel weight 4437, fuel 600, taxi 24 and
// flight 300. That gives ramp 5037, take-off fuel 576 and landing fuel 276. An out-of-range field
// makes at() throw.
wb::LoadSheet workedWith(int field, const std::string& text) {
  wb::LoadSheet sheet = wbtest::workedExampleSheet();
  sheet.txt.at(static_cast<std::size_t>(field)) = text;
  return sheet;
}

}  // namespace

// Qt Test runs each private slot as a test and takes the rows from the slot of the same name
// ending in _data, so the two names must be changed together.
class OverflowTest : public QObject {
  Q_OBJECT

 private slots:
  void fuelBeyond16Bits_data();
  void fuelBeyond16Bits();
  void fuelAtTheTopFitsButTheRampDoesNot();
  void rampBeyond16BitsFromASeat_data();
  void rampBeyond16BitsFromASeat();
  void rampAtTheEdgesOfTheRange_data();
  void rampAtTheEdgesOfTheRange();
  void taxiOfHundredsOfDigits();
  void taxiThatOverflowsADouble();
  void soundPassAfterAnOverflowLeavesNoTrace_data();
  void soundPassAfterAnOverflowLeavesNoTrace();
  void leavingTestsWithFuelBeyond16Bits();
};

// nearestEnd is the end of the 16-bit range at which fuelLoaded stops. Its sign also tells the
// test whether a warning is due: a huge positive fuel exceeds the limit, a huge negative one does
// not.
void OverflowTest::fuelBeyond16Bits_data() {
  QTest::addColumn<QByteArray>("fuel");
  QTest::addColumn<int>("nearestEnd");

  QTest::newRow("9e99") << QByteArray("9e99") << 32767;
  QTest::newRow("1e999") << QByteArray("1e999") << 32767;
  QTest::newRow("40000") << QByteArray("40000") << 32767;
  QTest::newRow("32768") << QByteArray("32768") << 32767;
  QTest::newRow("32767.5 rounds to 32768") << QByteArray("32767.5") << 32767;
  // D is read as an exponent letter like E, so this is 100000 and lands on the upper end.
  QTest::newRow("1D5") << QByteArray("1D5") << 32767;
  QTest::newRow("-9e99") << QByteArray("-9e99") << -32768;
  QTest::newRow("-1e999") << QByteArray("-1e999") << -32768;
  QTest::newRow("-32769") << QByteArray("-32769") << -32768;
}

void OverflowTest::fuelBeyond16Bits() {
  QFETCH(QByteArray, fuel);
  QFETCH(int, nearestEnd);

  // With a warning pending the fuel test is silent, so fuelLoaded keeps what the pass read.
  wb::LoadSheet sheet = workedWith(18, fuel.toStdString());
  // Without this the pass would warn about the positive rows and set fuelLoaded back to 0, and the
  // check against nearestEnd would fail.
  sheet.warned = -1;
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  QCOMPARE(view.sequence(), QStringLiteral("R"));
  QVERIFY(!sheet.fuelLoadedFits);
  QCOMPARE(int(sheet.fuelLoaded), nearestEnd);
  for (int field : kFuelDerivedFields)
    QVERIFY2(sheet.txt.at(field).empty(),
             qPrintable(QStringLiteral("txt(%1) is \"%2\"").arg(field).arg(qs(sheet.txt.at(field)))));
  for (int label : kFuelDerivedLabels)
    QVERIFY2(sheet.lbl(label).empty(),
             qPrintable(QStringLiteral("Lbl(%1) is \"%2\"").arg(label).arg(qs(sheet.lbl(label)))));
  // NaN stands for a figure that cannot be formed. Ordered comparisons with NaN are false, so a
  // limit test on such a figure cannot hold.
  QVERIFY(std::isnan(sheet.takeoffFuel));
  QVERIFY(std::isnan(sheet.takeoffWeight));
  QVERIFY(std::isnan(sheet.landingFuel));
  QVERIFY(std::isnan(sheet.landingWeight));
  QCOMPARE(qs(sheet.txt[33]), QStringLiteral("---"));
  QCOMPARE(qs(sheet.txt[34]), QStringLiteral("---"));
  // What does not depend on the fuel is shown as usual.
  QCOMPARE(qs(sheet.txt[16]), QStringLiteral("4437"));
  QCOMPARE(qs(sheet.txt[17]), QStringLiteral("3461"));
  QCOMPARE(qs(sheet.txt[32]), QStringLiteral(" 77.97"));
  QCOMPARE(qs(sheet.lbl(22)), QStringLiteral("50 GAL"));
  // The entry keeps the text as typed; the pass blanks results, not input.
  QCOMPARE(qs(sheet.txt[18]), QString::fromLatin1(fuel));
  for (int field : {19, 21, 27}) QVERIFY(sheet.txt.at(field).empty());

  // Without a pending warning, too much fuel still gives the fuel warning.
  wb::LoadSheet fresh = workedWith(18, fuel.toStdString());
  RecordingView freshView(&fresh);
  calcLoad(fresh, freshView);
  if (nearestEnd > 0) {
    // One letter per view call, in order: results shown, warning, focus. The results come first,
    // so they are on view before the warning resets anything.
    QCOMPARE(freshView.sequence(), QStringLiteral("RWF"));
    QCOMPARE(qs(freshView.first(ViewCall::Warning)->prompt), qs(kStationWarnings[7].message));
    QCOMPARE(freshView.first(ViewCall::Focus)->field, 18);
    // This warning clears the fuel number, unlike the pending case above, where it stays at 32767.
    QCOMPARE(int(fresh.fuelLoaded), 0);
  } else {
    QCOMPARE(freshView.sequence(), QStringLiteral("R"));
  }
}

// Fuel of 32767 is the last that fits, but the ramp would be 4437 + 32767 = 37204. The two flags
// are therefore independent, and figures that need only the fuel must survive a ramp that cannot
// be formed.
void OverflowTest::fuelAtTheTopFitsButTheRampDoesNot() {
  wb::LoadSheet sheet = workedWith(18, "32767");
  // 32767 is far above the fuel limit, so a warning would otherwise reset fuelLoaded to 0 before
  // it is compared.
  sheet.warned = -1;
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  QVERIFY(sheet.fuelLoadedFits);
  QVERIFY(!sheet.rampWeightFits);
  QCOMPARE(int(sheet.fuelLoaded), 32767);
  QCOMPARE(qs(sheet.txt[20]), QString());
  QCOMPARE(qs(sheet.txt[24]), QString());
  QCOMPARE(qs(sheet.txt[33]), QStringLiteral("---"));
  QVERIFY(std::isnan(sheet.takeoffWeight));
  // The fuel figures themselves still form.
  QCOMPARE(sheet.takeoffFuel, 32743.0);
  QCOMPARE(qs(sheet.txt[23]), QString());  // beyond the fuel table, so no take-off moment
  QCOMPARE(qs(sheet.txt[25]), QString());
  QCOMPARE(qs(sheet.txt[28]), QStringLiteral("32443"));
  // The landing weight is zero fuel weight plus landing fuel, 4437 + 32443, and does not pass
  // through the ramp weight. It shows although it is beyond 32767, since the 16-bit range binds
  // the fuel and ramp figures.
  QCOMPARE(qs(sheet.txt[30]), QStringLiteral("36880"));
  QCOMPARE(qs(sheet.txt[34]), QStringLiteral("---"));
  QCOMPARE(qs(sheet.lbl(20)), QStringLiteral("5461 GAL"));
}

void OverflowTest::rampBeyond16BitsFromASeat_data() {
  QTest::addColumn<QByteArray>("seat");
  QTest::addColumn<QString>("zeroFuelWeight");
  QTest::addColumn<QString>("landingWeight");
  QTest::addColumn<bool>("warns");

  // The other loads come to 4437 - 170 = 4267, so the zero fuel weight is 44267 and the landing
  // weight is 276 more.
  QTest::newRow("40000") << QByteArray("40000") << "44267"
                         << "44543" << true;
  // An exponent or a minus sign is no plain figure: the weights that stand
  // on the seat are not shown at all, while the numbers read from it still
  // overflow the ramp and still warn.
  QTest::newRow("9e9") << QByteArray("9e9") << "" << "" << true;
  // A negative seat overflows the ramp at the lower end but exceeds no upper limit, hence no
  // warning.
  QTest::newRow("-9e9") << QByteArray("-9e9") << "" << "" << false;
  QTest::newRow("-40000") << QByteArray("-40000") << "" << "" << false;
}

void OverflowTest::rampBeyond16BitsFromASeat() {
  QFETCH(QByteArray, seat);
  QFETCH(QString, zeroFuelWeight);
  QFETCH(QString, landingWeight);
  QFETCH(bool, warns);

  wb::LoadSheet sheet = workedWith(2, seat.toStdString());
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  QVERIFY(sheet.fuelLoadedFits);
  QVERIFY(!sheet.rampWeightFits);
  QCOMPARE(qs(sheet.txt[20]), QString());
  QCOMPARE(qs(sheet.txt[24]), QString());
  QCOMPARE(qs(sheet.txt[33]), QStringLiteral("---"));
  QVERIFY(std::isnan(sheet.takeoffWeight));
  QCOMPARE(qs(sheet.txt[3]), QString());
  QCOMPARE(qs(sheet.txt[16]), zeroFuelWeight);
  // The seat has no moment, so no condition has a moment total.
  QCOMPARE(qs(sheet.txt[17]), QString());
  QCOMPARE(qs(sheet.txt[32]), QStringLiteral("---"));
  // The fuel is sound: its own figures and the landing weight still form.
  QCOMPARE(qs(sheet.txt[23]), QStringLiteral("469"));
  // The take-off fuel has its own moment, 469, but the total also needs the seat's, so it stays
  // empty.
  QCOMPARE(qs(sheet.txt[25]), QString());
  QCOMPARE(qs(sheet.txt[28]), QStringLiteral("276"));
  QCOMPARE(qs(sheet.txt[29]), QStringLiteral("218"));
  QCOMPARE(qs(sheet.txt[30]), landingWeight);
  QCOMPARE(qs(sheet.txt[31]), QString());
  QCOMPARE(qs(sheet.txt[34]), QStringLiteral("---"));
  // Captions divide pounds by 6 and round to whole gallons: 600, 576 and 276 give 100, 96 and 46.
  QCOMPARE(qs(sheet.lbl(20)), QStringLiteral("100 GAL"));
  QCOMPARE(qs(sheet.lbl(21)), QStringLiteral("96 GAL"));
  QCOMPARE(qs(sheet.lbl(23)), QStringLiteral("46 GAL"));
  if (warns) {
    QCOMPARE(view.sequence(), QStringLiteral("RWF"));
    QCOMPARE(qs(view.first(ViewCall::Warning)->prompt), qs(kStationWarnings[0].message));
    QCOMPARE(view.first(ViewCall::Focus)->field, 2);
  } else {
    QCOMPARE(view.sequence(), QStringLiteral("R"));
  }
}

// Ramp sums that end in .5 go to the even neighbour: 32767.5 becomes 32768 and no longer fits,
// while -32768.5 becomes -32768 and still does. In rows that do not fit, the ramp column is a
// filler that is not compared.
void OverflowTest::rampAtTheEdgesOfTheRange_data() {
  QTest::addColumn<QByteArray>("seat");
  QTest::addColumn<QByteArray>("fuel");
  QTest::addColumn<bool>("fits");
  QTest::addColumn<int>("ramp");
  QTest::addColumn<QString>("shown");

  // Basic empty 4012 with one seat and the fuel: the ramp weight is their sum.
  QTest::newRow("32767 fits") << QByteArray() << QByteArray("28755") << true << 32767 << "32767";
  QTest::newRow("32768 does not") << QByteArray() << QByteArray("28756") << false << 0 << "";
  QTest::newRow("32767.5 rounds to 32768") << QByteArray("0.5") << QByteArray("28755") << false << 0 << "";
  // Negative entries are no plain figures: the ramp forms but is not shown.
  QTest::newRow("32766.5 rounds to 32766") << QByteArray("-0.5") << QByteArray("28755") << true << 32766 << "";
  // The seat cancels the basic weight, 4012 - 4012 = 0, so the ramp equals the fuel, exactly at
  // the lower end.
  QTest::newRow("-32768 fits") << QByteArray("-4012") << QByteArray("-32768") << true << -32768 << "";
  QTest::newRow("-32769 does not") << QByteArray("-4013") << QByteArray("-32768") << false << 0 << "";
  QTest::newRow("-32768.5 rounds to -32768")
      << QByteArray("-4012.5") << QByteArray("-32768") << true << -32768 << "";
}

void OverflowTest::rampAtTheEdgesOfTheRange() {
  QFETCH(QByteArray, seat);
  QFETCH(QByteArray, fuel);
  QFETCH(bool, fits);
  QFETCH(int, ramp);
  QFETCH(QString, shown);

  wb::LoadSheet sheet = wbtest::sheetWith({{0, "4012"}, {1, "3125"}});
  sheet.txt[2] = seat.toStdString();
  sheet.txt[18] = fuel.toStdString();
  // Fuel such as 28755 is over the station limit; the pending flag keeps that warning from
  // altering the sheet under test.
  sheet.warned = -1;
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  QVERIFY(sheet.fuelLoadedFits);
  QCOMPARE(sheet.rampWeightFits, fits);
  QCOMPARE(qs(sheet.txt[20]), shown);
  QCOMPARE(qs(sheet.txt[24]), shown);  // no taxi burn
  // A ramp that fits but is not shown still gives a take-off weight, so NaN follows the flag and
  // not the text.
  QCOMPARE(std::isnan(sheet.takeoffWeight), !fits);
  if (fits) QCOMPARE(int(sheet.rampWeight), ramp);
}

void OverflowTest::taxiOfHundredsOfDigits() {
  // 1 and 300 zeros: a finite taxi burn far beyond every limit.
  wb::LoadSheet sheet = workedWith(22, "1" + std::string(300, '0'));
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  // The pass itself does not object to the taxi burn; that limit belongs to the leaving tests
  // below.
  QCOMPARE(view.sequence(), QStringLiteral("R"));
  QVERIFY(sheet.fuelLoadedFits);
  QVERIFY(sheet.rampWeightFits);
  QCOMPARE(qs(sheet.txt[20]), QStringLiteral("5037"));
  QCOMPARE(qs(sheet.txt[23]), QString());
  // 5037 is far too small to register beside 1e300 in a double, so the difference is -1e300
  // itself. The entry consists of digits alone, so the figure is shown, unlike one typed with an
  // exponent.
  QCOMPARE(qs(sheet.txt[24]), QStringLiteral("-1E+300"));
  QCOMPARE(qs(sheet.txt[25]), QString());
  QCOMPARE(qs(sheet.txt[28]), QStringLiteral("-1E+300"));
  QCOMPARE(qs(sheet.txt[29]), QString());
  QCOMPARE(qs(sheet.txt[30]), QStringLiteral("-1E+300"));
  QCOMPARE(qs(sheet.txt[31]), QString());
  QCOMPARE(qs(sheet.txt[32]), QStringLiteral(" 77.97"));
  QCOMPARE(qs(sheet.txt[33]), QStringLiteral("---"));
  QCOMPARE(qs(sheet.txt[34]), QStringLiteral("---"));
  // The take-off and landing fuel are negative here, and a caption appears for a positive
  // quantity.
  QCOMPARE(qs(sheet.lbl(21)), QString());
  QCOMPARE(qs(sheet.lbl(23)), QString());

  // Leaving the taxi field: more taxi burn than fuel loaded.
  view.clear();
  wb::runLeavingTests(sheet, 22, view);
  QCOMPARE(view.sequence(), QStringLiteral("WF"));
  QCOMPARE(qs(view.first(ViewCall::Warning)->prompt), qs(kLeavingWarnings[2].message));
}

// 1e999 is beyond the largest double, about 1.8e308, so every figure standing on the taxi burn is
// blank, where a finite burn still gave -1E+300. The ramp weight does not use it and remains.
void OverflowTest::taxiThatOverflowsADouble() {
  wb::LoadSheet sheet = workedWith(22, "1e999");
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  QCOMPARE(view.sequence(), QStringLiteral("R"));
  QCOMPARE(qs(sheet.txt[20]), QStringLiteral("5037"));
  for (int field : {23, 24, 28, 29, 30})
    QVERIFY2(sheet.txt.at(field).empty(),
             qPrintable(QStringLiteral("txt(%1) is \"%2\"").arg(field).arg(qs(sheet.txt.at(field)))));
  QCOMPARE(qs(sheet.txt[33]), QStringLiteral("---"));
  QCOMPARE(qs(sheet.txt[34]), QStringLiteral("---"));
  QCOMPARE(qs(sheet.lbl(21)), QString());
  QCOMPARE(qs(sheet.lbl(23)), QString());
}

void OverflowTest::soundPassAfterAnOverflowLeavesNoTrace_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QByteArray>("text");
  QTest::newRow("fuel 9e99") << 18 << QByteArray("9e99");
  QTest::newRow("fuel -9e99") << 18 << QByteArray("-9e99");
  QTest::newRow("seat 9e9") << 2 << QByteArray("9e9");
  QTest::newRow("taxi 1e999") << 22 << QByteArray("1e999");
  QTest::newRow("flight -1e999") << 26 << QByteArray("-1e999");
  // 400 sevens are about 7.8e399, so an entry made of digits alone overflows a double too.
  QTest::newRow("taxi of 400 digits") << 22 << QByteArray(400, '7');
}

void OverflowTest::soundPassAfterAnOverflowLeavesNoTrace() {
  QFETCH(int, field);
  QFETCH(QByteArray, text);
  wb::LoadSheet sheet = workedWith(field, text.toStdString());
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  const std::string sound = wbtest::workedExampleSheet().txt.at(static_cast<std::size_t>(field));
  sheet.txt.at(static_cast<std::size_t>(field)) = sound;
  // The first pass may have left a warning pending, as with fuel 9e99. The flag must be cleared,
  // or the second pass would run silenced and differ from the fresh sheet for that reason.
  sheet.warned = 0;
  calcLoad(sheet, view);

  wb::LoadSheet fresh = wbtest::workedExampleSheet();
  RecordingView freshView(&fresh);
  calcLoad(fresh, freshView);
  // Compares whole sheets and not just texts, so a stale flag or number from the overflowing pass
  // is caught as well.
  QCOMPARE(wbtest::sheetDifferences(fresh, sheet), QStringList());
}

void OverflowTest::leavingTestsWithFuelBeyond16Bits() {
  // No fuel figure forms, so neither fuel test can hold.
  wb::LoadSheet sheet = wbtest::sheetWith({{0, "4012"}, {1, "3125"}, {18, "-9e99"}, {22, "10"}, {26, "10"}});
  // Fuel is held at -32768, so taxi 10 is greater than it, yet the taxi test also asks for fuel
  // above 0. The flight test needs a take-off fuel of at least 0, which NaN is not.
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  for (int field : {0, 1, 18, 22, 26}) wb::runLeavingTests(sheet, field, view);
  // The view is not cleared between the calls, so a lone R proves that all five leaving tests kept
  // quiet.
  QCOMPARE(view.sequence(), QStringLiteral("R"));
}

// Supplies a main without a GUI application. The moc include has to follow the class, because
// Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(OverflowTest)
#include "overflow_test.moc"
