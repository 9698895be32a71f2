// The shared number helpers: reading an entry, narrowing to 16 bits, rounding
// half up and writing a result text.

#include "engine/conversions.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <QtTest>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/cg_lookup.h"
#include "tests/engine/sheet_testkit.h"

using wbtest::qs;

namespace {

// kInf serves both as an input and as an expected reading. kNaN is only an input, because NaN
// compares unequal to itself and an expected NaN could not pass a == check.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Seventeen significant digits tell any two different doubles apart, so a failure message shows a
// last-bit difference that a shorter text would hide: 0.1 prints as 0.10000000000000001.
QByteArray exact(double value) { return QByteArray::number(value, 'g', 17); }

}  // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills a table
// first, and the slot of the same name without the ending then runs once per row. The column names
// and types must match the QFETCH lines, which are checked only at run time.
class ConversionsTest : public QObject {
  Q_OBJECT

 private slots:
  void leadingNumberReads_data();
  void leadingNumberReads();
  void leadingNumberReadsHundredsOfDigits();
  void leadingNumberIgnoresTheLocale();
  void toInt16RoundsHalvesToEven_data();
  void toInt16RoundsHalvesToEven();
  void toInt16SaturatedSticksToTheEnds_data();
  void toInt16SaturatedSticksToTheEnds();
  void roundHalfUpIsFloorOfXPlusHalf_data();
  void roundHalfUpIsFloorOfXPlusHalf();
  void numberTextOfDoubles_data();
  void numberTextOfDoubles();
  void numberTextOfInt16_data();
  void numberTextOfInt16();
};

void ConversionsTest::leadingNumberReads_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<double>("expected");

  QTest::newRow("empty") << QByteArray("") << 0.0;
  QTest::newRow("plain") << QByteArray("4012") << 4012.0;
  QTest::newRow("fraction") << QByteArray("4436.5") << 4436.5;
  // 305.4 has no exact binary form. The compiler rounds the literal to the nearest double, so the
  // exact comparison requires the reader to round the same way.
  QTest::newRow("inexact decimal read to the nearest double") << QByteArray("305.4") << 305.4;
  QTest::newRow("tenth") << QByteArray("0.1") << 0.1;
  QTest::newRow("negative") << QByteArray("-16") << -16.0;
  QTest::newRow("plus sign") << QByteArray("+7") << 7.0;
  QTest::newRow("trailing letters") << QByteArray("12abc") << 12.0;
  QTest::newRow("letters first") << QByteArray("abc12") << 0.0;
  // Blanks are skipped wherever they stand, also between digits, so this reads as 123 and does not
  // stop at 1.
  QTest::newRow("blanks inside") << QByteArray(" 1 2 3 ") << 123.0;
  QTest::newRow("blank inside fraction") << QByteArray("1 2.5") << 12.5;
  QTest::newRow("tab and line feed inside") << QByteArray("\t4\n0") << 40.0;
  QTest::newRow("blank after sign") << QByteArray("- 5") << -5.0;
  QTest::newRow("blanks around exponent") << QByteArray("1 e 2") << 100.0;
  QTest::newRow("D exponent") << QByteArray("1D2") << 100.0;
  QTest::newRow("E exponent") << QByteArray("1E2") << 100.0;
  QTest::newRow("lower-case e exponent") << QByteArray("1e2") << 100.0;
  QTest::newRow("lower-case d exponent") << QByteArray("1d2") << 100.0;
  QTest::newRow("signed exponent") << QByteArray("25E-1") << 2.5;
  QTest::newRow("plus exponent") << QByteArray("1E+2") << 100.0;
  // An exponent letter counts only when digits follow it. Without them the number before it
  // stands: "1e" and "1e+" give 1, "7E-" gives 7.
  QTest::newRow("exponent without digits") << QByteArray("1e") << 1.0;
  QTest::newRow("exponent with sign only") << QByteArray("1e+") << 1.0;
  QTest::newRow("exponent with minus only") << QByteArray("7E-") << 7.0;
  // Reading ends at the first character that cannot continue the number and keeps what came
  // before: here 1E2, so 100.
  QTest::newRow("second exponent stops") << QByteArray("1E2E3") << 100.0;
  QTest::newRow("full stop after exponent stops") << QByteArray("1E2.5") << 100.0;
  QTest::newRow("second full stop stops") << QByteArray("1.5.5") << 1.5;
  QTest::newRow("leading full stop") << QByteArray(".5") << 0.5;
  QTest::newRow("trailing full stop") << QByteArray("5.") << 5.0;
  QTest::newRow("comma is no decimal point") << QByteArray("4,5") << 4.0;
  QTest::newRow("sign only") << QByteArray("-") << 0.0;
  // One sign at most is taken. A second one leaves no digits to read, and no digits means 0.
  QTest::newRow("two signs") << QByteArray("--5") << 0.0;
  QTest::newRow("mixed signs") << QByteArray("+-5") << 0.0;
  QTest::newRow("exponent letter first") << QByteArray("E5") << 0.0;
  QTest::newRow("full stop only") << QByteArray(".") << 0.0;
  QTest::newRow("no hexadecimal prefix") << QByteArray("&H10") << 0.0;
  QTest::newRow("no octal prefix") << QByteArray("&O17") << 0.0;
  // The leading 0 is read and the x ends the number. The C library's strtod would give 16 here.
  QTest::newRow("no C hexadecimal") << QByteArray("0x10") << 0.0;
  // -0.0 == 0.0 holds, so this row passes for either sign of zero.
  QTest::newRow("minus zero") << QByteArray("-0") << 0.0;
  QTest::newRow("big exponent") << QByteArray("9e99") << 9e99;
  // Too large an exponent is no error: the reading becomes an infinity that keeps the sign, and
  // too small a one becomes 0. Callers that narrow the value therefore have to cope with infinity,
  // which the toInt16 rows below cover.
  QTest::newRow("exponent overflows") << QByteArray("1e999") << kInf;
  QTest::newRow("negative exponent overflows") << QByteArray("-1e999") << -kInf;
  QTest::newRow("exponent underflows to zero") << QByteArray("1e-999") << 0.0;
  QTest::newRow("D exponent overflows") << QByteArray("1D400") << kInf;
}

