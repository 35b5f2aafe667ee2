// Number formats of the panel texts and the numeric input rule.
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <limits>

#include "quarnel/gui/number_format.h"

namespace {
// Pins the exact text that the number formatters produce and the input that the number readers
// accept or refuse. Four of the tests are data driven: Qt Test calls the slot with the suffix
// _data first to build a table of rows, then runs the slot of the same name once per row, which
// fetches the columns by name. The two tests without a table compare the fixed format with
// snprintf over a grid of values and check the padding helpers. The tests share nothing but the
// two constants here.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

// Qt Test finds a table by its name alone, so a slot and its _data partner must be renamed
// together; otherwise QFETCH has no columns to read.
class TestNumberFormat : public QObject {
    Q_OBJECT

private slots:
    void formats_data();
    void formats();
    void fixed_matches_printf();
    void padding();
    void reading_data();
    void reading();
    void reading_integers_data();
    void reading_integers();
    void checked_reading_data();
    void checked_reading();
};

// The column "kind" chooses the function in formats(). Texts are compared character by character,
// so the rows also fix the number of decimals, the exponent's sign and its minimum of two digits,
// and the lower case of nan and inf.
void TestNumberFormat::formats_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // fixed n (the digits after "fixed" are the decimals)
    QTest::newRow("fixed4 rounds") << "fixed4" << 1.23456 << "1.2346";
    // A value that rounds to zero has no sign; one too large for fixed
    // notation is written in scientific notation.
    QTest::newRow("fixed4 negative zero") << "fixed4" << -0.0 << "0.0000";
    QTest::newRow("fixed4 tiny negative") << "fixed4" << -1e-7 << "0.0000";
    QTest::newRow("fixed4 -0.00004") << "fixed4" << -0.00004 << "0.0000";
    // The double nearest to 0.00005 is slightly larger than it, so this is no tie: the value
    // rounds away from zero to 0.0001, and with a nonzero digit left the sign stays.
    QTest::newRow("fixed4 -0.00005 rounds to even zero") << "fixed4" << -0.00005 << "-0.0001";
    QTest::newRow("fixed4 -1e-300") << "fixed4" << -1e-300 << "0.0000";
    // With no decimals the rule for the sign is the same: -0.4 rounds to 0, so the minus goes.
    QTest::newRow("fixed0 -0.4") << "fixed0" << -0.4 << "0";
    // The scientific form keeps the requested number of decimals, here four; fixed notation would
    // need 301 digits before the point.
    QTest::newRow("fixed4 1e300") << "fixed4" << 1e300 << "1.0000e+300";
    QTest::newRow("fixed6 -1e300") << "fixed6" << -1e300 << "-1.000000e+300";
    QTest::newRow("fixed4 123456789012345678") << "fixed4" << 123456789012345678.0 << "1.2346e+17";
    QTest::newRow("fixed4 largest double") << "fixed4" << std::numeric_limits<double>::max() << "1.7977e+308";
    // Doubles are 2 apart in this range, so this is the last one below 1e16, the value from which
    // fixed_matches_printf() expects scientific notation.
    QTest::newRow("fixed2 below 1e16 stays fixed") << "fixed2" << 9999999999999998.0 << "9999999999999998.00";
    // 0.125 is exact in binary and lies halfway between 0.12 and 0.13, so the even last digit
    // wins. 0.675 in the next row is stored slightly above its decimal value and therefore rounds
    // up.
    QTest::newRow("fixed2 exact tie to even") << "fixed2" << 0.125 << "0.12";
    QTest::newRow("fixed2 inexact 0.675") << "fixed2" << 0.675 << "0.68";
    QTest::newRow("fixed0 tie to even") << "fixed0" << 2.5 << "2";
    QTest::newRow("fixed6 small") << "fixed6" << -0.0001234567 << "-0.000123";
    QTest::newRow("fixed4 huge") << "fixed4" << 1e30 << "1.0000e+30";
    QTest::newRow("fixed4 nan") << "fixed4" << kNaN << "nan";
    QTest::newRow("fixed4 inf") << "fixed4" << -kInf << "-inf";

