/*
 * Copies the built program into a temporary folder, runs it there as a child process and watches
 * it from outside through its X windows, its signals and its standard error. A sandbox has to be
 * prepared before a run starts in it, and it must outlive the run, which keeps only a reference to
 * it. Environment and child settings are collected first and handed to the process at the start.
 * The waits then poll, matching windows by process id and title, and give up early once the
 * process has ended.
 */
#include "tests/system/program_run.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>

#include <sys/prctl.h>

#include "chart/twips.h"

#ifndef QV26WB_PROGRAM
#error "QV26WB_PROGRAM must name the built program"
#endif
#ifndef QV26WB_SLOW_SAVE_PROGRAM
#error "QV26WB_SLOW_SAVE_PROGRAM must name the program with the slow save"
#endif

namespace wb::systemtest {

namespace {

// The main window is known by its title, the boxes by theirs.
const QString kMainTitle = QStringLiteral("Quillmont 26 TARVEN");
// Compared whole, leading space included, while the main title only has to occur somewhere in the
// window's title.
const QString kBoxTitle = QString::fromUtf8(" 確認");

constexpr int kPollMs = 10;

}  // namespace

QString builtProgramPath() { return QStringLiteral(QV26WB_PROGRAM); }

QString slowSaveProgramPath() { return QStringLiteral(QV26WB_SLOW_SAVE_PROGRAM); }

QPoint exitButtonCentre() {
  return twipsRect(10560, 270, 1095, 495).center();
}

// Any failure to open gives the marker, so a missing file differs from an empty one, which gives
// an empty array.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArrayLiteral("<missing>");
  return file.readAll();
}

bool putFileBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(bytes) == bytes.size();
}

// dir_ is declared before programFolder_ and so already exists when its path is read here.
Sandbox::Sandbox(const QString& programFolder, const QString& program)
    : programFolder_(programFolder.isEmpty() ? dir_.path() + QStringLiteral("/program")
                                             : programFolder),
      program_(program) {}

bool Sandbox::prepare(QString* problem) {
  if (!dir_.isValid()) {
    *problem = QStringLiteral("no temporary folder: ") + dir_.errorString();
    return false;
  }
  // The runtime folder must be private to its owner, or Qt does not use it.
  if (!QDir().mkpath(programFolder_) || !QDir().mkpath(runtimeFolder()) ||
      !QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner)) {
    *problem = QStringLiteral("cannot make the sandbox folders in ") + dir_.path();
    return false;
  }
  // QFile::copy does not overwrite: a second prepare with the same program folder fails here.
  if (!QFile::copy(program_, programPath())) {
    *problem = QStringLiteral("cannot copy %1 to %2").arg(program_, programPath());
    return false;
  }
  return true;
}

ProgramRun::ProgramRun(const XDisplay& display, const Sandbox& sandbox)
    : display_(display), sandbox_(sandbox),
      environment_(QProcessEnvironment::systemEnvironment()) {
  environment_.insert(QStringLiteral("DISPLAY"), display.name());
  environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), sandbox.runtimeFolder());
  // The real window on the real X server, whatever the suite around us uses.
  environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // A delay set around the suite must not slow a run; a test that wants one sets it after
  // construction.
  for (const char* name : {"SESSION_MANAGER", "WAYLAND_DISPLAY", "QV26WB_TEST_SLOW_SAVE_MS"}) {
    environment_.remove(QString::fromLatin1(name));
  }
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  // waitForReadyRead watches the current read channel, so waitForStandardError depends on this
  // choice.
  process_.setReadChannel(QProcess::StandardError);
  process_.setStandardOutputFile(QProcess::nullDevice());
}

// Waiting after the kill lets the process be gone before a sandbox declared ahead of this run
// removes its folder.
ProgramRun::~ProgramRun() {
  if (!running()) return;
  process_.kill();
  process_.waitForFinished(5000);
}

// Takes effect at the next start, which is when the environment is handed to the process.
void ProgramRun::setEnvironment(const QString& name, const QString& value) {
  environment_.insert(name, value);
}

void ProgramRun::unsetEnvironment(const QString& name) { environment_.remove(name); }

void ProgramRun::setChildModifier(const std::function<void()>& modifier) {
  extraModifier_ = modifier;
}

// A test that dies (a timeout, a crash) takes its programs with it.
void ProgramRun::applyModifiers() {
  // Copied so that the closure holds the function itself and not this object. It runs last in the
  // child and can therefore override the signal settings made before it.
  const std::function<void()> extra = extraModifier_;
  process_.setChildProcessModifier([extra] {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // As a terminal's shell starts it, whatever started the tests (a
    // script's background job ignores SIGINT and SIGQUIT, and its children
    // with it).
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGQUIT, SIG_DFL);
    if (extra) extra();
  });
}

void ProgramRun::start(const QStringList& arguments) {
  applyModifiers();
  process_.setProcessEnvironment(environment_);
  process_.setWorkingDirectory(sandbox_.root());
  // The clock starts before the process, so the time to the main window includes the launch.
  sinceStart_.start();
  process_.start(sandbox_.programPath(), arguments);
  process_.waitForStarted(5000);
}

// The shell takes the first argument after its script as $0, the program, and the next as $1, the
// gate. Opening the FIFO blocks until someone writes to it, and exec keeps the process id by which
// windows() finds the program. If the gate closes without a full line, read fails and the program
// is not run.
void ProgramRun::startAfterGate(const QString& gate) {
  applyModifiers();
  process_.setProcessEnvironment(environment_);
  process_.setWorkingDirectory(sandbox_.root());
  process_.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("read go < \"$1\" && exec \"$0\""),
                  sandbox_.programPath(), gate});
  process_.waitForStarted(5000);
  // Counted from the running shell, so msToMainWindow() includes the time spent at the gate.
  sinceStart_.start();
}

