#pragma once
// The records the window keeps: the one-step print to the default printer,
// the print dialog on Ctrl+P, the PDF save of PDF保存 into the records
// folder beside the program, and a row in the log for every record that
// went out. After a save a short note near the buttons names the file, with
// a link to its folder.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include "app/printing/printing.h"
#include "app/printing/record_log.h"

class QLabel;

namespace wb {

class MainWindow;

struct PrintedRecord {
  PrintResult print;
  LogResult log;  // the row of a printed record
};

class RecordOutput : public QObject {
  Q_OBJECT

 public:
  explicit RecordOutput(MainWindow& window);
  ~RecordOutput() override;

  // The folder records and the log go to: records, beside the stored file.
  QString recordsFolder() const;
  QString logPath() const;

  // One step to the default printer, the row logged; report() then tells
  // the user what went wrong, or offers the PDF when there is no printer.
  PrintedRecord printToDefault();
  void report(const PrintedRecord& printed);
  // The system's print dialog; OK prints the same page on its printer.
  void printWithDialog();
  // The page as a PDF in the records folder, or where the save dialog says
  // when the folder cannot take it.
  void savePdf();

  // The note near the buttons after a save; hidden when it has gone.
  QLabel* note() const { return note_; }
  // The path of the last saved record, empty before the first.
  const QString& lastSaved() const { return lastSaved_; }

 private:
  // The PDF's path, or empty when nothing was saved.
  QString saveTo(const LoadRecord& record, const QDateTime& at);
  QString askWhereToSave(const QString& problem, const QString& fileName);
  LogResult logRecord(const QDateTime& at, const QString& registration, const QString& destination);
  void reportLogProblem(const LogResult& log);
  void showSaved(const QString& path);
  void openFolder();

  MainWindow& window_;
  QLabel* note_ = nullptr;
  QTimer noteTimer_;
  QString lastSaved_;
};

}  // namespace wb
