// Entries read as the figures they show: which texts are plain figures,
// how a paste is cleaned, and what an entry that is not a plain figure
// takes off the sheet, field by field, while the limit tests go on reading
// the numbers as before.

#include <QtTest>

#include "engine/conversions.h"
#include "engine/entry_text.h"
#include "engine/load_sheet.h"
#include "tests/engine/expected_warnings.h"
#include "tests/engine/sheet_testkit.h"

using wb::EntryProblem;
using wbtest::qs;
using wbtest::RecordingView;

// Runs short texts through entryProblem and cleanPastedText, and whole load sheets through
// calcLoad, then compares what comes back. The sheet tests start from workedExampleWith, put one
// entry out of order, run a pass with a RecordingView and read the fields, captions, plot flags
// and verdicts left in the sheet. Where figures must survive, a second sheet holding the number
// read from the bad text supplies them, so withheld text can be told from changed arithmetic.
// Entries have to be in place before calcLoad runs. Registering EntryProblem as a metatype lets it
// travel through the data columns of QTest.
Q_DECLARE_METATYPE(wb::EntryProblem)

namespace {

// The worked example: basic 4012 / 3125, seats 170 and 155, cargo 50, 20,
// 30, fuel 600, taxi 24, flight 300; one field replaced.
wb::LoadSheet workedExampleWith(int field, const char* text) {
  wb::LoadSheet sheet;
  // Only entries are listed. The moments and totals between them come from calcLoad, and fields 6
  // and 8, the rear seats, stay empty unless a test names one.
  const std::array<std::pair<int, const char*>, 10> example{
      {{0, "4012"}, {1, "3125"}, {2, "170"}, {4, "155"}, {10, "50"}, {12, "20"}, {14, "30"}, {18, "600"},
       {22, "24"}, {26, "300"}}};
  for (const auto& [at, value] : example) sheet.txt.at(static_cast<std::size_t>(at)) = value;
  // Written after the example so that it wins over the value already there; for field 6 or 8 it
  // adds a weight the example lacks.
  sheet.txt.at(static_cast<std::size_t>(field)) = text;
  return sheet;
}

}  // namespace

// QTest pairs each slot with the _data slot of the same name and runs it once per row, so the two
// must be renamed together and the QFETCH names must match the columns.
class EntryTextTest : public QObject {
  Q_OBJECT

