#include "app/single_instance.h"

#include <QLockFile>

namespace wb {

SingleInstance::SingleInstance(const QString&) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire() { return true; }

}  // namespace wb
