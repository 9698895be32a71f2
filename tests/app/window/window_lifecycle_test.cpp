// The window itself: its look, its layout against a second entry of the
// layout table, start-up from the stored file, the single-instance refusal,
// the buttons, and saving on every close.

#include <QLabel>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include <limits>

#include "app/printing/app_resources.h"
#include "app/window/sheet_layout.h"
#include "app/window/start_up.h"
#include "chart/loading_chart.h"
#include "chart/twips.h"
#include "window_harness.h"

namespace wbtest {
namespace {

// Compared as a prefix: the failed-save test also asks for at least two more characters after this
// sentence.
const QString kSaveFailed = QString::fromUtf8("基本重量を保存できませんでした。");
// The leading space and the runs of two and three spaces belong to the text, since the title is
// compared character for character.
const QString kTitle = QStringLiteral(" Quillmont 26 TARVEN   Weight & Balance  - Version 1.4");

// Writes the two-line form the window stores: basic weight, then basic moment/100, each closed by
// CR LF. It takes the path so that it can be handed to WindowHarness as its preparation step.
void storeFigures(const QString& path) { writeFile(path, "4012\r\n3125\r\n"); }

// The load sheet's layout typed again from the aircraft's forms, apart from
// app/sheet_layout.h, so that a mistyped figure there fails a test. Twips;
// 15 make a pixel.
enum class Shown { Plain, Result, Blank };

// One typed row per text field, positions in twips. fieldLayout() checks a whole row against the
// live widget, so a change to the sheet has to be made here as well as in the program's own table.
struct FieldLayout {
  int field;
  // Also used as an index into kCaptionLayout, to look up the row's text for the accessible name.
  int caption;  // Lbl(caption), the row's caption
  int left;
  int top;
  bool centred;  // else right-aligned
  bool editable;
  // The 0 stands for "no limit" in this table alone; fieldLayout() turns it into the largest int
  // before comparing. Field 22 is editable and has 0 too.
  int maxLength;  // 0: any length (read-only fields have none)
  // Result expects bold text in the highlight colour, Blank expects the button colour as
  // background, and Plain expects the palette's ordinary text and base colours.
  Shown shown;
  bool fuelTip;
};

// Every field is 1095 x 270.
constexpr FieldLayout kFieldLayout[] = {
    {0, 0, 2160, 600, false, true, 4, Shown::Plain, false},
    {1, 0, 3480, 600, false, true, 4, Shown::Plain, false},
    {2, 1, 2160, 1080, false, true, 3, Shown::Plain, false},
    {3, 1, 3480, 1080, false, false, 0, Shown::Plain, false},
    {4, 2, 2160, 1440, false, true, 3, Shown::Plain, false},
    {5, 2, 3480, 1440, false, false, 0, Shown::Plain, false},
    {6, 3, 2160, 1800, false, true, 3, Shown::Plain, false},
    {7, 3, 3480, 1800, false, false, 0, Shown::Plain, false},
    {8, 4, 2160, 2160, false, true, 3, Shown::Plain, false},
    {9, 4, 3480, 2160, false, false, 0, Shown::Plain, false},
    {10, 5, 2160, 2520, false, true, 3, Shown::Plain, false},
    {11, 5, 3480, 2520, false, false, 0, Shown::Plain, false},
    {12, 6, 2160, 2880, false, true, 3, Shown::Plain, false},
    {13, 6, 3480, 2880, false, false, 0, Shown::Plain, false},
    {14, 7, 2160, 3240, false, true, 3, Shown::Plain, false},
    {15, 7, 3480, 3240, false, false, 0, Shown::Plain, false},
    {16, 10, 2160, 3720, false, false, 0, Shown::Result, false},
    {17, 10, 3480, 3720, false, false, 0, Shown::Result, false},
    {18, 11, 2160, 4200, false, true, 4, Shown::Plain, true},
    {19, 11, 3480, 4200, false, false, 0, Shown::Blank, false},
    {20, 12, 2160, 4560, false, false, 0, Shown::Plain, false},
    {21, 12, 3480, 4560, false, false, 0, Shown::Blank, false},
    {22, 13, 2160, 4920, false, true, 0, Shown::Plain, false},
    {23, 13, 3480, 4920, false, false, 0, Shown::Plain, false},
    {24, 14, 2160, 5400, false, false, 0, Shown::Result, false},
    {25, 14, 3480, 5400, false, false, 0, Shown::Result, false},
    {26, 15, 2160, 5880, false, true, 4, Shown::Plain, true},
    {27, 15, 3480, 5880, false, false, 0, Shown::Blank, false},
    {28, 16, 2160, 6240, false, false, 0, Shown::Plain, false},
    {29, 16, 3480, 6240, false, false, 0, Shown::Plain, false},
    {30, 17, 2160, 6720, false, false, 0, Shown::Result, false},
    {31, 17, 3480, 6720, false, false, 0, Shown::Result, false},
    {32, 10, 4800, 3720, true, false, 0, Shown::Result, false},
    {33, 14, 4800, 5400, true, false, 0, Shown::Result, false},
    {34, 17, 4800, 6720, true, false, 0, Shown::Result, false},
};

// One typed row per caption, in twips. The width and height are compared with the program's layout
// table for every row, but with the label on the screen only where fixedSize is set.
struct CaptionLayout {
  int caption;
  const char* text;
  int left;
  int top;
  int width;
  int height;
  bool centred;  // else left-aligned
  bool fixedSize;  // else it sizes itself to its text
  bool result;
};

// Rows must stay in caption order from 0 without gaps, because fieldLayout() finds a caption by
// its position here. A row inserted in the middle would give the fields below it the wrong
// expected names.
constexpr CaptionLayout kCaptionLayout[] = {
    {0, "基本重量", 480, 645, 720, 180, false, false, false},
    {1, "前席-1", 1200, 1125, 540, 180, false, false, false},
    {2, "前席-2", 1200, 1485, 540, 180, false, false, false},
    {3, "後席-1", 1200, 1845, 540, 180, false, false, false},
    {4, "後席-2", 1200, 2205, 540, 180, false, false, false},
    {5, "機首貨物", 1200, 2565, 720, 180, false, false, false},
    {6, "リヤシート", 1200, 2925, 780, 180, false, false, false},
    {7, "後部貨物", 1200, 3285, 720, 180, false, false, false},
    {8, "乗員", 480, 1680, 360, 180, false, false, false},
    {9, "貨物", 480, 2925, 360, 180, false, false, false},
    {10, "無燃料重量", 480, 3765, 975, 180, false, false, true},
    {11, "搭載燃料", 480, 4245, 720, 180, false, false, false},
    {12, "ランプ重量", 480, 4605, 825, 180, false, false, false},
    {13, "タクシー消費燃料", 480, 4965, 1350, 180, false, false, false},
    {14, "離陸重量", 480, 5445, 780, 180, false, false, true},
    {15, "フライト消費燃料", 480, 5925, 1290, 180, false, false, false},
    {16, "着陸時残燃料", 480, 6285, 1080, 180, false, false, false},
    {17, "着陸重量", 480, 6765, 780, 180, false, false, true},
    {18, "重量 (Lbs)", 2190, 240, 1050, 180, true, true, false},
    {19, "モーメント/100", 3360, 240, 1335, 180, true, false, false},
    {20, "", 4860, 4245, 1020, 180, false, true, false},
    {21, "", 4860, 4965, 1020, 180, false, true, false},
    {22, "", 4860, 5925, 1020, 180, false, true, false},
    {23, "", 4860, 6285, 60, 180, false, false, false},
    {24, "最大 300Lbs", 4860, 2565, 960, 180, false, false, false},
    {25, "最大 400Lbs", 4860, 2925, 960, 180, false, false, false},
    {26, "最大 120Lbs", 4860, 3285, 960, 180, false, false, false},
};

struct LineLayout {
  int line;
  int x1, y1, x2, y2;
};

constexpr LineLayout kLineLayout[] = {
    {0, 1005, 1200, 1005, 2280}, {1, 1005, 2640, 1005, 3360}, {2, 1005, 1200, 1125, 1200},
    {3, 1110, 2280, 990, 2280},  {4, 1125, 2640, 1005, 2640}, {5, 1110, 3360, 990, 3360},
    {6, 885, 3000, 1005, 3000},  {7, 1005, 1740, 885, 1740},
};

// Every button is 1095 x 495 at Top 270; the screen shows PDF保存, print,
// recalculate, exit.
struct ButtonLayout {
  // The number given to cmd(), which does not follow the order on the screen: from left to right
  // the buttons are 3, 0, 2, 1.
  int button;
  const char* caption;
  int left;
};

// The lefts are 1200 twips apart, which is 80 pixels; a button is 73 pixels wide, so 7 pixels stay
// free between neighbours.
constexpr ButtonLayout kButtonLayout[] = {
    {3, "PDF保存", 6960},
    {0, "印　刷", 8160},
    {2, "再計算", 9360},
    {1, "終　了", 10560},
};

// Tells the column from the left edge in twips: 2160 is weight, 3480 is moment/100, and any other
// value counts as centre of gravity, which kFieldLayout places at 4800.
QString columnName(int left) {
  return QString::fromUtf8(left == 2160 ? "重量 (Lbs)" : left == 3480 ? "モーメント/100" : "重心");
}

// One data row per typed row, named after its control, "txt(6)".
template <typename Row, std::size_t N>
void addTypedRows(const Row (&rows)[N], const char* name, int Row::*control) {
  // The data table carries just the row's index. The test function fetches it and reads the typed
  // row from the constant table itself, so the row types need not be known to Qt's meta-type
  // system.
  QTest::addColumn<int>("row");
  // The member pointer picks the control number that goes into the row's name, so a failure names
  // the control and not the position in the table.
  for (std::size_t row = 0; row < N; ++row) QTest::addRow(name, rows[row].*control) << int(row);
}

}  // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its rows. The tests build their own windows, but the application palette and the
// override cursor are shared by the whole process, so a test that changes them has to leave them
// as it found them.
class WindowLifecycleTest : public WindowTest {
  Q_OBJECT

