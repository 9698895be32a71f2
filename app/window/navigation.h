#pragma once
// The event wiring of the load sheet: which changes recalculate, what a
// field does on receiving and on leaving the focus, how Enter walks the
// entry fields and clears `warned`, and what the four buttons do.

#include <QObject>

namespace wb {

class MainWindow;

// True for a key that types a character (Enter, Backspace and Escape
// included): such a key clears `warned`. Tab, Delete, the arrows and bare
// modifiers type none.
bool typesCharacter(int key, const QString& text);

class Navigation : public QObject {
  Q_OBJECT

 public:
  explicit Navigation(MainWindow& window);
  ~Navigation() override;

  bool hourglassShown() const { return hourglass_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void connectField(int field);
  void connectButton(int button);

  void onChange(int field, const QString& text);
  void onGotFocus(int field);
  void onKeyPress(int field, int key, const QString& text);
  void onLostFocus(int field, Qt::FocusReason reason);
  void onMouseDown(int button);
  void onClick(int button);

  void print();
  void clearEntries();
  void showHourglass();
  void restorePointer();

  MainWindow& window_;
  bool hourglass_ = false;
  // A click that moved the focus out of a field raised a leaving warning:
  // the box took the mouse button's release, so the press that is still on
  // its way to the clicked control must not arrive there as one still held.
  bool pressTakenByBox_ = false;
};

}  // namespace wb
