// Typing into the load sheet: every change of an entry recalculates once,
// keystroke by keystroke, and the results appear in the fields.

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/window/sheet_layout.h"
#include "chart/load_markers.h"
#include "chart/loading_chart.h"
#include "engine/load_sheet.h"
#include "tests/support/worked_example.h"
#include "window_harness.h"

namespace wbtest {

class WindowTypingTest : public WindowTest {
  Q_OBJECT

 private slots:
  void typicalRoadKeystrokeByKeystroke();
  void onePassPerChange_data();
  void onePassPerChange();
  void basicFiguresRecalculateAtOnce();
  void inputMethodOffOnEntryFieldsOnly();
  void resultWritesStartNoPass();
  void workedExample_data();
  void workedExample();
  void maximumLengths_data();
  void maximumLengths();
  void pastesNeverHoldHalfACharacter_data();
  void pastesNeverHoldHalfACharacter();
  void taxiBurnTakesAMillionCharacters();
  void lettersAreAcceptedAndGiveNoFigures();
  void greyFieldsStayEmpty();
};

void WindowTypingTest::typicalRoadKeystrokeByKeystroke() {
  WindowHarness h;
  h.enterBasicFigures("4012", "3125");
  QCOMPARE(h.focusedField(), 2);
  const int before = h.passes();

  // Each key runs one pass; the partial entries already show their results.
  h.clickInto(2);
  QTest::keyClick(h.txt(2), '1');
  QCOMPARE(h.passes(), before + 1);
  QCOMPARE(h.text(16), QString("4013"));
  QTest::keyClick(h.txt(2), '7');
  QCOMPARE(h.passes(), before + 2);
  QCOMPARE(h.text(16), QString("4029"));
  QTest::keyClick(h.txt(2), '0');
  QCOMPARE(h.passes(), before + 3);

  QCOMPARE(h.text(2), QString("170"));
  QCOMPARE(h.text(3), QString("128"));
  QCOMPARE(h.text(16), QString("4182"));
  QCOMPARE(h.text(17), QString("3253"));
  QCOMPARE(h.text(32), QString(" 77.71"));
  QVERIFY(h.window().sheet().txt[32] == " 77.71");
  // The zero-fuel marker stands at 4182 Lbs, 3253 moment/100, worked out
  // by hand: T = 6840 - 782 x 2.4 - 105 = 4858.2 -> 4858, R = 6043 - 653 x
  // 2.71 - 105 = 4168.37 -> 4168, Left = 690 x 5.11 / 2 + 6790.
  const wb::MarkerPlacement& zeroFuel = h.window().chart()->markers()[0];
  QVERIFY(zeroFuel.shown);
  QCOMPARE(zeroFuel.top, 4858.0);
  QCOMPARE(zeroFuel.left, 8552.95f);
  QCOMPARE(zeroFuel.caption, std::string("ZFW  77.71"));
  QCOMPARE(h.boxes().prompts(), QStringList());

  h.press(Qt::Key_Return);
  QCOMPARE(h.focusedField(), 4);
  QVERIFY(h.hasWholeTextSelected(4));
  QCOMPARE(h.unexpectedBoxes(), QStringList());
}

void WindowTypingTest::onePassPerChange_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<int>("passes");
  QTest::newRow("front seat 1, three digits") << 2 << "170" << 3;
  QTest::newRow("rear seat 2, two digits") << 8 << "90" << 2;
  QTest::newRow("nose cargo, letters") << 10 << "ab" << 2;
  QTest::newRow("taxi burn, long entry") << 22 << "24.5" << 4;
  QTest::newRow("flight burn") << 26 << "300" << 3;
  // The first keys of a basic figure leave the guard's band: those passes
  // stop and blank the sheet, and only the complete figure gets through.
  QTest::newRow("basic weight") << 0 << "4100" << 1;
  QTest::newRow("basic moment") << 1 << "3100" << 1;
  QTest::newRow("read-only result field: none") << 16 << "12" << 0;
  QTest::newRow("beyond the length limit: none") << 4 << "1234" << 3;
}

