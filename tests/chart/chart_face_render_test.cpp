// The chart face as rendered, against its typed entry (typed_chart_face.h):
// every line at its own end points in its colour, width and style, the frame
// and fill of the chart area, the scale figures and titles in place and in
// their colours, and the whole face stacked in its order where elements
// cross. Rendered at device pixel ratios 1 and 2.

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QTest>

#include <cmath>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "chart/chart_face.h"
#include "chart/loading_chart.h"
#include "chart/marker_drawing.h"
#include "chart/twips.h"
#include "chart_geometry.h"
#include "chart_pixels.h"
#include "chart_sheets.h"
#include "tests/support/gui_test.h"
#include "typed_chart_face.h"
#include "typed_face_drawing.h"

namespace {

namespace typed = wbtest::typed;
using typed::Line;
using typed::Style;

// The worked example's take-off and landing points, and a zero fuel point
// (4540 Lbs, 3386) whose caption the envelope's left side crosses.
wb::MarkerSet chartMarkers() {
  wb::LoadSheet sheet = wbtest::sheetWithPoints(4540, 3386, 5013, 3930, 4713, 3679);
  sheet.txt[32] = " 73.70";
  return wb::placeMarkers(sheet);
}

// One rendering per ratio, shared by every test of that ratio.
const QImage& chartAt(double ratio) {
  static std::map<double, QImage> images;
  auto found = images.find(ratio);
  if (found == images.end()) {
    found = images.emplace(ratio, wbtest::renderChart(ratio, chartMarkers())).first;
  }
  return found->second;
}

const wbtest::Obstacles& obstacles() {
  static const wbtest::Obstacles all(chartMarkers());
  return all;
}

struct LineSamples {
  int clear = 0;  // samples away from every other element
  int inked = 0;  // of those, samples where the line's colour is found
  int exactMisses = 0;  // horizontal or vertical lines: samples off their own pixel row
};

// Walks the line one device pixel at a time along its longer axis and looks
// across it, one pixel either side, for the line's colour.
// A solid line need only be clear of what is drawn over it; a dotted one
// also of what shows through its gaps.
LineSamples sampleLine(const QImage& image, const Line& line, const QColor& colour, int layer,
                       int width) {
  const int from = line.style == Style::Solid ? layer : wbtest::kAreaLayer;
  const double ratio = wbtest::ratioOf(image);
  const wbtest::Segment segment = wbtest::segmentOf(line);
  const QPointF delta = segment.to - segment.from;
  const bool across = std::abs(delta.x()) >= std::abs(delta.y());
  const int steps = static_cast<int>(std::max(std::abs(delta.x()), std::abs(delta.y())) * ratio);
  LineSamples samples;
  for (int i = 0; i <= steps; ++i) {
    const QPointF point = segment.from + delta * (steps == 0 ? 0.0 : double(i) / steps);
    if (obstacles().near(point, &segment, 3.0, from)) continue;
    ++samples.clear;
    const QPoint pixel = wbtest::devicePixel(image, point);
    bool found = false;
    for (int k = -1; k <= 1; ++k) {
      const QPoint probe = across ? pixel + QPoint(0, k) : pixel + QPoint(k, 0);
      found = found || wbtest::pixelAt(image, probe) == colour;
    }
    samples.inked += found ? 1 : 0;
    if (!found || (line.x1 != line.x2 && line.y1 != line.y2)) continue;
    // A horizontal or vertical line covers exactly its own row or column
    // of pixels, or for width 2 that row and the one before it.
    const double first = (across ? wb::twipsToPixels(line.y1) : wb::twipsToPixels(line.x1)) -
                         width / 2;
    const int own = static_cast<int>(std::floor(first * ratio));
    const int deviceWidth = static_cast<int>(std::lround(width * ratio));
    for (int k = -1; k <= deviceWidth; ++k) {
      const QPoint probe = across ? QPoint(pixel.x(), own + k) : QPoint(own + k, pixel.y());
      const bool inside = k >= 0 && k < deviceWidth;
      if ((wbtest::pixelAt(image, probe) == colour) != inside) ++samples.exactMisses;
    }
  }
  return samples;
}

}  // namespace

Q_DECLARE_METATYPE(wbtest::typed::Line)

class ChartFaceRenderTest : public wbtest::GuiTest {
  Q_OBJECT

 private slots:
  void lines_data();
  void lines();
  void chartFrame_data();
  void chartFrame();
  void ownEndPoints_data();
  void ownEndPoints();
  void fillInsideAndNothingOutside_data();
  void fillInsideAndNothingOutside();
  void scaleLabels_data();
  void scaleLabels();
  void stackingOrder_data();
  void stackingOrder();
};

