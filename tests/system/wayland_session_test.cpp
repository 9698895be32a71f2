// On a Wayland desktop nothing the title bar offers ends the program or
// loses a figure. A weston of the test's own runs on the test's Xvfb (its
// output a window there, so xdotool's clicks and keys reach it as a user's
// would). The program runs on wayland when the user says so or when there
// is no X server, and starts on xcb through weston's Xwayland by itself when
// both are there. Each time the basic empty figures are typed, the window is
// maximised the way its title bar or a task bar does it, the program must
// still run, and its close must write the figures. A message box's maximise
// does no harm either. When the display itself
// goes (the compositor or the X server dies) the figures are written all
// the same.

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include "tests/system/program_run.h"
#include "tests/system/weston.h"

namespace wb::systemtest {

namespace {

const QStringList kTyping{QStringLiteral("4012"), QStringLiteral("<Return>"),
                          QStringLiteral("3125")};
const QByteArray kWritten("4012\r\n3125\r\n");

// Qt's own Wayland title bar (the "bradient" decoration): 3-pixel borders
// and a 30-pixel title bar, whose buttons are 18 pixels wide, 5 apart, the
// rightmost 8 from the right edge, centred in the bar: close, maximise,
// minimise from the right. The client area is 12465 x 7260 twips.
QSize clientSize() { return {831, 484}; }
QSize framedSize() { return clientSize() + QSize(3 + 3, 30 + 3); }
QPoint closeBoxCentre() { return {framedSize().width() - 8 - 9, 15}; }
QPoint maximiseButtonCentre() { return {framedSize().width() - 8 - 18 - 5 - 9, 15}; }

// As wide as the framed window and a little lower: weston places a window
// that does not fit at the work area's corner (a smaller one at a random
// spot), so the title bar stands at the top-left corner of the output, and
// the maximised size differs from the window's fixed size.
QSize outputSize() { return framedSize() - QSize(0, 20); }

// How long a program that would fall over a maximise takes at most to do it.
constexpr int kSettleMs = 1500;

enum class Platform { Wayland, PureWayland, Auto };

bool isLight(long rgb) {
  return rgb >= 0 && ((rgb >> 16) & 0xff) > 0xa0 && ((rgb >> 8) & 0xff) > 0xa0 &&
         (rgb & 0xff) > 0xa0;
}

// A Wayland window cannot be seen from the X server: its light title bar
// on weston's dark output says it is up. The spot lies between the icon
// and the centred title.
constexpr QPoint kBarSpot(60, 15);
bool waitForTitleBar(const XDisplay& display, ProgramRun& program) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 10000 && program.running()) {
    if (isLight(display.pixel(kBarSpot.x(), kBarSpot.y()))) return true;
    QThread::msleep(20);
  }
  return false;
}

// The top-right corner of the one window on weston's dark output, found by
// its light title bar; nothing when there is none yet.
std::optional<QPoint> lightFrameTopRight(const XDisplay& display) {
  const QRect output(QPoint(0, 0), outputSize());
  const QList<long> colours = display.grab(output);
  if (colours.size() != output.width() * output.height()) return std::nullopt;
  const auto light = [&](int x, int y) { return isLight(colours[y * output.width() + x]); };
  for (int y = 0; y + 15 < output.height(); ++y) {
    int run = 0;
    for (int x = 0; x < output.width() && run < 100; ++x) run = light(x, y) ? run + 1 : 0;
    if (run < 100) continue;
    // Halfway down the title bar the frame's border is light to its very edge.
    for (int x = output.width() - 1; x >= 0; --x) {
      if (light(x, y + 15)) return QPoint(x, y);
    }
  }
  return std::nullopt;
}

// The box's frame once it stands still (the same place in two looks 300 ms
// apart): a click aimed at a frame still being placed or sized could land
// beside the maximise button, on the minimise.
std::optional<QPoint> waitForSteadyFrame(const XDisplay& display, const ProgramRun& program) {
  std::optional<QPoint> last;
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 10000 && program.running()) {
    const std::optional<QPoint> now = lightFrameTopRight(display);
    if (now && now == last) return now;
    last = now;
    QThread::msleep(now ? 300 : 50);
  }
  return std::nullopt;
}

void movePointerAway(const XDisplay& display, QString* problem) {
  display.xdotool({QStringLiteral("mousemove"), QStringLiteral("1200"), QStringLiteral("1000")},
                  problem);
}

}  // namespace

class WaylandSessionTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void maximiseKeepsProgramAndFigures_data();
  void maximiseKeepsProgramAndFigures();
  void boxMaximiseKeepsProgram();
  void lostDisplayKeepsFigures_data();
  void lostDisplayKeepsFigures();

 private:
  XDisplay display_;
};

