#pragma once
// Keeps a GUI test from hanging on a modal box nobody expects: every 100 ms
// it closes whatever modal widget is active, unless the test marked it as
// expected, and remembers it so the test fails instead of hanging.

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace wbtest {

// Set this property to true on a box the test shows and answers itself.
inline constexpr const char* kExpectedBox = "wbtestExpectedBox";

class ModalWatchdog : public QObject {
 public:
  ModalWatchdog() {
    timer_.setInterval(100);
    QObject::connect(&timer_, &QTimer::timeout, this, &ModalWatchdog::closeUnexpected);
    timer_.start();
  }

  // Every box closed so far, as its class, title and text.
  const QStringList& unexpected() const { return unexpected_; }
  bool tripped() const { return !unexpected_.isEmpty(); }
  // The boxes closed since the last call.
  QStringList takeUnexpected() {
    QStringList taken;
    taken.swap(unexpected_);
    return taken;
  }

 private:
  void closeUnexpected() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal->property(kExpectedBox).toBool()) return;
    const auto* box = qobject_cast<QMessageBox*>(modal);
    unexpected_ << QStringLiteral("%1 \"%2\" %3")
                       .arg(QString::fromLatin1(modal->metaObject()->className()),
                            modal->windowTitle(), box != nullptr ? box->text() : QString());
    modal->close();
  }

  QTimer timer_;
  QStringList unexpected_;
};

}  // namespace wbtest

// A GUI test main: offscreen unless the caller chose a platform, with the
// watchdog running, failing the run when it had to close a modal box.
#define WBTEST_GUI_MAIN(TestClass)                                             \
  int main(int argc, char** argv) {                                             \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                         \
      qputenv("QT_QPA_PLATFORM", "offscreen");                                  \
    QApplication app(argc, argv);                                               \
    wbtest::ModalWatchdog watchdog;                                             \
    TestClass test;                                                             \
    const int failures = QTest::qExec(&test, argc, argv);                       \
    if (watchdog.tripped()) {                                                   \
      qCritical("FAIL: an unexpected modal box appeared and was closed: %s",    \
                qPrintable(watchdog.unexpected().join(QStringLiteral("; "))));  \
      return failures + 1;                                                      \
    }                                                                           \
    return failures;                                                            \
  }
