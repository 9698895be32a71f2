#include "chart/loading_chart.h"

#include <span>

#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QPalette>
#include <QRegion>

#include "chart/chart_face.h"
#include "chart/chart_tables.h"
#include "chart/marker_drawing.h"
#include "chart/twips.h"

namespace wb {

namespace {
constexpr double kClientWidth = 12465;  // twips
constexpr double kClientHeight = 7260;  // twips

// Where a marker and its caption paint, in whole pixels with room for the
// glyphs' overhang; nothing for a hidden pair.
QRegion markerArea(const MarkerPlacement& marker) {
  if (!marker.shown) return {};
  const QRectF box = chart::markerRect(marker) | chart::captionRect(marker);
  return box.adjusted(-3, -3, 3, 3).toAlignedRect();
}

}  // namespace

LoadingChart::LoadingChart(QWidget* parent) : QWidget(parent) {
  // The chart lies under the load sheet's controls and the buttons: clicks
  // go to them, and the window's own background shows around the chart area.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAutoFillBackground(false);
  setFixedSize(twipsRect(0, 0, kClientWidth, kClientHeight).size());
}

// Only the pairs that moved are repainted, where they were and where they
// are now: the chart lies under every control of the window, so a repaint
// of all of it would repaint the whole load sheet at every key press.
void LoadingChart::placeMarkers(const LoadSheet& sheet) {
  const MarkerSet placed = wb::placeMarkers(sheet);
  QRegion changed;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (placed[i] == markers_[i]) continue;
    changed += markerArea(markers_[i]);
    changed += markerArea(placed[i]);
  }
  markers_ = placed;
  if (!changed.isEmpty()) update(changed);
}

void LoadingChart::paintChart(QPainter& painter, const MarkerSet& markers) {
  paintChart(painter, markers, QGuiApplication::palette());
}

void LoadingChart::paintChart(QPainter& painter, const MarkerSet& markers,
                              const QPalette& palette, const QRegion& exposed) {
  using namespace chart;
  const std::span<const ChartLine> weightLines(kWeightLines);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  paintChartArea(painter, palette);
  paintScaleLabels(painter, palette, exposed);
  paintLines(painter, weightLines.first(kWeightLinesUnderGrid), kWeightFamily, exposed);
  paintLines(painter, kCgLines, kCgFamily, exposed);
  paintLines(painter, kMomentLines, kMomentFamily, exposed);
  paintMarkers(painter, markers);
  paintLines(painter, kEnvelope, kEnvelopeFamily, exposed);
  paintLines(painter, weightLines.subspan(kWeightLinesUnderGrid), kWeightFamily, exposed);
  painter.restore();
}

void LoadingChart::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  paintChart(painter, markers_, palette(), event->region());
}

}  // namespace wb