void ChartFaceRenderTest::lines_data() {
  QTest::addColumn<double>("ratio");
  QTest::addColumn<Line>("line");
  QTest::addColumn<QColor>("colour");
  QTest::addColumn<int>("layer");
  QTest::addColumn<int>("width");
  for (double ratio : {1.0, 2.0}) {
    for (std::size_t f = 0; f < typed::kFamilies.size(); ++f) {
      const typed::Family& family = typed::kFamilies[f];
      for (const Line& line : family.lines) {
        QTest::addRow("%s %d Lne(%d) ratio %g", family.name, line.value, line.control, ratio)
            << ratio << line << wbtest::colourOf(family.colour) << wbtest::layerOf(f, line)
            << family.width;
      }
    }
  }
}

void ChartFaceRenderTest::lines() {
  QFETCH(double, ratio);
  QFETCH(Line, line);
  QFETCH(QColor, colour);
  QFETCH(int, layer);
  QFETCH(int, width);

  const LineSamples samples = sampleLine(chartAt(ratio), line, colour, layer, width);
  // Every line has a clear stretch somewhere.
  QVERIFY2(samples.clear >= 8, qPrintable(QString::number(samples.clear)));
  if (line.style == Style::Solid) {
    QCOMPARE(samples.inked, samples.clear);
  } else {
    // Dotted: both dots and gaps along the stretch, the gaps well over a
    // quarter of it.
    QVERIFY2(samples.inked > samples.clear / 5, qPrintable(QString::number(samples.inked)));
    QVERIFY2(samples.inked < samples.clear * 3 / 4, qPrintable(QString::number(samples.inked)));
  }
  QCOMPARE(samples.exactMisses, 0);
}

void ChartFaceRenderTest::chartFrame_data() {
  QTest::addColumn<double>("ratio");
  QTest::addColumn<Line>("edge");
  const char* names[] = {"top", "right", "bottom", "left"};
  for (double ratio : {1.0, 2.0}) {
    int i = 0;
    for (const Line& edge : wbtest::chartFrame()) {
      QTest::addRow("%s ratio %g", names[i++], ratio) << ratio << edge;
    }
  }
}

// A 1-pixel frame in the window-text colour on the area's outermost pixels.
void ChartFaceRenderTest::chartFrame() {
  QFETCH(double, ratio);
  QFETCH(Line, edge);
  const LineSamples samples =
      sampleLine(chartAt(ratio), edge, wbtest::testText(), wbtest::kAreaLayer, 1);
  QVERIFY(samples.clear >= 50);
  QCOMPARE(samples.inked, samples.clear);
  QCOMPARE(samples.exactMisses, 0);
}

void ChartFaceRenderTest::ownEndPoints_data() {
  QTest::addColumn<double>("ratio");
  QTest::addColumn<int>("y");
  QTest::addColumn<int>("fromX");
  QTest::addColumn<int>("toX");
  QTest::addColumn<bool>("drawn");
  for (double ratio : {1.0, 2.0}) {
    const QByteArray r = QByteArray::number(ratio);
    // 4000 Lbs starts 30 twips left of the chart area, on the window
    // background; 3500 Lbs starts 10 twips inside it.
    QTest::newRow("4000 left of the area " + r) << ratio << 5400 << 6810 << 6839 << true;
    QTest::newRow("3500 not left of the area " + r) << ratio << 6600 << 6800 << 6839 << false;
    // 3700 Lbs starts on the frame's own pixel.
    QTest::newRow("3700 on the frame " + r) << ratio << 6120 << 6840 << 6854 << true;
  }
}

void ChartFaceRenderTest::ownEndPoints() {
  QFETCH(double, ratio);
  QFETCH(int, y);
  QFETCH(int, fromX);
  QFETCH(int, toX);
  QFETCH(bool, drawn);
  const QImage& image = chartAt(ratio);
  const QColor grey = wbtest::colourOf(typed::kLightGrey);
  const QRect stretch = wbtest::deviceRect(
      image, QRectF(wb::twipsPoint(fromX, y), wb::twipsPoint(toX + 1, y + 15)));
  int greyPixels = 0;
  for (int x = stretch.left(); x <= stretch.right(); ++x) {
    for (int row = stretch.top(); row <= stretch.bottom(); ++row) {
      greyPixels += image.pixelColor(x, row) == grey ? 1 : 0;
    }
  }
  QCOMPARE(greyPixels > 0, drawn);
}

void ChartFaceRenderTest::fillInsideAndNothingOutside_data() {
  QTest::addColumn<double>("ratio");
  QTest::newRow("ratio 1") << 1.0;
  QTest::newRow("ratio 2") << 2.0;
}