void WindowTypingTest::onePassPerChange() {
  QFETCH(int, field);
  QFETCH(QString, keys);
  QFETCH(int, passes);
  WindowHarness h;
  h.enterBasicFigures("4012", "3125");
  h.clickInto(field);
  const int before = h.passes();
  QTest::keyClicks(h.txt(field), keys);
  QCOMPARE(h.passes() - before, passes);

  // Backspace is a change too; pressing it in an empty field is none.
  if (wb::kFields[field].editable) {
    h.txt(field)->selectAll();
    const int atFull = h.passes();
    h.press(Qt::Key_Backspace);
    // Emptying a basic figure stops the pass at the guard.
    const int expected = field <= 1 ? 0 : 1;
    QCOMPARE(h.passes() - atFull, expected);
    h.press(Qt::Key_Backspace);
    QCOMPARE(h.passes() - atFull, expected);
    if (field <= 1) QCOMPARE(h.text(16), QString());
  }
}

void WindowTypingTest::basicFiguresRecalculateAtOnce() {
  WindowHarness h;
  h.enterBasicFigures("4012", "3125");
  h.typeInto(2, "170");
  QCOMPARE(h.text(16), QString("4182"));

  // A corrected basic empty weight never stands beside results of the old one.
  h.clickInto(0);
  const int before = h.passes();
  QTest::keyClicks(h.txt(0), "4100");
  QCOMPARE(h.text(0), QString("4100"));
  QCOMPARE(h.text(16), QString("4270"));
  QCOMPARE(h.passes() - before, 1);  // "4", "41", "410" stop at the guard

  // A slip ("401" for 4012) blanks the sheet, silently; the full figure fills it again.
  h.txt(0)->selectAll();
  QTest::keyClicks(h.txt(0), "401");
  for (int field : {3, 16, 17, 20, 24, 25, 30, 31, 32, 33, 34}) QCOMPARE(h.text(field), QString());
  for (int caption = 20; caption <= 23; ++caption) QCOMPARE(h.window().lbl(caption)->text(), QString());
  for (const wb::MarkerPlacement& marker : h.window().chart()->markers()) QVERIFY(!marker.shown);
  QCOMPARE(h.text(2), QString("170"));
  QTest::keyClicks(h.txt(0), "2");
  QCOMPARE(h.text(16), QString("4182"));
  QCOMPARE(h.text(3), QString("128"));
  QCOMPARE(h.text(32), QString(" 77.71"));
  QVERIFY(h.window().chart()->markers()[0].shown);
  QCOMPARE(h.boxes().prompts(), QStringList());
}

// Full-width digits from an input method read as no number: the entry
// fields switch it off; the result fields keep what a read-only field has.
void WindowTypingTest::inputMethodOffOnEntryFieldsOnly() {
  WindowHarness h;
  QLineEdit readOnly;
  readOnly.setReadOnly(true);
  const QList<int> entries{0, 1, 2, 4, 6, 8, 10, 12, 14, 18, 22, 26};
  for (int field = 0; field < 35; ++field) {
    const bool enabled = h.txt(field)->testAttribute(Qt::WA_InputMethodEnabled);
    if (entries.contains(field)) {
      QVERIFY2(!enabled, qPrintable(QString::number(field)));
    } else {
      QCOMPARE(enabled, readOnly.testAttribute(Qt::WA_InputMethodEnabled));
    }
  }
  // Focus and a fresh undo history on every visit keep it off.
  h.clickInto(2);
  h.press(Qt::Key_Return);
  QVERIFY(!h.txt(4)->testAttribute(Qt::WA_InputMethodEnabled));
}

