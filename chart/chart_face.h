#pragma once
// Drawing the fixed chart face from its tables. Every routine takes twips
// from the tables and converts them to device-independent pixels only at
// the call into the painter, so the face lands on the same spot at any
// scaling and on the printer.

#include <span>

#include <QRectF>

#include "chart/chart_tables.h"

class QPainter;
class QPalette;

namespace wb::chart {

// The chart area: window-background colour inside a 1-pixel frame in the
// window-text colour.
void paintChartArea(QPainter& painter, const QPalette& palette);

// Lines of one family in table order, later rows over earlier ones.
void paintLines(QPainter& painter, std::span<const ChartLine> lines, const LineFamily& family);

void paintScaleLabels(QPainter& painter, const QPalette& palette);

// Where a scale label's text box stands, in device-independent pixels: at
// its Left and Top, sized to its text (a right-aligned label keeps the
// right edge of its box on the sheet instead).
QRectF labelRect(const ChartLabel& label);

}  // namespace wb::chart
