#pragma once
// An X server of the test's own (Xvfb on a free display, no window
// manager), what is on its screen, and the input a user would give it.

#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace wb::systemtest {

struct XWindow {
  unsigned long id = 0;
  qint64 pid = 0;  // of the program that made it (_NET_WM_PID), 0 when unknown
  QString title;
};

class XDisplay {
 public:
  XDisplay() = default;
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  // Starts Xvfb on a display number nobody uses. problem says why not.
  bool start(QString* problem);
  // Watches a server that someone else runs (a compositor's Xwayland).
  bool attach(const QString& name, QString* problem);
  // Ends the connection, then the server when it is our own: the programs
  // on it lose their display.
  void stop();
  QString name() const { return name_; }

  // Whether a window manager has announced itself (_NET_SUPPORTING_WM_CHECK).
  bool windowManagerRunning() const;

  // The window the window manager made active (_NET_ACTIVE_WINDOW), 0 when none.
  unsigned long activeWindow() const;

  // The viewable top-level windows: the programs' own windows, straight
  // below the root or inside a window manager's frame.
  QList<XWindow> windows() const;

  // The window manager's close request: a WM_DELETE_WINDOW client message,
  // as a close box or Alt+F4 sends it.
  bool sendCloseRequest(const XWindow& window) const;
  // Destroys the window from this client (XDestroyWindow, as "xdotool
  // windowclose" does): no close request, the window is simply gone.
  bool destroyWindow(const XWindow& window) const;

  // What a task bar sends to maximise a window (_NET_WM_STATE, to the root).
  bool sendMaximiseRequest(const XWindow& window) const;

  // Where the window's frame stands on the screen, in pixels: the window
  // manager's frame around it, or the window itself without one.
  QRect frameGeometry(const XWindow& window) const;

  // The colour of one pixel of the screen, as 0xRRGGBB; -1 when unknown.
  long pixel(int x, int y) const;
  // The colours of part of the screen, row after row; empty when unknown.
  QList<long> grab(const QRect& area) const;

  // Returns once the program has taken in every event sent to the window
  // so far: it answers a _NET_WM_PING only when its queue reaches it. A
  // close that comes another way (a signal, the session manager) must not
  // overtake the keys typed before it.
  bool roundTrip(const XWindow& window, int timeoutMs = 10000) const;

  // Input through xdotool (XTEST), as from a real keyboard and mouse.
  // steps: text to type, or a key name in angle brackets ("<Return>").
  // Returns once the program has taken the input in (see roundTrip).
  bool typeInto(const XWindow& window, const QStringList& steps, QString* problem = nullptr) const;
  // The same without waiting for the program: for keys that close the window.
  bool sendKeys(const XWindow& window, const QStringList& steps, QString* problem = nullptr) const;
  // A left click at a point in the window's client area, in pixels.
  bool click(const XWindow& window, int x, int y, QString* problem = nullptr, int button = 1) const;
  bool xdotool(const QStringList& arguments, QString* problem = nullptr) const;

  // The window's pixels as the screen shows them, 32 bits a pixel, row by
  // row; empty when they cannot be read.
  QByteArray pixels(const XWindow& window, int* width, int* height) const;

 private:
  QProcess server_;
  QString name_;
  void* connection_ = nullptr;  // Display*, kept out of this header
  mutable long pings_ = 0;
};

// Where xdotool lies, or empty with the package to install.
QString xdotoolPath();

}  // namespace wb::systemtest