 private slots:
  void titleSizeAndFrame();
  void fieldLayout_data();
  void fieldLayout();
  void accessibleNames_data();
  void accessibleNames();
  void captionLayout_data();
  void captionLayout();
  void bracketLines_data();
  void bracketLines();
  void buttons_data();
  void buttons();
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
  wb::MainWindow& w = h.window();
  QCOMPARE(w.windowTitle(), kTitle);
  QCOMPARE(w.size(), QSize(831, 484));
  // Equal minimum and maximum sizes mean the user cannot resize the window, which goes with the
  // absent maximize button checked below.
  QCOMPARE(w.minimumSize(), w.maximumSize());
  const Qt::WindowFlags flags = w.windowFlags();
  QVERIFY(flags.testFlag(Qt::WindowTitleHint));
  QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
  QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  QVERIFY(!w.windowIcon().isNull());
  // QIcon has no equality operator, so the lists of available sizes stand in for a comparison of
  // the icons.
  QCOMPARE(w.windowIcon().availableSizes(), wb::windowIcon().availableSizes());
  // Centred on the screen.
  const QPoint centre = w.screen()->availableGeometry().center();
  // geometry() leaves out the title bar and frame, so the centre of the client area may sit a
  // little off the screen's centre; up to 39 pixels, across and down added together, are accepted.
  QVERIFY((w.geometry().center() - centre).manhattanLength() < 40);
}

void WindowLifecycleTest::fieldLayout_data() { addTypedRows(kFieldLayout, "txt(%d)", &FieldLayout::field); }

void WindowLifecycleTest::fieldLayout() {
  QFETCH(int, row);
  const FieldLayout& typed = kFieldLayout[row];
  WindowHarness h;
  wb::SheetField* txt = h.txt(typed.field);
  // Twips become pixels by dividing by 15. For txt(0), 2160 and 600 give the position 144, 40, and
  // each field measures 73 x 18.
  QCOMPARE(txt->geometry(), QRect(typed.left / 15, typed.top / 15, 1095 / 15, 270 / 15));
  QCOMPARE(txt->isReadOnly(), !typed.editable);
  // No limit is no limit: not Qt's default of 32767.
  QCOMPARE(txt->maxLength(), typed.maxLength > 0 ? typed.maxLength : std::numeric_limits<int>::max());
  // A read-only field can still be clicked into, for instance to select its text, but the Tab key
  // passes it by.
  QCOMPARE(txt->focusPolicy(), typed.editable ? Qt::StrongFocus : Qt::ClickFocus);
  // alignment() also holds the vertical flag, so it is masked down to the horizontal part before
  // the comparison.
  const Qt::Alignment horizontal = txt->alignment() & Qt::AlignHorizontal_Mask;
  QCOMPARE(horizontal, typed.centred ? Qt::AlignHCenter : Qt::AlignRight);
  // A first start has no basic figures: their fields tell the band they
  // must lie in.
  const QString startTip = typed.field == 0   ? QStringLiteral("基本重量は 3400〜5500 Lbs です")
                           : typed.field == 1 ? QStringLiteral("基本モーメント/100 は 2600〜3600 です")
                           : typed.fuelTip    ? QStringLiteral(" 1GAL = 6Lbs ")
                                              : QString();
  // The fuel tip is compared with its leading and trailing space. Fields without a tip must have
  // an empty one, so a stray tooltip fails here too.
  QCOMPARE(txt->toolTip(), startTip);
  QCOMPARE(txt->font().bold(), typed.shown == Shown::Result);
  const QPalette& palette = h.window().palette();
  QCOMPARE(txt->palette().color(QPalette::Text),
           palette.color(typed.shown == Shown::Result ? QPalette::Highlight : QPalette::Text));
  QCOMPARE(txt->palette().color(QPalette::Base),
           palette.color(typed.shown == Shown::Blank ? QPalette::Button : QPalette::Base));
  const CaptionLayout& caption = kCaptionLayout[typed.caption];
  // The expected name is the caption, a space and the column: txt(6) uses caption 3 and left 2160,
  // which gives "後席-1 重量 (Lbs)".
  QCOMPARE(txt->accessibleName(), QString::fromUtf8(caption.text) + u' ' + columnName(typed.left));
  QCOMPARE(txt->text(), QString());  // no stored file, no basic figures
}

// These names are written out whole, while fieldLayout() joins them from the typed tables. An
// error in columnName() or in a caption index would therefore show up as a disagreement between
// the two tests.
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

void WindowLifecycleTest::captionLayout_data() { addTypedRows(kCaptionLayout, "Lbl(%d)", &CaptionLayout::caption); }

void WindowLifecycleTest::captionLayout() {
  QFETCH(int, row);
  const CaptionLayout& typed = kCaptionLayout[row];
  WindowHarness h;
  QLabel* label = h.window().lbl(typed.caption);
  // The typed texts are UTF-8 byte strings, hence fromUtf8 and not a plain conversion.
  QCOMPARE(label->text(), QString::fromUtf8(typed.text));
  QCOMPARE(label->pos(), QPoint(typed.left / 15, typed.top / 15));
  const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
  QCOMPARE(horizontal, typed.centred ? Qt::AlignHCenter : Qt::AlignLeft);
  QCOMPARE(label->font().bold(), typed.result);
  // A caption that fits its text shows no trace of its layout size, which
  // only the layout table holds.
  if (typed.fixedSize) {
    // Lbl(18), for example, must be 1050 / 15 = 70 by 180 / 15 = 12 pixels, whatever its text
    // needs. The empty captions 20 to 22 are checked here as well.
    QCOMPARE(label->size(), QSize(typed.width / 15, typed.height / 15));
  } else if (!label->text().isEmpty()) {
    // Caption 23 is the one row that takes neither branch: it is empty and sizes itself, so its
    // typed 60 x 180 is checked only against the program's table below.
    QCOMPARE(label->size(), label->sizeHint());
  }
  const wb::CaptionSpec& code = wb::kCaptions.at(typed.caption);
  QCOMPARE(QSize(code.width, code.height), QSize(typed.width, typed.height));
  QCOMPARE(code.sizing == wb::Sizing::Fixed, typed.fixedSize);
}

void WindowLifecycleTest::bracketLines_data() { addTypedRows(kLineLayout, "Lne(%d)", &LineLayout::line); }

void WindowLifecycleTest::bracketLines() {
  QFETCH(int, row);
  const LineLayout& typed = kLineLayout[row];
  WindowHarness h;
  // One pixel wide, both end points included.
  const QRect expected(std::min(typed.x1, typed.x2) / 15, std::min(typed.y1, typed.y2) / 15,
                       std::abs(typed.x2 - typed.x1) / 15 + 1, std::abs(typed.y2 - typed.y1) / 15 + 1);
  // Lne(0) runs down from y 1200 to y 2280 at x 1005, which gives x 67, y 80, width 1 and height
  // 1080 / 15 + 1 = 73. Lne(3) runs leftwards, and taking the smaller x gives x 66, y 152, width 9
  // and height 1.
  QCOMPARE(h.window().lne(typed.line)->geometry(), expected);
  // Which end is which does not show on the screen.
  const wb::LineSpec& code = wb::kBracketLines.at(typed.line);
  // QLine compares its end points in order, so a table entry with its ends swapped fails here
  // although the geometry check above lets it pass.
  QCOMPARE(QLine(code.x1, code.y1, code.x2, code.y2), QLine(typed.x1, typed.y1, typed.x2, typed.y2));
}

void WindowLifecycleTest::buttons_data() { addTypedRows(kButtonLayout, "cmd(%d)", &ButtonLayout::button); }

void WindowLifecycleTest::buttons() {
  QFETCH(int, row);
  const ButtonLayout& typed = kButtonLayout[row];
  WindowHarness h;
  QPushButton* cmd = h.window().cmd(typed.button);
  QCOMPARE(cmd->text(), QString::fromUtf8(typed.caption));
  QCOMPARE(cmd->accessibleName(), QString::fromUtf8(typed.caption));
  // The shared position and size come to y 18 and 73 x 33 pixels; only the left edge differs from
  // button to button.
  QCOMPARE(cmd->geometry(), QRect(typed.left / 15, 270 / 15, 1095 / 15, 495 / 15));
  QCOMPARE(cmd->cursor().shape(), wb::pointingHandCursor().shape());
}

void WindowLifecycleTest::chartLiesBelowEverything() {
  WindowHarness h;
  wb::MainWindow& w = h.window();
  // Qt keeps a parent's child widgets in stacking order, and raise() and lower() move them within
  // that list. The option leaves out widgets nested inside other children, which would say nothing
  // about the window's own stack.
  const QList<QWidget*> children = w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  QVERIFY(!children.isEmpty());
  QCOMPARE(children.first(), static_cast<QWidget*>(w.chart()));  // lowest in the stack
  QCOMPARE(w.chart()->geometry(), QRect(0, 0, 831, 484));
  // With no focus policy, a click on the bare chart leaves the keyboard focus in the field being
  // typed into.
  QCOMPARE(w.chart()->focusPolicy(), Qt::NoFocus);
  // A click on a field reaches the field, not the chart.
  QCOMPARE(w.childAt(h.txt(2)->geometry().center()), static_cast<QWidget*>(h.txt(2)));
}

void WindowLifecycleTest::coloursFollowThePalette() {
  WindowHarness h;
  wb::MainWindow& w = h.window();
  // The results keep the active window's highlight in every colour group:
  // the window is inactive while a warning box is up, and Windows' theme
  // makes the inactive highlight the window colour, which would blank them.
  const auto groups = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
  // Compares the widgets' colours with the palette handed in, so the same checks serve for every
  // scheme below. A QCOMPARE that fails in here records the failure but returns from the lambda
  // alone, and the test function carries on after the call.
  auto check = [&](const QPalette& palette) {
    // The expected colour is read from the active group once and then asked of all three groups,
    // so a widget that followed the inactive highlight would fail.
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    // These are the fields typed as Shown::Result in kFieldLayout, and the next list holds those
    // typed as Shown::Blank. Both lists must follow that table when a field changes its look.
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
  // Lets palette change events that are still waiting reach the widgets before their colours are
  // read.
  QCoreApplication::processEvents();
  check(w.palette());
  // Shows that the window really took over the new scheme. Without it, check() could pass on an
  // unchanged palette, since it compares the widgets with whatever the window holds.
  QCOMPARE(w.palette().color(QPalette::Highlight), QColor(Qt::yellow));

  // As Qt's Windows theme has it: the inactive highlight is the window colour.
  QPalette windowsTheme;
  windowsTheme.setColor(QPalette::Active, QPalette::Highlight, QColor(0x30, 0x96, 0xFA));
  windowsTheme.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0xF5, 0xF5, 0xF5));
  windowsTheme.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0xF5, 0xF5, 0xF5));
  // The inactive button colour is set apart as well, because the blank fields must keep the active
  // button colour as their background in every group.
  windowsTheme.setColor(QPalette::Inactive, QPalette::Button, QColor(0xE0, 0xE0, 0xE0));
  QApplication::setPalette(windowsTheme);
  QCoreApplication::processEvents();
  check(w.palette());
  // The application palette outlives this test's window, so it is reset to a default-made palette
  // for the tests that follow.
  QApplication::setPalette(QPalette());
}

