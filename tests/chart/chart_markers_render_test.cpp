// The load point markers as rendered: the worked example's three "+" and
// captions at their computed places, hidden pairs drawing nothing, the same
// chart point at every scaling, and the widget as the window uses it.

#include <QApplication>
#include <QColor>
#include <QFontMetricsF>
#include <QImage>
#include <QMargins>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <array>
#include <cmath>
#include <utility>

#include "chart/japanese_font.h"
#include "chart/loading_chart.h"
#include "chart/marker_drawing.h"
#include "chart/twips.h"
#include "chart_pixels.h"
#include "chart_sheets.h"
#include "tests/support/gui_test.h"

Q_DECLARE_METATYPE(wb::LoadPoint)

namespace {

using wb::LoadPoint;

// The markers' and captions' dark red, as the loading chart gives it.
QColor darkRed() { return QColor(192, 0, 0); }

// The worked example's three pairs, typed from their worked table: Top,
// Left and caption of each marker, the caption 150 right and 40 below.
wb::MarkerSet workedExampleMarkers() {
  const auto pair = [](double top, float left, const char* caption) {
    return wb::MarkerPlacement{true, top, left, caption, false, left + 150.0f, top + 40};
  };
  return {pair(4246, 8427.75f, "ZFW  77.97"), pair(2864, 8144.15f, "DEP  78.39"),
          pair(3584, 8246.35f, "ARR  78.12")};
}

// Dark red ink in a box given in twips, against the chart area's colour.
// The "+" box and its caption are only 30 twips apart, so a box is grown
// by whole device pixels, each side as told.
wbtest::InkSummary inkInTwips(const QImage& image, double left, double top, double width,
                              double height, QMargins grow = {}) {
  const QRect box = wbtest::deviceRect(image, wb::twipsRectF(left, top, width, height));
  return wbtest::inkIn(image, box.marginsAdded(grow), darkRed(), wbtest::testBase());
}

QPointF inDip(const QImage& image, QPointF devicePoint) {
  return devicePoint / wbtest::ratioOf(image);
}

}  // namespace

class ChartMarkersRenderTest : public wbtest::GuiTest {
  Q_OBJECT

 private slots:
  void workedExample_data();
  void workedExample();
  void outsidePointIsACross_data();
  void outsidePointIsACross();
  void hiddenPairsDrawNothing_data();
  void hiddenPairsDrawNothing();
  void samePointAtEveryScaling_data();
  void samePointAtEveryScaling();
  void widgetPaintsOnlyTheChart_data();
  void widgetPaintsOnlyTheChart();
  void widgetLetsClicksThrough();
  void movedMarkersLeaveNoTrace();
};

void ChartMarkersRenderTest::workedExample_data() {
  QTest::addColumn<double>("ratio");
  QTest::addColumn<LoadPoint>("point");
  QTest::addColumn<double>("left");
  QTest::addColumn<double>("top");
  QTest::addColumn<QString>("caption");
  for (double ratio : {1.0, 2.0}) {
    const QByteArray r = " ratio " + QByteArray::number(ratio);
    QTest::newRow("zero fuel W 4437 M 3461" + r)
        << ratio << LoadPoint::ZeroFuel << 8427.75 << 4246.0 << "ZFW  77.97";
    QTest::newRow("take-off W 5013 M 3930" + r)
        << ratio << LoadPoint::Takeoff << 8144.15 << 2864.0 << "DEP  78.39";
    QTest::newRow("landing W 4713 M 3679" + r)
        << ratio << LoadPoint::Landing << 8246.35 << 3584.0 << "ARR  78.12";
  }
}

