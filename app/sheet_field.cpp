#include "app/sheet_field.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>

#include <limits>

namespace wb {

namespace {

// A field never holds half a character. The maximum length counts UTF-16
// units, so a paste that fills the field can be cut between the two halves
// of a character beyond the Basic Multilingual Plane (an emoji, a rare
// kanji); the half that got in goes again, and the cut falls before the
// character. Nothing else is refused or changed.
class WholeCharacters : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& text, int& cursor) const override {
    for (qsizetype i = 0; i < text.size();) {
      const bool pair = i + 1 < text.size() && text[i].isHighSurrogate() &&
                        text[i + 1].isLowSurrogate();
      if (pair) {
        i += 2;
      } else if (text[i].isSurrogate()) {
        text.remove(i, 1);
        if (cursor > i) --cursor;
      } else {
        ++i;
      }
    }
    return Acceptable;
  }
};

}  // namespace

bool isActivationFocusChange(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
         reason == Qt::MenuBarFocusReason;
}

SheetField::SheetField(int index, QWidget* parent) : QLineEdit(parent), index_(index) {
  // A field without a maximum length takes any length, not Qt's 32767; the
  // layout table sets the fields that have one.
  setMaxLength(std::numeric_limits<int>::max());
  setValidator(new WholeCharacters(this));
}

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
