#include "app/storage/termination_signals.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#if defined(Q_OS_UNIX) && __has_include(<xcb/xproto.h>)
#include <xcb/xproto.h>
#define WB_WATCH_X_WINDOW 1
#endif

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace wb {

namespace {

QPointer<QWidget> closingTarget;
bool terminationRequested = false;

// A message box left open would keep its own event loop and its window
// alive, and the shutdown would wait for someone to press OK. A few rounds
// reach boxes stacked on boxes; a box that refuses to close is hidden,
// which ends its loop all the same.
void closeModalBoxes() {
  for (int round = 0; round < 8; ++round) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    modal->close();
    if (modal->isVisible()) modal->hide();
  }
}

// Runs on the user-interface thread, whatever asked for the end.
void closeForTermination() {
  terminationRequested = true;
  closeModalBoxes();
  // A window already closed (or one that would not close) must not keep
  // the program alive after a shutdown asked it to end.
  if (closingTarget && closingTarget->isVisible() && closingTarget->close()) return;
  QCoreApplication::quit();
}

// Another X client may destroy the window outright (XDestroyWindow, as
// "xdotool windowclose" does), with no close request at all: Qt is told
// nothing but the DestroyNotify that the window's structure events bring,
// and would run on without a window, holding the lock. The program then
// saves and ends as on a shutdown.
#ifdef WB_WATCH_X_WINDOW
class WindowDestroyedWatch : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t" || !closingTarget) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    // Zero while the window has no X window yet; never created here.
    const WId window = closingTarget->internalWinId();
    if (window == 0 || destroyed->window != xcb_window_t(window)) return false;
    // After Qt has handled the event, from the event loop.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &closeForTermination, Qt::QueuedConnection);
    return false;
  }
};

void answerWindowDestroyed() {
  static WindowDestroyedWatch watch;
  QCoreApplication::instance()->installNativeEventFilter(&watch);
}
#else
void answerWindowDestroyed() {}
#endif

void answerSessionEnd() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return;
  // The manager's own argument is not needed: the window saves as it closes.
  QObject::connect(app, &QGuiApplication::commitDataRequest, app, &closeForTermination);
}

#ifdef Q_OS_UNIX
// The self-pipe: the handler may only do async-signal-safe things, so it
// writes one byte, and the notifier on the other end does the real work
// from the event loop.
int signalSockets[2] = {-1, -1};

void onTerminationSignal(int) {
  const int savedErrno = errno;
  const char byte = 1;
  // Non-blocking: should the socket ever fill, the request is pending anyway.
  if (::write(signalSockets[1], &byte, 1) < 0) {
  }
  errno = savedErrno;
}

void drainSignalSocket() {
  char bytes[64];
  while (::read(signalSockets[0], bytes, sizeof bytes) > 0) {
  }
}

bool openSignalSockets() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0) return false;
  for (const int fd : signalSockets) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  return true;
}

bool signalIgnored(int signalNumber) {
  struct sigaction current {};
  return ::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void catchSignal(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = &onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signalNumber, &action, nullptr);
}

void answerSignals() {
  if (!openSignalSockets()) return;
  auto* notifier = new QSocketNotifier(signalSockets[0], QSocketNotifier::Read,
                                       QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    drainSignalSocket();
    closeForTermination();
  });
  catchSignal(SIGTERM);
  catchSignal(SIGHUP);
  // Ctrl+C and Ctrl+\ in the terminal that started it. A start that ignores
  // them (nohup, or a script's background job, whose keys are meant for the
  // script) is left ignoring them, as every program leaves them.
  for (const int terminalKey : {SIGINT, SIGQUIT}) {
    if (!signalIgnored(terminalKey)) catchSignal(terminalKey);
  }
}
#else
void answerSignals() {}
#endif

}  // namespace

void closeOnTermination(QWidget* window) {
  closingTarget = window;
  static const bool installed = [] {
    answerSignals();
    answerSessionEnd();
    answerWindowDestroyed();
    return true;
  }();
  Q_UNUSED(installed);
}

bool closingForTermination() { return terminationRequested; }

void ignoreBrokenPipes() {
#ifdef Q_OS_UNIX
  ::signal(SIGPIPE, SIG_IGN);
#endif
}

}  // namespace wb
