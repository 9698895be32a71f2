// Where each condition stands and why: one loading for every reason a
// condition has no verdict, the field each points at, and the limits at a
// weight stated in moment/100 against a second entry worked out from the
// chart's drawing.

#include <QtTest>
#include <initializer_list>
#include <utility>

#include "engine/load_sheet.h"
#include "engine/standing.h"
#include "tests/engine/sheet_testkit.h"

using wb::LoadCondition;
using wb::NoVerdictCause;
using wbtest::qs;

// The test table keeps each cause as a QVariant, which needs the enum known to Qt's meta-type
// system; the macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(wb::NoVerdictCause)

namespace {

using Entries = QList<QPair<int, QString>>;

// Runs one full pass and hands back the sheet by value. The default basic figures, 4012 and 3125,
// lie inside the bands 3400–5500 and 2600–3600, so the guard lets the pass through and the loads
// under test decide the outcome. The view watches a local sheet and ends with it, so callers read
// results from the sheet alone.
wb::LoadSheet computed(const Entries& entries, const char* basicWeight = "4012") {
  wb::LoadSheet sheet;
  sheet.txt[wb::BasicWeight] = basicWeight;
  sheet.txt[wb::BasicMoment] = "3125";
  // Entries go in after the basic figures, so a row that names one of those two fields would
  // override it; at() throws on a field number out of range.
  for (const auto& [field, text] : entries) sheet.txt.at(static_cast<std::size_t>(field)) = text.toStdString();
  wbtest::RecordingView view(&sheet);
  wb::calcLoad(sheet, view);
  return sheet;
}

}  // namespace

// Qt Test runs each private slot as a test and first calls the slot of the same name ending in
// _data, which fills the rows that QFETCH reads back by column name and type.
class StandingTest : public QObject {
  Q_OBJECT

