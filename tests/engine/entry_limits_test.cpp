// The limits on the entries: the station tests at the end of a pass and the
// tests run when the focus leaves a field, their order, their messages and
// focus, their resets, and the silence while a warning is pending.

#include "engine/entry_limits.h"

#include <QtTest>
#include <string>

#include "engine/load_sheet.h"
#include "tests/engine/expected_warnings.h"
#include "tests/engine/sheet_testkit.h"

using wbtest::kLeavingWarnings;
using wbtest::kStationWarnings;
using wbtest::qs;
using wbtest::RecordingView;
using wbtest::ViewCall;

namespace {

// Also serves as "no such row" and "no field". Being negative it can never be a real index, so it
// has to be tested for before it is cast to std::size_t.
constexpr int kQuiet = -1;  // no warning expected

// The worked load with one entry changed.
wb::LoadSheet workedWith(int field, const char* text) {
  wb::LoadSheet sheet = wbtest::workedExampleSheet();
  // Only the text changes here; the numbers derived from it follow when the caller runs calcLoad.
  // at() throws on a field number outside the sheet.
  sheet.txt.at(static_cast<std::size_t>(field)) = text;
  return sheet;
}

// The field a warning sends the focus to, or kQuiet for none.
int focusOf(const std::optional<wb::LimitWarning>& warning) { return warning ? warning->field : kQuiet; }

// The station row's index for the field it guards.
int stationRowFor(int field) {
  // Searches by field because the row order is the firing order, not the field number: txt(18) is
  // row 7 and txt(14) row 6.
  for (std::size_t row = 0; row < kStationWarnings.size(); ++row) {
    if (kStationWarnings[row].field == field) return static_cast<int>(row);
  }
  return kQuiet;
}

// The view saw exactly one warning: this message, then the focus on this field.
void verifyWarned(const RecordingView& view, const wbtest::ExpectedWarning& expected, const char* callsBefore) {
  // The sequence is compared first because a failed QCOMPARE returns at once; past this point
  // there is a W and an F, so the pointers from first() can be followed. callsBefore is "R" after
  // a pass and empty after leaving tests, which refresh nothing. A failure leaves only this
  // helper, and the calling test runs on.
  QCOMPARE(view.sequence(), QString::fromLatin1(callsBefore) + QStringLiteral("WF"));
  const ViewCall* warning = view.first(ViewCall::Warning);
  QCOMPARE(qs(warning->prompt), qs(expected.message));
  // The flag must already be up while the message is showing, so that anything run during the box
  // finds a warning pending and stays silent.
  QCOMPARE(int(warning->warnedAtCall), -1);
  QCOMPARE(view.first(ViewCall::Focus)->field, expected.field);
}

}  // namespace

// Most tests follow one pattern: build a sheet, attach a RecordingView to it, run a pass or the
// leaving tests, then compare the recorded calls and the sheet. The tests clear sheet.warned by
// hand where a key press would do so. Slots ending in _data feed the slot of the same name without
// the ending.
class EntryLimitsTest : public QObject {
  Q_OBJECT

 private slots:
  void stationLimits_data();
  void stationLimits();
  void stationRowsFireInOrder_data();
  void stationRowsFireInOrder();
  void frontSeat2BeforeAftCargo();
  void typingPastTheSeatLimit();
  void fuelWarningResetsFuelLoadedBeforeTheBox();
  void lowBasicWeightSilencesEverything();
  void leavingTests_data();
  void leavingTests();
  void leavingRowsFireInOrder();
  void leavingTestsReadTheLastPassNotTheTexts();
  void afterTheTaxiWarningEnterMovesOn();
  void afterTheFlightWarningEnterWarnsAgain();
  void afterTheFuelWarningTheTaxiTestCannotFire();
  void pendingWarningSilencesEverything();
  void startUpWithEmptyPayloadIsQuiet();
};

