/*
 * Runs a Windows program under Wine and works it from outside, with X input going in and the X
 * clipboard bringing text back. A test prepares a WineSandbox, builds a WineRun on it, starts it
 * and waits for a window before it sends keys or clicks. Windows are recognised by title, and a
 * field or box is read by copying it with keys and asking xclip for the result. The run ends
 * through waitForExit, or at the latest by a kill in the destructor. The free functions check,
 * warm up and tidy the Wine prefix, whose locks and session outlast a single run.
 */
#include "tests/wine/wine_program.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <csignal>

#include <sys/prctl.h>

#ifndef WB_WINE_PROGRAM
#error "WB_WINE_PROGRAM must name the built qv26wb.exe"
#endif

namespace wb::winetest {

namespace {

const QString kMainTitle = QStringLiteral("Quillmont 26 TARVEN");
// Compared for equality, so the leading space counts; the main title only has to occur somewhere
// in the window's title.
const QString kBoxTitle = QString::fromUtf8(" 確認");
constexpr int kPollMs = 20;

// Field positions in twips (Left, Top), all 1095 x 270.
struct FieldPlace {
  int left;
  int top;
};
// Valid for 0 to 34. Fields 0 to 31 stand in pairs, even ones in the left column and odd ones in
// the right, and 32 to 34 form a third column. Field 26, for instance, is at 2160, 5880 and field
// 33 at 4800, 5400.
FieldPlace fieldPlace(int field) {
  static const int kTops[] = {600, 600, 1080, 1080, 1440, 1440, 1800, 1800, 2160, 2160, 2520, 2520,
                              2880, 2880, 3240, 3240, 3720, 3720, 4200, 4200, 4560, 4560, 4920, 4920,
                              5400, 5400, 5880, 5880, 6240, 6240, 6720, 6720, 3720, 5400, 6720};
  if (field >= 32) return {4800, kTops[field]};
  return {field % 2 == 0 ? 2160 : 3480, kTops[field]};
}

// WB_WINE wins and is taken as given, without a look at whether it exists. An empty result means
// that no launcher was found.
QString wineLauncher() {
  const QString named = qEnvironmentVariable("WB_WINE");
  if (!named.isEmpty()) return named;
  for (const char* name : {"wine", "wine64"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return QFileInfo::exists(QStringLiteral("/usr/lib/wine/wine64"))
             ? QStringLiteral("/usr/lib/wine/wine64")
             : QString();
}

QString wineServer() {
  for (const char* path : {"/usr/lib/wine/wineserver64", "/usr/lib/wine/wineserver"}) {
    if (QFileInfo::exists(QString::fromLatin1(path))) return QString::fromLatin1(path);
  }
  return QStandardPaths::findExecutable(QStringLiteral("wineserver"));
}

// Windows programs see a Japanese system: LANG chooses Wine's locale and
// with it the ANSI code page (932).
QProcessEnvironment wineEnvironment(const QString& display) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), display);
  environment.insert(QStringLiteral("LANG"), QStringLiteral("ja_JP.UTF-8"));
  // These take precedence over LANG, so one left in the caller's environment would undo the
  // Japanese locale set above.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE"}) {
    environment.remove(QString::fromLatin1(name));
  }
  environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
  // The QT_ variables reach a Windows program only as WINEQT_: none of the
  // test suite's own may change how the program runs.
  for (const QString& name : environment.keys()) {
    if (name.startsWith(QStringLiteral("WINEQT_"))) environment.remove(name);
  }
  return environment;
}

// True only when the tool started, ended within the time and returned 0. The verdict is taken
// before the kill below, so a tool that ran out of time counts as failed, and output then holds
// what it had printed so far.
bool runTool(const QString& program, const QStringList& arguments,
             const QProcessEnvironment& environment, QByteArray* output = nullptr,
             int timeoutMs = 30000) {
  QProcess tool;
  tool.setProcessEnvironment(environment);
  tool.setProcessChannelMode(QProcess::SeparateChannels);
  tool.start(program, arguments);
  const bool ok = tool.waitForFinished(timeoutMs) && tool.exitStatus() == QProcess::NormalExit &&
                  tool.exitCode() == 0;
  if (output) *output = tool.readAllStandardOutput();
  if (tool.state() != QProcess::NotRunning) {
    tool.kill();
    tool.waitForFinished();
  }
  return ok;
}

}  // namespace

// Reports the first thing missing, so several gaps show up one run at a time. Later functions rely
// on it: removeLeftoverLocks() builds its path from WINEPREFIX, and clipboard() and paste() start
// xclip without checking for it.
QString wineProblem() {
  if (wineLauncher().isEmpty()) return QStringLiteral("Wine is not installed (Debian package wine64)");
  if (qEnvironmentVariableIsEmpty("WINEPREFIX")) {
    return QStringLiteral("WINEPREFIX is not set: run the test through scripts/build-windows.sh");
  }
  if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
    return QStringLiteral("xclip is not installed (Debian package xclip)");
  }
  if (!QFileInfo::exists(QStringLiteral(WB_WINE_PROGRAM))) {
    return QStringLiteral("no program at " WB_WINE_PROGRAM);
  }
  return {};
}

