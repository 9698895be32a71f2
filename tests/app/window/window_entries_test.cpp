// What the sheet reads is what the pilot typed: pasted figures are cleaned
// before the field's length cuts them, and an entry that is not a plain
// figure is marked and gives no figure, typed or pasted, until corrected.

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include "chart/loading_chart.h"
#include "tests/app/window/window_harness.h"

namespace wbtest {
namespace {

const QColor kMarkText(192, 0, 0);

// Into a field that the focus reaches by the mouse, so its text is selected.
void paste(WindowHarness& h, int field, const QString& text) {
  QApplication::clipboard()->setText(text);
  h.clickInto(16);
  h.clickInto(field);
  QTest::keyClick(h.txt(field), Qt::Key_V, Qt::ControlModifier);
  h.settle();
}

bool marked(WindowHarness& h, int field) {
  return h.txt(field)->palette().color(QPalette::Text) == kMarkText &&
         h.txt(field)->entryProblem() != wb::EntryProblem::None;
}

// The worked example but for one field, the basic figures 4012 / 3125.
void typeWorkedExampleBut(WindowHarness& h, int except) {
  h.enterBasicFigures("4012", "3125");
  const QList<QPair<int, QString>> example{{2, "170"}, {4, "155"}, {10, "50"}, {12, "20"},
                                           {14, "30"}, {18, "600"}, {22, "24"}, {26, "300"}};
  for (const auto& [field, text] : example) {
    if (field != except) h.typeInto(field, text);
  }
}

}  // namespace

class WindowEntriesTest : public WindowTest {
  Q_OBJECT