void EntryLimitsTest::stationLimits_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("fires");

  // Each limit gives two rows, one on the limit and one a pound above it, so a comparison written
  // as "at least" instead of "more than" fails.
  struct Limit {
    int field;
    const char* atLimit;
    const char* justOver;
  };
  constexpr Limit limits[] = {{2, "200", "201"},  {4, "200", "201"},  {6, "200", "201"},  {8, "200", "201"},
                              {10, "300", "301"}, {12, "400", "401"}, {14, "120", "121"}, {18, "1032", "1033"}};
  for (const Limit& limit : limits) {
    QTest::addRow("txt(%d) at %s passes", limit.field, limit.atLimit)
        << limit.field << QByteArray(limit.atLimit) << false;
    QTest::addRow("txt(%d) at %s fires", limit.field, limit.justOver)
        << limit.field << QByteArray(limit.justOver) << true;
  }
  // Weights are compared as doubles; the fuel as whole pounds, halves to the even neighbour.
  QTest::newRow("seat 200.5 fires") << 2 << QByteArray("200.5") << true;
  QTest::newRow("nose cargo 300.5 fires") << 10 << QByteArray("300.5") << true;
  QTest::newRow("aft cargo 120.01 fires") << 14 << QByteArray("120.01") << true;
  // Half-even rounding decides this row: 1032.5 goes to 1032, which is on the limit, while 1033.5
  // below goes up to 1034. A seat with the same half pound over would fire.
  QTest::newRow("fuel 1032.5 reads 1032 and passes") << 18 << QByteArray("1032.5") << false;
  QTest::newRow("fuel 1032.6 reads 1033 and fires") << 18 << QByteArray("1032.6") << true;
  QTest::newRow("fuel 1033.5 reads 1034 and fires") << 18 << QByteArray("1033.5") << true;
  // Only upper limits: below the seat table there is no moment but no warning either.
  QTest::newRow("seat 50 passes") << 4 << QByteArray("50") << false;
  QTest::newRow("negative rear seat passes") << 8 << QByteArray("-500") << false;
  QTest::newRow("negative fuel passes") << 18 << QByteArray("-2000") << false;
  // These two rows show how texts are read: 2.5E2 is 250, and blanks inside a number are skipped,
  // so "2 5 0" is 250 as well.
  QTest::newRow("seat written 2.5E2 fires") << 6 << QByteArray("2.5E2") << true;
  QTest::newRow("seat written 2 5 0 fires") << 8 << QByteArray("2 5 0") << true;
}

void EntryLimitsTest::stationLimits() {
  QFETCH(int, field);
  QFETCH(QByteArray, text);
  QFETCH(bool, fires);
  wb::LoadSheet sheet = workedWith(field, text.constData());
  // The view keeps the sheet's address and stores a copy of the sheet at each call, so later edits
  // to the sheet are seen while earlier snapshots stay as they were.
  RecordingView view(&sheet);
  calcLoad(sheet, view);

  const int row = stationRowFor(field);
  // Taken after the pass, since stationTest works on the numbers the pass has left in the sheet.
  const std::optional<wb::LimitWarning> pure = wb::stationTest(sheet);
  if (!fires) {
    QCOMPARE(view.sequence(), QStringLiteral("R"));
    QCOMPARE(int(sheet.warned), 0);
    QVERIFY(!pure.has_value());
    return;
  }
  // Reached only by firing rows, so each field in the data that fires needs its row in
  // kStationWarnings; kQuiet cast to std::size_t would index far outside the table.
  const wbtest::ExpectedWarning& expected = kStationWarnings[static_cast<std::size_t>(row)];
  verifyWarned(view, expected, "R");
  QCOMPARE(int(sheet.warned), -1);
  QCOMPARE(qs(sheet.txt.at(static_cast<std::size_t>(field))), QString::fromLatin1(text));  // the entry stays as typed
  // Only the fuel row resets a number; the shown results stay as computed.
  QCOMPARE(int(sheet.fuelLoaded), expected.resetsFuelLoaded ? 0 : int(view.calls[0].sheetAtCall.fuelLoaded));
  // The snapshot was taken at the refresh, before the warning. Since then only warned may have
  // changed, or warned and fuelLoaded for the fuel row, hence 1 or 2 differences; any other side
  // effect raises the count.
  QCOMPARE(wbtest::sheetDifferences(view.calls[0].sheetAtCall, sheet).size(), expected.resetsFuelLoaded ? 2 : 1);

  // The fuel row is left out because its warning has set fuelLoaded to 0, so the pure test no
  // longer sees the numbers that fired.
  if (!expected.resetsFuelLoaded) {
    // The pure test sees the same numbers after the pass and names the same row.
    QVERIFY(pure.has_value());
    QCOMPARE(qs(pure->message), qs(expected.message));
    QCOMPARE(pure->field, expected.field);
    QCOMPARE(pure->resetsFuelLoaded, false);
  }
}

