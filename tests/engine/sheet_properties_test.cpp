// Random entries, fixed seed: whatever the pilot types, a pass and the leaving
// tests keep the sheet's texts well formed, never leak state from one pass
// into the next, and warn at most once, exactly when a limit is exceeded.

#include <QtTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "engine/cg_lookup.h"
#include "engine/conversions.h"
#include "engine/entry_limits.h"
#include "engine/load_sheet.h"
#include "engine/station_rules.h"
#include "tests/engine/expected_warnings.h"
#include "tests/engine/sheet_testkit.h"
#include "tests/support/sheet_oracle.h"

using wbtest::kLeavingWarnings;
using wbtest::kStationWarnings;
using wbtest::qs;
using wbtest::RecordingView;
using wbtest::ViewCall;

namespace {

// Draws thousands of random load sheets from one fixed seed and checks what a calculation pass and
// the leaving tests do to each. The generator fills the entry texts, calcLoad runs against a
// RecordingView that notes its calls, and the problem functions compare the sheet before, the
// sheet after and those calls, returning the first broken rule as text or an empty string. A
// second sheet, reused from round to round, takes the same entries to expose leftovers. The
// leaving tests come last in a round because they alter the sheet under test. Closing counters
// confirm that enough passes and warnings occurred.
constexpr int kSheets = 4000;
constexpr std::uint32_t kSeed = 20240611;

// Leaving one of these fields runs the limit tests. Leaving any other must stay silent, which is
// checked by trying every field number.
constexpr int kLeavingFields[] = {0, 1, 18, 22, 26};

// Entries as a pilot, a cat on the keyboard, or a pasted document might leave them.
class EntryGenerator {
 public:
  explicit EntryGenerator(std::uint32_t seed) : rng_(seed) {}

  std::string basicWeight() { return chance(10) ? limit() : chance(85) ? wholeOrHalf(3300, 5600) : other(); }
  std::string basicMoment() { return chance(10) ? limit() : chance(85) ? wholeOrHalf(2500, 3700) : other(); }
  std::string payload(int top) {
    if (chance(25)) return std::string();
    if (chance(15)) return limit();
    return chance(60) ? wholeOrHalf(0, top) : other(top);
  }
  std::string taxi() {
    if (chance(8)) {
      const std::string sign = chance(20) && !plain_ ? "-" : "";
      return sign + digits(between(100, 500));
    }
    return chance(20) ? std::string() : chance(60) ? wholeOrHalf(0, 120) : other(120);
  }

  // Every other sheet holds plain figures only, as a careful pilot types
  // them: the rest of the sheet then shows, and is judged.
  wb::LoadSheet sheet() {
    plain_ = !plain_;
    wb::LoadSheet sheet;
    sheet.txt[0] = basicWeight();
    sheet.txt[1] = basicMoment();
    for (int field : {2, 4, 6, 8}) sheet.txt.at(field) = payload(260);
    sheet.txt[10] = payload(360);
    sheet.txt[12] = payload(460);
    sheet.txt[14] = payload(160);
    sheet.txt[18] = payload(1200);
    sheet.txt[22] = taxi();
    sheet.txt[26] = payload(1200);
    return sheet;
  }

 private:
  bool chance(int percent) { return between(0, 99) < percent; }
  // Needs low <= high. The standard fixes the output of mt19937 but not the algorithm of
  // uniform_int_distribution, so another standard library may draw different sheets from the same
  // seed.
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  // The text to pick from must not be empty, or the range would become 0 to -1.
  char pick(std::string_view from) { return from[static_cast<std::size_t>(between(0, int(from.size()) - 1))]; }