void ConversionsTest::leadingNumberReads() {
  QFETCH(QByteArray, text);
  QFETCH(double, expected);
  const double actual = wb::leadingNumber(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
  // Compared with == because QCOMPARE on doubles accepts a relative difference of about 1e-12,
  // which would let a wrongly rounded reading through.
  QVERIFY2(actual == expected, "read " + exact(actual) + ", expected " + exact(expected));
}

void ConversionsTest::leadingNumberReadsHundredsOfDigits() {
  // The taxi field has no length limit: 300 nines are 1e300 within a rounding step.
  const std::string nines(300, '9');
  const double read = wb::leadingNumber(nines);
  // Checked apart from the precision, so that an overflow to infinity is told from a reading that
  // is merely inexact.
  QVERIFY2(std::isfinite(read), exact(read).constData());
  QVERIFY2(std::fabs(read / 1e300 - 1.0) < 1e-14, exact(read).constData());

  // Only about the first 17 digits can affect the double. The remaining fives must be read over
  // without overflowing or spoiling the value, which is 14/9 to double precision.
  const std::string fraction = "1." + std::string(400, '5');
  const double readFraction = wb::leadingNumber(fraction);
  QVERIFY2(std::fabs(readFraction - 1.5555555555555556) < 1e-15, exact(readFraction).constData());
}

// A locale whose decimal point is a comma: an installed one, or one compiled
// into a temporary folder from the system's locale sources.
static const char* useCommaLocale(const QTemporaryDir& scratch) {
  // The same locale is tried under two spellings of its character set, as a system may know just
  // one. A successful setlocale has already switched the whole process, so the caller must put the
  // old locale back.
  const std::array<const char*, 4> names{"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
  for (const char* name : names) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) return name;
  }
  const QString built = scratch.filePath(QStringLiteral("de_DE.UTF-8"));
  // A negative result means localedef did not start or crashed. A positive exit code is let
  // through, since localedef also returns one when it wrote the locale with warnings; whether the
  // output exists decides.
  if (QProcess::execute(QStringLiteral("localedef"),
                        {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                         QStringLiteral("UTF-8"), built}) < 0 ||
      !QFileInfo::exists(built)) {
    return nullptr;
  }
  // The C library searches the LOCPATH folder for locales, so this must be set before the
  // setlocale call below. The folder built above bears the very name asked for there.
  qputenv("LOCPATH", scratch.path().toLocal8Bit());
  return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ? "de_DE.UTF-8" : nullptr;
}

