// The marker step: where each load point's "+" and caption stand, what the
// caption says, and when a pair is hidden.

#include <QString>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "chart/load_markers.h"
#include "chart_sheets.h"
#include "engine/load_sheet.h"

Q_DECLARE_METATYPE(wb::LoadPoint)

namespace {

using wb::LoadPoint;
using wb::MarkerPlacement;

QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

const MarkerPlacement& markerOf(const wb::MarkerSet& markers, LoadPoint point) {
  return markers[static_cast<std::size_t>(point)];
}

// A sheet whose one load point is (weight, moment); the others stand well
// inside the chart, and both fuel figures are set.
wb::LoadSheet sheetWithPoint(LoadPoint point, double weight, std::int16_t moment) {
  wb::LoadSheet sheet = wbtest::sheetWithPoints(4437, 3461, 5013, 3930, 4713, 3679);
  switch (point) {
    case LoadPoint::ZeroFuel:
      sheet.zeroFuelWeight = weight;
      sheet.zeroFuelMoment = moment;
      break;
    case LoadPoint::Takeoff:
      sheet.takeoffWeight = weight;
      sheet.takeoffMoment = moment;
      break;
    case LoadPoint::Landing:
      sheet.landingWeight = weight;
      sheet.landingMoment = moment;
      break;
  }
  return sheet;
}

}  // namespace

class LoadMarkersTest : public QObject {
  Q_OBJECT

 private slots:
  void placement_data();
  void placement();
  void captionJoinsPrefixAndCgText_data();
  void captionJoinsPrefixAndCgText();
  void workedExample_data();
  void workedExample();
  void fuelLoadedZeroHidesTakeoff_data();
  void fuelLoadedZeroHidesTakeoff();
  void flightFuelZeroHidesLanding_data();
  void flightFuelZeroHidesLanding();
  void unformablePointIsHidden_data();
  void unformablePointIsHidden();
  void everyPlacementStartsAfresh();
};

void LoadMarkersTest::placement_data() {
  QTest::addColumn<LoadPoint>("point");
  QTest::addColumn<double>("weight");
  QTest::addColumn<int>("moment");
  QTest::addColumn<double>("top");
  QTest::addColumn<QString>("left");
  QTest::addColumn<QString>("captionLeft");
  QTest::addColumn<double>("captionTop");
  QTest::addColumn<bool>("shown");

  struct Row {
    const char* name;
    double weight;
    int moment;
    double top;
    const char* left;
    const char* captionLeft;
    double captionTop;
    bool shown;
  };
  // T and R are whole twips, halves to even; Left follows the moment line at
  // 2.555 twips across per twip down and keeps its fraction.
  const Row rows[] = {
      {"W 4650 M 3725", 4650, 3725, 3735, "8951.53", "9101.53", 3775, true},
      {"W 4000 M 2800 left of the grid", 4000, 2800, 5295, "6531.94", "6681.94", 5335, false},
      {"W 3800 M 2660 on the left edge", 3800, 2660, 5775, "6790.00", "6940.00", 5815, true},
      {"W 3930 M 2775 just left of it", 3930, 2775, 5463, "6787.44", "6937.44", 5503, false},
      {"zero fuel W 4437 M 3461", 4437, 3461, 4246, "8427.75", "8577.75", 4286, true},
      {"take-off W 5013 M 3930", 5013, 3930, 2864, "8144.15", "8294.15", 2904, true},
      {"landing W 4713 M 3679", 4713, 3679, 3584, "8246.35", "8396.35", 3624, true},
      // Moment and weight of the 49.5-Lbs nose cargo variant: T 4247.4.
      {"W 4436.5 M 3461", 4436.5, 3461, 4247, "8430.31", "8580.31", 4287, true},
      // T 6733.5 goes up to the even 6734.
      {"W 3400.625 M 2600 T half to even", 3400.625, 2600, 6734, "8823.78", "8973.78", 6774, true},
      // R 5802.5 goes down to the even 5802 (half up would give 7331.66).
      {"W 3700 M 2650 R half to even", 3700, 2650, 6015, "7334.21", "7484.21", 6055, true},
      {"W 3400 M 2600 bottom left", 3400, 2600, 6735, "8826.33", "8976.33", 6775, true},
      // Nothing tests the top or right edges.
      {"W 6000 M 5000 beyond the top", 6000, 5000, 495, "9500.86", "9650.86", 535, true},
  };
  const LoadPoint points[] = {LoadPoint::ZeroFuel, LoadPoint::Takeoff, LoadPoint::Landing};
  const char* pointNames[] = {"ZFW", "DEP", "ARR"};
  for (const Row& row : rows) {
    for (int p = 0; p < 3; ++p) {
      QTest::addRow("%s %s", pointNames[p], row.name)
          << points[p] << row.weight << row.moment << row.top << QString::fromLatin1(row.left)
          << QString::fromLatin1(row.captionLeft) << row.captionTop << row.shown;
    }
  }
}