void WindowTypingTest::resultWritesStartNoPass() {
  WindowHarness h;
  h.enterBasicFigures("4012", "3125");
  // Two passes would also write the results twice, so every field's text
  // is compared with what one pass left in the model.
  const int before = h.passes();
  h.typeInto(18, "6");
  QCOMPARE(h.passes(), before + 1);
  for (const wb::FieldSpec& row : wb::kFields) {
    QCOMPARE(h.text(row.index), QString::fromStdString(h.window().sheet().txt[row.index]));
  }
  // Setting a field to the text it holds is no change.
  h.txt(18)->setText("6");
  QCOMPARE(h.passes(), before + 1);
}

void WindowTypingTest::workedExample_data() {
  QTest::addColumn<QString>("taxi");
  QTest::addColumn<QStringList>("results");  // "field=text"
  QTest::addColumn<QStringList>("gallons");  // Lbl(20)..Lbl(23)
  QTest::newRow("as typed") << "24"
                            << QStringList{"3=128", "5=116", "7=", "9=", "11=8", "13=30", "15=54",
                                           "16=4437", "17=3461", "23=469", "20=5037", "24=5013",
                                           "25=3930", "28=276", "29=218", "30=4713", "31=3679"}
                            << QStringList{"100 GAL", "96 GAL", "50 GAL", "46 GAL"};
  // The taxi field has no length limit, so fractions reach the results.
  QTest::newRow("half a pound more taxi burn")
      << "24.5" << QStringList{"16=4437", "20=5037", "24=5012.5", "28=275.5", "30=4712.5"}
      << QStringList{"100 GAL", "96 GAL", "50 GAL", "46 GAL"};
}

void WindowTypingTest::workedExample() {
  QFETCH(QString, taxi);
  QFETCH(QStringList, results);
  QFETCH(QStringList, gallons);
  WindowHarness h;
  for (const auto& [field, keys] : kWorkedExample) h.typeInto(field, field == 22 ? taxi : QString::fromLatin1(keys));

  for (const QString& result : results) {
    const int field = result.section('=', 0, 0).toInt();
    QCOMPARE(h.text(field), result.section('=', 1));
  }
  for (int i = 0; i < 4; ++i) QCOMPARE(h.window().lbl(20 + i)->text(), gallons[i]);
  QCOMPARE(h.boxes().prompts(), QStringList());
  QCOMPARE(h.unexpectedBoxes(), QStringList());
}

void WindowTypingTest::maximumLengths_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("shown");
  QTest::newRow("basic weight stops at 4") << 0 << "123456" << "1234";
  QTest::newRow("basic moment stops at 4") << 1 << "98765" << "9876";
  QTest::newRow("front seat stops at 3") << 2 << "12345" << "123";
  QTest::newRow("aft cargo stops at 3") << 14 << "abcd" << "abc";
  QTest::newRow("fuel loaded stops at 4") << 18 << "100000" << "1000";
  QTest::newRow("taxi burn takes any length") << 22 << "12345678901234567890"
                                              << "12345678901234567890";
  QTest::newRow("flight burn stops at 4") << 26 << "12345" << "1234";
}

void WindowTypingTest::maximumLengths() {
  QFETCH(int, field);
  QFETCH(QString, keys);
  QFETCH(QString, shown);
  WindowHarness h;  // no basic figures: no pass gets past the guard, no warning
  h.typeInto(field, keys);
  QCOMPARE(h.text(field), shown);
  QCOMPARE(QString::fromStdString(h.window().sheet().txt[field]), shown);
  QCOMPARE(h.boxes().prompts(), QStringList());
}

namespace {

// A pass reads every entry once; unoptimised and instrumented, each of the
// million characters costs many times more.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kPassBudgetNs = 250'000'000;
#else
constexpr qint64 kPassBudgetNs = 20'000'000;
#endif

QString emoji() { return QString::fromUtf8("\xF0\x9F\x98\x80"); }  // two UTF-16 units

}  // namespace

