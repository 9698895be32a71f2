/*
 * Starts an Xvfb screen or attaches to a named X display, then watches and drives the programs on
 * it. Windows, properties and pixels are read over one Xlib connection, while keys and clicks come
 * from xdotool, run as a separate process on the same display. start() passes the server's display
 * number to attach(), which opens the connection; until then the Xlib methods return an empty,
 * zero, -1 or false result. X errors are ignored, so failures show only in return values. Events
 * wait in one queue that both windows() and roundTrip() empty.
 */
#include "tests/system/x_display.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <cstring>
#include <utility>

#include <sys/prctl.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace wb::systemtest {

namespace {

// A window can vanish between listing it and asking about it; Xlib's own
// handler would end the test for that.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

Display* asDisplay(void* connection) { return static_cast<Display*>(connection); }

// One property as bytes, or nothing when the window lacks it.
QByteArray property(Display* display, Window window, const char* name, Atom type) {
  // False makes the server create an unknown name, so a property nobody has set still gets a valid
  // atom and simply reads as missing.
  Atom atom = XInternAtom(display, name, False);
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  // The length of 1024 counts 32-bit units, so at most 4096 bytes are read and a longer value
  // comes back cut. A property of another type yields no bytes.
  const int status = XGetWindowProperty(display, window, atom, 0, 1024, False, type, &actualType,
                                        &format, &count, &remaining, &data);
  QByteArray bytes;
  if (status == Success && data != nullptr && actualType == type) {
    // 32-bit items come back as longs, whatever the server's word size.
    const unsigned long itemSize = format == 32 ? sizeof(long) : static_cast<unsigned long>(format / 8);
    // With 8-byte longs, one 32-bit item gives 8 bytes here, and five characters of format 8 give
    // 5. Callers therefore read numbers as long, not as int.
    bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count * itemSize));
  }
  // Xlib allocated the buffer, so it is freed here even when its type did not match and nothing
  // was copied.
  if (data != nullptr) XFree(data);
  return bytes;
}

// Zero means the window names no process; collectWindows() relies on that to recognise a possible
// frame.
qint64 windowPid(Display* display, Window window) {
  const QByteArray bytes = property(display, window, "_NET_WM_PID", XA_CARDINAL);
  if (bytes.size() < static_cast<qsizetype>(sizeof(long))) return 0;
  long pid = 0;
  std::memcpy(&pid, bytes.constData(), sizeof pid);
  return pid;
}

// The UTF-8 title wins. WM_NAME of type STRING is Latin-1 and serves only when the first is
// missing or empty; with neither, the title is empty.
QString windowTitle(Display* display, Window window) {
  const QByteArray utf8 =
      property(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False));
  if (!utf8.isEmpty()) return QString::fromUtf8(utf8);
  return QString::fromLatin1(property(display, window, "WM_NAME", XA_STRING));
}

// Runs the tool to its end, so when this returns true its requests have been made. problem may be
// null, and is written only on failure.
bool runTool(const QString& program, const QStringList& arguments, const QString& display,
             QString* problem) {
  if (program.isEmpty()) {
    if (problem) *problem = QStringLiteral("xdotool is not installed (Debian package xdotool)");
    return false;
  }
  QProcess tool;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), display);
  tool.setProcessEnvironment(environment);
  tool.start(program, arguments);
  // waitForFinished() is false both when the tool never started and when it ran past ten seconds,
  // so the exit code counts only for a run that ended.
  const bool ok = tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit &&
                  tool.exitCode() == 0;
  // The two-argument arg() fills both places in one pass, so a "%2" among the typed text is not
  // replaced by the error output.
  if (!ok && problem) {
    *problem = QStringLiteral("xdotool %1 failed: %2")
                   .arg(arguments.join(QLatin1Char(' ')),
                        QString::fromLocal8Bit(tool.readAllStandardError()));
  }
  // Only a tool that outlasted the wait is still running here. The second wait collects it before
  // the QProcess goes out of scope.
  if (tool.state() != QProcess::NotRunning) {
    tool.kill();
    tool.waitForFinished();
  }
  return ok;
}

}  // namespace

QString xdotoolPath() { return QStandardPaths::findExecutable(QStringLiteral("xdotool")); }