void LoadMarkersTest::placement() {
  QFETCH(LoadPoint, point);
  QFETCH(double, weight);
  QFETCH(int, moment);
  QFETCH(double, top);
  QFETCH(QString, left);
  QFETCH(QString, captionLeft);
  QFETCH(double, captionTop);
  QFETCH(bool, shown);

  const wb::MarkerSet markers =
      wb::placeMarkers(sheetWithPoint(point, weight, static_cast<std::int16_t>(moment)));
  const MarkerPlacement& marker = markerOf(markers, point);
  QCOMPARE(marker.top, top);
  QCOMPARE(twoDecimals(marker.left), left);
  QCOMPARE(twoDecimals(marker.captionLeft), captionLeft);
  QCOMPARE(marker.captionTop, captionTop);
  QCOMPARE(marker.shown, shown);
  // The caption's Left is the marker's single-precision Left plus 150, held
  // in single precision again.
  QCOMPARE(marker.captionLeft, static_cast<float>(static_cast<double>(marker.left) + 150.0));
  QCOMPARE(marker.captionTop, marker.top + 40.0);
  // The other two pairs keep their own places.
  for (const LoadPoint other : {LoadPoint::ZeroFuel, LoadPoint::Takeoff, LoadPoint::Landing}) {
    if (other != point) QVERIFY(markerOf(markers, other).shown);
  }
}

void LoadMarkersTest::captionJoinsPrefixAndCgText_data() {
  QTest::addColumn<LoadPoint>("point");
  QTest::addColumn<QString>("cgText");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<bool>("shown");

  QTest::newRow("ZFW keeps the leading space") << LoadPoint::ZeroFuel << " 80.14"
                                               << "ZFW  80.14" << true;
  QTest::newRow("DEP keeps the leading space") << LoadPoint::Takeoff << " 78.39"
                                               << "DEP  78.39" << true;
  QTest::newRow("ARR keeps the leading space") << LoadPoint::Landing << " 78.12"
                                               << "ARR  78.12" << true;
  // Off the CG table, the marker still shows when it lies on the grid.
  QTest::newRow("ZFW without CG") << LoadPoint::ZeroFuel << "---" << "ZFW ---" << true;
  QTest::newRow("DEP without CG") << LoadPoint::Takeoff << "---" << "DEP ---" << true;
  QTest::newRow("ARR without CG") << LoadPoint::Landing << "---" << "ARR ---" << true;
}

void LoadMarkersTest::captionJoinsPrefixAndCgText() {
  QFETCH(LoadPoint, point);
  QFETCH(QString, cgText);
  QFETCH(QString, caption);
  QFETCH(bool, shown);

  wb::LoadSheet sheet = wbtest::sheetWithPoints(4437, 3461, 5013, 3930, 4713, 3679);
  sheet.txt[static_cast<std::size_t>(32 + static_cast<int>(point))] = cgText.toStdString();
  const wb::MarkerSet markers = wb::placeMarkers(sheet);
  const MarkerPlacement& marker = markerOf(markers, point);
  QCOMPARE(QString::fromStdString(marker.caption), caption);
  QCOMPARE(marker.shown, shown);
}

