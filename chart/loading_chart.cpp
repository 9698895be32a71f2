#include "chart/loading_chart.h"

#include <span>

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include "chart/chart_face.h"
#include "chart/chart_tables.h"
#include "chart/marker_drawing.h"
#include "chart/twips.h"

namespace wb {

namespace {
constexpr double kClientWidth = 12465;  // twips
constexpr double kClientHeight = 7260;  // twips
}  // namespace

LoadingChart::LoadingChart(QWidget* parent) : QWidget(parent) {
  // The chart lies under the load sheet's controls and the buttons: clicks
  // go to them, and the window's own background shows around the chart area.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAutoFillBackground(false);
  setFixedSize(twipsRect(0, 0, kClientWidth, kClientHeight).size());
}

void LoadingChart::placeMarkers(const LoadSheet& sheet) {
  markers_ = wb::placeMarkers(sheet);
  update();
}

void LoadingChart::paintChart(QPainter& painter, const MarkerSet& markers) {
  paintChart(painter, markers, QGuiApplication::palette());
}

void LoadingChart::paintChart(QPainter& painter, const MarkerSet& markers,
                              const QPalette& palette) {
  using namespace chart;
  const std::span<const ChartLine> weightLines(kWeightLines);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  paintChartArea(painter, palette);
  paintScaleLabels(painter, palette);
  paintLines(painter, weightLines.first(kWeightLinesUnderGrid), kWeightFamily);
  paintLines(painter, kCgLines, kCgFamily);
  paintLines(painter, kMomentLines, kMomentFamily);
  paintMarkers(painter, markers);
  paintLines(painter, kEnvelope, kEnvelopeFamily);
  paintLines(painter, weightLines.subspan(kWeightLinesUnderGrid), kWeightFamily);
  painter.restore();
}

void LoadingChart::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  paintChart(painter, markers_, palette());
}

}  // namespace wb