void EntryLimitsTest::stationRowsFireInOrder_data() {
  QTest::addColumn<int>("earlier");
  QTest::addColumn<int>("later");
  const char* over[] = {"250", "250", "250", "250", "350", "450", "150", "1100"};
  // Builds each pair once with the earlier row first; eight rows give 8 * 7 / 2 = 28 pairs. The
  // texts in over run parallel to kStationWarnings, so a new warning row needs a text at the same
  // place both here and in the test's own copy.
  for (std::size_t a = 0; a < kStationWarnings.size(); ++a) {
    for (std::size_t b = a + 1; b < kStationWarnings.size(); ++b) {
      QTest::addRow("txt(%d) %s before txt(%d) %s", kStationWarnings[a].field, over[a], kStationWarnings[b].field,
                    over[b])
          << int(a) << int(b);
    }
  }
}

void EntryLimitsTest::stationRowsFireInOrder() {
  QFETCH(int, earlier);
  QFETCH(int, later);
  const char* over[] = {"250", "250", "250", "250", "350", "450", "150", "1100"};
  const wbtest::ExpectedWarning& first = kStationWarnings[static_cast<std::size_t>(earlier)];
  const wbtest::ExpectedWarning& second = kStationWarnings[static_cast<std::size_t>(later)];
  wb::LoadSheet sheet = workedWith(first.field, over[earlier]);
  RecordingView view(&sheet);
  // Both entries are now over their limits, and the pass must report only the earlier row.
  sheet.txt.at(static_cast<std::size_t>(second.field)) = over[later];
  calcLoad(sheet, view);
  verifyWarned(view, first, "R");
  // The fuel row is last in the table and so can only be the later of a pair. Its reset must not
  // happen when another row fires: fuelLoaded stays 1100, or the worked load's 600.
  QCOMPARE(int(sheet.fuelLoaded), second.field == 18 ? 1100 : 600);

  const std::optional<wb::LimitWarning> pure = wb::stationTest(sheet);
  QVERIFY(pure.has_value());
  QCOMPARE(pure->field, first.field);
  QCOMPARE(qs(pure->message), qs(first.message));
}

void EntryLimitsTest::frontSeat2BeforeAftCargo() {
  wb::LoadSheet sheet = workedWith(4, "250");
  RecordingView view(&sheet);
  sheet.txt[14] = "150";
  calcLoad(sheet, view);
  verifyWarned(view, kStationWarnings[1], "R");

  // Clicking elsewhere runs passes with the warning pending: silence.
  view.clear();
  // Front seat 2 is still 250 here, but warned is still set from the first pass, so the results
  // are refreshed and no second box appears.
  calcLoad(sheet, view);
  QCOMPARE(view.sequence(), QStringLiteral("R"));

  // Once front seat 2 is 200 or less, the next key press brings the aft cargo warning.
  sheet.warned = 0;
  // With 200 on the limit the seat row passes, and the 150 left in txt(14) is the first entry
  // still over.
  sheet.txt[4] = "200";
  view.clear();
  calcLoad(sheet, view);
  verifyWarned(view, kStationWarnings[6], "R");
}

void EntryLimitsTest::typingPastTheSeatLimit() {
  wb::LoadSheet sheet = wbtest::sheetWith({{0, "4012"}, {1, "3125"}});
  RecordingView view(&sheet);
  QStringList sequences;
  // Plays three key presses, each clearing the flag and running a pass: the seat reads 2, then 25,
  // then 250, and only the last exceeds 200. The view is cleared for every key, so after the loop
  // it holds the calls of the third one alone.
  for (char key : std::string("250")) {
    sheet.warned = 0;
    sheet.txt[2] += key;
    view.clear();
    calcLoad(sheet, view);
    sequences << view.sequence();
  }
  QCOMPARE(sequences, QStringList({"R", "R", "RWF"}));
  QCOMPARE(qs(view.first(ViewCall::Warning)->prompt), qs(kStationWarnings[0].message));
  QCOMPARE(view.first(ViewCall::Focus)->field, 2);
  QCOMPARE(qs(sheet.txt[2]), QStringLiteral("250"));
}

