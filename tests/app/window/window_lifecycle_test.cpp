// The window itself: its look and layout, start-up from the stored file,
// the single-instance refusal, the buttons, and saving on every close.

#include <QLabel>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include "app/app_resources.h"
#include "app/sheet_layout.h"
#include "app/start_up.h"
#include "chart/loading_chart.h"
#include "chart/twips.h"
#include "window_harness.h"

namespace wb::test {
namespace {

const QString kSaveFailed = QString::fromUtf8("基本重量を保存できませんでした。");

void storeFigures(const QString& path) { writeFile(path, "4012\r\n3125\r\n"); }

}  // namespace

class WindowLifecycleTest : public QObject {
  Q_OBJECT

 private slots:
  void titleSizeAndFrame();
  void fieldLayout_data();
  void fieldLayout();
  void accessibleNames_data();
  void accessibleNames();
  void captionsLinesAndButtons();
  void chartLiesBelowEverything();
  void coloursFollowThePalette();
  void startUpFillsStoredFiguresAndRunsOnePass();
  void startUpWithoutStoredFile();
  void secondInstanceIsRefused();
  void closeSavesTheBasicFigures_data();
  void closeSavesTheBasicFigures();
  void failedSaveIsReportedAndTheWindowCloses();
  void printShowsHourglassOnlyForAMouseClick();
  void hourglassStaysAfterAPressReleasedElsewhere();
  void failedPrintIsReported();
};

void WindowLifecycleTest::titleSizeAndFrame() {
  WindowHarness h;
  MainWindow& w = h.window();
  QCOMPARE(w.windowTitle(), QString(" Quillmont 26 TARVEN   Weight & Balance  - Version 1.4"));
  QCOMPARE(w.size(), QSize(831, 484));
  QCOMPARE(w.minimumSize(), w.maximumSize());
  const Qt::WindowFlags flags = w.windowFlags();
  QVERIFY(flags.testFlag(Qt::WindowTitleHint));
  QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
  QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  QVERIFY(!w.windowIcon().isNull());
  QCOMPARE(w.windowIcon().availableSizes(), windowIcon().availableSizes());
  // Centred on the screen.
  const QPoint centre = w.screen()->availableGeometry().center();
  QVERIFY((w.geometry().center() - centre).manhattanLength() < 40);
}

void WindowLifecycleTest::fieldLayout_data() {
  QTest::addColumn<int>("field");
  for (const FieldSpec& row : kFields) QTest::addRow("txt(%d)", row.index) << row.index;
}

void WindowLifecycleTest::fieldLayout() {
  QFETCH(int, field);
  WindowHarness h;
  const FieldSpec& row = kFields[field];
  SheetField* txt = h.txt(field);
  const int left = row.column == Column::Weight ? 2160 : row.column == Column::Moment ? 3480 : 4800;
  QCOMPARE(txt->geometry(), QRect(left / 15, row.top / 15, 73, 18));
  QCOMPARE(txt->isReadOnly(), !row.editable);
  QCOMPARE(txt->maxLength(), row.maxLength > 0 ? row.maxLength : 32767);
  QCOMPARE(txt->focusPolicy(), row.editable ? Qt::StrongFocus : Qt::ClickFocus);
  const Qt::Alignment horizontal = txt->alignment() & Qt::AlignHorizontal_Mask;
  QCOMPARE(horizontal, row.column == Column::Cg ? Qt::AlignHCenter : Qt::AlignRight);
  QCOMPARE(txt->toolTip(), field == 18 || field == 26 ? QString(" 1GAL = 6Lbs ") : QString());
  QCOMPARE(txt->font().bold(), row.look == Look::Result);
  QCOMPARE(txt->text(), QString());  // no stored file, no basic figures
}

void WindowLifecycleTest::accessibleNames_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("name");
  QTest::newRow("txt(2)") << 2 << QString::fromUtf8("前席-1 重量 (Lbs)");
  QTest::newRow("txt(3)") << 3 << QString::fromUtf8("前席-1 モーメント/100");
  QTest::newRow("txt(0)") << 0 << QString::fromUtf8("基本重量 重量 (Lbs)");
  QTest::newRow("txt(23)") << 23 << QString::fromUtf8("タクシー消費燃料 モーメント/100");
  QTest::newRow("txt(32)") << 32 << QString::fromUtf8("無燃料重量 重心");
  QTest::newRow("txt(34)") << 34 << QString::fromUtf8("着陸重量 重心");
}

