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
    const Case cases[] = {
        {"1", 1.0},           {"-2.5", -2.5},         {"+3", 3.0},         {"  7.87\t\n", 7.87},
        {".5", 0.5},          {"5.", 5.0},            {"1e3", 1000.0},     {"1E-3", 0.001},
        {"2.5e+2", 250.0},    {"1.e5", 1e5},          {"-0", -0.0},        {"007", 7.0},
        {"1_000", 1000.0},    {"1_000.000_5", 1000.0005}, {"1e1_0", 1e10},
        {"0.1", 0.1},         {"1e400", kInf},        {"-1e400", -kInf},   {"1e-400", 0.0},
        {"4.9e-324", 4.9e-324}, {"123456789012345678901234567890", 1.2345678901234568e29},
        {"0.000000000000000000000000000000000000000000000000000000000000001e-300", 0.0},
        {"inf", kInf},        {"-Infinity", -kInf},   {"+INF", kInf},      {"iNfInItY", kInf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> v = parse_real(c.text);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(*v, c.value);
        EXPECT_EQ(std::signbit(*v), std::signbit(c.value));
    }
    for (const char* text : {"nan", "NaN", "-nan", "+NAN", " nan "}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(parse_real(text).has_value());
        EXPECT_TRUE(std::isnan(*parse_real(text)));
    }
}

TEST(ParseReal, NotNumbers) {
    for (const char* text :
         {"", "   ", "\t", "abc", "1,5", "1.5.2", "--1", "+-1", "- 1", "1 2", "1e", "1e+", "e5", ".", "-.", ".e1",
          "\xe2\x88\x92" "1",  // typographic minus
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
    const Case cases[] = {{"0", 0}, {"42", 42}, {"-7", -7}, {"+7", 7}, {" 1_000 ", 1000},
                          {"9223372036854775807", 9223372036854775807LL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_integer(c.text), c.value);
    }
    for (const char* text : {"", " ", "1.0", "1e3", "inf", "nan", "_1", "1_", "1__0", "--1", "1 2",
                             "9223372036854775808", "\xe2\x88\x92" "1"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse_integer(text).has_value());
    }
}

TEST(Trimmed, RemovesAsciiWhiteSpaceAtBothEnds) {
    EXPECT_EQ(physics::trimmed(" \t a b \r\n"), "a b");
    EXPECT_EQ(physics::trimmed("   "), "");
}

}  // namespace
