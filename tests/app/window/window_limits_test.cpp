// The sheet's verdict on each condition, on the screen and on paper: the
// flag beside the CG field, the CG field's colours and the chart's "×"
// follow every key press both ways; a loading within limits looks exactly
// as the sheet without verdicts; the flag is read by a screen reader; the
// printed load record carries the date, the three verdicts and the blanks.

#include <QAccessible>
#include <QImage>
#include <QPrinter>
#include <QProcess>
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
  static bool cgLooksOutside(WindowHarness& h, int field) {
    const QPalette& palette = h.txt(field)->palette();
    return palette.color(QPalette::Base) == kDarkRed && palette.color(QPalette::Text) == QColor(Qt::white);
  }
  static bool markerIsCross(WindowHarness& h, LoadCondition condition) {
    return h.window().chart()->markers().at(static_cast<std::size_t>(condition)).outside;
  }

 private slots:
  void overweightTakeoffIsFlaggedAndClearsAgain() {
    WindowHarness h;
    typeSheet(h, kOverweightTakeoff);
    QCOMPARE(h.text(24), QStringLiteral("5563"));
    QCOMPARE(h.text(33), QStringLiteral(" 82.16"));  // the table still gives a figure
    wb::VerdictFlag* flag = h.window().verdictFlag(LoadCondition::Takeoff);
    QVERIFY(flag->isVisible());
    QCOMPARE(flag->text(), QStringLiteral("重量超過"));
    QCOMPARE(flag->toolTip(), QStringLiteral("離陸重量 5563 Lbs は最大重量 5500 Lbs を 63 Lbs 超えています。"));
    QVERIFY(cgLooksOutside(h, 33));
    QVERIFY(markerIsCross(h, LoadCondition::Takeoff));
    // Zero fuel and landing are within limits and look as always.
    for (auto [condition, cgField] : {std::pair{LoadCondition::ZeroFuel, 32}, {LoadCondition::Landing, 34}}) {
      QVERIFY(!flagShown(h, condition));
      QVERIFY(!cgLooksOutside(h, cgField));
      QVERIFY(!markerIsCross(h, condition));
    }

    // One digit less fuel (80 Lbs): within limits again; the digit back: out.
    h.clickInto(18);
    h.press(Qt::Key_End);
    h.press(Qt::Key_Backspace);
    QVERIFY(!flagShown(h, LoadCondition::Takeoff));
    QVERIFY(!cgLooksOutside(h, 33));
    QVERIFY(!markerIsCross(h, LoadCondition::Takeoff));
    h.typeKeys("0");
    QVERIFY(flagShown(h, LoadCondition::Takeoff));
    QVERIFY(cgLooksOutside(h, 33));
    QVERIFY(markerIsCross(h, LoadCondition::Takeoff));
    QCOMPARE(h.boxes().prompts(), QStringList());  // a verdict is no warning
  }

  void forwardZeroFuelIsFlagged() {
    WindowHarness h;
    typeSheet(h, {{2, "170"}, {10, "300"}});
    wb::VerdictFlag* flag = h.window().verdictFlag(LoadCondition::ZeroFuel);
    QVERIFY(flag->isVisible());
    QCOMPARE(flag->text(), QStringLiteral("前方限界外"));
    QVERIFY(flag->toolTip().contains(QStringLiteral("前方にあります")));
    QVERIFY(cgLooksOutside(h, 32));
    // No fuel: take-off and landing have no point, and no verdict.
    QVERIFY(!flagShown(h, LoadCondition::Takeoff));
    QVERIFY(!flagShown(h, LoadCondition::Landing));
  }

  // Within limits the window is, pixel for pixel, what it is without any
  // verdict, and stays so after a condition has been outside and come back.
  void withinLimitsLooksAsWithoutVerdicts() {
    WindowHarness h;
    typeSheet(h, {{2, "170"}, {4, "155"}, {10, "50"}, {12, "20"}, {14, "30"}, {18, "600"}, {22, "24"}, {26, "300"}});
    h.clickInto(16);
    const QImage judged = picture(h.window());

    wb::LoadSheet unjudged = h.window().sheet();
    unjudged.judgements = {};
    h.window().showResults(unjudged);
    QCOMPARE(picture(h.window()), judged);
    h.window().showResults(h.window().sheet());

    // Nose cargo 300: zero fuel goes forward of the envelope; back to 50.
    h.typeInto(10, "300");
    QVERIFY(flagShown(h, LoadCondition::ZeroFuel));
    h.clickInto(16);  // a click into the focused field would only move the cursor
    h.typeInto(10, "50");
    h.clickInto(16);
    QCOMPARE(picture(h.window()), judged);
  }

  void flagIsReadByAScreenReader() {
    WindowHarness h;
    typeSheet(h, kOverweightTakeoff);
    QAccessibleInterface* flag = QAccessible::queryAccessibleInterface(h.window().verdictFlag(LoadCondition::Takeoff));
    QVERIFY(flag != nullptr);
    QCOMPARE(flag->role(), QAccessible::StaticText);
    QCOMPARE(flag->text(QAccessible::Name), QStringLiteral("重量超過"));
    QVERIFY(flag->text(QAccessible::Description).contains(QStringLiteral("63 Lbs 超えています")));
    QVERIFY(!flag->state().invisible);
    QVERIFY(QAccessible::queryAccessibleInterface(h.window().verdictFlag(LoadCondition::Landing))->state().invisible);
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
    for (const auto& [condition, verdict] : longest) {
      wb::VerdictFlag* flag = h.window().verdictFlag(condition);
      flag->showJudgement({verdict, 1.0, 80.0}, 4500);
      const QRect box = flag->geometry();
      const QFontMetrics metrics(flag->font());
      const int cgField = wb::conditionFields(condition).cg;
      QVERIFY2(box.left() > h.txt(cgField)->geometry().right(), qPrintable(QString::number(box.left())));
      QVERIFY2(box.right() < 6360 / 15, qPrintable(QString::number(box.right())));  // the moment figures
      QVERIFY(QRect(QPoint(), h.window().size()).contains(box));
      QVERIFY(metrics.horizontalAdvance(QStringLiteral("界")) <= box.width());
      QVERIFY(metrics.horizontalAdvance(QStringLiteral("界")) * flag->text().size() <= box.height());
      // Level with its row.
      QVERIFY(box.top() <= h.txt(cgField)->geometry().bottom() && box.bottom() >= h.txt(cgField)->geometry().top());
      QVERIFY(!box.intersects(above));
      above = box;
    }
  }

  void printedRecordCarriesDateVerdictsAndBlanks() {
    const QString pdfToText = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdfToText.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    WindowHarness h;
    typeSheet(h, kOverweightTakeoff);
    h.window().setClock([] { return QDateTime(QDate(2027, 1, 2), QTime(14, 5, 37)); });
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setOutputFileName(dir.filePath("record.pdf"));
    const wb::LoadRecord record = h.window().loadRecord();
    QVERIFY(wb::printWindowOn(&h.window(), printer, &record).printed);

    QProcess process;
    process.start(pdfToText, {QStringLiteral("-layout"), dir.filePath("record.pdf"), QStringLiteral("-")});
    QVERIFY(process.waitForFinished(20000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    QCOMPARE(text.count(u'\f'), 1);  // one page
    const QStringList lines = text.split(u'\n');
    const auto lineWith = [&lines](const QStringList& words) {
      for (const QString& line : lines) {
        if (std::all_of(words.begin(), words.end(), [&line](const QString& w) { return line.contains(w); }))
          return true;
      }
      return false;
    };
    QVERIFY2(lineWith({"Quillmont 26 TARVEN", "2027/01/02 14:05"}), qPrintable(text));
    QVERIFY2(lineWith({"無燃料重量", "4787", "3881", "81.05", "限界内"}), qPrintable(text));
    QVERIFY2(lineWith({"離陸重量", "5563", "4519", "82.16", "重量超過", "63 Lbs"}), qPrintable(text));
    QVERIFY2(lineWith({"着陸重量", "5263", "4266", "80.98", "限界内"}), qPrintable(text));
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
  }
};

}  // namespace wbtest

WBTEST_GUI_MAIN(wbtest::WindowLimitsTest)
#include "window_limits_test.moc"
