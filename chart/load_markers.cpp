#include "chart/load_markers.h"

namespace wb {

MarkerSet placeMarkers(const LoadSheet& /*sheet*/) { return MarkerSet{}; }

}  // namespace wb