XDisplay::~XDisplay() { stop(); }

// The connection is closed before the server goes, because Xlib by default ends the whole process
// when it finds its server gone. A display reached by attach() alone has no server_ process, so
// only the connection closes. Calling this twice does no harm.
void XDisplay::stop() {
  if (connection_ != nullptr) XCloseDisplay(asDisplay(connection_));
  connection_ = nullptr;
  if (server_.state() != QProcess::NotRunning) {
    server_.terminate();
    if (!server_.waitForFinished(5000)) {
      server_.kill();
      server_.waitForFinished();
    }
  }
}

// problem must not be null here or in attach(), as both write to it unchecked on failure.
bool XDisplay::start(QString* problem) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty()) {
    *problem = QStringLiteral("Xvfb is not installed (Debian package xvfb)");
    return false;
  }
  // -displayfd lets the server take the first free display and tell us which,
  // so tests running side by side never meet on one display.
  server_.setProcessChannelMode(QProcess::SeparateChannels);
  // A test that dies (a timeout, a crash) takes its server with it.
  server_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  QElapsedTimer waited;
  waited.start();
  // Waiting for a whole line keeps a display number from being read half written. The loop gives
  // up after about ten seconds, or as soon as the server has exited.
  while (!server_.canReadLine() && waited.elapsed() < 10000) {
    if (!server_.waitForReadyRead(200) && server_.state() == QProcess::NotRunning) break;
  }
  const QByteArray number = server_.readLine().trimmed();
  if (number.isEmpty()) {
    *problem = QStringLiteral("Xvfb did not start: ") +
               QString::fromLocal8Bit(server_.readAllStandardError());
    return false;
  }
  // The server prints the bare number, so "99" becomes the display name ":99".
  return attach(QStringLiteral(":") + QString::fromLatin1(number), problem);
}

// The name is kept as well as the connection, since xdotool gets it as DISPLAY. The error handler
// set here holds for the whole process, not just for this connection.
bool XDisplay::attach(const QString& name, QString* problem) {
  name_ = name;
  XSetErrorHandler(&ignoreXError);
  connection_ = XOpenDisplay(name_.toLocal8Bit().constData());
  if (connection_ == nullptr) {
    *problem = QStringLiteral("cannot open display ") + name_;
    return false;
  }
  // Qt sends its answers to pings to the root window, to whoever watches
  // the root's structure.
  XSelectInput(asDisplay(connection_), DefaultRootWindow(asDisplay(connection_)),
               StructureNotifyMask);
  return true;
}

namespace {

// The viewable children of one window. A window manager's frame carries no
// _NET_WM_PID: the program's own window inside it stands for the frame.
void collectWindows(Display* display, Window parentWindow, bool descendIntoFrames,
                    QList<XWindow>& found) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parentWindow, &root, &parent, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
    // A window counts as viewable only when it and all its ancestors are mapped, so hidden ones
    // are left out.
    if (attributes.map_state != IsViewable) continue;
    const qint64 pid = windowPid(display, children[i]);
    // The inner call passes false, so the search goes one level below a top window and no deeper.
    // A window without a pid and without viewable children is still listed itself, with pid 0.
    if (pid == 0 && descendIntoFrames) {
      QList<XWindow> framed;
      collectWindows(display, children[i], false, framed);
      if (!framed.isEmpty()) {
        found += framed;
        continue;
      }
    }
    found.append({children[i], pid, windowTitle(display, children[i])});
  }
  if (children != nullptr) XFree(children);
}

}  // namespace

QList<XWindow> XDisplay::windows() const {
  QList<XWindow> found;
  Display* display = asDisplay(connection_);
  if (display == nullptr) return found;
  collectWindows(display, DefaultRootWindow(display), true, found);
  // The sync brings in the events caused so far, so that the loop below can drop them. A late
  // answer to an earlier ping goes with them.
  XSync(display, False);
  // The root's events are only wanted for the pings' answers.
  while (XPending(display) > 0) {
    XEvent ignored {};
    XNextEvent(display, &ignored);
  }
  return found;
}

