// The loading envelope and the verdict on each plotted condition: the
// corners against a second entry worked out by hand from the chart, every
// side, the points just outside it, and the conditions a sheet judges.

#include <QtTest>
#include <array>

#include "engine/cg_lookup.h"
#include "engine/envelope.h"
#include "engine/load_sheet.h"
#include "tests/engine/sheet_testkit.h"

using wb::Verdict;
using wbtest::qs;

Q_DECLARE_METATYPE(wb::Verdict)
Q_DECLARE_METATYPE(wb::LoadSheet)

namespace {

// The drawn polygon typed again from the chart (its five thick lines), and
// the chart's scales: 240 twips to 100 Lbs from 3400 Lbs at y 6840, and the
// moment lines starting at y 6043 - 2.71 (M - 2600) on x 6850 and falling
// 1835 twips over 4760 across.
struct Twips {
  double x, y;
};
constexpr std::array<Twips, 6> kDrawn{
    {{8280, 6825}, {7500, 4935}, {7580, 3480}, {7800, 1800}, {10850, 1800}, {11160, 6825}}};

double weightAt(Twips p) { return 3400 + (6840 - p.y) / 2.4; }
double momentAt(Twips p) { return 2600 + (6043 - p.y + (p.x - 6850) * 1835 / 4760) / 2.71; }
Twips between(Twips a, Twips b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
// Where the line through a and b crosses the 3400-Lbs line (y 6840).
Twips onBottom(Twips a, Twips b) { return between(a, b, (6840 - a.y) / (b.y - a.y)); }

// A worked-example entry set: the basic figures 4012 / 3125 and the rest.
wb::LoadSheet sheetWith(std::initializer_list<std::pair<int, const char*>> entries) {
  wb::LoadSheet sheet;
  sheet.txt[wb::BasicWeight] = "4012";
  sheet.txt[wb::BasicMoment] = "3125";
  for (const auto& [field, text] : entries) sheet.txt.at(static_cast<std::size_t>(field)) = text;
  wbtest::RecordingView view(&sheet);
  wb::calcLoad(sheet, view);
  return sheet;
}

}  // namespace

class EnvelopeTest : public QObject {
  Q_OBJECT

 private slots:
  // Weight, moment/100 and CG of each corner, worked out by hand from the
  // chart's drawing, to the hundredth.
  void cornersAreTheDrawnPolygon_data() {
    QTest::addColumn<int>("corner");
    QTest::addColumn<double>("weight");
    QTest::addColumn<double>("moment");
    QTest::addColumn<double>("cg");
    QTest::newRow("forward line, lower end") << 0 << 3406.25 << 2514.86 << 73.83;
    QTest::newRow("forward bend") << 1 << 4193.75 << 3101.32 << 73.95;
    QTest::newRow("forward limit at 4800 Lbs") << 2 << 4800.0 << 3649.60 << 76.03;
    QTest::newRow("5500 Lbs, forward end") << 3 << 5500.0 << 4300.82 << 78.20;
    QTest::newRow("5500 Lbs, aft end") << 4 << 5500.0 << 4734.69 << 86.09;
    QTest::newRow("aft line, lower end") << 5 << 3406.25 << 2924.55 << 85.86;
  }
  void cornersAreTheDrawnPolygon() {
    QFETCH(int, corner);
    QFETCH(double, weight);
    QFETCH(double, moment);
    QFETCH(double, cg);
    const wb::EnvelopeCorner& point = wb::envelopeCorners().at(static_cast<std::size_t>(corner));
    QCOMPARE(point.weight, weight);
    QVERIFY2(qAbs(point.moment - moment) < 0.005, qPrintable(QString::number(point.moment, 'f', 4)));
    QVERIFY2(qAbs(point.moment * 100 / point.weight - cg) < 0.005, qPrintable(QString::number(point.moment)));
    QCOMPARE(wb::judgeLoadPoint(point.weight, point.moment).verdict, Verdict::Inside);
  }

