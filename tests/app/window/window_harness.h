#pragma once
// What every window test needs: the GUI test fixture with the program's
// font, a recorder for the boxes the window shows, and a window with its
// stored file in a temporary folder.

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/window/main_window.h"
#include "app/window/sheet_field.h"
#include "app/window/warning_box.h"
#include "tests/support/gui_test.h"

namespace wbtest {

// The fixture of the window tests: every GUI test's, and the application
// font that the program sets at start-up.
class WindowTest : public GuiTest {
  Q_OBJECT

 public:
  WindowTest();
};

struct BoxSeen {
  QString title;
  QString text;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
};

// The hook for the window's boxes: records each one, tells the watchdog,
// and answers it with OK once it has been on screen for a moment.
class BoxRecorder {
 public:
  wb::WarningBoxHook hook();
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

  wb::MainWindow& window() { return *window_; }
  wb::SheetField* txt(int field) { return window_->txt(field); }
  QString text(int field) { return window_->txt(field)->text(); }
  QString storedPath() const { return dir_.filePath(QStringLiteral("qv26kz")); }
  BoxRecorder& boxes() { return boxes_; }
  // The modal widgets that no hook answered, closed by the watchdog.
  QStringList unexpectedBoxes() const;
  int passes() const { return passes_; }
  // The field that has the keyboard focus of the window.
  int focusedField();
  bool hasWholeTextSelected(int field);

  // The user's way: click into the field, then type.
  void clickInto(int field);
  // A click as the window system delivers it: to the window, which finds
  // the control under the pointer, and Qt, which counts a press at the
  // place of the one before and within the double-click interval as a
  // double-click. Soon: within that interval of the click before (itself
  // one of these), as a quick hand clicks; keys between do not matter.
  enum class Timing { Apart, Soon };
  void clickThroughWindow(int field, Timing timing = Timing::Apart);
  void typeInto(int field, const QString& keys);
  // Each key goes to whichever control has the focus at that moment, as a
  // warning may move it half-way.
  void typeKeys(const QString& keys);
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // A close as the window system sends it for the close box, the system
  // menu or Alt+F4: to the window's native window, which hands the widget a
  // spontaneous close event. QWidget::close() sends a non-spontaneous one.
  // True when the window saw a spontaneous close and let it go on.
  bool closeFromWindowSystem();
  // Types the basic empty figures and leaves the focus in txt(2).
  void enterBasicFigures(const QString& weight, const QString& moment);
  // Lets queued activation and focus events arrive.
  void settle();

 private:
  QTemporaryDir dir_;
  BoxRecorder boxes_;
  std::unique_ptr<wb::MainWindow> window_;
  int passes_ = 0;
};

// Writes a stored figures file with these bytes.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// A PDF's text as `pdftotext -layout` lays it out; empty when it cannot be
// read (no poppler-utils, not a PDF).
QString pdfText(const QString& path);
// The window and its load record printed to a landscape PDF, as text;
// empty without pdftotext.
QString printedRecordText(wb::MainWindow& window);
// Whether one line of the text holds every word.
bool hasLineWith(const QString& text, const QStringList& words);

}  // namespace wbtest
