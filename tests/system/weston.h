#pragma once
// A Wayland desktop of the test's own: weston with its x11 backend, one
// output shown as a window on the test's X server (so xdotool's keys and
// clicks reach the compositor as a user's would), no panel, no on-screen
// keyboard, and Xwayland for X programs when asked for.

#include <QByteArray>
#include <QProcess>
#include <QSize>
#include <QString>

#include <optional>

#include "tests/system/x_display.h"

namespace wb::systemtest {

class Weston {
 public:
  Weston() = default;
  ~Weston();
  Weston(const Weston&) = delete;
  Weston& operator=(const Weston&) = delete;

  // Starts weston on the X server, its socket in runtimeFolder (which the
  // programs must share as XDG_RUNTIME_DIR), and waits until its output is
  // on the screen. problem says why not.
  bool start(const XDisplay& display, const QString& runtimeFolder, QSize output, bool xwayland,
             QString* problem);

  // For WAYLAND_DISPLAY.
  QString socketName() const { return QStringLiteral("wayland-qv26-test"); }
  // Xwayland's display name (":N"), or empty when weston did not say.
  QString xwaylandDisplay() const { return xwaylandDisplay_; }
  // Weston's output window on the test's X server; pixels on it are output pixels.
  std::optional<XWindow> outputWindow() const { return outputWindow_; }
  // The compositor dies, as a crashed desktop does.
  void kill();
  QByteArray log();

 private:
  QProcess process_;
  QByteArray log_;
  QString xwaylandDisplay_;
  std::optional<XWindow> outputWindow_;
};

// Where weston lies, or empty.
QString westonPath();

}  // namespace wb::systemtest
