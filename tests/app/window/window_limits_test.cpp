// Where each condition stands, on the screen and on paper: the standing
// beside the CG field, the colours of the field at fault and the chart's
// "×" follow every key press both ways; every loading a pilot tried says
// where it stands and why, and marks the figure to fix; the standing is
// read by a screen reader; the printed load record carries the date, the
// loads, the three standings with their reasons and the blanks.

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "app/window/verdict_flag.h"
#include "chart/loading_chart.h"
#include "tests/app/window/window_harness.h"

namespace wbtest {
namespace {

using wb::LoadCondition;

// Basic figures 4012 / 3125 with a crew of four, cargo and fuel: the
// take-off weighs 5563 Lbs, above the envelope's 5500.
const QList<QPair<int, QString>> kOverweightTakeoff{
    {2, "170"}, {4, "155"}, {6, "180"}, {8, "170"}, {10, "50"}, {12, "20"},
    {14, "30"}, {18, "800"}, {22, "24"}, {26, "300"}};

const QColor kDarkRed(192, 0, 0);

using Entries = QList<QPair<int, QString>>;

QImage picture(wb::MainWindow& window) {
  QCoreApplication::processEvents();
  return window.grab().toImage();
}

}  // namespace

class WindowLimitsTest : public WindowTest {
  Q_OBJECT

 private:
  static void typeSheet(WindowHarness& h, const QList<QPair<int, QString>>& entries) {
    h.enterBasicFigures("4012", "3125");
    for (const auto& [field, text] : entries) h.typeInto(field, text);
  }
  static bool flagShown(WindowHarness& h, LoadCondition condition) {
    return h.window().verdictFlag(condition)->isVisible();
  }
  static QString standing(WindowHarness& h, LoadCondition condition) {
    wb::VerdictFlag* flag = h.window().verdictFlag(condition);
    return flag->isVisible() ? flag->word() : QString();
  }
  static QString explanation(WindowHarness& h, LoadCondition condition) {
    return h.window().verdictFlag(condition)->explanation();
  }
  static bool isMarked(WindowHarness& h, int field) {
    const QPalette& palette = h.txt(field)->palette();
    return palette.color(QPalette::Text) == kDarkRed && palette.color(QPalette::Base) == QColor(255, 228, 228);
  }
  static bool cgLooksOutside(WindowHarness& h, int field) {
    const QPalette& palette = h.txt(field)->palette();
    return palette.color(QPalette::Base) == kDarkRed && palette.color(QPalette::Text) == QColor(Qt::white);
  }
  static bool markerIsCross(WindowHarness& h, LoadCondition condition) {
    return h.window().chart()->markers().at(static_cast<std::size_t>(condition)).outside;
  }

