#pragma once
// The chart face as its typed entry says it should look, for holding the
// rendered chart against: each typed line family drawn by the chart's own
// line painter, and each typed scale figure drawn with QPainter::drawText
// in its own colour, at its own place, sized to its text.

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QRectF>
#include <QString>

#include <vector>

#include "chart/chart_face.h"
#include "chart/japanese_font.h"
#include "chart/twips.h"
#include "typed_chart_face.h"

namespace wbtest {

inline QColor colourOf(const typed::Rgb& rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

inline QColor inkOf(const typed::Label& label, const QPalette& palette) {
  return label.ink ? colourOf(*label.ink) : palette.color(QPalette::ButtonText);
}

inline QString captionOf(const typed::Label& label) {
  return QString::fromUtf8(label.caption.data(), qsizetype(label.caption.size()));
}

inline QFont typedLabelFont() { return wb::japaneseFigureFont(typed::kLabelPoints); }

// Where a figure's text box stands, in device-independent pixels: from its
// Left and Top, as wide and high as its text; a right-aligned title keeps
// its box's right edge instead.
inline QRectF labelBox(const typed::Label& label) {
  const QFontMetricsF metrics(typedLabelFont());
  const double width = metrics.horizontalAdvance(captionOf(label));
  const double right = wb::twipsToPixels(label.left + label.width);
  const double left = label.rightAligned ? right - width : wb::twipsToPixels(label.left);
  return {left, wb::twipsToPixels(label.top), width, metrics.height()};
}

inline void drawTypedLabel(QPainter& painter, const typed::Label& label, const QPalette& palette) {
  painter.save();
  painter.setFont(typedLabelFont());
  painter.setPen(inkOf(label, palette));
  painter.drawText(labelBox(label), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                   captionOf(label));
  painter.restore();
}

inline void drawTypedLabels(QPainter& painter, const QPalette& palette) {
  for (const typed::Label& label : typed::kScaleLabels) drawTypedLabel(painter, label, palette);
}

inline wb::chart::ChartLine toChartLine(const typed::Line& line) {
  return {line.control, line.value, line.x1, line.y1, line.x2, line.y2,
          line.style == typed::Style::Dotted ? wb::chart::LineStyle::Dotted
                                             : wb::chart::LineStyle::Solid};
}

// The lines of a family for which `take` holds, in the family's order.
template <typename Take>
void drawTypedLines(QPainter& painter, const typed::Family& family, Take take) {
  std::vector<wb::chart::ChartLine> lines;
  for (const typed::Line& line : family.lines) {
    if (take(line)) lines.push_back(toChartLine(line));
  }
  const wb::chart::LineFamily look{{family.colour.red, family.colour.green, family.colour.blue},
                                   family.width};
  wb::chart::paintLines(painter, lines, look);
}

inline void drawTypedLines(QPainter& painter, const typed::Family& family) {
  drawTypedLines(painter, family, [](const typed::Line&) { return true; });
}

}  // namespace wbtest
