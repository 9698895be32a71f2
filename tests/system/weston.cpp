/*
 * Runs a private weston compositor as a child process and reports when programs can connect to it.
 * Starting it writes a config into the runtime folder, launches weston against the given X server,
 * then polls until its window, its socket and, if requested, its Xwayland display have appeared.
 * The output gathered along the way serves both to find the Xwayland display name and to explain a
 * failed start. The child lives no longer than the object that owns it.
 */
#include "tests/system/weston.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <csignal>

#include <sys/prctl.h>

namespace wb::systemtest {

namespace {

// No panel, so the work area is the whole output; no on-screen keyboard
// over the window; no screen lock however long a test waits.
constexpr char kConfig[] =
    "[core]\n"
    "idle-time=0\n"
    "[shell]\n"
    "panel-position=none\n"
    "locking=false\n"
    "background-color=0xff303030\n"
    "[input-method]\n"
    "path=\n";

const QString kOutputTitle = QStringLiteral("Weston Compositor");

}  // namespace

QString westonPath() { return QStandardPaths::findExecutable(QStringLiteral("weston")); }

// SIGTERM first, so weston can shut down in order; SIGKILL follows only if it is still running
// after five seconds.
Weston::~Weston() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished();
  }
}

bool Weston::start(const XDisplay& display, const QString& runtimeFolder, QSize output,
                   bool xwayland, QString* problem) {
  const QString weston = westonPath();
  if (weston.isEmpty()) {
    *problem = QStringLiteral("weston is not installed (Debian package weston)");
    return false;
  }
  const QString config = runtimeFolder + QStringLiteral("/weston.ini");
  QFile file(config);
  // The array's terminating NUL is not part of the file, hence the size less one; a short write
  // counts as a failure too.
  if (!file.open(QIODevice::WriteOnly) || file.write(kConfig) != qint64(sizeof kConfig - 1)) {
    *problem = QStringLiteral("cannot write ") + config;
    return false;
  }
  // Closing flushes the buffered text to disk before weston reads it.
  file.close();

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), display.name());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  // Software rendering with few threads: the tests beside this one need the
  // processor more than weston does.
  environment.insert(QStringLiteral("LP_NUM_THREADS"), QStringLiteral("1"));
  process_.setProcessEnvironment(environment);
  process_.setProcessChannelMode(QProcess::MergedChannels);
  // A test that dies takes its compositor with it.
  process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  QStringList arguments{QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--use-pixman"),
                        QStringLiteral("--config=") + config,
                        QStringLiteral("--socket=") + socketName(),
                        QStringLiteral("--width=%1").arg(output.width()),
                        QStringLiteral("--height=%1").arg(output.height())};
  if (xwayland) arguments << QStringLiteral("--xwayland");
  process_.start(weston, arguments);

  const QString socket = runtimeFolder + QLatin1Char('/') + socketName();
  static const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 20000 && process_.state() != QProcess::NotRunning) {
    // Doubles as the loop's pause and lets QProcess notice an exit, since no event loop runs here
    // to update its state.
    process_.waitForReadyRead(50);
    log();
    if (xwayland && xwaylandDisplay_.isEmpty()) {
      // Searches the whole log, as the line may arrive split over two reads. The capture keeps the
      // colon: "display :1" gives ":1", ready for DISPLAY.
      const QRegularExpressionMatch match = listening.match(QString::fromLocal8Bit(log_));
      if (match.hasMatch()) xwaylandDisplay_ = match.captured(1);
    }
    if (!outputWindow_) {
      for (const XWindow& window : display.windows()) {
        if (window.title.startsWith(kOutputTitle)) outputWindow_ = window;
      }
    }
    if (outputWindow_ && QFile::exists(socket) && (!xwayland || !xwaylandDisplay_.isEmpty())) {
      return true;
    }
  }
  *problem = QStringLiteral("weston did not start: ") + QString::fromLocal8Bit(log());
  return false;
}

void Weston::kill() {
  process_.kill();
  // Reaps the child, so the destructor finds it not running and returns at once.
  process_.waitForFinished(5000);
}

QByteArray Weston::log() {
  // readAll empties the process's buffer, so the text is accumulated here and earlier output stays
  // available.
  log_ += process_.readAll();
  return log_;
}

}  // namespace wb::systemtest
