#include "app/sheet_field.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace wb {

bool isActivationFocusChange(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
         reason == Qt::MenuBarFocusReason;
}

SheetField::SheetField(int index, QWidget* parent) : QLineEdit(parent), index_(index) {}

void SheetField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (isActivationFocusChange(event->reason())) return;
  // A line edit keeps an undo step for every key, without limit; each visit
  // to a field starts a fresh history (same text: no change, no pass).
  setText(text());
  focusCameByMouse_ = event->reason() == Qt::MouseFocusReason;
  emit gotFocus(index_);
}

void SheetField::focusOutEvent(QFocusEvent* event) {
  focusCameByMouse_ = false;
  QLineEdit::focusOutEvent(event);
  if (isActivationFocusChange(event->reason())) return;
  emit leaving(index_, event->reason());
}

void SheetField::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  if (focusCameByMouse_) {
    focusCameByMouse_ = false;
    selectAll();
  }
}

void SheetField::keyPressEvent(QKeyEvent* event) {
  emit keyPressed(index_, event->key(), event->text());
  QLineEdit::keyPressEvent(event);
}

}  // namespace wb
