#include "app/window/start_up.h"

#include <QApplication>

#include <cstdio>

#include "app/window/display_platform.h"
#include "app/storage/aircraft_file.h"
#include "app/storage/native_path.h"
#include "app/storage/stored_figures.h"
#include "app/storage/termination_signals.h"
#include "chart/japanese_font.h"

namespace wb {

void setUpApplicationFont() {
  registerJapaneseFontSubstitutes();
  // The window's texts are the program's own and the figures typed into it,
  // every character of which the face holds (it holds the Japanese
  // character set whole): no other font is looked for, a search through
  // every installed font once per script and font. A character outside the
  // face shows as an empty box in a field; the message boxes, which may
  // quote a path, still look further.
  QApplication::setFont(japaneseFigureFont(9));
}

RunningProgram startProgram(const StartUpOptions& options) {
  RunningProgram program;
  // On Wayland no title bar's maximise may end the program, a box's included.
  refuseMaximising();
  const QString path =
      options.storedFiguresPath.isEmpty() ? storedFiguresPath() : options.storedFiguresPath;
  program.instance = std::make_unique<SingleInstance>(path);
  if (!program.instance->acquire()) {
    // The running instance is neither told nor brought forward.
    showWarningBox(nullptr, QString::fromUtf8(kAlreadyRunning), options.warningBoxHook);
    program.instance.reset();
    return program;
  }
  if (!program.instance->holdsLock()) {
    // Better a window without the guard than none: the user is told where
    // someone who looks will see it.
    std::fprintf(stderr, "qv26wb: %s\n",
                 QStringLiteral("「%1」のロックも実行時フォルダのロックも取れないため、"
                                "ほかに起動しているかを確かめずに起動します。")
                     .arg(displayPath(SingleInstance::lockPlace(path)))
                     .toLocal8Bit()
                     .constData());
  }
  // Only the holder of the folder's lock may take away what earlier runs
  // left beside the file.
  if (program.instance->guardsFolder()) {
    program.instance->removeOldLockFile();
    removeLeftoverSaves(path);
    removeLeftoverSaves(aircraftListPath(path));
  }
  program.window = std::make_unique<MainWindow>(path);
  // From here on a shutdown, a closed terminal or the end of the session
  // closes the window like the close box, so the figures are saved; a signal
  // that comes before the event loop runs is answered as soon as it does.
  closeOnTermination(program.window.get());
  program.window->setWarningBoxHook(options.warningBoxHook);
  program.window->loadSheet();
  program.window->showCentred();
  // A display that goes away takes the window with it, but not the figures.
  saveFiguresOnDisplayLoss(program.window.get());
  return program;
}

}  // namespace wb
