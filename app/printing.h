#pragma once
// Printing an image of the whole window in one step: no dialog, the
// default printer, the window rendered at the printer's resolution.

#include <QString>

class QPrinter;
class QWidget;

namespace wb {

struct PrintResult {
  bool printed = false;
  QString problem;  // for the user when printed is false (no printer, ...)
};

// Prints to the system's default printer.
PrintResult printWindow(QWidget* window);

// Renders the window onto a printer already set up (tests use a PDF file),
// scaled to fit and centred on the page's paintable area.
PrintResult printWindowOn(QWidget* window, QPrinter& printer);

}  // namespace wb
