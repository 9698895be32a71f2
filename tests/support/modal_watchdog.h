#pragma once
// Keeps a GUI test from hanging on a message box, and from passing over one
// it did not expect. Every 100 ms the watchdog closes whatever modal widget
// is active, unless a hook of the test answers it itself, and remembers it.
// The boxes that a hook answers (the window's warnings) are reported to it
// too, and count as unexpected unless the test function said it expects
// boxes. The fixture of gui_test.h fails the test function on either.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QWidget;

namespace wbtest {

// Set to true on a box that a hook of the test answers itself: the watchdog
// leaves it open for the hook.
inline constexpr const char* kExpectedBox = "wbtestExpectedBox";

class ModalWatchdog : public QObject {
 public:
  ModalWatchdog();
  ~ModalWatchdog() override;
  ModalWatchdog(const ModalWatchdog&) = delete;
  ModalWatchdog& operator=(const ModalWatchdog&) = delete;

  // The watchdog of the running test program, or null when there is none.
  static ModalWatchdog* current();

  // From now until the end of the test function, the boxes hooks answer are
  // the test's own business. Modal widgets no hook answers stay unexpected.
  void expectBoxes() { boxesExpected_ = true; }
  // A hook of the test is answering this box.
  void answering(const QWidget& box);

  // Every unexpected box so far, as its class, title and text.
  const QStringList& unexpected() const { return unexpected_; }
  // The unexpected boxes of the test function that ends, which are then
  // forgotten, as is what it said it expects.
  QStringList endTestFunction();

 private:
  void closeUnexpected();
  static QString describe(const QWidget& box);

  QTimer timer_;
  QStringList unexpected_;
  bool boxesExpected_ = false;
};

}  // namespace wbtest
