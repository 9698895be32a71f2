// SIGTERM, SIGHUP, SIGINT, SIGQUIT and the end of the session close the window through its
// close event (where the real window saves), never from inside the signal
// handler, and never leave the program waiting on a message box. Windows
// has no such signals: there the session ends with WM_QUERYENDSESSION.

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <csignal>
#include <cstdio>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "app/storage/stored_figures.h"
#include "app/storage/termination_signals.h"
#include "tests/app/storage/storage_testkit.h"

namespace {

// Records its close events and what they were told about the cause; when
// given a path it saves there as the real window does.
class ClosingWindow : public QWidget {
 public:
  explicit ClosingWindow(QString savePath = {}) : savePath_(std::move(savePath)) {
    resize(200, 100);
  }
  int closes = 0;
  bool flagged = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++closes;
    flagged = wb::closingForTermination();
    if (!savePath_.isEmpty()) {
      const wb::SaveResult result = wb::writeStoredFigures(savePath_, "3600", "2900");
      std::printf("closed flagged=%d saved=%d\n", flagged ? 1 : 0, result.saved ? 1 : 0);
      std::fflush(stdout);
    }
    event->accept();
  }

 private:
  QString savePath_;
};

// Emits the session manager's commit request the way the platform does.
// The handler takes no argument, so the manager itself is not needed.
bool emitCommitDataRequest() {
  const QMetaObject& meta = QGuiApplication::staticMetaObject;
  const int index = meta.indexOfSignal("commitDataRequest(QSessionManager&)");
  if (index < 0) return false;
  void* arguments[] = {nullptr, nullptr};
  QMetaObject::activate(qApp, &meta, index - meta.methodOffset(), arguments);
  return true;
}

}  // namespace

class TerminationSignalsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanup();
  void ordinaryCloseIsNotTermination();
#ifdef Q_OS_UNIX
  void signalClosesWindow_data();
  void signalClosesWindow();
  void repeatedSignalsCloseOnce();
  void laterCallTakesTheNewWindow();
#endif
  void sessionEndClosesWindow();
#ifdef Q_OS_UNIX
  void signalClosesOpenMessageBox();
  void signalFromOutsideSavesAndEnds_data();
  void signalFromOutsideSavesAndEnds();
  void ignoredInterruptStaysIgnored();
#endif
#ifdef Q_OS_WIN
  void sessionEndFromWindowsSavesAndEnds_data();
  void sessionEndFromWindowsSavesAndEnds();
#endif

 private:
  QTimer watchdog_;
  bool modalExpected_ = false;
  QStringList unexpectedModals_;
};

void TerminationSignalsTest::initTestCase() {
  // A box nobody expected fails the test instead of hanging it.
  connect(&watchdog_, &QTimer::timeout, this, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modalExpected_) return;
    unexpectedModals_ << modal->windowTitle();
    modal->close();
  });
  watchdog_.start(100);
}

void TerminationSignalsTest::cleanup() {
  QVERIFY2(unexpectedModals_.isEmpty(), qPrintable(unexpectedModals_.join(", ")));
}

// Must run first: once a signal has come, the program is terminating for good.
void TerminationSignalsTest::ordinaryCloseIsNotTermination() {
  ClosingWindow window;
  wb::closeOnTermination(&window);
  window.show();
  QVERIFY(window.close());
  QCOMPARE(window.closes, 1);
  QVERIFY(!window.flagged);
  QVERIFY(!wb::closingForTermination());
}

#ifdef Q_OS_UNIX
void TerminationSignalsTest::signalClosesWindow_data() {
  QTest::addColumn<int>("signalNumber");
  QTest::newRow("SIGTERM") << SIGTERM;
  QTest::newRow("SIGHUP") << SIGHUP;
}

void TerminationSignalsTest::signalClosesWindow() {
  QFETCH(int, signalNumber);
  ClosingWindow window;
  window.show();
  wb::closeOnTermination(&window);
  QCOMPARE(std::raise(signalNumber), 0);
  QCOMPARE(window.closes, 0);  // not from inside the handler: from the event loop
  QTRY_COMPARE(window.closes, 1);
  QVERIFY(window.flagged);
  QVERIFY(!window.isVisible());
  QVERIFY(wb::closingForTermination());
}

