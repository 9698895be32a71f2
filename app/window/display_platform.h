#pragma once
// How the program meets the desktop's display server: which Qt platform it
// starts on, what a maximise request does on Wayland, and the figures kept
// when the connection to the display is lost.

#include <QByteArray>
#include <optional>

namespace wb {

class MainWindow;

// The environment variables that decide the platform.
struct DisplayEnvironment {
  QByteArray qtPlatform;      // QT_QPA_PLATFORM
  QByteArray display;         // DISPLAY
  QByteArray waylandDisplay;  // WAYLAND_DISPLAY
  QByteArray sessionType;     // XDG_SESSION_TYPE
};

// The platform list for QT_QPA_PLATFORM, or nothing to leave Qt's own choice.
// On a Wayland session that also runs an X server (Xwayland) the program
// starts on xcb: there the desktop frames the window, which then has its
// fixed size, no maximise button and its centred place, as on X11; Wayland
// lets no client place its window, and Qt's own Wayland title bar offers a
// maximise that Qt cannot honour for a fixed-size window. Should the X server
// not answer, Qt goes on to wayland. A platform the user named is kept.
std::optional<QByteArray> chosenDisplayPlatform(const DisplayEnvironment& environment);

// Applies chosenDisplayPlatform() to this process's environment. Only before
// the QApplication exists; it does nothing outside Linux and the BSDs.
void chooseDisplayPlatform();

// On the wayland platform: a maximise request of any window of the program
// (Qt's title bar has the button, on message boxes too) is taken at the size
// the compositor gives and undone at once, so the window comes back to its
// fixed size. Without this Qt answers a maximised state with the fixed size,
// which the compositor takes as a protocol error and ends the connection.
// Call once the application exists; it does nothing on other platforms.
void refuseMaximising();

// When Qt ends the program because the connection to the display broke
// (an X server or Wayland compositor that died or cut the program off), the
// basic empty figures are written first, as a close would write them.
void saveFiguresOnDisplayLoss(MainWindow* window);

// On the wayland platform ends the process with the status at once, without
// Qt's teardown of the display connection: Qt 6.4's two Wayland event
// threads can wait on each other there for ever, leaving a process with no
// window that never ends. Call when everything of the program's own is done
// (the figures saved, the lock given back); elsewhere it returns.
void endBeforeWaylandTeardown(int status);

}  // namespace wb