void WaylandSessionTest::initTestCase() {
  QString problem;
  QVERIFY2(display_.start(&problem), qPrintable(problem));
  QVERIFY2(!xdotoolPath().isEmpty(), "xdotool is not installed (Debian package xdotool)");
  QVERIFY2(!westonPath().isEmpty(), "weston is not installed (Debian package weston)");
}

void WaylandSessionTest::maximiseKeepsProgramAndFigures_data() {
  QTest::addColumn<int>("platform");
  QTest::newRow("QT_QPA_PLATFORM=wayland") << int(Platform::Wayland);
  QTest::newRow("WAYLAND_DISPLAY without DISPLAY") << int(Platform::PureWayland);
  QTest::newRow("WAYLAND_DISPLAY and DISPLAY: the program's choice") << int(Platform::Auto);
}

void WaylandSessionTest::maximiseKeepsProgramAndFigures() {
  QFETCH(int, platform);
  const bool onWayland = Platform(platform) != Platform::Auto;

  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  Weston weston;
  QVERIFY2(weston.start(display_, sandbox.runtimeFolder(), outputSize(), true, &problem),
           qPrintable(problem));
  const std::optional<XWindow> output = weston.outputWindow();
  XDisplay xwayland;
  QVERIFY2(xwayland.attach(weston.xwaylandDisplay(), &problem), qPrintable(problem));

  // The pointer starts outside the output, as a user's comes from elsewhere.
  movePointerAway(display_, &problem);
  ProgramRun program(xwayland, sandbox);
  program.setEnvironment(QStringLiteral("WAYLAND_DISPLAY"), weston.socketName());
  program.unsetEnvironment(QStringLiteral("QT_QPA_PLATFORM"));
  if (Platform(platform) == Platform::Wayland) {
    program.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  }
  if (Platform(platform) == Platform::PureWayland) {
    program.unsetEnvironment(QStringLiteral("DISPLAY"));
  }
  program.start();

  if (onWayland) {
    QVERIFY2(waitForTitleBar(display_, program),
             qPrintable(QStringLiteral("no window on weston: ") + program.exitDescription() +
                        QLatin1Char(' ') + QString::fromLocal8Bit(program.standardError())));
    QVERIFY2(!program.mainWindow(), "the program went to Xwayland");
    // Nothing outside a Wayland client tells when it has taken its keys;
    // the keys, the clicks and the close all come the same way, in order.
    QVERIFY2(display_.sendKeys(*output, kTyping, &problem), qPrintable(problem));
    const QPoint maximise = maximiseButtonCentre();
    QVERIFY2(display_.click(*output, maximise.x(), maximise.y(), &problem), qPrintable(problem));
  } else {
    const std::optional<XWindow> window = program.waitForMainWindow();
    QVERIFY2(window, qPrintable(QStringLiteral("no window on Xwayland: ") +
                                program.exitDescription() + QLatin1Char(' ') +
                                QString::fromLocal8Bit(program.standardError())));
    // Weston hands Xwayland the keyboard when it activates the window; keys
    // typed before that could go astray.
    QElapsedTimer waited;
    waited.start();
    while (xwayland.activeWindow() != window->id && waited.elapsed() < 10000) {
      QThread::msleep(20);
    }
    QCOMPARE(xwayland.activeWindow(), window->id);
    QVERIFY2(xwayland.typeInto(*window, kTyping, &problem), qPrintable(problem));
    QVERIFY(xwayland.sendMaximiseRequest(*window));
  }

  QVERIFY2(!program.waitForExit(kSettleMs),
           qPrintable(QStringLiteral("the maximise ended the program: ") +
                      program.exitDescription() + QLatin1Char(' ') +
                      QString::fromLocal8Bit(program.standardError())));
  if (onWayland) {
    const QPoint close = closeBoxCentre();
    QVERIFY2(display_.click(*output, close.x(), close.y(), &problem), qPrintable(problem));
  } else {
    const std::optional<XWindow> window = program.mainWindow();
    QVERIFY(window);
    QVERIFY(xwayland.sendCloseRequest(*window));
  }
  QVERIFY2(program.waitForExit(),
           qPrintable(QStringLiteral("the close did not end the program: ") +
                      QString::fromLocal8Bit(program.standardError())));
  QVERIFY2(program.exitedNormally(), qPrintable(program.exitDescription()));
  QCOMPARE(program.unexpectedBoxes(), QStringList());
  QCOMPARE(sandbox.stored(), kWritten);
}

