/*
 * Packs an image of at most sixteen colours into four-bit palette indexes, two pixels to a byte,
 * and unpacks them for drawing. The constructor builds the palette as it meets new colours, then
 * fills pairs_ so that draw can turn one byte into two pixels with a single copy. A seventeenth
 * colour makes it keep a full-colour copy instead, which draw checks for first.
 */
#include "chart/packed_image.h"

#include <algorithm>
#include <cstring>

#include <QPainter>
#include <QRectF>
#include <QtMath>

namespace wb::chart {
namespace {

// Rows expanded at a time: few enough that a copy stays on this thread
// (the painter shares larger ones out to a pool of threads) and that the
// expansion needs little memory.
constexpr int kBandRows = 16;

}  // namespace

PackedImage::PackedImage(const QImage& image)
    : width_(image.width()), height_(image.height()), ratio_(image.devicePixelRatio()) {
  // Rounded up, so an odd width gets a last byte for its single pixel: 5 pixels take 3 bytes.
  bytesPerRow_ = (width_ + 1) / 2;
  nibbles_.assign(std::size_t(bytesPerRow_) * std::size_t(height_), 0);
  int count = 0;
  for (int y = 0; y < height_; ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::uint8_t* to = nibbles_.data() + std::size_t(y) * std::size_t(bytesPerRow_);
    // Run by run: the grid's rows are long runs of one colour.
    for (int x = 0; x < width_;) {
      const QRgb colour = from[x];
      int end = x + 1;
      while (end < width_ && from[end] == colour) ++end;
      // Only the slots filled so far are searched, so an index equal to count means a new colour.
      const int index = int(std::find(colours_.begin(), colours_.begin() + count, colour) - colours_.begin());
      if (index == count) {
        if (count == int(colours_.size())) {
          full_ = image.copy();
          nibbles_.clear();
          nibbles_.shrink_to_fit();
          return;
        }
        colours_[std::size_t(count++)] = colour;
      }
      const auto both = std::uint8_t(index | (index << 4));
      // The low half already holds the previous run's pixel, hence the OR. A run over pixels 3 to
      // 6 sets the high half of byte 1, all of byte 2 and the low half of byte 3.
      if (x % 2 == 1) to[x++ / 2] |= std::uint8_t(index << 4);
      const int pairs = (end - x) / 2;
      std::memset(to + x / 2, both, std::size_t(std::max(pairs, 0)));
      x += 2 * std::max(pairs, 0);
      if (x < end) to[x++ / 2] |= std::uint8_t(index);
    }
  }
  for (std::size_t byte = 0; byte < pairs_.size(); ++byte) {
    const QRgb left = colours_[byte & 0xf];
    const QRgb right = colours_[byte >> 4];
    std::memcpy(&pairs_[byte], &left, sizeof left);
    std::memcpy(reinterpret_cast<unsigned char*>(&pairs_[byte]) + sizeof left, &right, sizeof right);
  }
}

void PackedImage::draw(QPainter& painter, QPoint origin, const QRect& part) const {
  if (isNull()) return;
  if (!full_.isNull()) {
    painter.drawImage(origin, full_);
    return;
  }
  const auto device = [this](int pixels) { return pixels * ratio_; };
  const int left = std::clamp(qFloor(device(part.left() - origin.x())), 0, width_);
  // right() is the last pixel inside, so 1 is added to reach the edge; at ratio 1.5 an edge at 7
  // gives 10.5, rounded outwards to 11.
  const int right = std::clamp(qCeil(device(part.right() + 1 - origin.x())), 0, width_);
  const int top = std::clamp(qFloor(device(part.top() - origin.y())), 0, height_);
  const int bottom = std::clamp(qCeil(device(part.bottom() + 1 - origin.y())), 0, height_);
  if (left >= right || top >= bottom) return;
  QImage band(right - left, std::min(kBandRows, bottom - top), QImage::Format_RGB32);
  band.setDevicePixelRatio(ratio_);
  for (int y = top; y < bottom; y += band.height()) {
    const int rows = std::min(band.height(), bottom - y);
    for (int row = 0; row < rows; ++row) {
      const std::uint8_t* from = nibbles_.data() + std::size_t(y + row) * std::size_t(bytesPerRow_);
      auto* to = reinterpret_cast<QRgb*>(band.scanLine(row));
      int x = left;
      if (x % 2 == 1 && x < right) *to++ = colours_[from[x++ / 2] >> 4];
      for (; x + 1 < right; x += 2, to += 2) std::memcpy(to, &pairs_[from[x / 2]], sizeof(std::uint64_t));
      if (x < right) *to = colours_[from[x / 2] & 0xf];
    }
    // The target is in device-independent pixels, the source in the band's own; its height leaves
    // out rows remaining from the previous band.
    painter.drawImage(QPointF(origin) + QPointF(left, y) / ratio_, band,
                      QRectF(0, 0, right - left, rows));
  }
}

}  // namespace wb::chart
