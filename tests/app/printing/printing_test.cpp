// Printing the window: placement on the page, rendering at the device's
// resolution, a real PDF job, and the failures the user must be told about.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "app/printing/printing.h"
#include "tests/support/gui_test.h"
#include "tests/support/pdf_images.h"

namespace {

// Checks the placement arithmetic first, then the same scale and centring in the pixels of a
// QImage, then whole jobs on a QPrinter that writes PDF, and last the results that come back when
// nothing can be printed. Solid black children stand in for controls, so a bounding box of dark
// pixels tells where they landed. Two tests are chained through members: printsVectorPdf leaves
// its file name and a measured text width, and printedTextIsSearchable reads both. Qt Test runs
// the slots in the order they are declared, so the first must stay above the second.
const QString kNoPrinterText = QStringLiteral("プリンターが見つかりません。");
const QString kLabelText = QStringLiteral("Quillmont load sheet");
const QString kEntryText = QStringLiteral("4012");

// Paints itself solid black, so its printed footprint can be measured.
class BlackPatch : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // The fill reaches the widget's very edges, so the dark bounds found later equal its geometry,
  // with no frame or margin to allow for.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
  }
};

// A stand-in for the main window: a field and a caption, like the load sheet.
class SmallSheet : public QWidget {
 public:
  // The layout is installed on this widget, so the label and the field become its children and are
  // deleted with it.
  SmallSheet() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(kLabelText));
    auto* entry = new QLineEdit(kEntryText);
    layout->addWidget(entry);
    resize(320, 110);
  }
};

// Rows are read as 32-bit pixels, so the image must have such a format. qGray ignores alpha, and a
// clear pixel of value 0 would count as black, which is why the tests fill their images with white
// first. Without dark pixels the result is a null rectangle, which the callers catch with isValid.
QRect blackBounds(const QImage& image) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Uniting with a null rectangle gives the other one, so the first dark pixel sets the
      // bounds. Pixels (3, 2) and (7, 5) give left 3, right 7 and width 5.
      if (qGray(line[x]) < 64) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

// Output goes to a file, so the tests that use this need no installed printer.
void setUpPdf(QPrinter& printer, const QString& fileName, int dotsPerInch) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(fileName);
  printer.setResolution(dotsPerInch);
}

}  // namespace

class PrintingTest : public wbtest::GuiTest {
  Q_OBJECT

