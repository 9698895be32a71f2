#include "chart/loading_chart.h"

#include <span>

#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QPalette>
#include <QPaintEngine>
#include <QRegion>
#include <QtMath>

#include <cmath>
#include <utility>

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
  // The face is copied with the background under it, so nothing below the
  // chart needs painting first.
  setAttribute(Qt::WA_OpaquePaintEvent);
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
    changed += texts_[i].area();
    texts_[i] = chart::MarkerText(placed[i]);
    changed += texts_[i].area();
  }
  markers_ = placed;
  if (!changed.isEmpty()) update(changed);
}

void LoadingChart::paintChart(QPainter& painter, const MarkerSet& markers) {
  paintChart(painter, markers, QGuiApplication::palette());
}

void LoadingChart::paintChart(QPainter& painter, const MarkerSet& markers,
                              const QPalette& palette, const QRegion& exposed) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  paintUnderMarkers(painter, palette, exposed);
  chart::paintMarkers(painter, markers);
  paintOverMarkers(painter, exposed);
  painter.restore();
}

void LoadingChart::paintUnderMarkers(QPainter& painter, const QPalette& palette,
                                     const QRegion& exposed) {
  using namespace chart;
  const std::span<const ChartLine> weightLines(kWeightLines);
  paintChartArea(painter, palette);
  paintScaleLabels(painter, palette, exposed);
  paintLines(painter, weightLines.first(kWeightLinesUnderGrid), kWeightFamily, exposed);
  paintLines(painter, kCgLines, kCgFamily, exposed);
  paintLines(painter, kMomentLines, kMomentFamily, exposed);
}

void LoadingChart::paintOverMarkers(QPainter& painter, const QRegion& exposed) {
  using namespace chart;
  const std::span<const ChartLine> weightLines(kWeightLines);
  paintLines(painter, kEnvelope, kEnvelopeFamily, exposed);
  paintLines(painter, weightLines.subspan(kWeightLinesUnderGrid), kWeightFamily, exposed);
}

// The face's image covers only what the face draws (less than a third of
// the window), its corner on a whole device pixel so that it is drawn with
// exactly the pixels of a direct paint: at a multiple of four pixels that
// holds for every ratio in quarters. At any other ratio it covers the
// whole widget.
const LoadingChart::Face& LoadingChart::face(double ratio) {
  const QWidget* under = parentWidget();
  const QBrush background = under != nullptr ? under->palette().brush(under->backgroundRole())
                                             : palette().brush(QPalette::Window);
  const QPalette& colours = palette();
  Face wanted{{}, {}, background, colours.color(QPalette::Base), colours.color(QPalette::Text),
              colours.color(QPalette::ButtonText)};
  if (!face_.pixmap.isNull() && face_.pixmap.devicePixelRatio() == ratio &&
      face_.background == wanted.background && face_.base == wanted.base &&
      face_.text == wanted.text && face_.buttonText == wanted.buttonText) {
    return face_;
  }
  static const QRect drawn = chart::faceBounds().toAlignedRect();
  QRect area(QPoint(drawn.left() / 4 * 4, drawn.top() / 4 * 4), drawn.bottomRight());
  area &= rect();
  const auto whole = [ratio](int pixels) { return std::floor(pixels * ratio) == pixels * ratio; };
  if (!whole(area.left()) || !whole(area.top())) area = rect();
  wanted.area = area;
  wanted.pixmap = QPixmap(QSize(qCeil((area.right() + 1) * ratio) - qFloor(area.left() * ratio),
                                qCeil((area.bottom() + 1) * ratio) - qFloor(area.top() * ratio)));
  wanted.pixmap.setDevicePixelRatio(ratio);
  {
    QPainter painter(&wanted.pixmap);
    painter.translate(-area.topLeft());
    painter.fillRect(area, background);
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintUnderMarkers(painter, colours);
  }
  face_ = std::move(wanted);
  return face_;
}

void LoadingChart::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRegion& exposed = event->region();
  // A recording for the printer keeps the chart as lines and text.
  if (painter.paintEngine()->type() != QPaintEngine::Raster) {
    paintChart(painter, markers_, palette(), exposed);
    return;
  }
  // The device painted on, not the widget: a rendering into an image may
  // have a ratio of its own.
  const Face& copied = face(painter.paintEngine()->paintDevice()->devicePixelRatio());
  for (const QRect& part : exposed.subtracted(copied.area)) painter.fillRect(part, copied.background);
  // One copy per part, each clipped to its part: a single copy clipped to
  // the whole exposed region takes the painter's slow path for complex
  // clips, which hands the work to other threads. A part is widened by a
  // pixel, the clip of the paint event still bounding it, so that at a
  // fractional ratio no device pixel at its edge is left out.
  for (const QRect& part : exposed.intersected(copied.area)) {
    painter.setClipRect(part.adjusted(-1, -1, 1, 1));
    painter.drawPixmap(copied.area.topLeft(), copied.pixmap);
  }
  painter.setClipping(false);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QColor(chart::kDarkRed.red, chart::kDarkRed.green, chart::kDarkRed.blue));
  for (const chart::MarkerText& text : texts_) {
    if (exposed.intersects(text.area())) text.paint(painter);
  }
  paintOverMarkers(painter, exposed);
}

}  // namespace wb
