#pragma once
// Keeps a GUI test from hanging on a modal box nobody expects: every 100 ms
// it closes whatever modal widget is active and remembers that it had to.

#include <QApplication>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace wbtest {

class ModalWatchdog : public QObject {
 public:
  ModalWatchdog() {
    timer_.setInterval(100);
    QObject::connect(&timer_, &QTimer::timeout, this, &ModalWatchdog::closeModal);
    timer_.start();
  }

  // The title of the first modal widget closed, empty when none appeared.
  const QString& closedTitle() const { return closedTitle_; }
  bool tripped() const { return tripped_; }

 private:
  void closeModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    if (!tripped_) closedTitle_ = modal->windowTitle();
    tripped_ = true;
    modal->close();
  }

  QTimer timer_;
  QString closedTitle_;
  bool tripped_ = false;
};

}  // namespace wbtest

// A GUI test main: offscreen unless the caller chose a platform, with the
// watchdog running, failing the run when it had to close a modal box.
#define WB_GUI_TEST_MAIN(TestClass)                                              \
  int main(int argc, char** argv) {                                              \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                          \
      qputenv("QT_QPA_PLATFORM", "offscreen");                                   \
    QApplication app(argc, argv);                                                \
    wbtest::ModalWatchdog watchdog;                                              \
    TestClass test;                                                              \
    const int failures = QTest::qExec(&test, argc, argv);                        \
    if (watchdog.tripped()) {                                                    \
      qCritical("FAIL: an unexpected modal box \"%s\" appeared and was closed",  \
                qPrintable(watchdog.closedTitle()));                             \
      return failures + 1;                                                       \
    }                                                                            \
    return failures;                                                             \
  }
