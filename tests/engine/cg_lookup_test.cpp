// The centre-of-gravity lookup: every figure of the table against a second
// entry of it, grid points, interpolation, marked cells, points off the
// table, the CG text and the lookup from field texts.

#include "engine/cg_lookup.h"

#include <QtTest>
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/sheet_testkit.h"

using wbtest::qs;

namespace {

// The CG table of the loading chart typed again from the aircraft's table,
// apart from engine/cg_lookup.cpp, so that a mistyped figure there fails:
// for each weight row, the moment/100 of its first figure and its run of
// figures in tenths of an inch. Every cell outside the run has no CG.
struct TypedRow {
  int weight;
  int firstMoment;
  std::vector<int> run;
};

const std::vector<TypedRow>& typedTable() {
  static const std::vector<TypedRow> rows{
      {3400, 2600, {765, 794, 824, 854, 882}},
      {3500, 2600, {742, 770, 799, 828, 858}},
      {3600, 2600, {722, 750, 778, 805, 837, 860}},
      {3700, 2600, {703, 728, 755, 782, 810, 837, 863}},
      {3800, 2700, {709, 735, 761, 788, 814, 840, 868}},
      {3900, 2800, {717, 741, 768, 793, 819, 846, 871}},
      {4000, 2900, {724, 750, 774, 800, 825, 850, 877}},
      {4100, 3000, {730, 756, 780, 804, 829, 855, 878}},
      {4200, 3100, {738, 761, 785, 809, 833, 856, 881}},
      {4300, 3200, {743, 767, 790, 813, 837, 860}},
      {4400, 3200, {727, 750, 772, 795, 818, 841, 863}},
      {4500, 3300, {732, 755, 778, 800, 822, 844, 866}},
      {4600, 3400, {738, 760, 782, 804, 826, 848, 869}},
      {4700, 3500, {745, 766, 788, 809, 830, 850, 872}},
      {4800, 3600, {750, 771, 792, 812, 833, 853, 875}},
      {4900, 3700, {755, 775, 796, 816, 837, 857, 877}},
      {5000, 3800, {760, 780, 800, 820, 840, 858, 880}},
      {5100, 3900, {764, 784, 803, 823, 842, 862, 881}},
      {5200, 3900, {750, 770, 788, 808, 826, 846, 865}},
      {5300, 4000, {755, 773, 792, 810, 830, 849, 868}},
      {5400, 4100, {759, 778, 796, 815, 833, 852}},
      {5500, 4200, {764, 781, 800, 818, 837}},
  };
  return rows;
}

constexpr int kRows = 22;     // 3400 .. 5500 Lbs, every 100
constexpr int kColumns = 21;  // moment/100 2600 .. 4600, every 100
using Grid = std::array<std::array<int, kColumns>, kRows>;  // 0: no CG

Grid typedGrid() {
  Grid grid{};
  for (const TypedRow& row : typedTable()) {
    const int r = (row.weight - 3400) / 100;
    const int first = (row.firstMoment - 2600) / 100;
    for (std::size_t i = 0; i < row.run.size(); ++i) grid.at(r).at(first + int(i)) = row.run[i];
  }
  return grid;
}

}  // namespace

class CgLookupTest : public QObject {
  Q_OBJECT

 private slots:
  void everyCellOfTheTable();
  void lookupCg_data();
  void lookupCg();
  void formatCg_data();
  void formatCg();
  void cgTextFor_data();
  void cgTextFor();
};