 private slots:
  // The loadings a pilot tried, each with the standing of one condition,
  // the first line of its explanation, and the field that turns white on
  // dark red (a weight for a weight limit, a CG for a CG limit) or is
  // marked as the figure to fix.
  void everyConditionSaysWhereItStands_data() {
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<int>("condition");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("why");
    QTest::addColumn<int>("redField");
    QTest::addColumn<int>("markedField");
    const int zeroFuel = int(LoadCondition::ZeroFuel), takeoff = int(LoadCondition::Takeoff),
              landing = int(LoadCondition::Landing);
    QTest::newRow("two people, full tanks")
        << Entries{{2, "180"}, {4, "160"}, {18, "1032"}, {22, "24"}, {26, "300"}} << takeoff << "判定なし"
        << "離陸時燃料 1008 Lbs は燃料のモーメント表（60〜996 Lbs）の範囲外です" << -1 << 23;
    QTest::newRow("within limits where the CG table has no figure")
        << Entries{{2, "180"}, {4, "170"}, {6, "200"}, {8, "200"}, {12, "100"}, {14, "120"}, {18, "500"}, {22, "24"}, {26, "200"}}
        << takeoff << "限界内"
        << "離陸：モーメント/100 4619 は 5458 Lbs での前方限界 4261.8 と後方限界 4698.3 の間にあります" << -1 << -1;
    QTest::newRow("aft by one moment/100, in the sheet's figures")
        << Entries{{2, "170"}, {6, "200"}, {8, "150"}, {12, "200"}, {14, "120"}, {18, "180"}, {22, "24"}} << takeoff
        << "後方限界外" << "離陸：モーメント/100 4310 は 5008 Lbs での後方限界 4309.3 を 0.7 超えています" << 33 << -1;
    QTest::newRow("forward with no fuel: zero fuel")
        << Entries{{2, "200"}, {4, "200"}, {10, "169"}} << zeroFuel << "前方限界外"
        << "無燃料：モーメント/100 3451 は 4581 Lbs での前方限界 3451.6 を 0.6 下回っています" << 32 << -1;
    QTest::newRow("forward with no fuel: take-off has none")
        << Entries{{2, "200"}, {4, "200"}, {10, "169"}} << takeoff << "判定なし" << "搭載燃料がありません（0 Lbs）" << -1 << -1;
    QTest::newRow("forward with no fuel: nor landing")
        << Entries{{2, "200"}, {4, "200"}, {10, "169"}} << landing << "判定なし"
        << "フライト消費燃料がありません（0 Lbs）" << -1 << -1;
    QTest::newRow("a seat of 17 Lbs") << Entries{{2, "17"}, {18, "600"}, {26, "300"}} << landing << "判定なし"
                                      << "前席-1 の 17 Lbs は座席のモーメント表（100〜200 Lbs）の範囲外です" << -1 << 2;
    QTest::newRow("54 Lbs left at landing")
        << Entries{{2, "170"}, {18, "102"}, {22, "24"}, {26, "24"}} << landing << "判定なし"
        << "着陸時残燃料 54 Lbs は燃料のモーメント表（60〜996 Lbs）の範囲外です" << -1 << 28;
    QTest::newRow("a flight burn above the fuel")
        << Entries{{2, "170"}, {18, "300"}, {22, "24"}, {26, "400"}} << landing << "判定なし"
        << "フライト消費燃料 400 Lbs が離陸時燃料 276 Lbs を超えています" << -1 << 26;
    QTest::newRow("the overweight take-off") << kOverweightTakeoff << takeoff << "重量超過"
                                             << "離陸重量 5563 Lbs は最大重量 5500 Lbs を 63 Lbs 超えています" << 24 << -1;
  }
  void everyConditionSaysWhereItStands() {
    QFETCH(Entries, entries);
    QFETCH(int, condition);
    QFETCH(QString, word);
    QFETCH(QString, why);
    QFETCH(int, redField);
    QFETCH(int, markedField);
    WindowHarness h;
    typeSheet(h, entries);
    const auto which = static_cast<LoadCondition>(condition);
    QCOMPARE(standing(h, which), word);
    QCOMPARE(explanation(h, which).section(u'\n', 0, 0), why);
    // A verdict states the limits at the condition's weight; none, nothing more.
    QCOMPARE(explanation(h, which).contains(u'\n'), word != QStringLiteral("判定なし"));
    QCOMPARE(h.window().verdictFlag(which)->inkColour(),
             word == QStringLiteral("限界内")    ? h.window().palette().color(QPalette::WindowText)
             : word == QStringLiteral("判定なし") ? QColor(128, 128, 128)
                                               : kDarkRed);
    const wb::ConditionFields fields = wb::conditionFields(which);
    for (int field : {fields.weight, fields.cg}) QCOMPARE(cgLooksOutside(h, field), field == redField);
    if (markedField >= 0) {
      QVERIFY(isMarked(h, markedField));
      QCOMPARE(h.txt(markedField)->toolTip(), why);
    }
    // The CG field keeps the table's figure and carries the standing for a
    // screen reader.
    QVERIFY(h.txt(fields.cg)->accessibleDescription().startsWith(word + QStringLiteral("：") + why));
    QCOMPARE(h.boxes().prompts().isEmpty(), true);  // a standing is no warning
  }

  // The worked example: within limits three times, in the window's colour.
  void workedExampleIsWithinLimitsThrice() {
    WindowHarness h;
    typeSheet(h, {{2, "170"}, {4, "155"}, {10, "50"}, {12, "20"}, {14, "30"}, {18, "600"}, {22, "24"}, {26, "300"}});
    for (LoadCondition condition : wb::kConditions) {
      QCOMPARE(standing(h, condition), QStringLiteral("限界内"));
      QVERIFY(!cgLooksOutside(h, wb::conditionFields(condition).cg));
      QVERIFY(!markerIsCross(h, condition));
    }
    QCOMPARE(h.text(32), QStringLiteral(" 77.97"));
    // No field is marked on a sheet typed right.
    for (int field = 0; field < wb::kFieldCount; ++field) QVERIFY2(!isMarked(h, field), qPrintable(QString::number(field)));
  }

