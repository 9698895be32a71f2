// Moving through the sheet: Enter walks the twelve entry fields, Tab visits
// the entry fields and the buttons, and a field selects its whole text
// however the focus reaches it.

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "app/window/aircraft_choice.h"
#include "app/window/navigation.h"
#include "app/window/sheet_layout.h"
#include "window_harness.h"

namespace wbtest {

class WindowNavigationTest : public WindowTest {
  Q_OBJECT

 private slots:
  void enterWalk_data();
  void enterWalk();
  void enterInAResultFieldOnlyClearsWarned();
  void tabOrder();
  void backtabOrder();
  void clickSelectsWholeText_data();
  void clickSelectsWholeText();
  void quickClickBackSelectsWholeText_data();
  void quickClickBackSelectsWholeText();
  void keysThatClearWarned_data();
  void keysThatClearWarned();
  void startsWithFocusInBasicWeight();
};

void WindowNavigationTest::enterWalk_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  const QList<QPair<int, int>> walk{{0, 1},   {1, 2},   {2, 4},   {4, 6},   {6, 8},   {8, 10},
                                    {10, 12}, {12, 14}, {14, 18}, {18, 22}, {22, 26}, {26, 0}};
  for (const auto& [from, to] : walk) {
    QTest::addRow("txt(%d) to txt(%d)", from, to) << from << to;
  }
}

void WindowNavigationTest::enterWalk() {
  QFETCH(int, from);
  QFETCH(int, to);
  QCOMPARE(wb::enterTarget(from), std::optional<int>(to));

  // The basic figures stay empty: no pass, so nothing can warn on the way.
  WindowHarness h;
  h.txt(to)->setText("12");
  h.clickInto(from);
  QCOMPARE(h.focusedField(), from);
  h.press(Qt::Key_Return);
  QCOMPARE(h.focusedField(), to);
  QVERIFY(h.hasWholeTextSelected(to));
  QCOMPARE(h.boxes().prompts(), QStringList());
}

void WindowNavigationTest::enterInAResultFieldOnlyClearsWarned() {
  WindowHarness h;
  for (int field = 0; field < wb::kFieldCount; ++field) {
    if (wb::kFields[field].editable) continue;
    QCOMPARE(wb::enterTarget(field), std::nullopt);
    h.clickInto(field);
    h.window().sheet().warned = -1;
    h.press(Qt::Key_Return);
    QCOMPARE(h.focusedField(), field);
    QCOMPARE(h.window().sheet().warned, std::int16_t{0});
  }
}

namespace {

// The Tab order typed again: the entry fields down the sheet, then the
// buttons print, exit, recalculate (not in their order on the screen), and
// PDF保存 last.
const QList<QPair<bool, int>> kTabStops{{false, 0},  {false, 1},  {false, 2},  {false, 4},  {false, 6},
                                        {false, 8},  {false, 10}, {false, 12}, {false, 14}, {false, 18},
                                        {false, 22}, {false, 26}, {true, 0},   {true, 1},   {true, 2},
                                        {true, 3}};

QWidget* tabStop(WindowHarness& h, const QPair<bool, int>& stop) {
  return stop.first ? static_cast<QWidget*>(h.window().cmd(stop.second)) : h.txt(stop.second);
}

QWidget* aircraftBox(WindowHarness& h) { return h.window().aircraftChoice()->comboBox(); }

}  // namespace

void WindowNavigationTest::tabOrder() {
  WindowHarness h;
  QCOMPARE(h.focusedField(), 0);
  // Two rounds: after the buttons, the aircraft's registration, and from
  // there the Tab key comes back to txt(0).
  for (int round = 0; round < 2; ++round) {
    for (const auto& stop : kTabStops) {
      QCOMPARE(h.window().focusWidget(), tabStop(h, stop));
      h.press(Qt::Key_Tab);
    }
    QCOMPARE(h.window().focusWidget(), aircraftBox(h));
    h.press(Qt::Key_Tab);
  }
  QCOMPARE(h.focusedField(), 0);
  // The Tab key clears nothing: it types no character.
  QCOMPARE(h.window().sheet().warned, std::int16_t{0});
}

void WindowNavigationTest::backtabOrder() {
  WindowHarness h;
  h.press(Qt::Key_Tab, Qt::ShiftModifier);
  QCOMPARE(h.window().focusWidget(), aircraftBox(h));
  for (auto stop = kTabStops.crbegin(); stop != kTabStops.crend(); ++stop) {
    h.press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(h.window().focusWidget(), tabStop(h, *stop));
  }
}

void WindowNavigationTest::clickSelectsWholeText_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<bool>("resultField");
  QTest::newRow("entry txt(2)") << 2 << false;
  QTest::newRow("entry txt(22)") << 22 << false;
  QTest::newRow("result txt(16)") << 16 << true;
  QTest::newRow("CG txt(32)") << 32 << true;
}