void WindowLifecycleTest::startUpFillsStoredFiguresAndRunsOnePass() {
  int passes = -1;
  {
    // Counted from the window's creation: the start-up pass is the only one.
    QTemporaryDir dir;
    // The window is declared after the folder and is therefore destroyed before it, so the path
    // stays valid for the window's whole life.
    const QString path = dir.filePath("qv26kz");
    storeFigures(path);
    wb::MainWindow window(path);
    passes = 0;
    // The connection has to be made before loadSheet(), as a signal sent earlier would not reach
    // the counter.
    connect(&window, &wb::MainWindow::resultsShown, [&passes] { ++passes; });
    window.loadSheet();
    QCOMPARE(passes, 1);
    QCOMPARE(window.txt(0)->text(), QString("4012"));
    QCOMPARE(window.txt(1)->text(), QString("3125"));
    // With no loads typed, the zero-fuel row equals the basic figures, which shows that the pass
    // computed from the stored values and did not just fill in fields 0 and 1.
    QCOMPARE(window.txt(16)->text(), QString("4012"));
    QCOMPARE(window.txt(17)->text(), QString("3125"));
  }
  WindowHarness h(&storeFigures);
  QCOMPARE(h.focusedField(), 0);
  // With the whole text selected, the first digit typed replaces the stored weight instead of
  // being added to it.
  QVERIFY(h.hasWholeTextSelected(0));
  QCOMPARE(h.boxes().prompts(), QStringList());
}

