#pragma once
// Printing an image of the whole window in one step: no dialog, the
// default printer, the window rendered at the printer's resolution.

#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;
class QPrinter;
class QWidget;

namespace wb {

struct LoadRecord;

struct PrintResult {
  bool printed = false;
  QString problem;  // for the user when printed is false (no printer, ...)
  // Set with the problem when the system has no default printer: the
  // window then offers to save the page as a PDF instead.
  bool noPrinter = false;
  // Where the page went: the printer's name, or the file's name for a
  // printer that writes to a file.
  QString destination = {};
};

// Prints to the system's default printer, with the load record below the
// window when one is given.
PrintResult printWindow(QWidget* window, const LoadRecord* record = nullptr);

// Renders the window onto a printer already set up (tests use a PDF file),
// centred on the page's paintable area, as lines and text rather than a
// bitmap. The job runs at 96 dots per inch so the text keeps its size; the
// printer's own resolution setting is put back afterwards.
PrintResult printWindowOn(QWidget* window, QPrinter& printer, const LoadRecord* record = nullptr);

// Where the window lands on the page: window pixels are multiplied by
// scale, and the window's top-left corner goes to offset (in device dots,
// relative to the paintable area).
struct PagePlacement {
  double scale = 1.0;
  QPointF offset;
};

// The window keeps its size on the screen (96 pixels to the inch) when the
// page has room for it, and shrinks to fit when not; either way it is centred.
PagePlacement placeOnPage(QSize windowSize, QSize paintArea, int dotsPerInch);

// Paints the window and its children through painter into area (dots at
// dotsPerInch), placed by placeOnPage, on the paper's own white: the
// window's background is left out. It works from a recording of the
// drawing, so text and lines are drawn at the device's scale, not enlarged
// from a screen bitmap. The recording sizes text by the device's own dots
// per inch, so the device must count 96 to the inch (an image, or a printer
// set to 96).
// With a record, the window and the record band below it are placed as one.
// The page carries the sheet, not the focus: no text cursor, no focus
// frame and no selection are drawn, and the focus and the selection are
// back as they were afterwards.
void renderWindow(QWidget& window, QPainter& painter, const QRect& area, int dotsPerInch,
                  const LoadRecord* record = nullptr);

}  // namespace wb
