#pragma once
// The log of the records kept: one row in log.csv for every record printed
// or saved, with the entries as typed, each condition's figures and verdict,
// where the record went and the program's version. A spreadsheet opens it
// as it is: UTF-8 with a byte-order mark, CR LF, a header row first. Rows
// are only ever added; nothing of the file is rewritten.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "engine/load_sheet.h"

namespace wb {

inline constexpr const char* kLogFileName = "log.csv";

// What one row says, besides the sheet.
struct LogEntry {
  QDateTime at;          // the time of printing or saving
  QString registration;  // the chosen aircraft's, or empty
  QString destination;   // the printer's name, or the PDF's file name
  QString version;       // the program's, as its title shows it
};

// The names of the columns, in order.
QStringList logHeader();

// One row's fields, in the header's order.
QStringList logFields(const LoadSheet& sheet, const LogEntry& entry);

// ISO 8601 with the offset from UTC: 2027-01-03T14:05:00+09:00.
QString isoTimeWithOffset(const QDateTime& at);

// The fields as one CSV line ending in CR LF, UTF-8; a field holding a
// comma, a double quote, a line break or a blank at either end is quoted.
QByteArray csvLine(const QStringList& fields);

struct LogResult {
  bool written = false;
  QString problem;  // for the user when written is false
};

// Appends the line to the log at logPath, with the byte-order mark and the
// header first when the file is new or empty, and waits until the system
// has it on the disk.
LogResult appendLogRow(const QString& logPath, const QStringList& fields);

}  // namespace wb
