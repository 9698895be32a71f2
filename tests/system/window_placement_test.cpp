// Where the real program's window opens under a window manager (openbox,
// which frames it with a title bar and borders): its frame centred on the
// screen when it fits, and at 200 % on a 1280 × 1024 screen, where the
// window is wider than the screen, its frame's left edge on the screen's
// and still centred from top to bottom.

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <csignal>

#include <sys/prctl.h>

#include "tests/system/program_run.h"

namespace wb::systemtest {

namespace {

// The test's Xvfb screen; openbox has no panel there, so the whole screen
// is the available area.
const QRect kScreen(0, 0, 1280, 1024);

// Qt rounds half a pixel of a frame border at 200 %.
constexpr int kSlack = 1;

}  // namespace

class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void frameOpensOnTheScreen_data();
  void frameOpensOnTheScreen();

 private:
  XDisplay display_;
  QProcess windowManager_;
};

void WindowPlacementTest::initTestCase() {
  QString problem;
  QVERIFY2(display_.start(&problem), qPrintable(problem));
  const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  QVERIFY2(!openbox.isEmpty(), "openbox is not installed (Debian package openbox)");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), display_.name());
  windowManager_.setProcessEnvironment(environment);
  windowManager_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  windowManager_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  windowManager_.setStandardOutputFile(QProcess::nullDevice());
  windowManager_.start(openbox, {QStringLiteral("--sm-disable")});
  QVERIFY2(windowManager_.waitForStarted(5000), "openbox did not start");
  // openbox announces itself on the root once it manages the screen.
  QElapsedTimer waited;
  waited.start();
  while (!display_.windowManagerRunning() && waited.elapsed() < 10000) QThread::msleep(20);
  QVERIFY2(display_.windowManagerRunning(), "openbox took no charge of the screen");
}

void WindowPlacementTest::cleanupTestCase() {
  windowManager_.terminate();
  if (!windowManager_.waitForFinished(5000)) windowManager_.kill();
}

void WindowPlacementTest::frameOpensOnTheScreen_data() {
  QTest::addColumn<QString>("scale");
  QTest::addColumn<bool>("fitsAcross");
  QTest::newRow("100 %: the frame centred") << QStringLiteral("1") << true;
  QTest::newRow("200 %: wider than the screen") << QStringLiteral("2") << false;
}

void WindowPlacementTest::frameOpensOnTheScreen() {
  QFETCH(QString, scale);
  QFETCH(bool, fitsAcross);
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  ProgramRun program(display_, sandbox);
  program.setEnvironment(QStringLiteral("QT_SCALE_FACTOR"), scale);
  program.start();
  const std::optional<XWindow> window = program.waitForMainWindow();
  QVERIFY2(window, qPrintable(program.exitDescription()));

  // The frame settles once the window manager has put it round the window
  // and the program has placed it again with its margins.
  QRect frame;
  QElapsedTimer waited;
  waited.start();
  const auto centred = [](int length, int areaLength) { return (areaLength - length) / 2; };
  const auto placed = [&] {
    frame = display_.frameGeometry(*window);
    const int wantedLeft = fitsAcross ? centred(frame.width(), kScreen.width()) : kScreen.left();
    return !frame.isEmpty() &&
           qAbs(frame.left() - wantedLeft) <= kSlack &&
           qAbs(frame.top() - centred(frame.height(), kScreen.height())) <= kSlack;
  };
  while (!placed() && waited.elapsed() < 5000) QThread::msleep(20);
  QVERIFY2(placed(), qPrintable(QStringLiteral("frame at %1,%2 size %3x%4")
                                    .arg(frame.x())
                                    .arg(frame.y())
                                    .arg(frame.width())
                                    .arg(frame.height())));
  QCOMPARE(frame.width() > kScreen.width(), !fitsAcross);
  // The frame's top-left corner, and the title bar from there, on the screen.
  QVERIFY(kScreen.contains(frame.topLeft()));

  display_.sendCloseRequest(*window);
  QVERIFY(program.waitForExit());
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
}

}  // namespace wb::systemtest

// The test itself has no window: the program under test has.
QTEST_GUILESS_MAIN(wb::systemtest::WindowPlacementTest)
#include "window_placement_test.moc"