 private slots:
  void placementKeepsScreenSizeOrFits_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<double>("scale");
    // 96 screen pixels make an inch, so 600 dpi gives 6.25 dots a pixel.
    QTest::newRow("room to spare at 600 dpi") << QSize(200, 100) << QSize(3000, 2000) << 600 << 6.25;
    // 1200 / 96 is 12.5, and the window takes 2500 x 1250 dots, still inside the page.
    QTest::newRow("room to spare at 1200 dpi") << QSize(200, 100) << QSize(3000, 2000) << 1200 << 12.5;
    QTest::newRow("screen resolution") << QSize(200, 100) << QSize(300, 300) << 96 << 1.0;
    // At 6.25 the width would need 5000 dots of the 4000 there are. The width allows 4000 / 800 =
    // 5, the height 4000 / 100 = 40, and the smaller one counts.
    QTest::newRow("too wide, shrinks to width") << QSize(800, 100) << QSize(4000, 4000) << 600 << 5.0;
    // The same case turned: 800 x 6.25 is 5000 dots on a page 2000 high, so 2000 / 800 = 2.5
    // decides.
    QTest::newRow("too tall, shrinks to height") << QSize(100, 800) << QSize(4000, 2000) << 600 << 2.5;
    // The load sheet window is 12465 twips (831 pixels) wide: it fits a
    // landscape A4 sheet at its own size and must shrink on a portrait one.
    QTest::newRow("main window on A4 landscape at 600 dpi")
        << QSize(831, 484) << QSize(6851, 4792) << 600 << 6.25;
    // 831 x 6.25 is about 5194 dots, more than the 4792 across. At the reduced scale of about 5.77
    // the height takes some 2791 dots and fits easily.
    QTest::newRow("main window on A4 portrait at 600 dpi")
        << QSize(831, 484) << QSize(4792, 6851) << 600 << 4792.0 / 831.0;
    // 480 x 6.25 is 3000 and 320 x 6.25 is 2000: the boundary case, where nothing may shrink and
    // all four margins are zero.
    QTest::newRow("exactly fits") << QSize(480, 320) << QSize(3000, 2000) << 600 << 6.25;
  }

  void placementKeepsScreenSizeOrFits() {
    QFETCH(QSize, window);
    QFETCH(QSize, page);
    QFETCH(int, dpi);
    QFETCH(double, scale);
    const wb::PagePlacement placement = wb::placeOnPage(window, page, dpi);
    // QCOMPARE allows doubles a tiny relative difference, so a quotient such as 4792 / 831 need
    // not agree to the last bit.
    QCOMPARE(placement.scale, scale);
    // Centred: equal margins left and right, top and bottom, never negative.
    const double right = page.width() - placement.offset.x() - window.width() * placement.scale;
    // The far margins are worked out from the near ones and the scaled size. For 200 x 100 on 3000
    // x 2000 at 6.25 the drawing is 1250 x 625, so left and right are 875, top and bottom 687.5.
    const double bottom = page.height() - placement.offset.y() - window.height() * placement.scale;
    QVERIFY(qAbs(right - placement.offset.x()) < 1e-9);
    QVERIFY(qAbs(bottom - placement.offset.y()) < 1e-9);
    // The small allowance below zero is for rounding where the window fills the page in one
    // direction.
    QVERIFY(placement.offset.x() >= -1e-9);
    QVERIFY(placement.offset.y() >= -1e-9);
  }

  // A plain ratio would be 3000 / 0, which is infinite, and infinity times a width of zero is not
  // a number. The test asks for finite values and leaves open which ones.
  void placementOfEmptyWindowIsHarmless() {
    const wb::PagePlacement placement = wb::placeOnPage(QSize(0, 0), QSize(3000, 2000), 600);
    QVERIFY(qIsFinite(placement.scale));
    QVERIFY(qIsFinite(placement.offset.x()) && qIsFinite(placement.offset.y()));
  }

  void placementOnA600DpiPageGetsMoreDotsThanPixels() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, dir.filePath("page.pdf"), 600);
    QCOMPARE(printer.resolution(), 600);
    const QSize window(320, 110);
    // The printable area without the margins, converted to dots at the printer's resolution. The
    // scale of 6.25 needs 2000 x 687.5 of them.
    const QRect paintRect = printer.pageLayout().paintRectPixels(printer.resolution());
    const wb::PagePlacement placement = wb::placeOnPage(window, paintRect.size(), 600);
    QCOMPARE(placement.scale, 6.25);
    QVERIFY(window.width() * placement.scale > 6 * window.width());
  }

  void renderDrawsChildrenScaledAndCentred_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<double>("scale");
    QTest::newRow("600 dpi, natural size") << 600 << QSize(1600, 1000) << 6.25;
    QTest::newRow("300 dpi, natural size") << 300 << QSize(900, 700) << 3.125;
    // The drawing area is 20 dots smaller each way than the page, so 1000 x 980 here. The natural
    // width of 1250 does not fit, and 1000 / 200 gives 5.
    QTest::newRow("600 dpi, narrow page") << 600 << QSize(1020, 1000) << 5.0;
  }

  void renderDrawsChildrenScaledAndCentred() {
    QFETCH(int, dpi);
    QFETCH(QSize, page);
    QFETCH(double, scale);
    QWidget window;
    window.resize(200, 100);
    auto* patch = new BlackPatch(&window);
    // Off the window's centre on purpose: a child in the middle would land in the middle under a
    // wrong scale too.
    patch->setGeometry(40, 20, 80, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QImage image(page, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // The area does not begin at (0, 0), so a renderer that ignored its origin would be ten dots
    // out, beyond the tolerance below.
    const QRect area(QPoint(10, 10), page - QSize(20, 20));
    {
      // The inner block ends the painter before the pixels are read.
      QPainter painter(&image);
      wb::renderWindow(window, painter, area, dpi);
    }
    // In the first row the area is 1580 x 980 and the window 1250 x 625, so the origin is (175,
    // 187.5). The child then starts at (425, 312.5) and measures 500 x 250.
    const QPointF origin(area.left() + (area.width() - 200 * scale) / 2.0,
                         area.top() + (area.height() - 100 * scale) / 2.0);
    const QRectF expected(origin + QPointF(40, 20) * scale, QSizeF(80, 40) * scale);
    const QRect found = blackBounds(image);
    QVERIFY2(found.isValid(), "the child was not drawn");
    // QRect's right and bottom name the last pixel inside, QRectF's the edge after it, hence the
    // added 1. One dot of slack covers edges that fall on a fraction, such as 312.5.
    QVERIFY2(qAbs(found.left() - expected.left()) <= 1 && qAbs(found.top() - expected.top()) <= 1 &&
                 qAbs(found.right() + 1 - expected.right()) <= 1 &&
                 qAbs(found.bottom() + 1 - expected.bottom()) <= 1,
             qPrintable(QStringLiteral("child at %1,%2 %3x%4, expected %5,%6 %7x%8")
                            .arg(found.left()).arg(found.top()).arg(found.width()).arg(found.height())
                            .arg(expected.left()).arg(expected.top()).arg(expected.width())
                            .arg(expected.height())));
  }

  // The window's own background stays off the paper, as on the main window,
  // which fills it in the button-face colour; what its controls draw still
  // prints as the screen shows it.
  void paperStaysWhiteAroundTheControls() {
    QWidget window;
    window.resize(200, 100);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Button, QColor(160, 160, 160));
    palette.setColor(QPalette::Window, QColor(160, 160, 160));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    window.setPalette(palette);
    window.setBackgroundRole(QPalette::Button);
    window.setAutoFillBackground(true);
    auto* patch = new BlackPatch(&window);
    patch->setGeometry(40, 20, 80, 40);
    // Filled in its background colour, as a bracket line of the sheet is.
    auto* line = new QWidget(&window);
    // A plain QWidget draws nothing of its own, so this line exists only as an automatic
    // background. Leaving out the backgrounds of children along with the window's would lose it.
    line->setGeometry(150, 20, 3, 60);
    line->setBackgroundRole(QPalette::WindowText);
    line->setAutoFillBackground(true);
    auto* hidden = new BlackPatch(&window);
    hidden->setGeometry(0, 0, 200, 10);
    // A child hidden explicitly stays hidden when its parent is shown, so this strip must not turn
    // up on paper.
    hidden->hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The image has the window's size and the rendering uses 96 dpi, so the scale is 1 and widget
    // coordinates can be used as pixel coordinates below.
    QImage image(window.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      wb::renderWindow(window, painter, image.rect(), 96);
    }
    // The first two points lie on bare window, the third inside the patch (40 to 119 across, 20 to
    // 59 down), the fourth on the 3 pixel wide line.
    QCOMPARE(image.pixelColor(10, 90), QColor(Qt::white));
    QCOMPARE(image.pixelColor(190, 50), QColor(Qt::white));
    QCOMPARE(image.pixelColor(80, 40), QColor(Qt::black));
    QCOMPARE(image.pixelColor(151, 50), QColor(0, 0, 128));
    QCOMPARE(image.pixelColor(100, 5), QColor(Qt::white));  // a hidden control stays off
  }

  void renderKeepsTextInProportion() {
    // Text must grow with the drawing: 6.25 times at 600 dpi, no more.
    QLabel label(QStringLiteral("WEIGHT 4012"));
    label.setContentsMargins(4, 4, 4, 4);
    label.adjustSize();
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    const QImage screen = label.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect onScreen = blackBounds(screen);
    QVERIFY(onScreen.isValid());

    const double scale = 6.25;
    // Room for the label at full scale and 40 dots more each way, so that it is never shrunk to
    // fit and 6.25 is the scale to expect.
    QImage image(label.size() * scale + QSize(40, 40), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      wb::renderWindow(label, painter, image.rect(), 600);
    }
    const QRect printed = blackBounds(image);
    QVERIFY(printed.isValid());
    // Glyphs are rasterised anew at the larger size, so the ratio is not exact. Between 5 and
    // about 7.8 passes; text left unscaled would give about 1, text scaled twice about 39.
    const double heightRatio = double(printed.height()) / onScreen.height();
    const double widthRatio = double(printed.width()) / onScreen.width();
    QVERIFY2(heightRatio > scale * 0.8 && heightRatio < scale * 1.25, qPrintable(QString::number(heightRatio)));
    QVERIFY2(widthRatio > scale * 0.8 && widthRatio < scale * 1.25, qPrintable(QString::number(widthRatio)));
  }

  void printsVectorPdf() {
    QVERIFY(pdfDir_.isValid());
    SmallSheet sheet;
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QPrinter printer(QPrinter::HighResolution);
    const QString fileName = pdfDir_.filePath("sheet.pdf");
    setUpPdf(printer, fileName, 600);

    const wb::PrintResult result = wb::printWindowOn(&sheet, printer);
    QVERIFY(result.printed);
    QVERIFY(result.problem.isEmpty());
    // Compared again after the job: printing must leave the resolution as the caller set it.
    QCOMPARE(printer.resolution(), 600);

    QFile pdf(fileName);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // The label and the field went out as text in an embedded font, not as
    // a picture of the window: any bitmap left (a style's cached button face)
    // is no wider than the window is on the screen.
    QVERIFY(bytes.contains("/FontFile"));
    // A picture of a 320 pixel wide window at 600 dpi would be 2000 pixels wide and fail here.
    for (const int width : wbtest::pdfImageWidths(bytes)) QVERIFY2(width <= sheet.width(), qPrintable(QString::number(width)));
    QVERIFY2(bytes.size() < 150000, qPrintable(QString::number(bytes.size())));
    // In screen pixels, in the font the label inherits. A failed check above returns before these
    // two lines, so lastPdf_ stays empty and the next test stops with a clear message.
    labelWidthOnScreen_ = sheet.fontMetrics().horizontalAdvance(QStringLiteral("Quillmont"));
    lastPdf_ = fileName;
  }

  void printedTextIsSearchable() {
    const QString pdfToText = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdfToText.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    QVERIFY2(!lastPdf_.isEmpty(), "printsVectorPdf did not leave a file");
    QProcess process;
    // With -bbox pdftotext writes a word element with its coordinates for every word, and the last
    // argument sends that to standard output.
    process.start(pdfToText, {QStringLiteral("-bbox"), lastPdf_, QStringLiteral("-")});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 0);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    // Looks for Quillmont, load, sheet and 4012, each as the whole content of one element, so a
    // word broken into separate letters would not pass.
    for (const QString& word : kLabelText.split(' ') + QStringList{kEntryText})
      QVERIFY2(text.contains(QStringLiteral(">%1</word>").arg(word)), qPrintable(word + "\n" + text));
    // The word is as wide on paper as on the screen: 96 pixels make 72 points.
    static const QRegularExpression box(
        QStringLiteral(R"re(xMin="([0-9.]+)"[^>]*xMax="([0-9.]+)"[^>]*>Quillmont</word>)re"));
    const QRegularExpressionMatch match = box.match(text);
    QVERIFY(match.hasMatch());
    const double points = match.captured(2).toDouble() - match.captured(1).toDouble();
    // A word 60 pixels wide should take 45 points, give or take 4.5.
    const double expected = labelWidthOnScreen_ * 72.0 / 96.0;
    QVERIFY2(qAbs(points - expected) < expected * 0.1,
             qPrintable(QStringLiteral("%1 pt, expected %2 pt").arg(points).arg(expected)));
  }

  void printerThatCannotStartIsReported() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SmallSheet sheet;
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, dir.filePath("missing-folder/sheet.pdf"), 600);
    // Must come before the call that causes the warning. Qt Test also fails the test if the
    // announced message never arrives.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    const wb::PrintResult result = wb::printWindowOn(&sheet, printer);
    QVERIFY(!result.printed);
    QCOMPARE(result.problem, QStringLiteral("プリンターに印刷を開始できませんでした。"));
    QVERIFY(!QFile::exists(dir.filePath("missing-folder/sheet.pdf")));
    QCOMPARE(printer.resolution(), 600);
  }

  void missingOrEmptyWindowIsReported() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, dir.filePath("none.pdf"), 600);
    const wb::PrintResult noWindow = wb::printWindowOn(nullptr, printer);
    QVERIFY(!noWindow.printed);
    QVERIFY(!noWindow.problem.isEmpty());
    QWidget empty;
    empty.resize(0, 0);
    const wb::PrintResult emptyWindow = wb::printWindowOn(&empty, printer);
    QVERIFY(!emptyWindow.printed);
    QVERIFY(!emptyWindow.problem.isEmpty());
    // Neither refusal may leave a file behind, not even an empty one.
    QVERIFY(!QFile::exists(dir.filePath("none.pdf")));
    QVERIFY(!wb::printWindow(nullptr).printed);
  }

  void printWindowWithoutPrinterFailsQuickly() {
    // With a default printer the call below would put a real page on paper.
    if (!QPrinterInfo::defaultPrinter().isNull())
      QSKIP("this machine has a default printer; not sending it a test page");
    SmallSheet sheet;
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QElapsedTimer clock;
    clock.start();
    const wb::PrintResult result = wb::printWindow(&sheet);
    // Bounds the time, so a long wait before the failure is reported counts as a failure too.
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(!result.printed);
    QCOMPARE(result.problem, kNoPrinterText);
  }

 private:
  // Removed with its contents when the test object is destroyed, so the PDF outlives the test that
  // made it.
  QTemporaryDir pdfDir_;  // holds the PDF for the text search that follows
  QString lastPdf_;
  int labelWidthOnScreen_ = 0;
};

WBTEST_GUI_MAIN(PrintingTest)

#include "printing_test.moc"