  // A basic figure out of its band: no standing, and the field says why.
  void basicFigureOutOfBandIsMarked() {
    WindowHarness h([](const QString& stored) { writeFile(stored, "412\r\n3125\r\n"); });
    for (LoadCondition condition : wb::kConditions) QCOMPARE(standing(h, condition), QString());
    QVERIFY(isMarked(h, 0));
    QCOMPARE(h.txt(0)->toolTip(), QStringLiteral("基本重量は 3400〜5500 Lbs です"));
    QVERIFY(!isMarked(h, 1));
    h.clickInto(16);
    h.typeInto(0, "4012");
    QVERIFY(!isMarked(h, 0));
    QCOMPARE(standing(h, LoadCondition::ZeroFuel), QStringLiteral("限界内"));
  }

  // An entry not typed yet is no fault: its tooltip tells what is missing,
  // but it is not marked; the first figure typed into it takes the note.
  void anEmptyEntryIsNotMarked() {
    WindowHarness h;
    typeSheet(h, {{2, "170"}});
    QCOMPARE(h.txt(18)->toolTip(), QStringLiteral("搭載燃料がありません（0 Lbs）"));
    QVERIFY(!isMarked(h, 18));
    h.typeInto(18, "0");
    QVERIFY(isMarked(h, 18));
    h.typeKeys("6");
    QVERIFY(!isMarked(h, 18));
    QCOMPARE(h.txt(18)->toolTip(), QString::fromUtf8(wb::kFuelTip.data(), int(wb::kFuelTip.size())));
  }

  void fullWidthDigitsSayHowToType() {
    WindowHarness h;
    typeSheet(h, {{2, "170"}});
    h.clickInto(18);
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("６"));
    QApplication::sendEvent(h.txt(18), &key);
    h.settle();
    QCOMPARE(h.text(18), QStringLiteral("６"));
    QVERIFY(isMarked(h, 18));
    QCOMPARE(h.txt(18)->toolTip(), QStringLiteral("半角数字で入力してください"));
    QCOMPARE(explanation(h, LoadCondition::Takeoff), QStringLiteral("搭載燃料：半角数字で入力してください"));
  }

  // A colour scheme changed while a condition is outside: the field at
  // fault stays white on dark red, the others follow the new scheme.
  void paletteChangeKeepsTheOutsideLook() {
    WindowHarness h;
    typeSheet(h, kOverweightTakeoff);
    QPalette scheme = h.window().palette();
    scheme.setColor(QPalette::Highlight, QColor(0, 128, 0));
    scheme.setColor(QPalette::WindowText, QColor(0, 0, 128));
    h.window().setPalette(scheme);
    QCoreApplication::processEvents();
    QVERIFY(cgLooksOutside(h, 24));
    QCOMPARE(h.txt(30)->palette().color(QPalette::Text), QColor(0, 128, 0));
    QCOMPARE(h.txt(33)->palette().color(QPalette::Text), QColor(0, 128, 0));
    QCOMPARE(h.window().verdictFlag(LoadCondition::ZeroFuel)->inkColour(), QColor(0, 0, 128));
  }

  void overweightTakeoffIsFlaggedAndClearsAgain() {
    WindowHarness h;
    typeSheet(h, kOverweightTakeoff);
    QCOMPARE(h.text(24), QStringLiteral("5563"));
    QCOMPARE(h.text(33), QStringLiteral(" 82.16"));  // the table still gives a figure
    QCOMPARE(standing(h, LoadCondition::Takeoff), QStringLiteral("重量超過"));
    QVERIFY(cgLooksOutside(h, 24));
    QVERIFY(!cgLooksOutside(h, 33));
    QVERIFY(markerIsCross(h, LoadCondition::Takeoff));
    for (auto [condition, cgField] : {std::pair{LoadCondition::ZeroFuel, 32}, {LoadCondition::Landing, 34}}) {
      QCOMPARE(standing(h, condition), QStringLiteral("限界内"));
      QVERIFY(!cgLooksOutside(h, cgField));
      QVERIFY(!markerIsCross(h, condition));
    }

    // One digit less fuel (80 Lbs, 56 at take-off): below the fuel table,
    // no verdict; the digit back: out again.
    h.clickInto(18);
    h.press(Qt::Key_End);
    h.press(Qt::Key_Backspace);
    QCOMPARE(standing(h, LoadCondition::Takeoff), QStringLiteral("判定なし"));
    QVERIFY(!cgLooksOutside(h, 24));
    QVERIFY(!markerIsCross(h, LoadCondition::Takeoff));
    h.typeKeys("0");
    QCOMPARE(standing(h, LoadCondition::Takeoff), QStringLiteral("重量超過"));
    QVERIFY(cgLooksOutside(h, 24));
    QVERIFY(markerIsCross(h, LoadCondition::Takeoff));
    QCOMPARE(h.boxes().prompts(), QStringList());  // a verdict is no warning
  }

