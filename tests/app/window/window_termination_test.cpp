// A shutdown reaches the program as SIGTERM (or SIGHUP): the window closes
// as from its close box and saves, and a failed save opens no box, which
// nobody would be there to answer.

#include <QDir>
#include <QTest>
#include <csignal>

#include "app/storage/termination_signals.h"
#include "window_harness.h"

namespace wbtest {

class WindowTerminationTest : public WindowTest {
  Q_OBJECT

 private slots:
  void signalClosesAndSaves_data();
  void signalClosesAndSaves();
  void failedSaveOnASignalOpensNoBox();
};

void WindowTerminationTest::signalClosesAndSaves_data() {
  QTest::addColumn<int>("signalNumber");
  QTest::newRow("SIGTERM") << SIGTERM;
  QTest::newRow("SIGHUP") << SIGHUP;
}

void WindowTerminationTest::signalClosesAndSaves() {
  QFETCH(int, signalNumber);
  WindowHarness h;
  h.typeInto(0, "3600");
  h.press(Qt::Key_Return);
  h.typeKeys("2900");
  wb::closeOnTermination(&h.window());
  QVERIFY(std::raise(signalNumber) == 0);
  QTRY_VERIFY(!h.window().isVisible());
  QCOMPARE(readFile(h.storedPath()), QByteArray("3600\r\n2900\r\n"));
  QCOMPARE(h.boxes().prompts(), QStringList());
}

void WindowTerminationTest::failedSaveOnASignalOpensNoBox() {
  WindowHarness h([](const QString& path) { QVERIFY(QDir().mkpath(path)); });
  h.typeInto(0, "3600");
  wb::closeOnTermination(&h.window());
  QVERIFY(std::raise(SIGTERM) == 0);
  QTRY_VERIFY(!h.window().isVisible());
  QTest::qWait(300);  // a box would have been caught by now
  QCOMPARE(h.boxes().prompts(), QStringList());
  QCOMPARE(h.unexpectedBoxes(), QStringList());
}

}  // namespace wbtest

WBTEST_GUI_MAIN(wbtest::WindowTerminationTest)
#include "window_termination_test.moc"