// Every grid point, and the points halfway to the next column and to the
// next row, through the lookup: a grid point gives its own figure, a
// halfway point the mean of the two figures it lies between, and any point
// whose four surrounding grid points are not all figures gives 0. The
// 5500 row is its own upper row; right of 4600 there is no column.
void CgLookupTest::everyCellOfTheTable() {
  QCOMPARE(int(typedTable().size()), kRows);
  for (int r = 0; r < kRows; ++r) {
    const TypedRow& row = typedTable()[std::size_t(r)];
    QCOMPARE(row.weight, 3400 + 100 * r);
    QVERIFY(row.firstMoment >= 2600 && row.firstMoment + 100 * (int(row.run.size()) - 1) <= 4600);
  }
  const Grid grid = typedGrid();

  QStringList wrong;
  std::array<std::array<bool, kColumns>, kRows> weighed{};
  const auto probe = [&](int weight, int moment, float expected, std::initializer_list<std::pair<int, int>> cells) {
    const float cg = wb::lookupCg(static_cast<std::int16_t>(weight), static_cast<std::int16_t>(moment));
    if (cg != expected)
      wrong << QStringLiteral("%1/%2 gives %3, not %4").arg(weight).arg(moment).arg(cg).arg(expected);
    if (expected != 0) {
      for (const auto& [r, k] : cells) weighed.at(r).at(k) = true;
    }
  };
  for (int r = 0; r < kRows; ++r) {
    const int weight = 3400 + 100 * r;
    const int upper = std::min(r + 1, kRows - 1);
    for (int k = 0; k < kColumns; ++k) {
      const int moment = 2600 + 100 * k;
      const int right = std::min(k + 1, kColumns - 1);
      const bool square = grid[r][k] && grid[r][right] && grid[upper][k] && grid[upper][right];
      const int a = grid[r][k];
      probe(weight, moment, square ? float(a / 10.0) : 0.0f, {{r, k}});
      probe(weight + 50, moment, square ? float((a + grid[upper][k]) / 20.0) : 0.0f, {{r, k}, {upper, k}});
      const bool toTheRight = square && k + 1 < kColumns;
      probe(weight, moment + 50, toTheRight ? float((a + grid[r][right]) / 20.0) : 0.0f, {{r, k}, {r, right}});
    }
  }
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
  // Each figure of the table carried weight in some probe, so none can be
  // mistyped unnoticed.
  for (int r = 0; r < kRows; ++r) {
    for (int k = 0; k < kColumns; ++k) {
      if (grid[r][k] == 0) continue;
      QVERIFY2(weighed[r][k], qPrintable(QStringLiteral("cell %1/%2").arg(3400 + 100 * r).arg(2600 + 100 * k)));
    }
  }
}