void EntryLimitsTest::fuelWarningResetsFuelLoadedBeforeTheBox() {
  wb::LoadSheet sheet = workedWith(18, "1033");
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  verifyWarned(view, kStationWarnings[7], "R");
  // Three moments are compared: the refresh still sees 1033, the message box already sees 0, and
  // the sheet keeps 0 afterwards. The typed text is not touched.
  QCOMPARE(int(view.calls[0].sheetAtCall.fuelLoaded), 1033);
  QCOMPARE(int(view.first(ViewCall::Warning)->fuelLoadedAtCall), 0);
  QCOMPARE(int(sheet.fuelLoaded), 0);
  QCOMPARE(qs(sheet.txt[18]), QStringLiteral("1033"));
  // The results shown stay those of 1033 Lbs.
  QCOMPARE(qs(sheet.txt[20]), QStringLiteral("5470"));
  QCOMPARE(qs(sheet.lbl(20)), QStringLiteral("172 GAL"));
}

void EntryLimitsTest::lowBasicWeightSilencesEverything() {
  wb::LoadSheet sheet = workedWith(0, "3000");
  RecordingView view(&sheet);
  // 999 would fire the first seat row in a normal pass, so the silence below comes from the low
  // basic weight alone.
  sheet.txt[2] = "999";
  calcLoad(sheet, view);
  // The blank sheet is shown once, with the basic weight's band; no warning.
  QCOMPARE(view.sequence(), QStringLiteral("R"));
  QCOMPARE(int(sheet.warned), 0);
  view.clear();
  // The basic empty weight has no station test, only its leaving test.
  wb::runLeavingTests(sheet, 0, view);
  QCOMPARE(view.sequence(), QString());
}