// Asks the program to close, as a title bar's button does, and the program may refuse or take its
// time. True means the request went out, so callers still wait for the exit. The id must be the
// program's own window, not its frame.
bool XDisplay::sendCloseRequest(const XWindow& window) const {
  Display* display = asDisplay(connection_);
  if (display == nullptr) return false;
  XEvent event {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window.id;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask the event goes to the client that created the window.
  const Status sent = XSendEvent(display, window.id, False, NoEventMask, &event);
  XSync(display, False);
  return sent != 0;
}

// Removes the window from outside, without asking the program. True says only that there was a
// connection to send the request on.
bool XDisplay::destroyWindow(const XWindow& window) const {
  Display* display = asDisplay(connection_);
  if (display == nullptr) return false;
  XDestroyWindow(display, window.id);
  XSync(display, False);
  return true;
}

// The request goes to the root window with the substructure masks, which is where a window manager
// listens. Without one nothing happens, even though the result is true.
bool XDisplay::sendMaximiseRequest(const XWindow& window) const {
  Display* display = asDisplay(connection_);
  if (display == nullptr) return false;
  XEvent event {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window.id;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1;  // add
  for (const auto& [index, name] :
       {std::pair{1, "_NET_WM_STATE_MAXIMIZED_VERT"}, std::pair{2, "_NET_WM_STATE_MAXIMIZED_HORZ"}}) {
    event.xclient.data.l[index] = static_cast<long>(XInternAtom(display, name, False));
  }
  event.xclient.data.l[3] = 1;  // from an application
  const Status sent = XSendEvent(display, DefaultRootWindow(display), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display, False);
  return sent != 0;
}

bool XDisplay::windowManagerRunning() const {
  Display* display = asDisplay(connection_);
  if (display == nullptr) return false;
  return !property(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW)
              .isEmpty();
}

// Zero stands for no connection, no such property on the root, or a window manager that reports no
// active window.
unsigned long XDisplay::activeWindow() const {
  Display* display = asDisplay(connection_);
  if (display == nullptr) return 0;
  const QByteArray bytes =
      property(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  if (bytes.size() < static_cast<qsizetype>(sizeof(long))) return 0;
  unsigned long window = 0;
  std::memcpy(&window, bytes.constData(), sizeof window);
  return window;
}

// Climbs from the window to the ancestor directly below the root, which is the frame, or the
// window itself when nothing frames it. The result is in screen coordinates, and empty when the
// window has gone. The frame can still change after the window appears, so callers poll.
QRect XDisplay::frameGeometry(const XWindow& window) const {
  Display* display = asDisplay(connection_);
  if (display == nullptr) return {};
  Window top = window.id;
  for (;;) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, top, &root, &parent, &children, &count)) return {};
    if (children != nullptr) XFree(children);
    if (parent == root || parent == 0) break;
    top = parent;
  }
  Window root = 0;
  int x = 0;
  int y = 0;
  unsigned int width = 0;
  unsigned int height = 0;
  unsigned int border = 0;
  unsigned int depth = 0;
  if (!XGetGeometry(display, top, &root, &x, &y, &width, &height, &border, &depth)) return {};
  // X gives the size without the border but the position with it: a width of 800 with a border of
  // 1 makes 802.
  return {x, y, static_cast<int>(width + 2 * border), static_cast<int>(height + 2 * border)};
}

// Reading the root takes in the windows shown on it. The result is 0xRRGGBB on the 24-bit screen
// started above, and -1, which no colour can equal, for a point off the screen.
long XDisplay::pixel(int x, int y) const {
  Display* display = asDisplay(connection_);
  if (display == nullptr) return -1;
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return -1;
  const long value = static_cast<long>(XGetPixel(image, 0, 0) & 0xffffff);
  XDestroyImage(image);
  return value;
}

