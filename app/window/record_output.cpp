/*
 * Sends the load record out by three routes: straight to the default printer, through the print
 * dialog, or as a PDF. Each route hides the saved-file note, reads the window's clock for the
 * record or its row, produces the output and appends a log row only once the output has succeeded.
 * Printing to the default printer is split in two, so the caller can act between the print and the
 * boxes that report on it. The last saved path is the state that outlives a save: it decides which
 * folder is opened later.
 */
#include "app/window/record_output.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QUrl>

#include "app/printing/record_pdf.h"
#include "app/window/main_window.h"
#include "app/window/sheet_layout.h"
#include "chart/japanese_font.h"
#include "chart/twips.h"

namespace wb {
namespace {

// Above the buttons, over the free space at the top of the chart.
constexpr int kNoteLeftTwips = 6960;
constexpr int kNoteTopTwips = 15;
constexpr int kNoteWidthTwips = 11655 - 6960;
// The width is the right edge less the left: 11655 - 6960 = 4695 twips.
constexpr int kNoteHeightTwips = 255;
// Long enough to read the name; no box to dismiss after every save.
constexpr int kNoteMilliseconds = 15000;

const QString kPrintFailed = QStringLiteral("印刷できませんでした。\n");

QPushButton* saveButton(MainWindow& window) {
  return window.cmd(static_cast<int>(ButtonRole::SavePdf));
}

}  // namespace

RecordOutput::RecordOutput(MainWindow& window) : window_(window) {
  note_ = new QLabel(&window);
  note_->setGeometry(twipsRect(kNoteLeftTwips, kNoteTopTwips, kNoteWidthTwips, kNoteHeightTwips));
  note_->setFont(japaneseFont(9));
  // Rich text is needed for the link, so any file name put into the note must be HTML-escaped
  // first.
  note_->setTextFormat(Qt::RichText);
  note_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  note_->hide();
  connect(note_, &QLabel::linkActivated, this, &RecordOutput::openFolder);
  noteTimer_.setSingleShot(true);
  noteTimer_.setInterval(kNoteMilliseconds);
  connect(&noteTimer_, &QTimer::timeout, note_, &QLabel::hide);

  QPushButton* save = saveButton(window);
  auto* openAction = new QAction(QStringLiteral("フォルダーを開く"), save);
  connect(openAction, &QAction::triggered, this, &RecordOutput::openFolder);
  save->addAction(openAction);
  // Right-clicking the save button lists its actions, so the folder can be opened without the
  // note.
  save->setContextMenuPolicy(Qt::ActionsContextMenu);

  // From any control of the window, the fields included.
  auto* printShortcut = new QShortcut(QKeySequence::Print, &window);
  connect(printShortcut, &QShortcut::activated, this, &RecordOutput::printWithDialog);
}

RecordOutput::~RecordOutput() = default;

QString RecordOutput::recordsFolder() const {
  return QFileInfo(window_.storedFiguresPath()).absoluteDir().filePath(QString::fromUtf8(kRecordsFolderName));
}

QString RecordOutput::logPath() const {
  return QDir(recordsFolder()).filePath(QString::fromUtf8(kLogFileName));
}

PrintedRecord RecordOutput::printToDefault() {
  note_->hide();  // the note is no part of the page
  const QDateTime at = window_.now();
  // The log result starts as written with no problem, so a print that failed, and so gets no row,
  // carries no log problem.
  PrintedRecord printed{window_.print(), {true, {}}};
  if (printed.print.printed) {
    printed.log = logRecord(at, window_.loadRecordAt(at).registration, printed.print.destination);
  }
  return printed;
}

// Kept apart from printToDefault() because it may open a box: Navigation takes its hourglass down
// between the two calls.
void RecordOutput::report(const PrintedRecord& printed) {
  if (printed.print.printed) {
    reportLogProblem(printed.log);
  } else if (printed.print.noPrinter) {
    if (window_.askToConfirm(kPrintFailed + printed.print.problem +
                                 QStringLiteral("\nかわりにPDFとして保存しますか？"),
                             QStringLiteral("PDF保存"))) {
      savePdf();
    }
  } else {
    window_.showMessage(kPrintFailed + printed.print.problem);
  }
}

void RecordOutput::printWithDialog() {
  note_->hide();
  QPrinter printer(QPrinter::HighResolution);
  // The window is wider than tall; on a sideways sheet it prints larger.
  if (window_.width() > window_.height()) printer.setPageOrientation(QPageLayout::Landscape);
  // The window title begins with a space, which the print job's name drops.
  printer.setDocName(window_.windowTitle().trimmed());
#ifdef Q_OS_WIN
  // Windows' print dialog serves installed printers only: with none it
  // would not open at all, and Ctrl+P would seem to do nothing.
  if (printer.outputFormat() != QPrinter::NativeFormat) {
    // The same result as a default print without a printer, so report() offers the PDF here too.
    report({{false, QStringLiteral("プリンターが見つかりません。"), true}, {true, {}}});
    return;
  }
#endif
  QPrintDialog dialog(&printer, &window_);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  if (dialog.exec() != QDialog::Accepted) return;
  // Read after the dialog closes, so time spent in it does not count; the page's record and the
  // log row share this one time.
  const QDateTime at = window_.now();
  const LoadRecord record = window_.loadRecordAt(at);
  const PrintResult result = printWindowOn(&window_, printer, &record);
  if (!result.printed) {
    window_.showMessage(kPrintFailed + result.problem);
    return;
  }
  reportLogProblem(logRecord(at, record.registration, result.destination));
}

void RecordOutput::savePdf() {
  note_->hide();
  const QDateTime at = window_.now();
  const LoadRecord record = window_.loadRecordAt(at);
  const QString path = saveTo(record, at);
  // Empty after a cancelled dialog or a failure already shown to the user; neither leaves a row or
  // a note.
  if (path.isEmpty()) return;
  // A record kept elsewhere is named in the log by its whole path.
  const bool inRecords = QFileInfo(path).absolutePath() == QFileInfo(recordsFolder()).absoluteFilePath();
  const LogResult log =
      logRecord(at, record.registration, inRecords ? QFileInfo(path).fileName() : QDir::toNativeSeparators(path));
  // The note comes before the log report, whose box waits for an answer.
  showSaved(path);
  reportLogProblem(log);
}

// Tries the records folder first and asks for a place only when that fails. The chosen place gets
// one attempt; if it fails too, the user is told and the path comes back empty.
QString RecordOutput::saveTo(const LoadRecord& record, const QDateTime& at) {
  const QString baseName = recordBaseName(at, record.registration);
  const PdfSaveResult kept = saveRecordInFolder(window_, record, recordsFolder(), baseName);
  if (kept.saved) return kept.path;
  const QString chosen = askWhereToSave(kept.problem, baseName + QStringLiteral(".pdf"));
  if (chosen.isEmpty()) return {};
  const PdfSaveResult elsewhere = saveRecordAs(window_, record, chosen);
  if (elsewhere.saved) return elsewhere.path;
  window_.showMessage(QStringLiteral("PDFを保存できませんでした。\n") + elsewhere.problem);
  return {};
}

QString RecordOutput::askWhereToSave(const QString& problem, const QString& fileName) {
  const QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The reason the records folder failed goes into the dialog's title, so no separate box precedes
  // it.
  QFileDialog dialog(&window_, QStringLiteral("PDFの保存先 — %1").arg(problem),
                     QDir(start).filePath(fileName), QStringLiteral("PDF (*.pdf)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

LogResult RecordOutput::logRecord(const QDateTime& at, const QString& registration,
                                  const QString& destination) {
  // mkdir also returns false for a folder that already exists, so its result tells nothing here.
  // It makes one level only: the stored file's own folder must exist.
  QDir().mkdir(recordsFolder());  // a print may come before any save
  const LogEntry entry{at, registration, destination, QString::fromUtf8(kVersionText)};
  // The row's figures come from the live sheet, not from the record, so the row must be appended
  // before the sheet changes.
  return appendLogRow(logPath(), logFields(window_.sheet(), entry));
}

// The record went out all the same; only its row is missing.
void RecordOutput::reportLogProblem(const LogResult& log) {
  if (log.written) return;
  window_.showMessage(log.problem + QStringLiteral("\n記録は出力されましたが、記録の一覧には残っていません。"));
}

void RecordOutput::showSaved(const QString& path) {
  lastSaved_ = path;
  const QString shown = QDir::toNativeSeparators(path);
  saveButton(window_)->setToolTip(QStringLiteral("保存しました: %1").arg(shown));
  note_->setToolTip(shown);
  // The link's target is a mere placeholder: openFolder() takes no argument and works from the
  // last saved path.
  note_->setText(QStringLiteral("保存しました: %1　<a href=\"folder\">フォルダーを開く</a>")
                     .arg(QFileInfo(path).fileName().toHtmlEscaped()));
  note_->raise();
  note_->show();
  // Starting a running timer restarts it, so a second save within 15 seconds gets its full time.
  noteTimer_.start();
}

// After a save elsewhere this opens that file's folder, even once the note has gone; before the
// first save it opens the records folder.
void RecordOutput::openFolder() {
  const QString folder = lastSaved_.isEmpty() ? recordsFolder() : QFileInfo(lastSaved_).absolutePath();
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace wb
