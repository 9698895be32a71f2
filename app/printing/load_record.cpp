#include "app/printing/load_record.h"

#include <QFontMetricsF>
#include <QPainter>

#include "chart/japanese_font.h"

namespace wb {
namespace {

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Rows of the band, in the window's pixels.
constexpr double kRowHeight = 18;
constexpr double kTitleRowHeight = 22;
constexpr double kBlanksGap = 16;
constexpr double kBlanksRowHeight = 26;

// Columns of the condition table: left edges, and the right edges of the
// figures, which line up on their last digit.
constexpr double kCaptionLeft = 0;
constexpr double kWeightRight = 200;
constexpr double kMomentRight = 320;
constexpr double kCgRight = 420;
constexpr double kVerdictLeft = 460;

QString verdictWords(const Judgement& judgement) {
  QString words = fromUtf8(verdictText(judgement.verdict));
  if (isOutside(judgement.verdict)) {
    words += QStringLiteral("（") + QString::fromStdString(marginText(judgement)) +
             QStringLiteral("）");
  }
  return words;
}

LoadRecordLine lineFor(const LoadSheet& sheet, LoadCondition condition) {
  const ConditionFields fields = conditionFields(condition);
  return {fromUtf8(conditionCaption(condition)),
          QString::fromStdString(sheet.txt[fields.weight]),
          QString::fromStdString(sheet.txt[fields.moment]),
          QString::fromStdString(sheet.txt[fields.cg]).trimmed(),
          verdictWords(sheet.judgement(condition))};
}

void drawRight(QPainter& painter, double right, double top, const QString& text) {
  painter.drawText(QRectF(right - 200, top, 200, kRowHeight), Qt::AlignRight | Qt::AlignVCenter, text);
}

void drawLeft(QPainter& painter, double left, double top, double width, const QString& text) {
  painter.drawText(QRectF(left, top, width, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void paintTitleRow(QPainter& painter, const LoadRecord& record, const QRectF& area) {
  const QRectF row(area.left(), area.top(), area.width(), kTitleRowHeight);
  painter.setFont(japaneseFont(9, true));
  painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, record.title.trimmed());
  painter.setFont(japaneseFont(9));
  painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("印刷日時 ") + record.printedAt);
  painter.drawLine(QPointF(area.left(), row.bottom()), QPointF(area.right(), row.bottom()));
}

void paintConditionRow(QPainter& painter, double left, double top, const LoadRecordLine& line,
                       double width) {
  drawLeft(painter, left + kCaptionLeft, top, kWeightRight - 100, line.caption);
  drawRight(painter, left + kWeightRight, top, line.weight);
  drawRight(painter, left + kMomentRight, top, line.moment);
  drawRight(painter, left + kCgRight, top, line.cg);
  drawLeft(painter, left + kVerdictLeft, top, width - kVerdictLeft, line.verdict);
}

// The chosen aircraft on the line after 登録記号, its weighing date beside
// it, the font made smaller where the slot is too narrow for both.
void paintAircraft(QPainter& painter, const LoadRecord& record, const QRectF& line) {
  if (record.registration.isEmpty()) return;
  QString text = record.registration;
  if (!record.weighingDate.isEmpty()) text += QStringLiteral("  計量日 ") + record.weighingDate;
  painter.save();
  QFont font = painter.font();
  for (int size = 9; size > 5 && QFontMetricsF(font, painter.device()).horizontalAdvance(text) > line.width(); --size) {
    font.setPointSize(size - 1);
  }
  painter.setFont(font);
  painter.drawText(line, Qt::AlignLeft | Qt::AlignBottom, text);
  painter.restore();
}

// Labels with a line to write on after each.
void paintBlanks(QPainter& painter, const QRectF& row, const LoadRecord& record) {
  static const std::array<QString, 4> labels{QStringLiteral("登録記号"), QStringLiteral("機長"),
                                             QStringLiteral("区間"), QStringLiteral("署名")};
  const double slot = row.width() / labels.size();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const double left = row.left() + slot * static_cast<double>(i);
    const QRectF label(left, row.top(), 60, row.height());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignBottom, labels[i]);
    const double baseline = row.bottom() - 1;
    painter.drawLine(QPointF(left + 62, baseline), QPointF(left + slot - 16, baseline));
    if (i == 0) paintAircraft(painter, record, QRectF(left + 64, row.top(), slot - 82, row.height() - 3));
  }
}

}  // namespace

LoadRecord makeLoadRecord(const LoadSheet& sheet, const QString& title, const QDateTime& printedAt) {
  LoadRecord record;
  record.title = title;
  record.printedAt = printedAt.toString(QStringLiteral("yyyy/MM/dd HH:mm"));
  for (LoadCondition condition : kConditions) {
    record.conditions.at(static_cast<std::size_t>(condition)) = lineFor(sheet, condition);
  }
  return record;
}

double loadRecordHeight() {
  return kTitleRowHeight + kRowHeight * (1 + kConditionCount + 1) + kBlanksGap + kBlanksRowHeight;
}

void paintLoadRecord(QPainter& painter, const LoadRecord& record, const QRectF& area) {
  painter.save();
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::NoBrush);
  paintTitleRow(painter, record, area);
  painter.setFont(japaneseFont(9));
  double top = area.top() + kTitleRowHeight;
  paintConditionRow(painter, area.left(), top,
                    {QStringLiteral("条件"), QStringLiteral("重量 (Lbs)"),
                     QStringLiteral("モーメント/100"), QStringLiteral("重心 (in)"),
                     QStringLiteral("判定")},
                    area.width());
  for (const LoadRecordLine& line : record.conditions) {
    top += kRowHeight;
    paintConditionRow(painter, area.left(), top, line, area.width());
  }
  top += kRowHeight;
  drawLeft(painter, area.left(), top, area.width(),
           QStringLiteral("限界: 最大重量 5500 Lbs、重心限界は図の包絡線"));
  top += kRowHeight + kBlanksGap;
  paintBlanks(painter, QRectF(area.left(), top, area.width(), kBlanksRowHeight), record);
  painter.restore();
}

}  // namespace wb