 private slots:
  // One loading per reason; the condition named is the one without a
  // verdict, and its reason names the figure and marks its field.
  void everyNoVerdictSaysWhy_data() {
    // Each row streams its values in the order of these columns, with matching types. Condition
    // and field are plain ints, which is why the rows cast their enumerators with int().
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<int>("condition");
    QTest::addColumn<NoVerdictCause>("cause");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("sentence");
    using namespace wb;
    const int zeroFuel = int(LoadCondition::ZeroFuel), takeoff = int(LoadCondition::Takeoff),
              landing = int(LoadCondition::Landing);
    // 1032 loaded less 24 for taxi leaves 1008, above the table's 996. The reason points at the
    // computed take-off fuel moment, not at an entry field.
    QTest::newRow("two people, full tanks: take-off fuel beyond the table")
        << Entries{{Front1Weight, "180"}, {Front2Weight, "160"}, {FuelLoaded, "1032"}, {TaxiFuel, "24"}, {FlightFuel, "300"}}
        << takeoff << NoVerdictCause::TakeoffFuelOutsideTable << int(TakeoffFuelMoment)
        << "離陸時燃料 1008 Lbs は燃料のモーメント表（60〜996 Lbs）の範囲外です";
    // The lower end of the same table: 70 - 24 = 46, under 60.
    QTest::newRow("take-off fuel below the table")
        << Entries{{Front1Weight, "180"}, {FuelLoaded, "70"}, {TaxiFuel, "24"}} << takeoff
        << NoVerdictCause::TakeoffFuelOutsideTable << int(TakeoffFuelMoment)
        << "離陸時燃料 46 Lbs は燃料のモーメント表（60〜996 Lbs）の範囲外です";
    QTest::newRow("a seat of 17 Lbs")
        << Entries{{Front1Weight, "17"}, {FuelLoaded, "600"}, {FlightFuel, "300"}} << zeroFuel
        << NoVerdictCause::LoadOutsideTable << int(Front1Weight)
        << "前席-1 の 17 Lbs は座席のモーメント表（100〜200 Lbs）の範囲外です";
    // Landing carries the same seat load as zero fuel, so a seat with no moment withholds both
    // verdicts and both give the same field and sentence.
    QTest::newRow("the same seat leaves landing unjudged too")
        << Entries{{Front1Weight, "17"}, {FuelLoaded, "600"}, {FlightFuel, "300"}} << landing
        << NoVerdictCause::LoadOutsideTable << int(Front1Weight)
        << "前席-1 の 17 Lbs は座席のモーメント表（100〜200 Lbs）の範囲外です";
    // 121 is one pound past the last tabled weight. No fuel is entered, which does not matter to
    // the zero-fuel condition.
    QTest::newRow("aft cargo beyond its table")
        << Entries{{Front1Weight, "170"}, {AftCargoWeight, "121"}} << zeroFuel << NoVerdictCause::LoadOutsideTable
        << int(AftCargoWeight) << "後部貨物 の 121 Lbs は後部貨物室のモーメント表（0〜120 Lbs）の範囲外です";
    // Take-off fuel is 102 - 24 = 78, still in the table; burning 24 more leaves 54, below 60, so
    // the fuel table fails at landing and not at take-off.
    QTest::newRow("54 Lbs left at landing")
        << Entries{{Front1Weight, "170"}, {FuelLoaded, "102"}, {TaxiFuel, "24"}, {FlightFuel, "24"}} << landing
        << NoVerdictCause::LandingFuelOutsideTable << int(LandingFuel)
        << "着陸時残燃料 54 Lbs は燃料のモーメント表（60〜996 Lbs）の範囲外です";
    // Take-off fuel is 300 - 24 = 276, less than the 400 to be burned. The reason is the burn
    // itself, not a negative landing fuel outside the table.
    QTest::newRow("a flight burn above the fuel")
        << Entries{{Front1Weight, "170"}, {FuelLoaded, "300"}, {TaxiFuel, "24"}, {FlightFuel, "400"}} << landing
        << NoVerdictCause::FlightBurnAboveFuel << int(FlightFuel)
        << "フライト消費燃料 400 Lbs が離陸時燃料 276 Lbs を超えています";
    // 20 - 24 would be negative and so outside the fuel table as well, but the taxi burn has to be
    // the cause reported.
    QTest::newRow("a taxi burn above the fuel")
        << Entries{{Front1Weight, "170"}, {FuelLoaded, "20"}, {TaxiFuel, "24"}, {FlightFuel, "10"}} << takeoff
        << NoVerdictCause::TaxiAboveFuel << int(TaxiFuel) << "タクシー消費燃料 24 Lbs が搭載燃料 20 Lbs を超えています";
    QTest::newRow("no fuel loaded") << Entries{{Front1Weight, "170"}} << takeoff << NoVerdictCause::NoFuelLoaded
                                    << int(FuelLoaded) << "搭載燃料がありません（0 Lbs）";
    // 0.4 counts as 0 Lbs once rounded. The 300 burn also exceeds that fuel, so this row fixes the
    // precedence: missing fuel is named before an excessive burn.
    QTest::newRow("fuel that rounds to nothing")
        << Entries{{Front1Weight, "170"}, {FuelLoaded, "0.4"}, {FlightFuel, "300"}} << landing
        << NoVerdictCause::NoFuelLoaded << int(FuelLoaded) << "搭載燃料がありません（0 Lbs）";
    QTest::newRow("no flight burn typed") << Entries{{Front1Weight, "170"}, {FuelLoaded, "600"}} << landing
                                          << NoVerdictCause::NoFlightBurn << int(FlightFuel)
                                          << "フライト消費燃料がありません（0 Lbs）";
    // Full-width digits get a sentence of their own asking for half-width ones, unlike the next
    // row, where a lowercase L makes the text unreadable as a number.
    QTest::newRow("full-width digits") << Entries{{Front1Weight, "170"}, {FuelLoaded, "６００"}} << takeoff
                                       << NoVerdictCause::EntryNotFigure << int(FuelLoaded)
                                       << "搭載燃料：半角数字で入力してください";
    QTest::newRow("a letter for a digit") << Entries{{Rear1Weight, "l70"}} << zeroFuel
                                          << NoVerdictCause::EntryNotFigure << int(Rear1Weight)
                                          << "後席-1：数値として読めません";
  }
  void everyNoVerdictSaysWhy() {
    QFETCH(Entries, entries);
    QFETCH(int, condition);
    QFETCH(NoVerdictCause, cause);
    QFETCH(int, field);
    QFETCH(QString, sentence);
    const wb::LoadSheet sheet = computed(entries);
    const auto which = static_cast<LoadCondition>(condition);
    // Separates a condition without a verdict from a sheet stopped by the guard, which shows no
    // standings at all.
    QVERIFY(sheet.standingsShown());
    QCOMPARE(sheet.judgement(which).verdict, wb::Verdict::NoPoint);
    QCOMPARE(qs(wb::standingWord(sheet, which)), QStringLiteral("判定なし"));
    QCOMPARE(sheet.noVerdictReason(which).cause, cause);
    QCOMPARE(sheet.noVerdictReason(which).field, field);
    QCOMPARE(qs(wb::standingSentence(sheet, which)), sentence);
    QVERIFY(wb::standingLimits(sheet, which).empty());
    // The field at fault carries the reason; an entry that is no plain
    // figure is marked from its own text instead.
    const QString note = qs(sheet.fieldNotes.at(static_cast<std::size_t>(field)));
    QCOMPARE(note, cause == NoVerdictCause::EntryNotFigure ? QString() : sentence);
  }

