#pragma once
// Where the chart's elements lie by its typed entry, for choosing sample
// points that only one element covers: each line's centre in
// device-independent pixels, the chart area's frame as four lines, and the
// boxes of labels and markers.

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "chart/load_markers.h"
#include "chart/marker_drawing.h"
#include "chart/twips.h"
#include "chart_pixels.h"
#include "typed_chart_face.h"
#include "typed_face_drawing.h"

namespace wbtest {

// A line's end points name pixels: the line runs through their centres.
inline QPointF pixelCentre(int x, int y) {
  return wb::twipsPoint(x, y) + QPointF(0.5, 0.5);
}

struct Segment {
  QPointF from, to;  // device-independent pixels
};

inline Segment segmentOf(const typed::Line& line) {
  return {pixelCentre(line.x1, line.y1), pixelCentre(line.x2, line.y2)};
}

// The frame of the chart area: its outer pixel all round.
inline std::vector<typed::Line> chartFrame() {
  const typed::Area& a = typed::kChartArea;
  const int right = a.left + a.width - 15;
  const int bottom = a.top + a.height - 15;
  using typed::Style;
  return {{0, 1, a.left, a.top, right, a.top, Style::Solid},
          {0, 2, right, a.top, right, bottom, Style::Solid},
          {0, 3, a.left, bottom, right, bottom, Style::Solid},
          {0, 4, a.left, a.top, a.left, bottom, Style::Solid}};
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

// The layer of a line of typed::kFamilies[family].
inline int layerOf(std::size_t family, const typed::Line& line) {
  constexpr int kFamilyLayers[] = {kWeightLayer, kMomentLayer, kCgLayer, kEnvelopeLayer};
  static_assert(std::size(kFamilyLayers) == typed::kFamilies.size());
  const int layer = kFamilyLayers[family];
  return layer == kWeightLayer && line.value == typed::kTopWeight ? kTopWeightLayer : layer;
}

// Everything drawn on the chart, to keep samples clear of it.
class Obstacles {
 public:
  explicit Obstacles(const wb::MarkerSet& markers) {
    for (std::size_t family = 0; family < typed::kFamilies.size(); ++family) {
      for (const typed::Line& line : typed::kFamilies[family].lines) add(line, layerOf(family, line));
    }
    for (const typed::Line& line : chartFrame()) add(line, kAreaLayer);
    for (const typed::Label& label : typed::kScaleLabels) boxes_.push_back({labelBox(label), kLabelLayer});
    for (const wb::MarkerPlacement& marker : markers) {
      if (!marker.shown) continue;
      boxes_.push_back({wb::chart::markerRect(marker), kMarkerLayer});
      boxes_.push_back({wb::chart::captionRect(marker), kMarkerLayer});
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
  void add(const typed::Line& line, int layer) { segments_.push_back({segmentOf(line), layer}); }

  std::vector<std::pair<Segment, int>> segments_;
  std::vector<std::pair<QRectF, int>> boxes_;
};

}  // namespace wbtest
