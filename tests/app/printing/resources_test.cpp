// The window icon and the buttons' cursor: sizes, hot spot, and the colours
// that make them read as a white airliner and a white hand with a blue cuff.

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSet>
#include <QTest>

#include "app/printing/app_resources.h"
#include "tests/app/printing/icon_file.h"
#include "tests/support/gui_test.h"

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kBlue = 0xFF0000FF;

// The colours of the picture, transparent pixels left out.
QSet<QRgb> opaqueColours(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) == 255) colours.insert(image.pixel(x, y));
  return colours;
}

bool onlyOpaqueOrClear(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const int alpha = qAlpha(image.pixel(x, y));
      if (alpha != 0 && alpha != 255) return false;
    }
  return true;
}

int countColour(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == colour ? 1 : 0;
  return count;
}

// Every white pixel touches only white, black or other drawn colours, never
// the transparent background: the outline keeps the shape visible on a
// white title bar as well as a dark one.
bool whiteIsOutlined(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != kWhite) continue;
      for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        const QPoint next = QPoint(x, y) + step;
        if (!image.rect().contains(next) || qAlpha(image.pixel(next)) == 0) return false;
      }
    }
  return true;
}

}  // namespace

class ResourcesTest : public wbtest::GuiTest {
  Q_OBJECT

 private slots:
  void iconHasBothSizes() {
    const QList<QSize> sizes = wb::windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(32, 32)));
    QVERIFY(sizes.contains(QSize(16, 16)));
  }

  void pictureIsDrawn_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("minimumWindows");
    const QIcon icon = wb::windowIcon();
    QTest::newRow("icon 32") << icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32)
                             << 5;
    QTest::newRow("icon 16") << icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32)
                             << 3;
    QTest::newRow("cursor") << wb::pointingHandCursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32)
                            << 1;
  }

  void pictureIsDrawn() {
    QFETCH(QImage, image);
    QFETCH(int, minimumWindows);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() == 16 || image.width() == 32);
    QCOMPARE(image.height(), image.width());
    const QSet<QRgb> colours = opaqueColours(image);
    QVERIFY2(colours.size() <= 15, "16 colours, one of them the transparent background");
    QVERIFY(onlyOpaqueOrClear(image));
    QVERIFY(colours.contains(kWhite));
    QVERIFY(colours.contains(kBlack));
    // Cabin windows on the airliner, the cuff on the hand (counted in pixels).
    QVERIFY(countColour(image, kBlue) >= minimumWindows);
    QVERIFY(whiteIsOutlined(image));
    // The corners stay clear, so the picture has a shape, not a square.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
  }

  void iconSizesAreDrawnNotScaled() {
    // Each size is its own picture: the 16 x 16 one is not the 32 x 32 halved.
    const QIcon icon = wb::windowIcon();
    const QImage small = icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage halved = icon.pixmap(QSize(32, 32))
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32)
                              .scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QCOMPARE(small.size(), QSize(16, 16));
    QVERIFY(small != halved);
    QVERIFY(onlyOpaqueOrClear(small));
  }

  // The icon Explorer shows for qv26wb.exe (app/printing/resources/qv26wb.ico, put in
  // by the resource script) is the window icon, both sizes, pixel for pixel.
  void windowsIconFileHoldsTheWindowIcon() {
    QFile file(QStringLiteral(WB_WINDOWS_ICON_FILE));
    QVERIFY2(file.open(QIODevice::ReadOnly), WB_WINDOWS_ICON_FILE);
    QByteArray committed = file.readAll();
    const QIcon icon = wb::windowIcon();
    const QList<QImage> pictures{
        icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32),
        icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32)};
    QVERIFY2(committed == wbtest::iconFileBytes(pictures),
             "stale: run windows_icon_file app/printing/resources/qv26wb.ico");
    // Read back by an independent reader, each size with its transparency.
    QBuffer buffer(&committed);
    QImageReader reader(&buffer, "ico");
    QCOMPARE(reader.imageCount(), 2);
    for (int i = 0; i < pictures.size(); ++i) {
      QVERIFY(reader.jumpToImage(i));
      QCOMPARE(reader.read().convertToFormat(QImage::Format_ARGB32), pictures[i]);
    }
  }

  void cursorPointsWithTheFingertip() {
    const QCursor cursor = wb::pointingHandCursor();
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.hotSpot(), QPoint(12, 1));
    const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));
    // The tip of the finger is at the hot spot, white finger just below it,
    // and nothing above it: the pointer clicks with the very tip.
    QCOMPARE(qAlpha(image.pixel(12, 1)), 255);
    QCOMPARE(image.pixel(12, 2), kWhite);
    QCOMPARE(image.pixel(12, 6), kWhite);
    QCOMPARE(qAlpha(image.pixel(12, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(11, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(13, 0)), 0);
    // The finger stands alone: clear on both sides a little below the tip.
    QCOMPARE(qAlpha(image.pixel(8, 4)), 0);
    QCOMPARE(qAlpha(image.pixel(16, 4)), 0);
  }

  void cuffIsBelowTheHand() {
    const QImage image = wb::pointingHandCursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    int lowestWhite = -1;
    int highestBlue = image.height();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == kWhite) lowestWhite = qMax(lowestWhite, y);
        if (image.pixel(x, y) == kBlue) highestBlue = qMin(highestBlue, y);
      }
    QVERIFY(lowestWhite >= 0);
    QVERIFY(highestBlue < image.height());
    QVERIFY(highestBlue > lowestWhite);
  }
};

WBTEST_GUI_MAIN(ResourcesTest)

#include "resources_test.moc"