  void verdictOfAPoint_data() {
    QTest::addColumn<double>("weight");
    QTest::addColumn<double>("moment");
    QTest::addColumn<Verdict>("verdict");
    const char* const sides[] = {"forward, lower", "forward, middle", "forward, upper"};
    for (std::size_t i = 0; i < 3; ++i) {
      const Twips mid = between(kDrawn[i], kDrawn[i + 1], 0.5);
      QTest::addRow("on %s side", sides[i]) << weightAt(mid) << momentAt(mid) << Verdict::Inside;
      QTest::addRow("1 moment/100 forward of %s side", sides[i])
          << weightAt(mid) << momentAt(mid) - 1 << Verdict::Forward;
    }
    const Twips top = between(kDrawn[3], kDrawn[4], 0.5);
    QTest::newRow("on the 5500-Lbs side") << weightAt(top) << momentAt(top) << Verdict::Inside;
    QTest::newRow("1 Lb above the 5500-Lbs side") << weightAt(top) + 1 << momentAt(top) << Verdict::Heavy;
    const Twips aft = between(kDrawn[4], kDrawn[5], 0.5);
    QTest::newRow("on the aft side") << weightAt(aft) << momentAt(aft) << Verdict::Inside;
    QTest::newRow("1 moment/100 aft of the aft side") << weightAt(aft) << momentAt(aft) + 1 << Verdict::Aft;
    // The polygon stops just above 3400 Lbs; its sides go on down to 3400.
    const Twips forwardFoot = onBottom(kDrawn[0], kDrawn[1]);
    const Twips aftFoot = onBottom(kDrawn[5], kDrawn[4]);
    QTest::newRow("forward side extended to 3400 Lbs") << 3400.0 << momentAt(forwardFoot) << Verdict::Inside;
    QTest::newRow("aft side extended to 3400 Lbs") << 3400.0 << momentAt(aftFoot) << Verdict::Inside;
    QTest::newRow("forward of it at 3400 Lbs") << 3400.0 << momentAt(forwardFoot) - 1 << Verdict::Forward;
    QTest::newRow("aft of it at 3400 Lbs") << 3400.0 << momentAt(aftFoot) + 1 << Verdict::Aft;
    QTest::newRow("1 Lb below 3400 Lbs") << 3399.0 << 2700.0 << Verdict::Light;
    QTest::newRow("exactly 5500 Lbs") << 5500.0 << 4500.0 << Verdict::Inside;
    // toInt16 would make it 5500; the verdict reads the unrounded weight.
    QTest::newRow("5500.4 Lbs") << 5500.4 << 4500.0 << Verdict::Heavy;
    QTest::newRow("heavy comes before forward") << 5600.0 << 3000.0 << Verdict::Heavy;
    QTest::newRow("light comes before aft") << 3300.0 << 4000.0 << Verdict::Light;
    QTest::newRow("worked example, zero fuel") << 4437.0 << 3461.0 << Verdict::Inside;
    QTest::newRow("worked example, take-off") << 5013.0 << 3930.0 << Verdict::Inside;
    QTest::newRow("worked example, landing") << 4713.0 << 3679.0 << Verdict::Inside;
    QTest::newRow("a weight that cannot be formed") << qQNaN() << 3500.0 << Verdict::NoPoint;
  }
  void verdictOfAPoint() {
    QFETCH(double, weight);
    QFETCH(double, moment);
    QFETCH(Verdict, verdict);
    QCOMPARE(wb::judgeLoadPoint(weight, moment).verdict, verdict);
  }

  // The CG table and the envelope are independent: a point inside whose CG
  // the table cannot give, and points outside for which it gives a figure.
  void verdictDoesNotReadTheCgTable_data() {
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("moment");
    QTest::addColumn<QString>("cg");
    QTest::addColumn<Verdict>("verdict");
    QTest::newRow("inside, no CG") << 5438 << 4604 << "---" << Verdict::Inside;
    QTest::newRow("forward, with a CG") << 5158 << 3921 << " 76.01" << Verdict::Forward;
    QTest::newRow("aft, with a CG") << 4902 << 4249 << " 86.64" << Verdict::Aft;
  }
  void verdictDoesNotReadTheCgTable() {
    QFETCH(int, weight);
    QFETCH(int, moment);
    QFETCH(QString, cg);
    QFETCH(Verdict, verdict);
    QCOMPARE(qs(wb::cgTextFor(std::to_string(weight), std::to_string(moment))), cg);
    QCOMPARE(wb::judgeLoadPoint(weight, moment).verdict, verdict);
  }

