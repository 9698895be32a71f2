#pragma once
// Nothing in these tests should ever open a modal box (printing is
// dialog-free). If one appears anyway, the watchdog closes it so the test
// goes on, and remembers it so the test fails instead of hanging.

#include <QApplication>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class ModalWatchdog : public QObject {
 public:
  ModalWatchdog() {
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &ModalWatchdog::closeModal);
    timer_.start();
  }

  // The boxes seen since the last call.
  QStringList takeSeen() {
    QStringList seen;
    seen.swap(seen_);
    return seen;
  }

 private:
  void closeModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    seen_ << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(modal->metaObject()->className()),
                                          modal->windowTitle());
    modal->close();
  }

  QTimer timer_;
  QStringList seen_;
};