void CgLookupTest::lookupCg_data() {
  QTest::addColumn<int>("weight");
  QTest::addColumn<int>("moment");
  QTest::addColumn<float>("cg");
  QTest::addColumn<QString>("text");

  QTest::newRow("grid point 4000/3200") << 4000 << 3200 << 80.0f << QStringLiteral(" 80.00");
  QTest::newRow("along the moment only") << 4000 << 3250 << 81.25f << QStringLiteral(" 81.25");
  QTest::newRow("four cells 4650/3725") << 4650 << 3725 << 80.14f << QStringLiteral(" 80.14");
  QTest::newRow("four cells 4321/3456") << 4321 << 3456 << 79.91f << QStringLiteral(" 79.91");
  QTest::newRow("heavier than the table uses the 5500 row") << 5550 << 4300 << 78.1f << QStringLiteral(" 78.10");
  QTest::newRow("marked grid point") << 4000 << 2800 << 0.0f << QStringLiteral("---");
  QTest::newRow("one marked neighbour of three") << 4050 << 3550 << 0.0f << QStringLiteral("---");
  QTest::newRow("only the upper left cell marked") << 3750 << 2650 << 0.0f << QStringLiteral("---");
  QTest::newRow("beside the marked cell, all four valued") << 3720 << 2700 << 72.42f << QStringLiteral(" 72.42");
  QTest::newRow("no column") << 5500 << 4700 << 0.0f << QStringLiteral("---");
  QTest::newRow("no row") << 3250 << 2800 << 0.0f << QStringLiteral("---");

  // The worked load: zero fuel, take-off and landing; and the typical road's zero fuel.
  QTest::newRow("worked zero fuel") << 4437 << 3461 << 77.97f << QStringLiteral(" 77.97");
  QTest::newRow("worked take-off") << 5013 << 3930 << 78.39f << QStringLiteral(" 78.39");
  QTest::newRow("worked landing") << 4713 << 3679 << 78.12f << QStringLiteral(" 78.12");
  QTest::newRow("typical road zero fuel") << 4182 << 3253 << 77.71f << QStringLiteral(" 77.71");
  QTest::newRow("basic empty only") << 4012 << 3125 << 77.83f << QStringLiteral(" 77.83");

  // A grid point that holds 880, but the cell right of it (5000, 4500) is marked.
  QTest::newRow("grid point 5000/4400 beside a marked cell") << 5000 << 4400 << 0.0f << QStringLiteral("---");
  // The weight is split with the floor: 4399 lies 99 above the 4300 row.
  QTest::newRow("4399 splits as 4300 + 99") << 4399 << 3400 << 77.22f << QStringLiteral(" 77.22");
  // At 4600 the missing upper column carries no weight.
  QTest::newRow("last column at 5500") << 5500 << 4600 << 83.7f << QStringLiteral(" 83.70");
  QTest::newRow("last column between rows") << 5350 << 4600 << 86.0f << QStringLiteral(" 86.00");
  QTest::newRow("last column on a marked cell") << 5000 << 4600 << 0.0f << QStringLiteral("---");
  QTest::newRow("5500 row alone, 99 pounds above it") << 5599 << 4350 << 79.05f << QStringLiteral(" 79.05");
  QTest::newRow("largest weight uses the 5500 row") << 32767 << 4300 << 78.1f << QStringLiteral(" 78.10");
  QTest::newRow("first grid point") << 3400 << 2600 << 76.5f << QStringLiteral(" 76.50");
  QTest::newRow("left edge of the 3400 row") << 3450 << 2600 << 75.35f << QStringLiteral(" 75.35");

  // Off the table on the low side: no lower row, or no column left of the table.
  QTest::newRow("3300 has no lower row") << 3300 << 2800 << 0.0f << QStringLiteral("---");
  QTest::newRow("3399 has no lower row") << 3399 << 2650 << 0.0f << QStringLiteral("---");
  QTest::newRow("3350 below a valued row") << 3350 << 2600 << 0.0f << QStringLiteral("---");
  QTest::newRow("moment 2599") << 3400 << 2599 << 0.0f << QStringLiteral("---");
  QTest::newRow("moment 2500") << 3500 << 2550 << 0.0f << QStringLiteral("---");
  QTest::newRow("moment 0") << 3500 << 0 << 0.0f << QStringLiteral("---");
  QTest::newRow("negative moment") << 3500 << -50 << 0.0f << QStringLiteral("---");
  QTest::newRow("lowest moment") << 4000 << -32768 << 0.0f << QStringLiteral("---");
  // Right of the table: the upper column would lie past 4600.
  QTest::newRow("moment 4601") << 5500 << 4601 << 0.0f << QStringLiteral("---");
  QTest::newRow("moment 4650") << 5350 << 4650 << 0.0f << QStringLiteral("---");
  QTest::newRow("moment 4699") << 5500 << 4699 << 0.0f << QStringLiteral("---");
  QTest::newRow("largest moment") << 5500 << 32767 << 0.0f << QStringLiteral("---");
  QTest::newRow("weight 0") << 0 << 3000 << 0.0f << QStringLiteral("---");
  QTest::newRow("negative weight") << -5 << 2800 << 0.0f << QStringLiteral("---");
  QTest::newRow("lowest weight") << -32768 << 3000 << 0.0f << QStringLiteral("---");
}

void CgLookupTest::lookupCg() {
  QFETCH(int, weight);
  QFETCH(int, moment);
  QFETCH(float, cg);
  QFETCH(QString, text);
  const float result = wb::lookupCg(static_cast<std::int16_t>(weight), static_cast<std::int16_t>(moment));
  QCOMPARE(result, cg);
  QCOMPARE(qs(wb::formatCg(result)), text);
}

void CgLookupTest::formatCg_data() {
  QTest::addColumn<float>("cg");
  QTest::addColumn<QString>("text");

  QTest::newRow("whole: 3 characters get .00") << 80.0f << QStringLiteral(" 80.00");
  QTest::newRow("one decimal: 5 characters get 0") << 78.1f << QStringLiteral(" 78.10");
  QTest::newRow("two decimals stay") << 80.14f << QStringLiteral(" 80.14");
  QTest::newRow("zero is ---") << 0.0f << QStringLiteral("---");
  QTest::newRow("smallest table CG") << 70.3f << QStringLiteral(" 70.30");
  QTest::newRow("largest table CG") << 88.2f << QStringLiteral(" 88.20");
  QTest::newRow("float noise stays out") << 77.97f << QStringLiteral(" 77.97");
  QTest::newRow("quarter") << 81.25f << QStringLiteral(" 81.25");
  // The steps count characters, not decimals: odd widths show what each step does.
  QTest::newRow("one digit gets nothing") << 5.0f << QStringLiteral(" 5");
  QTest::newRow("three digits get nothing") << 100.0f << QStringLiteral(" 100");
  QTest::newRow("one digit and one decimal") << 7.5f << QStringLiteral(" 7.5");
  QTest::newRow("5 characters from two decimals") << 1.25f << QStringLiteral(" 1.250");
  QTest::newRow("three digits and a decimal") << 100.5f << QStringLiteral(" 100.5");
  QTest::newRow("two digits, two decimals, 7 significant") << 12.34567f << QStringLiteral(" 12.34567");
}