  // The numbers at which some test or rule changes its answer, and one past them.
  std::string limit() {
    static constexpr std::array<std::string_view, 26> kLimits{
        "0",    "60",   "100",  "120",  "121",  "200",  "201",  "300",  "301",  "400",  "401",  "996", "1032",
        "1033", "2600", "2599", "3400", "3399", "3600", "3601", "4600", "4601", "5500", "5501", "576", "24"};
    return std::string(kLimits[static_cast<std::size_t>(between(0, int(kLimits.size()) - 1))]);
  }
  // The half is added after the draw, so a result can pass the upper bound by it: 1200 may become
  // 1200.5.
  std::string wholeOrHalf(int low, int high) {
    std::string text = std::to_string(between(low, high));
    if (chance(15)) text += ".5";
    return text;
  }
  std::string digits(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += pick("0123456789");
    return text;
  }
  std::string anyText() {
    // Texts that random pieces would seldom form: both ends of the 16-bit range and one past the
    // top, exponents too large or too small for a double, and unfinished numbers. The last entry
    // is the largest double below one half; adding 0.5 to it rounds to 1.0, which upsets rounding
    // done with floor.
    static constexpr std::array<std::string_view, 24> kSpecials{
        "9e99",  "1e999", "-1e999", "-0", "32767",  "-32768",  "32768",  "1D5",
        "2.5E2", "",      "   ",    "\t", "9e9",    "-9e9",    "abc",    "&H10",
        "1e",    "1e+",   ".",      "-",  "1e-999", "4 0 1 2", "1032.5", "0.49999999999999994"};
    if (chance(35)) return std::string(kSpecials[static_cast<std::size_t>(between(0, int(kSpecials.size()) - 1))]);
    std::string text;
    // Zero pieces is allowed and gives an empty text. Three of the eight cases add digits, so many
    // results start like a number before turning into something else.
    const int pieces = between(0, 10);
    for (int i = 0; i < pieces; ++i) {
      switch (between(0, 7)) {
        case 0:
        case 1:
        case 2: text += digits(between(1, 5)); break;
        case 3: text += pick("+-"); break;
        case 4: text += '.'; break;
        case 5: text += pick("EeDd"); break;
        case 6: text += pick(" \t\n"); break;
        default: text += pick("abxyzH&,"); break;
      }
    }
    return text;
  }

  std::string other(int top = 5600) { return plain_ ? wholeOrHalf(0, top) : anyText(); }

