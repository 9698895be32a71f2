// The chart's tables against their second entry (tests/chart/typed_chart_face.h),
// one loop per table, and the rules the loading chart states for its lines and
// figures, held by both the code's tables and the typed entry.

#include <QStringList>
#include <QTest>

#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_tables.h"
#include "typed_chart_face.h"

namespace {

namespace code = wb::chart;
namespace typed = wbtest::typed;

typed::Rgb fromCode(const code::Rgb& rgb) { return {rgb.red, rgb.green, rgb.blue}; }

typed::Line fromCode(const code::ChartLine& line) {
  return {line.control, line.value, line.x1, line.y1, line.x2, line.y2,
          line.style == code::LineStyle::Dotted ? typed::Style::Dotted : typed::Style::Solid};
}

typed::Ink fromCode(code::LabelInk ink) {
  switch (ink) {
    case code::LabelInk::DarkBlue:
      return fromCode(code::kDarkBlue);
    case code::LabelInk::DarkRed:
      return fromCode(code::kDarkRed);
    case code::LabelInk::ButtonText:
      break;
  }
  return typed::kButtonText;
}

typed::Label fromCode(const code::ChartLabel& label) {
  return {label.control, label.caption, label.left, label.top, label.width, label.height,
          fromCode(label.ink), label.align == code::LabelAlign::Right};
}

std::vector<typed::Line> fromCode(std::span<const code::ChartLine> rows) {
  std::vector<typed::Line> lines;
  for (const code::ChartLine& row : rows) lines.push_back(fromCode(row));
  return lines;
}

template <typename Row>
std::vector<Row> copied(std::span<const Row> rows) {
  return {rows.begin(), rows.end()};
}

// One chart face, from either source, in the typed entry's form.
struct Face {
  std::vector<typed::Line> weight, moment, cg, envelope;
  std::vector<typed::Label> labels;
};

Face typedFace() {
  return {copied<typed::Line>(typed::kWeightLines), copied<typed::Line>(typed::kMomentLines),
          copied<typed::Line>(typed::kCgLines), copied<typed::Line>(typed::kEnvelope),
          copied<typed::Label>(typed::kScaleLabels)};
}

Face codeFace() {
  Face face{fromCode(code::kWeightLines), fromCode(code::kMomentLines), fromCode(code::kCgLines),
            fromCode(code::kEnvelope), {}};
  for (const code::ChartLabel& label : code::kScaleLabels) face.labels.push_back(fromCode(label));
  return face;
}

Face faceFrom(bool fromTheCode) { return fromTheCode ? codeFace() : typedFace(); }

// The code's line families in the order of typed::kFamilies.
struct CodeFamily {
  std::span<const code::ChartLine> lines;
  code::LineFamily look;
};
const CodeFamily kCodeFamilies[] = {{code::kWeightLines, code::kWeightFamily},
                                    {code::kMomentLines, code::kMomentFamily},
                                    {code::kCgLines, code::kCgFamily},
                                    {code::kEnvelope, code::kEnvelopeFamily}};

QString rgbText(const typed::Rgb& rgb) {
  return QStringLiteral("(%1, %2, %3)").arg(rgb.red).arg(rgb.green).arg(rgb.blue);
}

QString inkText(const typed::Ink& ink) { return ink ? rgbText(*ink) : QStringLiteral("button text"); }

QString lineText(const typed::Line& line) {
  return QStringLiteral("%1 %2,%3 to %4,%5 %6")
      .arg(line.value).arg(line.x1).arg(line.y1).arg(line.x2).arg(line.y2)
      .arg(line.style == typed::Style::Dotted ? "dotted" : "solid");
}

QString labelText(const typed::Label& label) {
  return QStringLiteral("\"%1\" at %2,%3 %4x%5 in %6%7")
      .arg(QString::fromUtf8(label.caption.data(), qsizetype(label.caption.size())))
      .arg(label.left).arg(label.top).arg(label.width).arg(label.height)
      .arg(inkText(label.ink), label.rightAligned ? ", right-aligned" : "");
}

template <typename Row>
const Row* withControl(const std::vector<Row>& rows, int control) {
  for (const Row& row : rows) {
    if (row.control == control) return &row;
  }
  return nullptr;
}

// Each typed row against the code's row of the same control, field by
// field as `describe` writes them out; the code has no other rows.
template <typename Row, typename Describe>
QStringList mismatches(const char* kind, std::span<const Row> expected, const std::vector<Row>& actual,
                       Describe describe) {
  QStringList wrong;
  if (actual.size() != expected.size()) {
    wrong << QStringLiteral("%1 rows, not %2").arg(actual.size()).arg(expected.size());
  }
  for (const Row& row : expected) {
    const Row* found = withControl(actual, row.control);
    if (found == nullptr) {
      wrong << QStringLiteral("no %1(%2)").arg(kind).arg(row.control);
    } else if (describe(*found) != describe(row)) {
      wrong << QStringLiteral("%1(%2): %3, not %4").arg(kind).arg(row.control)
                   .arg(describe(*found), describe(row));
    }
  }
  return wrong;
}

}  // namespace