void TerminationSignalsTest::repeatedSignalsCloseOnce() {
  ClosingWindow window;
  window.show();
  wb::closeOnTermination(&window);
  for (int i = 0; i < 5; ++i) QCOMPARE(std::raise(i % 2 ? SIGHUP : SIGTERM), 0);
  QTRY_COMPARE(window.closes, 1);
  QTest::qWait(200);
  QCOMPARE(window.closes, 1);
}

void TerminationSignalsTest::laterCallTakesTheNewWindow() {
  ClosingWindow first;
  ClosingWindow second;
  first.show();
  second.show();
  wb::closeOnTermination(&first);
  wb::closeOnTermination(&second);
  QCOMPARE(std::raise(SIGTERM), 0);
  QTRY_COMPARE(second.closes, 1);
  QCOMPARE(first.closes, 0);
  QVERIFY(first.isVisible());
}
#endif

void TerminationSignalsTest::sessionEndClosesWindow() {
  ClosingWindow window;
  window.show();
  wb::closeOnTermination(&window);
  QVERIFY(emitCommitDataRequest());
  QCOMPARE(window.closes, 1);
  QVERIFY(window.flagged);
  QVERIFY(!window.isVisible());
}

#ifdef Q_OS_UNIX
// A warning box open when the shutdown comes would otherwise wait for OK.
void TerminationSignalsTest::signalClosesOpenMessageBox() {
  ClosingWindow window;
  window.show();
  wb::closeOnTermination(&window);
  modalExpected_ = true;
  QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Warning, " 確認", "open box",
                                              QMessageBox::Ok, &window);
  bool rescued = false;
  QTimer::singleShot(50, &window, [] { std::raise(SIGTERM); });
  QTimer::singleShot(5000, &window, [&] {
    if (box && box->isVisible()) {
      rescued = true;
      box->done(0);
    }
  });
  box->exec();
  modalExpected_ = false;
  QVERIFY2(!rescued, "the signal left the message box open");
  QTRY_COMPARE(window.closes, 1);
  QVERIFY(!window.isVisible());
  delete box;
}

void TerminationSignalsTest::signalFromOutsideSavesAndEnds_data() {
  QTest::addColumn<int>("signalNumber");
  QTest::addColumn<bool>("withBox");
  QTest::newRow("SIGTERM") << SIGTERM << false;
  QTest::newRow("SIGHUP") << SIGHUP << false;
  QTest::newRow("SIGINT (Ctrl+C in its terminal)") << SIGINT << false;
  QTest::newRow("SIGQUIT (Ctrl+\\ in its terminal)") << SIGQUIT << false;
  QTest::newRow("SIGTERM while a message box is open") << SIGTERM << true;
  QTest::newRow("SIGQUIT while a message box is open") << SIGQUIT << true;
  QTest::newRow("SIGINT while a message box is open") << SIGINT << true;
}

// Another process ends the program (a shutdown, a closed terminal, Ctrl+C
// in the terminal): the window saves and the program ends normally, not
// killed by the signal. The child starts as a terminal starts a program,
// every signal at its default.
void TerminationSignalsTest::signalFromOutsideSavesAndEnds() {
  QFETCH(int, signalNumber);
  QFETCH(bool, withBox);
  QTemporaryDir dir;
  const QString path = dir.filePath("qv26kz");
  QProcess child;
  child.setChildProcessModifier([] {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGQUIT, SIG_DFL);
  });
  QStringList arguments{"--window-child", path};
  if (withBox) arguments << "--with-box";
  wbtest::startChild(child, arguments);
  QCOMPARE(wbtest::awaitLine(child), QByteArray("ready"));
  QCOMPARE(::kill(pid_t(child.processId()), signalNumber), 0);
  QVERIFY(child.waitForFinished(20000));
  QCOMPARE(child.exitStatus(), QProcess::NormalExit);
  QCOMPARE(child.exitCode(), 0);
  QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("closed flagged=1 saved=1"));
  QCOMPARE(wbtest::fileBytes(path), QByteArray("3600\r\n2900\r\n"));
}

