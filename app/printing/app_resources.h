#pragma once
// The window icon (a white airliner with blue cabin windows, 32 x 32 and
// 16 x 16) and the buttons' pointing-hand cursor (hot spot 12, 1).
// Both need the application object to exist.

#include <QCursor>
#include <QIcon>

namespace wb {

QIcon windowIcon();
QCursor pointingHandCursor();

}  // namespace wb