class ChartTablesTest : public QObject {
  Q_OBJECT

 private slots:
  void lineFamilies_data();
  void lineFamilies();
  void chartArea();
  void scaleLabels();
  void onlyThe5700LineLiesOverTheEnvelope();

  void weightLineRule_data() { addSources(); }
  void weightLineRule();
  void momentLineRule_data() { addSources(); }
  void momentLineRule();
  void cgLineRule_data() { addSources(); }
  void cgLineRule();
  void envelopeRule_data() { addSources(); }
  void envelopeRule();
  void scaleFigureRule_data() { addSources(); }
  void scaleFigureRule();

 private:
  static void addSources() {
    QTest::addColumn<bool>("fromTheCode");
    QTest::newRow("typed entry") << false;
    QTest::newRow("code's table") << true;
  }
};

void ChartTablesTest::lineFamilies_data() {
  QTest::addColumn<int>("family");
  for (std::size_t i = 0; i < typed::kFamilies.size(); ++i) {
    QTest::newRow(typed::kFamilies[i].name) << int(i);
  }
}

void ChartTablesTest::lineFamilies() {
  QFETCH(int, family);
  const typed::Family& expected = typed::kFamilies[std::size_t(family)];
  const CodeFamily& actual = kCodeFamilies[family];
  QCOMPARE(rgbText(fromCode(actual.look.colour)), rgbText(expected.colour));
  QCOMPARE(actual.look.width, expected.width);
  const QStringList wrong =
      mismatches("Lne", expected.lines, fromCode(actual.lines), lineText);
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
}

void ChartTablesTest::chartArea() {
  const auto& area = code::kChartArea;
  const typed::Area& expected = typed::kChartArea;
  QCOMPARE(area.left, expected.left);
  QCOMPARE(area.top, expected.top);
  QCOMPARE(area.width, expected.width);
  QCOMPARE(area.height, expected.height);
}

void ChartTablesTest::scaleLabels() {
  const QStringList wrong = mismatches("Lbl", std::span<const typed::Label>(typed::kScaleLabels),
                                       codeFace().labels, labelText);
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
}

// The code draws the rows from kWeightLinesUnderGrid on after the envelope.
void ChartTablesTest::onlyThe5700LineLiesOverTheEnvelope() {
  QList<int> over;
  for (std::size_t i = code::kWeightLinesUnderGrid; i < code::kWeightLines.size(); ++i) {
    over << code::kWeightLines[i].value;
  }
  QCOMPARE(over, QList<int>{typed::kTopWeight});
}

// One line per 100 Lbs from 3500 to 5700 at y = 6840 - 2.4 (W - 3400),
// dotted from 3500 to 4100 only.
void ChartTablesTest::weightLineRule() {
  QFETCH(bool, fromTheCode);
  const std::vector<typed::Line> lines = faceFrom(fromTheCode).weight;
  QCOMPARE(int(lines.size()), 23);
  QStringList wrong;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const typed::Line& line = lines[i];
    const int weight = 3500 + 100 * int(i);
    const int y = 6840 - 24 * (weight - 3400) / 10;
    const typed::Style style = weight <= 4100 ? typed::Style::Dotted : typed::Style::Solid;
    if (line.value != weight || line.y1 != y || line.y2 != y || line.style != style) {
      wrong << QStringLiteral("row %1: %2").arg(i).arg(lineText(line));
    }
  }
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
}

// One solid line per 100 of moment/100 from 2600 to 4600. Up to 4300 each
// starts on the left edge x 6850 at y = 6043 - 2.71 (M - 2600), from 4400 on
// the top edge; 2600 to 2900 end on or near the bottom, the others at x
// 11610 (11600 for 3800), and a full-length line descends 1835 twips.
void ChartTablesTest::momentLineRule() {
  QFETCH(bool, fromTheCode);
  const std::vector<typed::Line> lines = faceFrom(fromTheCode).moment;
  QCOMPARE(int(lines.size()), 21);
  QStringList wrong;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const typed::Line& line = lines[i];
    const int moment = 2600 + 100 * int(i);
    const bool fromLeftEdge = moment <= 4300;
    const bool toBottom = moment <= 2900;
    bool good = line.value == moment && line.style == typed::Style::Solid &&
                line.x2 > line.x1 && line.y2 > line.y1;
    good = good && (fromLeftEdge ? line.x1 == 6850 && line.y1 == 6043 - 271 * (moment - 2600) / 100
                                 : line.y1 == 1200);
    good = good && (toBottom ? line.y2 >= 6825 && line.y2 <= 6855
                             : line.x2 == (moment == 3800 ? 11600 : 11610));
    good = good && (!fromLeftEdge || toBottom || line.y2 - line.y1 == 1835);
    if (!good) wrong << QStringLiteral("row %1: %2").arg(i).arg(lineText(line));
  }
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
}

