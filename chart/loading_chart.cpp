#include "chart/loading_chart.h"

#include <QPainter>

namespace wb {

LoadingChart::LoadingChart(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAutoFillBackground(false);
  resize(831, 484);
}

void LoadingChart::placeMarkers(const LoadSheet& sheet) {
  markers_ = wb::placeMarkers(sheet);
  update();
}

void LoadingChart::paintChart(QPainter& /*painter*/, const MarkerSet& /*markers*/) {}

void LoadingChart::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  paintChart(painter, markers_);
}

}  // namespace wb
