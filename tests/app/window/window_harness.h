#pragma once
// What every window test needs: offscreen start-up, a watchdog against
// message boxes nobody expected, a recorder for the boxes the window shows,
// and a window with its stored file in a temporary folder.

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/sheet_field.h"
#include "app/warning_box.h"
#include "tests/support/modal_watchdog.h"

namespace wb::test {

struct BoxSeen {
  QString title;
  QString text;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
};

// The hook for the window's boxes: records each one and answers it with OK
// once it has been on screen for a moment.
class BoxRecorder {
 public:
  WarningBoxHook hook();
  QStringList prompts() const;
  const QList<BoxSeen>& boxes() const { return boxes_; }
  void clear() { boxes_.clear(); }

 private:
  QList<BoxSeen> boxes_;
};

// A shown, active window whose stored file lies in a temporary folder.
class WindowHarness {
 public:
  // prepare: puts whatever the test needs at the stored file's path before
  // the window starts.
  explicit WindowHarness(const std::function<void(const QString& storedPath)>& prepare = {});
  ~WindowHarness();

  MainWindow& window() { return *window_; }
  SheetField* txt(int field) { return window_->txt(field); }
  QString text(int field) { return window_->txt(field)->text(); }
  QString storedPath() const { return dir_.filePath(QStringLiteral("qv26kz")); }
  BoxRecorder& boxes() { return boxes_; }
  QStringList unexpectedBoxes() const { return watchdog_.unexpected(); }
  int passes() const { return passes_; }
  // The field that has the keyboard focus of the window.
  int focusedField();
  bool hasWholeTextSelected(int field);

  // The user's way: click into the field, then type.
  void clickInto(int field);
  void typeInto(int field, const QString& keys);
  // Each key goes to whichever control has the focus at that moment, as a
  // warning may move it half-way.
  void typeKeys(const QString& keys);
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // Types the basic empty figures and leaves the focus in txt(2).
  void enterBasicFigures(const QString& weight, const QString& moment);
  // Lets queued activation and focus events arrive.
  void settle();

 private:
  QTemporaryDir dir_;
  BoxRecorder boxes_;
  wbtest::ModalWatchdog watchdog_;
  std::unique_ptr<MainWindow> window_;
  int passes_ = 0;
};

// Writes a stored figures file with these bytes.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Sets up an offscreen QApplication with the program's font and runs the tests.
int runGuiTests(int argc, char* argv[], QObject& tests);

}  // namespace wb::test

#define WB_GUI_TEST_MAIN(TestClass)                          \
  int main(int argc, char* argv[]) {                         \
    TestClass tests;                                         \
    return wb::test::runGuiTests(argc, argv, tests);         \
  }