// Inside the frame the window-background colour; outside the area, away
// from lines and labels, whatever was there before (the window's own
// background).
void ChartFaceRenderTest::fillInsideAndNothingOutside() {
  QFETCH(double, ratio);
  const QImage& image = chartAt(ratio);
  const typed::Area& area = typed::kChartArea;
  const QRectF areaRect = wb::twipsRectF(area.left, area.top, area.width, area.height);
  int inside = 0;
  int outside = 0;
  for (int y = 30; y < 7260; y += 45) {
    for (int x = 30; x < 12465; x += 45) {
      const QPointF point = wb::twipsPoint(x, y);
      if (obstacles().near(point, nullptr, 3.0)) continue;
      const bool inArea = areaRect.contains(point);
      const QColor expected = inArea ? wbtest::testBase() : wbtest::backdrop();
      const QColor actual = wbtest::pixelAtTwips(image, x, y);
      if (actual != expected) {
        QFAIL(qPrintable(QStringLiteral("at %1, %2 twips: %3 instead of %4")
                             .arg(x).arg(y).arg(actual.name(), expected.name())));
      }
      (inArea ? inside : outside) += 1;
    }
  }
  QVERIFY(inside > 1000);
  QVERIFY(outside > 10000);
}

void ChartFaceRenderTest::scaleLabels_data() {
  QTest::addColumn<double>("ratio");
  QTest::addColumn<int>("row");
  for (double ratio : {1.0, 2.0}) {
    for (std::size_t i = 0; i < typed::kScaleLabels.size(); ++i) {
      const typed::Label& label = typed::kScaleLabels[i];
      QTest::addRow("Lbl(%d) %s ratio %g", label.control, label.caption.data(), ratio)
          << ratio << static_cast<int>(i);
    }
  }
}

// Each figure's ink, in its own colour, lies in its box, starts at its Left
// (or, right-aligned, ends at its box's right edge), stands off the chart
// area, and has the glyphs of its own caption: the figure drawn alone from
// its typed entry inks the same pixels.
void ChartFaceRenderTest::scaleLabels() {
  QFETCH(double, ratio);
  QFETCH(int, row);
  const typed::Label& label = typed::kScaleLabels[static_cast<std::size_t>(row)];
  const QImage& image = chartAt(ratio);
  const QPalette palette = wbtest::testPalette();
  const QColor ink = wbtest::inkOf(label, palette);
  const QRectF box = wbtest::labelBox(label);
  const QRect deviceBox = wbtest::deviceRect(image, box);
  const QRect around = deviceBox.adjusted(-6, -2, 6, 2);
  const wbtest::InkSummary all = wbtest::inkIn(image, around, ink, wbtest::backdrop());
  QVERIFY2(all.count >= 4 * ratio * ratio, qPrintable(QString::number(all.count)));
  QVERIFY2(deviceBox.adjusted(-1, -1, 1, 1).contains(all.bounds),
           qPrintable(QStringLiteral("ink %1,%2 %3x%4 outside the box %5,%6 %7x%8")
                          .arg(all.bounds.x()).arg(all.bounds.y())
                          .arg(all.bounds.width()).arg(all.bounds.height())
                          .arg(deviceBox.x()).arg(deviceBox.y())
                          .arg(deviceBox.width()).arg(deviceBox.height())));
  // Digits and kana start within two pixels of the box's edge (side bearings).
  if (label.rightAligned) {
    const double right = wb::twipsToPixels(label.left + label.width);
    QVERIFY(std::abs((all.bounds.right() + 1) / ratio - right) <= 1.5);
  } else {
    QVERIFY2(std::abs(all.bounds.left() / ratio - wb::twipsToPixels(label.left)) <= 2.0,
             qPrintable(QString::number(all.bounds.left() / ratio - wb::twipsToPixels(label.left))));
  }
  QVERIFY(std::abs(all.bounds.top() / ratio - wb::twipsToPixels(label.top)) <= 4.0);
  const typed::Area& area = typed::kChartArea;
  QVERIFY(!box.intersects(wb::twipsRectF(area.left, area.top, area.width, area.height)));

  const QImage alone = wbtest::renderImage(ratio, wbtest::backdrop(), [&](QPainter& p) {
    wbtest::drawTypedLabel(p, label, palette);
  });
  int differing = 0;
  const QRect clipped = around.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    for (int x = clipped.left(); x <= clipped.right(); ++x) {
      const bool drawn = wbtest::isInk(image.pixelColor(x, y), ink, wbtest::backdrop());
      const bool typedInk = wbtest::isInk(alone.pixelColor(x, y), ink, wbtest::backdrop());
      differing += drawn != typedInk ? 1 : 0;
    }
  }
  QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ from \"%2\" drawn alone")
                                          .arg(differing).arg(wbtest::captionOf(label))));
}

void ChartFaceRenderTest::stackingOrder_data() {
  QTest::addColumn<double>("ratio");
  QTest::newRow("ratio 1") << 1.0;
  QTest::newRow("ratio 2") << 2.0;
}