void WindowLifecycleTest::accessibleNames() {
  QFETCH(int, field);
  QFETCH(QString, name);
  WindowHarness h;
  QCOMPARE(h.txt(field)->accessibleName(), name);
}

void WindowLifecycleTest::captionsLinesAndButtons() {
  WindowHarness h;
  MainWindow& w = h.window();
  for (const CaptionSpec& row : kCaptions) {
    QLabel* label = w.lbl(row.index);
    QCOMPARE(label->text(), QString::fromUtf8(row.text.data(), int(row.text.size())));
    QCOMPARE(label->pos(), QPoint(row.left / 15, row.top / 15));
    QCOMPARE(label->font().bold(), row.look == Look::Result);
  }
  QCOMPARE(w.lbl(6)->text(), QString::fromUtf8("リヤシート"));
  QCOMPARE(w.lbl(18)->size(), QSize(70, 12));

  // Lne(0), the spine of the occupants bracket, and Lne(7), its middle tick.
  QCOMPARE(w.lne(0)->geometry(), QRect(67, 80, 1, 73));
  QCOMPARE(w.lne(7)->geometry(), QRect(59, 116, 9, 1));

  const QList<QPair<QString, int>> buttons{
      {QString::fromUtf8("印　刷"), 8160}, {QString::fromUtf8("終　了"), 10560},
      {QString::fromUtf8("再計算"), 9360}};
  for (int n = 0; n < 3; ++n) {
    QPushButton* cmd = w.cmd(n);
    QCOMPARE(cmd->text(), buttons[n].first);
    QCOMPARE(cmd->accessibleName(), buttons[n].first);
    QCOMPARE(cmd->geometry(), QRect(buttons[n].second / 15, 18, 73, 33));
    QCOMPARE(cmd->cursor().shape(), pointingHandCursor().shape());
  }
}

void WindowLifecycleTest::chartLiesBelowEverything() {
  WindowHarness h;
  MainWindow& w = h.window();
  const QList<QWidget*> children = w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  QVERIFY(!children.isEmpty());
  QCOMPARE(children.first(), static_cast<QWidget*>(w.chart()));  // lowest in the stack
  QCOMPARE(w.chart()->geometry(), QRect(0, 0, 831, 484));
  QCOMPARE(w.chart()->focusPolicy(), Qt::NoFocus);
  // A click on a field reaches the field, not the chart.
  QCOMPARE(w.childAt(h.txt(2)->geometry().center()), static_cast<QWidget*>(h.txt(2)));
}

void WindowLifecycleTest::coloursFollowThePalette() {
  WindowHarness h;
  MainWindow& w = h.window();
  // The results keep the active window's highlight in every colour group:
  // the window is inactive while a warning box is up, and Windows' theme
  // makes the inactive highlight the window colour, which would blank them.
  const auto groups = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
  auto check = [&](const QPalette& palette) {
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    for (int field : {16, 17, 24, 25, 30, 31, 32, 33, 34}) {
      for (auto group : groups) {
        QCOMPARE(h.txt(field)->palette().color(group, QPalette::Text), highlight);
      }
    }
    for (int field : {19, 21, 27}) {
      for (auto group : groups) {
        QCOMPARE(h.txt(field)->palette().color(group, QPalette::Base),
                 palette.color(QPalette::Active, QPalette::Button));
      }
    }
    // Whatever role the caption draws its text in.
    for (int caption : {10, 14, 17}) {
      QLabel* label = w.lbl(caption);
      for (auto group : groups) {
        QCOMPARE(label->palette().color(group, label->foregroundRole()), highlight);
      }
    }
    QCOMPARE(w.lbl(0)->palette().color(w.lbl(0)->foregroundRole()),
             palette.color(QPalette::ButtonText));
    QCOMPARE(h.txt(2)->palette().color(QPalette::Text), palette.color(QPalette::Text));
    QCOMPARE(w.lne(0)->palette().color(w.lne(0)->backgroundRole()),
             palette.color(QPalette::WindowText));
  };
  check(w.palette());

  // A high-contrast scheme: white on black, yellow highlight.
  QPalette contrast(Qt::white, Qt::black);
  contrast.setColor(QPalette::Highlight, Qt::yellow);
  contrast.setColor(QPalette::Button, QColor(20, 20, 90));
  QApplication::setPalette(contrast);
  QCoreApplication::processEvents();
  check(w.palette());
  QCOMPARE(w.palette().color(QPalette::Highlight), QColor(Qt::yellow));

  // As Qt's Windows theme has it: the inactive highlight is the window colour.
  QPalette windowsTheme;
  windowsTheme.setColor(QPalette::Active, QPalette::Highlight, QColor(0x30, 0x96, 0xFA));
  windowsTheme.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0xF5, 0xF5, 0xF5));
  windowsTheme.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0xF5, 0xF5, 0xF5));
  windowsTheme.setColor(QPalette::Inactive, QPalette::Button, QColor(0xE0, 0xE0, 0xE0));
  QApplication::setPalette(windowsTheme);
  QCoreApplication::processEvents();
  check(w.palette());
  QApplication::setPalette(QPalette());
}

