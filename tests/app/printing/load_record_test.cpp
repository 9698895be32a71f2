// What the record band below the printed window draws: a line to sign on in
// each of its four blanks, the chosen aircraft on the first, and every
// sentence of a long loading within the band.

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <array>

#include "app/printing/load_record.h"
#include "engine/load_sheet.h"
#include "tests/support/gui_test.h"

namespace {

// The aft take-off of one moment/100 beyond its limit, with the longest
// sentences a loading gives.
wb::LoadRecord longRecord(const QString& registration = {}) {
  wb::LoadSheet sheet;
  const std::pair<int, const char*> entries[] = {{0, "4012"}, {1, "3125"}, {2, "170"}, {6, "200"}, {8, "150"},
                                                 {12, "200"}, {14, "120"}, {18, "180"}, {22, "24.5"}, {26, "20"}};
  for (const auto& [field, text] : entries) sheet.txt.at(static_cast<std::size_t>(field)) = text;
  struct Silent final : wb::SheetView {
    void showResults(const wb::LoadSheet&) override {}
    void showWarning(std::string_view) override {}
    void selectAndFocus(int) override {}
  } view;
  wb::calcLoad(sheet, view);
  wb::LoadRecord record = wb::makeLoadRecord(sheet, QStringLiteral(" Quillmont 26 TARVEN"),
                                             QDateTime(QDate(2027, 1, 3), QTime(14, 5)));
  record.registration = registration;
  if (!registration.isEmpty()) record.weighingDate = QStringLiteral("2026/05/14");
  return record;
}

constexpr int kMargin = 40;  // white around the band, to see ink beyond it

QImage painted(const wb::LoadRecord& record) {
  const QSizeF band(831, wb::loadRecordHeight());
  QImage image(qCeil(band.width()) + 2 * kMargin, qCeil(band.height()) + 2 * kMargin, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  wb::paintLoadRecord(painter, record, QRectF(QPointF(kMargin, kMargin), band));
  return image;
}

bool isInk(QRgb pixel) { return qGray(pixel) < 128; }

// The longest run of ink along one row, between two columns.
int longestRun(const QImage& image, int y, int from, int to) {
  int longest = 0, run = 0;
  for (int x = from; x < to; ++x) {
    run = isInk(image.pixel(x, y)) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

}  // namespace

class LoadRecordTest : public wbtest::GuiTest {
  Q_OBJECT

 private slots:
  // Each blank of the bottom row (the registration's a third of the row,
  // the other three alike) holds a line at least half its width long, in
  // the band's last rows.
  void everyBlankHasALineToSignOn() {
    const QImage image = painted(longRecord());
    const int bottom = kMargin + qCeil(wb::loadRecordHeight());
    const std::array<double, 5> edges{0, 0.34, 0.56, 0.78, 1.0};
    for (int slot = 0; slot < 4; ++slot) {
      const int from = kMargin + qRound(831 * edges[slot]), to = kMargin + qRound(831 * edges[slot + 1]);
      int best = 0;
      for (int y = bottom - 6; y < bottom; ++y) best = std::max(best, longestRun(image, y, from, to));
      QVERIFY2(best > (to - from) / 2, qPrintable(QStringLiteral("blank %1: a line of %2 pixels").arg(slot).arg(best)));
    }
  }

  // The chosen aircraft is written on the first blank, above its line;
  // the other blanks stay empty for the pen.
  void registrationFillsTheFirstBlankOnly() {
    const QImage blank = painted(longRecord());
    const QImage filled = painted(longRecord(QStringLiteral("JA4123")));
    QRect changed;
    for (int y = 0; y < blank.height(); ++y) {
      for (int x = 0; x < blank.width(); ++x) {
        if (blank.pixel(x, y) != filled.pixel(x, y)) changed |= QRect(x, y, 1, 1);
      }
    }
    QVERIFY(!changed.isEmpty());
    QVERIFY2(changed.right() < kMargin + 831 * 0.34, qPrintable(QString::number(changed.right())));
    QVERIFY(changed.top() > kMargin + wb::loadRecordHeight() - 30);
  }

  // Nothing is drawn beyond the band, however long a sentence.
  void everythingStaysWithinTheBand() {
    const QImage image = painted(longRecord());
    const QRect band(kMargin, kMargin, 831, qCeil(wb::loadRecordHeight()));
    int inkInBand = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (!isInk(image.pixel(x, y))) continue;
        QVERIFY2(band.contains(x, y), qPrintable(QStringLiteral("ink at %1, %2").arg(x).arg(y)));
        ++inkInBand;
      }
    }
    QVERIFY(inkInBand > 1000);
  }
};

WBTEST_GUI_MAIN(LoadRecordTest)
#include "load_record_test.moc"
