#pragma once
// Where the window opens: its frame, title bar included, centred on the
// screen's available area (the screen less its panels), or, on an axis where
// it does not fit (a large scale on a small screen), against that area's
// left or top edge, so that the title bar and the top-left corner stay on
// the screen.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace wb {

// The frame's top-left corner for a frame of that size.
QPoint framePosition(QSize frameSize, const QRect& available);

// Places the window so before it is first shown. The window manager gives
// the frame's margins only once the window is on the screen, so until then
// the client area stands for the frame; the first move that brings the
// margins places the frame again, unless the window has been moved since.
void placeOnScreen(QWidget* window);

}  // namespace wb
