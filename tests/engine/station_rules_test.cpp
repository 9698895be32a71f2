// The station moment rules: the worked values, both ends of every range, the
// rows of the three weight tables, and the moment never falling as nose
// cargo grows.

#include "engine/station_rules.h"

#include <QtTest>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Checks the six station rules, which turn a weight into a moment or into no answer, against
// worked values and against tables kept here. The data functions register rows of rule index,
// weight and expected moment; the matching test slots fetch each row and hand it to compareRule,
// which looks the rule up in kRules. Three further tests call the rules directly, sweeping whole
// ranges in tenths of a pound or asking the same question twice. Throughout, kNone stands for a
// rule that declines to answer.
struct NamedRule {
  const char* name;
  wb::StationRule rule;
};

// The order must match RuleIndex, since the tests carry a rule as its position in this array.
// Swapping two entries would test one rule against another's numbers.
constexpr std::array<NamedRule, 6> kRules{{
    {"front seat", &wb::frontSeatRule},
    {"rear seat", &wb::rearSeatRule},
    {"nose cargo", &wb::noseCargoRule},
    {"seat cargo", &wb::seatCargoRule},
    {"aft cargo", &wb::aftCargoRule},
    {"fuel", &wb::fuelRule},
}};
// Unscoped, so that a value converts to the int stored in the rule column. Loops run from Front to
// Fuel, which must therefore stay first and last.
enum RuleIndex { Front, Rear, Nose, SeatCargo, Aft, Fuel };

// The aircraft's weight tables as the loading documents give them.
struct TableRow {
  double start;
  // The moment at the start weight itself; heavier weights in the row add a share of the
  // increment.
  int base;
  int increment;
  // Divides the increment to give the slope, and need not equal the distance to the next row: the
  // fuel row at 960 keeps a width of 60 although the next one starts at 996.
  double width;
};

// Base plus increment does not always meet the next base. The 170 row climbs to 136 at 179.9, yet
// 180 starts again at 135, so this rule may fall as weight grows and cannot be held to the nose
// cargo test.
constexpr std::array<TableRow, 11> kFrontSeatRows{{
    {100, 75, 7, 10},
    {110, 82, 8, 10},
    {120, 90, 8, 10},
    {130, 98, 7, 10},
    {140, 105, 7, 10},
    {150, 112, 7, 10},
    {160, 120, 8, 10},
    {170, 128, 8, 10},
    {180, 135, 7, 10},
    {190, 142, 7, 10},
    {200, 150, 8, 10},
}};

// Rows are 10 pounds wide up to 200 and 20 pounds wide from there: 230 lies halfway through the
// 220 row, giving 33 + 4 * 10 / 20 = 35.
constexpr std::array<TableRow, 26> kNoseCargoRows{{
    {0, 0, 2, 10},    {10, 2, 1, 10},   {20, 3, 2, 10},   {30, 5, 1, 10},   {40, 6, 2, 10},   {50, 8, 1, 10},
    {60, 9, 2, 10},   {70, 11, 1, 10},  {80, 12, 2, 10},  {90, 14, 1, 10},  {100, 15, 2, 10}, {110, 17, 1, 10},
    {120, 18, 2, 10}, {130, 20, 1, 10}, {140, 21, 2, 10}, {150, 23, 1, 10}, {160, 24, 2, 10}, {170, 26, 1, 10},
    {180, 27, 2, 10}, {190, 29, 1, 10}, {200, 30, 3, 20}, {220, 33, 4, 20}, {240, 37, 2, 20}, {260, 39, 3, 20},
    {280, 42, 3, 20}, {300, 45, 1, 20},
}};

constexpr std::array<TableRow, 17> kFuelRows{{
    {60, 46, 46, 60},
    {120, 92, 48, 60},
    {180, 140, 49, 60},
    {240, 189, 49, 60},
    {300, 238, 50, 60},
    {360, 288, 50, 60},
    {420, 338, 50, 60},
    {480, 388, 51, 60},
    {540, 439, 50, 60},
    {600, 489, 50, 60},
    {660, 539, 51, 60},
    {720, 590, 51, 60},
    {780, 641, 51, 60},
    {840, 692, 51, 60},
    {900, 743, 50, 60},
    {960, 793, 50, 60},
    {996, 824, 31, 60},
}};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The tables contain no negative moment, so -1 cannot be confused with a real answer. Zero would
// not do, because half a pound of nose cargo has a valid moment of 0.
constexpr int kNone = -1;  // the rule gives no moment

