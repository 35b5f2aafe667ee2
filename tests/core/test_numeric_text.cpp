// Reading numbers typed into text fields.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "quarnel/core/numeric_text.h"

namespace {

using physics::parse_integer;
using physics::parse_real;

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ParseReal, Numbers) {
    struct Case {
        const char* text;
        double value;
    };
    // Overflow and underflow still count as numbers here: "1e400" reads as infinity and "1e-400"
    // as 0. The typographic minus sits in a literal of its own because a hex escape swallows every
    // hex digit after it, so "\x92" followed directly by 2 would be a different escape.
    const Case cases[] = {
        {"1", 1.0},           {"-2.5", -2.5},         {"+3", 3.0},         {"  7.87\t\n", 7.87},
        {".5", 0.5},          {"5.", 5.0},            {"1e3", 1000.0},     {"1E-3", 0.001},
        {"2.5e+2", 250.0},    {"1.e5", 1e5},          {"-0", -0.0},        {"007", 7.0},
        {"1_000", 1000.0},    {"1_000.000_5", 1000.0005}, {"1e1_0", 1e10},
        {"0.1", 0.1},         {"1e400", kInf},        {"-1e400", -kInf},   {"1e-400", 0.0},
        {"4.9e-324", 4.9e-324}, {"123456789012345678901234567890", 1.2345678901234568e29},
        {"0.000000000000000000000000000000000000000000000000000000000000001e-300", 0.0},
        {"inf", kInf},        {"-Infinity", -kInf},   {"+INF", kInf},      {"iNfInItY", kInf},
        // The typographic minus sign (U+2212) reads as "-" wherever a sign may stand.
        {"\xe2\x88\x92" "2", -2.0}, {" \xe2\x88\x92" "0.5e\xe2\x88\x92" "3 ", -0.0005},
        {"\xe2\x88\x92" "inf", -kInf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> v = parse_real(c.text);
        ASSERT_TRUE(v.has_value());
        // Compared without tolerance: the text must give the very double the compiler makes of the
        // same literal, so a parser that is off by one last bit on "0.1" or on the 30-digit number
        // fails.
        EXPECT_EQ(*v, c.value);
        // 0.0 and -0.0 compare equal, so the line above cannot tell "-0" from "0"; the sign bit
        // can.
        EXPECT_EQ(std::signbit(*v), std::signbit(c.value));
    }
    // NaN is unequal even to itself, so these texts cannot join the table above and need isnan.
    // The sign of the result is left open.
    for (const char* text : {"nan", "NaN", "-nan", "+NAN", " nan "}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(parse_real(text).has_value());
        EXPECT_TRUE(std::isnan(*parse_real(text)));
    }
}

TEST(ParseReal, NotNumbers) {
    // The whole text has to be one number: "1.5.2" must not read as 1.5, nor "1f" as 1. An
    // underscore needs a digit on both sides, which rules out "1_.5" and "1e5_". Two of the three
    // bytes of U+2212 are no minus sign, and neither is an en dash.
    for (const char* text :
         {"", "   ", "\t", "abc", "1,5", "1.5.2", "--1", "+-1", "- 1", "1 2", "1e", "1e+", "e5", ".", "-.", ".e1",
          "\xe2\x88\x92" "\xe2\x88\x92" "1", "-\xe2\x88\x92" "1", "1\xe2\x88\x92", "\xe2\x88" "1",
          "\xe2\x80\x93" "1",  // en dash
          "1\xc2\xa0", "0x10", "1f", "1d", "_1", "1_", "1__0", "1_.5", "1._5", "1e_5", "1e5_", "in", "infinit",
          "nana", "inf1", "1inf", "++1", "1e5.5", "\xef\xbc\x91"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse_real(text).has_value());
    }
}

TEST(ParseInteger, NumbersAndNotNumbers) {
    struct Case {
        const char* text;
        long long value;
    };
    // The large value is the greatest long long, 2^63 - 1, and must come through exactly; a detour
    // through double would round it to 2^63.
    const Case cases[] = {{"0", 0}, {"42", 42}, {"-7", -7}, {"+7", 7}, {" 1_000 ", 1000},
                          {"9223372036854775807", 9223372036854775807LL}, {"\xe2\x88\x92" "3", -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // An optional compared with a plain value is unequal when empty, so a refused text fails
        // here without being dereferenced.
        EXPECT_EQ(parse_integer(c.text), c.value);
    }
    // 9223372036854775808 is one above the range and gives no value, unlike parse_real, which
    // turns overflow into infinity. "1.0" and "1e3" are refused for their notation, although their
    // values are whole.
    for (const char* text : {"", " ", "1.0", "1e3", "inf", "nan", "_1", "1_", "1__0", "--1", "1 2",
                             "9223372036854775808", "\xe2\x88\x92" "-1"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse_integer(text).has_value());
    }
}

// The limits of the typed quantities and their messages, the same for the
// command line and the window.
TEST(CheckedNumber, LimitsAndReasons) {
    struct Case {
        const char* text;
        physics::Quantity quantity;
        std::optional<double> value;
        const char* reason;
    };
    // Density may be 0, wavelength may not, and a moment may have either sign. Infinity and NaN
    // are refused although parse_real accepts them. The message quotes the text as typed,
    // typographic minus included.
    const Case cases[] = {
        {"1.0", physics::DENSITY, 1.0, ""},
        {"0", physics::DENSITY, 0.0, ""},
        {"-1", physics::DENSITY, std::nullopt, "Invalid density '-1': expected a number of 0 or more"},
        {"\xe2\x88\x92" "1", physics::DENSITY, std::nullopt,
         "Invalid density '\xe2\x88\x92" "1': expected a number of 0 or more"},
        {"-0.0", physics::DENSITY, -0.0, ""},
        {"1e300", physics::DENSITY, 1e300, ""},
        {"1e400", physics::DENSITY, std::nullopt, "Invalid density '1e400': expected a number of 0 or more"},
        {"nan", physics::DENSITY, std::nullopt, "Invalid density 'nan': expected a number of 0 or more"},
        {"", physics::DENSITY, std::nullopt, "Invalid density '': expected a number of 0 or more"},
        {"-2.5", physics::MOMENT, -2.5, ""},
        {"\xe2\x88\x92" "2", physics::MOMENT, -2.0, ""},
        {"-inf", physics::MOMENT, std::nullopt, "Invalid moment '-inf': expected a number"},
        {"2,2", physics::MOMENT, std::nullopt, "Invalid moment '2,2': expected a number"},
        {"0", physics::WAVELENGTH, std::nullopt, "Invalid wavelength '0': expected a number above 0"},
        {"4.5", physics::WAVELENGTH, 4.5, ""},
        {"x", physics::THICKNESS, std::nullopt, "Invalid thickness 'x': expected a number above 0"},
        {"abc", physics::Quantity{"SLD min"}, std::nullopt, "Invalid SLD min 'abc': expected a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Declared inside the loop so that each case starts with an empty reason; an accepted
        // number must leave it empty.
        std::string reason;
        const std::optional<double> value = physics::checked_number(c.text, c.quantity, reason);
        // Two empty optionals compare equal, so this covers refusals too. It does not tell -0.0
        // from 0.0.
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(reason, c.reason);
    }
}

TEST(Trimmed, RemovesAsciiWhiteSpaceAtBothEnds) {
    EXPECT_EQ(physics::trimmed(" \t a b \r\n"), "a b");
    EXPECT_EQ(physics::trimmed("   "), "");
}

}  // namespace
