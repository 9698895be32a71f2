#pragma once
// The Windows program qv26wb.exe, copied into a folder of its own (its
// stored file lies beside it) and run under Wine on the test's own X server
// with a Japanese system locale (ANSI code page 932), the way a user on a
// Japanese Windows starts it.
//
// Wine comes from the environment that scripts/build-windows.sh sets up:
// WINEPREFIX (a prefix with the IPA fonts standing in for the Japanese
// faces), WB_WINE (the launcher) and LOCPATH (where the ja_JP.UTF-8 locale
// was compiled, when the system has none).

#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

#include "tests/system/x_display.h"

namespace wb::winetest {

using systemtest::XDisplay;
using systemtest::XWindow;

// What is missing for running Windows programs here, or empty.
QString wineProblem();

// The centre of a control in pixels of the client area, from its twips.
QPoint controlCentre(int left, int top, int width, int height);
QPoint fieldCentre(int field);  // txt(n)
QPoint buttonCentre(int button);  // cmd(n)

class WineSandbox {
 public:
  bool prepare(QString* problem);
  QString programPath() const { return dir_.filePath(QStringLiteral("qv26wb.exe")); }
  QString storedPath() const { return dir_.filePath(QStringLiteral("qv26kz")); }
  QString folder() const { return dir_.path(); }
  QByteArray stored() const;  // "<missing>" when there is none
  bool putStored(const QByteArray& bytes) const;

 private:
  QTemporaryDir dir_;
};

class WineRun {
 public:
  WineRun(const XDisplay& display, const WineSandbox& sandbox);
  ~WineRun();  // a program still running is killed
  WineRun(const WineRun&) = delete;
  WineRun& operator=(const WineRun&) = delete;

  void start();
  bool running() const { return process_.state() != QProcess::NotRunning; }
  // Ends the program at once, as the task manager's End task does: no
  // close event, no save, the lock file left behind.
  void kill();

  // Wine names its X windows after the Windows ones.
  std::optional<XWindow> waitForMainWindow(int timeoutMs = 60000);
  std::optional<XWindow> waitForBox(int timeoutMs = 30000);
  // The text a box shows, as its Ctrl+C copies it (title, prompt, buttons).
  QString boxText(const XWindow& box, QString* problem);
  bool dismiss(const XWindow& box);
  // Keys as xdotool types them ("<Return>" for a key by name). The keys
  // reach the program in order, ahead of any later click or copy.
  bool type(const XWindow& window, const QStringList& steps, QString* problem);
  // Text put on the X clipboard and pasted with Ctrl+V: xdotool cannot type
  // characters beyond ASCII into Wine.
  bool paste(const XWindow& window, const QString& text, QString* problem);
  // The text of txt(n): clicked (the field selects it on focus), copied
  // with Ctrl+C and read from the X clipboard, which Wine shares.
  QString fieldText(const XWindow& window, int field, QString* problem);

  // Waits for the end; a box that shows meanwhile is answered and recorded.
  bool waitForExit(int timeoutMs = 30000);
  QStringList unexpectedBoxes() const { return unexpectedBoxes_; }
  bool exitedNormally() const;
  QString exitDescription() const;

 private:
  std::optional<XWindow> waitForWindow(bool box, int timeoutMs);
  QList<XWindow> boxes() const;
  QString clipboard(const XWindow& window, const QStringList& copyKeys, QString* problem);

  const XDisplay& display_;
  const WineSandbox& sandbox_;
  QProcess process_;
  QStringList unexpectedBoxes_;
};

// Removes the single-instance locks that killed programs of this test left
// in the prefix's user profiles (where the program has kept its lock), so
// that no case sees another's. Only while no Windows program runs.
void removeLeftoverLocks();

// Runs a first Windows program (cmd /c exit) and waits for its end.
bool warmUpWine(const XDisplay& display, QString* problem);

// Waits until every Windows program of the prefix has ended and Wine's
// server has gone: the next start is like the first after a log-on.
bool waitForWineToEnd(int timeoutMs = 30000);

// Ends the Wine session as a Windows log-off does: every program is asked
// (WM_QUERYENDSESSION) and told (WM_ENDSESSION).
bool endWineSession(const XDisplay& display, QString* problem);

}  // namespace wb::winetest