// The "+" fills the middle of its 120 x 195 box; the caption starts 150
// twips right of the box and 40 below its top, and is sized to its text.
void ChartMarkersRenderTest::workedExample() {
  QFETCH(double, ratio);
  QFETCH(LoadPoint, point);
  QFETCH(double, left);
  QFETCH(double, top);
  QFETCH(QString, caption);

  const wb::MarkerSet markers = workedExampleMarkers();
  const wb::MarkerPlacement& marker = markers[static_cast<std::size_t>(point)];
  QCOMPARE(QString::fromStdString(marker.caption), caption);
  const QImage image = wbtest::renderChart(ratio, markers);

  const wbtest::InkSummary plus = inkInTwips(image, left, top, 120, 195);
  QVERIFY2(plus.count >= 6 * ratio, qPrintable(QString::number(plus.count)));
  // Nothing of the "+" spills out of its box.
  QCOMPARE(inkInTwips(image, left, top, 120, 195, QMargins(3, 3, 1, 3)).count, plus.count);
  const QPointF centre = inDip(image, plus.centre);
  const QPointF boxCentre = wb::twipsPoint(left + 60, top + 97.5);
  QVERIFY2(std::abs(centre.x() - boxCentre.x()) <= 1.0, qPrintable(QString::number(centre.x())));
  QVERIFY2(std::abs(centre.y() - boxCentre.y()) <= 1.5, qPrintable(QString::number(centre.y())));

  const QFontMetricsF metrics(wb::japaneseFont(8.25));
  const double width = metrics.horizontalAdvance(caption) * 15;
  const double height = metrics.height() * 15;
  const wbtest::InkSummary text = inkInTwips(image, left + 150, top + 40, width, height);
  QVERIFY2(text.count >= 30 * ratio, qPrintable(QString::number(text.count)));
  // The caption's ink lies in its box: "Z", "D" or "A" starts at its left.
  QCOMPARE(inkInTwips(image, left + 150, top + 40, width, height, QMargins(1, 4, 4, 4)).count,
           text.count);
  QVERIFY(std::abs(inDip(image, text.bounds.topLeft()).x() - wb::twipsToPixels(left + 150)) <=
          1.5);
}

void ChartMarkersRenderTest::outsidePointIsACross_data() {
  QTest::addColumn<double>("ratio");
  QTest::newRow("ratio 1") << 1.0;
  QTest::newRow("ratio 2") << 2.0;
}