 private slots:
  void plainFiguresOrNot_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<EntryProblem>("problem");
    QTest::newRow("whole") << "170" << EntryProblem::None;
    // An entry left empty is no problem, and one of blanks alone counts the same.
    QTest::newRow("empty") << "" << EntryProblem::None;
    QTest::newRow("blanks only") << "  " << EntryProblem::None;
    QTest::newRow("blanks around") << " 170\t" << EntryProblem::None;
    QTest::newRow("fraction") << "24.5" << EntryProblem::None;
    QTest::newRow(".5") << ".5" << EntryProblem::None;
    QTest::newRow("5.") << "5." << EntryProblem::None;
    QTest::newRow("l70, a lower-case L") << "l70" << EntryProblem::NotAFigure;
    QTest::newRow("17a") << "17a" << EntryProblem::NotAFigure;
    QTest::newRow("1,03") << "1,03" << EntryProblem::NotAFigure;
    QTest::newRow("blank inside") << "1 03" << EntryProblem::NotAFigure;
    QTest::newRow("exponent") << "1e3" << EntryProblem::NotAFigure;
    QTest::newRow("full-width .5") << "．５" << EntryProblem::FullWidth;
    QTest::newRow("full-width digits") << "１７０" << EntryProblem::FullWidth;
    // FullWidth is reported ahead of Negative: the text has both traits, and only the half-width
    // -24 further down gives Negative.
    QTest::newRow("full-width minus: a figure, but negative") << "－２４" << EntryProblem::FullWidth;
    // NotAFigure in turn comes before FullWidth: one letter spoils the text whatever the width of
    // its digits.
    QTest::newRow("full-width digits with a letter") << "１７o" << EntryProblem::NotAFigure;
    QTest::newRow("half- and full-width mixed") << "1７0" << EntryProblem::FullWidth;
    QTest::newRow("two full stops") << "1.2.3" << EntryProblem::NotAFigure;
    QTest::newRow("a full stop alone") << "." << EntryProblem::NotAFigure;
    QTest::newRow("plus sign") << "+5" << EntryProblem::NotAFigure;
    QTest::newRow("minus alone") << "-" << EntryProblem::NotAFigure;
    // A leading minus is not enough for Negative; what follows it must be a figure, as in -24 or
    // -0.5.
    QTest::newRow("minus and letters") << "-abc" << EntryProblem::NotAFigure;
    QTest::newRow("negative") << "-24" << EntryProblem::Negative;
    QTest::newRow("negative fraction") << "-0.5" << EntryProblem::Negative;
  }
  void plainFiguresOrNot() {
    QFETCH(QString, text);
    QFETCH(EntryProblem, problem);
    // toStdString gives UTF-8, so a full-width digit reaches entryProblem as three bytes, not as
    // one character.
    QCOMPARE(wb::entryProblem(text.toStdString()), problem);
  }

  void problemTexts() {
    QCOMPARE(qs(wb::entryProblemText(EntryProblem::None)), QString());
    QCOMPARE(qs(wb::entryProblemText(EntryProblem::NotAFigure)), QStringLiteral("数値として読めません"));
    QCOMPARE(qs(wb::entryProblemText(EntryProblem::Negative)), QStringLiteral("負の値は使えません"));
  }

  void pasteIsCleaned_data() {
    // Bytes rather than QString, because the stray-byte row is not valid UTF-8 and would not
    // survive the conversion.
    QTest::addColumn<QByteArray>("pasted");
    QTest::addColumn<QByteArray>("cleaned");
    QTest::newRow("blanks around") << QByteArray(" 170 ") << QByteArray("170");
    QTest::newRow("tab and line end") << QByteArray("\t600\r\n") << QByteArray("600");
    QTest::newRow("ideographic blanks") << QByteArray("\u3000" "4012\u3000") << QByteArray("4012");
    QTest::newRow("full-width digits") << QByteArray("１７０") << QByteArray("170");
    QTest::newRow("full-width minus and stop") << QByteArray("－２４．５") << QByteArray("-24.5");
    // A blank or comma goes only when a digit stands before it and exactly three digits follow: 1
    // 032 becomes 1032, while 1,03 and 1,0324 stay as pasted, since closing them up would turn a
    // doubtful text into a plausible weight.
    QTest::newRow("thousands, blank") << QByteArray("1 032") << QByteArray("1032");
    QTest::newRow("thousands, comma") << QByteArray("1,032") << QByteArray("1032");
    QTest::newRow("thousands twice") << QByteArray("12,345,678") << QByteArray("12345678");
    QTest::newRow("full-width thousands") << QByteArray("１,０３２") << QByteArray("1032");
    QTest::newRow("two digits follow: kept") << QByteArray("1,03") << QByteArray("1,03");
    QTest::newRow("four digits follow: kept") << QByteArray("1,0324") << QByteArray("1,0324");
    QTest::newRow("no digit before: kept") << QByteArray(",032") << QByteArray(",032");
    QTest::newRow("blanks between figures: kept") << QByteArray("4 0 1 2") << QByteArray("4 0 1 2");
    QTest::newRow("letters untouched") << QByteArray("l70") << QByteArray("l70");
    // The literal is split because \x takes in every hex digit after it; written in one piece, the
    // 1 and 2 would become part of the escape.
    QTest::newRow("a stray byte kept") << QByteArray("\xff" "12") << QByteArray("\xff" "12");
    QTest::newRow("empty") << QByteArray() << QByteArray();
  }
  void pasteIsCleaned() {
    QFETCH(QByteArray, pasted);
    QFETCH(QByteArray, cleaned);
    QCOMPARE(QByteArray::fromStdString(wb::cleanPastedText(pasted.toStdString())), cleaned);
  }

  // Field by field: what a bad entry takes off the sheet. Its own moment
  // field, and the totals, CG and verdict of every condition it feeds.
  void badEntryVoidsWhatItFeeds_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QByteArray>("bad");
    QTest::addColumn<bool>("zeroFuel");  // shown
    QTest::addColumn<bool>("ramp");
    QTest::addColumn<bool>("takeoff");
    QTest::addColumn<bool>("landing");
    // Seats and cargo count in the zero-fuel weight, 4012 + 170 + 155 + 50 + 20 + 30 = 4437, and
    // every later condition builds on it, so a bad one voids all four.
    QTest::newRow("front seat 1") << 2 << QByteArray("l70") << false << false << false << false;
    QTest::newRow("front seat 2") << 4 << QByteArray("155a") << false << false << false << false;
    QTest::newRow("rear seat 1") << 6 << QByteArray("1e2") << false << false << false << false;
    QTest::newRow("rear seat 2") << 8 << QByteArray("-120") << false << false << false << false;
    QTest::newRow("nose cargo") << 10 << QByteArray("5,0") << false << false << false << false;
    QTest::newRow("nose cargo negative") << 10 << QByteArray("-1") << false << false << false << false;
    QTest::newRow("rear-seat cargo") << 12 << QByteArray("２０") << false << false << false << false;
    QTest::newRow("aft cargo") << 14 << QByteArray("3 0") << false << false << false << false;
    QTest::newRow("aft cargo negative") << 14 << QByteArray("-0.5") << false << false << false << false;
    // From here the damage starts later in the chain: 4437 + 600 = 5037 at the ramp, less 24 taxi
    // = 5013 at take-off, less 300 flight = 4713 at landing. A bad entry voids the first condition
    // that uses it and those after it.
    QTest::newRow("fuel loaded") << 18 << QByteArray("1,03") << true << false << false << false;
    QTest::newRow("taxi") << 22 << QByteArray("-24") << true << true << false << false;
    QTest::newRow("flight") << 26 << QByteArray("-300") << true << true << true << false;
  }
  void badEntryVoidsWhatItFeeds() {
    QFETCH(int, field);
    QFETCH(QByteArray, bad);
    QFETCH(bool, zeroFuel);
    QFETCH(bool, ramp);
    QFETCH(bool, takeoff);
    QFETCH(bool, landing);
    wb::LoadSheet good = workedExampleWith(field, "");
    // The reference takes the number leadingNumber reads from the same bad text, not the example's
    // own value, so both passes work with equal numbers.
    good.txt.at(static_cast<std::size_t>(field)) = std::to_string(wb::leadingNumber(bad.toStdString()));
    wb::LoadSheet sheet = workedExampleWith(field, bad.constData());
    RecordingView goodView(&good);
    RecordingView view(&sheet);
    wb::calcLoad(good, goodView);
    wb::calcLoad(sheet, view);

    QCOMPARE(sheet.entryProblems.at(static_cast<std::size_t>(field)) != EntryProblem::None, true);
    // Below field 16 a weight has its moment in the next field, as 170 in field 2 has its moment
    // in field 3. The fuel entries further on are not laid out that way and are left to the other
    // fuel test.
    if (field + 1 < wb::kFieldCount && field < 16) QCOMPARE(qs(sheet.txt.at(field + 1)), QString());
    // A failed QCOMPARE in here returns from the lambda only, so the checks after the call still
    // run and can report more.
    const auto shows = [&](std::initializer_list<int> fields, bool shown) {
      for (int at : fields) {
        // The conditional yields a new string in either case; binding it to a const reference
        // keeps it alive until the comparison.
        const std::string& expected = shown ? good.txt.at(static_cast<std::size_t>(at)) : std::string();
        QCOMPARE(qs(sheet.txt.at(static_cast<std::size_t>(at))), qs(expected));
      }
    };
    shows({16, 17}, zeroFuel);
    shows({20}, ramp);
    shows({24, 25}, takeoff);
    shows({30, 31}, landing);
    // A withheld CG shows three dashes, unlike the weights and moments above, which go empty.
    QCOMPARE(qs(sheet.txt[32]), zeroFuel ? qs(good.txt[32]) : QStringLiteral("---"));
    QCOMPARE(qs(sheet.txt[33]), takeoff ? qs(good.txt[33]) : QStringLiteral("---"));
    QCOMPARE(qs(sheet.txt[34]), landing ? qs(good.txt[34]) : QStringLiteral("---"));
    QCOMPARE(sheet.zeroFuelPlotted(), zeroFuel);
    QCOMPARE(sheet.takeoffPlotted(), takeoff);
    QCOMPARE(sheet.landingPlotted(), landing);
    QCOMPARE(sheet.judgement(wb::LoadCondition::ZeroFuel).verdict,
             zeroFuel ? good.judgement(wb::LoadCondition::ZeroFuel).verdict : wb::Verdict::NoPoint);
    QCOMPARE(sheet.judgement(wb::LoadCondition::Landing).verdict,
             landing ? good.judgement(wb::LoadCondition::Landing).verdict : wb::Verdict::NoPoint);
    // The numbers the limit tests read, and what they do, are those of the
    // figure leadingNumber reads.
    QCOMPARE(view.sequence(), goodView.sequence());
    QCOMPARE(sheet.fuelLoaded, good.fuelLoaded);
    QCOMPARE(sheet.taxiFuel, good.taxiFuel);
    QCOMPARE(sheet.flightFuel, good.flightFuel);
    QCOMPARE(sheet.front1Weight, good.front1Weight);
  }

  // A bad fuel figure takes its gallons and the fuel figures built on it.
  void badFuelEntriesTakeTheirFuelFigures_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QStringList>("emptied");
    QTest::addColumn<QStringList>("kept");
    // Read together, the three rows give the dependencies: Lbl(20) needs the loaded fuel alone,
    // Lbl(22) the flight fuel alone, Lbl(21) and txt(23) loaded and taxi fuel, and txt(28),
    // txt(29) and Lbl(23) all three.
    QTest::newRow("fuel loaded") << 18 << QStringList{"txt(23)", "txt(28)", "txt(29)", "Lbl(20)", "Lbl(21)", "Lbl(23)"}
                                 << QStringList{"Lbl(22)"};
    QTest::newRow("taxi") << 22 << QStringList{"txt(23)", "txt(28)", "txt(29)", "Lbl(21)", "Lbl(23)"}
                          << QStringList{"Lbl(20)", "Lbl(22)"};
    QTest::newRow("flight") << 26 << QStringList{"txt(28)", "txt(29)", "Lbl(22)", "Lbl(23)"}
                            << QStringList{"txt(23)", "Lbl(20)", "Lbl(21)"};
  }
  void badFuelEntriesTakeTheirFuelFigures() {
    QFETCH(int, field);
    QFETCH(QStringList, emptied);
    QFETCH(QStringList, kept);
    wb::LoadSheet sheet = workedExampleWith(field, "1x");
    RecordingView view(&sheet);
    wb::calcLoad(sheet, view);
    // The reference holds the 1 that stands before the x, so the kept texts can be compared
    // exactly and not merely found non-empty.
    wb::LoadSheet good = workedExampleWith(field, "1");
    RecordingView goodView(&good);
    wb::calcLoad(good, goodView);
    const auto text = [](const wb::LoadSheet& s, const QString& name) {
      // Drops the four characters up to the bracket and the closing one: txt(23) has 7 characters,
      // so mid(4, 2) gives 23. Lbl names have the same shape, and their first letter picks the
      // source.
      const int index = name.mid(4, name.size() - 5).toInt();
      return qs(name.startsWith(u'L') ? s.lbl(index) : s.txt.at(static_cast<std::size_t>(index)));
    };
    for (const QString& name : emptied) QVERIFY2(text(sheet, name).isEmpty(), qPrintable(name + " " + text(sheet, name)));
    for (const QString& name : kept) QCOMPARE(text(sheet, name), text(good, name));
  }

  // A basic empty figure that is not plain: nothing shows, as when the
  // guard stops the pass, but the station tests still warn.
  void badBasicFigureEmptiesTheSheetAndStillWarns_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QByteArray>("bad");
    QTest::newRow("weight") << 0 << QByteArray("4012a");
    // A paste of this text would be closed up to 3125, but here it goes into the field uncleaned
    // and so is not a plain figure.
    QTest::newRow("moment") << 1 << QByteArray("3 125");
  }
  void badBasicFigureEmptiesTheSheetAndStillWarns() {
    QFETCH(int, field);
    QFETCH(QByteArray, bad);
    wb::LoadSheet sheet = workedExampleWith(field, bad.constData());
    // Raises front seat 1 from 170 to 250 to give the station tests something to warn about.
    sheet.txt[2] = "250";
    RecordingView view(&sheet);
    wb::calcLoad(sheet, view);
    for (int at = 0; at < wb::kFieldCount; ++at) {
      // Entries are passed over, since they keep their text; a result field holding even the three
      // dashes fails here.
      if (wb::isResultField(at)) QVERIFY2(sheet.txt.at(static_cast<std::size_t>(at)).empty(), qPrintable(QString::number(at)));
    }
    for (const std::string& caption : sheet.gallonLabels) QVERIFY(caption.empty());
    QVERIFY(!sheet.zeroFuelPlotted() && !sheet.takeoffPlotted() && !sheet.landingPlotted());
    for (const wb::Judgement& judgement : sheet.judgements) QCOMPARE(judgement.verdict, wb::Verdict::NoPoint);
    // A pass stopped by the guard records R alone; the longer sequence shows that this one went on
    // to the warnings.
    QCOMPARE(view.sequence(), QStringLiteral("RWF"));
    // A mismatch in the sequence above leaves the slot, so the recorded warning is looked up only
    // once it is known to be there.
    QCOMPARE(qs(view.first(wbtest::ViewCall::Warning)->prompt), qs(wbtest::kStationWarnings[0].message));
  }

  // Corrected, the entry gives its figures again at the next pass.
  void correctedEntryGivesItsFiguresAgain() {
    wb::LoadSheet sheet = workedExampleWith(2, "l70");
    RecordingView view(&sheet);
    wb::calcLoad(sheet, view);
    QCOMPARE(qs(sheet.txt[16]), QString());
    sheet.txt[2] = "170";
    // The same sheet goes through a second pass, so any problem or blanked result left over from
    // the first would show below.
    wb::calcLoad(sheet, view);
    QCOMPARE(sheet.entryProblems[2], EntryProblem::None);
    QCOMPARE(qs(sheet.txt[3]), QStringLiteral("128"));
    QCOMPARE(qs(sheet.txt[16]), QStringLiteral("4437"));
    // The text comes from the CG table and not from a division: 3461 x 100 / 4437 would give
    // 78.00. The leading blank belongs to the text.
    QCOMPARE(qs(sheet.txt[32]), QStringLiteral(" 77.97"));
    QVERIFY(sheet.zeroFuelPlotted());
  }
};

// Starts the tests without a GUI application. The moc file has to be included after the class
// because Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(EntryTextTest)
#include "entry_text_test.moc"