  std::mt19937 rng_;
  bool plain_ = false;
};

// Builds the failure message's list of entries. Control characters are escaped to keep the message
// on one line.
QString shownEntries(const wb::LoadSheet& sheet) {
  QStringList parts;
  for (int field : wb::kEntryFields) {
    QString text = qs(sheet.txt.at(field));
    // The length is measured before escaping, so it counts the characters really entered: 300
    // digits appear as the first 20 followed by "...(300 chars)".
    if (text.size() > 40) text = text.left(20) + QStringLiteral("...(%1 chars)").arg(text.size());
    text.replace(u'\t', QLatin1String("\\t")).replace(u'\n', QLatin1String("\\n"));
    parts << QStringLiteral("txt(%1)=\"%2\"").arg(field).arg(text);
  }
  return parts.join(u' ');
}

// The first station row that must fire for the numbers a pass read, or -1.
int expectedStationRow(const wb::LoadSheet& s) {
  // The order is the priority of the warnings and also the index into kStationWarnings, so both
  // must change together. With 201 in the first front seat and 130 aft, row 0 wins. The
  // comparisons are strict: 1032 of fuel is accepted and 1033 gives row 7.
  const bool over[] = {s.front1Weight > 200,    s.front2Weight > 200,    s.rear1Weight > 200,    s.rear2Weight > 200,
                       s.noseCargoWeight > 300, s.seatCargoWeight > 400, s.aftCargoWeight > 120, s.fuelLoaded > 1032};
  for (int row = 0; row < 8; ++row) {
    if (over[row]) return row;
  }
  return -1;
}

// The first leaving row that must fire, or -1.
int expectedLeavingRow(const wb::LoadSheet& s) {
  // The first two rows read the texts as they stand, while the next two use numbers stored by the
  // last pass. An entry edited since then would therefore affect only the first two.
  if (wb::leadingNumber(s.txt[0]) > 5500) return 0;
  if (wb::leadingNumber(s.txt[1]) > 4600) return 1;
  // Taxi fuel counts only once fuel and flight fuel are both above zero: 100 loaded, 50 for the
  // flight and 120 for taxi gives row 2, but without flight fuel this row is passed over.
  if (s.fuelLoaded > 0 && s.flightFuel > 0 && s.taxiFuel > s.fuelLoaded) return 2;
  if (s.takeoffFuel >= 0 && s.flightFuel > s.takeoffFuel) return 3;
  return -1;
}

// A pass stopped by the guard: a blank sheet stays as it is; a filled one
// loses every result, caption and marker and keeps every number.
QString stoppedPassProblem(const wb::LoadSheet& before, const wb::LoadSheet& after, const RecordingView& view) {
  // A blank sheet is shown again only when a basic figure's note changed.
  const bool shown = before.guardPassed || before.fieldNotes != after.fieldNotes;
  if (view.sequence() != (shown ? u"R" : u""))
    return QStringLiteral("a stopped pass called the view ") + view.sequence();
  // Only the basic figures carry a note, each when it is a plain figure
  // out of its band.
  const std::array<std::pair<double, double>, 2> bands{{{3400, 5500}, {2600, 3600}}};
  for (int field = 0; field < wb::kFieldCount; ++field) {
    bool outOfBand = false;
    if (field < 2 && wbtest::isPlainEntry(after.txt.at(field))) {
      const double figure = wb::leadingNumber(after.txt.at(field));
      outOfBand = figure < bands[field].first || figure > bands[field].second;
    }
    if (after.fieldNotes.at(field).empty() == outOfBand)
      return QStringLiteral("a stopped pass noted txt(%1) \"%2\"").arg(field).arg(qs(after.fieldNotes.at(field)));
  }
  if (after.standingsShown()) return QStringLiteral("a stopped pass shows standings");
  for (int field = 0; field < wb::kFieldCount; ++field) {
    const bool entry = std::find(wb::kEntryFields.begin(), wb::kEntryFields.end(), field) != wb::kEntryFields.end();
    if (entry ? after.txt.at(field) != before.txt.at(field) : !after.txt.at(field).empty())
      return QStringLiteral("a stopped pass left txt(%1) \"%2\"").arg(field).arg(qs(after.txt.at(field)));
  }
  for (int label = 20; label <= 23; ++label) {
    if (!after.lbl(label).empty()) return QStringLiteral("a stopped pass left Lbl(%1)").arg(label);
  }
  if (after.zeroFuelMomentValid || after.takeoffMomentValid || after.landingMomentValid || after.guardPassed)
    return QStringLiteral("a stopped pass left a condition to plot");
  for (const wb::Judgement& judgement : after.judgements) {
    if (judgement.verdict != wb::Verdict::NoPoint) return QStringLiteral("a stopped pass left a verdict");
  }
  wb::LoadSheet numbers = after;
  numbers.txt = before.txt;
  numbers.gallonLabels = before.gallonLabels;
  numbers.guardPassed = before.guardPassed;
  numbers.zeroFuelMomentValid = before.zeroFuelMomentValid;
  numbers.takeoffMomentValid = before.takeoffMomentValid;
  numbers.landingMomentValid = before.landingMomentValid;
  numbers.judgements = before.judgements;
  numbers.noVerdict = before.noVerdict;
  numbers.fieldNotes = before.fieldNotes;
  const QStringList changed = wbtest::sheetDifferences(before, numbers);
  return changed.isEmpty() ? QString() : QStringLiteral("a stopped pass changed ") + changed.join(u"; ");
}

// The texts of a pass whose basic empty figures are plain figures.
QString shownResultsProblem(const RecordingView& view, const wb::LoadSheet& after) {
  if (const std::string shape = wbtest::resultTextProblem(after); !shape.empty()) return qs(shape);
  // Each caption shows its quantity in whole gallons when there is some, and nothing otherwise.
  const wb::LoadSheet& shown = view.calls.front().sheetAtCall;  // before any warning's reset
  const double quantities[] = {shown.fuelLoadedFits ? double(shown.fuelLoaded) : 0.0, shown.takeoffFuel,
                               shown.flightFuel, shown.landingFuel};
  const bool fuelPlain = wbtest::isPlainEntry(after.txt[18]);
  const bool taxiPlain = wbtest::isPlainEntry(after.txt[22]);
  const bool flightPlain = wbtest::isPlainEntry(after.txt[26]);
  const bool captionFed[] = {fuelPlain, fuelPlain && taxiPlain, flightPlain, fuelPlain && taxiPlain && flightPlain};
  for (int label = 20; label <= 23; ++label) {
    const QString text = qs(after.lbl(label));
    const double q = captionFed[label - 20] ? quantities[label - 20] : 0.0;
    const double gallons = std::floor(q / 6 + 0.5);
    const std::string expected = q > 0 && std::isfinite(gallons) ? wb::numberText(gallons) + " GAL" : std::string();
    if (after.lbl(label) != expected)
      return QStringLiteral("Lbl(%1) \"%2\", expected \"%3\"").arg(label).arg(text).arg(qs(expected));
  }
  for (const auto& [cgField, weightField, momentField] :
       {std::array{32, 16, 17}, std::array{33, 24, 25}, std::array{34, 30, 31}}) {
    const QString text = qs(after.txt.at(cgField));
    // The CG follows from the texts of the condition's own fields.
    if (after.txt.at(cgField) != wb::cgTextFor(after.txt.at(weightField), after.txt.at(momentField)))
      return QStringLiteral("CG txt(%1) \"%2\" does not follow from its fields").arg(cgField).arg(text);
  }
  // A moment total and a CG figure only where every load that weighs something has a moment.
  if (const std::string momentless = wbtest::momentlessConditionProblem(after); !momentless.empty())
    return qs(momentless);
  if (const std::string judged = wbtest::verdictProblem(shown); !judged.empty()) return qs(judged);
  const std::array<bool, 3> complete = wbtest::conditionsWithEveryMoment(after);
  if (complete != std::array{after.zeroFuelMomentValid, after.takeoffMomentValid, after.landingMomentValid})
    return QStringLiteral("the conditions' moment flags disagree with the entries");
  for (const wbtest::PayloadStation& station : wbtest::kPayloadStations) {
    const std::optional<std::int16_t> moment = station.rule(wb::leadingNumber(after.txt.at(station.entry)));
    const std::string expected =
        moment && wbtest::isPlainEntry(after.txt.at(station.entry)) ? wb::numberText(*moment) : std::string();
    const int momentField = station.entry + 1;
    if (after.txt.at(momentField) != expected)
      return QStringLiteral("station txt(%1) \"%2\"").arg(momentField).arg(qs(after.txt.at(momentField)));
  }
  if (after.fuelLoadedFits != wb::toInt16(wb::leadingNumber(after.txt[18])).has_value())
    return QStringLiteral("fuelLoadedFits is wrong");
  if ((!after.fuelLoadedFits || !after.rampWeightFits) && (!after.txt[20].empty() || !after.txt[24].empty()))
    return QStringLiteral("a ramp or take-off weight shown that cannot be formed");
  return QString();
}

// At most one warning, exactly when a station limit is exceeded: bad
// entries or not, the limit tests read the numbers as before.
QString warningProblem(const wb::LoadSheet& before, const wb::LoadSheet& after, const RecordingView& view) {
  const QString sequence = view.sequence();
  const wb::LoadSheet& shown = view.calls.front().sheetAtCall;  // before any warning's reset

  // At most one warning, exactly when a station limit is exceeded, with its own text and focus.
  const int row = before.warned == -1 ? -1 : expectedStationRow(shown);
  if (row < 0) {
    if (sequence != u"R") return QStringLiteral("a warning no limit asked for");
    const QStringList changed = wbtest::sheetDifferences(shown, after);
    return changed.isEmpty() ? QString() : QStringLiteral("changed after showResults: ") + changed.join(u"; ");
  }
  const wbtest::ExpectedWarning& expected = kStationWarnings[static_cast<std::size_t>(row)];
  if (sequence != u"RWF") return QStringLiteral("station row %1 did not fire").arg(row + 1);
  if (view.calls[1].prompt != expected.message || view.calls[2].field != expected.field)
    return QStringLiteral("station row %1 fired as \"%2\" on txt(%3)")
        .arg(row + 1)
        .arg(qs(view.calls[1].prompt))
        .arg(view.calls[2].field);
  if (after.warned != -1 || view.calls[1].warnedAtCall != -1) return QStringLiteral("warned not set before the box");
  if (after.fuelLoaded != (expected.resetsFuelLoaded ? 0 : shown.fuelLoaded))
    return QStringLiteral("fuelLoaded after the warning");
  return QString();
}

// What one pass must leave, whatever the entries; the first broken rule, or empty.
QString passProblem(const wb::LoadSheet& before, const wb::LoadSheet& after, const RecordingView& view) {
  if (!wbtest::guardPasses(before)) return stoppedPassProblem(before, after, view);
  const QString sequence = view.sequence();
  if (sequence != u"R" && sequence != u"RWF") return QStringLiteral("view calls ") + sequence;
  if (before.warned == -1 && sequence != u"R") return QStringLiteral("warned while a warning was pending");

  for (int field : wb::kEntryFields) {
    if (after.txt.at(field) != before.txt.at(field)) return QStringLiteral("entry txt(%1) changed").arg(field);
  }
  // No figure stands on an entry that is not a plain figure.
  if (const std::string bad = wbtest::badEntryProblem(after); !bad.empty()) return qs(bad);
  const bool basicPlain = wbtest::isPlainEntry(after.txt[0]) && wbtest::isPlainEntry(after.txt[1]);
  if (basicPlain) {
    if (const QString shown = shownResultsProblem(view, after); !shown.isEmpty()) return shown;
  }
  return warningProblem(before, after, view);
}

// The leaving tests of one field after an Enter key (flag cleared), then again with the flag set.
QString leavingProblem(wb::LoadSheet& sheet, int field) {
  // Clearing the flag stands for the Enter key. The sheet is the caller's own, so a warning raised
  // here leaves warned at -1 and perhaps fuelLoaded at 0 when this returns.
  sheet.warned = 0;
  const wb::LoadSheet before = sheet;
  RecordingView view(&sheet);
  // leavingTest must be asked first, because runLeavingTests can change the very numbers the
  // decision rests on.
  const std::optional<wb::LimitWarning> pure = wb::leavingTest(sheet, field);
  wb::runLeavingTests(sheet, field, view);

  const bool runs = std::find(std::begin(kLeavingFields), std::end(kLeavingFields), field) != std::end(kLeavingFields);
  const int row = runs ? expectedLeavingRow(before) : -1;
  if (row < 0) {
    if (pure.has_value() || !view.calls.empty())
      return QStringLiteral("txt(%1): a leaving warning no limit asked for").arg(field);
    const QStringList changed = wbtest::sheetDifferences(before, sheet);
    return changed.isEmpty() ? QString()
                             : QStringLiteral("txt(%1): quiet leaving test changed ").arg(field) + changed.join(u"; ");
  }
  const wbtest::ExpectedWarning& expected = kLeavingWarnings[static_cast<std::size_t>(row)];
  // A leaving warning consists of the box and then the focus. There is no showResults call, since
  // no pass is made.
  if (view.sequence() != u"WF" || view.calls[0].prompt != expected.message || view.calls[1].field != expected.field)
    return QStringLiteral("txt(%1): leaving row %2 gave %3").arg(field).arg(row + 1).arg(view.sequence());
  if (!pure || pure->field != expected.field || pure->resetsFuelLoaded != expected.resetsFuelLoaded)
    return QStringLiteral("txt(%1): leavingTest disagrees with runLeavingTests").arg(field);
  if (sheet.warned != -1 || view.calls[0].warnedAtCall != -1)
    return QStringLiteral("txt(%1): warned not set before the box").arg(field);
  // Builds the one permitted outcome, the old sheet with warned set and fuelLoaded cleared if the
  // row asks for it, so that any other change shows up as a difference.
  wb::LoadSheet expectedAfter = before;
  expectedAfter.warned = -1;
  if (expected.resetsFuelLoaded) expectedAfter.fuelLoaded = 0;
  const QStringList changed = wbtest::sheetDifferences(expectedAfter, sheet);
  if (!changed.isEmpty()) return QStringLiteral("txt(%1): leaving warning changed ").arg(field) + changed.join(u"; ");

  // With the warning pending, leaving again stays silent and changes nothing.
  const wb::LoadSheet pending = sheet;
  RecordingView silent(&sheet);
  wb::runLeavingTests(sheet, field, silent);
  if (!silent.calls.empty() || !wbtest::sheetDifferences(pending, sheet).isEmpty())
    return QStringLiteral("txt(%1): leaving test spoke while a warning was pending").arg(field);
  return QString();
}

// A computed sheet's conditions each have a verdict or a reason, never
// both and never neither; a reason names a field, but for a weight the
// sheet could not form.
QString standingProblem(const wb::LoadSheet& sheet) {
  for (wb::LoadCondition condition : wb::kConditions) {
    const bool judged = sheet.judgement(condition).verdict != wb::Verdict::NoPoint;
    const wb::NoVerdictReason& reason = sheet.noVerdictReason(condition);
    const bool explained = reason.cause != wb::NoVerdictCause::None;
    if (!sheet.standingsShown() && (judged || explained))
      return QStringLiteral("condition %1 stands on a sheet that shows no standing").arg(int(condition));
    if (sheet.standingsShown() && judged == explained)
      return QStringLiteral("condition %1: judged %2, reason %3").arg(int(condition)).arg(judged).arg(int(reason.cause));
    if (explained && reason.field < 0 && reason.cause != wb::NoVerdictCause::WeightNotFormed)
      return QStringLiteral("condition %1: a reason without its field").arg(int(condition));
  }
  return QString();
}

}  // namespace

