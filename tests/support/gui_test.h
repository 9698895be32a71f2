#pragma once
// The fixture and the main of every GUI test: offscreen unless the caller
// chose a platform, one modal watchdog for the whole run, and a check after
// every test function (every data row) that fails it on a message box it
// did not expect. A test function that shows boxes on purpose says so with
// expectBoxes() and checks them itself.

#include <QApplication>
#include <QObject>

#include "tests/support/modal_watchdog.h"

namespace wbtest {

class GuiTest : public QObject {
  Q_OBJECT

 public:
  // Runs the test functions; a box outside every test function fails the run too.
  int run(int argc, char** argv);

 protected:
  void expectBoxes() { watchdog_.expectBoxes(); }
  ModalWatchdog& watchdog() { return watchdog_; }

 private slots:
  void cleanup();

 private:
  ModalWatchdog watchdog_;
};

// QT_QPA_PLATFORM=offscreen, unless it is set already.
void useOffscreenUnlessChosen();

}  // namespace wbtest

// TestClass derives from wbtest::GuiTest.
#define WBTEST_GUI_MAIN(TestClass)        \
  int main(int argc, char** argv) {       \
    wbtest::useOffscreenUnlessChosen();   \
    QApplication app(argc, argv);         \
    TestClass test;                       \
    return test.run(argc, argv);          \
  }
