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

void LoadingChart::paintGrid(QPainter& painter, const QPalette& palette) {
  using namespace chart;
  const std::span<const ChartLine> weightLines(kWeightLines);
  paintChartArea(painter, palette);
  paintLines(painter, weightLines.first(kWeightLinesUnderGrid), kWeightFamily);
  paintLines(painter, kCgLines, kCgFamily);
  paintLines(painter, kMomentLines, kMomentFamily);
}

void LoadingChart::paintOverMarkers(QPainter& painter, const QRegion& exposed) {
  using namespace chart;
  const std::span<const ChartLine> weightLines(kWeightLines);
  paintLines(painter, kEnvelope, kEnvelopeFamily, exposed);
  paintLines(painter, weightLines.subspan(kWeightLinesUnderGrid), kWeightFamily, exposed);
}

// The face's image covers the grid, its edges on whole device pixels so
// that it holds exactly the pixels of a direct paint: at multiples of four
// pixels that is so for every ratio in quarters. At any other ratio it
// covers the whole widget.
const LoadingChart::Face& LoadingChart::face(double ratio) {
  const QWidget* under = parentWidget();
  const QBrush background = under != nullptr ? under->palette().brush(under->backgroundRole())
                                             : palette().brush(QPalette::Window);
  const QPalette& colours = palette();
  Face wanted{{}, {}, background, colours.color(QPalette::Base), colours.color(QPalette::Text),
              colours.color(QPalette::ButtonText)};
  if (!face_.image.isNull() && face_.image.devicePixelRatio() == ratio &&
      face_.background == wanted.background && face_.base == wanted.base &&
      face_.text == wanted.text && face_.buttonText == wanted.buttonText) {
    return face_;
  }
  static const QRect grid = chart::gridBounds().toAlignedRect();
  const auto onFour = [](int pixels) { return (pixels + 3) / 4 * 4; };
  QRect area(QPoint(grid.left() / 4 * 4, grid.top() / 4 * 4),
             QPoint(onFour(grid.right() + 1) - 1, onFour(grid.bottom() + 1) - 1));
  area &= rect();
  const auto whole = [ratio](int pixels) { return std::floor(pixels * ratio) == pixels * ratio; };
  if (!whole(area.left()) || !whole(area.top()) || !whole(area.right() + 1) ||
      !whole(area.bottom() + 1)) {
    area = rect();
  }
  wanted.area = area;
  wanted.image = drawFace(area, ratio, background, colours);
  face_ = std::move(wanted);
  return face_;
}

// Drawn in full colour, then kept at four bits a pixel: the grid's hard
// lines and fills leave only a handful of colours.
chart::PackedImage LoadingChart::drawFace(const QRect& area, double ratio, const QBrush& background,
                                          const QPalette& colours) {
  QImage face(QSize(qCeil((area.right() + 1) * ratio) - qFloor(area.left() * ratio),
                    qCeil((area.bottom() + 1) * ratio) - qFloor(area.top() * ratio)),
              QImage::Format_RGB32);
  face.setDevicePixelRatio(ratio);
  face.fill(background.color());
  {
    QPainter painter(&face);
    painter.translate(-area.topLeft());
    painter.fillRect(area, background);
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintGrid(painter, colours);
  }
  return chart::PackedImage(face);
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
  // The ground is laid part by part, each part of the exposed region by
  // itself: drawing through the whole exposed region at once (the window
  // less every field over the chart) makes the painter expand that region
  // into spans for every row, close to a megabyte for one paint of the
  // window, and hand large copies to other threads. At a whole ratio a
  // part lies on whole device pixels and within the clip of the paint
  // event. At a fractional one its edges fall inside device pixels: it is
  // widened by a pixel and clipped to that, the clip of the paint event
  // still bounding it, so that no device pixel at its edge is left out;
  // what is drawn so (the face, the background, the hard lines over the
  // markers) gives the same pixels when drawn twice.
  const double ratio = copied.image.devicePixelRatio();
  const bool widen = ratio != std::floor(ratio);
  const QRect& grid = copied.area;
  for (const QRect& part : exposed) {
    const QRect laid = widen ? part.adjusted(-1, -1, 1, 1) : part;
    if (widen) painter.setClipRect(laid);
    if (!grid.contains(laid)) {
      for (const QRect& ground :
           {QRect(laid.topLeft(), QPoint(laid.right(), grid.top() - 1)),
            QRect(QPoint(laid.left(), grid.bottom() + 1), laid.bottomRight()),
            QRect(QPoint(laid.left(), grid.top()), QPoint(grid.left() - 1, grid.bottom())),
            QRect(QPoint(grid.right() + 1, grid.top()), QPoint(laid.right(), grid.bottom()))}) {
        const QRect piece = ground & laid;
        if (!piece.isEmpty()) painter.fillRect(piece, copied.background);
      }
    }
    if (laid.intersects(grid)) copied.image.draw(painter, grid.topLeft(), laid);
  }
  painter.setClipping(false);
  // Smoothed text must be drawn once only, once all the ground under it is
  // laid: each scale figure and each marker pair within its own clip.
  chart::paintScaleLabels(painter, palette(), exposed, chart::LabelClipping::EachOwn);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(chart::toColor(chart::kDarkRed));
  for (const chart::MarkerText& text : texts_) {
    if (!exposed.intersects(text.area())) continue;
    painter.setClipRect(text.area().adjusted(-1, -1, 1, 1));
    text.paint(painter);
  }
  painter.setClipping(false);
  using namespace chart;
  const std::span<const ChartLine> weightLines(kWeightLines);
  paintLinesThroughParts(painter, kEnvelope, kEnvelopeFamily, exposed, widen);
  paintLinesThroughParts(painter, weightLines.subspan(kWeightLinesUnderGrid), kWeightFamily, exposed,
                         widen);
}

}  // namespace wb
