#include "chart/chart_face.h"

#include <array>

#include <QColor>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QLineF>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QString>

#include "chart/japanese_font.h"
#include "chart/twips.h"

namespace wb::chart {
namespace {

constexpr double kLabelPoints = 8.25;

// A line's end points name pixels, and a thin line covers both of them.
// Its pen runs through the pixels' centres, half a pixel off the twips
// grid, so that a 1-pixel line fills one row or column instead of
// straddling two; and it reaches half a pixel beyond each end, so that the
// first and last pixels (and a dotted line's first dot) are covered whole.
// An even width stays centred on the grid line and covers the rows on both
// sides of it, and its round ends reach far enough already.
constexpr double kHalfPixel = kTwipsPerPixel / 2.0;

// A line's pixels, with room for its width and its ends.
QRect lineReach(const QLineF& pixels, int width) {
  const double reach = width + 1.0;
  return QRectF(pixels.p1(), pixels.p2())
      .normalized()
      .adjusted(-reach, -reach, reach, reach)
      .toAlignedRect();
}

// Glyphs may reach a little beyond their advance box.
QRect labelReach(const QRectF& box) { return box.adjusted(-2, -2, 2, 2).toAlignedRect(); }

// Made once and kept for the program's life.
const QFont& labelFont() {
  static const QFont* const font = new QFont(japaneseFigureFont(kLabelPoints));
  return *font;
}

QLineF lineInPixels(const ChartLine& line, int width) {
  const double centring = width % 2 == 1 ? kHalfPixel : 0.0;
  QPointF from(line.x1 + centring, line.y1 + centring);
  QPointF to(line.x2 + centring, line.y2 + centring);
  if (width == 1) {
    const QLineF twipsLine(from, to);
    if (twipsLine.length() > 0) {
      const QPointF reach = (to - from) * (kHalfPixel / twipsLine.length());
      from -= reach;
      to += reach;
    }
  }
  return {twipsPoint(from.x(), from.y()), twipsPoint(to.x(), to.y())};
}

QPen linePen(const LineFamily& family, LineStyle style) {
  QPen pen(toColor(family.colour), family.width,
           style == LineStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
  // Thin lines end where their end points say; the thick envelope is joined
  // segment to segment, so its ends are rounded to close the corners.
  pen.setCapStyle(family.width > 1 ? Qt::RoundCap : Qt::FlatCap);
  return pen;
}

QColor inkColor(LabelInk ink, const QPalette& palette) {
  switch (ink) {
    case LabelInk::DarkBlue:
      return toColor(kDarkBlue);
    case LabelInk::DarkRed:
      return toColor(kDarkRed);
    case LabelInk::ButtonText:
      break;
  }
  return palette.color(QPalette::ButtonText);
}

QString captionText(const ChartLabel& label) {
  return QString::fromUtf8(label.caption.data(), static_cast<qsizetype>(label.caption.size()));
}

}  // namespace

void paintChartArea(QPainter& painter, const QPalette& palette) {
  const ChartArea& area = kChartArea;
  // The frame is the outer pixel of the area itself, as a filled ring rather
  // than a stroked rectangle, so it covers exactly that pixel at any ratio.
  painter.fillRect(twipsRectF(area.left, area.top, area.width, area.height),
                   palette.color(QPalette::Text));
  painter.fillRect(twipsRectF(area.left + kTwipsPerPixel, area.top + kTwipsPerPixel,
                              area.width - 2 * kTwipsPerPixel, area.height - 2 * kTwipsPerPixel),
                   palette.color(QPalette::Base));
}

void paintLines(QPainter& painter, std::span<const ChartLine> lines, const LineFamily& family,
                const QRegion& exposed) {
  painter.save();
  for (const ChartLine& line : lines) {
    const QLineF pixels = lineInPixels(line, family.width);
    if (!exposed.intersects(lineReach(pixels, family.width))) continue;
    painter.setPen(linePen(family, line.style));
    painter.drawLine(pixels);
  }
  painter.restore();
}

void paintLinesThroughParts(QPainter& painter, std::span<const ChartLine> lines,
                            const LineFamily& family, const QRegion& exposed, bool widen) {
  painter.save();
  for (const ChartLine& line : lines) {
    const QLineF pixels = lineInPixels(line, family.width);
    const QRect reach = lineReach(pixels, family.width);
    if (!exposed.intersects(reach)) continue;
    QRegion through;
    for (const QRect& part : exposed) {
      const QRect clip = (widen ? part.adjusted(-1, -1, 1, 1) : part) & reach;
      if (!clip.isEmpty()) through += clip;
    }
    painter.setClipRegion(through);
    painter.setPen(linePen(family, line.style));
    painter.drawLine(pixels);
  }
  painter.restore();
}

std::shared_ptr<QTextLayout> layOut(const QString& text, const QFont& font) {
  auto layout = std::make_shared<QTextLayout>(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::ManualWrap);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);
  layout->beginLayout();
  QTextLine line = layout->createLine();
  line.setLineWidth(0x01000000);
  line.setPosition(QPointF(0, 0));
  layout->endLayout();
  return layout;
}

QRectF labelRect(const ChartLabel& label) {
  const QFontMetricsF metrics(japaneseFigureFont(kLabelPoints));
  const double textWidth = metrics.horizontalAdvance(captionText(label));
  const QPointF topLeft = twipsPoint(label.left, label.top);
  const double left = label.align == LabelAlign::Right
                          ? twipsToPixels(label.left + label.width) - textWidth
                          : topLeft.x();
  return {left, topLeft.y(), textWidth, metrics.height()};
}

QRectF gridBounds() {
  QRectF bounds = twipsRectF(kChartArea.left, kChartArea.top, kChartArea.width, kChartArea.height);
  const auto addLines = [&](std::span<const ChartLine> lines, const LineFamily& family) {
    for (const ChartLine& line : lines) {
      bounds |= lineReach(lineInPixels(line, family.width), family.width);
    }
  };
  addLines(kWeightLines, kWeightFamily);
  addLines(kCgLines, kCgFamily);
  addLines(kMomentLines, kMomentFamily);
  return bounds;
}

void paintScaleLabels(QPainter& painter, const QPalette& palette, const QRegion& exposed,
                      LabelClipping clipping) {
  // The boxes depend on the font alone: measured once, not at every paint.
  static const std::array<QRectF, kScaleLabels.size()> boxes = [] {
    std::array<QRectF, kScaleLabels.size()> measured;
    for (std::size_t i = 0; i < kScaleLabels.size(); ++i) measured[i] = labelRect(kScaleLabels[i]);
    return measured;
  }();
  static const std::array<QRect, kScaleLabels.size()> reaches = [] {
    std::array<QRect, kScaleLabels.size()> measured;
    for (std::size_t i = 0; i < kScaleLabels.size(); ++i) measured[i] = labelReach(boxes[i]);
    return measured;
  }();
  // Each figure laid out once, as drawText lays it out in its box: drawn
  // from its layout it has drawText's pixels, without being shaped again at
  // every paint. Kept for the program's life.
  static const auto* const layouts = [] {
    auto* laidOut = new std::array<std::shared_ptr<QTextLayout>, kScaleLabels.size()>;
    for (std::size_t i = 0; i < kScaleLabels.size(); ++i) {
      (*laidOut)[i] = layOut(captionText(kScaleLabels[i]), labelFont());
    }
    return laidOut;
  }();
  painter.save();
  for (std::size_t i = 0; i < kScaleLabels.size(); ++i) {
    const QRect& reach = reaches[i];
    if (!exposed.intersects(reach)) continue;
    if (clipping == LabelClipping::EachOwn) painter.setClipRect(reach);
    painter.setPen(inkColor(kScaleLabels[i].ink, palette));
    (*layouts)[i]->draw(&painter, boxes[i].topLeft());
  }
  painter.restore();
}

}  // namespace wb::chart