    // signed fixed 4
    QTest::newRow("signed positive") << "signed" << 1.5 << "+1.5000";
    QTest::newRow("signed zero") << "signed" << 0.0 << "+0.0000";
    QTest::newRow("signed negative") << "signed" << -0.25 << "-0.2500";
    // The minus of a zero is dropped before the sign is chosen, so a zero of either sign gets a
    // plus. The next row reaches the same text through rounding.
    QTest::newRow("signed negative zero") << "signed" << -0.0 << "+0.0000";
    QTest::newRow("signed tiny negative") << "signed" << -1e-9 << "+0.0000";
    QTest::newRow("signed huge") << "signed" << 1e300 << "+1.0000e+300";

    // general 4
    QTest::newRow("general integral") << "general" << 2.0 << "2";
    QTest::newRow("general trailing zeros") << "general" << 7.87 << "7.87";
    QTest::newRow("general rounds") << "general" << 4.38291 << "4.383";
    QTest::newRow("general small exponent") << "general" << 1.5e-05 << "1.5e-05";
    QTest::newRow("general 1e-4 stays fixed") << "general" << 0.0001 << "0.0001";
    QTest::newRow("general four digits") << "general" << 1234.0 << "1234";
    // 12345 has decimal exponent 4, which is not below the four significant digits, so the
    // exponent form is used. Its digits 1.2345 are an exact tie and go to the even 1.234.
    QTest::newRow("general exponent at 4") << "general" << 12345.0 << "1.234e+04";
    // The form is chosen after rounding: 9999.9 becomes 10000 at four digits, its exponent rises
    // from 3 to 4, and the text changes to the exponent form.
    QTest::newRow("general rounds up to exponent") << "general" << 9999.9 << "1e+04";
    QTest::newRow("general nan") << "general" << kNaN << "nan";
    QTest::newRow("general negative zero") << "general" << -0.0 << "0";
    QTest::newRow("general 1e300") << "general" << 1e300 << "1e+300";
    // Significant digits never round a nonzero value to zero, so the minus stays here, while fixed
    // notation turns the same value into 0.0000.
    QTest::newRow("general -1e-300") << "general" << -1e-300 << "-1e-300";

    // shortest text
    QTest::newRow("shortest 2.0") << "shortest" << 2.0 << "2.0";
    QTest::newRow("shortest 9.0") << "shortest" << 9.0 << "9.0";
    QTest::newRow("shortest 21.0") << "shortest" << 21.0 << "21.0";
    QTest::newRow("shortest 1e+30") << "shortest" << 1e30 << "1e+30";
    QTest::newRow("shortest -1e+30") << "shortest" << -1e30 << "-1e+30";
    QTest::newRow("shortest 1e-05") << "shortest" << 1e-05 << "1e-05";
    QTest::newRow("shortest 1.5e-07") << "shortest" << 1.5e-07 << "1.5e-07";
    // Together with the 1e-05 row this marks the lower edge of fixed notation; the 1e15 and 1e16
    // rows mark the upper one.
    QTest::newRow("shortest 0.0001") << "shortest" << 0.0001 << "0.0001";
    QTest::newRow("shortest 0.1") << "shortest" << 0.1 << "0.1";
    QTest::newRow("shortest 1.105") << "shortest" << 1.105 << "1.105";
    QTest::newRow("shortest -2.5") << "shortest" << -2.5 << "-2.5";
    QTest::newRow("shortest 0.0") << "shortest" << 0.0 << "0.0";
    QTest::newRow("shortest -0.0") << "shortest" << -0.0 << "0.0";
    QTest::newRow("shortest 1e15 fixed") << "shortest" << 1e15 << "1000000000000000.0";
    QTest::newRow("shortest 1e16 exponent") << "shortest" << 1e16 << "1e+16";
    QTest::newRow("shortest 1.2345e16") << "shortest" << 1.2345e16 << "1.2345e+16";
    QTest::newRow("shortest 1e+100") << "shortest" << 1e100 << "1e+100";
    // The sum is not the double nearest to 0.3, so 17 digits are needed to tell the two apart.
    QTest::newRow("shortest 0.1+0.2") << "shortest" << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("shortest nan") << "shortest" << kNaN << "nan";
    QTest::newRow("shortest inf") << "shortest" << kInf << "inf";
    QTest::newRow("shortest -inf") << "shortest" << -kInf << "-inf";
}