  // Every load outside its table is marked, not only the one named.
  void everyLoadOutsideItsTableIsMarked() {
    // 17 and 50 both fall short of the seat table's 100, while the nose cargo of 60 is the control
    // that must stay unmarked.
    const wb::LoadSheet sheet =
        computed({{wb::Front1Weight, "17"}, {wb::Rear2Weight, "50"}, {wb::NoseCargoWeight, "60"}});
    QCOMPARE(qs(sheet.fieldNotes[wb::Rear2Weight]),
             QStringLiteral("後席-2 の 50 Lbs は座席のモーメント表（100〜200 Lbs）の範囲外です"));
    QVERIFY(!sheet.fieldNotes[wb::Front1Weight].empty());
    QVERIFY(sheet.fieldNotes[wb::NoseCargoWeight].empty());
  }

  // The guard: no standing at all, and the basic figure says its band.
  void guardNamesTheBand_data() {
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("moment");
    QTest::addColumn<QString>("weightNote");
    QTest::addColumn<QString>("momentNote");
    QTest::newRow("a dropped digit") << "412" << "3125" << "基本重量は 3400〜5500 Lbs です" << "";
    QTest::newRow("moment out of band") << "4012" << "4000" << "" << "基本モーメント/100 は 2600〜3600 です";
    // Empty texts count as out of band, and both fields get their note in the same pass.
    QTest::newRow("both, and empty") << "" << "" << "基本重量は 3400〜5500 Lbs です"
                                     << "基本モーメント/100 は 2600〜3600 です";
    // The letter O makes the weight unreadable. The guard still stops the pass, but the band note
    // stays empty.
    QTest::newRow("no plain figure: its own mark") << "4O12" << "3125" << "" << "";
  }
  void guardNamesTheBand() {
    QFETCH(QString, weight);
    QFETCH(QString, moment);
    QFETCH(QString, weightNote);
    QFETCH(QString, momentNote);
    wb::LoadSheet sheet;
    sheet.txt[wb::BasicWeight] = weight.toStdString();
    sheet.txt[wb::BasicMoment] = moment.toStdString();
    // A seat load is present, so the missing standings come from the guard and not from an empty
    // sheet.
    sheet.txt[wb::Front1Weight] = "170";
    wbtest::RecordingView view(&sheet);
    wb::calcLoad(sheet, view);
    QVERIFY(!sheet.standingsShown());
    QCOMPARE(qs(sheet.fieldNotes[wb::BasicWeight]), weightNote);
    QCOMPARE(qs(sheet.fieldNotes[wb::BasicMoment]), momentNote);
  }

  // A note appearing on a sheet the guard keeps blank is shown; a pass that
  // changes nothing on it is not.
  void guardShowsOnlyWhatChanged() {
    wb::LoadSheet sheet;
    sheet.txt[wb::BasicWeight] = "412";
    sheet.txt[wb::BasicMoment] = "3125";
    wbtest::RecordingView view(&sheet);
    wb::calcLoad(sheet, view);
    // The second pass finds the note already there and must make no call. The sequence covers
    // every kind of call, so a lone R also rules out warnings and focus changes.
    wb::calcLoad(sheet, view);
    QCOMPARE(view.sequence(), QStringLiteral("R"));
  }

  // The limits at a weight in moment/100, each rounded towards the inside,
  // worked out from the drawn polygon's twips with the chart's scales.
  void statedLimitsAtAWeight_data() {
    QTest::addColumn<double>("weight");
    QTest::addColumn<double>("forward");
    QTest::addColumn<double>("aft");
    // Rounding inwards takes the forward limit up and the aft limit down to a tenth, so a stated
    // limit never lies outside the envelope.
    QTest::newRow("3400 Lbs, both sides extended") << 3400.0 << 2510.3 << 2919.1;
    QTest::newRow("3800 Lbs") << 3800.0 << 2808.1 << 3264.9;
    QTest::newRow("4200 Lbs, above the forward bend") << 4200.0 << 3107.0 << 3610.7;
    QTest::newRow("4581 Lbs") << 4581.0 << 3451.6 << 3940.1;
    QTest::newRow("4800 Lbs, on the corner") << 4800.0 << 3649.7 << 4129.5;
    QTest::newRow("5008 Lbs") << 5008.0 << 3843.2 << 4309.3;
    QTest::newRow("5500 Lbs") << 5500.0 << 4300.9 << 4734.6;
  }
  void statedLimitsAtAWeight() {
    QFETCH(double, weight);
    QFETCH(double, forward);
    QFETCH(double, aft);
    const wb::StatedLimits limits = wb::statedLimits(weight);
    QCOMPARE(limits.forward, forward);
    QCOMPARE(limits.aft, aft);
    // A whole moment/100 is judged inside exactly between the stated limits.
    for (double moment = std::floor(forward) - 2; moment <= std::ceil(aft) + 2; moment += 1) {
      // At 3400 Lbs the loop runs from 2508 to 2922, and 2511 to 2919 must be Inside. Starting and
      // ending beyond the limits tests both edges from either side.
      const bool between = moment >= forward && moment <= aft;
      QCOMPARE(wb::judgeLoadPoint(weight, moment).verdict == wb::Verdict::Inside, between);
    }
  }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(StandingTest)
#include "standing_test.moc"