void WindowLifecycleTest::startUpFillsStoredFiguresAndRunsOnePass() {
  int passes = -1;
  {
    // Counted from the window's creation: the start-up pass is the only one.
    QTemporaryDir dir;
    const QString path = dir.filePath("qv26kz");
    storeFigures(path);
    MainWindow window(path);
    passes = 0;
    connect(&window, &MainWindow::resultsShown, [&passes] { ++passes; });
    window.loadSheet();
    QCOMPARE(passes, 1);
    QCOMPARE(window.txt(0)->text(), QString("4012"));
    QCOMPARE(window.txt(1)->text(), QString("3125"));
    QCOMPARE(window.txt(16)->text(), QString("4012"));
    QCOMPARE(window.txt(17)->text(), QString("3125"));
  }
  WindowHarness h(&storeFigures);
  QCOMPARE(h.focusedField(), 0);
  QVERIFY(h.hasWholeTextSelected(0));
  QCOMPARE(h.boxes().prompts(), QStringList());
}

void WindowLifecycleTest::startUpWithoutStoredFile() {
  WindowHarness h;
  for (int field = 0; field < kFieldCount; ++field) QCOMPARE(h.text(field), QString());
  QCOMPARE(h.passes(), 0);  // the guard stops the start-up pass
  QCOMPARE(h.focusedField(), 0);
  QVERIFY(!QFile::exists(h.storedPath()));
}

void WindowLifecycleTest::secondInstanceIsRefused() {
  QTemporaryDir dir;
  const QString path = dir.filePath("qv26kz");
  writeFile(path, "3600\r\n2900\r\n");
  const QString lockName = QString("qv26wb-test-%1.lock").arg(QCoreApplication::applicationPid());

  BoxRecorder boxes;
  StartUpOptions options;
  options.lockName = lockName;
  options.storedFiguresPath = path;
  options.warningBoxHook = boxes.hook();
  {
    RunningProgram first = startProgram(options);
    QVERIFY(first.window != nullptr);
    QVERIFY(first.window->isVisible());
    QCOMPARE(first.window->windowTitle(), QString::fromUtf8(kWindowTitle));
    first.window->txt(0)->setText("4444");

    RunningProgram second = startProgram(options);
    QVERIFY(second.window == nullptr);
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes().first().text,
             QString::fromUtf8("QV26 重心位置計算プログラムはすでに起動しています  "));
    QCOMPARE(boxes.boxes().first().title, QString::fromUtf8(" 確認"));
    QCOMPARE(boxes.boxes().first().icon, QMessageBox::Warning);
    QCOMPARE(readFile(path), QByteArray("3600\r\n2900\r\n"));
    first.window->setWarningBoxHook({});
  }
  // With the first one gone, the next start is accepted.
  RunningProgram third = startProgram(options);
  QVERIFY(third.window != nullptr);
  QCOMPARE(third.window->txt(0)->text(), QString("3600"));
}

void WindowLifecycleTest::closeSavesTheBasicFigures_data() {
  QTest::addColumn<bool>("byExitButton");
  QTest::addColumn<QString>("weight");
  QTest::addColumn<QString>("moment");
  QTest::addColumn<QByteArray>("stored");
  QTest::newRow("exit button") << true << "3600" << "2900" << QByteArray("3600\r\n2900\r\n");
  QTest::newRow("close request") << false << "3600" << "2900" << QByteArray("3600\r\n2900\r\n");
  QTest::newRow("both empty") << true << "" << "" << QByteArray("\r\n\r\n");
  QTest::newRow("as typed, unchecked") << false << "12.5" << "abc" << QByteArray("12.5\r\nabc\r\n");
}