  void forwardZeroFuelIsFlagged() {
    WindowHarness h;
    typeSheet(h, {{2, "170"}, {10, "300"}});
    wb::VerdictFlag* flag = h.window().verdictFlag(LoadCondition::ZeroFuel);
    QVERIFY(flag->isVisible());
    QCOMPARE(flag->word(), QStringLiteral("前方限界外"));
    QVERIFY(flag->toolTip().contains(QStringLiteral("下回っています")));
    QVERIFY(cgLooksOutside(h, 32));
    // No fuel: take-off and landing have no point, and say so.
    QCOMPARE(standing(h, LoadCondition::Takeoff), QStringLiteral("判定なし"));
    QCOMPARE(standing(h, LoadCondition::Landing), QStringLiteral("判定なし"));
  }

  // A condition that goes outside and comes back leaves the window, pixel
  // for pixel, as it was before.
  void windowComesBackAfterAnOutsideLoading() {
    WindowHarness h;
    typeSheet(h, {{2, "170"}, {4, "155"}, {10, "50"}, {12, "20"}, {14, "30"}, {18, "600"}, {22, "24"}, {26, "300"}});
    h.clickInto(16);
    const QImage within = picture(h.window());
    // Nose cargo 300: zero fuel goes forward of the envelope; back to 50.
    h.typeInto(10, "300");
    QCOMPARE(standing(h, LoadCondition::ZeroFuel), QStringLiteral("前方限界外"));
    QVERIFY(picture(h.window()) != within);
    h.clickInto(16);  // a click into the focused field would only move the cursor
    h.typeInto(10, "50");
    h.clickInto(16);
    QCOMPARE(picture(h.window()), within);
  }

  void standingIsReadByAScreenReader() {
    WindowHarness h;
    QSignalSpy changes(&h.window(), &wb::MainWindow::standingChanged);
    typeSheet(h, kOverweightTakeoff);
    QAccessibleInterface* flag = QAccessible::queryAccessibleInterface(h.window().verdictFlag(LoadCondition::Takeoff));
    QVERIFY(flag != nullptr);
    QCOMPARE(flag->role(), QAccessible::StaticText);
    QCOMPARE(flag->text(QAccessible::Name), QStringLiteral("重量超過"));
    QVERIFY(flag->text(QAccessible::Description).contains(QStringLiteral("63 Lbs 超えています")));
    QVERIFY(!flag->state().invisible);
    QAccessibleInterface* cg = QAccessible::queryAccessibleInterface(h.txt(33));
    QVERIFY(cg->text(QAccessible::Description).startsWith(QStringLiteral("重量超過：離陸重量 5563 Lbs")));
    // Each change of standing is told once, in the order it came; a key
    // that keeps every standing tells nothing.
    QStringList takeoff;
    for (const QList<QVariant>& change : changes) {
      if (change.at(0).value<LoadCondition>() == LoadCondition::Takeoff) takeoff << change.at(1).toString();
    }
    // No fuel, then 8, 80 and 800 Lbs loaded (the taxi and flight burns follow).
    QCOMPARE(takeoff, (QStringList{"判定なし", "限界内", "重量超過"}));
    changes.clear();
    h.typeInto(10, "40");  // nose cargo 4, then 40 Lbs: every standing stays
    QCOMPARE(changes.count(), 0);
  }