void ConversionsTest::leadingNumberIgnoresTheLocale() {
  // Many locales write the decimal point as a comma (and Qt applies the
  // user's locale at start-up); entries and results still use the full stop.
  const char* before = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because the text setlocale returns may be overwritten by the next setlocale
  // call, and useCommaLocale makes several.
  const std::string saved = before != nullptr ? before : "C";
  QTemporaryDir scratch;
  const char* comma = useCommaLocale(scratch);
  // The calls are made while the comma locale is in force and their results are kept for later. If
  // no such locale was found, they run under the unchanged one and the skip below drops the
  // results.
  const double read = wb::leadingNumber("4436.5");
  const std::string text = wb::numberText(4436.5);
  const std::string exponentText = wb::numberText(-1.5e20);
  const std::string cgText = wb::formatCg(77.97f);
  const std::string oddCgText = wb::formatCg(1.25f);
  // Restored before the skip and the comparisons, since QSKIP and a failing QCOMPARE leave the
  // function at once and the later tests would then run under the comma locale.
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (comma == nullptr) QSKIP("no locale with a decimal comma is installed or can be built");
  QCOMPARE(read, 4436.5);
  QCOMPARE(qs(text), QStringLiteral("4436.5"));
  QCOMPARE(qs(exponentText), QStringLiteral("-1.5E+20"));
  QCOMPARE(qs(cgText), QStringLiteral(" 77.97"));
  QCOMPARE(qs(oddCgText), QStringLiteral(" 1.250"));
}

void ConversionsTest::toInt16RoundsHalvesToEven_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<bool>("fits");
  QTest::addColumn<int>("expected");

  // 2.5 and 3.5 together pin the rule: halves to even give 2 and 4, while rounding half up would
  // give 3 and 4 and cutting off 2 and 3.
  QTest::newRow("2.5") << 2.5 << true << 2;
  QTest::newRow("3.5") << 3.5 << true << 4;
  QTest::newRow("-2.5") << -2.5 << true << -2;
  QTest::newRow("-3.5") << -3.5 << true << -4;
  QTest::newRow("0.5") << 0.5 << true << 0;
  QTest::newRow("1.5") << 1.5 << true << 2;
  // This is the largest double below 0.5. Adding 0.5 to it rounds to 1.0, so a conversion done as
  // floor(x + 0.5) would give 1.
  QTest::newRow("just below a half") << 0.49999999999999994 << true << 0;
  QTest::newRow("2.6") << 2.6 << true << 3;
  QTest::newRow("-2.6") << -2.6 << true << -3;
  QTest::newRow("ramp 5036.5") << 5036.5 << true << 5036;
  QTest::newRow("ramp 5037.5") << 5037.5 << true << 5038;
  QTest::newRow("4012.5") << 4012.5 << true << 4012;
  QTest::newRow("minus zero") << -0.0 << true << 0;
  QTest::newRow("top") << 32767.0 << true << 32767;
  QTest::newRow("bottom") << -32768.0 << true << -32768;
  QTest::newRow("rounds down to the top") << 32767.4 << true << 32767;
  // The range applies to the rounded value: 32767.5 goes to the even 32768 and does not fit, while
  // -32768.5 below goes to the even -32768 and does. The 0 in rows that do not fit is a filler
  // that is not compared.
  QTest::newRow("rounds to 32768") << 32767.5 << false << 0;
  QTest::newRow("rounds up to the bottom") << -32768.5 << true << -32768;
  QTest::newRow("below the bottom") << -32768.6 << false << 0;
  QTest::newRow("32768") << 32768.0 << false << 0;
  QTest::newRow("9e99") << 9e99 << false << 0;
  QTest::newRow("-9e99") << -9e99 << false << 0;
  QTest::newRow("infinity") << kInf << false << 0;
  QTest::newRow("minus infinity") << -kInf << false << 0;
  QTest::newRow("NaN") << kNaN << false << 0;
}

