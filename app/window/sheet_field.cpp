#include "app/window/sheet_field.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QValidator>

#include <limits>

#include "chart/chart_face.h"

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
  selectAgainAfterMouseFocus();
}

// A press that the window system counts as the second of a double-click
// reaches the field as a double-click alone, not as a press: a click back
// into this field soon after one here, the focus having left it by a key
// or a warning in between. It brought the focus like any click, and the
// word it would select is not the whole text (none at all for a blank).
void SheetField::mouseDoubleClickEvent(QMouseEvent* event) {
  QLineEdit::mouseDoubleClickEvent(event);
  selectAgainAfterMouseFocus();
}

void SheetField::selectAgainAfterMouseFocus() {
  if (!focusCameByMouse_) return;
  focusCameByMouse_ = false;
  selectAll();
}

void SheetField::keyPressEvent(QKeyEvent* event) {
  emit keyPressed(index_, event->key(), event->text());
  if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
    pasteCleaned(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

// The X11 selection, pasted with the middle button.
void SheetField::mouseReleaseEvent(QMouseEvent* event) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (event->button() == Qt::MiddleButton && !isReadOnly() && clipboard->supportsSelection()) {
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    pasteCleaned(clipboard->text(QClipboard::Selection));
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

// The field's own menu, its paste cleaned as Ctrl+V is.
void SheetField::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The line edit's own paste item, found by its caption in whatever
  // language Qt shows it: "&Paste" and its shortcut.
  const QString pasteCaption = QCoreApplication::translate("QLineEdit", "&Paste");
  for (QAction* action : menu->actions()) {
    if (!action->text().startsWith(pasteCaption)) continue;
    action->disconnect();
    connect(action, &QAction::triggered, this,
            [this] { pasteCleaned(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
  }
  menu->popup(event->globalPos());
}

void SheetField::dropEvent(QDropEvent* event) {
  if (isReadOnly() || !event->mimeData()->hasText()) {
    QLineEdit::dropEvent(event);
    return;
  }
  QMimeData cleaned;
  cleaned.setText(QString::fromStdString(cleanPastedText(event->mimeData()->text().toStdString())));
  QDropEvent drop(event->position(), event->possibleActions(), &cleaned, event->buttons(),
                  event->modifiers(), event->type());
  drop.setDropAction(event->dropAction());
  QLineEdit::dropEvent(&drop);
  event->setAccepted(drop.isAccepted());
  event->setDropAction(drop.dropAction());
}

void SheetField::pasteCleaned(const QString& text) {
  // insert() replaces the selection and cuts the text to the maximum length.
  insert(QString::fromStdString(cleanPastedText(text.toStdString())));
}

// Run on every change of the text: whether a note marks the field depends
// on the field holding anything.
void SheetField::showEntryProblem(EntryProblem problem) {
  problem_ = problem;
  showMark();
}

void SheetField::showNote(const QString& note) {
  if (note == note_) return;
  note_ = note;
  showMark();
}

void SheetField::showMark() {
  QString reason = note_;
  if (problem_ != EntryProblem::None) {
    const std::string_view why = entryProblemText(problem_);
    reason = QString::fromUtf8(why.data(), static_cast<qsizetype>(why.size()));
  }
  const bool marked = !reason.isEmpty() && !(!isReadOnly() && text().isEmpty());
  if (reason == shownReason_ && marked == marked_) return;
  if (shownReason_.isEmpty()) plainToolTip_ = toolTip();
  shownReason_ = reason;
  setToolTip(reason.isEmpty() ? plainToolTip_ : reason);
  setAccessibleDescription(reason);
  if (marked == marked_) return;
  marked_ = marked;
  if (!marked) {
    // Back to the window's own colours, as every plain field has them.
    setPalette(QPalette());
    return;
  }
  QPalette colours;
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    colours.setColor(group, QPalette::Text, chart::toColor(chart::kDarkRed));
    colours.setColor(group, QPalette::Base, QColor(255, 228, 228));
  }
  setPalette(colours);
}

}  // namespace wb