void addCase(int rule, double weight, int moment) {
  // The streamed values must match the declared columns in order and type: int, double, int.
  QTest::addRow("%s %g", kRules[static_cast<std::size_t>(rule)].name, weight) << rule << weight << moment;
}

void addCases(int rule, std::initializer_list<std::pair<double, int>> cases) {
  for (const auto& [weight, moment] : cases) addCase(rule, weight, moment);
}

// The rule's answer against the expected moment (kNone: no moment).
void compareRule(int rule, double weight, int moment) {
  // The verify macros return only from this function, not from the slot that called it. Each slot
  // therefore calls it last, with nothing after it that could run on a failed row.
  const std::optional<std::int16_t> result = kRules[static_cast<std::size_t>(rule)].rule(weight);
  if (moment == kNone) {
    // value_or supplies a number for the message without ever reading an empty optional.
    QVERIFY2(!result.has_value(), qPrintable(QStringLiteral("gave %1").arg(result.value_or(0))));
  } else {
    QVERIFY2(result.has_value(), "the rule gave no moment");
    QCOMPARE(int(*result), moment);
  }
}

// The moment a table row gives at one weight, grouped as the rule groups it.
int rowMoment(const TableRow& row, double weight) {
  // The slope is formed first and then multiplied, because another grouping can land on the other
  // side of a half. For a front seat at 155 the sum is 5 * 0.7 + 112 = 115.5, which rounds up to
  // 116.
  const double q = row.increment / row.width;
  return static_cast<int>(std::floor(((weight - row.start) * q + row.base) + 0.5));
}

// Gives two cases for each table row except the last, which gives one: 21 for the front seat and
// 33 for fuel.
template <std::size_t N>
void addTableRows(int rule, const std::array<TableRow, N>& rows) {
  for (std::size_t i = 0; i < N; ++i) {
    const TableRow& row = rows[i];
    QTest::addRow("%s row %g start", kRules[static_cast<std::size_t>(rule)].name, row.start)
        << rule << row.start << row.base;
    if (i + 1 == N) break;  // the last row is only its start
    // One pound before the next row: the row's own increment, not the next base, decides.
    const double lastPound = rows[i + 1].start - 1;
    // For the front row at 100 this tests 109, where 9 * 0.7 + 75 = 81.3 gives 81, just short of
    // the next base of 82.
    QTest::addRow("%s row %g last pound", kRules[static_cast<std::size_t>(rule)].name, row.start)
        << rule << lastPound << rowMoment(row, lastPound);
  }
}

}  // namespace

// Qt Test pairs each slot with the function of the same name ending in _data, runs that first, and
// then calls the slot once for each row. Renaming one of a pair without the other breaks the link.
class StationRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void workedValues_data();
  void workedValues();
  void rangeEnds_data();
  void rangeEnds();
  void tableRows_data();
  void tableRows();
  void everyTenthOfAPoundFollowsTheTables_data();
  void everyTenthOfAPoundFollowsTheTables();
  void noseCargoNeverFalls();
  void rulesHaveNoState();
};

