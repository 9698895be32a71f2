#pragma once
// An image of few colours kept small: four bits a pixel while it has at
// most sixteen colours (as the chart's grid of hard lines has), in full
// colour otherwise; drawn back part by part with exactly its pixels.

#include <array>
#include <cstdint>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

class QPainter;

namespace wb::chart {

class PackedImage {
 public:
  PackedImage() = default;
  // `image` is in a 32-bit format; its device pixel ratio is kept.
  explicit PackedImage(const QImage& image);

  bool isNull() const { return width_ == 0; }
  double devicePixelRatio() const { return ratio_; }
  bool isPacked() const { return full_.isNull() && !isNull(); }

  // Draws what lies in `part` of the image whose top left stands at
  // `origin` (device-independent pixels, both on whole device pixels).
  void draw(QPainter& painter, QPoint origin, const QRect& part) const;

 private:
  QImage full_;  // more than sixteen colours
  std::vector<std::uint8_t> nibbles_;  // row by row, the left pixel in the low half
  std::array<QRgb, 16> colours_{};
  std::array<std::uint64_t, 256> pairs_{};  // a byte's two pixels, left one first in memory
  int width_ = 0;
  int height_ = 0;
  int bytesPerRow_ = 0;
  double ratio_ = 1;
};

}  // namespace wb::chart
