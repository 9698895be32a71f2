// The floor for a key press: the same visible work as qv26wb's window, done
// as cheaply as Qt allows. One widget of the window's size whose static
// parts (the chart face, captions, field frames, buttons, all grabbed once
// from a real window with empty fields) are one pixmap; each key edits the
// seat entry and runs the real calcLoad, and only the field texts and
// markers that changed are repainted, as QStaticText over the pixmap.
// scripts/measure.sh sets window_keypress beside it; both are driven by
// bench/perf/key_press_rounds.h.
// Usage: floor_window [presses] [samples-file]

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QStaticText>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <utility>

#include "app/window/main_window.h"
#include "app/window/sheet_layout.h"
#include "app/window/start_up.h"
#include "bench/perf/key_press_rounds.h"
#include "chart/chart_face.h"
#include "chart/chart_tables.h"
#include "chart/japanese_font.h"
#include "chart/load_markers.h"
#include "chart/marker_drawing.h"
#include "chart/twips.h"
#include "engine/load_sheet.h"

namespace {

using wb::kFieldCount;

// Inside the 2-pixel frame, and the line edit's own 2-pixel margin.
constexpr int kFrame = 2;
constexpr int kTextMargin = 4;

// The frame itself is part of the pixmap and does not change, so a field's repaint stays inside
// it. setShown gets this rectangle to update and paintEvent tests the same one against the exposed
// region; the two must agree.
QRect fieldInterior(const wb::FieldSpec& row) {
  return wb::twipsRect(wb::columnLeft(row.column), row.top, wb::kFieldWidthTwips,
                       wb::kFieldHeightTwips)
      .adjusted(kFrame, kFrame, -kFrame, -kFrame);
}

QRectF captionBox(const wb::CaptionSpec& row) {
  return wb::twipsRectF(row.left, row.top, row.width, row.height);
}

// A text that is drawn where it changed and nowhere else.
struct ShownText {
  // Kept in the sheet's own string type, so an unchanged text is recognised without a conversion
  // or a new layout.
  std::string text;
  QStaticText layout;
};

// A key press edits the sheet and runs calcLoad with this widget as its view; showResults compares
// the results with what is already shown and queues updates for the differences, and paintEvent
// later restores the pixmap there and draws the texts over it.
class FloorWindow : public QWidget, public wb::SheetView {
 public:
  explicit FloorWindow(QPixmap staticParts) : staticParts_(std::move(staticParts)) {
    setFixedSize(wb::twipsRect(0, 0, wb::kClientWidthTwips, wb::kClientHeightTwips).size());
    // The pixmap covers whatever is exposed, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    for (ShownText& shown : fields_) shown.layout.setPerformanceHint(QStaticText::AggressiveCaching);
    for (ShownText& shown : gallons_) shown.layout.setPerformanceHint(QStaticText::AggressiveCaching);
    for (QStaticText& caption : captions_) caption.setPerformanceHint(QStaticText::AggressiveCaching);
    plus_.setText(QStringLiteral("+"));
    plus_.setPerformanceHint(QStaticText::AggressiveCaching);
    // The fonts are members with initialisers, so they exist before the constructor's body runs.
    plus_.prepare(QTransform(), markerFont_);
  }

  wb::LoadSheet& sheet() { return sheet_; }
  int warnings() const { return warnings_; }