// Colours come row by row, so in an area 3 wide the pixel at x 1, y 1 is item 4. An area reaching
// past the screen's edge gives an empty list, not a part.
QList<long> XDisplay::grab(const QRect& area) const {
  QList<long> colours;
  Display* display = asDisplay(connection_);
  if (display == nullptr || area.isEmpty()) return colours;
  XImage* image = XGetImage(display, DefaultRootWindow(display), area.x(), area.y(),
                            static_cast<unsigned>(area.width()),
                            static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
  if (image == nullptr) return colours;
  colours.reserve(area.width() * area.height());
  for (int y = 0; y < area.height(); ++y) {
    for (int x = 0; x < area.width(); ++x) {
      colours.append(static_cast<long>(XGetPixel(image, x, y) & 0xffffff));
    }
  }
  XDestroyImage(image);
  return colours;
}

// Sends the window a ping and waits for the program to return it to the root. A client receives
// its events in order, so the answer shows that it has got to those sent before the ping. A
// program that does not answer pings runs into the timeout.
bool XDisplay::roundTrip(const XWindow& window, int timeoutMs) const {
  Display* display = asDisplay(connection_);
  if (display == nullptr) return false;
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  // Each ping has its own number, so a late answer to ping 3 is not taken for the answer to ping
  // 4.
  const long serial = ++pings_;
  XEvent event {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window.id;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(ping);
  event.xclient.data.l[1] = serial;
  event.xclient.data.l[2] = static_cast<long>(window.id);
  XSendEvent(display, window.id, False, NoEventMask, &event);
  XFlush(display);
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < timeoutMs) {
    // XPending() also reads from the connection without blocking, so the time limit holds. Events
    // that are not the answer are thrown away.
    while (XPending(display) > 0) {
      XEvent answer {};
      XNextEvent(display, &answer);
      if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
          static_cast<Atom>(answer.xclient.data.l[0]) == ping &&
          answer.xclient.data.l[1] == serial) {
        return true;
      }
    }
    QThread::msleep(5);
  }
  return false;
}

bool XDisplay::xdotool(const QStringList& arguments, QString* problem) const {
  return runTool(xdotoolPath(), arguments, name_, problem);
}

// Success means that the keys were sent and the program then answered a ping; sendKeys() alone
// does not wait for the program.
bool XDisplay::typeInto(const XWindow& window, const QStringList& steps, QString* problem) const {
  if (!sendKeys(window, steps, problem)) return false;
  if (roundTrip(window)) return true;
  if (problem) *problem = QStringLiteral("the window did not answer a ping after the typing");
  return false;
}

bool XDisplay::sendKeys(const XWindow& window, const QStringList& steps, QString* problem) const {
  // No window manager hands out the keyboard here: give it to the window directly.
  if (!xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window.id)},
               problem)) {
    return false;
  }
  // A step in angle brackets is a key name: "<Return>" runs "key Return", while "Return" types the
  // six letters. The first failure stops the rest, but earlier steps have already reached the
  // window.
  for (const QString& step : steps) {
    const bool isKey = step.startsWith(QLatin1Char('<')) && step.endsWith(QLatin1Char('>'));
    const QStringList arguments =
        isKey ? QStringList{QStringLiteral("key"), step.mid(1, step.size() - 2)}
              : QStringList{QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"),
                            step};
    if (!xdotool(arguments, problem)) return false;
  }
  return true;
}

// x and y count from the window's top-left corner. One xdotool run moves and then clicks, and
// returns without waiting for the program to handle it.
bool XDisplay::click(const XWindow& window, int x, int y, QString* problem, int button) const {
  return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window.id),
                  QString::number(x), QString::number(y), QStringLiteral("click"),
                  QString::number(button)},
                 problem);
}

// Returns the window's own pixels, four bytes each, rows from the top. width and height are
// written only on success, so check for an empty result before using them.
QByteArray XDisplay::pixels(const XWindow& window, int* width, int* height) const {
  Display* display = asDisplay(connection_);
  if (display == nullptr) return {};
  XWindowAttributes attributes {};
  if (!XGetWindowAttributes(display, window.id, &attributes)) return {};
  XImage* image = XGetImage(display, window.id, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  QByteArray bytes;
  if (image->bits_per_pixel == 32) {
    for (int y = 0; y < image->height; ++y) {
      // Rows in the image may be padded, so each is found by bytes_per_line but copied without the
      // padding: a window 100 wide gives 400 bytes a row.
      bytes.append(image->data + qsizetype(y) * image->bytes_per_line, qsizetype(image->width) * 4);
    }
    *width = image->width;
    *height = image->height;
  }
  XDestroyImage(image);
  return bytes;
}

}  // namespace wb::systemtest
