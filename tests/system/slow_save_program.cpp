// The program as qv26wb starts it, with one difference for the save tests:
// when QV26WB_TEST_SLOW_SAVE_MS holds a positive number, every save waits
// that many milliseconds between the written new file and its rename, and
// says on stderr when the wait begins, so a test can kill the program in
// the middle of a save. Built for the tests only: qv26wb itself reads no
// such variable.

#include <QApplication>
#include <QThread>

#include <cstdio>

#include "app/window/start_up.h"
#include "app/storage/stored_figures.h"

namespace {

int pauseMs = 0;

void pauseBeforeReplace(const QString& path) {
  std::fprintf(stderr, "qv26wb: test pause before replacing %s\n", qPrintable(path));
  std::fflush(stderr);
  QThread::msleep(static_cast<unsigned long>(pauseMs));
}

}  // namespace

int main(int, char* argv[]) {
  pauseMs = qEnvironmentVariableIntValue("QV26WB_TEST_SLOW_SAVE_MS");
  if (pauseMs > 0) wb::setBeforeReplaceHook(&pauseBeforeReplace);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  wb::setUpApplicationFont();
  wb::RunningProgram program = wb::startProgram({});
  if (!program.window) return 0;
  return app.exec();
}