void WindowLifecycleTest::closeSavesTheBasicFigures() {
  QFETCH(bool, byExitButton);
  QFETCH(QString, weight);
  QFETCH(QString, moment);
  QFETCH(QByteArray, stored);
  WindowHarness h(&storeFigures);
  h.txt(0)->setText(weight);
  h.txt(1)->setText(moment);
  // Typed entries of the sheet are not stored.
  h.typeInto(2, "170");
  if (byExitButton) {
    QTest::mouseClick(h.window().cmd(1), Qt::LeftButton);
  } else {
    QVERIFY(h.window().close());
  }
  QVERIFY(!h.window().isVisible());
  QCOMPARE(readFile(h.storedPath()), stored);
  QCOMPARE(h.boxes().prompts(), QStringList());
}

void WindowLifecycleTest::failedSaveIsReportedAndTheWindowCloses() {
  // A folder where the file should be: nothing can be written there.
  WindowHarness h([](const QString& path) { QVERIFY(QDir().mkpath(path)); });
  h.txt(0)->setText("3600");
  QTest::mouseClick(h.window().cmd(1), Qt::LeftButton);
  QVERIFY(!h.window().isVisible());
  QCOMPARE(h.boxes().boxes().size(), 1);
  QVERIFY2(h.boxes().boxes().first().text.startsWith(kSaveFailed),
           qPrintable(h.boxes().boxes().first().text));
  QVERIFY(h.boxes().boxes().first().text.size() > kSaveFailed.size() + 1);
  QVERIFY(QFileInfo(h.storedPath()).isDir());
}

void WindowLifecycleTest::printShowsHourglassOnlyForAMouseClick() {
  WindowHarness h;
  QList<bool> hourglassWhilePrinting;
  h.window().setPrintFunction([&](QWidget* window) {
    hourglassWhilePrinting << (QApplication::overrideCursor() != nullptr &&
                               QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    return PrintResult{window == &h.window(), {}};
  });
  QTest::mouseClick(h.window().cmd(0), Qt::LeftButton);
  QCOMPARE(hourglassWhilePrinting, QList<bool>{true});
  QCOMPARE(QApplication::overrideCursor(), nullptr);

  // From the keyboard: Space on the focused button.
  h.window().cmd(0)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(h.window().cmd(0), Qt::Key_Space);
  QCOMPARE(hourglassWhilePrinting, (QList<bool>{true, false}));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QCOMPARE(h.boxes().prompts(), QStringList());
}

void WindowLifecycleTest::hourglassStaysAfterAPressReleasedElsewhere() {
  WindowHarness h;
  int prints = 0;
  h.window().setPrintFunction([&](QWidget*) {
    ++prints;
    return PrintResult{true, {}};
  });
  QPushButton* print = h.window().cmd(0);
  QTest::mousePress(print, Qt::RightButton);  // any button
  QTest::mouseRelease(print, Qt::RightButton);
  QVERIFY(QApplication::overrideCursor() != nullptr);
  QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  QTest::mousePress(print, Qt::LeftButton);
  QTest::mouseRelease(print, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
  QCOMPARE(prints, 0);
  QTest::mouseClick(h.window().cmd(2), Qt::LeftButton);  // other buttons leave it on
  QVERIFY(QApplication::overrideCursor() != nullptr);
  QTest::mouseClick(print, Qt::LeftButton);
  QCOMPARE(prints, 1);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void WindowLifecycleTest::failedPrintIsReported() {
  WindowHarness h;
  h.typeInto(2, "170");
  bool hourglassAtTheBox = true;
  h.window().setWarningBoxHook([&, hook = h.boxes().hook()](QMessageBox& box) {
    hourglassAtTheBox = QApplication::overrideCursor() != nullptr;
    hook(box);
  });
  h.window().setPrintFunction(
      [](QWidget*) { return PrintResult{false, QString::fromUtf8("プリンターがありません。")}; });
  QTest::mouseClick(h.window().cmd(0), Qt::LeftButton);
  h.settle();
  QCOMPARE(h.boxes().boxes().size(), 1);
  QVERIFY(h.boxes().boxes().first().text.contains(QString::fromUtf8("プリンターがありません。")));
  QVERIFY(!hourglassAtTheBox);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QCOMPARE(h.text(2), QString("170"));
  QVERIFY(h.window().isVisible());
}

}  // namespace wb::test

WB_GUI_TEST_MAIN(wb::test::WindowLifecycleTest)
#include "window_lifecycle_test.moc"