void WindowLifecycleTest::startUpWithoutStoredFile() {
  WindowHarness h;
  for (int field = 0; field < wb::kFieldCount; ++field) QCOMPARE(h.text(field), QString());
  QCOMPARE(h.passes(), 0);  // the guard stops the start-up pass
  QCOMPARE(h.focusedField(), 0);
  // Starting without a stored file must not create one.
  QVERIFY(!QFile::exists(h.storedPath()));
}

void WindowLifecycleTest::secondInstanceIsRefused() {
  expectBoxes();
  QTemporaryDir dir;
  const QString path = dir.filePath("qv26kz");
  writeFile(path, "3600\r\n2900\r\n");

  BoxRecorder boxes;
  wb::StartUpOptions options;
  options.storedFiguresPath = path;
  options.warningBoxHook = boxes.hook();
  {
    // The first program must stay alive in this inner scope while the second start is tried.
    // Leaving the scope destroys it, which is what lets the third start succeed.
    wb::RunningProgram first = wb::startProgram(options);
    QVERIFY(first.window != nullptr);
    QVERIFY(first.window->isVisible());
    QCOMPARE(first.window->windowTitle(), kTitle);
    // An edit that is not saved, so that the checks further down can tell the stored 3600 from a
    // value written by mistake.
    first.window->txt(0)->setText("4444");

    wb::RunningProgram second = wb::startProgram(options);
    // A refused start is told from an accepted one by its null window, so a caller has to check
    // for that before using it.
    QVERIFY(second.window == nullptr);
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes().first().text,
             QString::fromUtf8("QV26 重心位置計算プログラムはすでに起動しています  "));
    QCOMPARE(boxes.boxes().first().title, QString::fromUtf8(" 確認"));
    QCOMPARE(boxes.boxes().first().icon, QMessageBox::Warning);
    // The refused start has neither rewritten the file nor made the first window save its 4444.
    QCOMPARE(readFile(path), QByteArray("3600\r\n2900\r\n"));
    first.window->setWarningBoxHook({});
  }
  // With the first one gone, the next start is accepted.
  wb::RunningProgram third = wb::startProgram(options);
  QVERIFY(third.window != nullptr);
  // It reads 3600 and not 4444: the first window went out of scope without being closed, and the
  // unsaved entry went with it.
  QCOMPARE(third.window->txt(0)->text(), QString("3600"));
}

