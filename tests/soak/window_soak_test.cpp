// A long run of random keys and clicks on the real window: after every
// event the results are those of one fresh pass over the entries, at most
// one warning box comes between two key presses, and memory stays flat.
// SOAK_EVENTS sets the number of events, SOAK_SEED the random sequence.

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <memory>

#include "app/window/main_window.h"
#include "app/window/sheet_field.h"
#include "tests/app/window/window_harness.h"
#include "tests/soak/process_memory.h"
#include "tests/soak/results_oracle.h"
#include "tests/soak/soak_events.h"

namespace wbtest {
namespace {

// About 6 s in a plain build and 70 s in the Debug build under
// AddressSanitizer: far inside the test's time limit in both, so the
// sanitizer run sends as many.
constexpr int kDefaultEvents = 100000;
constexpr int kSteadyAfter = 10000;                   // events before memory is taken as settled
constexpr std::int64_t kAllowedGrowth = 2 << 20;      // bytes
constexpr int kBrokenFiguresPatience = 3;             // events before the basic figures are retyped
constexpr quint32 kDefaultSeed = 26;
// The window repaints after every 32nd event, and inside every warning box:
// painting after each event would only paint the same widgets again, and
// make the run three times longer.
constexpr int kEventsPerRepaint = 32;

// The offscreen platform says this for every box it shows; thousands of
// boxes would push the test's own messages past QTest's limit.
QtMessageHandler forwardedMessages = nullptr;
void dropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("does not support propagateSizeHints"))) return;
  if (forwardedMessages != nullptr) forwardedMessages(type, context, message);
}

int eventCount() {
  bool ok = false;
  const int count = qEnvironmentVariableIntValue("SOAK_EVENTS", &ok);
  return ok && count > 0 ? count : kDefaultEvents;
}

quint32 seed() {
  bool ok = false;
  const int value = qEnvironmentVariableIntValue("SOAK_SEED", &ok);
  return ok ? static_cast<quint32>(value) : kDefaultSeed;
}

// Counts the window's warning boxes and answers each at once.
class BoxCounter {
 public:
  wb::WarningBoxHook hook() {
    return [this](QMessageBox& box) {
      ++count_;
      box.setProperty(kExpectedBox, true);
      if (ModalWatchdog* watchdog = ModalWatchdog::current()) watchdog->answering(box);
      QTimer::singleShot(0, &box, [&box] { box.button(QMessageBox::Ok)->click(); });
    };
  }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

// The window as the window tests build it, its stored file in a temporary folder.
class SoakWindow {
 public:
  explicit SoakWindow(const wb::WarningBoxHook& hook)
      : window_(std::make_unique<wb::MainWindow>(dir_.filePath(QStringLiteral("qv26kz")))) {
    window_->setWarningBoxHook(hook);
    window_->loadSheet();
    window_->showCentred();
    window_->activateWindow();
    if (!QTest::qWaitForWindowActive(window_.get())) qWarning("the window did not become active");
  }
  ~SoakWindow() { window_->setWarningBoxHook({}); }

  wb::MainWindow& window() { return *window_; }
  int focusedField() const {
    auto* field = qobject_cast<wb::SheetField*>(window_->focusWidget());
    return field != nullptr ? field->index() : -1;
  }

  // Sends the event; returns whether it reached a field as a key that clears `warned`.
  bool send(const SoakEvent& event) {
    switch (event.kind) {
      case SoakEvent::ClickField: {
        wb::SheetField* field = window_->txt(event.field);
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
        return false;
      }
      case SoakEvent::ClickClear:
        QTest::mouseClick(window_->cmd(2), Qt::LeftButton);
        return false;
      default: return sendKey(event);
    }
  }

  // Lets the window's activation come back after a box, and the window
  // repaint now and then.
  void settle(bool boxShown, bool repaint) {
    const bool active = QApplication::activeModalWidget() == nullptr && window_->isActiveWindow();
    if (!boxShown && !repaint && active) return;
    QCoreApplication::processEvents();
    for (int round = 0; round < 200; ++round) {
      if (QApplication::activeModalWidget() == nullptr && window_->isActiveWindow()) return;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
  }

 private:
  bool sendKey(const SoakEvent& event) {
    QWidget* target = window_->focusWidget();
    if (target == nullptr) target = window_.get();
    // Enter on print, exit or PDF保存 would press it: only Tab goes there.
    if (target == window_->cmd(0) || target == window_->cmd(1) || target == window_->cmd(3)) {
      QTest::keyClick(target, Qt::Key_Tab);
      return false;
    }
    switch (event.kind) {
      case SoakEvent::Character: QTest::keyClick(target, event.character); break;
      case SoakEvent::Backspace: QTest::keyClick(target, Qt::Key_Backspace); break;
      case SoakEvent::Delete: QTest::keyClick(target, Qt::Key_Delete); break;
      case SoakEvent::Enter: QTest::keyClick(target, Qt::Key_Return); break;
      case SoakEvent::Tab: QTest::keyClick(target, Qt::Key_Tab); break;
      default: break;
    }
    return clearsWarned(event) && qobject_cast<wb::SheetField*>(target) != nullptr;
  }

  QTemporaryDir dir_;
  std::unique_ptr<wb::MainWindow> window_;
};

QString entriesText(const SheetTexts& texts) {
  QStringList parts;
  for (int field : wb::kEntryFields) parts << QStringLiteral("txt(%1)=\"%2\"").arg(field).arg(texts.txt[field]);
  return parts.join(u' ');
}

// One soak run: sends the events one by one and checks the window after each.
class SoakRun {
 public:
  // The watchdog closes the modal widgets that no hook answers.
  explicit SoakRun(const ModalWatchdog& watchdog) : watchdog_(watchdog), soak_(boxes_.hook()), generate_(seed()) {
    shown_ = shownTexts(soak_.window());
    oracle_.follow(shown_, shown_);
    generate_.retypeBasicFigures();
  }

