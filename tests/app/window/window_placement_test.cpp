// Where the window opens, and which display platform the program starts on:
// the two decisions the program makes about the desktop before it shows.

#include <QTest>

#include "app/window/display_platform.h"
#include "app/window/window_placement.h"

namespace wb::test {

// Checks two functions that work on plain values: one places a window frame within the free area
// of a screen, the other picks a display platform from four environment strings. QtTest runs the
// body slot once for each row its _data slot adds, so the QFETCH names and types must match the
// columns. The tests open no window and set no environment variable, so a row can describe a
// desktop the machine does not have.
class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void framePosition_data();
  void framePosition();
  void displayPlatform_data();
  void displayPlatform();
};

// A frame that fits gets half of the spare room on either side, with the fraction dropped: (1280 -
// 833) / 2 = 223.5 gives 223, and (1024 - 505) / 2 = 259.5 gives 259.
void WindowPlacementTest::framePosition_data() {
  QTest::addColumn<QSize>("frame");
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QPoint>("position");
  const QRect screen(0, 0, 1280, 1024);
  // openbox's frame round the 831 × 484 window: 1-pixel borders, a 20-pixel title bar.
  QTest::newRow("fits: centred") << QSize(833, 505) << screen << QPoint(223, 259);
  QTest::newRow("a panel at the top") << QSize(833, 505) << QRect(0, 32, 1280, 992)
                                      << QPoint(223, 275);
  // The area's own corner is added to the half: 1280 + (1920 - 833) / 2 gives 1823. Leaving it out
  // would put the window on the first screen.
  QTest::newRow("a second screen to the right") << QSize(833, 505) << QRect(1280, 0, 1920, 1080)
                                                << QPoint(1823, 287);
  QTest::newRow("exactly the area") << QSize(1280, 1024) << screen << QPoint(0, 0);
  // 200 %: the 1662 × 968 window in its frame.
  QTest::newRow("wider: left edge, centred down") << QSize(1664, 989) << screen << QPoint(0, 17);
  QTest::newRow("taller: top edge, centred across") << QSize(833, 1100) << screen
                                                    << QPoint(223, 0);
  // An axis with too little room starts at the area's edge, not at a negative offset, so the title
  // bar stays in reach. The two axes are decided separately.
  QTest::newRow("both: the area's corner") << QSize(1664, 1100) << QRect(1280, 32, 1280, 992)
                                           << QPoint(1280, 32);
}

void WindowPlacementTest::framePosition() {
  QFETCH(QSize, frame);
  QFETCH(QRect, available);
  QFETCH(QPoint, position);
  // The wb:: is needed: inside the class the plain name finds this slot, which takes no arguments.
  QCOMPARE(wb::framePosition(frame, available), position);
}

void WindowPlacementTest::displayPlatform_data() {
  QTest::addColumn<QByteArray>("qtPlatform");
  QTest::addColumn<QByteArray>("display");
  QTest::addColumn<QByteArray>("waylandDisplay");
  QTest::addColumn<QByteArray>("sessionType");
  QTest::addColumn<QByteArray>("chosen");  // empty: Qt's own choice
  QTest::newRow("Wayland session with Xwayland") << QByteArray() << QByteArray(":0")
                                                 << QByteArray("wayland-0")
                                                 << QByteArray("wayland")
                                                 << QByteArray("xcb;wayland");
  QTest::newRow("WAYLAND_DISPLAY and DISPLAY, no session type")
      << QByteArray() << QByteArray(":1") << QByteArray("wayland-1") << QByteArray()
      << QByteArray("xcb;wayland");
  // Either sign of Wayland is enough, the socket or the session type, as long as DISPLAY is set
  // and the user has named no platform.
  QTest::newRow("session type wayland, socket by default name")
      << QByteArray() << QByteArray(":0") << QByteArray() << QByteArray("wayland")
      << QByteArray("xcb;wayland");
  QTest::newRow("pure Wayland: no X server") << QByteArray() << QByteArray()
                                             << QByteArray("wayland-0")
                                             << QByteArray("wayland") << QByteArray();
  QTest::newRow("X11 session") << QByteArray() << QByteArray(":0") << QByteArray()
                               << QByteArray("x11") << QByteArray();
  QTest::newRow("the user's wayland is kept") << QByteArray("wayland") << QByteArray(":0")
                                              << QByteArray("wayland-0")
                                              << QByteArray("wayland") << QByteArray();
  QTest::newRow("the user's xcb is kept") << QByteArray("xcb") << QByteArray(":0")
                                          << QByteArray("wayland-0") << QByteArray("wayland")
                                          << QByteArray();
}

void WindowPlacementTest::displayPlatform() {
  QFETCH(QByteArray, qtPlatform);
  QFETCH(QByteArray, display);
  QFETCH(QByteArray, waylandDisplay);
  QFETCH(QByteArray, sessionType);
  QFETCH(QByteArray, chosen);
  const std::optional<QByteArray> platform =
      chosenDisplayPlatform({qtPlatform, display, waylandDisplay, sessionType});
  // An answer of nullopt becomes an empty array here, to match the rows whose last column is
  // empty.
  QCOMPARE(platform.value_or(QByteArray()), chosen);
}

}  // namespace wb::test

QTEST_GUILESS_MAIN(wb::test::WindowPlacementTest)
#include "window_placement_test.moc"
