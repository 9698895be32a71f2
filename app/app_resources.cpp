/*
 * Supplies an empty window icon and the platform's own pointing-hand cursor.
 */
#include "app/app_resources.h"

namespace wb {

QIcon windowIcon() { return QIcon(); }

QCursor pointingHandCursor() { return QCursor(Qt::PointingHandCursor); }

}  // namespace wb