void CgLookupTest::formatCg() {
  QFETCH(float, cg);
  QFETCH(QString, text);
  QCOMPARE(qs(wb::formatCg(cg)), text);
}

void CgLookupTest::cgTextFor_data() {
  QTest::addColumn<QByteArray>("weight");
  QTest::addColumn<QByteArray>("moment");
  QTest::addColumn<QString>("text");

  QTest::newRow("worked zero fuel") << QByteArray("4437") << QByteArray("3461") << QStringLiteral(" 77.97");
  QTest::newRow("worked take-off") << QByteArray("5013") << QByteArray("3930") << QStringLiteral(" 78.39");
  QTest::newRow("worked landing") << QByteArray("4713") << QByteArray("3679") << QStringLiteral(" 78.12");
  // The texts are converted to the nearest whole number, halves to the even neighbour.
  QTest::newRow("4012.5 is looked up as 4012")
      << QByteArray("4012.5") << QByteArray("3200") << QStringLiteral(" 79.76");
  QTest::newRow("4013.5 is looked up as 4014")
      << QByteArray("4013.5") << QByteArray("3200") << QStringLiteral(" 79.72");
  QTest::newRow("moment 3200.5 is 3200") << QByteArray("4000") << QByteArray("3200.5") << QStringLiteral(" 80.00");
  QTest::newRow("moment 3201.6 is 3202") << QByteArray("4000") << QByteArray("3201.6") << QStringLiteral(" 80.05");
  QTest::newRow("moment 3203.5 is 3204") << QByteArray("4000") << QByteArray("3203.5") << QStringLiteral(" 80.10");
  QTest::newRow("landing 4712.5 is 4712") << QByteArray("4712.5") << QByteArray("3679") << QStringLiteral(" 78.14");
  QTest::newRow("take-off 5012.5 is 5012") << QByteArray("5012.5") << QByteArray("3930") << QStringLiteral(" 78.41");
  QTest::newRow("empty texts read as 0") << QByteArray() << QByteArray() << QStringLiteral("---");
  QTest::newRow("weight beyond 16 bits") << QByteArray("40000") << QByteArray("3000") << QStringLiteral("---");
  QTest::newRow("weight rounds to 32768") << QByteArray("32767.5") << QByteArray("4300") << QStringLiteral("---");
  QTest::newRow("largest weight") << QByteArray("32767") << QByteArray("4300") << QStringLiteral(" 78.10");
  // A number beyond 16 bits must not wrap round onto the table: 69536 is 4000 + 65536.
  QTest::newRow("weight that would wrap to 4000") << QByteArray("69536") << QByteArray("3200") << QStringLiteral("---");
  QTest::newRow("moment that would wrap to 3200") << QByteArray("4000") << QByteArray("68736") << QStringLiteral("---");
  QTest::newRow("moment beyond 16 bits") << QByteArray("4000") << QByteArray("99999") << QStringLiteral("---");
  QTest::newRow("negative moment beyond 16 bits")
      << QByteArray("4000") << QByteArray("-40000") << QStringLiteral("---");
  QTest::newRow("exponent weight") << QByteArray("1E+20") << QByteArray("3000") << QStringLiteral("---");
  QTest::newRow("huge negative weight") << QByteArray("-1E+300") << QByteArray("3125") << QStringLiteral("---");
  QTest::newRow("9e99") << QByteArray("9e99") << QByteArray("9e99") << QStringLiteral("---");
}

void CgLookupTest::cgTextFor() {
  QFETCH(QByteArray, weight);
  QFETCH(QByteArray, moment);
  QFETCH(QString, text);
  QCOMPARE(qs(wb::cgTextFor(weight.toStdString(), moment.toStdString())), text);
}

QTEST_GUILESS_MAIN(CgLookupTest)
#include "cg_lookup_test.moc"
