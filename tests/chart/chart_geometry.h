#pragma once
// Where the chart's elements lie, for choosing sample points that only one
// element covers: each line's centre in device-independent pixels, the
// chart area's frame as four lines, and the boxes of labels and markers.

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "chart/chart_face.h"
#include "chart/chart_tables.h"
#include "chart/load_markers.h"
#include "chart/marker_drawing.h"
#include "chart/twips.h"
#include "chart_pixels.h"

namespace wbtest {

// A line's end points name pixels: the line runs through their centres.
inline QPointF pixelCentre(int x, int y) {
  return wb::twipsPoint(x, y) + QPointF(0.5, 0.5);
}

struct Segment {
  QPointF from, to;  // device-independent pixels
};

inline Segment segmentOf(const wb::chart::ChartLine& line) {
  return {pixelCentre(line.x1, line.y1), pixelCentre(line.x2, line.y2)};
}

// The frame of the chart area: its outer pixel all round.
inline std::vector<wb::chart::ChartLine> chartFrame() {
  const auto& a = wb::chart::kChartArea;
  const int right = a.left + a.width - 15;
  const int bottom = a.top + a.height - 15;
  using wb::chart::LineStyle;
  return {{0, 1, a.left, a.top, right, a.top, LineStyle::Solid},
          {0, 2, right, a.top, right, bottom, LineStyle::Solid},
          {0, 3, a.left, bottom, right, bottom, LineStyle::Solid},
          {0, 4, a.left, a.top, a.left, bottom, LineStyle::Solid}};
}

// The chart's layers from the bottom up, as it stacks them.
enum Layer {
  kAreaLayer,
  kLabelLayer,
  kWeightLayer,  // 3500 to 5600 Lbs
  kCgLayer,
  kMomentLayer,
  kMarkerLayer,
  kEnvelopeLayer,
  kTopWeightLayer,  // 5700 Lbs
};

inline int weightLayer(std::size_t row) {
  return row < wb::chart::kWeightLinesUnderGrid ? kWeightLayer : kTopWeightLayer;
}

// Everything drawn on the chart, to keep samples clear of it.
class Obstacles {
 public:
  explicit Obstacles(const wb::MarkerSet& markers) {
    using namespace wb::chart;
    for (std::size_t i = 0; i < kWeightLines.size(); ++i) {
      add(kWeightLines[i], weightLayer(i));
    }
    for (const ChartLine& line : kMomentLines) add(line, kMomentLayer);
    for (const ChartLine& line : kCgLines) add(line, kCgLayer);
    for (const ChartLine& line : kEnvelope) add(line, kEnvelopeLayer);
    for (const ChartLine& line : chartFrame()) add(line, kAreaLayer);
    for (const ChartLabel& label : kScaleLabels) boxes_.push_back({labelRect(label), kLabelLayer});
    for (const wb::MarkerPlacement& marker : markers) {
      if (!marker.shown) continue;
      boxes_.push_back({markerRect(marker), kMarkerLayer});
      boxes_.push_back({captionRect(marker), kMarkerLayer});
    }
  }

  // True when anything but `own` from layer `from` or above comes within
  // `margin` pixels of the point.
  bool near(QPointF point, const Segment* own, double margin, int from = kAreaLayer) const {
    for (const auto& [segment, layer] : segments_) {
      if (layer < from) continue;
      if (own != nullptr && segment.from == own->from && segment.to == own->to) continue;
      if (distanceToSegment(point, segment.from, segment.to) < margin) return true;
    }
    return std::any_of(boxes_.begin(), boxes_.end(), [&](const auto& box) {
      return box.second >= from && distanceToRect(point, box.first) < margin;
    });
  }

 private:
  void add(const wb::chart::ChartLine& line, int layer) {
    segments_.push_back({segmentOf(line), layer});
  }

  std::vector<std::pair<Segment, int>> segments_;
  std::vector<std::pair<QRectF, int>> boxes_;
};

}  // namespace wbtest