// A pixel is 15 twips at 96 dpi. Integer division rounds down, which still lands well inside the
// control: field 0 gives (2160 + 547) / 15 = 180 and (600 + 135) / 15 = 49.
QPoint controlCentre(int left, int top, int width, int height) {
  return QPoint((left + width / 2) / 15, (top + height / 2) / 15);
}

QPoint fieldCentre(int field) {
  const FieldPlace place = fieldPlace(field);
  return controlCentre(place.left, place.top, 1095, 270);
}

// Valid for 0 to 3; the lefts are not in ascending order. Button 1 comes out at (740, 34).
QPoint buttonCentre(int button) {
  static const int kLefts[] = {8160, 10560, 9360, 6960};
  return controlCentre(kLefts[button], 270, 1095, 495);
}

bool WineSandbox::prepare(QString* problem) {
  if (!dir_.isValid()) {
    *problem = QStringLiteral("no temporary folder: ") + dir_.errorString();
    return false;
  }
  // QFile::copy does not overwrite, so a sandbox can be prepared only once.
  if (!QFile::copy(QStringLiteral(WB_WINE_PROGRAM), programPath())) {
    *problem = QStringLiteral("cannot copy " WB_WINE_PROGRAM " to ") + programPath();
    return false;
  }
  return true;
}

QByteArray WineSandbox::stored() const {
  QFile file(storedPath());
  if (!file.open(QIODevice::ReadOnly)) return QByteArrayLiteral("<missing>");
  return file.readAll();
}

// Const because only the file on disk changes. The old content is replaced whole, and a short
// write counts as failure.
bool WineSandbox::putStored(const QByteArray& bytes) const {
  QFile file(storedPath());
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(bytes) == bytes.size();
}

// Keeps references only, so the display and the sandbox must outlive the run.
WineRun::WineRun(const XDisplay& display, const WineSandbox& sandbox)
    : display_(display), sandbox_(sandbox) {
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.setStandardErrorFile(QProcess::nullDevice());
}

WineRun::~WineRun() {
  if (running()) kill();
}

// A failed start is not reported here: running() stays false, and the wait for a window gives up
// after one look.
void WineRun::start() {
  process_.setProcessEnvironment(wineEnvironment(display_.name()));
  process_.setWorkingDirectory(sandbox_.folder());
  // A test that dies (a timeout, a crash) takes its program with it.
  process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  process_.start(wineLauncher(), {sandbox_.programPath()});
  process_.waitForStarted(10000);
}

void WineRun::kill() {
  process_.kill();
  process_.waitForFinished(10000);
}

// Looks at titles over the whole display, not at which process owns a window, so with two
// instances running the first match is returned whichever made it. The windows are checked before
// the process, and an ended program stops the wait early.
std::optional<XWindow> WineRun::waitForWindow(bool box, int timeoutMs) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < timeoutMs) {
    for (const XWindow& window : display_.windows()) {
      if (box ? window.title == kBoxTitle : window.title.contains(kMainTitle)) return window;
    }
    if (!running()) return std::nullopt;
    QThread::msleep(kPollMs);
  }
  return std::nullopt;
}

std::optional<XWindow> WineRun::waitForMainWindow(int timeoutMs) {
  const std::optional<XWindow> window = waitForWindow(false, timeoutMs);
  // Mapped comes before the first paint and the event loop: give Wine's
  // window time to take input as a user's first key would.
  if (window) QThread::msleep(500);
  return window;
}

// The pause comes on top of timeoutMs. Every box has the same title, so boxText() is needed to
// tell one message from another.
std::optional<XWindow> WineRun::waitForBox(int timeoutMs) {
  const std::optional<XWindow> box = waitForWindow(true, timeoutMs);
  if (box) QThread::msleep(300);
  return box;
}

QList<XWindow> WineRun::boxes() const {
  QList<XWindow> found;
  for (const XWindow& window : display_.windows()) {
    if (window.title == kBoxTitle) found.append(window);
  }
  return found;
}

// Puts the marker on the clipboard, sends the copy keys, then polls until xclip returns something
// other than the marker. The previous clipboard content is lost.
QString WineRun::clipboard(const XWindow& window, const QStringList& copyKeys, QString* problem) {
  const QProcessEnvironment environment = wineEnvironment(display_.name());
  const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
  // A marker first, so a copy that never happened is not read as an old one.
  const QByteArray marker = "qv26wb-test-marker";
  {
    QProcess put;
    put.setProcessEnvironment(environment);
    put.start(xclip, {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
    put.write(marker);
    // xclip reads to the end of its input before it offers the selection; with the channel left
    // open it would go on waiting. It then serves the text from the background, so the marker
    // stays available after this process has ended.
    put.closeWriteChannel();
    put.waitForFinished(5000);
  }
  if (!display_.sendKeys(window, copyKeys, problem)) return {};
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 10000) {
    QByteArray text;
    // A failed xclip call is simply tried again, until the ten seconds are over.
    if (runTool(xclip,
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                 QStringLiteral("-target"), QStringLiteral("UTF8_STRING")},
                environment, &text, 5000) &&
        text != marker) {
      return QString::fromUtf8(text);
    }
    QThread::msleep(100);
  }
  if (problem) *problem = QStringLiteral("nothing was copied to the clipboard");
  return {};
}