// The three ways to close the window, which must all end in the same save: the exit button, a call
// of close(), and a close request that comes in through the window system.
enum class CloseBy { ExitButton, CloseCall, WindowSystem };

void WindowLifecycleTest::closeSavesTheBasicFigures_data() {
  QTest::addColumn<CloseBy>("closeBy");
  QTest::addColumn<QString>("weight");
  QTest::addColumn<QString>("moment");
  QTest::addColumn<QByteArray>("stored");
  QTest::newRow("exit button") << CloseBy::ExitButton << "3600" << "2900" << QByteArray("3600\r\n2900\r\n");
  QTest::newRow("close request") << CloseBy::CloseCall << "3600" << "2900" << QByteArray("3600\r\n2900\r\n");
  QTest::newRow("close box") << CloseBy::WindowSystem << "3600" << "2900" << QByteArray("3600\r\n2900\r\n");
  // Empty fields still produce both line ends, so the file keeps its two lines and the old figures
  // do not survive.
  QTest::newRow("both empty") << CloseBy::ExitButton << "" << "" << QByteArray("\r\n\r\n");
  QTest::newRow("as typed, unchecked") << CloseBy::CloseCall << "12.5" << "abc" << QByteArray("12.5\r\nabc\r\n");
}

void WindowLifecycleTest::closeSavesTheBasicFigures() {
  QFETCH(CloseBy, closeBy);
  QFETCH(QString, weight);
  QFETCH(QString, moment);
  QFETCH(QByteArray, stored);
  // The file starts with 4012 and 3125, which no row expects back, so a close that saved nothing
  // fails in every row.
  WindowHarness h(&storeFigures);
  // setText() puts the text in without key presses, so entries such as "abc" reach the save just
  // as they stand.
  h.txt(0)->setText(weight);
  h.txt(1)->setText(moment);
  // Typed entries of the sheet are not stored.
  h.typeInto(2, "170");
  switch (closeBy) {
    case CloseBy::ExitButton:
      QTest::mouseClick(h.window().cmd(1), Qt::LeftButton);
      break;
    case CloseBy::CloseCall:
      QVERIFY(h.window().close());
      break;
    case CloseBy::WindowSystem:
      QVERIFY(h.closeFromWindowSystem());
      break;
  }
  QVERIFY(!h.window().isVisible());
  QCOMPARE(readFile(h.storedPath()), stored);
  // Even the row with "12.5" and "abc" must close without a warning box.
  QCOMPARE(h.boxes().prompts(), QStringList());
}