void LoadMarkersTest::workedExample_data() {
  QTest::addColumn<LoadPoint>("point");
  QTest::addColumn<double>("top");
  QTest::addColumn<QString>("left");
  QTest::addColumn<QString>("caption");

  QTest::newRow("zero fuel") << LoadPoint::ZeroFuel << 4246.0 << "8427.75" << "ZFW  77.97";
  QTest::newRow("take-off") << LoadPoint::Takeoff << 2864.0 << "8144.15" << "DEP  78.39";
  QTest::newRow("landing") << LoadPoint::Landing << 3584.0 << "8246.35" << "ARR  78.12";
}

// The same pass that computes the numbers and CG texts places the markers.
void LoadMarkersTest::workedExample() {
  QFETCH(LoadPoint, point);
  QFETCH(double, top);
  QFETCH(QString, left);
  QFETCH(QString, caption);

  wb::LoadSheet sheet = wbtest::workedExampleSheet();
  wbtest::ResultsView view;
  wb::calcLoad(sheet, view);
  QCOMPARE(view.resultsCount, 1);
  const wb::MarkerSet markers = wb::placeMarkers(view.shown);
  const MarkerPlacement& marker = markerOf(markers, point);
  QCOMPARE(marker.top, top);
  QCOMPARE(twoDecimals(marker.left), left);
  QCOMPARE(QString::fromStdString(marker.caption), caption);
  QVERIFY(marker.shown);
}

void LoadMarkersTest::fuelLoadedZeroHidesTakeoff_data() {
  QTest::addColumn<QString>("fuelEntry");
  QTest::addColumn<QString>("taxiEntry");
  QTest::addColumn<bool>("takeoffShown");

  QTest::newRow("600") << "600" << "" << true;
  QTest::newRow("60, the least fuel with a moment") << "60" << "" << true;
  QTest::newRow("0.4 rounds to 0") << "0.4" << "" << false;
  QTest::newRow("0.5 goes to the even 0") << "0.5" << "" << false;
  QTest::newRow("empty") << "" << "" << false;
  QTest::newRow("0") << "0" << "" << false;
  // A negative taxi burn would put 60 Lbs on board, which has a moment; but
  // a negative burn is no plain figure, so take-off has no point at all.
  QTest::newRow("0.6 rounds to 1, with a negative taxi burn") << "0.6" << "-59" << false;
  QTest::newRow("0.4 with 60 on board") << "0.4" << "-60" << false;
  // Fuel on board that weighs something but has no moment: no point to plot.
  QTest::newRow("1 Lbs has no moment") << "1" << "" << false;
  QTest::newRow("-5 has no moment") << "-5" << "" << false;
}

void LoadMarkersTest::fuelLoadedZeroHidesTakeoff() {
  QFETCH(QString, fuelEntry);
  QFETCH(QString, taxiEntry);
  QFETCH(bool, takeoffShown);

  wb::LoadSheet entries = wbtest::workedExampleSheet();
  entries.txt[18] = fuelEntry.toStdString();
  entries.txt[22] = taxiEntry.toStdString();
  entries.txt[26].clear();
  const wb::LoadSheet sheet = wbtest::recalculated(entries);
  const wb::MarkerSet markers = wb::placeMarkers(sheet);
  // The take-off point lies on the grid, so only the fuel can hide it.
  QVERIFY(markerOf(markers, LoadPoint::Takeoff).left >= 6790.0f);
  QCOMPARE(markerOf(markers, LoadPoint::Takeoff).shown, takeoffShown);
  QVERIFY(markerOf(markers, LoadPoint::ZeroFuel).shown);
}

void LoadMarkersTest::flightFuelZeroHidesLanding_data() {
  QTest::addColumn<QString>("flightEntry");
  QTest::addColumn<bool>("landingShown");

  QTest::newRow("300") << "300" << true;
  QTest::newRow("0.4 is not 0") << "0.4" << true;
  QTest::newRow("-5 is no plain figure") << "-5" << false;
  QTest::newRow("0") << "0" << false;
  QTest::newRow("empty") << "" << false;
  QTest::newRow("not a number") << "x" << false;
}