void StationRulesTest::workedValues_data() {
  QTest::addColumn<int>("rule");
  QTest::addColumn<double>("weight");
  QTest::addColumn<int>("moment");

  // The step from 159 to 160 shows which row applies: the 150 row gives 118.3, rounded to 118,
  // while 160 takes its own base of 120.
  addCases(Front, {{100.0, 75},
                   {105.0, 79},
                   {155.0, 116},
                   {159.0, 118},
                   {160.0, 120},
                   {199.0, 148},
                   {200.0, 150},
                   {170.0, 128},
                   {179.9, 136},
                   {180.0, 135},
                   {199.9, 149}});
  addCases(Rear, {{100.0, 120}, {101.0, 121}, {155.0, 186}, {200.0, 240}});
  addCases(Nose, {{0.5, 0},
                  {5.0, 1},
                  {10.0, 2},
                  {15.0, 3},
                  {49.5, 8},
                  {50.0, 8},
                  {199.0, 30},
                  {205.0, 31},
                  {210.0, 32},
                  {219.0, 33},
                  {230.0, 35},
                  {239.0, 37},
                  {300.0, 45}});
  // Halves round up: 85 * 1.5 is 127.5 and gives 128.
  addCases(SeatCargo, {{0.5, 1}, {1.0, 2}, {3.0, 5}, {20.0, 30}, {85.0, 128}, {400.0, 600}});
  addCases(Aft, {{0.2, 0}, {1.0, 2}, {25.0, 45}, {30.0, 54}, {119.0, 214}, {120.0, 216}});
  // 305.4 - 300 times 50/60 comes out just below 4.5 in doubles: 242, not 243.
  addCases(Fuel, {{60.0, 46},
                  {61.0, 47},
                  {119.0, 91},
                  {120.0, 92},
                  {276.0, 218},
                  {305.0, 242},
                  {305.4, 242},
                  {306.0, 243},
                  {575.5, 469},
                  {576.0, 469},
                  {960.0, 793},
                  {990.0, 818},
                  {995.0, 822},
                  {996.0, 824}});
}

void StationRulesTest::workedValues() {
  QFETCH(int, rule);
  QFETCH(double, weight);
  QFETCH(int, moment);
  compareRule(rule, weight, moment);
}

void StationRulesTest::rangeEnds_data() {
  QTest::addColumn<int>("rule");
  QTest::addColumn<double>("weight");
  QTest::addColumn<int>("moment");

  addCases(Front, {{99.9, kNone}, {100.0, 75}, {200.0, 150}, {200.5, kNone}});
  addCases(Rear, {{99.9, kNone}, {100.0, 120}, {200.0, 240}, {200.5, kNone}});
  addCases(Nose, {{0.0, kNone}, {0.5, 0}, {300.0, 45}, {300.5, kNone}});
  addCases(SeatCargo, {{0.0, kNone}, {400.0, 600}, {400.5, kNone}});
  addCases(Aft, {{0.0, kNone}, {120.0, 216}, {120.5, kNone}, {121.0, kNone}});
  addCases(Fuel, {{59.9, kNone}, {60.0, 46}, {996.0, 824}, {996.5, kNone}});
  // No rule holds for a negative weight, for minus zero, or for a weight that is not a number.
  for (int rule = Front; rule <= Fuel; ++rule) {
    for (double w : {-0.5, -1.0, -150.0, -600.0, -0.0, kNaN, kInf, -kInf}) addCase(rule, w, kNone);
  }
}

void StationRulesTest::rangeEnds() {
  QFETCH(int, rule);
  QFETCH(double, weight);
  QFETCH(int, moment);
  compareRule(rule, weight, moment);
}

void StationRulesTest::tableRows_data() {
  QTest::addColumn<int>("rule");
  QTest::addColumn<double>("weight");
  QTest::addColumn<int>("moment");

  addTableRows(Front, kFrontSeatRows);
  addTableRows(Fuel, kFuelRows);
  // The nose table starts at 0, where the range excludes the weight itself.
  for (std::size_t i = 1; i < kNoseCargoRows.size(); ++i) {
    const TableRow& row = kNoseCargoRows[i];
    // The cast matters: streaming the bare enumerator would pass a RuleIndex, which does not match
    // the int column.
    QTest::addRow("nose cargo row %g start", row.start) << int(Nose) << row.start << row.base;
  }
  // The first row can be included here, since its last pound is 9 and not 0: 9 * 0.2 = 1.8 gives
  // 2.
  for (std::size_t i = 0; i + 1 < kNoseCargoRows.size(); ++i) {
    const double lastPound = kNoseCargoRows[i + 1].start - 1;
    QTest::addRow("nose cargo row %g last pound", kNoseCargoRows[i].start)
        << int(Nose) << lastPound << rowMoment(kNoseCargoRows[i], lastPound);
  }
}

