#pragma once
// Every position on the window is kept in twips and turned into
// device-independent pixels once, at the end: 15 twips make a pixel at
// 96 dots per inch, and Qt's high-DPI scaling takes it from there.

#include <QPointF>
#include <QRect>
#include <QRectF>

namespace wb {

inline constexpr double kTwipsPerPixel = 15.0;

constexpr double twipsToPixels(double twips) { return twips / kTwipsPerPixel; }

inline QPointF twipsPoint(double x, double y) { return {twipsToPixels(x), twipsToPixels(y)}; }

inline QRectF twipsRectF(double left, double top, double width, double height) {
  return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// Whole pixels for widget geometry.
inline QRect twipsRect(double left, double top, double width, double height) {
  return twipsRectF(left, top, width, height).toRect();
}

}  // namespace wb
