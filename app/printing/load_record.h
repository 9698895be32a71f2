#pragma once
// The load record printed below the window: what a pilot files and signs.
// The window's title and the time of printing, for each plotted condition
// its figures and the verdict in words, the limits used, and blank lines to
// fill in by hand. Printed as black text and lines, legible in greyscale.

#include <QDateTime>
#include <QRectF>
#include <QString>
#include <array>

#include "engine/load_sheet.h"

class QPainter;

namespace wb {

struct LoadRecordLine {
  QString caption;  // 無燃料重量, 離陸重量, 着陸重量
  QString weight;   // as the sheet shows them; empty when it shows none
  QString moment;
  QString cg;       // the CG text without its leading space, or "---"
  QString verdict;  // 限界内, the reason with its margin, or 判定なし
};

struct LoadRecord {
  QString title;
  QString printedAt;  // local time, yyyy/MM/dd HH:mm
  // The aircraft chosen by its registration, and the date of its weighing;
  // both empty when none is chosen (the line is then left blank to write on).
  QString registration;
  QString weighingDate;
  std::array<LoadRecordLine, kConditionCount> conditions;
};

LoadRecord makeLoadRecord(const LoadSheet& sheet, const QString& title, const QDateTime& printedAt);

// The band's height in the window's pixels (96 to the inch).
double loadRecordHeight();

// Draws the record into area, in black.
void paintLoadRecord(QPainter& painter, const LoadRecord& record, const QRectF& area);

}  // namespace wb