// The maximum lengths count UTF-16 units: a paste that does not fit is cut
// before a character made of two, never between its halves.
void WindowTypingTest::pastesNeverHoldHalfACharacter_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("before");  // typed first, the cursor then at its end
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("shown");
  QTest::newRow("weight: 401 and an emoji") << 0 << "" << "401" + emoji() << "401";
  QTest::newRow("weight: 40 and an emoji fit") << 0 << "" << "40" + emoji() << "40" + emoji();
  QTest::newRow("weight: two emoji, room for one") << 0 << "4" << emoji() + emoji()
                                                   << "4" + emoji();
  QTest::newRow("front seat: 1, 7 and an emoji") << 2 << "1" << "7" + emoji() << "17";
  QTest::newRow("taxi: emoji whole") << 22 << "" << emoji() + "12" + emoji()
                                     << emoji() + "12" + emoji();
}

void WindowTypingTest::pastesNeverHoldHalfACharacter() {
  QFETCH(int, field);
  QFETCH(QString, before);
  QFETCH(QString, pasted);
  QFETCH(QString, shown);
  WindowHarness h;
  h.typeInto(field, before);
  QApplication::clipboard()->setText(pasted);
  h.press(Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(h.text(field), shown);
  QCOMPARE(QString::fromStdString(h.window().sheet().txt[field]), shown);
  h.txt(field)->end(false);
  h.press(Qt::Key_Backspace);  // the last whole character goes at once
  QCOMPARE(h.text(field), shown.chopped(shown.endsWith(emoji()) ? 2 : 1));
}

// No maximum length at all, not Qt's default of 32 767; and a pass over a
// field of a million characters still takes no more than a few milliseconds.
void WindowTypingTest::taxiBurnTakesAMillionCharacters() {
  WindowHarness h;
  h.enterBasicFigures("4012", "3125");
  h.typeInto(18, "600");
  // Leading zeros: a plain figure of 12 that a paste's cleaning leaves whole.
  const QString taxi = QString(999998, u'0') + QStringLiteral("12");
  QApplication::clipboard()->setText(taxi);
  h.clickInto(22);
  QTest::keyClick(h.txt(22), Qt::Key_V, Qt::ControlModifier);
  h.settle();
  QCOMPARE(h.text(22).size(), taxi.size());
  // The pass read the whole paste: the results are those of a taxi burn of 12.
  WindowHarness typed;
  typed.enterBasicFigures("4012", "3125");
  typed.typeInto(18, "600");
  typed.typeInto(22, "12");
  for (int field : {23, 24, 25, 33}) QCOMPARE(h.text(field), typed.text(field));
  // Each key in another field runs one pass that reads the long field again.
  h.clickInto(26);
  QElapsedTimer timer;
  qint64 slowestNs = 0;
  for (const char key : {'3', '0', '0'}) {
    const int passes = h.passes();
    timer.start();
    QTest::keyClick(h.txt(26), key);
    slowestNs = std::max(slowestNs, timer.nsecsElapsed());
    QCOMPARE(h.passes(), passes + 1);
  }
  qInfo("slowest pass %.2f ms", slowestNs / 1e6);
  QVERIFY2(slowestNs < kPassBudgetNs, qPrintable(QString("slowest pass %1 ms").arg(slowestNs / 1e6)));
  QCOMPARE(h.boxes().prompts(), QStringList());
}

// Typed letters stay as typed; what they were read as never shows.
void WindowTypingTest::lettersAreAcceptedAndGiveNoFigures() {
  WindowHarness h;
  h.enterBasicFigures("4012", "3125");
  h.typeInto(2, "abc");
  QCOMPARE(h.text(2), QString("abc"));
  QCOMPARE(h.text(3), QString());
  QCOMPARE(h.text(16), QString());
  QCOMPARE(h.txt(2)->entryProblem(), wb::EntryProblem::NotAFigure);
}

void WindowTypingTest::greyFieldsStayEmpty() {
  WindowHarness h;
  h.enterBasicFigures("4012", "3125");
  h.typeInto(18, "600");
  h.typeInto(26, "300");
  for (int field : {19, 21, 27}) QCOMPARE(h.text(field), QString());
}

}  // namespace wbtest

WBTEST_GUI_MAIN(wbtest::WindowTypingTest)
#include "window_typing_test.moc"
