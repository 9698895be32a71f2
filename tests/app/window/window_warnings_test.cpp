// The limit warnings as the user meets them in the window: when each box
// appears, what it says, where the focus goes, and that no second box
// follows until a key is pressed.

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "window_harness.h"

namespace wbtest {
namespace {

const QString kFront1 = QString::fromUtf8(
    "前席-1の体重が 200Lbs 以上あるため、モーメントのデータが見つかりません. ");
const QString kFront2 = QString::fromUtf8(
    "前席-2の体重が 200Lbs 以上あるため、モーメントのデータが見つかりません. ");
const QString kSeatCargo = QString::fromUtf8("リアシートの搭載重量が 400Lbs 以上あります. ");
const QString kAftCargo = QString::fromUtf8("後部貨物室の搭載重量が 120Lbs 以上あります. ");
const QString kFuel = QString::fromUtf8("搭載燃料が 172GAL 以上あります. ");
const QString kBasicWeight = QString::fromUtf8("基本重量が 5500Lbs 以上あります. ");
const QString kTaxi = QString::fromUtf8("タクシー消費燃料が搭載燃料を超えています. ");
const QString kFlight = QString::fromUtf8("フライト消費燃料が使用可能な燃料を超えています. ");

}  // namespace

class WindowWarningsTest : public WindowTest {
  Q_OBJECT

 private slots:
  void warningBoxForm();
  void seatWarnsOnTheThirdDigit();
  void stationLimits_data();
  void stationLimits();
  void firstFailingStationOnly();
  void windowDeactivationIsNotLeaving();
  void taxiWarningOnEnterThenMovesOn();
  void flightWarningOnEnterRepeats();
  void noSecondWarningAfterTabOrClick_data();
  void noSecondWarningAfterTabOrClick();
  void basicWeightOnLeaving_data();
  void basicWeightOnLeaving();
  void clearButtonWarnsOnce();
  void noWarningBelowTheGuard();
  void buttonPressThatWarnsLeavesNothingHeld_data();
  void buttonPressThatWarnsLeavesNothingHeld();
  void quickHandAfterWarningsSelectsWholeText();
};

void WindowWarningsTest::warningBoxForm() {
  expectBoxes();
  WindowHarness h;
  h.enterBasicFigures("4012", "3125");
  h.typeInto(2, "201");
  QCOMPARE(h.boxes().boxes().size(), 1);
  const BoxSeen& box = h.boxes().boxes().first();
  QCOMPARE(box.title, QString::fromUtf8(" 確認"));
  QCOMPARE(box.text, kFront1);
  QCOMPARE(box.icon, QMessageBox::Warning);
  QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void WindowWarningsTest::seatWarnsOnTheThirdDigit() {
  expectBoxes();
  WindowHarness h;
  h.enterBasicFigures("4012", "3125");
  h.clickInto(2);
  QTest::keyClick(h.txt(2), '2');
  QTest::keyClick(h.txt(2), '5');
  QCOMPARE(h.boxes().prompts(), QStringList());
  QTest::keyClick(h.txt(2), '0');
  QCOMPARE(h.boxes().prompts(), QStringList{kFront1});
  QCOMPARE(h.focusedField(), 2);
  QCOMPARE(h.text(2), QString("250"));
  QVERIFY(h.hasWholeTextSelected(2));
  QCOMPARE(h.window().sheet().warned, std::int16_t{-1});

  // The next digit replaces the selection and warns no more: 5 is fine.
  QTest::keyClick(h.txt(2), '5');
  QCOMPARE(h.text(2), QString("5"));
  QCOMPARE(h.boxes().prompts().size(), 1);
  QCOMPARE(h.unexpectedBoxes(), QStringList());
}

void WindowWarningsTest::stationLimits_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("warning");  // empty: none
  QTest::newRow("front seat 2 at 200") << 4 << "200" << "";
  QTest::newRow("front seat 2 at 201") << 4 << "201" << kFront2;
  QTest::newRow("seat 50, below the rule") << 6 << "50" << "";
  QTest::newRow("rear-seat cargo 400") << 12 << "400" << "";
  QTest::newRow("rear-seat cargo 401") << 12 << "401" << kSeatCargo;
  QTest::newRow("aft cargo 120") << 14 << "120" << "";
  QTest::newRow("aft cargo 121") << 14 << "121" << kAftCargo;
  QTest::newRow("fuel 1032") << 18 << "1032" << "";
  QTest::newRow("fuel 1033") << 18 << "1033" << kFuel;
}

void WindowWarningsTest::stationLimits() {
  QFETCH(int, field);
  QFETCH(QString, keys);
  QFETCH(QString, warning);
  if (!warning.isEmpty()) expectBoxes();
  WindowHarness h;
  h.enterBasicFigures("4012", "3125");
  h.typeInto(field, keys);
  const QStringList expected = warning.isEmpty() ? QStringList() : QStringList{warning};
  QCOMPARE(h.boxes().prompts(), expected);
  QCOMPARE(h.text(field), keys);  // never refused or corrected
  QCOMPARE(h.focusedField(), field);
  if (!warning.isEmpty()) QVERIFY(h.hasWholeTextSelected(field));
}

void WindowWarningsTest::firstFailingStationOnly() {
  expectBoxes();
  WindowHarness h;
  h.enterBasicFigures("4012", "3125");
  h.typeInto(4, "250");
  QCOMPARE(h.boxes().prompts(), QStringList{kFront2});
  // While the warning is pending, passes stay silent.
  h.txt(14)->setText("150");
  QCOMPARE(h.boxes().prompts(), QStringList{kFront2});
  h.boxes().clear();

  // Both over their limits: the front seat comes first.
  h.typeInto(6, "5");
  QCOMPARE(h.boxes().prompts(), QStringList{kFront2});
  QCOMPARE(h.focusedField(), 4);
  QVERIFY(h.hasWholeTextSelected(4));
  h.boxes().clear();

  // The next key replaces 250; with the front seat within its limit the
  // aft cargo warns.
  h.typeKeys("1");
  QCOMPARE(h.text(4), QString("1"));
  QCOMPARE(h.boxes().prompts(), QStringList{kAftCargo});
  QCOMPARE(h.focusedField(), 14);
  QVERIFY(h.hasWholeTextSelected(14));
}

void WindowWarningsTest::windowDeactivationIsNotLeaving() {
  expectBoxes();
  WindowHarness h;
  h.enterBasicFigures("4012", "3125");
  h.typeInto(18, "100");
  h.typeInto(26, "200");  // more than the fuel there is: warns on leaving
  QCOMPARE(h.boxes().prompts(), QStringList());

  // Another window comes to the front and goes again.
  QWidget other;
  other.resize(200, 100);
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  QCOMPARE(h.window().focusWidget(), static_cast<QWidget*>(h.txt(26)));
  other.close();
  h.window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&h.window()));
  QCOMPARE(h.boxes().prompts(), QStringList());
  QCOMPARE(h.focusedField(), 26);

  // Really leaving it warns.
  h.clickInto(2);
  QCOMPARE(h.boxes().prompts(), QStringList{kFlight});
  QCOMPARE(h.focusedField(), 26);
}

