// The chart widget copies its face from an image drawn once per device
// pixel ratio and set of colours. What it shows must be what a direct paint
// of the chart shows, pixel for pixel: whole, in parts (the repaint of a
// key press), at fractional ratios, and after the colours change.

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QRegion>
#include <QTest>

#include <QtMath>
#include <QPainter>

#include "chart/loading_chart.h"
#include "chart/packed_image.h"
#include "chart/twips.h"
#include "chart_pixels.h"
#include "chart_sheets.h"
#include "tests/support/gui_test.h"

namespace {

QImage blankImage(double ratio) {
  QImage image(qCeil(wbtest::kClientWidthPixels * ratio), qCeil(wbtest::kClientHeightPixels * ratio),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::magenta);
  return image;
}

QImage directPaint(double ratio, const wb::MarkerSet& markers, const QPalette& palette) {
  return wbtest::renderImage(ratio, palette.color(QPalette::Window), [&](QPainter& painter) {
    wb::LoadingChart::paintChart(painter, markers, palette);
  });
}

wb::MarkerSet workedExampleMarkers() {
  return wb::placeMarkers(wbtest::recalculated(wbtest::workedExampleSheet()));
}

// Parts of the window in device-independent pixels, as a key press leaves
// them: the worked example's markers and captions, a piece across the
// chart area's left edge and its scale figures, and a thin strip across
// the envelope and the top weight line.
QRegion keyPressParts() {
  QRegion parts;
  parts += wb::twipsRect(8100, 2800, 1500, 1900);
  parts += QRect(430, 150, 37, 61);
  parts += QRect(500, 80, 3, 200);
  parts += QRect(455, 87, 320, 3);
  return parts;
}

}  // namespace

class ChartFaceCacheTest : public wbtest::GuiTest {
  Q_OBJECT

 private slots:
  void wholeChart_data();
  void wholeChart();
  void repaintedParts_data();
  void repaintedParts();
  void followsColourChanges_data();
  void followsColourChanges();
  void packedImageKeepsItsPixels_data();
  void packedImageKeepsItsPixels();
};

void ChartFaceCacheTest::wholeChart_data() {
  QTest::addColumn<double>("ratio");
  QTest::addColumn<bool>("withMarkers");
  for (double ratio : {1.0, 1.5, 2.0}) {
    const QByteArray r = "ratio " + QByteArray::number(ratio);
    QTest::newRow(r + ", no marker") << ratio << false;
    QTest::newRow(r + ", worked example") << ratio << true;
  }
}

void ChartFaceCacheTest::wholeChart() {
  QFETCH(double, ratio);
  QFETCH(bool, withMarkers);
  wbtest::ChartWindow fixture;
  if (withMarkers) fixture.chart.placeMarkers(wbtest::recalculated(wbtest::workedExampleSheet()));
  QImage shown = blankImage(ratio);
  fixture.window.render(&shown);
  const QImage expected = directPaint(ratio, fixture.chart.markers(), wbtest::testPalette());
  const wbtest::ImageDifference differs = wbtest::difference(shown, expected, 0);
  QVERIFY2(differs.count == 0, qPrintable(differs.describe()));
}

void ChartFaceCacheTest::repaintedParts_data() {
  QTest::addColumn<double>("ratio");
  for (double ratio : {1.0, 1.5, 2.0}) QTest::newRow(QByteArray::number(ratio)) << ratio;
}

// Only the parts are painted; every pixel painted is the direct paint's,
// and every pixel well inside a part is painted. At 1.5 the parts' edges
// fall inside device pixels: those may be painted or not, but never with
// anything else.
void ChartFaceCacheTest::repaintedParts() {
  QFETCH(double, ratio);
  wbtest::ChartWindow fixture;
  const wb::MarkerSet markers = workedExampleMarkers();
  // The face is drawn before the markers move, as on the screen.
  QImage warm = blankImage(ratio);
  fixture.window.render(&warm);
  fixture.chart.placeMarkers(wbtest::recalculated(wbtest::workedExampleSheet()));

  const QRegion parts = keyPressParts();
  QImage shown = blankImage(ratio);
  // The parts' top left goes to the same place on the image.
  fixture.window.render(&shown, parts.boundingRect().topLeft(), parts);
  const QImage expected = directPaint(ratio, markers, wbtest::testPalette());
  const QColor untouched(Qt::magenta);
  const QRect near = parts.boundingRect().adjusted(-2, -2, 2, 2);
  int wrong = 0;
  int missing = 0;
  int painted = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const QColor pixel = shown.pixelColor(x, y);
      const QRectF area(x / ratio, y / ratio, 1 / ratio, 1 / ratio);
      if (!near.contains(area.toAlignedRect())) {
        if (pixel != untouched) ++wrong;
        continue;
      }
      const bool inside =
          QRegion(area.adjusted(-1, -1, 1, 1).toAlignedRect()).subtracted(parts).isEmpty();
      if (pixel == untouched) {
        if (inside) ++missing;
        continue;
      }
      ++painted;
      if (pixel != expected.pixelColor(x, y) || !parts.intersects(area.toAlignedRect())) ++wrong;
    }
  }
  QVERIFY(painted > 0);
  QCOMPARE(wrong, 0);
  QCOMPARE(missing, 0);
}

