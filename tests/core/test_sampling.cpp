// Evenly spaced samples, interpolation and extrema over sampled curves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "quarnel/core/sampling.h"

using sampling::interpolate;
using sampling::linspace;

// Checks linspace, interpolate and the extrema against values worked out by hand, including empty
// input, a single sample, positions outside the samples and NaN.
TEST(Linspace, CountsEndsAndSpacing) {
    EXPECT_TRUE(linspace(0.0, 1.0, 0).empty());
    EXPECT_EQ(linspace(0.3, 1.0, 1), std::vector<double>{0.3});
    EXPECT_EQ(linspace(0.0, 1.0, 2), (std::vector<double>{0.0, 1.0}));

    const auto table = linspace(0.0, 1.0, 21);
    ASSERT_EQ(table.size(), 21u);
    for (std::size_t i = 0; i < table.size(); ++i) EXPECT_NEAR(table[i], 0.05 * static_cast<double>(i), 1e-15);
    EXPECT_EQ(table.back(), 1.0);   // exact, so the last table row is the pure additive

    const auto curve = linspace(0.0, 1.0, 201);
    EXPECT_EQ(curve.back(), 1.0);
    EXPECT_NEAR(curve[1], 0.005, 1e-18);
    // An end below the start gives a negative step: (-2 - 2) / 2 = -2.
    EXPECT_EQ(linspace(2.0, -2.0, 3), (std::vector<double>{2.0, 0.0, -2.0}));
}

TEST(Interpolate, SamplesBetweenAndOutside) {
    const std::vector<double> xs{0.0, 0.5, 1.0};
    const std::vector<double> ys{1.0, 3.0, -1.0};
    struct Case {
        double x;
        double expected;
    };
    // At 0.25, halfway from 0 to 0.5, the result is 1 + 0.5 * (3 - 1) = 2; at 0.75 it is 3 + 0.5 *
    // (-1 - 3) = 1.
    const Case cases[] = {
        {0.0, 1.0}, {0.5, 3.0}, {1.0, -1.0},    // at a sample: that sample's value
        {0.25, 2.0}, {0.75, 1.0},               // between samples: linear
        {-0.5, 1.0}, {7.0, -1.0},               // outside: the end values
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(interpolate(xs, ys, c.x), c.expected) << "x = " << c.x;
    // NaN is neither below the first sample nor above the last, so it must not end up as one of
    // the end values.
    EXPECT_TRUE(std::isnan(interpolate(xs, ys, std::numeric_limits<double>::quiet_NaN())));
}

TEST(Interpolate, SingleSampleAndBadInput) {
    const std::vector<double> one{0.4};
    EXPECT_DOUBLE_EQ(interpolate(one, std::vector<double>{2.5}, 0.9), 2.5);
    // Empty input and unequal lengths raise different types, and neither derives from the other.
    EXPECT_THROW(interpolate({}, {}, 0.5), std::invalid_argument);
    EXPECT_THROW(interpolate(std::vector<double>{0.0, 1.0}, std::vector<double>{1.0}, 0.5), std::out_of_range);
}

TEST(Extrema, MaxMinAndNotANumber) {
    const std::vector<double> v{2.0, -3.0, 5.0, 1.0};
    EXPECT_EQ(sampling::max_value(v), 5.0);
    EXPECT_EQ(sampling::min_value(v), -3.0);
    // The NaN sits in the middle, where a plain running comparison would skip it and return 4 and
    // 1.
    const std::vector<double> with_nan{1.0, std::numeric_limits<double>::quiet_NaN(), 4.0};
    EXPECT_TRUE(std::isnan(sampling::max_value(with_nan)));
    EXPECT_TRUE(std::isnan(sampling::min_value(with_nan)));
    EXPECT_THROW(sampling::max_value({}), std::invalid_argument);
}