void WindowWarningsTest::taxiWarningOnEnterThenMovesOn() {
  expectBoxes();
  WindowHarness h;
  h.enterBasicFigures("4012", "3125");
  h.typeInto(18, "100");
  h.typeInto(26, "50");
  h.typeInto(22, "150");
  QCOMPARE(h.boxes().prompts(), QStringList());
  h.press(Qt::Key_Return);
  QCOMPARE(h.boxes().prompts(), QStringList{kTaxi});
  QCOMPARE(h.focusedField(), 22);
  QVERIFY(h.hasWholeTextSelected(22));

  // fuelLoaded was reset, so the taxi test cannot fire again.
  h.press(Qt::Key_Return);
  QCOMPARE(h.focusedField(), 26);
  QCOMPARE(h.boxes().prompts(), QStringList{kTaxi});
  QCOMPARE(h.unexpectedBoxes(), QStringList());
}

void WindowWarningsTest::flightWarningOnEnterRepeats() {
  expectBoxes();
  WindowHarness h;
  h.enterBasicFigures("4012", "3125");
  h.typeInto(18, "100");
  h.typeInto(22, "10");
  h.typeInto(26, "200");
  h.press(Qt::Key_Return);
  QCOMPARE(h.boxes().prompts(), QStringList{kFlight});
  QCOMPARE(h.focusedField(), 26);
  h.press(Qt::Key_Return);
  QCOMPARE(h.boxes().prompts(), (QStringList{kFlight, kFlight}));
  QCOMPARE(h.focusedField(), 26);
  QVERIFY(h.hasWholeTextSelected(26));
}

