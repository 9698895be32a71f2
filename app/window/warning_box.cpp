#include "app/window/warning_box.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "chart/japanese_font.h"

namespace wb {

namespace {

QMessageBox::StandardButton runBox(QMessageBox& box, QWidget* parent, const WarningBoxHook& hook) {
  // A message may quote a file's path, which may hold any character: here
  // other fonts are looked for when the face lacks one.
  box.setFont(japaneseFont(9));
  if (hook) hook(box);
  box.exec();
  // A window manager gives the activation back to the window the box
  // belongs to; without one (a bare X server, the offscreen platform) no
  // window would have the keyboard afterwards.
  if (parent != nullptr) parent->window()->activateWindow();
  return box.standardButton(box.clickedButton());
}

}  // namespace

void showWarningBox(QWidget* parent, const QString& prompt, const WarningBoxHook& hook) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kWarningTitle), prompt,
                  QMessageBox::Ok, parent);
  runBox(box, parent, hook);  // the answer is not used
}

bool askWithBox(QWidget* parent, const QString& prompt, const QString& okText,
                const WarningBoxHook& hook) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kWarningTitle), prompt,
                  QMessageBox::Ok | QMessageBox::Cancel, parent);
  box.button(QMessageBox::Ok)->setText(okText);
  box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
  box.setDefaultButton(QMessageBox::Ok);
  return runBox(box, parent, hook) == QMessageBox::Ok;
}

}  // namespace wb
