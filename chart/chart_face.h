#pragma once
// Drawing the fixed chart face from its tables. Every routine takes twips
// from the tables and converts them to device-independent pixels only at
// the call into the painter, so the face lands on the same spot at any
// scaling and on the printer.

#include <memory>
#include <span>

#include <QColor>
#include <QRectF>
#include <QRegion>
#include <QTextLayout>

#include "chart/chart_tables.h"

class QFont;
class QPainter;
class QPalette;
class QString;

namespace wb::chart {

// A colour of the tables as Qt paints it.
inline QColor toColor(const Rgb& rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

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

// Shared: every figure through the painter's clip. EachOwn: each figure
// clipped to the pixels it can reach (the painter's clip is replaced), so
// that a caller that laid the ground part by part draws each figure once.
enum class LabelClipping { Shared, EachOwn };

// The same lines, each drawn once through the parts of `exposed` it
// reaches (each part's clip widened by a pixel when `widen`, bounded still
// by the clip of a paint event): a clip of only those parts costs the
// painter far less than one of every part of `exposed`.
void paintLinesThroughParts(QPainter& painter, std::span<const ChartLine> lines,
                            const LineFamily& family, const QRegion& exposed, bool widen);

void paintScaleLabels(QPainter& painter, const QPalette& palette,
                      const QRegion& exposed = kWholeChart,
                      LabelClipping clipping = LabelClipping::Shared);

// The chart area with every weight, CG and moment line, in
// device-independent pixels: what the face draws apart from the scale
// figures, which stand around it.
QRectF gridBounds();

// A one-line text laid out as a painter's drawText lays out a text in a
// box from the box's top left, so that drawing it there gives the same
// pixels, without shaping the text again.
std::shared_ptr<QTextLayout> layOut(const QString& text, const QFont& font);

// Where a scale label's text box stands, in device-independent pixels: at
// its Left and Top, sized to its text (a right-aligned label keeps the
// right edge of its box on the sheet instead).
QRectF labelRect(const ChartLabel& label);

}  // namespace wb::chart