void StationRulesTest::tableRows() {
  QFETCH(int, rule);
  QFETCH(double, weight);
  QFETCH(int, moment);
  compareRule(rule, weight, moment);
}

void StationRulesTest::everyTenthOfAPoundFollowsTheTables_data() {
  QTest::addColumn<int>("rule");
  for (int rule = Front; rule <= Fuel; ++rule) QTest::newRow(kRules[static_cast<std::size_t>(rule)].name) << rule;
}

// The aircraft's tables and formulas, read independently, over the whole of every range.
void StationRulesTest::everyTenthOfAPoundFollowsTheTables() {
  QFETCH(int, rule);
  // Finds the last row starting at or below the weight; 305.4 of fuel uses the row at 300. A
  // weight below the first row would still get row 0, so callers check the range beforehand.
  const auto fromTable = [](const auto& rows, double weight) {
    std::size_t row = 0;
    while (row + 1 < rows.size() && rows[row + 1].start <= weight) ++row;
    return rowMoment(rows[row], weight);
  };
  const auto expected = [&](double w) -> int {
    switch (rule) {
      case Front: return w >= 100 && w <= 200 ? fromTable(kFrontSeatRows, w) : kNone;
      case Rear: return w >= 100 && w <= 200 ? static_cast<int>(std::floor(((w - 100) * 1.2 + 120) + 0.5)) : kNone;
      case Nose: return w > 0 && w <= 300 ? fromTable(kNoseCargoRows, w) : kNone;
      case SeatCargo: return w > 0 && w <= 400 ? static_cast<int>(std::floor(w * 1.5 + 0.5)) : kNone;
      case Aft: return w > 0 && w <= 120 ? static_cast<int>(std::floor(w * 1.8 + 0.5)) : kNone;
      default: return w >= 60 && w <= 996 ? fromTable(kFuelRows, w) : kNone;
    }
  };
  // Covers -2.0 to 1005.0, past both ends of every range. Counting in whole tenths and dividing
  // keeps rounding errors from building up, so the exact ends such as 200 and 996 are really
  // tried.
  for (int tenths = -20; tenths <= 10050; ++tenths) {
    const double weight = tenths / 10.0;
    const std::optional<std::int16_t> result = kRules[static_cast<std::size_t>(rule)].rule(weight);
    const int moment = result ? int(*result) : kNone;
    QVERIFY2(moment == expected(weight),
             qPrintable(QStringLiteral("%1 Lbs gave %2, expected %3").arg(weight).arg(moment).arg(expected(weight))));
  }
}

void StationRulesTest::noseCargoNeverFalls() {
  // Each nose row's base plus its increment is the next row's base.
  int previous = 0;
  for (int tenths = 1; tenths <= 3000; ++tenths) {
    const double weight = tenths / 10.0;
    const std::optional<std::int16_t> moment = wb::noseCargoRule(weight);
    QVERIFY2(moment.has_value(), qPrintable(QStringLiteral("no moment at %1").arg(weight)));
    QVERIFY2(*moment >= previous, qPrintable(QStringLiteral("falls to %1 at %2").arg(*moment).arg(weight)));
    // The steepest slope is 0.2 per pound, or 0.02 per step, so the rounded moment can rise by one
    // at most. A larger jump would mean that two rows do not meet.
    QVERIFY2(*moment - previous <= 1, qPrintable(QStringLiteral("jumps to %1 at %2").arg(*moment).arg(weight)));
    previous = *moment;
  }
  QCOMPARE(previous, 45);
}

void StationRulesTest::rulesHaveNoState() {
  // The same weight gives the same moment, whatever was asked before.
  for (const NamedRule& named : kRules) {
    // 110 lies inside the range of all six rules, so each has a real moment to repeat after three
    // weights it must refuse.
    const std::optional<std::int16_t> first = named.rule(110.0);
    named.rule(-5.0);
    named.rule(1e300);
    named.rule(kNaN);
    QVERIFY2(named.rule(110.0) == first, named.name);
  }
}

QTEST_GUILESS_MAIN(StationRulesTest)
#include "station_rules_test.moc"
