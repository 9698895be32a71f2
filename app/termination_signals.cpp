/*
 * Nothing is closed on termination here, and the answer stays false.
 */
#include "app/termination_signals.h"

namespace wb {

void closeOnTermination(QWidget*) {}

bool closingForTermination() { return false; }

}  // namespace wb