// Fixed notation gives printf's digits across magnitudes, signs and decimals;
// from 1e16 on printf's scientific digits, and without the sign of a value
// that rounds to zero.
void TestNumberFormat::fixed_matches_printf() {
    // The list mixes values that sit near a rounding tie in decimal, such as 0.005 and 2.675, with
    // magnitudes on both sides of 1e16 and the extremes of the type.
    const double values[] = {0.0,    -0.0,   0.005,  0.015,   0.045,   1.0 / 3.0, 2.675, 1e-300, 123456.789,
                             1e15,   9.5e17, 1e22,   1e100,   1e300,   std::numeric_limits<double>::max(),
                             kNaN,   kInf,   -kInf,  std::numeric_limits<double>::denorm_min()};
    // The grid has 19 values, 2 signs and 4 counts of decimals, so 152 comparisons; the first
    // mismatch ends the test, because QCOMPARE returns from the function.
    for (const double value : values)
        for (const double sign : {1.0, -1.0})
            for (const int decimals : {0, 2, 4, 6}) {
                const double v = sign * value;
                char expected[512];
                // NaN compares false with 1e16 and infinities are held back by isfinite, so both
                // take the "%.*f" branch and print as words.
                std::snprintf(expected, sizeof expected, std::fabs(v) >= 1e16 && std::isfinite(v) ? "%.*e" : "%.*f",
                              decimals, v);
                QString text = QString::fromLatin1(expected);
                // A text without a digit from 1 to 9 is a rounded zero: -0.005 with two decimals
                // may print as "-0.01" and keeps its minus, but with no decimals it prints "-0"
                // and loses it. The isfinite test protects "-inf", which has no digits either.
                if (std::isfinite(v) && !text.contains(QRegularExpression(QStringLiteral("[1-9]")))) text.remove('-');
                QCOMPARE(format_fixed(v, decimals), text);
            }
}

void TestNumberFormat::formats() {
    QFETCH(QString, kind);
    QFETCH(double, value);
    QFETCH(QString, expected);

    QString actual;
    // "fixed" has five characters, so mid(5) leaves the decimals: "fixed4" gives 4. A kind that
    // matches no branch ends in format_shortest, so a misspelled kind does not fail by itself.
    if (kind.startsWith("fixed"))
        actual = format_fixed(value, kind.mid(5).toInt());
    else if (kind == "signed")
        actual = format_signed_fixed4(value);
    else if (kind == "general")
        actual = format_general4(value);
    else
        actual = format_shortest(value);
    QCOMPARE(actual, expected);
}

void TestNumberFormat::padding() {
    // The width is the total length of the result, not the number of blanks added: two letters at
    // width 4 get two blanks.
    QCOMPARE(align_right("ab", 4), QString("  ab"));
    QCOMPARE(align_left("ab", 4), QString("ab  "));
    // Longer texts are never cut.
    QCOMPARE(align_right("abcdef", 3), QString("abcdef"));
    QCOMPARE(align_left("abcdef", 3), QString("abcdef"));
}

void TestNumberFormat::reading_data() {
    // Rows with is_number false carry 0.0 only to fill the column; reading() does not compare it
    // with a result.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("is_number");
    QTest::addColumn<double>("value");

    QTest::newRow("plain") << "2.5" << true << 2.5;
    QTest::newRow("blanks around") << "  -2 \t" << true << -2.0;
    QTest::newRow("plus and exponent") << "+1.5e-3" << true << 1.5e-3;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    // An underscore counts only with a digit on both sides, which is why the doubled, leading and
    // trailing ones below are refused.
    QTest::newRow("underscore between digits") << "1_000.5" << true << 1000.5;
    QTest::newRow("infinity word") << "-Infinity" << true << -kInf;
    QTest::newRow("inf word") << "INF" << true << kInf;
    QTest::newRow("typographic minus") << "\u22122" << true << -2.0;
    QTest::newRow("typographic minus in the exponent") << "1e\u22123" << true << 1e-3;
    // Mapping U+2212 to an ASCII minus gives "--2", which is no number; the two signs must not
    // cancel out.
    QTest::newRow("two minus signs") << "\u2212-2" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "   " << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("decimal comma") << "1,5" << false << 0.0;
    QTest::newRow("double underscore") << "1__0" << false << 0.0;
    QTest::newRow("leading underscore") << "_1" << false << 0.0;
    QTest::newRow("trailing underscore") << "1_" << false << 0.0;
    QTest::newRow("two numbers") << "1 2" << false << 0.0;
}