// A message box has the same title bar, and its maximise the same fault.
// The single-instance box is the one a test can bring up alone on weston:
// the running instance holds the lock from an X server of its own.
void WaylandSessionTest::boxMaximiseKeepsProgram() {
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));
  XDisplay holderDisplay;
  QVERIFY2(holderDisplay.start(&problem), qPrintable(problem));
  ProgramRun holder(holderDisplay, sandbox);
  holder.start();
  QVERIFY2(holder.waitForMainWindow(), qPrintable(holder.exitDescription()));

  Weston weston;
  QVERIFY2(weston.start(display_, sandbox.runtimeFolder(), outputSize(), false, &problem),
           qPrintable(problem));
  movePointerAway(display_, &problem);
  // Weston's output window takes the X keyboard before the box shows: a
  // later change of the X focus makes weston's X backend drop its keyboard
  // focus now and then, and the box's Return would go nowhere.
  QVERIFY2(display_.sendKeys(*weston.outputWindow(), {}, &problem), qPrintable(problem));
  ProgramRun second(display_, sandbox);
  second.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  second.setEnvironment(QStringLiteral("WAYLAND_DISPLAY"), weston.socketName());
  second.start();
  const std::optional<QPoint> topRight = waitForSteadyFrame(display_, second);
  QVERIFY2(topRight, qPrintable(QStringLiteral("no box on weston: ") + second.exitDescription()));
  const QPoint maximise(topRight->x() + 1 - (framedSize().width() - maximiseButtonCentre().x()),
                        topRight->y() + maximiseButtonCentre().y());
  QVERIFY2(display_.click(*weston.outputWindow(), maximise.x(), maximise.y(), &problem),
           qPrintable(problem));
  QVERIFY2(!second.waitForExit(kSettleMs),
           qPrintable(QStringLiteral("the box's maximise ended the program: ") +
                      QString::fromLocal8Bit(second.standardError())));
  QVERIFY2(waitForSteadyFrame(display_, second) == topRight,
           "the box did not come back where it stood after its maximise");
  // OK, as the user answers it; the program then ends as it always does.
  // The maximise's flash can leave the key before weston gives the box the
  // keyboard again; a user presses Enter once more, and so does the test.
  bool ended = false;
  for (int attempt = 0; attempt < 3 && !ended; ++attempt) {
    QVERIFY2(display_.sendKeys(*weston.outputWindow(), {QStringLiteral("<Return>")}, &problem),
             qPrintable(problem));
    ended = second.waitForExit(3000);
  }
  QVERIFY2(ended, "the box's OK did not end the second start");
  QVERIFY2(second.exitedNormally(), qPrintable(second.exitDescription()));
  QVERIFY(holder.running());
  QCOMPARE(sandbox.stored(), QByteArray("<missing>"));
}

void WaylandSessionTest::lostDisplayKeepsFigures_data() {
  QTest::addColumn<bool>("wayland");
  QTest::newRow("the Wayland compositor dies") << true;
  QTest::newRow("the X server dies") << false;
}

void WaylandSessionTest::lostDisplayKeepsFigures() {
  QFETCH(bool, wayland);
  Sandbox sandbox;
  QString problem;
  QVERIFY2(sandbox.prepare(&problem), qPrintable(problem));

  if (wayland) {
    Weston weston;
    QVERIFY2(weston.start(display_, sandbox.runtimeFolder(), outputSize(), false, &problem),
             qPrintable(problem));
    movePointerAway(display_, &problem);
    ProgramRun program(display_, sandbox);
    program.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    program.setEnvironment(QStringLiteral("WAYLAND_DISPLAY"), weston.socketName());
    program.start();
    QVERIFY2(waitForTitleBar(display_, program),
             qPrintable(program.exitDescription()));
    QVERIFY2(display_.sendKeys(*weston.outputWindow(), kTyping, &problem), qPrintable(problem));
    // The keys are in the program within milliseconds; nothing outside can
    // say when, and the compositor must not die with them still in it.
    QThread::msleep(kSettleMs);
    weston.kill();
    QVERIFY2(program.waitForExit(), "the program did not end without its compositor");
    if (sandbox.stored() != kWritten) qWarning("%s", program.standardError().constData());
    QCOMPARE(sandbox.stored(), kWritten);
  } else {
    XDisplay server;
    QVERIFY2(server.start(&problem), qPrintable(problem));
    ProgramRun program(server, sandbox);
    program.start();
    const std::optional<XWindow> window = program.waitForMainWindow();
    QVERIFY2(window, qPrintable(program.exitDescription()));
    QVERIFY2(server.typeInto(*window, kTyping, &problem), qPrintable(problem));
    server.stop();
    QVERIFY2(program.waitForExit(), "the program did not end without its X server");
    QCOMPARE(sandbox.stored(), kWritten);
  }
}

}  // namespace wb::systemtest

// The test itself has no window: the program under test has.
QTEST_GUILESS_MAIN(wb::systemtest::WaylandSessionTest)
#include "wayland_session_test.moc"
