#pragma once
// The load record kept as a PDF: the page that printing makes, written into
// the records folder beside the program under the name of its date and
// time (and the aircraft's registration), never over another file and
// never left half-written.

#include <QDateTime>
#include <QString>

class QIODevice;
class QWidget;

namespace wb {

struct LoadRecord;

inline constexpr const char* kRecordsFolderName = "records";

// yyyyMMdd-HHmm, or yyyyMMdd-HHmm-REGISTRATION; no ".pdf". Characters that
// a file name cannot hold on Windows become "_".
QString recordBaseName(const QDateTime& at, const QString& registration);

struct PdfSaveResult {
  bool saved = false;
  QString path;     // the file written
  QString problem;  // for the user when saved is false
};

// Writes the page into folder, made when missing, as baseName.pdf, or
// baseName-2.pdf, -3 … when the name is taken. The file is complete and on
// the disk under a temporary name before it takes its own.
PdfSaveResult saveRecordInFolder(QWidget& window, const LoadRecord& record, const QString& folder,
                                 const QString& baseName);

// Writes the page to path, replacing a file there: the user chose it in the
// save dialog, which asked first. Also written whole before it lands.
PdfSaveResult saveRecordAs(QWidget& window, const LoadRecord& record, const QString& path);

// The page as a PDF on device: A4 landscape, the window and the record
// drawn as lines and text.
bool writeRecordPdf(QWidget& window, const LoadRecord& record, QIODevice& device);

}  // namespace wb
