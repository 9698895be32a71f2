#include "app/printing/printing.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPicture>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSignalBlocker>
#include <QWidget>
#include <QtMath>

#include <algorithm>

#include "app/printing/load_record.h"

namespace wb {
namespace {

// The window is laid out in twips / 15, which is 96 pixels to the inch.
constexpr int kScreenDotsPerInch = 96;
// Between the window and the load record below it, in window pixels.
constexpr int kRecordGap = 16;

PrintResult failed(const char* problem) { return {false, QString::fromUtf8(problem)}; }

// The reasons only: the window puts "印刷できませんでした。" above them.
const char* const kNoWindow = "印刷する画面がありません。";
const char* const kNoPrinter = "プリンターが見つかりません。";
const char* const kPrinterUnusable = "プリンターを使用できません。";
const char* const kNotStarted = "プリンターに印刷を開始できませんでした。";
const char* const kNotFinished = "印刷中にプリンターでエラーが発生しました。";

// While the window is drawn for the page its focus rests on the window
// itself: a text cursor beside a figure ("300|") can read as a digit on a
// signed record, and a focus frame or a selection says nothing of the load.
// A field's focus moves for the popup reason, which the fields take for a
// passing activation change: no leaving tests, no select-all on the way
// back. A button's moves for an ordinary reason, or it would keep the look
// of the default button that the focus gave it.
class FocusSetAside {
 public:
  explicit FocusSetAside(QWidget& window) : focused_(window.focusWidget()) {
    if (focused_ == nullptr) return;
    edit_ = qobject_cast<QLineEdit*>(focused_.data());
    if (edit_ != nullptr) {
      cursor_ = edit_->cursorPosition();
      selectionStart_ = edit_->selectionStart();
      selectionLength_ = edit_->selectionLength();
      const QSignalBlocker quiet(edit_.data());
      edit_->deselect();
    }
    window.setFocus(reason());
  }
  ~FocusSetAside() {
    if (focused_ == nullptr) return;
    focused_->setFocus(reason());
    if (edit_ == nullptr) return;
    const QSignalBlocker quiet(edit_.data());
    if (selectionLength_ <= 0) {
      edit_->setCursorPosition(cursor_);
    } else if (cursor_ == selectionStart_) {  // selected backwards
      edit_->setSelection(selectionStart_ + selectionLength_, -selectionLength_);
    } else {
      edit_->setSelection(selectionStart_, selectionLength_);
    }
  }
  FocusSetAside(const FocusSetAside&) = delete;
  FocusSetAside& operator=(const FocusSetAside&) = delete;

 private:
  Qt::FocusReason reason() const { return edit_ != nullptr ? Qt::PopupFocusReason : Qt::OtherFocusReason; }

  QPointer<QWidget> focused_;
  QPointer<QLineEdit> edit_;
  int cursor_ = 0;
  int selectionStart_ = -1;
  int selectionLength_ = 0;
};

// The printer's name, or for a printer that writes a file the file's name.
QString destinationOf(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty()) {
    return QFileInfo(printer.outputFileName()).fileName();
  }
  return printer.printerName();
}

PrintResult paintOnPrinter(QWidget& window, QPrinter& printer, const LoadRecord* record) {
  QPainter painter;
  if (!painter.begin(&printer)) return failed(kNotStarted);
  const int dotsPerInch = printer.resolution();
  // The painter's origin is the corner of the paintable area, not of the sheet.
  const QRect paintRect = printer.pageLayout().paintRectPixels(dotsPerInch);
  renderWindow(window, painter, QRect(QPoint(0, 0), paintRect.size()), dotsPerInch, record);
  if (!painter.end()) return failed(kNotFinished);
  return {true, QString(), false, destinationOf(printer)};
}

}  // namespace

PagePlacement placeOnPage(QSize windowSize, QSize paintArea, int dotsPerInch) {
  PagePlacement placement;
  if (windowSize.isEmpty() || paintArea.isEmpty()) return placement;
  const double natural = double(dotsPerInch) / kScreenDotsPerInch;
  const double fitWidth = double(paintArea.width()) / windowSize.width();
  const double fitHeight = double(paintArea.height()) / windowSize.height();
  placement.scale = std::min({natural, fitWidth, fitHeight});
  placement.offset = QPointF((paintArea.width() - windowSize.width() * placement.scale) / 2.0,
                             (paintArea.height() - windowSize.height() * placement.scale) / 2.0);
  return placement;
}

void renderWindow(QWidget& window, QPainter& painter, const QRect& area, int dotsPerInch,
                  const LoadRecord* record) {
  // Rendering straight onto a printer would make Qt go through a bitmap;
  // a recording keeps the lines and the text as drawing for the printer.
  QPicture picture;
  {
    const FocusSetAside focusAside(window);
    QPainter recorder(&picture);
    // The paper stays white: a printed sheet reads better without the
    // window's button-face background, and saves toner. The window fills
    // its background itself, which render() would print whatever its
    // flags; marked as painting every pixel itself it is left out, while
    // the window's controls print as the screen shows them (the blank
    // fields keep their grey).
    const bool opaque = window.testAttribute(Qt::WA_OpaquePaintEvent);
    window.setAttribute(Qt::WA_OpaquePaintEvent);
    window.render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
    window.setAttribute(Qt::WA_OpaquePaintEvent, opaque);
  }
  const int recordHeight = record != nullptr ? kRecordGap + qCeil(loadRecordHeight()) : 0;
  const QSize block(window.width(), window.height() + recordHeight);
  const PagePlacement placement = placeOnPage(block, area.size(), dotsPerInch);
  painter.save();
  painter.translate(QPointF(area.topLeft()) + placement.offset);
  painter.scale(placement.scale, placement.scale);
  painter.drawPicture(0, 0, picture);
  if (record != nullptr) {
    paintLoadRecord(painter, *record,
                    QRectF(0, window.height() + kRecordGap, window.width(), loadRecordHeight()));
  }
  painter.restore();
}

PrintResult printWindowOn(QWidget* window, QPrinter& printer, const LoadRecord* record) {
  if (window == nullptr || window->size().isEmpty()) return failed(kNoWindow);
  if (!printer.isValid()) return failed(kPrinterUnusable);
  // A replayed recording sizes its text by the device's dots per inch, so
  // the job runs in screen units; the output stays lines and text, which
  // the printer draws at its own full resolution.
  const int requestedResolution = printer.resolution();
  printer.setResolution(kScreenDotsPerInch);
  const PrintResult result = paintOnPrinter(*window, printer, record);
  printer.setResolution(requestedResolution);
  return result;
}

PrintResult printWindow(QWidget* window, const LoadRecord* record) {
  if (window == nullptr || window->size().isEmpty()) return failed(kNoWindow);
  const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
  if (printerInfo.isNull()) {
    PrintResult result = failed(kNoPrinter);
    result.noPrinter = true;
    return result;
  }
  QPrinter printer(printerInfo, QPrinter::HighResolution);
  // The window is wider than tall; on a sideways sheet it prints larger.
  if (window->width() > window->height()) printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(window->windowTitle().trimmed());
  return printWindowOn(window, printer, record);
}

}  // namespace wb
