/*
 * Runs the test functions and turns the boxes the watchdog recorded into failures. QTest calls
 * cleanup after each test function; run collects whatever is recorded outside them.
 */
#include "tests/support/gui_test.h"

#include <QStringList>
#include <QTest>

namespace wbtest {

int GuiTest::run(int argc, char** argv) {
  const int failures = QTest::qExec(this, argc, argv);
  const QStringList left = watchdog_.endTestFunction();
  if (left.isEmpty()) return failures;
  qCritical("FAIL: a message box outside every test function: %s", qPrintable(left.join(QStringLiteral("; "))));
  // The extra failure makes the exit status nonzero even when every test function passed.
  return failures + 1;
}

void GuiTest::cleanup() {
  const QStringList boxes = watchdog_.endTestFunction();
  if (!boxes.isEmpty()) {
    QFAIL(qPrintable(QStringLiteral("a message box the test did not expect: ") + boxes.join(QStringLiteral("; "))));
  }
}

void useOffscreenUnlessChosen() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace wbtest