// Each layer alone on a transparent image, drawn from the typed entry, laid
// over the window background in the chart's order, must give the chart
// pixel for pixel (text edges blend, so within a few steps of each
// channel): every line, figure and colour is the typed one. For every pair
// of layers whose order matters, laying them the other way round must not.
void ChartFaceRenderTest::stackingOrder() {
  QFETCH(double, ratio);
  const wb::MarkerSet markers = chartMarkers();
  const QPalette palette = wbtest::testPalette();
  const auto underGrid = [](const Line& line) { return line.value != typed::kTopWeight; };
  const auto overEnvelope = [](const Line& line) { return line.value == typed::kTopWeight; };
  const std::map<int, std::function<void(QPainter&)>> painters = {
      {wbtest::kAreaLayer, [&](QPainter& p) { wb::chart::paintChartArea(p, palette); }},
      {wbtest::kLabelLayer, [&](QPainter& p) { wbtest::drawTypedLabels(p, palette); }},
      {wbtest::kWeightLayer,
       [&](QPainter& p) { wbtest::drawTypedLines(p, typed::kWeightFamily, underGrid); }},
      {wbtest::kCgLayer, [&](QPainter& p) { wbtest::drawTypedLines(p, typed::kCgFamily); }},
      {wbtest::kMomentLayer, [&](QPainter& p) { wbtest::drawTypedLines(p, typed::kMomentFamily); }},
      {wbtest::kMarkerLayer, [&](QPainter& p) { wb::chart::paintMarkers(p, markers); }},
      {wbtest::kEnvelopeLayer,
       [&](QPainter& p) { wbtest::drawTypedLines(p, typed::kEnvelopeFamily); }},
      {wbtest::kTopWeightLayer,
       [&](QPainter& p) { wbtest::drawTypedLines(p, typed::kWeightFamily, overEnvelope); }},
  };
  std::vector<QImage> layers;
  for (const auto& [layer, paint] : painters) {
    layers.push_back(wbtest::renderImage(ratio, Qt::transparent, [&](QPainter& p) {
      p.setRenderHint(QPainter::Antialiasing, false);
      paint(p);
    }));
  }
  const auto composite = [&](const std::vector<int>& order) {
    return wbtest::renderImage(ratio, wbtest::backdrop(), [&](QPainter& p) {
      for (int layer : order) p.drawImage(QPointF(0, 0), layers[static_cast<std::size_t>(layer)]);
    });
  };
  const std::vector<int> chartOrder = {
      wbtest::kAreaLayer,   wbtest::kLabelLayer,  wbtest::kWeightLayer,   wbtest::kCgLayer,
      wbtest::kMomentLayer, wbtest::kMarkerLayer, wbtest::kEnvelopeLayer, wbtest::kTopWeightLayer};
  const QImage& chart = chartAt(ratio);
  const wbtest::ImageDifference same = wbtest::difference(chart, composite(chartOrder), 4);
  QVERIFY2(same.count == 0, qPrintable(same.describe()));

  const std::pair<int, int> crossings[] = {
      {wbtest::kWeightLayer, wbtest::kCgLayer},     {wbtest::kCgLayer, wbtest::kMomentLayer},
      {wbtest::kMomentLayer, wbtest::kMarkerLayer}, {wbtest::kMarkerLayer, wbtest::kEnvelopeLayer},
      {wbtest::kCgLayer, wbtest::kTopWeightLayer},  {wbtest::kMomentLayer, wbtest::kTopWeightLayer},
  };
  for (const auto& [lower, upper] : crossings) {
    std::vector<int> swapped = chartOrder;
    std::swap(swapped[static_cast<std::size_t>(lower)], swapped[static_cast<std::size_t>(upper)]);
    const wbtest::ImageDifference differs = wbtest::difference(chart, composite(swapped), 60);
    QVERIFY2(differs.count > 0, qPrintable(QStringLiteral("layer %1 over %2 looks the same")
                                               .arg(lower).arg(upper)));
  }

  // Where the envelope crosses a marker caption, it is black.
  const QImage& captions = layers[wbtest::kMarkerLayer];
  const QImage& envelope = layers[wbtest::kEnvelopeLayer];
  int crossed = 0;
  for (int y = 0; y < chart.height(); ++y) {
    for (int x = 0; x < chart.width(); ++x) {
      if (qAlpha(captions.pixel(x, y)) < 128 || qAlpha(envelope.pixel(x, y)) != 255) continue;
      QCOMPARE(chart.pixelColor(x, y), QColor(Qt::black));
      ++crossed;
    }
  }
  QVERIFY2(crossed > 0, "the envelope crosses no marker caption");
}

WBTEST_GUI_MAIN(ChartFaceRenderTest)
#include "chart_face_render_test.moc"