void WindowLifecycleTest::failedSaveIsReportedAndTheWindowCloses() {
  expectBoxes();
  // A folder where the file should be: nothing can be written there.
  WindowHarness h([](const QString& path) { QVERIFY(QDir().mkpath(path)); });
  h.txt(0)->setText("3600");
  QTest::mouseClick(h.window().cmd(1), Qt::LeftButton);
  QVERIFY(!h.window().isVisible());
  QCOMPARE(h.boxes().boxes().size(), 1);
  QVERIFY2(h.boxes().boxes().first().text.startsWith(kSaveFailed),
           qPrintable(h.boxes().boxes().first().text));
  // Something must follow the fixed sentence, such as the reason for the failure; a lone line
  // break after it would not be enough.
  QVERIFY(h.boxes().boxes().first().text.size() > kSaveFailed.size() + 1);
  // The folder is still there, so the failed save has not removed it or put a file in its place.
  QVERIFY(QFileInfo(h.storedPath()).isDir());
}

void WindowLifecycleTest::printShowsHourglassOnlyForAMouseClick() {
  WindowHarness h;
  // Gets one entry for each print call, so comparing the list checks the number of calls and the
  // cursor during each of them.
  QList<bool> hourglassWhilePrinting;
  h.window().setPrintFunction([&](QWidget* window) {
    hourglassWhilePrinting << (QApplication::overrideCursor() != nullptr &&
                               QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    // Reports success only when it is given this very window. A wrong pointer would count as a
    // failed print, and the check for prompts at the end is there to catch the resulting box.
    return wb::PrintResult{window == &h.window(), {}};
  });
  QTest::mouseClick(h.window().cmd(0), Qt::LeftButton);
  QCOMPARE(hourglassWhilePrinting, QList<bool>{true});
  QCOMPARE(QApplication::overrideCursor(), nullptr);

  // From the keyboard: Space on the focused button.
  h.window().cmd(0)->setFocus(Qt::TabFocusReason);
  // Space clicks the button without a mouse press, and it is the press that puts the hourglass up.
  QTest::keyClick(h.window().cmd(0), Qt::Key_Space);
  // The extra parentheses keep the comma in the braces from being read as a separator between
  // macro arguments.
  QCOMPARE(hourglassWhilePrinting, (QList<bool>{true, false}));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QCOMPARE(h.boxes().prompts(), QStringList());
}

void WindowLifecycleTest::hourglassStaysAfterAPressReleasedElsewhere() {
  WindowHarness h;
  int prints = 0;
  h.window().setPrintFunction([&](QWidget*) {
    ++prints;
    return wb::PrintResult{true, {}};
  });
  QPushButton* print = h.window().cmd(0);
  QTest::mousePress(print, Qt::RightButton);  // any button
  // A right-button release does not click the button, so nothing prints and the hourglass set by
  // the press stays.
  QTest::mouseRelease(print, Qt::RightButton);
  QVERIFY(QApplication::overrideCursor() != nullptr);
  QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // A second press while the hourglass is already up. Qt stacks override cursors, so pushing
  // another one here would leave one behind after the single print that ends this test.
  QTest::mousePress(print, Qt::LeftButton);
  // Released 50 pixels above and to the left of the button, so the press does not become a click.
  QTest::mouseRelease(print, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
  QCOMPARE(prints, 0);
  QTest::mouseClick(h.window().cmd(2), Qt::LeftButton);  // other buttons leave it on
  QVERIFY(QApplication::overrideCursor() != nullptr);
  QTest::mouseClick(print, Qt::LeftButton);
  QCOMPARE(prints, 1);
  // One completed print clears the hourglass left by both earlier presses.
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void WindowLifecycleTest::failedPrintIsReported() {
  expectBoxes();
  WindowHarness h;
  h.typeInto(2, "170");
  // Starts as true so that the check at the end also fails if the box never appears and the hook
  // never runs.
  bool hourglassAtTheBox = true;
  // Wraps the recorder's own hook, copied into the lambda, so the cursor is noted at the moment of
  // the box and the box is still recorded as usual.
  h.window().setWarningBoxHook([&, hook = h.boxes().hook()](QMessageBox& box) {
    hourglassAtTheBox = QApplication::overrideCursor() != nullptr;
    hook(box);
  });
  h.window().setPrintFunction(
      [](QWidget*) { return wb::PrintResult{false, QString::fromUtf8("プリンターがありません。")}; });
  QTest::mouseClick(h.window().cmd(0), Qt::LeftButton);
  h.settle();
  QCOMPARE(h.boxes().boxes().size(), 1);
  QVERIFY(h.boxes().boxes().first().text.contains(QString::fromUtf8("プリンターがありません。")));
  // The hourglass must be gone before the box opens, not just after it, because the user has to
  // answer the box with a normal cursor.
  QVERIFY(!hourglassAtTheBox);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  // A failed print leaves the typed sheet as it was and the window open, so printing can be tried
  // again.
  QCOMPARE(h.text(2), QString("170"));
  QVERIFY(h.window().isVisible());
}

}  // namespace wbtest

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated
// meta-object code has to be included here, after the definition.
WBTEST_GUI_MAIN(wbtest::WindowLifecycleTest)
#include "window_lifecycle_test.moc"
