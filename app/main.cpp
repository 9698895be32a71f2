// qv26wb: weight and balance of the Quillmont 26 TARVEN.

#include <QApplication>

#include "app/display_platform.h"
#include "app/start_up.h"

int main(int argc, char* argv[]) {
  wb::chooseDisplayPlatform();
  QApplication app(argc, argv);
  wb::setUpApplicationFont();
  wb::RunningProgram program = wb::startProgram({});
  if (!program.window) return 0;
  return app.exec();
}
