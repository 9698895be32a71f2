/*
 * Gathers unexpected boxes from two sides: the timer finds and closes modal widgets, and hooks
 * report theirs through answering. The timer needs a running event loop, which a box's own exec
 * provides.
 */
#include "tests/support/modal_watchdog.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <utility>

namespace wbtest {
namespace {

ModalWatchdog* running = nullptr;

}  // namespace

ModalWatchdog::ModalWatchdog() {
  timer_.setInterval(100);
  QObject::connect(&timer_, &QTimer::timeout, this, &ModalWatchdog::closeUnexpected);
  timer_.start();
  running = this;
}

ModalWatchdog::~ModalWatchdog() {
  // A newer watchdog may have taken the place, and destroying an older one must not unset it.
  if (running == this) running = nullptr;
}

ModalWatchdog* ModalWatchdog::current() { return running; }

void ModalWatchdog::answering(const QWidget& box) {
  if (!boxesExpected_) unexpected_ << describe(box);
}

QStringList ModalWatchdog::endTestFunction() {
  boxesExpected_ = false;
  // Hands the list over and leaves it empty, so a box is reported for one test function only.
  return std::exchange(unexpected_, {});
}

void ModalWatchdog::closeUnexpected() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || modal->property(kExpectedBox).toBool()) return;
  // Described before closing, since a widget set to delete itself on close may not outlive the
  // call.
  unexpected_ << describe(*modal);
  modal->close();
}

QString ModalWatchdog::describe(const QWidget& box) {
  const auto* messageBox = qobject_cast<const QMessageBox*>(&box);
  return QStringLiteral("%1 \"%2\" %3")
      .arg(QString::fromLatin1(box.metaObject()->className()), box.windowTitle(),
           messageBox != nullptr ? messageBox->text() : QString());
}

}  // namespace wbtest