QList<XWindow> ProgramRun::windows() const {
  QList<XWindow> own;
  const qint64 id = pid();
  // Without a process the id is 0, which must not match a window that carries no id.
  if (id <= 0) return own;
  for (const XWindow& window : display_.windows()) {
    if (window.pid == id) own.append(window);
  }
  return own;
}

std::optional<XWindow> ProgramRun::mainWindow() const {
  for (const XWindow& window : windows()) {
    if (window.title.contains(kMainTitle)) return window;
  }
  return std::nullopt;
}

QList<XWindow> ProgramRun::boxes() const {
  QList<XWindow> found;
  for (const XWindow& window : windows()) {
    if (window.title == kBoxTitle) found.append(window);
  }
  return found;
}

std::optional<XWindow> ProgramRun::waitForMainWindow(int timeoutMs) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < timeoutMs) {
    if (const std::optional<XWindow> window = mainWindow()) {
      // Noted before the ping, so the time taken to answer it is not counted.
      msToMainWindow_ = sinceStart_.elapsed();
      // Mapped comes just before the event loop runs, and the program
      // answers its signals only from there: a ping's answer says it does.
      if (!display_.roundTrip(*window, timeoutMs)) return std::nullopt;
      return window;
    }
    if (!running()) return std::nullopt;
    QThread::msleep(kPollMs);
  }
  return std::nullopt;
}

std::optional<XWindow> ProgramRun::waitForBox(int timeoutMs) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < timeoutMs) {
    const QList<XWindow> shown = boxes();
    if (!shown.isEmpty()) return shown.first();
    if (!running()) return std::nullopt;
    QThread::msleep(kPollMs);
  }
  return std::nullopt;
}

bool ProgramRun::dismiss(const XWindow& box) {
  return display_.sendKeys(box, {QStringLiteral("<Return>")});
}

bool ProgramRun::waitForExit(int timeoutMs) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < timeoutMs) {
    // waitForFinished also returns false when the process had already ended, hence the second
    // test. Its timeout paces the loop in place of a sleep.
    if (process_.waitForFinished(kPollMs) || !running()) return true;
    for (const XWindow& box : boxes()) {
      // Recorded at every look: a box still viewable at the next poll is listed again, so the list
      // counts sightings, not boxes.
      unexpectedBoxes_ << box.title;
      dismiss(box);
    }
  }
  return !running();
}

bool ProgramRun::waitForStandardError(const QByteArray& text, int timeoutMs) {
  QElapsedTimer waited;
  waited.start();
  // Searches everything collected since the start, so a text that arrives in two pieces is found,
  // as is one written before this call.
  while (!standardError().contains(text)) {
    if (waited.elapsed() >= timeoutMs || !running()) return false;
    process_.waitForReadyRead(kPollMs);
  }
  return true;
}

QByteArray ProgramRun::standardError() {
  // Reading empties the process's buffer, so the text is accumulated here and later calls still
  // see the earlier output.
  standardError_ += process_.readAllStandardError();
  return standardError_;
}

void ProgramRun::sendSignal(int signalNumber) const {
  // A process id of 0 would make kill() signal the test's own process group.
  if (pid() > 0) ::kill(static_cast<pid_t>(pid()), signalNumber);
}

bool ProgramRun::exitedNormally() const {
  // Death by a signal is a CrashExit, so after SIGTERM this holds only if the program handled the
  // signal and ended itself with code 0.
  return !running() && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

QString ProgramRun::exitDescription() const {
  if (running()) return QStringLiteral("still running");
  if (process_.exitStatus() == QProcess::CrashExit) return QStringLiteral("killed by a signal");
  return QStringLiteral("exit code %1").arg(process_.exitCode());
}

bool warmUpProgram(const XDisplay& display, QString* problem) {
  Sandbox sandbox;
  if (!sandbox.prepare(problem)) return false;
  ProgramRun warmUp(display, sandbox);
  warmUp.start();
  if (!warmUp.waitForMainWindow()) {
    *problem = QStringLiteral("the first start showed no window: ") + warmUp.exitDescription();
    return false;
  }
  // The main window has answered a ping by now, so the program is already taking events when the
  // signal comes.
  warmUp.sendSignal(SIGTERM);
  if (!warmUp.waitForExit()) {
    *problem = QStringLiteral("the first start did not end");
    return false;
  }
  return true;
}

// The sandbox must be prepared and its earlier run ended, since both would use the same runtime
// folder.
QByteArray figuresShownAtStart(const XDisplay& display, const Sandbox& sandbox, QString* problem) {
  ProgramRun program(display, sandbox);
  program.start();
  const std::optional<XWindow> window = program.waitForMainWindow();
  if (!window) {
    *problem = QStringLiteral("the restarted program showed no window: ") + program.exitDescription();
    return {};
  }
  if (QFile::exists(sandbox.storedPath()) && !QFile::remove(sandbox.storedPath())) {
    *problem = QStringLiteral("cannot remove the stored file");
    return {};
  }
  // The window manager's close request: no signal handling in between.
  display.sendCloseRequest(*window);
  // waitForExit comes first because it fills the list of unexpected boxes that is checked last.
  if (!program.waitForExit() || !program.exitedNormally() || !program.unexpectedBoxes().isEmpty()) {
    *problem = QStringLiteral("the restarted program did not end cleanly: ") +
               program.exitDescription() + QLatin1Char(' ') +
               QString::fromLocal8Bit(program.standardError());
    return {};
  }
  // If the close wrote nothing this is "<missing>", not an empty result, so a comparison with
  // expected figures fails visibly.
  return sandbox.stored();
}

}  // namespace wb::systemtest