void EntryLimitsTest::leavingTests_data() {
  QTest::addColumn<QByteArray>("basicWeight");
  QTest::addColumn<QByteArray>("basicMoment");
  QTest::addColumn<QByteArray>("fuel");
  QTest::addColumn<QByteArray>("taxi");
  QTest::addColumn<QByteArray>("flight");
  QTest::addColumn<int>("leaving");
  QTest::addColumn<int>("row");  // index into kLeavingWarnings, or kQuiet

  const QByteArray w("4012"), m("3125");
  // Leaving any of these five fields checks all four rows. The figures stand on each side of a
  // limit: 5501 against 5500, 4601 against 4600, taxi 150 against fuel 100, and flight 700 against
  // 600 - 24 = 576.
  for (int field : {0, 1, 18, 22, 26}) {
    // Every field with leaving tests runs all four rows, whatever it holds itself.
    QTest::addRow("basic weight 5501 on leaving txt(%d)", field)
        << QByteArray("5501") << m << QByteArray("600") << QByteArray("24") << QByteArray("300") << field << 0;
    QTest::addRow("basic weight 5500 on leaving txt(%d)", field)
        << QByteArray("5500") << m << QByteArray("600") << QByteArray("24") << QByteArray("300") << field << kQuiet;
    QTest::addRow("basic moment 4601 on leaving txt(%d)", field)
        << w << QByteArray("4601") << QByteArray("600") << QByteArray("24") << QByteArray("300") << field << 1;
    QTest::addRow("basic moment 4600 on leaving txt(%d)", field)
        << w << QByteArray("4600") << QByteArray("600") << QByteArray("24") << QByteArray("300") << field << kQuiet;
    QTest::addRow("taxi over fuel on leaving txt(%d)", field)
        << w << m << QByteArray("100") << QByteArray("150") << QByteArray("10") << field << 2;
    QTest::addRow("flight over usable on leaving txt(%d)", field)
        << w << m << QByteArray("600") << QByteArray("24") << QByteArray("700") << field << 3;
  }
  // The figures are chosen to break the basic weight and taxi rows at once, so these quiet results
  // depend on the field being left and not on the load.
  for (int field : {2, 3, 4, 6, 8, 10, 12, 14, 16, 19, 20, 23, 24, 27, 32, 34}) {
    QTest::addRow("no leaving tests for txt(%d)", field)
        << QByteArray("5501") << m << QByteArray("100") << QByteArray("150") << QByteArray("10") << field << kQuiet;
  }
  QTest::newRow("basic moment 4000 passes on leaving txt(1)")
      << w << QByteArray("4000") << QByteArray() << QByteArray() << QByteArray() << 1 << kQuiet;
  // The basic weight is compared unrounded; rounded half to even, 5500.5 would become 5500 and
  // pass.
  QTest::newRow("basic weight 5500.5 fires")
      << QByteArray("5500.5") << m << QByteArray() << QByteArray() << QByteArray() << 0 << 0;
  QTest::newRow("basic moment written with blanks")
      << w << QByteArray("4 6 0 1") << QByteArray() << QByteArray() << QByteArray() << 1 << 1;
  // Taxi burn over the fuel with no flight fuel: row 3 needs flight fuel, row 4 fuel left after taxi.
  QTest::newRow("taxi over fuel, flight empty")
      << w << m << QByteArray("100") << QByteArray("150") << QByteArray() << 22 << kQuiet;
  // Equal is not over, so the taxi row passes. It leaves 100 - 100 = 0 pounds for the flight, and
  // 10 is more than 0, so the flight row fires instead.
  QTest::newRow("taxi equal to fuel") << w << m << QByteArray("100") << QByteArray("100") << QByteArray("10") << 22
                                      << 3;
  // With no fuel loaded the taxi row does not apply, and 0 - 150 leaves less than nothing after
  // taxi, so the flight row is quiet too. The later row without taxi fuel leaves exactly 0 and
  // does fire.
  QTest::newRow("taxi over fuel, no fuel")
      << w << m << QByteArray() << QByteArray("150") << QByteArray("10") << 22 << kQuiet;
  QTest::newRow("flight equal to usable fuel")
      << w << m << QByteArray("600") << QByteArray("24") << QByteArray("576") << 26 << kQuiet;
  QTest::newRow("flight just over usable fuel")
      << w << m << QByteArray("600") << QByteArray("24") << QByteArray("576.5") << 26 << 3;
  QTest::newRow("flight fuel with no fuel at all")
      << w << m << QByteArray() << QByteArray() << QByteArray("10") << 26 << 3;
  QTest::newRow("no flight fuel, no fuel") << w << m << QByteArray() << QByteArray() << QByteArray() << 26 << kQuiet;
  QTest::newRow("worked load passes") << w << m << QByteArray("600") << QByteArray("24") << QByteArray("300") << 26
                                      << kQuiet;
}