// One line per inch from 69 to 87, rising to the left from x = 7320 +
// 240 (c - 70), y 6820; dotted on the odd inches. 69 to 76 end on the left
// edge x 6840, 77 to 87 on the top edge y 1200.
void ChartTablesTest::cgLineRule() {
  QFETCH(bool, fromTheCode);
  const std::vector<typed::Line> lines = faceFrom(fromTheCode).cg;
  QCOMPARE(int(lines.size()), 19);
  QStringList wrong;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const typed::Line& line = lines[i];
    const int cg = 69 + int(i);
    const typed::Style style = cg % 2 == 1 ? typed::Style::Dotted : typed::Style::Solid;
    bool good = line.value == cg && line.style == style && line.x1 == 7320 + 240 * (cg - 70) &&
                line.y1 == 6820 && line.x2 < line.x1 && line.y2 < line.y1;
    good = good && (cg <= 76 ? line.x2 == 6840 : line.y2 == 1200);
    if (!good) wrong << QStringLiteral("row %1: %2").arg(i).arg(lineText(line));
  }
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
}

// Five solid segments, each starting where the one before ends, open at
// the bottom.
void ChartTablesTest::envelopeRule() {
  QFETCH(bool, fromTheCode);
  const std::vector<typed::Line> segments = faceFrom(fromTheCode).envelope;
  QCOMPARE(int(segments.size()), 5);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    QCOMPARE(segments[i].value, int(i) + 1);
    QCOMPARE(segments[i].style, typed::Style::Solid);
    if (i == 0) continue;
    QCOMPARE(segments[i].x1, segments[i - 1].x2);
    QCOMPARE(segments[i].y1, segments[i - 1].y2);
  }
  QVERIFY(segments.back().x2 != segments.front().x1 || segments.back().y2 != segments.front().y1);
}

// Lbl(27 + i) shows 3400 + 100 i, 75 above that weight's y; Lbl(58 + k)
// shows 2600 + 100 k, 56 above the left end of that moment line; Lbl(49 + j)
// shows 70 + 2 j at x 7245 + 480 j, just below the lower end of that
// inch's line. "4500" and "4600" are
// centred over their moment lines' top ends, and no label touches the
// chart area.
void ChartTablesTest::scaleFigureRule() {
  QFETCH(bool, fromTheCode);
  const Face face = faceFrom(fromTheCode);
  QStringList wrong;
  const auto expect = [&](int control, int figure, int left, int top, int width, typed::Ink ink) {
    const typed::Label* label = withControl(face.labels, control);
    const std::string caption = std::to_string(figure);
    const typed::Label wanted{control, caption, left, top, width, 165, ink, false};
    if (label == nullptr || labelText(*label) != labelText(wanted)) {
      wrong << QStringLiteral("Lbl(%1): %2, not %3")
                   .arg(control).arg(label ? labelText(*label) : "none", labelText(wanted));
    }
  };
  for (int i = 0; i <= 21; ++i) {
    expect(27 + i, 3400 + 100 * i, 11760, 6840 - 240 * i - 75, 360, typed::kButtonText);
  }
  for (int k = 0; k <= 17; ++k) {
    expect(58 + k, 2600 + 100 * k, 6360, 6043 - 271 * k - 56, 360, typed::kDarkBlue);
  }
  for (int j = 0; j <= 8; ++j) {
    expect(49 + j, 70 + 2 * j, 7245 + 480 * j, 6960, 180, typed::kDarkRed);
  }
  for (const auto& [control, moment] : {std::pair{79, 4500}, std::pair{80, 4600}}) {
    const typed::Label* label = withControl(face.labels, control);
    const typed::Line* line = withControl(face.moment, 49 + (moment - 2600) / 100);
    QVERIFY(label != nullptr && line != nullptr);
    QCOMPARE(line->y1, 1200);
    QVERIFY2(std::abs(label->left + label->width / 2 - line->x1) <= 15, qPrintable(labelText(*label)));
    QVERIFY(label->top + label->height <= 1200);
  }
  const typed::Area& area = typed::kChartArea;
  for (const typed::Label& label : face.labels) {
    const bool apart = label.left + label.width <= area.left || label.left >= area.left + area.width ||
                       label.top + label.height <= area.top || label.top >= area.top + area.height;
    if (!apart) wrong << QStringLiteral("Lbl(%1) on the chart area").arg(label.control);
  }
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
}

QTEST_GUILESS_MAIN(ChartTablesTest)
#include "chart_tables_test.moc"
