#pragma once
// Start-up of the program: the application's font, the single-instance
// test and the main window, filled and shown.

#include <QString>
#include <memory>

#include "app/window/main_window.h"
#include "app/storage/single_instance.h"
#include "app/window/warning_box.h"

namespace wb {

inline constexpr const char* kAlreadyRunning =
    "QV26 重心位置計算プログラムはすでに起動しています  ";

// The Japanese face for every control, 9 point regular.
void setUpApplicationFont();

struct StartUpOptions {
  // Empty: the file beside the program. The single-instance lock follows it.
  QString storedFiguresPath;
  WarningBoxHook warningBoxHook;
};

// The window is missing when another instance runs: the user has then been
// told, and the stored figures were neither read nor written.
struct RunningProgram {
  std::unique_ptr<SingleInstance> instance;  // holds the lock while the program runs
  std::unique_ptr<MainWindow> window;
};

RunningProgram startProgram(const StartUpOptions& options);

}  // namespace wb
