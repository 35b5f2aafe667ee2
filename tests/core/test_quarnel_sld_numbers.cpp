// quarnel-sld's number text: the same characters as printf's "%.10g" for every
// double, including those whose eleventh digit sits at a halfway point.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "quarnel/cli/number_text.h"

namespace {

constexpr double kHuge = 1e300;

std::string printf_text(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

TEST(NumberText, SameAsPrintfForChosenValues) {
    constexpr double kMax = std::numeric_limits<double>::max();
    constexpr double kMinNormal = std::numeric_limits<double>::min();
    constexpr double kTrueMin = std::numeric_limits<double>::denorm_min();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double values[] = {
        0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1.25, 21.17968389, -0.5605200489, 6.185381236e-05,
        // the switch between fixed and scientific notation, and its rounding
        1e-4, 9.99999999949e-5, 9.99999999951e-5, 1e-5, 1e9, 1e10, 9999999999.0, 9999999999.4, 9999999999.6,
        123456789.05, 0.00012345678905, 1.0000000005, 2.0000000015,
        // beyond the exact powers of ten, subnormal, largest, not finite
        1e100, -1e-100, 1e300, kMax, kMinNormal, 2.5e-310, kTrueMin, kInf, -kInf,
        std::numeric_limits<double>::quiet_NaN()};
    for (const double value : values) {
        SCOPED_TRACE(printf_text(value));
        EXPECT_EQ(cli::number_text(value), printf_text(value));
    }
}

TEST(NumberText, SameAsPrintfForRandomValues) {
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<int> decade(-30, 30);
    std::uniform_int_distribution<std::uint64_t> ten_digits(1'000'000'000ULL, 9'999'999'999ULL);
    int mismatches = 0;
    for (int i = 0; i < 300'000 && mismatches < 5; ++i) {
        double value = 0.0;
        switch (i % 3) {
            case 0:  // any finite bit pattern
                value = std::bit_cast<double>(random());
                if (!std::isfinite(value)) continue;
                break;
            case 1:  // SLD-like magnitudes with many digits
                value = std::ldexp(1.0 + static_cast<double>(random() % 1'000'000) / 1e6, decade(random)) *
                        (random() % 2 ? 1.0 : -1.0);
                break;
            default:  // a halfway point between two ten-digit numbers, or a neighbour of it
                value = (static_cast<double>(ten_digits(random)) + 0.5) * std::pow(10.0, decade(random));
                if (random() % 3 != 0) value = std::nextafter(value, random() % 2 ? kHuge : -kHuge);
                break;
        }
        const std::string expected = printf_text(value);
        const std::string actual = cli::number_text(value);
        if (actual != expected) {
            ADD_FAILURE() << "value " << std::hexfloat << value << ": " << actual << " instead of " << expected;
            ++mismatches;
        }
    }
}

}  // namespace