  // Every result of the pass, and the markers: only what changed is marked
  // for repainting.
  void showResults(const wb::LoadSheet& sheet) override {
    for (const wb::FieldSpec& row : wb::kFields) {
      setShown(fields_[static_cast<std::size_t>(row.index)], sheet.txt.at(row.index),
               fieldInterior(row), row.look == wb::Look::Result ? resultFont_ : plainFont_);
    }
    for (int i = 0; i < wb::kGallonLabelCount; ++i) {
      const wb::CaptionSpec& row = wb::kCaptions.at(wb::kFirstGallonLabel + i);
      setShown(gallons_[static_cast<std::size_t>(i)], sheet.gallonLabels.at(i),
               captionBox(row).toAlignedRect(), plainFont_);
    }
    const wb::MarkerSet placed = wb::placeMarkers(sheet);
    for (std::size_t i = 0; i < placed.size(); ++i) {
      if (placed[i] == markers_[i]) continue;
      // markerArea reads markers_ and captions_, so the old place has to be queued before they are
      // overwritten, or the old marker would stay on the screen. The second update needs the new
      // caption laid out first, since the area depends on its size. A hidden marker gives an empty
      // rectangle, which queues nothing.
      update(markerArea(i));
      markers_[i] = placed[i];
      captions_[i].setText(QString::fromStdString(placed[i].caption));
      captions_[i].prepare(QTransform(), captionFont_);
      update(markerArea(i));
    }
  }
  // Counted so that main can reject a run in which a pass warned.
  void showWarning(std::string_view) override { ++warnings_; }
  void selectAndFocus(int) override {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    std::string& seat = sheet_.txt[2];
    // Backspace is tested before the text because its key event can carry a control character,
    // which would otherwise be appended. A Backspace on an empty entry or a key after the third
    // character returns without a pass.
    if (event->key() == Qt::Key_Backspace) {
      if (seat.empty()) return;
      seat.pop_back();
    } else if (!event->text().isEmpty() && seat.size() < 3) {
      seat += event->text().toStdString();
    } else {
      return;
    }
    sheet_.warned = 0;
    const wb::FieldSpec& row = wb::kFields[2];
    // The typed text is queued before the pass; showResults then finds it equal and does not lay
    // it out again.
    setShown(fields_[2], seat, fieldInterior(row), plainFont_);
    wb::calcLoad(sheet_, *this);
  }

  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    const QRegion& exposed = event->region();
    const double ratio = staticParts_.devicePixelRatio();
    for (const QRect& rect : exposed) {
      // Exposed rectangles are in logical pixels, the pixmap's source in device pixels: at a ratio
      // of 2, a rectangle at x 10 and 20 wide is read from x 20, 40 wide.
      const QRectF source(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio,
                          rect.height() * ratio);
      painter.drawPixmap(QRectF(rect), staticParts_, source);
    }
    for (const wb::FieldSpec& row : wb::kFields) {
      const QRect interior = fieldInterior(row);
      if (!exposed.intersects(interior)) continue;
      const ShownText& shown = fields_[static_cast<std::size_t>(row.index)];
      if (shown.text.empty()) continue;
      const bool result = row.look == wb::Look::Result;
      painter.setFont(result ? resultFont_ : plainFont_);
      painter.setPen(palette().color(result ? QPalette::Highlight : QPalette::Text));
      const QFontMetricsF& metrics = result ? resultMetrics_ : plainMetrics_;
      // The interior already lies 2 pixels inside the field, so the 4-pixel text margin takes only
      // 2 more on each side.
      const QRectF text = QRectF(interior).adjusted(kTextMargin - kFrame, 0, kFrame - kTextMargin, 0);
      const double width = shown.layout.size().width();
      // drawStaticText takes the top-left corner, so the alignment is worked out from the laid-out
      // width: a text 30 wide with its right edge at 100 starts at 70.
      const double left = row.align == wb::Align::Right    ? text.right() - width
                          : row.align == wb::Align::Centre ? text.center().x() - width / 2
                                                           : text.left();
      painter.drawStaticText(QPointF(left, text.center().y() - metrics.height() / 2), shown.layout);
    }
    painter.setFont(plainFont_);
    painter.setPen(palette().color(QPalette::ButtonText));
    for (int i = 0; i < wb::kGallonLabelCount; ++i) {
      const QRectF box = captionBox(wb::kCaptions.at(wb::kFirstGallonLabel + i));
      // Rounded outwards in the same way as the rectangle showResults queues for this label.
      if (exposed.intersects(box.toAlignedRect())) {
        painter.drawStaticText(box.topLeft(), gallons_[static_cast<std::size_t>(i)].layout);
      }
    }
    const wb::chart::Rgb red = wb::chart::kDarkRed;
    painter.setPen(QColor(red.red, red.green, red.blue));
    for (std::size_t i = 0; i < markers_.size(); ++i) {
      const wb::MarkerPlacement& marker = markers_[i];
      if (!marker.shown || !exposed.intersects(markerArea(i))) continue;
      const QRectF box = wb::chart::markerRect(marker);
      painter.setFont(markerFont_);
      painter.drawStaticText(box.center() - QPointF(plus_.size().width(), plus_.size().height()) / 2,
                             plus_);
      painter.setFont(captionFont_);
      painter.drawStaticText(wb::twipsPoint(marker.captionLeft, marker.captionTop), captions_[i]);
    }
    // The envelope and the top weight line lie over the markers.
    using namespace wb::chart;
    const std::span<const ChartLine> weightLines(kWeightLines);
    paintLines(painter, kEnvelope, kEnvelopeFamily, exposed);
    // Weight lines before this index are not drawn again here, as they do not lie over the
    // markers.
    paintLines(painter, weightLines.subspan(kWeightLinesUnderGrid), kWeightFamily, exposed);
  }