void WindowWarningsTest::noSecondWarningAfterTabOrClick_data() {
  QTest::addColumn<bool>("byTab");
  QTest::newRow("Tab") << true;
  QTest::newRow("click") << false;
}

void WindowWarningsTest::noSecondWarningAfterTabOrClick() {
  QFETCH(bool, byTab);
  expectBoxes();
  WindowHarness h;
  h.enterBasicFigures("4012", "3125");
  h.typeInto(18, "100");
  h.typeInto(22, "10");
  h.typeInto(26, "200");
  h.clickInto(18);  // leaving txt(26): the flight warning
  QCOMPARE(h.boxes().prompts(), QStringList{kFlight});
  QCOMPARE(h.focusedField(), 26);

  // Leaving again without a key press stays silent, whatever the way.
  if (byTab) {
    h.press(Qt::Key_Tab);
    QCOMPARE(h.window().focusWidget(), h.window().cmd(0));
    h.press(Qt::Key_Tab, Qt::ShiftModifier);
    h.press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(h.focusedField(), 22);
  } else {
    h.clickInto(22);
    h.clickInto(26);
    h.clickInto(0);
  }
  QCOMPARE(h.boxes().prompts(), QStringList{kFlight});
  QCOMPARE(h.window().sheet().warned, std::int16_t{-1});

  // A key press clears the flag; the next leaving warns again.
  h.clickInto(26);
  h.press(Qt::Key_Right);  // no character: still silent
  h.clickInto(0);
  QCOMPARE(h.boxes().prompts().size(), 1);
  h.clickInto(26);
  h.press(Qt::Key_Backspace);
  QTest::keyClicks(h.txt(26), "95");  // still more than the 90 Lbs usable
  h.clickInto(0);
  QCOMPARE(h.boxes().prompts(), (QStringList{kFlight, kFlight}));
}

void WindowWarningsTest::basicWeightOnLeaving_data() {
  QTest::addColumn<QString>("weight");
  QTest::addColumn<bool>("warns");
  QTest::newRow("5500 passes") << "5500" << false;
  QTest::newRow("5501 warns") << "5501" << true;
}

void WindowWarningsTest::basicWeightOnLeaving() {
  QFETCH(QString, weight);
  QFETCH(bool, warns);
  if (warns) expectBoxes();
  WindowHarness h;
  h.typeInto(0, weight);
  QCOMPARE(h.boxes().prompts(), QStringList());  // typing alone never warns here
  h.press(Qt::Key_Return);
  QCOMPARE(h.boxes().prompts(), warns ? QStringList{kBasicWeight} : QStringList());
  QCOMPARE(h.focusedField(), warns ? 0 : 1);
  if (warns) QVERIFY(h.hasWholeTextSelected(0));
}

void WindowWarningsTest::clearButtonWarnsOnce() {
  expectBoxes();
  WindowHarness h;
  h.enterBasicFigures("4012", "3125");
  h.typeInto(2, "170");
  h.typeInto(18, "300");
  h.typeInto(22, "10");
  h.typeInto(26, "100");
  // Over 400 on the rear seat; Enter then clears the flag without a pass.
  h.typeInto(12, "450");
  QCOMPARE(h.boxes().prompts(), QStringList{kSeatCargo});
  h.press(Qt::Key_Return);
  QCOMPARE(h.window().sheet().warned, std::int16_t{0});
  h.boxes().clear();
  const int before = h.passes();

  QTest::mouseClick(h.window().cmd(2), Qt::LeftButton);
  h.settle();
  // Only txt(2), txt(18) and txt(26) held text: three changes, three
  // passes, and the first one warns.
  QCOMPARE(h.boxes().prompts(), QStringList{kSeatCargo});
  QCOMPARE(h.passes() - before, 3);
  QCOMPARE(h.focusedField(), 2);
  for (int field : {2, 4, 6, 8, 10, 14, 18, 26}) QCOMPARE(h.text(field), QString());
  QCOMPARE(h.text(12), QString("450"));
  QCOMPARE(h.text(22), QString("10"));
  QCOMPARE(h.text(0), QString("4012"));
  QCOMPARE(h.text(1), QString("3125"));
  // The last pass shows the sheet as the button left it.
  QCOMPARE(h.text(3), QString());
  QCOMPARE(h.text(16), QString("4462"));
  QCOMPARE(h.window().sheet().warned, std::int16_t{-1});
}

