// qv26wb: weight and balance of the Quillmont 26 TARVEN.

#include <QApplication>

#include "app/start_up.h"
#include "app/termination_signals.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  wb::setUpApplicationFont();
  wb::RunningProgram program = wb::startProgram({});
  if (!program.window) return 0;
  // A shutdown, a closed terminal or the end of the session closes the
  // window like the close box, so the figures are saved.
  wb::closeOnTermination(program.window.get());
  return app.exec();
}
