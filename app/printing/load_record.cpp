/*
 * Turns a load sheet into a band of text and paints it. makeLoadRecord takes the figures and
 * wording out of the sheet as finished strings, so paintLoadRecord needs only the record, a
 * painter and an area. The registration and weighing date are not set here; a caller that wants
 * them printed fills them in before painting. loadRecordHeight and the painting use the same row
 * constants, so the room reserved matches the room used. Loads, conditions and blanks use the font
 * already on the painter, so helpers that change it put it back.
 */
#include "app/printing/load_record.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "chart/japanese_font.h"
#include "engine/conversions.h"
#include "engine/standing.h"

namespace wb {
namespace {

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString fieldText(const LoadSheet& sheet, int field) { return QString::fromStdString(sheet.txt.at(field)); }

// Rows of the band, in the window's pixels.
constexpr double kRowHeight = 14;
constexpr double kTitleRowHeight = 22;
constexpr double kBlanksGap = 12;
constexpr double kBlanksRowHeight = 26;
// Must equal the items loadsOf returns plus the header: a fifteenth figure would need 16 here, or
// its row would run into the gap above the blanks.
constexpr int kLoadRows = 15;              // a header and fourteen figures
// Comes to 10. The limits note takes the row after these, hence the + 1 where this is compared
// with kLoadRows.
constexpr int kConditionRows = 1 + 3 * 3;  // a header, three lines a condition

// The loads on the left, the conditions on the right; figures line up on
// their last digit.
constexpr double kLoadsCaptionLeft = 0;
constexpr double kLoadsWeightRight = 200;
constexpr double kLoadsMomentRight = 290;
// Starts 15 pixels past the loads' moment column. The verdicts begin another 330 in, so the band
// must be wider than 635 pixels for them to have any room.
constexpr double kConditionsLeft = 305;
// From here on, positions count from the conditions' left edge, not the band's.
constexpr double kWeightRight = 150;
constexpr double kMomentRight = 240;
constexpr double kCgRight = 310;
constexpr double kStandingLeft = 330;
constexpr double kExplanationIndent = 8;

// This figure is held as a number, so its text is made here. It stays empty unless the sheet shows
// standings, the number is finite and neither the fuel loaded nor the taxi fuel has an entry
// problem.
QString takeoffFuelText(const LoadSheet& sheet) {
  const bool formed = sheet.standingsShown() && std::isfinite(sheet.takeoffFuel) &&
                      sheet.entryProblems[FuelLoaded] == EntryProblem::None &&
                      sheet.entryProblems[TaxiFuel] == EntryProblem::None;
  return formed ? QString::fromStdString(numberText(sheet.takeoffFuel)) : QString();
}

std::vector<LoadRecordItem> loadsOf(const LoadSheet& sheet) {
  // A moment of -1 means the row has none and leaves that column empty; 0 still counts as a field.
  const auto entry = [&](int weight, int moment) {
    return LoadRecordItem{fromUtf8(entryCaption(weight)), fieldText(sheet, weight),
                          moment >= 0 ? fieldText(sheet, moment) : QString()};
  };
  return {
      entry(BasicWeight, BasicMoment),
      entry(Front1Weight, Front1Moment),
      entry(Front2Weight, Front2Moment),
      entry(Rear1Weight, Rear1Moment),
      entry(Rear2Weight, Rear2Moment),
      entry(NoseCargoWeight, NoseCargoMoment),
      entry(SeatCargoWeight, SeatCargoMoment),
      entry(AftCargoWeight, AftCargoMoment),
      entry(FuelLoaded, -1),
      {QStringLiteral("ランプ重量"), fieldText(sheet, RampWeight), QString()},
      entry(TaxiFuel, -1),
      {QStringLiteral("離陸時燃料"), takeoffFuelText(sheet), fieldText(sheet, TakeoffFuelMoment)},
      entry(FlightFuel, -1),
      {QStringLiteral("着陸時残燃料"), fieldText(sheet, LandingFuel), fieldText(sheet, LandingFuelMoment)},
  };
}

LoadRecordLine lineFor(const LoadSheet& sheet, LoadCondition condition) {
  const ConditionFields fields = conditionFields(condition);
  // Filled by position, so the order must stay that of LoadRecordLine's members. The three empty
  // strings are the verdict, explanation and limits, and stay empty when the sheet shows no
  // standings.
  LoadRecordLine line{fromUtf8(conditionCaption(condition)), fieldText(sheet, fields.weight),
                      fieldText(sheet, fields.moment), fieldText(sheet, fields.cg).trimmed(), {}, {}, {}};
  if (!sheet.standingsShown()) return line;
  line.verdict = fromUtf8(standingWord(sheet, condition));
  line.explanation = QString::fromStdString(standingSentence(sheet, condition));
  line.limits = QString::fromStdString(standingLimits(sheet, condition));
  return line;
}

// The box reaches 200 pixels to the left of the given edge, so figures end at the same x whatever
// their length.
void drawRight(QPainter& painter, double right, double top, const QString& text) {
  painter.drawText(QRectF(right - 200, top, 200, kRowHeight), Qt::AlignRight | Qt::AlignVCenter, text);
}

void drawLeft(QPainter& painter, double left, double top, double width, const QString& text) {
  painter.drawText(QRectF(left, top, width, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
}

// A text that would run past its room is set smaller, never cut. Returns
// the font to put back.
QFont fitFont(QPainter& painter, const QString& text, double width) {
  const QFont font = painter.font();
  const double advance = QFontMetricsF(font).horizontalAdvance(text);
  // A font sized in points reports a pixel size of -1 and is left alone. Otherwise the size
  // shrinks in proportion, rounded down: 11 pixels for a text 330 wide in a room of 300 gives 11 *
  // 300 / 330 = 10. It stops at 1 because Qt refuses a size of zero.
  if (advance > width && font.pixelSize() > 0) {
    QFont smaller = font;
    smaller.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * width / advance))));
    painter.setFont(smaller);
  }
  return font;
}

