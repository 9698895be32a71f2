// One pass of calcLoad over the entries: the guard, the station moments, the
// four conditions, the gallon captions, the CG texts and what the view sees.

#include "engine/load_sheet.h"

#include <QtTest>
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/conversions.h"
#include "tests/engine/expected_warnings.h"
#include "tests/engine/sheet_testkit.h"
#include "tests/support/sheet_oracle.h"

using wbtest::qs;
using wbtest::RecordingView;
using wbtest::ViewCall;

namespace {

using EntryList = std::vector<std::pair<int, std::string>>;

// Starts from the worked example and lays the changes over it. A change to a field the example
// already has replaces its text, so {10, "49.5"} takes the place of the nose cargo's 50; a field
// it lacks is added at the end. Either way the list gains no second entry for a changed field.
EntryList withWorked(EntryList changes) {
  EntryList entries(std::begin(wbtest::kWorkedExample), std::end(wbtest::kWorkedExample));
  for (const auto& change : changes) {
    // Matches on the field number alone; the old text plays no part. The lambda holds references,
    // which is enough because it is used only within this turn of the loop.
    auto same = [&](const auto& entry) { return entry.first == change.first; };
    if (auto it = std::find_if(entries.begin(), entries.end(), same); it != entries.end()) {
      it->second = change.second;
    } else {
      entries.push_back(change);
    }
  }
  return entries;
}

// Puts the two basic figures in front of the given entries, since a pass stops at the guard
// without them. sheetFor writes entries in list order, so a 0 or 1 inside more would overwrite the
// figure inserted here.
EntryList withBasic(EntryList more) {
  more.insert(more.begin(), {{0, "4012"}, {1, "3125"}});
  return more;
}

// Named loads; the expected results below refer to them by name.
const std::map<QString, EntryList>& scenarios() {
  // Built once, on the first call, and shared by the tests from then on. A scenario added here is
  // also picked up by everyPassLeavesEntriesAndGreyFields and
  // secondPassOverTheSameEntriesChangesNothing, which loop over the whole map. Both expect it to
  // pass the guard, or at least to behave as the present ones do, so the basic figures belong in
  // each entry.
  static const std::map<QString, EntryList> all{
      {"worked", withWorked({})},
      {"worked nose 49.5", withWorked({{10, "49.5"}})},
      {"worked nose 50.5", withWorked({{10, "50.5"}})},
      {"worked taxi 24.5", withWorked({{22, "24.5"}})},
      {"basic only", withBasic({})},
      {"front seat 50", withBasic({{2, "50"}})},
      {"moments that floor to 0", withBasic({{10, "0.5"}, {14, "0.2"}})},
      {"every station at a range end",
       withBasic({{2, "105"}, {4, "200"}, {6, "100"}, {8, "155"}, {10, "300"}, {12, "400"}, {14, "120"}})},
      {"loosely written entries", withBasic({{2, " 1 7 0"}, {4, "1D2"}, {18, "600 Lbs"}, {22, "abc"}})},
      {"taxi over fuel", withBasic({{18, "100"}, {22, "150"}})},
      {"flight over fuel after taxi", withBasic({{18, "600"}, {22, "24"}, {26, "700"}})},
      {"negative fuel", withBasic({{18, "-6"}})},
      {"fuel 600.5 rounds to even", withBasic({{18, "600.5"}})},
      {"fuel 601.5 rounds to even", withBasic({{18, "601.5"}})},
  };
  return all;
}

// Fills a fresh sheet with the raw entry texts and runs no pass; the caller does that. A misspelt
// scenario name makes at() throw instead of quietly testing an empty sheet, and a field number
// outside the sheet throws too, a negative one because the cast turns it into a huge index.
wb::LoadSheet sheetFor(const QString& scenario) {
  wb::LoadSheet sheet;
  for (const auto& [field, text] : scenarios().at(scenario)) sheet.txt.at(static_cast<std::size_t>(field)) = text;
  return sheet;
}

// "txt(16)" or "Lbl(20)": the text the sheet holds there.
QString shown(const wb::LoadSheet& sheet, const QString& target) {
  // Both prefixes are four characters long, so one mid() serves both: for "txt(16)" it skips 4 and
  // takes 7 - 5 = 2 characters, "16". A target that isn't written this way may parse as index 0
  // without complaint, because toInt gives 0 on failure.
  const bool label = target.startsWith(QLatin1String("Lbl("));
  const int index = target.mid(4, target.size() - 5).toInt();
  return qs(label ? sheet.lbl(index) : sheet.txt.at(static_cast<std::size_t>(index)));
}

// Adds one data row for each expected text, tagged like "worked: txt(16)", so a failure names the
// scenario and the field. The three columns must already be declared, in the order scenario,
// target, text, because the values are streamed in by position.
void expect(const char* scenario, std::initializer_list<std::pair<const char*, const char*>> results) {
  for (const auto& [target, text] : results) {
    QTest::addRow("%s: %s", scenario, target)
        << QString::fromUtf8(scenario) << QString::fromUtf8(target) << QString::fromUtf8(text);
  }
}

// Each is the field right after its station's weight entry: weight 2 has its moment in 3, weight
// 14 in 15.
constexpr int kStationMomentFields[] = {3, 5, 7, 9, 11, 13, 15};
// A pass must leave these alone, so they appear neither here among the entries nor in
// kResultFields.
constexpr int kGreyFields[] = {19, 21, 27};
// Every field a pass writes.
constexpr int kResultFields[] = {3, 5, 7, 9, 11, 13, 15, 16, 17, 20, 23, 24, 25, 28, 29, 30, 31, 32, 33, 34};

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name before it runs. The class has no data members: each test builds its own sheet
// and view, so the tests don't depend on their order.
class LoadSheetTest : public QObject {
  Q_OBJECT