void EntryLimitsTest::leavingTests() {
  QFETCH(QByteArray, basicWeight);
  QFETCH(QByteArray, basicMoment);
  QFETCH(QByteArray, fuel);
  QFETCH(QByteArray, taxi);
  QFETCH(QByteArray, flight);
  QFETCH(int, leaving);
  QFETCH(int, row);

  // The fuel figures come from a pass over sound basic figures; the basic texts are then typed.
  wb::LoadSheet sheet = wbtest::sheetWith({{0, "4012"}, {1, "3125"}});
  sheet.txt[18] = fuel.toStdString();
  sheet.txt[22] = taxi.toStdString();
  sheet.txt[26] = flight.toStdString();
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  QCOMPARE(view.sequence(), QStringLiteral("R"));
  // Typed after the pass on purpose: the leaving tests read the basic weight and moment from the
  // texts, but the fuel figures from the numbers the pass stored.
  sheet.txt[0] = basicWeight.toStdString();
  sheet.txt[1] = basicMoment.toStdString();
  const std::int16_t fuelBefore = sheet.fuelLoaded;
  const double taxiBefore = sheet.taxiFuel, flightBefore = sheet.flightFuel, takeoffBefore = sheet.takeoffFuel;

  // Has to run before runLeavingTests, which may set fuelLoaded to 0 and so change what the taxi
  // row sees.
  const std::optional<wb::LimitWarning> pure = wb::leavingTest(sheet, leaving);
  view.clear();
  wb::runLeavingTests(sheet, leaving, view);

  if (row == kQuiet) {
    QVERIFY2(!pure.has_value(), pure ? qPrintable(qs(pure->message)) : "");
    QCOMPARE(view.sequence(), QString());
    QCOMPARE(int(sheet.warned), 0);
    QCOMPARE(int(sheet.fuelLoaded), int(fuelBefore));
    return;
  }
  const wbtest::ExpectedWarning& expected = kLeavingWarnings[static_cast<std::size_t>(row)];
  QVERIFY(pure.has_value());
  QCOMPARE(qs(pure->message), qs(expected.message));
  QCOMPARE(pure->field, expected.field);
  QCOMPARE(pure->resetsFuelLoaded, expected.resetsFuelLoaded);
  verifyWarned(view, expected, "");
  QCOMPARE(int(sheet.warned), -1);
  QCOMPARE(int(sheet.fuelLoaded), expected.resetsFuelLoaded ? 0 : int(fuelBefore));
  // fuelLoaded is already at its final value when the box opens, so the reset comes before the
  // message here as well.
  QCOMPARE(int(view.first(ViewCall::Warning)->fuelLoadedAtCall), int(sheet.fuelLoaded));
  // The resets touch fuelLoaded alone.
  QCOMPARE(sheet.taxiFuel, taxiBefore);
  QCOMPARE(sheet.flightFuel, flightBefore);
  QCOMPARE(sheet.takeoffFuel, takeoffBefore);
  QCOMPARE(qs(sheet.txt[18]), QString::fromLatin1(fuel));
}

void EntryLimitsTest::leavingRowsFireInOrder() {
  // Rows 1 and 2 together: the basic weight comes first.
  wb::LoadSheet sheet = wbtest::sheetWith({{0, "4012"}, {1, "3125"}, {18, "100"}, {22, "150"}, {26, "10"}});
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  sheet.txt[0] = "5501";
  sheet.txt[1] = "4601";
  // Three rows hold at this point. Each step below mends the first of them and expects the focus
  // to move to the next: 0, then 1, then 22.
  QCOMPARE(focusOf(wb::leavingTest(sheet, 26)), 0);
  sheet.txt[0] = "4012";
  QCOMPARE(focusOf(wb::leavingTest(sheet, 26)), 1);
  sheet.txt[1] = "3125";
  QCOMPARE(focusOf(wb::leavingTest(sheet, 26)), 22);

  // Rows 3 and 4 cannot both hold after a pass; with numbers set by hand, row 3 comes first.
  sheet.fuelLoaded = 100;
  sheet.taxiFuel = 150;
  sheet.flightFuel = 10;
  sheet.takeoffFuel = 5;
  QCOMPARE(focusOf(wb::leavingTest(sheet, 18)), 22);
  // Without fuel loaded the taxi row drops out, although taxi 150 is still there, and flight 10
  // against the 5 left after taxi fires the last row.
  sheet.fuelLoaded = 0;
  QCOMPARE(focusOf(wb::leavingTest(sheet, 18)), 26);
}

void EntryLimitsTest::leavingTestsReadTheLastPassNotTheTexts() {
  wb::LoadSheet sheet = wbtest::sheetWith({{0, "4012"}, {1, "3125"}, {18, "100"}, {22, "150"}, {26, "10"}});
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  // A basic weight under the guard stops the pass: the fuel figures stay those of the last pass.
  sheet.txt[0] = "3000";
  // The text now says 0, but the stopped pass never reads it into taxiFuel. The warning below
  // still rests on the stored 150 against 100.
  sheet.txt[22] = "0";
  calcLoad(sheet, view);
  view.clear();
  wb::runLeavingTests(sheet, 22, view);
  verifyWarned(view, kLeavingWarnings[2], "");
}