class SheetPropertiesTest : public QObject {
  Q_OBJECT

 private slots:
  void randomEntries();
};

void SheetPropertiesTest::randomEntries() {
  EntryGenerator generate(kSeed);
  wb::LoadSheet used;  // carries whatever earlier sheets left in it
  int passes = 0, stationWarnings = 0, leavingWarnings = 0;
  std::array<int, 6> verdicts{};  // by wb::Verdict
  std::array<int, 10> causes{};   // by wb::NoVerdictCause
  for (int n = 0; n < kSheets; ++n) {
    wb::LoadSheet sheet = generate.sheet();
    if (n % 7 == 3) sheet.warned = -1;  // a warning still pending from before
    const wb::LoadSheet before = sheet;
    RecordingView view(&sheet);
    calcLoad(sheet, view);
    const auto context = [&] { return QStringLiteral("sheet %1: %2: ").arg(n).arg(shownEntries(before)); };
    const QString problem = passProblem(before, sheet, view);
    if (!problem.isEmpty()) QFAIL(qPrintable(context() + problem));
    if (const QString standing = standingProblem(sheet); !standing.isEmpty()) QFAIL(qPrintable(context() + standing));
    passes += view.count(ViewCall::Results);
    for (const wb::NoVerdictReason& reason : sheet.noVerdict) ++causes[static_cast<std::size_t>(reason.cause)];
    for (const wb::Judgement& judgement : sheet.judgements) ++verdicts[static_cast<std::size_t>(judgement.verdict)];
    stationWarnings += view.count(ViewCall::Warning);

    // The same entries over a sheet that has been through other passes give the same sheet.
    for (int field : wb::kEntryFields) used.txt.at(field) = before.txt.at(field);
    used.warned = before.warned;
    const wb::LoadSheet usedBefore = used;
    RecordingView usedView(&used);
    calcLoad(used, usedView);
    if (!wbtest::guardPasses(before)) {
      const QString stopped = stoppedPassProblem(usedBefore, used, usedView);
      if (!stopped.isEmpty()) QFAIL(qPrintable(context() + QStringLiteral("over a used sheet: ") + stopped));
    } else if (const QStringList leaked = wbtest::sheetDifferences(sheet, used); !leaked.isEmpty()) {
      QFAIL(qPrintable(context() + QStringLiteral("second pass differs: ") + leaked.join(u"; ")));
    }

    for (int field = 0; field < wb::kFieldCount; ++field) {
      const QString leavingIssue = leavingProblem(sheet, field);
      if (!leavingIssue.isEmpty()) QFAIL(qPrintable(context() + leavingIssue));
      leavingWarnings += sheet.warned == -1 ? 1 : 0;
    }
    used = sheet;
  }
  // The generator must reach every branch it is meant to exercise.
  QVERIFY2(passes > kSheets / 3, qPrintable(QString::number(passes)));
  QVERIFY2(stationWarnings > kSheets / 10, qPrintable(QString::number(stationWarnings)));
  QVERIFY2(leavingWarnings > kSheets / 10, qPrintable(QString::number(leavingWarnings)));
  // Every verdict is met again and again, but "lighter than 3400 Lbs": a
  // sheet cannot give it, as the guard keeps the basic empty weight at 3400
  // or more and a load of negative weight has no moment.
  for (wb::Verdict verdict : {wb::Verdict::NoPoint, wb::Verdict::Inside, wb::Verdict::Heavy,
                              wb::Verdict::Forward, wb::Verdict::Aft}) {
    const int seen = verdicts[static_cast<std::size_t>(verdict)];
    QVERIFY2(seen > 10, qPrintable(QStringLiteral("verdict %1: %2").arg(static_cast<int>(verdict)).arg(seen)));
  }
  // Every reason for no verdict that plain entries can give.
  for (std::size_t cause = 1; cause + 1 < causes.size(); ++cause) {
    QVERIFY2(causes[cause] > 0, qPrintable(QStringLiteral("reason %1 never met").arg(cause)));
  }
}

// Runs the test without a GUI application. The moc include below is needed because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(SheetPropertiesTest)
#include "sheet_properties_test.moc"