// Puts the font back, so one long sentence does not shrink the rows after it.
void drawFitted(QPainter& painter, double left, double top, double width, const QString& text) {
  const QFont font = fitFont(painter, text, width);
  drawLeft(painter, left, top, width, text);
  painter.setFont(font);
}

// Title and time share one rectangle, aligned to opposite ends. The line lies 22 pixels down,
// where the first row of loads begins.
void paintTitleRow(QPainter& painter, const LoadRecord& record, const QRectF& area) {
  const QRectF row(area.left(), area.top(), area.width(), kTitleRowHeight);
  painter.setFont(japaneseFont(9, true));
  painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, record.title.trimmed());
  painter.setFont(japaneseFont(9));
  painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("印刷日時 ") + record.printedAt);
  // The last pixel of the line is the band's last, not the one beyond it.
  painter.drawLine(QPointF(area.left(), row.bottom()), QPointF(area.right() - 1, row.bottom()));
}

void paintLoads(QPainter& painter, const LoadRecord& record, double left, double top) {
  // Holds top by reference and moves it down itself, so header and loads stack without a row
  // count.
  const auto row = [&](const LoadRecordItem& item) {
    drawLeft(painter, left + kLoadsCaptionLeft, top, kLoadsWeightRight - 60, item.caption);
    drawRight(painter, left + kLoadsWeightRight, top, item.weight);
    drawRight(painter, left + kLoadsMomentRight, top, item.moment);
    top += kRowHeight;
  };
  row({QStringLiteral("搭載"), QStringLiteral("重量 (Lbs)"), QStringLiteral("モーメント/100")});
  for (const LoadRecordItem& item : record.loads) row(item);
}

void paintConditions(QPainter& painter, const LoadRecord& record, double left, double top, double width) {
  const QFont plain = painter.font();
  QFont bold = plain;
  bold.setBold(true);
  // Reads top by reference, so it follows the loop below. A condition takes one row for its
  // figures and two for its sentences, which puts the three conditions at rows 1, 4 and 7 under
  // the header.
  const auto figures = [&](const LoadRecordLine& line) {
    drawLeft(painter, left, top, kWeightRight - 60, line.caption);
    drawRight(painter, left + kWeightRight, top, line.weight);
    drawRight(painter, left + kMomentRight, top, line.moment);
    drawRight(painter, left + kCgRight, top, line.cg);
  };
  figures({QStringLiteral("条件"), QStringLiteral("重量 (Lbs)"), QStringLiteral("モーメント/100"),
           QStringLiteral("重心 (in)"), {}, {}, {}});
  drawLeft(painter, left + kStandingLeft, top, width - kStandingLeft, QStringLiteral("判定"));
  for (const LoadRecordLine& line : record.conditions) {
    top += kRowHeight;
    figures(line);
    painter.setFont(bold);
    drawLeft(painter, left + kStandingLeft, top, width - kStandingLeft, line.verdict);
    // Plain again before the sentences: drawFitted measures with the painter's current font.
    painter.setFont(plain);
    const double indent = left + kExplanationIndent;
    drawFitted(painter, indent, top + kRowHeight, width - kExplanationIndent, line.explanation);
    drawFitted(painter, indent, top + 2 * kRowHeight, width - kExplanationIndent, line.limits);
    top += 2 * kRowHeight;
  }
}

