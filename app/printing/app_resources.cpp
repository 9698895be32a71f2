#include "app/printing/app_resources.h"

#include <QPixmap>

namespace wb {
namespace {

// The pictures are compiled in rather than put in a resource file, so the
// static library needs no resource initialisation in the program that links it.
#include "app/printing/resources/airliner_16.xpm"
#include "app/printing/resources/airliner_32.xpm"
#include "app/printing/resources/pointing_hand.xpm"

constexpr int kFingertipX = 12;
constexpr int kFingertipY = 1;

}  // namespace

QIcon windowIcon() {
  QIcon icon;
  icon.addPixmap(QPixmap(airliner_32));
  icon.addPixmap(QPixmap(airliner_16));
  return icon;
}

// Every button shares one, made from the picture once.
QCursor pointingHandCursor() {
  static const QCursor* const cursor =
      new QCursor(QPixmap(pointing_hand), kFingertipX, kFingertipY);
  return *cursor;
}

}  // namespace wb