void TestNumberFormat::reading() {
    QFETCH(QString, text);
    QFETCH(bool, is_number);
    QFETCH(double, value);

    const auto result = read_number(text);
    // This check has to come before the dereference below: on a mismatch QCOMPARE leaves the
    // function, so an empty result is never read.
    QCOMPARE(result.has_value(), is_number);
    if (is_number) QCOMPARE(*result, value);
    // The panels' densities and moments: the same numbers, without infinity.
    const auto finite = read_finite_number(text);
    // For "-Infinity" is_number is true but the value is not finite, so read_number gives a result
    // and read_finite_number gives none.
    QCOMPARE(finite.has_value(), is_number && std::isfinite(value));
    if (finite) QCOMPARE(*finite, value);
}

void TestNumberFormat::reading_integers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("is_integer");
    QTest::addColumn<qlonglong>("value");

    QTest::newRow("plain") << "21" << true << 21LL;
    QTest::newRow("blanks around") << " 21 " << true << 21LL;
    QTest::newRow("signed") << "-3" << true << -3LL;
    QTest::newRow("underscore") << "1_000" << true << 1000LL;
    QTest::newRow("fraction") << "2.5" << false << 0LL;
    // The form decides, not the value: 1e3 is a whole number but is refused because it is written
    // with an exponent.
    QTest::newRow("exponent") << "1e3" << false << 0LL;
    QTest::newRow("letters") << "abc" << false << 0LL;
    QTest::newRow("empty") << "" << false << 0LL;
    QTest::newRow("typographic minus") << "\u22123" << true << -3LL;
}

void TestNumberFormat::reading_integers() {
    QFETCH(QString, text);
    QFETCH(bool, is_integer);
    QFETCH(qlonglong, value);

    const auto result = read_integer(text);
    QCOMPARE(result.has_value(), is_integer);
    // QCOMPARE wants the same type on both sides, hence the cast to the type of the column.
    if (is_integer) QCOMPARE(static_cast<qlonglong>(*result), value);
}

// The window's limits are the command line's, with its messages.
void TestNumberFormat::checked_reading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("reason");

    QTest::newRow("density") << "1.0" << true << "";
    QTest::newRow("density 0") << "0" << true << "";
    // Zero is taken in the row above, so the lower bound is inclusive and the first refused values
    // are the negative ones.
    QTest::newRow("negative density") << "-1" << false << "Invalid density '-1': expected a number of 0 or more";
    QTest::newRow("typographic minus")
        << "\u22121" << false << "Invalid density '\u22121': expected a number of 0 or more";
    QTest::newRow("nan") << "nan" << false << "Invalid density 'nan': expected a number of 0 or more";
    // 1e309 lies above the largest double, about 1.8e308, so it has no finite value and gets the
    // same message as text that is no number.
    QTest::newRow("1e309") << "1e309" << false << "Invalid density '1e309': expected a number of 0 or more";
    QTest::newRow("letters") << "abc" << false << "Invalid density 'abc': expected a number of 0 or more";
}

void TestNumberFormat::checked_reading() {
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(QString, reason);
    QString why;
    // This call fills why, so it must run before the comparison of the message. The message quotes
    // the text as typed, with a typographic minus left unchanged.
    QCOMPARE(read_checked_number(text, physics::DENSITY, why).has_value(), taken);
    QCOMPARE(why, reason);
}

QTEST_MAIN(TestNumberFormat)
#include "test_number_format.moc"