 private slots:
  // The rows of the slips a pilot's hand makes: a paste ends with the figure
  // meant, or with a marked field and nothing built on it.
  void slipsOfTheHand_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("shown");   // in the field afterwards
    QTest::addColumn<bool>("bad");        // marked, its conditions void
    QTest::addColumn<QString>("problem");  // the tooltip of a marked field
    const QString notAFigure = QStringLiteral("数値として読めません");
    const QString negative = QStringLiteral("負の値は使えません");
    QTest::newRow("l70 typed") << 2 << "l70" << false << "l70" << true << notAFigure;
    QTest::newRow("l70 pasted") << 2 << "l70" << true << "l70" << true << notAFigure;
    QTest::newRow("full-width 170 pasted") << 2 << "１７０" << true << "170" << false << "";
    QTest::newRow("full-width 170 typed") << 2 << "１７０" << false << "１７０" << true
                                          << QStringLiteral("半角数字で入力してください");
    QTest::newRow("blanks around 170 pasted") << 2 << " 170 " << true << "170" << false << "";
    QTest::newRow("1 032 pasted") << 18 << "1 032" << true << "1032" << false << "";
    QTest::newRow("1,032 pasted") << 18 << "1,032" << true << "1032" << false << "";
    QTest::newRow("1,03 typed") << 18 << "1,03" << false << "1,03" << true << notAFigure;
    QTest::newRow("1 03 typed") << 18 << "1 03" << false << "1 03" << true << notAFigure;
    QTest::newRow("taxi -24 typed") << 22 << "-24" << false << "-24" << true << negative;
    QTest::newRow("flight -300 typed") << 26 << "-300" << false << "-300" << true << negative;
  }
  void slipsOfTheHand() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    QFETCH(QString, shown);
    QFETCH(bool, bad);
    QFETCH(QString, problem);
    WindowHarness h;
    typeWorkedExampleBut(h, field);
    if (pasted) {
      paste(h, field, text);
    } else {
      h.clickInto(field);
      // Key by key, full-width characters too, as a keyboard types them.
      for (QChar key : text) QTest::sendKeyEvent(QTest::Click, h.txt(field), Qt::Key_unknown, QString(key), Qt::NoModifier);
      h.settle();
    }
    QCOMPARE(h.text(field), shown);
    QCOMPARE(marked(h, field), bad);
    QCOMPARE(h.txt(field)->toolTip().contains(problem), true);
    // The condition that every entry feeds: the landing.
    const bool landingMarker =
        h.window().chart()->markers()[static_cast<std::size_t>(wb::LoadCondition::Landing)].shown;
    if (bad) {
      QCOMPARE(h.text(30), QString());
      QCOMPARE(h.text(31), QString());
      QCOMPARE(h.text(34), QStringLiteral("---"));
      QVERIFY(!landingMarker);
    } else {
      QVERIFY(!h.text(30).isEmpty());
      QVERIFY(landingMarker);
    }
    // A bad entry raises no box that its plain figure would not.
    QCOMPARE(h.boxes().prompts(), QStringList());
  }

  // Pasted into a field of three characters, " 170 " is 170, not " 17".
  void pasteIsCleanedBeforeTheLengthCuts() {
    WindowHarness h;
    typeWorkedExampleBut(h, 2);
    paste(h, 2, QStringLiteral(" 170 "));
    QCOMPARE(h.text(2), QStringLiteral("170"));
    QCOMPARE(h.text(3), QStringLiteral("128"));
    QCOMPARE(h.text(16), QStringLiteral("4437"));
    // A paste still replaces the selection and stops at the field's length.
    paste(h, 4, QStringLiteral("１５５５"));
    QCOMPARE(h.text(4), QStringLiteral("155"));
  }

  // The field's own menu pastes cleaned, as Ctrl+V does.
  void contextMenuPasteIsCleaned() {
    WindowHarness h;
    typeWorkedExampleBut(h, 18);
    QApplication::clipboard()->setText(QStringLiteral("1,032"));
    h.clickInto(18);
    QMenu* menu = nullptr;
    QTimer::singleShot(0, [&] {
      menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(menu != nullptr);
      QAction* paste = nullptr;
      for (QAction* action : menu->actions()) {
        if (action->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste"))) paste = action;
      }
      QVERIFY(paste != nullptr);
      paste->trigger();
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), h.txt(18)->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(h.txt(18), &event);
    QTRY_VERIFY(menu != nullptr);
    h.settle();
    QCOMPARE(h.text(18), QStringLiteral("1032"));
  }

  void dropIsCleaned() {
    WindowHarness h;
    typeWorkedExampleBut(h, 2);
    h.txt(2)->clear();
    QMimeData data;
    data.setText(QStringLiteral("\u3000１７０\u3000"));
    const QPointF at(h.txt(2)->rect().center());
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.txt(2), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.txt(2), &drop);
    h.settle();
    QCOMPARE(h.text(2), QStringLiteral("170"));
    QCOMPARE(h.text(3), QStringLiteral("128"));
  }

  // The mark and the void figures go as soon as the text is a plain figure
  // again, and the field looks exactly as before it was marked.
  void markGoesWhenCorrected() {
    WindowHarness h;
    typeWorkedExampleBut(h, -1);
    h.clickInto(16);
    const QImage before = h.window().grab().toImage();
    const QString tip = h.txt(18)->toolTip();
    h.clickInto(18);
    h.press(Qt::Key_End);
    h.typeKeys("x");
    QVERIFY(marked(h, 18));
    QCOMPARE(h.text(20), QString());
    QCOMPARE(h.text(24), QString());
    QCOMPARE(h.txt(18)->toolTip(), QStringLiteral("数値として読めません"));
    h.press(Qt::Key_Backspace);
    QVERIFY(!marked(h, 18));
    QCOMPARE(h.txt(18)->toolTip(), tip);  // the fuel field's " 1GAL = 6Lbs " again
    QCOMPARE(h.text(20), QStringLiteral("5037"));
    QCOMPARE(h.text(33), QStringLiteral(" 78.39"));
    h.clickInto(16);
    QCOMPARE(h.window().grab().toImage(), before);
  }

  // A bad basic figure marks its field at once and empties the sheet; a
  // basic figure pasted full-width comes in as its figure.
  void basicFigures() {
    WindowHarness h;
    typeWorkedExampleBut(h, -1);
    h.clickInto(0);
    h.typeKeys("4e3");  // read as 4000, inside the guard's band
    QVERIFY(marked(h, 0));
    QCOMPARE(h.text(16), QString());
    QCOMPARE(h.text(32), QString());
    QVERIFY(!h.window().chart()->markers()[0].shown);
    paste(h, 0, QStringLiteral("４０１２"));
    QCOMPARE(h.text(0), QStringLiteral("4012"));
    QVERIFY(!marked(h, 0));
    QCOMPARE(h.text(16), QStringLiteral("4437"));
  }
};

}  // namespace wbtest

WBTEST_GUI_MAIN(wbtest::WindowEntriesTest)
#include "window_entries_test.moc"