QString WineRun::boxText(const XWindow& box, QString* problem) {
  return clipboard(box, {QStringLiteral("<ctrl+c>")}, problem);
}

bool WineRun::type(const XWindow& window, const QStringList& steps, QString* problem) {
  // Wine answers a _NET_WM_PING from its X thread, not from the program's
  // queue, so the typing is confirmed by what the fields show instead.
  return display_.sendKeys(window, steps, problem);
}

// Waits for this window's id to disappear, not just for the key to be sent. Otherwise a following
// waitForExit() could find the same box again and record it as unexpected.
bool WineRun::dismiss(const XWindow& box) {
  if (!display_.sendKeys(box, {QStringLiteral("<Return>")})) return false;
  // Wine takes the box's X window down a moment after the box has closed.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 10000) {
    bool shown = false;
    for (const XWindow& window : display_.windows()) shown = shown || window.id == box.id;
    if (!shown) return true;
    QThread::msleep(kPollMs);
  }
  return false;
}

// True means that the keys were sent, not that the text has arrived; a later fieldText() shows
// that.
bool WineRun::paste(const XWindow& window, const QString& text, QString* problem) {
  QProcess put;
  put.setProcessEnvironment(wineEnvironment(display_.name()));
  put.start(QStandardPaths::findExecutable(QStringLiteral("xclip")),
            {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
  put.write(text.toUtf8());
  put.closeWriteChannel();
  put.waitForFinished(5000);
  return display_.sendKeys(window, {QStringLiteral("<ctrl+v>")}, problem);
}

// Leaves the field focused with its text selected, so keys typed next replace it: after 3600 has
// been read, typing 4012 leaves 4012, not both.
QString WineRun::fieldText(const XWindow& window, int field, QString* problem) {
  const QPoint centre = fieldCentre(field);
  if (!display_.click(window, centre.x(), centre.y(), problem)) return {};
  // A click into the field that has the focus already places the cursor:
  // select the whole text with the keyboard.
  return clipboard(window, {QStringLiteral("<ctrl+a>"), QStringLiteral("<ctrl+c>")}, problem);
}

// Answering a box can itself take up to ten seconds, so the call may last longer than timeoutMs.
bool WineRun::waitForExit(int timeoutMs) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < timeoutMs) {
    // waitForFinished() also returns false for a process that has already ended, hence the second
    // test. Its timeout doubles as the pause between looks.
    if (process_.waitForFinished(kPollMs) || !running()) return true;
    for (const XWindow& box : boxes()) {
      unexpectedBoxes_ << box.title;
      dismiss(box);
    }
  }
  return !running();
}

bool WineRun::exitedNormally() const {
  return !running() && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

// The exit code means something only after a normal exit, so the other two cases are ruled out
// first.
QString WineRun::exitDescription() const {
  if (running()) return QStringLiteral("still running");
  if (process_.exitStatus() == QProcess::CrashExit) return QStringLiteral("killed by a signal");
  return QStringLiteral("exit code %1").arg(process_.exitCode());
}

// Goes through every profile, since the folder's name depends on the user running Wine. A profile
// without a lock is no error.
void removeLeftoverLocks() {
  const QDir users(qEnvironmentVariable("WINEPREFIX") + QStringLiteral("/drive_c/users"));
  for (const QString& user : users.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile::remove(users.filePath(user + QStringLiteral("/qv26wb.lock")));
  }
}

// Allows three minutes instead of the usual thirty seconds, because the first start may have to
// set up the prefix. Unlike in endWineSession(), problem must not be null.
bool warmUpWine(const XDisplay& display, QString* problem) {
  if (runTool(wineLauncher(), {QStringLiteral("cmd"), QStringLiteral("/c"), QStringLiteral("exit")},
              wineEnvironment(display.name()), nullptr, 180000)) {
    return true;
  }
  *problem = QStringLiteral("Wine did not run cmd /c exit");
  return false;
}

// When the time runs out only the waiting command is killed; the server and its programs go on.
bool waitForWineToEnd(int timeoutMs) {
  // -w returns once the prefix's server has ended, itself only after the
  // last program and Wine's own services have.
  return runTool(wineServer(), {QStringLiteral("-w")}, QProcessEnvironment::systemEnvironment(),
                 nullptr, timeoutMs);
}

// True says that wineboot itself succeeded. The caller still has to wait for its own program with
// waitForExit().
bool endWineSession(const XDisplay& display, QString* problem) {
  QByteArray output;
  if (!runTool(wineLauncher(), {QStringLiteral("wineboot"), QStringLiteral("--end-session")},
               wineEnvironment(display.name()), &output)) {
    if (problem) *problem = QStringLiteral("wineboot --end-session failed: ") + QString::fromLocal8Bit(output);
    return false;
  }
  return true;
}

}  // namespace wb::winetest