  // Every reason fits its flag, between the CG field and the chart's moment
  // figures, inside the window, and no two flags meet.
  void flagsFitBesideTheirRowsAndClearOfTheChart() {
    WindowHarness h;
    const std::array<std::pair<LoadCondition, wb::Verdict>, 3> longest{
        {{LoadCondition::ZeroFuel, wb::Verdict::Forward},
         {LoadCondition::Takeoff, wb::Verdict::Aft},
         {LoadCondition::Landing, wb::Verdict::Forward}}};
    QRect above;
    wb::LoadSheet sheet = h.window().sheet();
    sheet.guardPassed = true;  // a computed sheet: standings shown
    for (const auto& [condition, verdict] : longest) {
      wb::VerdictFlag* flag = h.window().verdictFlag(condition);
      sheet.judgements.at(static_cast<std::size_t>(condition)) = {verdict, 1.0, 3500.0, 4000.0};
      flag->showStanding(sheet);
      QCOMPARE(flag->word().size(), 5);
      const QRect box = flag->geometry();
      const QFontMetrics metrics(flag->font());
      const int cgField = wb::conditionFields(condition).cg;
      QVERIFY2(box.left() > h.txt(cgField)->geometry().right(), qPrintable(QString::number(box.left())));
      QVERIFY2(box.right() < 6360 / 15, qPrintable(QString::number(box.right())));  // the moment figures
      QVERIFY(QRect(QPoint(), h.window().size()).contains(box));
      QVERIFY(metrics.horizontalAdvance(QStringLiteral("界")) <= box.width());
      QVERIFY(metrics.horizontalAdvance(QStringLiteral("界")) * flag->word().size() <= box.height());
      // Level with its row.
      QVERIFY(box.top() <= h.txt(cgField)->geometry().bottom() && box.bottom() >= h.txt(cgField)->geometry().top());
      QVERIFY(!box.intersects(above));
      above = box;
    }
  }

  void printedRecordCarriesDateVerdictsAndBlanks() {
    WindowHarness h;
    typeSheet(h, kOverweightTakeoff);
    h.window().setClock([] { return QDateTime(QDate(2027, 1, 2), QTime(14, 5, 37)); });
    const QString text = printedRecordText(h.window());
    if (text.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    QCOMPARE(text.count(u'\f'), 1);  // one page
    const auto lineWith = [&text](const QStringList& words) { return hasLineWith(text, words); };
    QVERIFY2(lineWith({"Quillmont 26 TARVEN", "2027/01/02 14:05"}), qPrintable(text));
    QVERIFY2(lineWith({"無燃料重量", "4787", "3881", "81.05", "限界内"}), qPrintable(text));
    QVERIFY2(lineWith({"離陸重量", "5563", "4519", "82.16", "重量超過"}), qPrintable(text));
    QVERIFY2(lineWith({"離陸重量 5563 Lbs は最大重量 5500 Lbs を 63 Lbs 超えています"}), qPrintable(text));
    QVERIFY2(lineWith({"着陸重量", "5263", "4266", "80.98", "限界内"}), qPrintable(text));
    QVERIFY2(lineWith({"5263 Lbs での限界：モーメント/100"}), qPrintable(text));
    // The loads as text: each entry and moment, and the fuel figures.
    QVERIFY2(lineWith({"基本重量", "4012", "3125"}), qPrintable(text));
    QVERIFY2(lineWith({"後席-1", "180", "216"}), qPrintable(text));
    QVERIFY2(lineWith({"ランプ重量", "5587"}), qPrintable(text));
    QVERIFY2(lineWith({"離陸時燃料", "776", "638"}), qPrintable(text));
    QVERIFY2(lineWith({"着陸時残燃料", "476", "385"}), qPrintable(text));
    QVERIFY2(lineWith({"最大重量 5500 Lbs", "重心限界は図の包絡線"}), qPrintable(text));
    QVERIFY2(lineWith({"登録記号", "機長", "区間", "署名"}), qPrintable(text));
  }

  // A condition without a point is recorded as such, not as within limits.
  void recordSaysWhenAConditionHasNoPoint() {
    WindowHarness h;
    typeSheet(h, {{2, "170"}});
    const wb::LoadRecord record = h.window().loadRecord();
    QCOMPARE(record.conditions[0].verdict, QStringLiteral("限界内"));
    QCOMPARE(record.conditions[1].verdict, QStringLiteral("判定なし"));
    QCOMPARE(record.conditions[2].verdict, QStringLiteral("判定なし"));
    QCOMPARE(record.conditions[0].cg, QStringLiteral("77.71"));
    QCOMPARE(record.conditions[1].explanation, QStringLiteral("搭載燃料がありません（0 Lbs）"));
    QCOMPARE(record.conditions[1].limits, QString());
    QVERIFY(record.conditions[0].limits.startsWith(QStringLiteral("4182 Lbs での限界")));
  }
};

}  // namespace wbtest

WBTEST_GUI_MAIN(wbtest::WindowLimitsTest)
#include "window_limits_test.moc"