// Started with SIGINT ignored (nohup, a script's background job): a Ctrl+C
// meant for the script leaves the window open; SIGTERM still closes it.
void TerminationSignalsTest::ignoredInterruptStaysIgnored() {
  QTemporaryDir dir;
  const QString path = dir.filePath("qv26kz");
  QProcess child;
  child.setChildProcessModifier([] { std::signal(SIGINT, SIG_IGN); });
  wbtest::startChild(child, {"--window-child", path});
  QCOMPARE(wbtest::awaitLine(child), QByteArray("ready"));
  QCOMPARE(::kill(pid_t(child.processId()), SIGINT), 0);
  QVERIFY(!child.waitForFinished(500));
  QCOMPARE(wbtest::fileBytes(path), QByteArray("<unreadable>"));
  QCOMPARE(::kill(pid_t(child.processId()), SIGTERM), 0);
  QVERIFY(child.waitForFinished(20000));
  QCOMPARE(child.exitCode(), 0);
  QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("closed flagged=1 saved=1"));
}
#endif

#ifdef Q_OS_WIN
void TerminationSignalsTest::sessionEndFromWindowsSavesAndEnds_data() {
  QTest::addColumn<bool>("withBox");
  QTest::newRow("log-off") << false;
  QTest::newRow("log-off while a message box is open") << true;
}

// Windows asks every program's windows whether the session may end
// (WM_QUERYENDSESSION), then tells them it ends (WM_ENDSESSION) and ends
// the program soon after: the window must have saved by then. The child
// runs on Qt's real Windows platform, which turns these messages into the
// session manager's commit request.
void TerminationSignalsTest::sessionEndFromWindowsSavesAndEnds() {
  QFETCH(bool, withBox);
  QTemporaryDir dir;
  const QString path = dir.filePath("qv26kz");
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "windows");
  child.setProcessEnvironment(environment);
  QStringList arguments{"--window-child", path};
  if (withBox) arguments << "--with-box";
  wbtest::startChild(child, arguments);
  const QByteArray ready = wbtest::awaitLine(child);
  QVERIFY2(ready.startsWith("ready "), ready.constData());
  const auto window = reinterpret_cast<HWND>(ready.mid(6).toULongLong());
  QVERIFY(::IsWindow(window));

  DWORD_PTR mayEnd = 0;
  QVERIFY(::SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK, 10000,
                                &mayEnd) != 0);
  QCOMPARE(mayEnd, DWORD_PTR(TRUE));  // the program never holds up the log-off
  QCOMPARE(wbtest::fileBytes(path), QByteArray("3600\r\n2900\r\n"));  // saved by now
  ::SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_BLOCK, 10000, nullptr);
  QVERIFY(child.waitForFinished(20000));
  QCOMPARE(child.exitStatus(), QProcess::NormalExit);
  QCOMPARE(child.exitCode(), 0);
  QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("closed flagged=1 saved=1"));
}
#endif

namespace {

// The child role: a window that saves to the given path as it closes, ready
// to be signalled from outside; "--with-box" first opens a message box. On
// Windows "ready" is followed by the window's handle, for the session's
// messages.
int windowChild(const QStringList& arguments) {
  ClosingWindow window(arguments[2]);
  wb::closeOnTermination(&window);
  window.show();
  const bool withBox = arguments.contains("--with-box");
  const auto sayReady = [&window] {
#ifdef Q_OS_WIN
    std::printf("ready %llu\n", static_cast<unsigned long long>(window.winId()));
#else
    Q_UNUSED(window);
    std::printf("ready\n");
#endif
    std::fflush(stdout);
  };
  QTimer::singleShot(0, &window, [&window, withBox, sayReady] {
    if (!withBox) {
      sayReady();
      return;
    }
    QTimer::singleShot(100, &window, sayReady);
    QMessageBox::warning(&window, " 確認", "open box");
  });
  QTimer::singleShot(15000, qApp, [] { QCoreApplication::exit(3); });  // never hang
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() >= 3 && arguments[1] == "--window-child") return windowChild(arguments);
  TerminationSignalsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "termination_signals_test.moc"