void ChartFaceCacheTest::followsColourChanges_data() {
  QTest::addColumn<QPalette::ColorRole>("role");
  QTest::newRow("chart area (base)") << QPalette::Base;
  QTest::newRow("chart frame (text)") << QPalette::Text;
  QTest::newRow("weight figures (button text)") << QPalette::ButtonText;
  QTest::newRow("window background") << QPalette::Window;
}

// A new colour scheme draws the face again in its colours, whichever of
// the colours it uses changed.
void ChartFaceCacheTest::followsColourChanges() {
  QFETCH(QPalette::ColorRole, role);
  wbtest::ChartWindow fixture;
  QImage before = blankImage(1.0);
  fixture.window.render(&before);
  QPalette changed = wbtest::testPalette();
  changed.setColor(role, QColor(60, 50, 140));
  fixture.window.setPalette(changed);
  QImage after = blankImage(1.0);
  fixture.window.render(&after);
  const wbtest::ImageDifference differs =
      wbtest::difference(after, directPaint(1.0, wb::MarkerSet{}, changed), 0);
  QVERIFY2(differs.count == 0, qPrintable(differs.describe()));
  QVERIFY(wbtest::difference(after, before, 0).count > 0);
}

void ChartFaceCacheTest::packedImageKeepsItsPixels_data() {
  QTest::addColumn<int>("colours");
  QTest::addColumn<double>("ratio");
  for (double ratio : {1.0, 2.0}) {
    const QByteArray r = ", ratio " + QByteArray::number(ratio);
    QTest::newRow("six colours, four bits a pixel" + r) << 6 << ratio;
    QTest::newRow("sixteen colours, four bits a pixel" + r) << 16 << ratio;
    QTest::newRow("forty colours, kept in full" + r) << 40 << ratio;
  }
}

// An image of an odd width, drawn back in parts whose edges fall on odd
// pixels of it: every pixel of a part is the image's, nothing outside.
void ChartFaceCacheTest::packedImageKeepsItsPixels() {
  QFETCH(int, colours);
  QFETCH(double, ratio);
  QImage source(qRound(37 * ratio), qRound(23 * ratio), QImage::Format_RGB32);
  source.setDevicePixelRatio(ratio);
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      const int index = (x * 7 + y * 3 + (x * y) % 5) % colours;
      source.setPixel(x, y, qRgb(index * 6, 255 - index * 5, (index * 37) % 256));
    }
  }
  const wb::chart::PackedImage packed(source);
  QCOMPARE(packed.isPacked(), colours <= 16);
  const QPoint origin(8, 4);
  for (const QRect& part : {QRect(11, 5, 20, 17), QRect(8, 4, 37, 23), QRect(40, 20, 30, 30)}) {
    QImage target = blankImage(ratio);
    {
      QPainter painter(&target);
      painter.setClipRect(part);
      packed.draw(painter, origin, part);
    }
    const QRect inSource = (part & QRect(origin, QSize(37, 23))).translated(-origin);
    for (int y = 0; y < target.height(); ++y) {
      for (int x = 0; x < target.width(); ++x) {
        const QPoint dip(qFloor(x / ratio), qFloor(y / ratio));
        const QPoint at = dip - origin;
        const QRgb expected = inSource.contains(at)
                                  ? source.pixel(x - qRound(origin.x() * ratio), y - qRound(origin.y() * ratio))
                                  : QColor(Qt::magenta).rgb();
        if (target.pixel(x, y) != expected) {
          QFAIL(qPrintable(QStringLiteral("pixel %1, %2 of part %3, %4 %5 x %6")
                               .arg(x).arg(y).arg(part.x()).arg(part.y()).arg(part.width())
                               .arg(part.height())));
        }
      }
    }
  }
}

WBTEST_GUI_MAIN(ChartFaceCacheTest)
#include "chart_face_cache_test.moc"
