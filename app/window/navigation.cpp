#include "app/window/navigation.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <utility>

#include "app/window/main_window.h"
#include "app/window/record_output.h"
#include "app/window/sheet_field.h"
#include "app/window/sheet_layout.h"
#include "engine/entry_limits.h"

namespace wb {

bool typesCharacter(int key, const QString& text) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Escape:
      return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
      return false;
    default:
      return !text.isEmpty();
  }
}

Navigation::Navigation(MainWindow& window) : window_(window) {
  for (const FieldSpec& row : kFields) connectField(row.index);
  for (const ButtonSpec& row : kButtons) connectButton(row.index);
  // Application-wide: a press is seen before any control of the window gets it.
  qApp->installEventFilter(this);
}

Navigation::~Navigation() {
  qApp->removeEventFilter(this);
  restorePointer();
}

void Navigation::connectField(int field) {
  SheetField* txt = window_.txt(field);
  // Only the program writes the result fields, right after a pass has
  // computed them; their changes need no pass of their own.
  if (isEntryField(field)) {
    connect(txt, &QLineEdit::textChanged, this,
            [this, field](const QString& text) { onChange(field, text); });
  }
  connect(txt, &SheetField::gotFocus, this, &Navigation::onGotFocus);
  connect(txt, &SheetField::keyPressed, this, &Navigation::onKeyPress);
  connect(txt, &SheetField::leaving, this, &Navigation::onLostFocus);
}

void Navigation::connectButton(int button) {
  QPushButton* cmd = window_.cmd(button);
  connect(cmd, &QPushButton::clicked, this, [this, button] { onClick(button); });
}

bool Navigation::eventFilter(QObject* watched, QEvent* event) {
  const bool mouseDown =
      event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
  // Presses in the warning box itself, or in another window, leave the flag.
  const auto* widget = qobject_cast<QWidget*>(watched);
  if (!mouseDown || widget == nullptr || widget->window() != &window_) {
    return QObject::eventFilter(watched, event);
  }
  const bool takenByBox = std::exchange(pressTakenByBox_, false);
  for (const ButtonSpec& row : kButtons) {
    if (watched != window_.cmd(row.index)) continue;
    // Swallowed: the button would stay drawn pressed, and the print
    // button's hourglass would stay over an idle window.
    if (takenByBox) return true;
    onMouseDown(row.index);
  }
  return QObject::eventFilter(watched, event);
}

void Navigation::onChange(int field, const QString& text) {
  LoadSheet& sheet = window_.sheet();
  std::string value = text.toStdString();
  if (sheet.txt.at(field) == value) return;
  sheet.txt.at(field) = std::move(value);
  window_.txt(field)->showEntryProblem(entryProblem(sheet.txt.at(field)));
  // The basic empty figures recalculate like every other entry: a corrected
  // basic empty weight must never stand beside results of the old one.
  calcLoad(sheet, window_);
}

void Navigation::onGotFocus(int field) {
  SheetField* txt = window_.txt(field);
  txt->setSelection(0, static_cast<int>(txt->text().size()));
}

void Navigation::onKeyPress(int field, int key, const QString& text) {
  if (!typesCharacter(key, text)) return;
  window_.sheet().warned = 0;
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  if (const auto next = enterTarget(field)) window_.txt(*next)->setFocus(Qt::OtherFocusReason);
}

void Navigation::onLostFocus(int field, Qt::FocusReason reason) {
  LoadSheet& sheet = window_.sheet();
  const bool pending = sheet.warned == -1;
  runLeavingTests(sheet, field, window_);
  if (reason == Qt::MouseFocusReason && !pending && sheet.warned == -1) pressTakenByBox_ = true;
}

void Navigation::onMouseDown(int button) {
  if (button == static_cast<int>(ButtonRole::Print)) showHourglass();
}

void Navigation::onClick(int button) {
  switch (static_cast<ButtonRole>(button)) {
    case ButtonRole::Print: print(); break;
    case ButtonRole::Exit: window_.close(); break;
    case ButtonRole::Clear: clearEntries(); break;
    case ButtonRole::SavePdf: window_.records().savePdf(); break;
  }
}

// The hourglass went on with the mouse press on the button; a press
// released elsewhere leaves it on until the next print.
void Navigation::print() {
  const PrintedRecord printed = window_.records().printToDefault();
  restorePointer();
  window_.records().report(printed);
}

// Each emptying is a change and runs its own pass; the last pass shows the
// fresh sheet. A warning of an earlier pass stays the only one: `warned`
// is left as it is.
void Navigation::clearEntries() {
  for (int field : kClearedFields) window_.txt(field)->setText(QString());
  window_.txt(Front1Weight)->setFocus(Qt::OtherFocusReason);
}

void Navigation::showHourglass() {
  if (hourglass_) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  hourglass_ = true;
}

void Navigation::restorePointer() {
  if (!hourglass_) return;
  QApplication::restoreOverrideCursor();
  hourglass_ = false;
}

}  // namespace wb