// A point outside the envelope: a "×" in place of the "+", in the same box,
// colour and place; the caption and the rest of the chart stay as they are.
void ChartMarkersRenderTest::outsidePointIsACross() {
  QFETCH(double, ratio);
  wb::MarkerSet markers = workedExampleMarkers();
  const QImage plusImage = wbtest::renderChart(ratio, markers);
  markers[static_cast<std::size_t>(LoadPoint::Takeoff)].outside = true;
  const QImage crossImage = wbtest::renderChart(ratio, markers);

  const QRect box = wbtest::deviceRect(crossImage, wb::twipsRectF(8144.15, 2864, 120, 195));
  QImage plusElsewhere = plusImage;
  QImage crossElsewhere = crossImage;
  for (QImage* image : {&plusElsewhere, &crossElsewhere}) {
    for (int y = box.top() - 3; y <= box.bottom() + 3; ++y)
      for (int x = box.left() - 3; x <= box.right() + 3; ++x) image->setPixel(x, y, 0);
  }
  QCOMPARE(wbtest::difference(plusElsewhere, crossElsewhere, 0).count, 0);

  const wbtest::InkSummary cross = inkInTwips(crossImage, 8144.15, 2864, 120, 195);
  const wbtest::InkSummary plus = inkInTwips(plusImage, 8144.15, 2864, 120, 195);
  QVERIFY2(cross.count >= 6 * ratio, qPrintable(QString::number(cross.count)));
  // Within the box, where the "+" stands, and about its middle.
  // (Only a pixel to the right, where the caption begins two pixels on.)
  QCOMPARE(inkInTwips(crossImage, 8144.15, 2864, 120, 195, QMargins(3, 3, 1, 3)).count, cross.count);
  // Centred in the marker's box, as the "+" is.
  const QPointF offset = inDip(crossImage, cross.centre) - wb::twipsPoint(8144.15 + 60, 2864 + 97.5);
  QVERIFY2(std::abs(offset.x()) <= 1.0 && std::abs(offset.y()) <= 1.5,
           qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
  // The "+"'s strokes turned: as long, so no larger than the "+", and not
  // much smaller.
  QVERIFY2(cross.bounds.width() <= plus.bounds.width() + ratio &&
               cross.bounds.width() >= plus.bounds.width() / 2 &&
               cross.bounds.height() <= plus.bounds.height() + ratio &&
               cross.bounds.height() >= plus.bounds.height() / 2,
           qPrintable(QStringLiteral("%1x%2 against %3x%4")
                          .arg(cross.bounds.width()).arg(cross.bounds.height())
                          .arg(plus.bounds.width()).arg(plus.bounds.height())));
  // A "×" has ink at the corners of its bounds, a "+" only in the middle of
  // its sides. A corner is the square of one pixel of the window there.
  const auto cornersInked = [ratio](const QImage& image, const QRect& bounds) {
    const int reach = static_cast<int>(ratio) - 1;
    int inked = 0;
    for (QPoint corner : {bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(), bounds.bottomRight()}) {
      const QRect square = QRect(corner, corner).adjusted(-reach, -reach, reach, reach) & bounds;
      inked += wbtest::inkIn(image, square, darkRed(), wbtest::testBase()).count > 0 ? 1 : 0;
    }
    return inked;
  };
  QCOMPARE(cornersInked(crossImage, cross.bounds), 4);
  QCOMPARE(cornersInked(plusImage, plus.bounds), 0);
}

void ChartMarkersRenderTest::hiddenPairsDrawNothing_data() {
  QTest::addColumn<double>("ratio");
  QTest::newRow("ratio 1") << 1.0;
  QTest::newRow("ratio 2") << 2.0;
}

// No fuel loaded and no flight fuel: only the zero fuel pair is drawn,
// though the other two are placed on the grid; with the zero fuel point
// left of the grid, nothing at all.
void ChartMarkersRenderTest::hiddenPairsDrawNothing() {
  QFETCH(double, ratio);
  wb::LoadSheet sheet = wbtest::sheetWithPoints(4437, 3461, 5013, 3930, 4713, 3679);
  sheet.fuelLoaded = 0;
  sheet.flightFuel = 0;
  wb::MarkerSet markers = wb::placeMarkers(sheet);
  QImage image = wbtest::renderChart(ratio, markers);
  // The boxes of marker and caption together: 1100 twips covers any caption.
  const auto pairInk = [&](const QImage& on, double left, double top) {
    return inkInTwips(on, left, top, 1250, 235, QMargins(2, 2, 2, 2)).count;
  };
  QVERIFY(pairInk(image, 8427.75, 4246) > 0);
  QCOMPARE(pairInk(image, 8144.15, 2864), 0);
  QCOMPARE(pairInk(image, 8246.35, 3584), 0);

  sheet.zeroFuelWeight = 4000;
  sheet.zeroFuelMoment = 2800;
  markers = wb::placeMarkers(sheet);
  image = wbtest::renderChart(ratio, markers);
  // Left of the grid the pair would stand at 6531.94, 5295.
  QCOMPARE(pairInk(image, 6531.94, 5295), 0);
  QCOMPARE(pairInk(image, 8427.75, 4246), 0);
}

void ChartMarkersRenderTest::samePointAtEveryScaling_data() {
  QTest::addColumn<double>("ratio");
  QTest::newRow("100 %") << 1.0;
  QTest::newRow("125 %") << 1.25;
  QTest::newRow("150 %") << 1.5;
  QTest::newRow("200 %") << 2.0;
}

// In device-independent pixels each "+" and caption stands where it stands
// at 100 %, and on its loading point: the "+" centre is 60 twips right of
// Left and near the weight's height (T + 105 - 7.5).
void ChartMarkersRenderTest::samePointAtEveryScaling() {
  QFETCH(double, ratio);
  const wb::MarkerSet markers = workedExampleMarkers();
  const QImage reference = wbtest::renderChart(1.0, markers);
  const QImage scaled = wbtest::renderChart(ratio, markers);
  for (const wb::MarkerPlacement& marker : markers) {
    QVERIFY(marker.shown);
    const auto plusCentre = [&](const QImage& image) {
      return inDip(image, inkInTwips(image, marker.left, marker.top, 120, 195).centre);
    };
    const QPointF atRatio = plusCentre(scaled);
    const QPointF atOne = plusCentre(reference);
    const QPointF point = wb::twipsPoint(marker.left + 60, marker.top + 97.5);
    QVERIFY2(std::hypot(atRatio.x() - atOne.x(), atRatio.y() - atOne.y()) <= 0.75,
             qPrintable(QStringLiteral("%1, %2 against %3, %4")
                            .arg(atRatio.x()).arg(atRatio.y()).arg(atOne.x()).arg(atOne.y())));
    QVERIFY(std::hypot(atRatio.x() - point.x(), atRatio.y() - point.y()) <= 1.5);

    const QRectF captionBox = wb::chart::captionRect(marker);
    const auto captionStart = [&](const QImage& image) {
      const QRect box = wbtest::deviceRect(image, captionBox);
      // Left edge and baseline: small glyph tops may round to the row above.
      const QRect ink = wbtest::inkIn(image, box, darkRed(), wbtest::testBase()).bounds;
      return inDip(image, QPointF(ink.left(), ink.bottom() + 1));
    };
    const QPointF start = captionStart(scaled);
    QVERIFY(std::abs(start.x() - captionStart(reference).x()) <= 1.0);
    QVERIFY2(std::abs(start.y() - captionStart(reference).y()) <= 1.0,
             qPrintable(QStringLiteral("baseline %1 against %2")
                            .arg(start.y()).arg(captionStart(reference).y())));
    QVERIFY(std::abs(start.x() - wb::twipsToPixels(marker.captionLeft)) <= 1.5);
  }
}

void ChartMarkersRenderTest::widgetPaintsOnlyTheChart_data() {
  QTest::addColumn<double>("ratio");
  QTest::newRow("ratio 1") << 1.0;
  QTest::newRow("ratio 2") << 2.0;
}

// Inside a window that paints its own background, the widget adds exactly
// the chart and leaves the rest of the window's background alone.
void ChartMarkersRenderTest::widgetPaintsOnlyTheChart() {
  QFETCH(double, ratio);
  wbtest::ChartWindow fixture;
  QWidget& window = fixture.window;
  wb::LoadingChart& chart = fixture.chart;
  QCOMPARE(chart.size(), QSize(831, 484));
  QVERIFY(chart.testAttribute(Qt::WA_TransparentForMouseEvents));
  QVERIFY(!chart.autoFillBackground());

  const wb::LoadSheet sheet = wbtest::recalculated(wbtest::workedExampleSheet());
  chart.placeMarkers(sheet);
  const wb::MarkerSet typed = workedExampleMarkers();
  for (std::size_t i = 0; i < 3; ++i) {
    QCOMPARE(chart.markers()[i].left, typed[i].left);
    QCOMPARE(chart.markers()[i].top, typed[i].top);
    QCOMPARE(chart.markers()[i].caption, typed[i].caption);
    QVERIFY(chart.markers()[i].shown);
  }

  QImage rendered(qCeil(831 * ratio), qCeil(484 * ratio), QImage::Format_ARGB32_Premultiplied);
  rendered.setDevicePixelRatio(ratio);
  rendered.fill(Qt::magenta);
  window.render(&rendered);
  const QImage expected = wbtest::renderChart(ratio, chart.markers());
  const wbtest::ImageDifference differs = wbtest::difference(rendered, expected, 0);
  QVERIFY2(differs.count == 0, qPrintable(differs.describe()));
  QCOMPARE(wbtest::pixelAtTwips(rendered, 100, 100), wbtest::backdrop());
}

// The chart lies over the whole client area; a button below it in the
// stacking order still gets the click.
void ChartMarkersRenderTest::widgetLetsClicksThrough() {
  QWidget window;
  window.resize(wbtest::kClientWidthPixels, wbtest::kClientHeightPixels);
  QPushButton button(QStringLiteral("ok"), &window);
  button.setGeometry(wb::twipsRect(9000, 300, 1200, 500));
  wb::LoadingChart chart(&window);
  chart.move(0, 0);
  chart.raise();
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QSignalSpy clicked(&button, &QPushButton::clicked);
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, button.geometry().center());
  QCOMPARE(clicked.count(), 1);
  QCOMPARE(window.childAt(button.geometry().center()), &button);
}

