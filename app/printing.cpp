/*
 * Both print calls ignore their arguments and report failure with one fixed no-printer message.
 */
#include "app/printing.h"

#include <QPrinter>
#include <QWidget>

namespace wb {

PrintResult printWindow(QWidget*) {
  return {false, QStringLiteral("印刷できません。プリンターが見つかりません。")};
}

PrintResult printWindowOn(QWidget*, QPrinter&) {
  return {false, QStringLiteral("印刷できません。プリンターが見つかりません。")};
}

}  // namespace wb