void WindowNavigationTest::clickSelectsWholeText() {
  QFETCH(int, field);
  QFETCH(bool, resultField);
  WindowHarness h;
  h.enterBasicFigures("4012", "3125");
  h.txt(2)->setText("123");  // a pass: the result fields hold text
  if (!resultField) h.txt(field)->setText("123");
  QVERIFY(!h.text(field).isEmpty());
  h.clickInto(0);

  // Clicking at the left edge would put the cursor there; the field still
  // selects its whole text.
  QTest::mouseClick(h.txt(field), Qt::LeftButton, Qt::NoModifier, QPoint(4, 8));
  QCOMPARE(h.focusedField(), field);
  QVERIFY(h.hasWholeTextSelected(field));

  // A second click into the focused field places the cursor as usual.
  QTest::mouseClick(h.txt(field), Qt::LeftButton, Qt::NoModifier, QPoint(4, 8));
  QVERIFY(!h.txt(field)->hasSelectedText());

  // Reaching it again, from another field, selects again.
  h.clickInto(0);
  h.clickInto(field);
  QVERIFY(h.hasWholeTextSelected(field));
}

// How the focus leaves txt(22) between two quick clicks into it; a click
// elsewhere would part them.
enum class Away { Warning, Enter, Tab };

void WindowNavigationTest::quickClickBackSelectsWholeText_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<Away>("away");
  // The aft cargo over its limit warns at the first key in txt(22) and
  // takes the focus to txt(14), where 80 is typed.
  QTest::newRow("blank, a warning") << " " << Away::Warning;
  QTest::newRow("blank, Enter") << " " << Away::Enter;
  QTest::newRow("figures and a blank, Tab") << "1 7" << Away::Tab;
  QTest::newRow("figures, Enter") << "17" << Away::Enter;
}

// The second of two quick clicks on one place reaches the field as a
// double-click, which selects the word under the pointer: a blank has
// none, "1 7" the 1 alone. Coming back into the field it is a click that
// brings the focus, and selects the whole text.
void WindowNavigationTest::quickClickBackSelectsWholeText() {
  QFETCH(QString, typed);
  QFETCH(Away, away);
  if (away == Away::Warning) expectBoxes();
  WindowHarness h;
  h.enterBasicFigures("4012", "3125");
  if (away == Away::Warning) {
    h.typeInto(14, "666");
    h.press(Qt::Key_Return);
  }
  h.clickThroughWindow(22);
  h.typeKeys(typed);
  switch (away) {
    case Away::Warning:
      QCOMPARE(h.focusedField(), 14);
      h.typeKeys("80");
      break;
    case Away::Enter: h.press(Qt::Key_Return); break;
    case Away::Tab: h.press(Qt::Key_Tab); break;
  }
  QVERIFY(h.focusedField() != 22);

  h.clickThroughWindow(22, WindowHarness::Timing::Soon);
  QCOMPARE(h.focusedField(), 22);
  QCOMPARE(h.text(22), typed);
  QVERIFY(h.hasWholeTextSelected(22));

  // That click has had its say: a later one at the left edge (away from
  // the line edit's triple-click) places the cursor as usual.
  QTest::mouseClick(h.txt(22), Qt::LeftButton, Qt::NoModifier, QPoint(4, 8));
  QVERIFY(!h.txt(22)->hasSelectedText());
}

void WindowNavigationTest::keysThatClearWarned_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("clears");
  QTest::newRow("digit") << int(Qt::Key_5) << "5" << true;
  QTest::newRow("letter") << int(Qt::Key_A) << "a" << true;
  QTest::newRow("full stop") << int(Qt::Key_Period) << "." << true;
  QTest::newRow("Enter") << int(Qt::Key_Return) << "\r" << true;
  QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "\r" << true;
  QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "\b" << true;
  QTest::newRow("Tab") << int(Qt::Key_Tab) << "\t" << false;
  QTest::newRow("Delete") << int(Qt::Key_Delete) << QString(QChar(0x7f)) << false;
  QTest::newRow("left arrow") << int(Qt::Key_Left) << "" << false;
  QTest::newRow("Shift alone") << int(Qt::Key_Shift) << "" << false;
  QTest::newRow("Control alone") << int(Qt::Key_Control) << "" << false;
}

void WindowNavigationTest::keysThatClearWarned() {
  QFETCH(int, key);
  QFETCH(QString, text);
  QFETCH(bool, clears);
  QCOMPARE(wb::typesCharacter(key, text), clears);

  // Through the field itself, in a result field so that no key changes text.
  WindowHarness h;
  h.clickInto(16);
  h.window().sheet().warned = -1;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(h.txt(16), &press);
  QCOMPARE(h.window().sheet().warned, clears ? std::int16_t{0} : std::int16_t{-1});
}

void WindowNavigationTest::startsWithFocusInBasicWeight() {
  WindowHarness h;
  QCOMPARE(h.focusedField(), 0);
  QVERIFY(h.txt(0)->hasFocus());
}

}  // namespace wbtest

WBTEST_GUI_MAIN(wbtest::WindowNavigationTest)
#include "window_navigation_test.moc"