// The widget repaints only where a pair was and is now; what the screen then
// holds must equal a full fresh paint, with no trace of the old places.
void ChartMarkersRenderTest::movedMarkersLeaveNoTrace() {
  wbtest::ChartWindow fixture;
  QWidget& window = fixture.window;
  wb::LoadingChart& chart = fixture.chart;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  wb::LoadSheet entries = wbtest::workedExampleSheet();
  const std::array<std::pair<int, const char*>, 5> steps{
      {{2, "200"}, {18, "900"}, {18, ""}, {26, ""}, {2, "120"}}};
  chart.placeMarkers(wbtest::recalculated(entries));
  for (const auto& [field, text] : steps) {
    entries.txt[static_cast<std::size_t>(field)] = text;
    chart.placeMarkers(wbtest::recalculated(entries));
    QCoreApplication::processEvents();
    const QImage onScreen =
        window.windowHandle()->screen()->grabWindow(window.winId()).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
    const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(onScreen.size(), fresh.size());
    const wbtest::ImageDifference differs = wbtest::difference(onScreen, fresh, 0);
    QVERIFY2(differs.count == 0, qPrintable(QStringLiteral("after txt(%1) = \"%2\": %3")
                                                .arg(field)
                                                .arg(QString::fromUtf8(text))
                                                .arg(differs.describe())));
  }
}

WBTEST_GUI_MAIN(ChartMarkersRenderTest)
#include "chart_markers_render_test.moc"