 private:
  // The early return is what keeps an unchanged text from being repainted. The font must be the
  // one paintEvent sets for this text, or the prepared layout would have to be made again while
  // painting. The whole rectangle is queued, not just the new text's width, so that a shorter text
  // also clears the end of a longer one.
  void setShown(ShownText& shown, const std::string& text, const QRect& where, const QFont& font) {
    if (shown.text == text) return;
    shown.text = text;
    shown.layout.setText(QString::fromStdString(text));
    shown.layout.prepare(QTransform(), font);
    update(where);
  }

  QRect markerArea(std::size_t i) const {
    const wb::MarkerPlacement& marker = markers_[i];
    if (!marker.shown) return {};
    const QRectF caption(wb::twipsPoint(marker.captionLeft, marker.captionTop),
                         captions_[i].size());
    // Three pixels more on each side leave room for ink that reaches beyond the marker's box or
    // the caption's measured size.
    return (wb::chart::markerRect(marker) | caption).adjusted(-3, -3, 3, 3).toAlignedRect();
  }

  QPixmap staticParts_;
  wb::LoadSheet sheet_;
  std::array<ShownText, kFieldCount> fields_;
  std::array<ShownText, wb::kGallonLabelCount> gallons_;
  wb::MarkerSet markers_{};
  std::array<QStaticText, 3> captions_;
  QStaticText plus_;
  QFont plainFont_ = wb::japaneseFigureFont(9);
  QFont resultFont_ = wb::japaneseFigureFont(9, true);
  QFont markerFont_ = wb::japaneseFigureFont(11.25);
  QFont captionFont_ = wb::japaneseFigureFont(8.25);
  // Members are initialised in the order they are declared, so the metrics must stay below the
  // fonts they are built from.
  QFontMetricsF plainMetrics_{plainFont_};
  QFontMetricsF resultMetrics_{resultFont_};
  int warnings_ = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
  // Has to come before QApplication, which picks its platform plugin when it is constructed. A
  // platform already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  wb::setUpApplicationFont();
  const wb::perf::KeyPressArguments arguments = wb::perf::keyPressArguments(argc, argv);

  // The static parts: the real window before any pass, every field empty
  // and no marker shown.
  QPixmap staticParts;
  {
    // Declared before the window, so the folder outlives it and is removed after it. The real
    // window is gone before any timing begins.
    QTemporaryDir dir;
    wb::MainWindow real(dir.filePath(QStringLiteral("qv26kz")));
    staticParts = real.grab();
  }
  FloorWindow window(staticParts);
  for (auto [field, text] : {std::pair{0, "4012"}, {1, "3125"}, {4, "155"}, {10, "50"}, {12, "20"},
                             {14, "30"}, {18, "600"}, {22, "24"}, {26, "300"}, {2, "170"}}) {
    window.sheet().txt[static_cast<std::size_t>(field)] = text;
  }
  // Fills the results before the window is shown, so the first paint already draws a complete
  // sheet.
  wb::calcLoad(window.sheet(), window);
  window.show();
  window.setFocus();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  // Handles what showing the window left in the queue, so that it is not charged to the first key
  // press.
  QCoreApplication::processEvents();

  // One widget serves as both arguments: it takes the keys and also paints the whole window.
  const wb::perf::KeyPressTimings timings =
      wb::perf::timeKeyPresses(&window, &window, arguments.presses);
  // The rounds end with the seat rubbed out, so the expected weight is 4012 + 155 + 50 + 20 + 30 =
  // 4267; with "170" still in the seat it would be 4437. A different result means the keys or the
  // passes did not run as intended, and the timings are not printed.
  if (window.sheet().txt[16] != "4267" || window.warnings() != 0) {
    std::fprintf(stderr, "unexpected zero fuel weight %s\n", window.sheet().txt[16].c_str());
    return 1;
  }
  wb::perf::printKeyPressTimings(timings);
  // Without a samples file writeSamples returns true; a file that cannot be written makes the exit
  // code 1, after the timings have been printed.
  return wb::perf::writeSamples(arguments.samplesFile, timings) ? 0 : 1;
}