void EntryLimitsTest::afterTheTaxiWarningEnterMovesOn() {
  wb::LoadSheet sheet = wbtest::sheetWith({{0, "4012"}, {1, "3125"}, {18, "100"}, {22, "150"}, {26, "10"}});
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  view.clear();
  wb::runLeavingTests(sheet, 22, view);
  verifyWarned(view, kLeavingWarnings[2], "");
  QCOMPARE(int(sheet.fuelLoaded), 0);

  // Enter in txt(22) without a change: the key clears the flag, the focus leaves txt(22).
  sheet.warned = 0;
  view.clear();
  // Nothing has been recalculated. The first warning set fuelLoaded to 0, which switches the taxi
  // row off, and 100 - 150 leaves no fuel after taxi, so the flight row is quiet as well.
  wb::runLeavingTests(sheet, 22, view);
  QCOMPARE(view.sequence(), QString());
  QCOMPARE(int(sheet.warned), 0);
}

void EntryLimitsTest::afterTheFlightWarningEnterWarnsAgain() {
  wb::LoadSheet sheet = wbtest::sheetWith({{0, "4012"}, {1, "3125"}, {18, "600"}, {22, "24"}, {26, "700"}});
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  // Unlike the taxi row, the flight row does not depend on fuelLoaded: it compares flight 700 with
  // the stored 576 left after taxi. Resetting fuelLoaded therefore changes nothing, and every
  // round warns again.
  for (int round = 0; round < 3; ++round) {
    sheet.warned = 0;
    view.clear();
    wb::runLeavingTests(sheet, 26, view);
    verifyWarned(view, kLeavingWarnings[3], "");
    QCOMPARE(int(sheet.fuelLoaded), 0);
    QCOMPARE(sheet.takeoffFuel, 576.0);
  }
}

void EntryLimitsTest::afterTheFuelWarningTheTaxiTestCannotFire() {
  // Taxi 1500 exceeds the fuel of 1033, but 1033 is also over the station limit of 1032. That
  // warning comes first and sets fuelLoaded to 0, which keeps the taxi row from firing.
  wb::LoadSheet sheet = wbtest::sheetWith({{0, "4012"}, {1, "3125"}, {18, "1033"}, {22, "1500"}, {26, "10"}});
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  verifyWarned(view, kStationWarnings[7], "R");
  sheet.warned = 0;
  view.clear();
  wb::runLeavingTests(sheet, 22, view);
  QCOMPARE(view.sequence(), QString());
}

void EntryLimitsTest::pendingWarningSilencesEverything() {
  wb::LoadSheet sheet = wbtest::sheetWith({{0, "5501"}, {1, "3125"}, {2, "250"}});
  sheet.warned = -1;
  RecordingView view(&sheet);
  // A sound basic weight lets the pass run through with the seat at 250, so the flag is the only
  // thing holding its warning back. Afterwards 5501 and the fuel numbers set by hand give the
  // leaving tests something to report too.
  sheet.txt[0] = "4012";
  calcLoad(sheet, view);
  sheet.txt[0] = "5501";
  sheet.txt[18] = "100";
  sheet.fuelLoaded = 100;
  sheet.taxiFuel = 150;
  sheet.flightFuel = 10;
  // A full copy, so that the comparison below also catches a silent reset of fuelLoaded or a
  // changed flag.
  const wb::LoadSheet before = sheet;
  view.clear();
  for (int field : {0, 1, 18, 22, 26}) wb::runLeavingTests(sheet, field, view);
  wb::runStationTests(sheet, view);
  QCOMPARE(view.sequence(), QString());
  QCOMPARE(wbtest::sheetDifferences(before, sheet), QStringList());
  // The pure tests ignore the flag: the warnings are there, only held back.
  QVERIFY(wb::leavingTest(sheet, 0).has_value());
  QVERIFY(wb::stationTest(sheet).has_value());
}

void EntryLimitsTest::startUpWithEmptyPayloadIsQuiet() {
  wb::LoadSheet sheet = wbtest::sheetWith({{0, "4012"}, {1, "3125"}});
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  // Leaves every entry field in turn after one pass. The single R in the sequence comes from
  // calcLoad, so the loop must add no call at all.
  for (int field : wb::kEntryFields) wb::runLeavingTests(sheet, field, view);
  QCOMPARE(view.sequence(), QStringLiteral("R"));
  QCOMPARE(int(sheet.warned), 0);
}

// Runs the tests on a QCoreApplication without a display. The .moc include after it is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(EntryLimitsTest)
#include "entry_limits_test.moc"
