#include "app/window/warning_box.h"

#include <QMessageBox>

#include "chart/japanese_font.h"

namespace wb {

void showWarningBox(QWidget* parent, const QString& prompt, const WarningBoxHook& hook) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kWarningTitle), prompt,
                  QMessageBox::Ok, parent);
  // A message may quote a file's path, which may hold any character: here
  // other fonts are looked for when the face lacks one.
  box.setFont(japaneseFont(9));
  if (hook) hook(box);
  box.exec();  // the answer is not used
  // A window manager gives the activation back to the window the box
  // belongs to; without one (a bare X server, the offscreen platform) no
  // window would have the keyboard afterwards.
  if (parent != nullptr) parent->window()->activateWindow();
}

}  // namespace wb
