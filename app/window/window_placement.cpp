/*
 * Centres a window's frame on its screen in up to two steps. placeOnScreen moves it at once and,
 * while the frame still measures the same as the client area, leaves a watch on the window that
 * places it again when a move reveals the margins. Both steps compute the corner through
 * positionFor and so follow one rule.
 */
#include "app/window/window_placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace wb {

namespace {

int axisStart(int frameLength, int areaStart, int areaLength) {
  if (frameLength > areaLength) return areaStart;
  // A frame of 600 in an area that starts at 40 and is 1000 long starts at 40 + 200 = 240.
  return areaStart + (areaLength - frameLength) / 2;
}

QPoint positionFor(const QWidget* window) {
  return framePosition(window->frameGeometry().size(), window->screen()->availableGeometry());
}

// Waits for the frame's margins, then places the frame once more.
class FrameMarginsWatch : public QObject {
 public:
  FrameMarginsWatch(QWidget* window, QPoint placed)
      : QObject(window), window_(window), placed_(placed) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Move) {
      if (window_->frameGeometry().size() != window_->size()) {
        // A position other than the one given earlier is left as it is; either way the watch ends
        // here.
        if (window_->pos() == placed_) window_->move(positionFor(window_));
        deleteLater();
        window_->removeEventFilter(this);
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* window_;
  QPoint placed_;
};

}  // namespace

QPoint framePosition(QSize frameSize, const QRect& available) {
  return {axisStart(frameSize.width(), available.left(), available.width()),
          axisStart(frameSize.height(), available.top(), available.height())};
}

void placeOnScreen(QWidget* window) {
  const QPoint placed = positionFor(window);
  window->move(placed);
  if (window->frameGeometry().size() == window->size()) new FrameMarginsWatch(window, placed);
}

}  // namespace wb
