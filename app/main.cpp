// qv26wb: weight and balance of the Quillmont 26 TARVEN.

#include <QApplication>

#include "app/storage/termination_signals.h"
#include "app/window/display_platform.h"
#include "app/window/start_up.h"

int main(int argc, char* argv[]) {
  wb::ignoreBrokenPipes();
  wb::chooseDisplayPlatform();
  // The program has no command line: Qt sees only the program's name, so
  // none of its own options (-stylesheet, -reverse, -qwindowtitle, ...)
  // can change the sheet.
  char fallbackName[] = "qv26wb";
  char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
  int qtArgc = 1;
  QApplication app(qtArgc, qtArgv);
  wb::setUpApplicationFont();
  int status = 0;
  {
    wb::RunningProgram program = wb::startProgram({});
    if (program.window) status = app.exec();
  }  // the window closed and saved, the lock given back
  wb::endBeforeWaylandTeardown(status);
  return status;
}