  // The verdict in its word, and said in the sheet's own figures: Lbs
  // beyond a weight limit, or moment/100 beyond the stated limit at the
  // point's weight, worked out from the drawn polygon.
  void wordsAndSentences_data() {
    QTest::addColumn<int>("condition");
    QTest::addColumn<double>("weight");
    QTest::addColumn<double>("moment");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<QString>("sentence");
    const int zeroFuel = int(wb::LoadCondition::ZeroFuel), takeoff = int(wb::LoadCondition::Takeoff),
              landing = int(wb::LoadCondition::Landing);
    QTest::newRow("heavy take-off") << takeoff << 5563.0 << 4519.0 << "重量超過" << "63 Lbs"
                                    << "離陸重量 5563 Lbs は最大重量 5500 Lbs を 63 Lbs 超えています";
    QTest::newRow("heavy by a fraction") << landing << 5500.4 << 4500.0 << "重量超過" << "0.4 Lbs"
                                         << "着陸重量 5500.4 Lbs は最大重量 5500 Lbs を 0.4 Lbs 超えています";
    QTest::newRow("forward take-off") << takeoff << 5158.0 << 3921.0 << "前方限界外" << "61.7"
                                      << "離陸：モーメント/100 3921 は 5158 Lbs での前方限界 3982.7 を 61.7 下回っています";
    QTest::newRow("aft zero fuel") << zeroFuel << 4902.0 << 4249.0 << "後方限界外" << "31.4"
                                   << "無燃料：モーメント/100 4249 は 4902 Lbs での後方限界 4217.6 を 31.4 超えています";
    QTest::newRow("aft by one moment/100, stated to a tenth")
        << takeoff << 5008.0 << 4310.0 << "後方限界外" << "0.7"
        << "離陸：モーメント/100 4310 は 5008 Lbs での後方限界 4309.3 を 0.7 超えています";
    QTest::newRow("light zero fuel") << zeroFuel << 3350.0 << 2700.0 << "範囲外" << "50 Lbs"
                                     << "無燃料重量 3350 Lbs は図の最小重量 3400 Lbs を 50 Lbs 下回っています";
    QTest::newRow("inside") << zeroFuel << 4437.0 << 3461.0 << "限界内" << ""
                            << "無燃料：モーメント/100 3461 は 4437 Lbs での前方限界 3321.4 と後方限界 3815.6 の間にあります";
    QTest::newRow("no point") << landing << qQNaN() << 3500.0 << "判定なし" << "" << "";
  }
  void wordsAndSentences() {
    QFETCH(int, condition);
    QFETCH(double, weight);
    QFETCH(double, moment);
    QFETCH(QString, word);
    QFETCH(QString, margin);
    QFETCH(QString, sentence);
    const wb::Judgement judgement = wb::judgeLoadPoint(weight, moment);
    QCOMPARE(qs(wb::verdictText(judgement.verdict)), word);
    QCOMPARE(qs(wb::marginText(judgement)), margin);
    QCOMPARE(qs(wb::verdictSentence(static_cast<wb::LoadCondition>(condition), weight, moment, judgement)), sentence);
  }

  void limitsAtTheWeight_data() {
    QTest::addColumn<double>("weight");
    QTest::addColumn<QString>("limits");
    QTest::newRow("on the envelope") << 5013.0 << "5013 Lbs での限界：モーメント/100 3847.8〜4313.6、最大重量 5500 Lbs";
    QTest::newRow("above it") << 5563.0 << "限界：重量 3400〜5500 Lbs（最大重量 5500 Lbs）";
  }
  void limitsAtTheWeight() {
    QFETCH(double, weight);
    QFETCH(QString, limits);
    QCOMPARE(qs(wb::limitsSentence(weight)), limits);
  }

