// The time from show() to the first painted frame: the window's first
// expose handled, every widget painted and the frame flushed to the
// display. Either qv26wb's window, filled as start-up fills it, or the bare
// window of bare_window.cpp; scripts/measure.sh starts each many times in
// turn, since only a fresh process shows the cost of a first paint.
// Usage: first_paint window|bare   (prints the microseconds)

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/window/main_window.h"
#include "app/window/sheet_layout.h"
#include "app/window/start_up.h"
#include "chart/twips.h"

namespace {

// Handles the first expose of the watched window itself, which paints and
// flushes the frame, and notes when it is done.
class FirstFrame : public QObject {
 public:
  explicit FirstFrame(const QElapsedTimer& clock) : clock_(clock) {}

  QWidget* watched = nullptr;
  qint64 paintedNs = -1;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (paintedNs >= 0 || event->type() != QEvent::Expose || watched == nullptr ||
        object != watched->windowHandle() || !watched->windowHandle()->isExposed()) {
      return false;
    }
    object->event(event);
    paintedNs = clock_.nsecsElapsed();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return true;
  }

 private:
  const QElapsedTimer& clock_;
};

}  // namespace

int main(int argc, char* argv[]) {
  const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
  QApplication app(argc, argv);
  QElapsedTimer clock;
  FirstFrame frame(clock);
  app.installEventFilter(&frame);

  QTemporaryDir dir;
  std::unique_ptr<QWidget> window;
  if (bare) {
    window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("bare window"));
    window->setFixedSize(wb::twipsRect(0, 0, wb::kClientWidthTwips, wb::kClientHeightTwips).size());
    auto* edit = new QLineEdit(window.get());
    edit->setGeometry(10, 10, 120, 20);
    frame.watched = window.get();
    clock.start();
    window->show();
  } else {
    wb::setUpApplicationFont();
    auto main = std::make_unique<wb::MainWindow>(dir.filePath(QStringLiteral("qv26kz")));
    main->loadSheet();
    frame.watched = main.get();
    clock.start();
    main->showCentred();
    window = std::move(main);
  }
  QTimer::singleShot(10000, &app, &QCoreApplication::quit);
  app.exec();
  if (frame.paintedNs < 0) {
    std::fprintf(stderr, "first_paint: no frame within 10 s\n");
    return 1;
  }
  std::printf("%lld\n", frame.paintedNs / 1000);
  return 0;
}
