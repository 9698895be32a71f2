#pragma once
// The one form in which the program warns: a modal box with the prompt, the
// title " 確認", the exclamation-mark icon and a single OK button.

#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

namespace wb {

// Called with the box after it is built and before it runs; tests use it to
// record the prompt and dismiss the box.
using WarningBoxHook = std::function<void(QMessageBox&)>;

inline constexpr const char* kWarningTitle = " 確認";

// Runs the box and returns when the user has dismissed it.
void showWarningBox(QWidget* parent, const QString& prompt, const WarningBoxHook& hook = {});

// The same box with a question: OK, captioned okText, and Cancel. True when
// the user chose OK.
bool askWithBox(QWidget* parent, const QString& prompt, const QString& okText,
                const WarningBoxHook& hook = {});

}  // namespace wb