void LoadMarkersTest::flightFuelZeroHidesLanding() {
  QFETCH(QString, flightEntry);
  QFETCH(bool, landingShown);

  wb::LoadSheet entries = wbtest::workedExampleSheet();
  entries.txt[26] = flightEntry.toStdString();
  const wb::MarkerSet markers = wb::placeMarkers(wbtest::recalculated(entries));
  QVERIFY(markerOf(markers, LoadPoint::Landing).left >= 6790.0f);
  QCOMPARE(markerOf(markers, LoadPoint::Landing).shown, landingShown);
  QVERIFY(markerOf(markers, LoadPoint::Takeoff).shown);
}

void LoadMarkersTest::unformablePointIsHidden_data() {
  QTest::addColumn<LoadPoint>("point");
  QTest::addColumn<double>("weight");
  QTest::addColumn<int>("moment");

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  QTest::newRow("ZFW NaN weight") << LoadPoint::ZeroFuel << nan << 3461;
  QTest::newRow("DEP NaN weight") << LoadPoint::Takeoff << nan << 3930;
  QTest::newRow("ARR NaN weight") << LoadPoint::Landing << nan << 3679;
  QTest::newRow("DEP infinite weight") << LoadPoint::Takeoff << infinity << 3930;
  QTest::newRow("ARR minus infinite weight") << LoadPoint::Landing << -infinity << 3679;
  // T = 6735 - 2.4 (W - 3400) leaves the 16-bit range above about 19,860 Lbs.
  QTest::newRow("DEP 1e6 Lbs") << LoadPoint::Takeoff << 1e6 << 3930;
  QTest::newRow("DEP 19900 Lbs") << LoadPoint::Takeoff << 19900.0 << 3930;
  QTest::newRow("ARR -8000 Lbs") << LoadPoint::Landing << -8000.0 << 3679;
  // M - 2600 itself leaves the 16-bit range.
  QTest::newRow("ZFW moment -32768") << LoadPoint::ZeroFuel << 4437.0 << -32768;
  // R = 5938 - 2.71 (M - 2600) leaves the range.
  QTest::newRow("ZFW moment 32767") << LoadPoint::ZeroFuel << 4437.0 << 32767;
  // T and R both fit, T - R does not: 31695 - (-31731).
  QTest::newRow("ZFW difference too large") << LoadPoint::ZeroFuel << -7000.0 << 16500;
}

void LoadMarkersTest::unformablePointIsHidden() {
  QFETCH(LoadPoint, point);
  QFETCH(double, weight);
  QFETCH(int, moment);

  const wb::MarkerSet markers =
      wb::placeMarkers(sheetWithPoint(point, weight, static_cast<std::int16_t>(moment)));
  QVERIFY(!markerOf(markers, point).shown);
  QVERIFY(std::isfinite(markerOf(markers, point).left));
  for (const LoadPoint other : {LoadPoint::ZeroFuel, LoadPoint::Takeoff, LoadPoint::Landing}) {
    if (other != point) QVERIFY(markerOf(markers, other).shown);
  }
}

// Nothing of an earlier placement carries over: a point that moves off the
// grid hides, and one that comes back shows again at its new place.
void LoadMarkersTest::everyPlacementStartsAfresh() {
  wb::LoadSheet sheet = wbtest::sheetWithPoints(4437, 3461, 5013, 3930, 4713, 3679);
  const wb::MarkerSet first = wb::placeMarkers(sheet);
  sheet.zeroFuelWeight = 4000;
  sheet.zeroFuelMoment = 2800;
  sheet.txt[32] = "---";
  const wb::MarkerSet second = wb::placeMarkers(sheet);
  QVERIFY(markerOf(first, LoadPoint::ZeroFuel).shown);
  QVERIFY(!markerOf(second, LoadPoint::ZeroFuel).shown);
  QCOMPARE(QString::fromStdString(markerOf(second, LoadPoint::ZeroFuel).caption),
           QStringLiteral("ZFW ---"));
  QCOMPARE(markerOf(second, LoadPoint::ZeroFuel).top, 5295.0);
}

QTEST_GUILESS_MAIN(LoadMarkersTest)
#include "load_markers_test.moc"
