#include "app/window/display_platform.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QRecursiveMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "app/window/main_window.h"
#include "app/window/sheet_field.h"
#include "app/storage/stored_figures.h"

namespace wb {

std::optional<QByteArray> chosenDisplayPlatform(const DisplayEnvironment& environment) {
  if (!environment.qtPlatform.isEmpty()) return std::nullopt;
  const bool waylandSession =
      !environment.waylandDisplay.isEmpty() || environment.sessionType == "wayland";
  if (!waylandSession || environment.display.isEmpty()) return std::nullopt;
  return QByteArrayLiteral("xcb;wayland");
}

void chooseDisplayPlatform() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
  const DisplayEnvironment environment{qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"),
                                       qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE")};
  if (const std::optional<QByteArray> platform = chosenDisplayPlatform(environment)) {
    qputenv("QT_QPA_PLATFORM", *platform);
  }
#endif
}

namespace {

// Qt's Wayland title bar calls QWindow::setWindowStates() directly, which
// sends the request and reports the new state at once, before the
// compositor has answered. Until that answer the native window's size
// limits are lifted, so Qt takes the maximised size the compositor gives
// (any other is a protocol error); once the compositor reports the
// maximised state the window asks to be normal again, and once normal it
// gets the widget's limits back. The widget's own limits stay untouched: a
// message box sets its fixed size again whenever its layout asks.
class MaximiseRefusal : public QObject {
 public:
  MaximiseRefusal(QWidget* window, QWindow* handle)
      : QObject(window), window_(window), handle_(handle) {
    connect(handle, &QWindow::windowStateChanged, this, &MaximiseRefusal::stateRequested);
    handle->installEventFilter(this);
  }

 protected:
  // A QWindow receives WindowStateChange only when the platform reports a state.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == handle_ && event->type() == QEvent::WindowStateChange) {
      if (handle_->windowStates() & Qt::WindowMaximized) {
        liftLimits();
        // After the compositor's configure has been answered in full. On
        // the QWindow itself: the widget may not have heard of the state yet,
        // and would take showNormal() for nothing to do.
        QMetaObject::invokeMethod(
            this, [handle = handle_] {
              if (handle) handle->setWindowStates(handle->windowStates() & ~Qt::WindowMaximized);
            },
            Qt::QueuedConnection);
      } else if (lifted_) {
        handle_->setMinimumSize(window_->minimumSize());
        handle_->setMaximumSize(window_->maximumSize());
        lifted_ = false;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void stateRequested(Qt::WindowState state) {
    if (state == Qt::WindowMaximized) liftLimits();
  }

  void liftLimits() {
    if (lifted_ || !handle_) return;
    lifted_ = true;
    handle_->setMinimumSize(QSize(0, 0));
    handle_->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  }

  QWidget* window_;
  QPointer<QWindow> handle_;
  bool lifted_ = false;
};

// Every window of the program, message boxes included, as each first shows.
constexpr const char* kRefusing = "wbRefusesMaximising";

class MaximiseGuard : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* window = static_cast<QWidget*>(watched);
      if (window->isWindow() && window->windowHandle() != nullptr &&
          !window->property(kRefusing).toBool()) {
        window->setProperty(kRefusing, true);
        new MaximiseRefusal(window, window->windowHandle());
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void refuseMaximising() {
  if (QGuiApplication::platformName() != QLatin1String("wayland")) return;
  static const bool installed = [] {
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new MaximiseGuard(application));
    return true;
  }();
  Q_UNUSED(installed);
}

namespace {

// Qt reports a broken display connection with one of these and ends the
// process straight after (exit or _exit), from whichever thread saw it.
constexpr const char* kDisplayLostMessages[] = {
    "The Wayland connection broke",
    "The Wayland connection experienced a fatal error",
    "The X11 connection broke",
};

// The handler may run on Qt's Wayland event thread, so it reads a copy of
// the two texts that the user-interface thread keeps current. Both threads
// may report the loss at once, and each ends the process right after its
// report: the lock holds the second until the first has saved. Recursive,
// since the save may report a warning of its own.
struct FiguresCopy {
  QRecursiveMutex lock;
  QString path;
  QString weightText;
  QString momentText;
  bool replaceStoredFile = true;
  bool saved = false;
};

FiguresCopy figuresCopy;
QtMessageHandler previousHandler = nullptr;

bool reportsDisplayLoss(const QString& message) {
  for (const char* start : kDisplayLostMessages) {
    if (message.startsWith(QLatin1String(start))) return true;
  }
  return false;
}

void saveCopiedFigures() {
  QMutexLocker lock(&figuresCopy.lock);
  if (figuresCopy.saved || figuresCopy.path.isEmpty()) return;
  figuresCopy.saved = true;
  // As the window's own close keeps it: see MainWindow::saveReplacesStoredFile.
  if (!figuresCopy.replaceStoredFile) return;
  const SaveResult result =
      writeStoredFigures(figuresCopy.path, figuresCopy.weightText, figuresCopy.momentText);
  // No box can show without a display.
  if (!result.saved) {
    std::fprintf(stderr, "qv26wb: %s\n",
                 (QString::fromUtf8("基本重量を保存できませんでした。\n") + result.problem)
                     .toLocal8Bit()
                     .constData());
  }
}

void watchForDisplayLoss(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
  if (reportsDisplayLoss(message)) saveCopiedFigures();
  if (previousHandler != nullptr) previousHandler(type, context, message);
}

}  // namespace

void saveFiguresOnDisplayLoss(MainWindow* window) {
  const auto copy = [window] {
    QMutexLocker lock(&figuresCopy.lock);
    figuresCopy.path = window->storedFiguresPath();
    figuresCopy.weightText = window->txt(BasicWeight)->text();
    figuresCopy.momentText = window->txt(BasicMoment)->text();
    figuresCopy.replaceStoredFile = window->saveReplacesStoredFile();
  };
  copy();
  // textEdited comes after textChanged and after the window has noted the
  // typing.
  for (int field : {BasicWeight, BasicMoment}) {
    QObject::connect(window->txt(field), &QLineEdit::textChanged, window, copy);
    QObject::connect(window->txt(field), &QLineEdit::textEdited, window, copy);
  }
  static const bool installed = [] {
    previousHandler = qInstallMessageHandler(&watchForDisplayLoss);
    return true;
  }();
  Q_UNUSED(installed);
}

void endBeforeWaylandTeardown(int status) {
  if (QGuiApplication::platformName() != QLatin1String("wayland")) return;
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

}  // namespace wb
