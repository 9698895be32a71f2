#pragma once
// The load record printed below the window: what a pilot files and signs.
// The window's title and the time of printing, for each plotted condition
// its figures and the verdict in words, the limits used, and blank lines to
// fill in by hand. Printed as black text and lines, legible in greyscale.

#include <QDateTime>
#include <QRectF>
#include <QString>
#include <array>
#include <vector>

#include "engine/load_sheet.h"

class QPainter;

namespace wb {

// One row of the loads: an entry or a fuel figure, as the sheet shows it.
struct LoadRecordItem {
  QString caption;
  QString weight;
  QString moment;
};

struct LoadRecordLine {
  QString caption;      // 無燃料重量, 離陸重量, 着陸重量
  QString weight;       // as the sheet shows them; empty when it shows none
  QString moment;
  QString cg;           // the CG text without its leading space, or "---"
  QString verdict;      // the standing: 限界内, the reason, or 判定なし; empty on a blank sheet
  QString explanation;  // the comparison with its margin, or why there is no verdict
  QString limits;       // the limits at the condition's weight, when judged
};

struct LoadRecord {
  QString title;
  QString printedAt;  // local time, yyyy/MM/dd HH:mm
  // The aircraft chosen by its registration, and the date of its weighing;
  // both empty when none is chosen (the line is then left blank to write on).
  QString registration;
  QString weighingDate;
  std::vector<LoadRecordItem> loads;  // basic figures, each load, the fuel figures
  std::array<LoadRecordLine, kConditionCount> conditions;
};

LoadRecord makeLoadRecord(const LoadSheet& sheet, const QString& title, const QDateTime& printedAt);

// The band's height in the window's pixels (96 to the inch).
double loadRecordHeight();

// Draws the record into area, in black.
void paintLoadRecord(QPainter& painter, const LoadRecord& record, const QRectF& area);

}  // namespace wb