void ConversionsTest::toInt16RoundsHalvesToEven() {
  QFETCH(double, value);
  QFETCH(bool, fits);
  QFETCH(int, expected);
  const std::optional<std::int16_t> converted = wb::toInt16(value);
  QCOMPARE(converted.has_value(), fits);
  // A mismatch in the line above has already left the function, so fits being true means there is
  // a value to read.
  if (fits) QCOMPARE(int(*converted), expected);
}

void ConversionsTest::toInt16SaturatedSticksToTheEnds_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("expected");

  QTest::newRow("2.5") << 2.5 << 2;
  QTest::newRow("-3.5") << -3.5 << -4;
  QTest::newRow("1032.5") << 1032.5 << 1032;
  // Rounds to 32768 first and is then held at 32767, where toInt16 gives no value.
  QTest::newRow("32767.5") << 32767.5 << 32767;
  QTest::newRow("40000") << 40000.0 << 32767;
  QTest::newRow("9e99") << 9e99 << 32767;
  QTest::newRow("infinity") << kInf << 32767;
  QTest::newRow("-40000") << -40000.0 << -32768;
  QTest::newRow("-9e99") << -9e99 << -32768;
  QTest::newRow("minus infinity") << -kInf << -32768;
  // NaN lies on neither side of the range, so there is no end to stick to and the result is 0.
  QTest::newRow("NaN") << kNaN << 0;
}

void ConversionsTest::toInt16SaturatedSticksToTheEnds() {
  QFETCH(double, value);
  QFETCH(int, expected);
  QCOMPARE(int(wb::toInt16Saturated(value)), expected);
}

void ConversionsTest::roundHalfUpIsFloorOfXPlusHalf_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<double>("expected");

  QTest::newRow("2.5") << 2.5 << 3.0;
  QTest::newRow("3.5") << 3.5 << 4.0;
  // Halves go upwards, not away from zero: floor(-2.5 + 0.5) is -2, where std::round would give
  // -3.
  QTest::newRow("-2.5") << -2.5 << -2.0;
  QTest::newRow("-0.5 goes to 0") << -0.5 << 0.0;
  QTest::newRow("-1 stays: floor(-0.5) is -1") << -1.0 << -1.0;
  QTest::newRow("-0.6") << -0.6 << -1.0;
  QTest::newRow("-1.5") << -1.5 << -1.0;
  QTest::newRow("78.5") << 78.5 << 79.0;
  QTest::newRow("78.49") << 78.49 << 78.0;
  QTest::newRow("1/6 of a gallon") << 1.0 / 6.0 << 0.0;
  QTest::newRow("3 Lbs as gallons") << 0.5 << 1.0;
  QTest::newRow("100 gallons") << 100.0 << 100.0;
}

void ConversionsTest::roundHalfUpIsFloorOfXPlusHalf() {
  QFETCH(double, value);
  QFETCH(double, expected);
  const double actual = wb::roundHalfUp(value);
  QVERIFY2(actual == expected, "rounded to " + exact(actual));
}

