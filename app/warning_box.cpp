#include "app/warning_box.h"

#include <QMessageBox>

namespace wb {

void showWarningBox(QWidget* parent, const QString& prompt, const WarningBoxHook& hook) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kWarningTitle), prompt,
                  QMessageBox::Ok, parent);
  if (hook) hook(box);
  box.exec();  // the answer is not used
}

}  // namespace wb
