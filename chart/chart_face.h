#pragma once
// Drawing the fixed chart face from its tables. Every routine takes twips
// from the tables and converts them to device-independent pixels only at
// the call into the painter, so the face lands on the same spot at any
// scaling and on the printer.

#include <span>

#include <QRectF>
#include <QRegion>

#include "chart/chart_tables.h"

class QPainter;
class QPalette;

namespace wb::chart {

// The chart area: window-background colour inside a 1-pixel frame in the
// window-text colour.
void paintChartArea(QPainter& painter, const QPalette& palette);

// Everything, for painters that draw the whole chart (the printer).
inline const QRegion kWholeChart(-1000000, -1000000, 2000000, 2000000);

// Lines of one family in table order, later rows over earlier ones. Lines
// and labels wholly outside `exposed` (device-independent pixels) are
// passed over: a repaint of a marker's corner need not draw the whole face.
void paintLines(QPainter& painter, std::span<const ChartLine> lines, const LineFamily& family,
                const QRegion& exposed = kWholeChart);

void paintScaleLabels(QPainter& painter, const QPalette& palette,
                      const QRegion& exposed = kWholeChart);

// Everything the face draws below the markers (chart area, scale figures,
// weight, CG and moment lines) lies inside this rectangle of
// device-independent pixels; the rest of the window is background.
QRectF faceBounds();

// Where a scale label's text box stands, in device-independent pixels: at
// its Left and Top, sized to its text (a right-aligned label keeps the
// right edge of its box on the sheet instead).
QRectF labelRect(const ChartLabel& label);

}  // namespace wb::chart