void ConversionsTest::numberTextOfDoubles_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("expected");

  QTest::newRow("whole") << 4012.0 << QStringLiteral("4012");
  QTest::newRow("half") << 4436.5 << QStringLiteral("4436.5");
  QTest::newRow("negative") << -16.0 << QStringLiteral("-16");
  QTest::newRow("negative fraction") << -276.5 << QStringLiteral("-276.5");
  QTest::newRow("zero") << 0.0 << QStringLiteral("0");
  QTest::newRow("minus zero") << -0.0 << QStringLiteral("0");
  QTest::newRow("tenth") << 0.1 << QStringLiteral("0.1");
  // The sum is 0.30000000000000004 as a double. Fifteen significant digits round that away, and
  // trailing zeros are not written.
  QTest::newRow("sum of tenths rounds to 15 digits") << 0.1 + 0.2 << QStringLiteral("0.3");
  QTest::newRow("one third") << 1.0 / 3.0 << QStringLiteral("0.333333333333333");
  QTest::newRow("two thirds") << 2.0 / 3.0 << QStringLiteral("0.666666666666667");
  QTest::newRow("15 digits with fraction") << 1234.56789012345678 << QStringLiteral("1234.56789012346");
  QTest::newRow("landing weight 4712.5") << 4436.5 + 276.0 << QStringLiteral("4712.5");
  QTest::newRow("15 integer digits") << 123456789012345.0 << QStringLiteral("123456789012345");
  // The largest whole number of 15 digits is still written out. One more makes 1e15, whose 16
  // digits switch the text to the exponent form.
  QTest::newRow("largest plain") << 999999999999999.0 << QStringLiteral("999999999999999");
  QTest::newRow("1e14") << 1e14 << QStringLiteral("100000000000000");
  QTest::newRow("1e15 needs an exponent") << 1e15 << QStringLiteral("1E+15");
  QTest::newRow("1e20") << 1e20 << QStringLiteral("1E+20");
  QTest::newRow("-1.5e20") << -1.5e20 << QStringLiteral("-1.5E+20");
  QTest::newRow("mantissa of 15 digits") << 1.23456789012345678e20 << QStringLiteral("1.23456789012346E+20");
  QTest::newRow("three exponent digits") << 1e100 << QStringLiteral("1E+100");
  QTest::newRow("-1e300") << -1e300 << QStringLiteral("-1E+300");
  // The lower switch lies between this row and 1e-5. Exponents are written with a sign and at
  // least two digits, hence E-05 but E+100.
  QTest::newRow("1e-4 stays plain") << 1e-4 << QStringLiteral("0.0001");
  QTest::newRow("small plain") << 0.00012345 << QStringLiteral("0.00012345");
  QTest::newRow("1e-5") << 1e-5 << QStringLiteral("1E-05");
  QTest::newRow("-1.5e-7") << -1.5e-7 << QStringLiteral("-1.5E-07");
  // Values that are not finite give an empty text, which leadingNumber would read back as 0.
  QTest::newRow("infinity") << kInf << QString();
  QTest::newRow("minus infinity") << -kInf << QString();
  QTest::newRow("NaN") << kNaN << QString();
}

void ConversionsTest::numberTextOfDoubles() {
  QFETCH(double, value);
  QFETCH(QString, expected);
  QCOMPARE(qs(wb::numberText(value)), expected);
}

void ConversionsTest::numberTextOfInt16_data() {
  QTest::addColumn<int>("value");
  QTest::addColumn<QString>("expected");

  QTest::newRow("zero") << 0 << QStringLiteral("0");
  QTest::newRow("moment") << 3461 << QStringLiteral("3461");
  QTest::newRow("negative") << -16 << QStringLiteral("-16");
  QTest::newRow("top") << 32767 << QStringLiteral("32767");
  QTest::newRow("bottom") << -32768 << QStringLiteral("-32768");
}

void ConversionsTest::numberTextOfInt16() {
  QFETCH(int, value);
  QFETCH(QString, expected);
  // The table holds plain ints, and the cast gives the argument the 16-bit type under test. The
  // rows stay within -32768 to 32767, so it changes no value.
  QCOMPARE(qs(wb::numberText(static_cast<std::int16_t>(value))), expected);
}

QTEST_GUILESS_MAIN(ConversionsTest)
#include "conversions_test.moc"