 private slots:
  void typicalRoad();
  void entryFields();
  void results_data();
  void results();
  void basicOnlyLeavesEveryStationEmpty();
  void workedExampleNumbers();
  void everyPassLeavesEntriesAndGreyFields_data();
  void everyPassLeavesEntriesAndGreyFields();
  void fuelCaptions_data();
  void fuelCaptions();
  void guard_data();
  void guard();
  void loadWithoutMomentVoidsItsConditions_data();
  void loadWithoutMomentVoidsItsConditions();
  void emptyBasicWeightChangesNothing();
  void nothingCarriesOverBetweenPasses();
  void secondPassOverTheSameEntriesChangesNothing();
  void viewSeesResultsBeforeTheWarning();
  void pendingWarningSilencesTheStationTests();
};

// Types an occupant's weight key by key, with a full pass after each key as in normal use. The
// half-typed weights 1 and 17 have no moment, yet they must not raise a warning that would
// interrupt the typing; the sequence "RRR" pins this down.
void LoadSheetTest::typicalRoad() {
  wb::LoadSheet sheet = wbtest::sheetWith({{0, "4012"}, {1, "3125"}});
  RecordingView view(&sheet);
  for (char key : std::string("170")) {
    sheet.warned = 0;  // every key press clears a pending warning first
    sheet.txt[2] += key;
    calcLoad(sheet, view);
  }
  QCOMPARE(view.sequence(), QStringLiteral("RRR"));
  QCOMPARE(qs(sheet.txt[2]), QStringLiteral("170"));
  // The last pass gives 4012 + 170 = 4182 for the weight and 3125 + 128 = 3253 for the moment.
  QCOMPARE(qs(sheet.txt[3]), QStringLiteral("128"));
  QCOMPARE(qs(sheet.txt[16]), QStringLiteral("4182"));
  QCOMPARE(qs(sheet.txt[17]), QStringLiteral("3253"));
  QCOMPARE(qs(sheet.txt[32]), QStringLiteral(" 77.71"));
  QCOMPARE(int(sheet.warned), 0);
  // After "1" and "17" the occupant lies below the seat table: no moment yet.
  QCOMPARE(qs(view.calls[0].sheetAtCall.txt[3]), QString());
  QCOMPARE(qs(view.calls[1].sheetAtCall.txt[3]), QString());
  // The weight 17 is already counted although it has no moment: 4012 + 17 = 4029.
  QCOMPARE(qs(view.calls[1].sheetAtCall.txt[16]), QStringLiteral("4029"));
}

void LoadSheetTest::entryFields() {
  QList<int> entries;
  // Runs from one below the first field up to kFieldCount itself, so isEntryField is also asked
  // about numbers at and beyond the ends and has to refuse them.
  for (int field = -1; field <= wb::kFieldCount; ++field) {
    if (wb::isEntryField(field)) entries << field;
  }
  QCOMPARE(entries, QList<int>({0, 1, 2, 4, 6, 8, 10, 12, 14, 18, 22, 26}));
}

// Holds the expected texts of the named scenarios, one field to a row. The figures depend on each
// other, so a changed rule usually moves several rows; the sums noted below show which ones belong
// together.
void LoadSheetTest::results_data() {
  QTest::addColumn<QString>("scenario");
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("text");

  // Zero fuel: 4012 + 170 + 155 + 50 + 20 + 30 = 4437, moment 3125 + 128 + 116 + 8 + 30 + 54 =
  // 3461. Fuel 600 gives the ramp weight 5037, and 24 for taxi leaves 5013 at take-off. Landing
  // fuel is 600 - 24 - 300 = 276, so landing weight is 4437 + 276 = 4713. The fuel moments 469 and
  // 218 are added to 3461, giving 3930 and 3679.
  expect("worked", {{"txt(3)", "128"},     {"txt(5)", "116"},      {"txt(7)", ""},        {"txt(9)", ""},
                    {"txt(11)", "8"},      {"txt(13)", "30"},      {"txt(15)", "54"},     {"txt(16)", "4437"},
                    {"txt(17)", "3461"},   {"txt(23)", "469"},     {"txt(20)", "5037"},   {"txt(24)", "5013"},
                    {"txt(25)", "3930"},   {"txt(28)", "276"},     {"txt(29)", "218"},    {"txt(30)", "4713"},
                    {"txt(31)", "3679"},   {"Lbl(20)", "100 GAL"}, {"Lbl(21)", "96 GAL"}, {"Lbl(22)", "50 GAL"},
                    {"Lbl(23)", "46 GAL"}, {"txt(32)", " 77.97"},  {"txt(33)", " 78.39"}, {"txt(34)", " 78.12"}});
  // The half pound makes the ramp weight a tie: it goes to the even 5036.
  expect("worked nose 49.5", {{"txt(11)", "8"},
                              {"txt(16)", "4436.5"},
                              {"txt(17)", "3461"},
                              {"txt(20)", "5036"},
                              {"txt(23)", "469"},
                              {"txt(24)", "5012"},
                              {"txt(25)", "3930"},
                              {"txt(28)", "276"},
                              {"txt(29)", "218"},
                              {"txt(30)", "4712.5"},
                              {"txt(31)", "3679"},
                              {"Lbl(20)", "100 GAL"},
                              {"Lbl(21)", "96 GAL"},
                              {"Lbl(22)", "50 GAL"},
                              {"Lbl(23)", "46 GAL"},
                              {"txt(32)", " 77.99"},
                              {"txt(33)", " 78.41"},
                              {"txt(34)", " 78.14"}});
  // The tie from the other side: 4437.5 + 600 = 5037.5 goes up to the even 5038. Take-off weight
  // follows the rounded ramp weight, 5038 - 24 = 5014, while landing weight is built on the
  // unrounded zero fuel weight, 4437.5 + 276 = 4713.5. Deriving one from the other would shift the
  // result by half a pound.
  expect("worked nose 50.5", {{"txt(11)", "8"},
                              {"txt(16)", "4437.5"},
                              {"txt(20)", "5038"},
                              {"txt(24)", "5014"},
                              {"txt(30)", "4713.5"},
                              {"txt(32)", " 77.96"},
                              {"txt(33)", " 78.38"},
                              {"txt(34)", " 78.10"}});
  // Taxi fuel keeps its fraction, unlike the loaded fuel: 5037 - 24.5 = 5012.5 at take-off, 600 -
  // 24.5 - 300 = 275.5 left at landing. The fuel moments stay at 469 and 218, so the moment totals
  // match the worked example while the weights and CGs move.
  expect("worked taxi 24.5", {{"txt(23)", "469"},
                              {"txt(20)", "5037"},
                              {"txt(24)", "5012.5"},
                              {"txt(25)", "3930"},
                              {"txt(28)", "275.5"},
                              {"txt(29)", "218"},
                              {"txt(30)", "4712.5"},
                              {"txt(31)", "3679"},
                              {"Lbl(20)", "100 GAL"},
                              {"Lbl(21)", "96 GAL"},
                              {"Lbl(22)", "50 GAL"},
                              {"Lbl(23)", "46 GAL"},
                              {"txt(32)", " 77.97"},
                              {"txt(33)", " 78.41"},
                              {"txt(34)", " 78.14"}});
  // With no payload and no fuel the three conditions coincide on 4012 and 3125. The landing fuel
  // is written as "0", but its moment and the gallon captions stay empty. No fuel is a valid
  // state, so all three CGs are shown.
  expect("basic only", {{"txt(16)", "4012"},
                        {"txt(17)", "3125"},
                        {"txt(20)", "4012"},
                        {"txt(23)", ""},
                        {"txt(24)", "4012"},
                        {"txt(25)", "3125"},
                        {"txt(28)", "0"},
                        {"txt(29)", ""},
                        {"txt(30)", "4012"},
                        {"txt(31)", "3125"},
                        {"Lbl(20)", ""},
                        {"Lbl(21)", ""},
                        {"Lbl(22)", ""},
                        {"Lbl(23)", ""},
                        {"txt(32)", " 77.83"},
                        {"txt(33)", " 77.83"},
                        {"txt(34)", " 77.83"}});
  // Below the seat table: no moment, but the weight still counts.
  // A 50-Lbs occupant has no moment under the seat rule: the weight counts,
  // but no moment total or CG can be formed that would leave it out.
  expect("front seat 50", {{"txt(3)", ""},
                           {"txt(16)", "4062"},
                           {"txt(17)", ""},
                           {"txt(32)", "---"},
                           {"txt(24)", "4062"},
                           {"txt(25)", ""},
                           {"txt(33)", "---"},
                           {"txt(31)", ""},
                           {"txt(34)", "---"}});
  // Inside the range a moment that floors to 0 is written as 0, unlike no moment at all.
  expect("moments that floor to 0", {{"txt(11)", "0"}, {"txt(15)", "0"}, {"txt(16)", "4012.7"}, {"txt(17)", "3125"}});
  // These weights still have a moment, so the limits belong to the range. The totals are 4012 +
  // 105 + 200 + 100 + 155 + 300 + 400 + 120 = 5392 and 3125 + 79 + 150 + 120 + 186 + 45 + 600 +
  // 216 = 4521.
  expect("every station at a range end", {{"txt(3)", "79"},
                                          {"txt(5)", "150"},
                                          {"txt(7)", "120"},
                                          {"txt(9)", "186"},
                                          {"txt(11)", "45"},
                                          {"txt(13)", "600"},
                                          {"txt(15)", "216"},
                                          {"txt(16)", "5392"},
                                          {"txt(17)", "4521"},
                                          {"txt(32)", " 83.83"}});
  // Read as 170, 100, 600 and 0, none of them the figure its field shows:
  // nothing is built on them.
  expect("loosely written entries", {{"txt(3)", ""},
                                     {"txt(5)", ""},
                                     {"txt(16)", ""},
                                     {"txt(17)", ""},
                                     {"txt(20)", ""},
                                     {"txt(23)", ""},
                                     {"txt(24)", ""},
                                     {"txt(28)", ""},
                                     {"txt(25)", ""},
                                     {"txt(29)", ""},
                                     {"txt(32)", "---"},
                                     {"txt(33)", "---"},
                                     {"Lbl(20)", ""},
                                     {"Lbl(21)", ""}});
  // The take-off weight still starts from the ramp weight less the whole taxi
  // burn. Less than no fuel on board has no moment: no take-off or landing CG.
  expect("taxi over fuel", {{"txt(23)", ""},
                            {"txt(20)", "4112"},
                            {"txt(24)", "3962"},
                            {"txt(25)", ""},
                            {"txt(28)", "-50"},
                            {"txt(29)", ""},
                            {"txt(30)", "3962"},
                            {"txt(31)", ""},
                            {"Lbl(20)", "17 GAL"},
                            {"Lbl(21)", ""},
                            {"Lbl(22)", ""},
                            {"Lbl(23)", ""},
                            {"txt(32)", " 77.83"},
                            {"txt(33)", "---"},
                            {"txt(34)", "---"}});
  // Take-off is unaffected by the flight burn and keeps its CG: 4612 - 24 = 4588, moment 3125 +
  // 469 = 3594. Landing fuel becomes 576 - 700 = -124, which is shown as it is and carried into
  // the weight, 4012 - 124 = 3888, but has no moment and so no CG.
  expect("flight over fuel after taxi", {{"txt(23)", "469"},
                                         {"txt(20)", "4612"},
                                         {"txt(24)", "4588"},
                                         {"txt(25)", "3594"},
                                         {"txt(28)", "-124"},
                                         {"txt(29)", ""},
                                         {"txt(30)", "3888"},
                                         {"txt(31)", ""},
                                         {"Lbl(20)", "100 GAL"},
                                         {"Lbl(21)", "96 GAL"},
                                         {"Lbl(22)", "117 GAL"},
                                         {"Lbl(23)", ""},
                                         {"txt(33)", " 78.28"},
                                         {"txt(34)", "---"}});
  // A negative figure is no plain figure: nothing that stands on the fuel shows.
  expect("negative fuel", {{"txt(20)", ""},
                           {"txt(23)", ""},
                           {"txt(24)", ""},
                           {"txt(28)", ""},
                           {"txt(30)", ""},
                           {"txt(34)", "---"},
                           {"Lbl(20)", ""},
                           {"Lbl(21)", ""},
                           {"Lbl(23)", ""},
                           {"txt(25)", ""},
                           {"txt(33)", "---"},
                           {"txt(32)", " 77.83"}});
  // The fuel entry is narrowed to whole pounds with halves to the even neighbour.
  expect("fuel 600.5 rounds to even", {{"txt(20)", "4612"}, {"txt(28)", "600"}, {"Lbl(20)", "100 GAL"}});
  // Together with 600.5 this tells halves-to-even from the other roundings: 600.5 goes down to 600
  // and 601.5 up to 602. Always rounding halves up would give 601 in the first case, and cutting
  // off would give 601 here. The caption doesn't show the difference, as 602 / 6 is still 100 GAL.
  expect("fuel 601.5 rounds to even", {{"txt(20)", "4614"}, {"txt(28)", "602"}, {"Lbl(20)", "100 GAL"}});
}

// Runs a complete pass for each row and compares a single text, so one wrong field doesn't hide
// the others of its scenario.
void LoadSheetTest::results() {
  QFETCH(QString, scenario);
  QFETCH(QString, target);
  QFETCH(QString, text);
  wb::LoadSheet sheet = sheetFor(scenario);
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  QCOMPARE(shown(sheet, target), text);
}

// An empty station must show an empty moment, not "0", which is reserved for a weight in range
// whose moment comes to 0. The pass also has to finish without a warning.
void LoadSheetTest::basicOnlyLeavesEveryStationEmpty() {
  wb::LoadSheet sheet = sheetFor(QStringLiteral("basic only"));
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  for (int field : kStationMomentFields)
    QVERIFY2(sheet.txt.at(field).empty(), qPrintable(QStringLiteral("txt(%1)").arg(field)));
  QCOMPARE(view.sequence(), QStringLiteral("R"));
}

// Checks the numbers behind the texts, so that a figure that is right on screen but wrong in its
// member is caught. The int() casts give both sides of QCOMPARE the same type, which its template
// needs.
void LoadSheetTest::workedExampleNumbers() {
  wb::LoadSheet sheet = wbtest::workedExampleSheet();
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  QCOMPARE(sheet.basicWeight, 4012.0);
  QCOMPARE(int(sheet.basicMoment), 3125);
  QCOMPARE(sheet.front1Weight, 170.0);
  QCOMPARE(sheet.front2Weight, 155.0);
  // An empty seat entry counts as the number 0, and so does its moment further down, although the
  // moment's text stays empty.
  QCOMPARE(sheet.rear1Weight, 0.0);
  QCOMPARE(sheet.rear2Weight, 0.0);
  QCOMPARE(sheet.noseCargoWeight, 50.0);
  QCOMPARE(sheet.seatCargoWeight, 20.0);
  QCOMPARE(sheet.aftCargoWeight, 30.0);
  QCOMPARE(int(sheet.front1Moment), 128);
  QCOMPARE(int(sheet.front2Moment), 116);
  QCOMPARE(int(sheet.rear1Moment), 0);
  QCOMPARE(int(sheet.rear2Moment), 0);
  QCOMPARE(int(sheet.noseCargoMoment), 8);
  QCOMPARE(int(sheet.seatCargoMoment), 30);
  QCOMPARE(int(sheet.aftCargoMoment), 54);
  QCOMPARE(sheet.zeroFuelWeight, 4437.0);
  QCOMPARE(int(sheet.zeroFuelMoment), 3461);
  QCOMPARE(int(sheet.fuelLoaded), 600);
  QCOMPARE(int(sheet.rampWeight), 5037);
  QCOMPARE(sheet.taxiFuel, 24.0);
  // The fuel left after taxi, 600 - 24 = 576, is what the fuel moment 469 is looked up for, not
  // the 600 loaded.
  QCOMPARE(sheet.takeoffFuel, 576.0);
  QCOMPARE(int(sheet.takeoffFuelMoment), 469);
  QCOMPARE(sheet.takeoffWeight, 5013.0);
  QCOMPARE(int(sheet.takeoffMoment), 3930);
  QCOMPARE(sheet.flightFuel, 300.0);
  QCOMPARE(sheet.landingFuel, 276.0);
  QCOMPARE(int(sheet.landingFuelMoment), 218);
  QCOMPARE(sheet.landingWeight, 4713.0);
  QCOMPARE(int(sheet.landingMoment), 3679);
  QVERIFY(sheet.fuelLoadedFits);
  QVERIFY(sheet.rampWeightFits);
  QCOMPARE(int(sheet.warned), 0);
  QCOMPARE(view.sequence(), QStringLiteral("R"));
}

void LoadSheetTest::everyPassLeavesEntriesAndGreyFields_data() {
  QTest::addColumn<QString>("scenario");
  // One row per scenario, in the map's key order, which is alphabetical and not the order they are
  // written in.
  for (const auto& [name, entries] : scenarios()) QTest::newRow(qPrintable(name)) << name;
}

void LoadSheetTest::everyPassLeavesEntriesAndGreyFields() {
  QFETCH(QString, scenario);
  wb::LoadSheet sheet = sheetFor(scenario);
  // Copied before the pass so that the entry texts can be compared with what was typed, including
  // loose ones such as " 1 7 0", which a pass must not tidy up.
  const wb::LoadSheet before = sheet;
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  for (int field : wb::kEntryFields) QCOMPARE(qs(sheet.txt.at(field)), qs(before.txt.at(field)));
  for (int field : kGreyFields) QCOMPARE(qs(sheet.txt.at(field)), QString());
  // A failed QCOMPARE leaves the function, so front() below is reached only when the view has
  // recorded a call.
  QCOMPARE(view.count(ViewCall::Results), 1);
  QVERIFY(view.calls.front().kind == ViewCall::Results);
  // What the view was shown is what the pass left behind.
  QCOMPARE(wbtest::sheetDifferences(view.calls.front().sheetAtCall, sheet), QStringList());
}

// The captions turn pounds into gallons at 6 to the gallon, with halves going up. Fuel above 0
// gets a caption even if that is "0 GAL"; at 0 or below the caption is empty. The expected none is
// a null QString, which compares equal to an empty one.
void LoadSheetTest::fuelCaptions_data() {
  QTest::addColumn<QByteArray>("fuel");
  QTest::addColumn<QByteArray>("taxi");
  QTest::addColumn<QByteArray>("flight");
  QTest::addColumn<QString>("loaded");
  QTest::addColumn<QString>("afterTaxi");
  QTest::addColumn<QString>("flightBurn");
  QTest::addColumn<QString>("remaining");

  const QString none;
  QTest::newRow("1 Lbs is 0 GAL") << QByteArray("1") << QByteArray() << QByteArray() << "0 GAL"
                                  << "0 GAL" << none << "0 GAL";
  QTest::newRow("2 Lbs is 0 GAL") << QByteArray("2") << QByteArray() << QByteArray() << "0 GAL"
                                  << "0 GAL" << none << "0 GAL";
  // 3 / 6 = 0.5 goes up to 1. Rounding halves to the even neighbour, as the pounds do, would give
  // 0.
  QTest::newRow("3 Lbs is 1 GAL") << QByteArray("3") << QByteArray() << QByteArray() << "1 GAL"
                                  << "1 GAL" << none << "1 GAL";
  // The entry is first rounded to 2 pounds, the even neighbour, and 2 / 6 = 0.33 gives 0. Had 2.5
  // become 3 pounds, the caption would be 1 GAL.
  QTest::newRow("2.5 Lbs reads as 2") << QByteArray("2.5") << QByteArray() << QByteArray() << "0 GAL"
                                      << "0 GAL" << none << "0 GAL";
  QTest::newRow("no fuel") << QByteArray("0") << QByteArray() << QByteArray() << none << none << none << none;
  QTest::newRow("empty fuel") << QByteArray() << QByteArray() << QByteArray() << none << none << none << none;
  QTest::newRow("negative fuel") << QByteArray("-6") << QByteArray() << QByteArray() << none << none << none << none;
  QTest::newRow("worked") << QByteArray("600") << QByteArray("24") << QByteArray("300") << "100 GAL"
                          << "96 GAL"
                          << "50 GAL"
                          << "46 GAL";
  // Exactly nothing is left after taxi, 600 - 600 = 0, so the caption is empty and not "0 GAL".
  QTest::newRow("taxi burns it all") << QByteArray("600") << QByteArray("600") << QByteArray() << "100 GAL" << none
                                     << none << none;
  // 100 / 6 = 16.67 shows as 17. After taxi the fuel is 100 - 150 = -50, and a negative amount has
  // no caption.
  QTest::newRow("taxi over fuel") << QByteArray("100") << QByteArray("150") << QByteArray() << "17 GAL" << none << none
                                  << none;
  // The burn has its own caption even with no fuel on board: 9 / 6 = 1.5 goes up to 2. The
  // remaining -9 has none.
  QTest::newRow("flight fuel only") << QByteArray() << QByteArray() << QByteArray("9") << none << none << "2 GAL"
                                    << none;
  // No plain figure: neither its own gallons nor the fuel remaining show.
  QTest::newRow("negative flight fuel") << QByteArray("60") << QByteArray() << QByteArray("-6") << "10 GAL"
                                        << "10 GAL" << none << none;
  // The fractions reach the division: 575.5 / 6 = 95.9 and 275.5 / 6 = 45.9, which round to the
  // same 96 and 46 as in the worked example.
  QTest::newRow("fractional taxi") << QByteArray("600") << QByteArray("24.5") << QByteArray("300") << "100 GAL"
                                   << "96 GAL"
                                   << "50 GAL"
                                   << "46 GAL";
  // 9999 / 6 = 1666.5 goes up to 1667, well over the fuel limit and still captioned. The flight
  // burns all of it, so nothing remains to show.
  QTest::newRow("largest fuel entry") << QByteArray("9999") << QByteArray() << QByteArray("9999") << "1667 GAL"
                                      << "1667 GAL"
                                      << "1667 GAL" << none;
}

void LoadSheetTest::fuelCaptions() {
  QFETCH(QByteArray, fuel);
  QFETCH(QByteArray, taxi);
  QFETCH(QByteArray, flight);
  QFETCH(QString, loaded);
  QFETCH(QString, afterTaxi);
  QFETCH(QString, flightBurn);
  QFETCH(QString, remaining);
  wb::LoadSheet sheet = wbtest::sheetWith({{0, "4012"}, {1, "3125"}});
  sheet.txt[18] = fuel.toStdString();
  sheet.txt[22] = taxi.toStdString();
  sheet.txt[26] = flight.toStdString();
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  QCOMPARE(qs(sheet.lbl(20)), loaded);
  QCOMPARE(qs(sheet.lbl(21)), afterTaxi);
  QCOMPARE(qs(sheet.lbl(22)), flightBurn);
  QCOMPARE(qs(sheet.lbl(23)), remaining);
}

// The guard lets a pass run only with a basic weight from 3400 to 5500 and a basic moment from
// 2600 to 3600, limits included. Each row varies one of the two and keeps the other at the worked
// example's figure, except for the row with blanks, which changes both.
void LoadSheetTest::guard_data() {
  QTest::addColumn<QByteArray>("weight");
  QTest::addColumn<QByteArray>("moment");
  QTest::addColumn<bool>("passes");
  QTest::addColumn<QString>("zeroFuelWeight");
  QTest::addColumn<QString>("zeroFuelMoment");

  // The worked example's payload adds 425 Lbs and 336 moment/100; its fuel
  // is raised to 1033, over the fuel limit, so a pass that gets through warns.
  QTest::newRow("3400 passes") << QByteArray("3400") << QByteArray("3125") << true << "3825"
                               << "3461";
  // The upper limit itself passes: 5500 + 425 = 5925.
  QTest::newRow("5500 passes") << QByteArray("5500") << QByteArray("3125") << true << "5925"
                               << "3461";
  QTest::newRow("2600 passes") << QByteArray("4012") << QByteArray("2600") << true << "4437"
                               << "2936";
  QTest::newRow("3600 passes") << QByteArray("4012") << QByteArray("3600") << true << "4437"
                               << "3936";
  // Read as 4012 and 3125, so the pass runs and warns; but such figures are
  // no plain figures, and the sheet shows nothing.
  QTest::newRow("blanks inside pass, and show nothing") << QByteArray(" 4 0 1 2") << QByteArray("3 1 2 5") << true
                                                        << "" << "";
  QTest::newRow("3399 stops") << QByteArray("3399") << QByteArray("3125") << false << ""
                              << "";
  // The figure is tested before any rounding; taken as 3400 it would pass.
  QTest::newRow("3399.9 stops") << QByteArray("3399.9") << QByteArray("3125") << false << ""
                                << "";
  QTest::newRow("5501 stops") << QByteArray("5501") << QByteArray("3125") << false << ""
                              << "";
  QTest::newRow("5500.1 stops") << QByteArray("5500.1") << QByteArray("3125") << false << ""
                                << "";
  QTest::newRow("2599 stops") << QByteArray("4012") << QByteArray("2599") << false << ""
                              << "";
  QTest::newRow("2599.9 stops") << QByteArray("4012") << QByteArray("2599.9") << false << ""
                                << "";
  QTest::newRow("3601 stops") << QByteArray("4012") << QByteArray("3601") << false << ""
                              << "";
  // The moment is stored as a whole number, and 3600.4 would round to the permitted 3600. It still
  // has to stop, so the test must look at the entry as read.
  QTest::newRow("3600.4 stops") << QByteArray("4012") << QByteArray("3600.4") << false << ""
                                << "";
  QTest::newRow("moment 4000 stops") << QByteArray("4012") << QByteArray("4000") << false << ""
                                     << "";
  QTest::newRow("empty weight stops") << QByteArray() << QByteArray("3125") << false << ""
                                      << "";
  QTest::newRow("empty moment stops") << QByteArray("4012") << QByteArray() << false << ""
                                      << "";
  QTest::newRow("letters stop") << QByteArray("abc") << QByteArray("3125") << false << ""
                                << "";
  QTest::newRow("negative weight stops") << QByteArray("-4012") << QByteArray("3125") << false << ""
                                         << "";
  // The exponent lies beyond what a double can hold, so this covers a number that can't be
  // represented, not just one that is too large.
  QTest::newRow("huge weight stops") << QByteArray("1e999") << QByteArray("3125") << false << ""
                                     << "";
}

void LoadSheetTest::guard() {
  QFETCH(QByteArray, weight);
  QFETCH(QByteArray, moment);
  QFETCH(bool, passes);
  QFETCH(QString, zeroFuelWeight);
  QFETCH(QString, zeroFuelMoment);

  // A sheet that a pass has filled, with a payload the guard must not let through unseen.
  wb::LoadSheet sheet = wbtest::workedExampleSheet();
  RecordingView view(&sheet);
  // This first pass fills the sheet and sets guardPassed. Without it a stopped pass would have
  // nothing to blank, and the check for the single "R" would mean nothing.
  calcLoad(sheet, view);
  // Runs the same entries twice on one sheet, first with no warning pending, then with one. For
  // entries that stop, the second round starts from a sheet already blanked, which is how the
  // silence of a repeated stop gets tested.
  for (const std::int16_t pending : {std::int16_t{0}, std::int16_t{-1}}) {
    sheet.warned = pending;
    sheet.txt[0] = weight.toStdString();
    sheet.txt[1] = moment.toStdString();
    sheet.txt[18] = "1033";  // over the fuel limit: a pass that got through would warn
    // Taken after the new entries are written, so the comparison shows only what the pass itself
    // changed.
    const wb::LoadSheet before = sheet;
    view.clear();
    calcLoad(sheet, view);
    if (!passes) {
      // The results of the last pass would no longer match the entries: the
      // sheet goes blank once, silently, and every number stays.
      wb::LoadSheet blank = before;
      for (int field : kResultFields) blank.txt.at(field).clear();
      blank.gallonLabels = {};
      blank.guardPassed = blank.zeroFuelMomentValid = blank.takeoffMomentValid = blank.landingMomentValid = false;
      blank.judgements = {};
      blank.noVerdict = {};
      // The figure out of its band says which band.
      blank.fieldNotes = {};
      // Works out independently whether a band note is due. The limits themselves count as inside.
      // The plain-figure test is needed because text such as "abc" reads as 0, which lies below
      // the band but must not bring up the note.
      const auto outOfBand = [](const QString& text, double low, double high) {
        const double figure = wb::leadingNumber(text.toStdString());
        return wbtest::isPlainEntry(text.toStdString()) && (figure < low || figure > high);
      };
      if (outOfBand(weight, 3400, 5500)) blank.fieldNotes[0] = "基本重量は 3400〜5500 Lbs です";
      if (outOfBand(moment, 2600, 3600)) blank.fieldNotes[1] = "基本モーメント/100 は 2600〜3600 です";
      QCOMPARE(wbtest::sheetDifferences(blank, sheet), QStringList());
      // The view is told only if something visible changed: results were there to be blanked, or a
      // note differs. In the second round neither holds, so no call is expected.
      const bool shown = before.guardPassed || before.fieldNotes != sheet.fieldNotes;
      QCOMPARE(view.sequence(), shown ? QStringLiteral("R") : QString());
      continue;
    }
    QCOMPARE(qs(sheet.txt[16]), zeroFuelWeight);
    QCOMPARE(qs(sheet.txt[17]), zeroFuelMoment);
    // With no warning pending, the 1033 pounds of fuel bring a warning and a focus move after the
    // results. With one pending, the results are still shown but nothing more is raised, and
    // warned stays -1 in both rounds.
    QCOMPARE(view.sequence(), pending == 0 ? QStringLiteral("RWF") : QStringLiteral("R"));
    QCOMPARE(int(sheet.warned), -1);
  }
}

// Each row gives the moment total and CG expected for the three conditions. A payload without a
// moment voids all three, because each builds on the zero fuel moment; a fuel amount without one
// voids just the condition that carries it.
void LoadSheetTest::loadWithoutMomentVoidsItsConditions_data() {
  QTest::addColumn<QString>("entries");  // changes to the worked example, "field=text;..."
  QTest::addColumn<QString>("zeroFuelWeight");
  QTest::addColumn<QStringList>("zeroFuel");  // moment total, CG
  QTest::addColumn<QStringList>("takeoff");
  QTest::addColumn<QStringList>("landing");
  // The pair for a void condition: an empty moment total and "---" for the CG.
  const QStringList none{QString(), QStringLiteral("---")};
  const QStringList zeroFuel{QStringLiteral("3461"), QStringLiteral(" 77.97")};
  const QStringList takeoff{QStringLiteral("3930"), QStringLiteral(" 78.39")};
  const QStringList landing{QStringLiteral("3679"), QStringLiteral(" 78.12")};

  QTest::newRow("worked example") << "" << "4437" << zeroFuel << takeoff << landing;
  // A payload outside its rule's range weighs but has no moment: no condition stands.
  QTest::newRow("front seat 1 a child of 60") << "2=60" << "4327" << none << none << none;
  // Just under 100 pounds there is no seat moment yet, but the weight counts in full: 4437 - 155 +
  // 99.9 = 4381.9.
  QTest::newRow("front seat 2 at 99.9") << "4=99.9" << "4381.9" << none << none << none;
  QTest::newRow("front seat 1 over 200") << "2=200.5" << "4467.5" << none << none << none;
  QTest::newRow("rear seat 1 a child of 60") << "6=60" << "4497" << none << none << none;
  QTest::newRow("rear seat 2 over 200") << "8=201" << "4638" << none << none << none;
  QTest::newRow("nose cargo over 300") << "10=300.5" << "4687.5" << none << none << none;
  QTest::newRow("rear-seat cargo over 400") << "12=400.5" << "4817.5" << none << none << none;
  QTest::newRow("aft cargo over 120") << "14=121" << "4528" << none << none << none;
  // Fuel beyond the fuel table voids only its own condition.
  QTest::newRow("full tanks, 1008 on board") << "18=1032" << "4437" << zeroFuel << none
                                             << QStringList{"4041", " 78.53"};
  // One pound past the end of the table: 1021 - 24 = 997 at take-off. By landing 300 have been
  // burnt, and the remaining 697 have a moment again, so landing stands while take-off doesn't.
  QTest::newRow("997 on board") << "18=1021" << "4437" << zeroFuel << none << QStringList{"4031", " 78.50"};
  QTest::newRow("996 on board, the table's end")
      << "18=1020" << "4437" << zeroFuel << QStringList{"4285", " 78.84"} << QStringList{"4031", " 78.52"};
  // 600 - 700 leaves -100 after taxi, and landing starts from that same shortage, so both
  // conditions fall.
  QTest::newRow("more taxi than fuel") << "22=700" << "4437" << zeroFuel << none << none;
  // 576 - 517 = 59, one pound below the smallest amount the table covers. Take-off still has its
  // 576 and stands.
  QTest::newRow("59 remaining") << "26=517" << "4437" << zeroFuel << takeoff << none;
  QTest::newRow("1 remaining") << "26=575" << "4437" << zeroFuel << takeoff << none;
  // The lower end of the table: 576 - 516 = 60 has the moment 46, and 3461 + 46 = 3507.
  QTest::newRow("60 remaining") << "26=516" << "4437" << zeroFuel << takeoff << QStringList{"3507", " 78.01"};
  // No fuel weighs nothing and needs no moment.
  QTest::newRow("exactly 0 remaining") << "26=576" << "4437" << zeroFuel << takeoff << zeroFuel;
  QTest::newRow("no fuel at all") << "18=;22=;26=" << "4437" << zeroFuel << zeroFuel << zeroFuel;
  // Checks that the fuel moments don't depend on the payload: 3125 + 469 = 3594 and 3125 + 218 =
  // 3343, with the same 469 and 218 as in the worked example.
  QTest::newRow("every payload empty") << "2=;4=;10=;12=;14=" << "4012" << QStringList{"3125", " 77.83"}
                                       << QStringList{"3594", " 78.28"} << QStringList{"3343", " 77.91"};
}

void LoadSheetTest::loadWithoutMomentVoidsItsConditions() {
  QFETCH(QString, entries);
  QFETCH(QString, zeroFuelWeight);
  QFETCH(QStringList, zeroFuel);
  QFETCH(QStringList, takeoff);
  QFETCH(QStringList, landing);
  wb::LoadSheet sheet = wbtest::workedExampleSheet();
  // Empty pieces are skipped so that the unchanged row, whose text is "", yields no change at all;
  // otherwise parts[1] would be read from a list of one. The inner split keeps empty pieces, so
  // "18=" clears field 18.
  for (const QString& change : entries.split(u';', Qt::SkipEmptyParts)) {
    const auto parts = change.split(u'=');
    sheet.txt.at(parts[0].toInt()) = parts[1].toStdString();
  }
  RecordingView view(&sheet);
  calcLoad(sheet, view);

  QCOMPARE(qs(sheet.txt[16]), zeroFuelWeight);  // the weight always counts
  // Pairs each expected list with the fields that hold its moment total and its CG, in that order,
  // matching at(0) and at(1) in the loop.
  const std::array<std::pair<const QStringList*, std::array<int, 2>>, 3> conditions{
      {{&zeroFuel, {17, 32}}, {&takeoff, {25, 33}}, {&landing, {31, 34}}}};
  for (const auto& [expected, fields] : conditions) {
    QCOMPARE(qs(sheet.txt[fields[0]]), expected->at(0));
    QCOMPARE(qs(sheet.txt[fields[1]]), expected->at(1));
  }
  // A condition's weight is still shown; only its moment and CG are void.
  for (int weightField : {20, 24, 30}) QVERIFY(!sheet.txt.at(weightField).empty());
  // The flags must agree with the texts: a condition is valid exactly when its moment total is
  // shown.
  QCOMPARE(sheet.zeroFuelMomentValid, !zeroFuel.at(0).isEmpty());
  QCOMPARE(sheet.takeoffMomentValid, !takeoff.at(0).isEmpty());
  QCOMPARE(sheet.landingMomentValid, !landing.at(0).isEmpty());
  QCOMPARE(view.count(ViewCall::Results), 1);
}

void LoadSheetTest::emptyBasicWeightChangesNothing() {
  // As at start-up without stored figures: the fresh sheet stays blank,
  // and only the empty basic weight says which band it needs.
  wb::LoadSheet sheet = wbtest::sheetWith({{1, "3125"}, {2, "170"}, {18, "600"}});
  // Not const, because the one permitted change, the note on field 0, is added to it after the
  // pass. The filled seat and fuel entries must leave no other trace.
  wb::LoadSheet before = sheet;
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  before.fieldNotes[0] = "基本重量は 3400〜5500 Lbs です";
  QCOMPARE(wbtest::sheetDifferences(before, sheet), QStringList());
  QCOMPARE(view.sequence(), QStringLiteral("R"));
  view.clear();
  // The note is already there, so the repeated stop has nothing new to show and must not call the
  // view.
  calcLoad(sheet, view);
  QCOMPARE(view.sequence(), QString());
}

// Runs an extreme load and then the bare basic figures on the same sheet, and compares the outcome
// with a sheet that never saw the extreme load. A moment, flag or note that a pass forgets to
// reset shows up as a difference.
void LoadSheetTest::nothingCarriesOverBetweenPasses() {
  wb::LoadSheet sheet = wbtest::workedExampleSheet();
  sheet.txt[6] = "9e9";  // a ramp weight beyond 16 bits on the way
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  // A warning left pending by the first pass would otherwise be a difference from the fresh sheet
  // that has nothing to do with the load.
  sheet.warned = 0;
  // These are the entry fields without 0 and 1; clearing those as well would stop the second pass
  // at the guard.
  for (int field : {2, 4, 6, 8, 10, 12, 14, 18, 22, 26}) sheet.txt.at(field).clear();
  calcLoad(sheet, view);

  wb::LoadSheet fresh = sheetFor(QStringLiteral("basic only"));
  RecordingView freshView(&fresh);
  calcLoad(fresh, freshView);
  QCOMPARE(wbtest::sheetDifferences(fresh, sheet), QStringList());
}

// A pass must not read its own results back as input. If it did, totals would grow or round again
// on the second run. The warned flag is left as the first pass set it.
void LoadSheetTest::secondPassOverTheSameEntriesChangesNothing() {
  for (const auto& [name, entries] : scenarios()) {
    wb::LoadSheet sheet = sheetFor(name);
    RecordingView view(&sheet);
    calcLoad(sheet, view);
    const wb::LoadSheet first = sheet;
    calcLoad(sheet, view);
    const QStringList changed = wbtest::sheetDifferences(first, sheet);
    // The scenarios share one test without rows of their own, so the message has to carry the name
    // of the one that failed.
    QVERIFY2(changed.isEmpty(), qPrintable(name + QStringLiteral(": ") + changed.join(u"; ")));
  }
}

void LoadSheetTest::viewSeesResultsBeforeTheWarning() {
  wb::LoadSheet sheet = wbtest::workedExampleSheet();
  // Over the 200 pound limit of front seat 2, so the pass gives a station warning while the other
  // loads stay in range.
  sheet.txt[4] = "250";
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  QCOMPARE(view.sequence(), QStringLiteral("RWF"));
  const ViewCall& results = view.calls[0];
  // Every result of the pass, CG texts included, is in the sheet when the view is told.
  QCOMPARE(qs(results.sheetAtCall.txt[5]), QString());
  // The overweight occupant is still counted: 4012 + 170 + 250 + 50 + 20 + 30 = 4532.
  QCOMPARE(qs(results.sheetAtCall.txt[16]), QStringLiteral("4532"));
  QCOMPARE(qs(results.sheetAtCall.lbl(23)), QStringLiteral("46 GAL"));
  QCOMPARE(qs(results.sheetAtCall.txt[34]), qs(sheet.txt[34]));
  QVERIFY(!results.sheetAtCall.txt[34].empty());
  // The flag is still 0 when the results are shown and already -1 when the warning comes, so it
  // must be set between the two calls. A view that starts another pass from inside the warning
  // would then find it pending.
  QCOMPARE(int(results.warnedAtCall), 0);
  QCOMPARE(qs(view.calls[1].prompt), qs(wbtest::kStationWarnings[1].message));
  QCOMPARE(int(view.calls[1].warnedAtCall), -1);
  // The focus goes to the entry that caused the warning, and only after the message.
  QCOMPARE(view.calls[2].field, 4);
}

void LoadSheetTest::pendingWarningSilencesTheStationTests() {
  wb::LoadSheet sheet = wbtest::workedExampleSheet();
  sheet.txt[4] = "250";
  // A second fault besides the seat: 2000 pounds is above the fuel limit, whose warning is the one
  // station warning marked as resetting the loaded fuel. With a warning pending, neither may speak
  // up.
  sheet.txt[18] = "2000";
  sheet.warned = -1;
  RecordingView view(&sheet);
  calcLoad(sheet, view);
  QCOMPARE(view.sequence(), QStringLiteral("R"));
  QCOMPARE(int(sheet.warned), -1);
  QCOMPARE(int(sheet.fuelLoaded), 2000);  // no fuel warning, so no reset
  // The pending warning silences the tests, not the calculation; the new weight is still worked
  // out.
  QCOMPARE(qs(sheet.txt[16]), QStringLiteral("4532"));
}

// Gives the program a main with a core application and no GUI, which is enough because the view
// here only records calls. The .moc include below is needed because the Q_OBJECT class is defined
// in this source file and not in a header.
QTEST_GUILESS_MAIN(LoadSheetTest)
#include "load_sheet_test.moc"
