// Nothing typed is lost on close, whichever way the real program is
// closed: its exit button, the window manager's close request, SIGTERM
// (how a shutdown or systemd's end of a session reaches it), SIGHUP (a
// closed terminal), SIGINT and SIGQUIT (Ctrl+C and Ctrl+\ in the terminal
// that started it), a desktop session's log-off over XSMP, and the window
// destroyed by another X client (XDestroyWindow, "xdotool windowclose"). Alt+F4 and
// the system menu need a window manager; they come to the program as the
// same close request.
//
// What the next start shows is read back from the file its own close
// writes, with the stored file removed once the window is up: the close
// writes exactly the two field texts.

#include <QTest>

#include <csignal>

#include "tests/system/program_run.h"
#include "tests/system/session_manager.h"

namespace wb::systemtest {

namespace {

enum class ClosePath {
  ExitButton, CloseRequest, Terminate, HangUp, Interrupt, Quit, SessionEnd, WindowDestroyed
};

struct PathName {
  ClosePath path;
  const char* name;
};

constexpr PathName kPaths[] = {
    {ClosePath::ExitButton, "exit button"},
    {ClosePath::CloseRequest, "WM_DELETE_WINDOW"},
    {ClosePath::Terminate, "SIGTERM"},
    {ClosePath::HangUp, "SIGHUP"},
    {ClosePath::Interrupt, "SIGINT"},
    {ClosePath::Quit, "SIGQUIT"},
    {ClosePath::SessionEnd, "session end"},
    {ClosePath::WindowDestroyed, "XDestroyWindow"},
};

}  // namespace

class ClosePathsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void closeKeepsTypedFigures_data();
  void closeKeepsTypedFigures();

 private:
  XDisplay display_;
};

void ClosePathsTest::initTestCase() {
  QString problem;
  QVERIFY2(display_.start(&problem), qPrintable(problem));
  QVERIFY2(!xdotoolPath().isEmpty(), "xdotool is not installed (Debian package xdotool)");
}

void ClosePathsTest::closeKeepsTypedFigures_data() {
  QTest::addColumn<int>("path");
  QTest::addColumn<QByteArray>("storedBefore");  // empty: no file
  QTest::addColumn<QStringList>("typing");
  QTest::addColumn<QByteArray>("written");
  for (const PathName& entry : kPaths) {
    const QByteArray name(entry.name);
    // From the first start, the focus in txt(0); Enter goes on to txt(1).
    QTest::newRow(name + ": 3600 and 2900")
        << int(entry.path) << QByteArray() << QStringList{"3600", "<Return>", "2900"}
        << QByteArray("3600\r\n2900\r\n");
    // Stored figures, each field's text selected as the focus reaches it,
    // emptied with Backspace.
    QTest::newRow(name + ": emptied pair")
        << int(entry.path) << QByteArray("4012\r\n3125\r\n")
        << QStringList{"<BackSpace>", "<Return>", "<BackSpace>"} << QByteArray("\r\n\r\n");
  }
}

void ClosePathsTest::closeKeepsTypedFigures() {
  QFETCH(int, path);
  QFETCH(QByteArray, storedBefore);
  QFETCH(QStringList, typing);
  QFETCH(QByteArray, written);
  const ClosePath closePath = ClosePath(path);

  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  if (!storedBefore.isEmpty()) QVERIFY(sandbox.putStored(storedBefore));

  SessionManager manager;
  ProgramRun program(display_, sandbox);
  if (closePath == ClosePath::SessionEnd) {
    if (!SessionManager::isBuilt()) {
      QSKIP("no session manager was built: libSM was missing (Debian package libsm-dev)");
    }
    QVERIFY2(manager.start(&problem), qPrintable(problem));
    program.setEnvironment(QStringLiteral("SESSION_MANAGER"), manager.address());
    program.setEnvironment(QStringLiteral("ICEAUTHORITY"), sandbox.root() + "/iceauthority");
  }
  program.start();
  const std::optional<XWindow> window = program.waitForMainWindow();
  QVERIFY2(window, qPrintable(program.exitDescription()));
  QVERIFY2(display_.typeInto(*window, typing, &problem), qPrintable(problem));

  switch (closePath) {
    case ClosePath::ExitButton: {
      const QPoint centre = exitButtonCentre();
      QVERIFY2(display_.click(*window, centre.x(), centre.y(), &problem), qPrintable(problem));
      break;
    }
    case ClosePath::CloseRequest:
      QVERIFY(display_.sendCloseRequest(*window));
      break;
    case ClosePath::Terminate:
      program.sendSignal(SIGTERM);
      break;
    case ClosePath::HangUp:
      program.sendSignal(SIGHUP);
      break;
    case ClosePath::Interrupt:
      program.sendSignal(SIGINT);
      break;
    case ClosePath::Quit:
      program.sendSignal(SIGQUIT);
      break;
    case ClosePath::WindowDestroyed:
      QVERIFY(display_.destroyWindow(*window));
      break;
    case ClosePath::SessionEnd:
      if (!manager.waitForLine("registered", 5000)) {
        QSKIP("the program did not register with the XSMP session manager (a Qt X platform "
              "plugin built without session management)");
      }
      manager.logout();
      break;
  }
  QVERIFY2(program.waitForExit(), "the program did not end");
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(program.unexpectedBoxes(), QStringList());
  QCOMPARE(sandbox.stored(), written);
  if (closePath == ClosePath::SessionEnd) {
    QVERIFY2(manager.waitForLine("save-done 1"), manager.reports().constData());
  }

  const QByteArray shown = figuresShownAtStart(display_, sandbox, &problem);
  QVERIFY2(!shown.isEmpty(), qPrintable(problem));
  QCOMPARE(shown, written);
}

}  // namespace wb::systemtest

// The test itself has no window: the program under test has.
QTEST_GUILESS_MAIN(wb::systemtest::ClosePathsTest)
#include "close_paths_test.moc"
