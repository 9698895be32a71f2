#pragma once
// The real program qv26wb, copied into a folder of its own (its stored file
// lies beside it) and run there as a separate process on the test's own X
// server, the way a user starts it.

#include <QByteArray>
#include <QElapsedTimer>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>

#include "tests/system/x_display.h"

namespace wb::systemtest {

// The program as built, which every sandbox copies unless told otherwise.
QString builtProgramPath();
// The same program built for the tests with one difference: its save waits
// QV26WB_TEST_SLOW_SAVE_MS milliseconds between the written new file and
// the rename, and says so on stderr ("test pause before replacing").
QString slowSaveProgramPath();

// The centre of the exit button cmd(1), in pixels of the client area.
QPoint exitButtonCentre();

// The whole content of a file, or "<missing>" when there is none.
QByteArray fileBytes(const QString& path);
bool putFileBytes(const QString& path, const QByteArray& bytes);

// One test's folder: the copy of the program, and a runtime folder of its
// own for the single-instance lock, so tests running side by side never
// see each other's instance.
class Sandbox {
 public:
  // programFolder: where the copy goes (a small file system, say); empty
  // for a folder inside the sandbox. program: what is copied there as qv26wb.
  explicit Sandbox(const QString& programFolder = {}, const QString& program = builtProgramPath());
  // Copies the program; problem says why not.
  bool prepare(QString* problem);

  QString root() const { return dir_.path(); }
  QString programFolder() const { return programFolder_; }
  QString programPath() const { return programFolder_ + QStringLiteral("/qv26wb"); }
  QString storedPath() const { return programFolder_ + QStringLiteral("/qv26kz"); }
  QString runtimeFolder() const { return dir_.path() + QStringLiteral("/runtime"); }

  QByteArray stored() const { return fileBytes(storedPath()); }
  bool putStored(const QByteArray& bytes) const { return putFileBytes(storedPath(), bytes); }

 private:
  QTemporaryDir dir_;
  QString programFolder_;
  QString program_;
};

class ProgramRun {
 public:
  ProgramRun(const XDisplay& display, const Sandbox& sandbox);
  ~ProgramRun();  // a program still running is killed
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  void setEnvironment(const QString& name, const QString& value);
  void unsetEnvironment(const QString& name);
  // Runs in the child between fork and exec.
  void setChildModifier(const std::function<void()>& modifier);
  // Starts and waits until the program runs.
  void start(const QStringList& arguments = {});
  // Starts a shell that waits for one line from the FIFO gate and then
  // becomes the program, under the same process id.
  void startAfterGate(const QString& gate);
  qint64 pid() const { return process_.processId(); }
  bool running() const { return process_.state() != QProcess::NotRunning; }
  // Whether the program has ended by now, without waiting for it.
  bool ended() { return process_.waitForFinished(0) || !running(); }

  // The program's viewable windows, its main window, its message boxes.
  QList<XWindow> windows() const;
  std::optional<XWindow> mainWindow() const;
  QList<XWindow> boxes() const;

  // Waits until the main window is viewable and the program is taking
  // events, and notes how long the window took to show from the start.
  std::optional<XWindow> waitForMainWindow(int timeoutMs = 10000);
  qint64 msToMainWindow() const { return msToMainWindow_; }
  std::optional<XWindow> waitForBox(int timeoutMs = 10000);
  // Answers a box as the user does, with Enter.
  bool dismiss(const XWindow& box);

  // Waits for the end. A box that shows meanwhile was not expected: it is
  // answered with Enter so the wait goes on, and recorded.
  bool waitForExit(int timeoutMs = 10000);
  QStringList unexpectedBoxes() const { return unexpectedBoxes_; }

  bool waitForStandardError(const QByteArray& text, int timeoutMs);
  QByteArray standardError();
  void sendSignal(int signalNumber) const;

  // True after a normal end with exit code 0.
  bool exitedNormally() const;
  QString exitDescription() const;

 private:
  void applyModifiers();

  const XDisplay& display_;
  const Sandbox& sandbox_;
  std::function<void()> extraModifier_;
  QProcess process_;
  QProcessEnvironment environment_;
  QElapsedTimer sinceStart_;
  qint64 msToMainWindow_ = -1;
  QByteArray standardError_;
  QStringList unexpectedBoxes_;
};

// Starts the program once in a sandbox of its own and ends it: the very
// first start on a machine may have to fill font caches, so a test that
// times a start warms up first.
bool warmUpProgram(const XDisplay& display, QString* problem);

// What a fresh start of the program shows in txt(0) and txt(1), as the
// two lines its close writes. The stored file is removed once the window
// is up, so only the fields can fill it again; the window is closed with
// the window manager's close request. problem says what went
// wrong when the result is empty.
QByteArray figuresShownAtStart(const XDisplay& display, const Sandbox& sandbox, QString* problem);

}  // namespace wb::systemtest