  // Before any event: nothing has been worked out yet.
  QString startProblem() const { return oracle_.firstDifference(shown_); }

  // Sends event n and returns the first rule it broke, or empty.
  QString step(int n) {
    const SoakEvent event = generate_.next();
    recent_.push_back(describe(event));
    if (recent_.size() > 12) recent_.pop_front();

    const SheetTexts before = shown_;
    const int boxesBefore = boxes_.count();
    const bool cleared = soak_.send(event);
    soak_.settle(boxes_.count() != boxesBefore, n % kEventsPerRepaint == 0);
    shown_ = shownTexts(soak_.window());
    oracle_.follow(before, shown_);
    const int boxesNow = boxes_.count() - boxesBefore;
    boxesSinceKey_ = (cleared ? 0 : boxesSinceKey_) + boxesNow;
    keepBasicFiguresUsable(event);

    const QString context = QStringLiteral("event %1 (%2), entries %3: ")
                                .arg(n)
                                .arg(QStringList(recent_.begin(), recent_.end()).join(u", "), entriesText(shown_));
    if (const QString difference = oracle_.firstDifference(shown_); !difference.isEmpty()) return context + difference;
    if (boxesNow > 1) return context + QStringLiteral("%1 boxes for one event").arg(boxesNow);
    if (boxesSinceKey_ > 1) return context + QStringLiteral("%1 boxes since the last key").arg(boxesSinceKey_);
    if (!watchdog_.unexpected().isEmpty()) return context + watchdog_.unexpected().join(u"; ");
    return {};
  }

  int passes() const { return oracle_.passes(); }
  int boxes() const { return boxes_.count(); }
  int brokenFigureEvents() const { return brokenTotal_; }

 private:
  // Basic empty figures that the guard stops leave nothing to recalculate:
  // after a few such events they are typed again.
  void keepBasicFiguresUsable(const SoakEvent& event) {
    if (event.retyping && event.kind == SoakEvent::ClickField && soak_.focusedField() != event.field) {
      generate_.clickMissed(event);
    }
    const bool broken = !guardPasses(shown_);
    brokenTotal_ += broken ? 1 : 0;
    brokenInARow_ = broken && !generate_.retyping() ? brokenInARow_ + 1 : 0;
    if (brokenInARow_ == kBrokenFiguresPatience) generate_.retypeBasicFigures();
  }

  const ModalWatchdog& watchdog_;
  BoxCounter boxes_;
  SoakWindow soak_;
  EventGenerator generate_;
  ResultsOracle oracle_;
  SheetTexts shown_;
  std::deque<QString> recent_;  // the last events, for a failure message
  int boxesSinceKey_ = 0;
  int brokenInARow_ = 0;
  int brokenTotal_ = 0;
};

}  // namespace

class WindowSoakTest : public WindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() { forwardedMessages = qInstallMessageHandler(&dropPlatformNotes); }
  void cleanupTestCase() { qInstallMessageHandler(forwardedMessages); }
  void randomKeysAndClicks();
};

void WindowSoakTest::randomKeysAndClicks() {
  const int events = eventCount();
  const int steadyAfter = events > 2 * kSteadyAfter ? kSteadyAfter : events / 10;
  expectBoxes();  // the random keys break limits: every warning box is counted and checked
  SoakRun run(watchdog());
  QVERIFY2(run.startProblem().isEmpty(), qPrintable(run.startProblem()));

  std::int64_t steadyBytes = 0;
  QElapsedTimer clock;
  clock.start();
  for (int n = 0; n < events; ++n) {
    const QString problem = run.step(n);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    if (n + 1 == steadyAfter) steadyBytes = heldBytes();
  }
  const std::int64_t endBytes = heldBytes();
  qInfo("%d events in %.1f s: %d passes, %d boxes, %d events with basic figures the guard stops; "
        "%s %.1f MB after %d events, %.1f MB at the end",
        events, clock.elapsed() / 1000.0, run.passes(), run.boxes(), run.brokenFigureEvents(), heldBytesName(),
        steadyBytes / 1048576.0, steadyAfter, endBytes / 1048576.0);

  // The run must have reached what it is meant to exercise.
  QVERIFY2(run.passes() > events / 10, qPrintable(QString::number(run.passes())));
  QVERIFY2(run.boxes() > events / 1000, qPrintable(QString::number(run.boxes())));
  QVERIFY2(steadyBytes > 0, "memory could not be read");
  QVERIFY2(endBytes - steadyBytes <= kAllowedGrowth,
           qPrintable(QStringLiteral("%1 grew by %2 bytes").arg(QLatin1String(heldBytesName())).arg(endBytes - steadyBytes)));
}

}  // namespace wbtest

WBTEST_GUI_MAIN(wbtest::WindowSoakTest)
#include "window_soak_test.moc"