  // Which conditions a pass judges: those with a load point only.
  void sheetJudgesEachCondition_data() {
    QTest::addColumn<wb::LoadSheet>("sheet");
    QTest::addColumn<Verdict>("zeroFuel");
    QTest::addColumn<Verdict>("takeoff");
    QTest::addColumn<Verdict>("landing");
    using wb::AftCargoWeight, wb::FlightFuel, wb::FuelLoaded, wb::Front1Weight, wb::Front2Weight,
        wb::NoseCargoWeight, wb::Rear1Weight, wb::Rear2Weight, wb::SeatCargoWeight, wb::TaxiFuel;
    QTest::newRow("worked example")
        << sheetWith({{Front1Weight, "170"}, {Front2Weight, "155"}, {NoseCargoWeight, "50"},
                      {SeatCargoWeight, "20"}, {AftCargoWeight, "30"}, {FuelLoaded, "600"}, {TaxiFuel, "24"},
                      {FlightFuel, "300"}})
        << Verdict::Inside << Verdict::Inside << Verdict::Inside;
    QTest::newRow("overweight take-off")
        << sheetWith({{Front1Weight, "170"}, {Front2Weight, "155"}, {Rear1Weight, "180"}, {Rear2Weight, "170"},
                      {NoseCargoWeight, "50"}, {SeatCargoWeight, "20"}, {AftCargoWeight, "30"},
                      {FuelLoaded, "800"}, {TaxiFuel, "24"}, {FlightFuel, "300"}})
        << Verdict::Inside << Verdict::Heavy << Verdict::Inside;
    QTest::newRow("pilot and 300 Lbs in the nose, no fuel")
        << sheetWith({{Front1Weight, "170"}, {NoseCargoWeight, "300"}})
        << Verdict::Forward << Verdict::NoPoint << Verdict::NoPoint;
    QTest::newRow("fuel loaded, no flight fuel")
        << sheetWith({{Front1Weight, "170"}, {FuelLoaded, "600"}}) << Verdict::Inside << Verdict::Inside
        << Verdict::NoPoint;
    QTest::newRow("a seat without a moment voids every condition")
        << sheetWith({{Front1Weight, "50"}, {FuelLoaded, "600"}, {FlightFuel, "300"}})
        << Verdict::NoPoint << Verdict::NoPoint << Verdict::NoPoint;
    QTest::newRow("landing fuel below the table") << sheetWith({{FuelLoaded, "100"}, {FlightFuel, "60"}})
                                                  << Verdict::Inside << Verdict::Inside << Verdict::NoPoint;
  }
  void sheetJudgesEachCondition() {
    QFETCH(wb::LoadSheet, sheet);
    QFETCH(Verdict, zeroFuel);
    QFETCH(Verdict, takeoff);
    QFETCH(Verdict, landing);
    QCOMPARE(sheet.judgement(wb::LoadCondition::ZeroFuel).verdict, zeroFuel);
    QCOMPARE(sheet.judgement(wb::LoadCondition::Takeoff).verdict, takeoff);
    QCOMPARE(sheet.judgement(wb::LoadCondition::Landing).verdict, landing);
  }

  // A pass stopped by the guard clears the verdicts with every result, and
  // judging changes neither `warned` nor anything the view is asked to do.
  void guardClearsVerdictsAndJudgingIsSilent() {
    wb::LoadSheet sheet = sheetWith({{wb::Front1Weight, "170"}, {wb::NoseCargoWeight, "300"}});
    QCOMPARE(sheet.judgement(wb::LoadCondition::ZeroFuel).verdict, Verdict::Forward);
    QCOMPARE(sheet.warned, std::int16_t{0});
    sheet.txt[wb::BasicWeight] = "3399";
    wbtest::RecordingView view(&sheet);
    wb::calcLoad(sheet, view);
    for (const wb::Judgement& judgement : sheet.judgements) QCOMPARE(judgement.verdict, Verdict::NoPoint);
    QCOMPARE(view.sequence(), QStringLiteral("R"));
  }
};

QTEST_GUILESS_MAIN(EnvelopeTest)
#include "envelope_test.moc"