// Labels with a line to write on after each; the chosen aircraft fills its
// own line, the others stay blank for the pen.
void paintBlanks(QPainter& painter, const LoadRecord& record, const QRectF& row) {
  // The registration's blank is wider: it may carry the date of weighing.
  struct Blank {
    QString label;
    double share;  // of the row's width
  };
  // The shares add up to 1, so the slots fill the row: 272, 176, 176 and 176 in a width of 800.
  static const std::array<Blank, 4> blanks{{{QStringLiteral("登録記号"), 0.34},
                                            {QStringLiteral("機長"), 0.22},
                                            {QStringLiteral("区間"), 0.22},
                                            {QStringLiteral("署名"), 0.22}}};
  double left = row.left();
  for (std::size_t i = 0; i < blanks.size(); ++i) {
    const double slot = row.width() * blanks[i].share;
    const QRectF label(left, row.top(), 60, row.height());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignBottom, blanks[i].label);
    const double baseline = row.bottom() - 1;
    // Starts 2 pixels past the label's box and stops 16 short of the next slot, so neighbouring
    // lines stay apart: 62 to 256 in a slot of 272.
    painter.drawLine(QPointF(left + 62, baseline), QPointF(left + slot - 16, baseline));
    // Only the first blank is ever filled, and a weighing date without a registration is not
    // printed.
    if (i == 0 && !record.registration.isEmpty()) {
      QString filled = record.registration;
      if (!record.weighingDate.isEmpty()) filled += QStringLiteral("（計量日 %1）").arg(record.weighingDate);
      // On the label's baseline, just above the line; set smaller rather
      // than run into the next blank.
      const QRectF space(left + 66, row.top(), slot - 84, row.height() - 2);
      // The space ends 2 pixels before the line does: 66 + 188 = 254 in a slot of 272.
      const QFont font = fitFont(painter, filled, space.width());
      painter.drawText(space, Qt::AlignLeft | Qt::AlignBottom, filled);
      painter.setFont(font);
    }
    left += slot;
  }
}

}  // namespace

LoadRecord makeLoadRecord(const LoadSheet& sheet, const QString& title, const QDateTime& printedAt) {
  LoadRecord record;
  record.title = title;
  // Written in the time zone the value carries; nothing is converted here.
  record.printedAt = printedAt.toString(QStringLiteral("yyyy/MM/dd HH:mm"));
  record.loads = loadsOf(sheet);
  for (LoadCondition condition : kConditions) {
    // Placed by the condition's own value, which must therefore be a valid index; at() throws on
    // one past the array.
    record.conditions.at(static_cast<std::size_t>(condition)) = lineFor(sheet, condition);
  }
  return record;
}

// 22 + 14 * max(15, 11) + 12 + 26 = 270 pixels. paintLoadRecord places its parts by the same sum,
// so the two must change together.
double loadRecordHeight() {
  return kTitleRowHeight + kRowHeight * (std::max(kLoadRows, kConditionRows + 1)) + kBlanksGap +
         kBlanksRowHeight;
}

void paintLoadRecord(QPainter& painter, const LoadRecord& record, const QRectF& area) {
  painter.save();
  // A pen of width 0 is cosmetic: it draws one device pixel wide however the painter is scaled.
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::NoBrush);
  paintTitleRow(painter, record, area);
  // Set after the title row, which leaves its own font behind; everything below inherits this one.
  painter.setFont(japaneseFont(8));
  const double top = area.top() + kTitleRowHeight;
  paintLoads(painter, record, area.left(), top);
  const double conditionsLeft = area.left() + kConditionsLeft;
  const double conditionsWidth = area.width() - kConditionsLeft;
  paintConditions(painter, record, conditionsLeft, top, conditionsWidth);
  // Row 10, directly under the last condition, which fills rows 7 to 9.
  drawLeft(painter, conditionsLeft, top + kRowHeight * kConditionRows, conditionsWidth,
           QStringLiteral("限界: 最大重量 5500 Lbs、重心限界は図の包絡線"));
  // Clears the longer of the two columns: 22 + 210 + 12 = 244 down, with the last 26 pixels left
  // for the blanks.
  const double blanksTop = top + kRowHeight * std::max(kLoadRows, kConditionRows + 1) + kBlanksGap;
  paintBlanks(painter, record, QRectF(area.left(), blanksTop, area.width(), kBlanksRowHeight));
  painter.restore();
}

}  // namespace wb