void WindowWarningsTest::noWarningBelowTheGuard() {
  WindowHarness h;
  h.enterBasicFigures("3399", "3125");
  h.typeInto(2, "999");
  QCOMPARE(h.boxes().prompts(), QStringList());
  QCOMPARE(h.text(3), QString());
}

void WindowWarningsTest::buttonPressThatWarnsLeavesNothingHeld_data() {
  QTest::addColumn<int>("button");
  QTest::newRow("print") << 0;
  QTest::newRow("exit") << 1;
  QTest::newRow("clear") << 2;
}

// A press on a button moves the focus out of a field whose leaving test
// warns: the box opens before the button sees the press and takes the
// release. The click may be lost, but nothing may stay held.
void WindowWarningsTest::buttonPressThatWarnsLeavesNothingHeld() {
  QFETCH(int, button);
  expectBoxes();
  WindowHarness h;
  // The second press on print really prints: no page for the machine's printer.
  h.window().setPrintFunction([](QWidget*) { return wb::PrintResult{true, {}}; });
  h.typeInto(0, "5501");
  QTest::mousePress(h.window().cmd(button), Qt::LeftButton);
  h.settle();
  QCOMPARE(h.boxes().prompts(), QStringList{kBasicWeight});
  QVERIFY(!h.window().cmd(button)->isDown());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QTest::mouseRelease(h.window().cmd(button), Qt::LeftButton);
  QVERIFY(h.window().isVisible());  // the lost click closed nothing
  QCOMPARE(h.focusedField(), 0);

  // The next press on the button is a press again.
  h.boxes().clear();
  if (button == 0) {
    QTest::mousePress(h.window().cmd(0), Qt::LeftButton);
    QVERIFY(h.window().cmd(0)->isDown());
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QTest::mouseRelease(h.window().cmd(0), Qt::LeftButton);
    h.settle();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(h.boxes().prompts(), QStringList());
  }
}

// A quick user's road through the seat and cargo warnings, every click as
// the window system delivers it: the second click into txt(8) and the
// last into txt(22) each follow a click at the same place within the
// double-click interval, and each brings the focus back to its field.
void WindowWarningsTest::quickHandAfterWarningsSelectsWholeText() {
  using Timing = WindowHarness::Timing;
  expectBoxes();
  WindowHarness h([](const QString& path) { writeFile(path, "4329\r\n3417\r\n"); });
  h.clickThroughWindow(2);
  h.typeKeys("-.");
  h.press(Qt::Key_Backspace);
  h.typeKeys("5");
  h.press(Qt::Key_Return);
  h.typeKeys("201");  // in txt(4): warns at once, and at every pass until corrected
  h.press(Qt::Key_Return);
  h.typeKeys("1");
  h.press(Qt::Key_Return);
  h.clickThroughWindow(8);
  h.typeKeys("6199");  // the 6 in txt(8) warns; 199 lands in txt(4)
  QCOMPARE(h.text(4), QString("199"));
  h.clickThroughWindow(8, Timing::Soon);
  QVERIFY(h.hasWholeTextSelected(8));
  h.typeKeys("64");
  h.press(Qt::Key_Return);
  h.clickThroughWindow(3);
  h.clickThroughWindow(10);
  h.typeKeys("27");
  h.clickThroughWindow(14);
  h.typeKeys("666");
  h.press(Qt::Key_Return);
  h.clickThroughWindow(22);
  h.typeKeys(" ");  // the aft cargo warns again and takes the focus to txt(14)
  QCOMPARE(h.focusedField(), 14);
  QVERIFY(h.hasWholeTextSelected(14));
  h.typeKeys("80");
  h.clickThroughWindow(22, Timing::Soon);

  QCOMPARE(h.boxes().prompts(), (QStringList{kFront2, kFront2, kFront2, kAftCargo, kAftCargo}));
  QCOMPARE(h.focusedField(), 22);
  QCOMPARE(h.text(22), QString(" "));
  QVERIFY(h.hasWholeTextSelected(22));
  h.typeKeys("5");  // replaces the blank
  QCOMPARE(h.text(22), QString("5"));
}

}  // namespace wbtest

WBTEST_GUI_MAIN(wbtest::WindowWarningsTest)
#include "window_warnings_test.moc"
