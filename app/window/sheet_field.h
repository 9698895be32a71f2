#pragma once
// One text field of the load sheet, txt(index). It reports its events with
// its index, as the fields share one handler per event, and it selects its
// whole text whenever it receives the focus, by keyboard or by mouse.

#include <QLineEdit>

#include "engine/entry_text.h"

namespace wb {

class SheetField : public QLineEdit {
  Q_OBJECT

 public:
  SheetField(int index, QWidget* parent);

  int index() const { return index_; }

  // An entry that is not a plain figure is marked: dark red text on a pale
  // red ground, and a tooltip that says why. None takes the mark away.
  void showEntryProblem(EntryProblem problem);
  EntryProblem entryProblem() const { return problem_; }
  // The sheet's note on the field (a figure outside its table or band) is
  // marked the same way, unless the field's own text already is. An entry
  // not typed yet gets the note as its tooltip but no mark: an empty field
  // is nothing typed wrong. An empty note takes the mark away.
  void showNote(const QString& note);
  bool isMarked() const { return marked_; }

 signals:
  // The focus arrived from another control of the window (not merely the
  // window becoming active again).
  void gotFocus(int index);
  // The focus moved to another control of the window. Losing it because a
  // message box or another window became active is not leaving the field.
  // The reason tells whether a mouse press is on its way to the control
  // that takes the focus.
  void leaving(int index, Qt::FocusReason reason);
  // Before the key takes its ordinary effect in the field.
  void keyPressed(int index, int key, const QString& text);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // A text pasted or dropped is cleaned before the field cuts it to its
  // length: " 170 " from a spreadsheet is 170, not " 17". Typing is not.
  void pasteCleaned(const QString& text);
  // The mouse button that brought the focus has been handled: the line
  // edit placed the cursor or chose a word, and the field selects all.
  void selectAgainAfterMouseFocus();

  int index_;
  // A mouse press or double-click right after focus-in would drop the
  // selection just made.
  bool focusCameByMouse_ = false;
  void showMark();

  EntryProblem problem_ = EntryProblem::None;
  QString note_;
  bool marked_ = false;
  QString shownReason_;
  QString plainToolTip_;  // the tooltip the field has of its own
};

// Focus changes that only follow the window's activation: a modal box
// opening or closing, another window in front, a popup menu.
bool isActivationFocusChange(Qt::FocusReason reason);

}  // namespace wb
