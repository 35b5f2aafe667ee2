// The reflectivity seen through the instrument's resolution: the truncated
// Gaussian, its quadrature and its input.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "quarnel/core/errors.h"
#include "quarnel/core/resolution.h"
#include "reflectivity_cases.h"

namespace {

using reflectivity::Slab;

std::vector<double> q_grid(int n = 200) {
    std::vector<double> q;
    for (int i = 0; i < n; ++i) q.push_back(0.005 + 0.25 * i / (n - 1));
    return q;
}

// Ten layers, 760 Å in all: fringes much narrower than a 5 % resolution.
std::vector<Slab> multilayer() {
    std::vector<Slab> s = {{0, 0, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        s.push_back({90, 6.0, 0.001, 4});
        s.push_back({62, 1.0, 0.0, 3});
    }
    s.push_back({0, 2.07, 0, 3});
    return s;
}

std::vector<double> smeared(const std::vector<double>& q, const reflectivity::Resolution& resolution,
                            const reflectivity::Quadrature& quadrature = {}) {
    std::vector<double> r(q.size());
    reflectivity::smeared_reflectivity(multilayer(), q, resolution, r, quadrature);
    return r;
}

// A curve known in closed form: averaging a + bQ + cQ² over the Gaussian cut
// at ±3.5σ gives a + bQ + c(Q² + σ² m2), m2 the truncated Gaussian's second
// moment in units of σ² (about 0.9935; a Gaussian taken to ±5σ gives 0.99998).
TEST(Resolution, AveragesOverTheGaussianTruncatedAtThreePointFiveSigma) {
    const double cut = reflectivity::kResolutionCutoff;
    const double m2 = 1.0 - 2.0 * cut * std::exp(-0.5 * cut * cut) / std::sqrt(2.0 * std::numbers::pi) /
                                std::erf(cut / std::numbers::sqrt2);
    const std::vector<double> q = {0.01, 0.1, 0.3};
    const std::vector<double> sigma = {0.0, 0.004, 0.02};
    std::vector<double> out(2 * q.size());
    reflectivity::smear(q, sigma, 2,
                        [](std::span<const double> nq, std::span<double> nr) {
                            for (std::size_t i = 0; i < nq.size(); ++i) {
                                nr[i] = 2.0 - 3.0 * nq[i];
                                nr[nq.size() + i] = 5.0 * nq[i] * nq[i];
                            }
                        },
                        out);
    for (std::size_t i = 0; i < q.size(); ++i) {
        SCOPED_TRACE(q[i]);
        EXPECT_NEAR(out[i], 2.0 - 3.0 * q[i], 1e-14);
        const double expected = 5.0 * (q[i] * q[i] + sigma[i] * sigma[i] * m2);
        EXPECT_NEAR(out[q.size() + i], expected, 1e-6 * expected);
        // The spread's own part: the second moment of the truncated Gaussian.
        if (sigma[i] > 0.0) {
            EXPECT_NEAR((out[q.size() + i] / 5.0 - q[i] * q[i]) / (sigma[i] * sigma[i]), m2, 1e-3);
        }
    }
}

// Doubling the quadrature points converges on the same curve that the
// adaptive rule gives; a converged convolution is one of 4096 intervals.
TEST(Resolution, SmearedCurveConvergesAsPointsDouble) {
    const std::vector<double> q = q_grid();
    const reflectivity::Resolution five_percent{.dq_over_q = 0.05};
    const std::vector<double> converged =
        smeared(q, five_percent, {.first_intervals = 4096, .max_intervals = 4096, .adaptive = false});
    EXPECT_TRUE(curves_agree(q, smeared(q, five_percent), converged, 1e-5, 0.0));
    double error_at_eight = 0.0;
    for (int intervals = 8; intervals <= 1024; intervals *= 2) {
        SCOPED_TRACE(intervals);
        const std::vector<double> r =
            smeared(q, five_percent, {.first_intervals = intervals, .max_intervals = intervals, .adaptive = false});
        double error = 0.0;
        for (std::size_t i = 0; i < q.size(); ++i) error = std::max(error, std::abs(r[i] / converged[i] - 1.0));
        if (intervals == 8) error_at_eight = error;
        if (intervals >= 64) {
            EXPECT_LT(error, 1e-3);
        }
        if (intervals == 1024) {
            EXPECT_LT(error, 1e-6);
        }
    }
    EXPECT_GT(error_at_eight, 1e-2);   // too few points are seen to be too few
    // The resolution matters here: the exact curve is far from the smeared one.
    std::vector<double> exact(q.size());
    reflectivity::reflectivity(multilayer(), q, exact);
    EXPECT_FALSE(curves_agree(q, exact, converged, 0.1, 0.0));
}

// dQ per point (1σ) is the same resolution as the dQ/Q (FWHM) it comes from;
// dQ/Q = 0 and dQ = 0 are the exact curve; the polarised kernel smears alike.
TEST(Resolution, PointwiseAndConstantResolutionsAgree) {
    const std::vector<double> q = q_grid();
    std::vector<double> dq;
    for (double x : q) dq.push_back(0.05 * x / (2.0 * std::sqrt(2.0 * std::log(2.0))));
    EXPECT_TRUE(curves_agree(q, smeared(q, {.dq = dq}), smeared(q, {.dq_over_q = 0.05}), 1e-12, 0.0));

    std::vector<double> exact(q.size());
    reflectivity::reflectivity(multilayer(), q, exact);
    EXPECT_TRUE(curves_agree(q, smeared(q, {}), exact, 0.0, 0.0));
    EXPECT_TRUE(curves_agree(q, smeared(q, {.dq = std::vector<double>(q.size(), 0.0)}), exact, 0.0, 0.0));

    std::vector<double> mm(q.size()), mp(q.size()), pm(q.size()), pp(q.size());
    reflectivity::smeared_polarised_reflectivity(multilayer(), q, {.dq = dq}, {mm, mp, pm, pp});
    EXPECT_TRUE(curves_agree(q, pp, smeared(q, {.dq = dq}), 1e-12, 0.0));
    EXPECT_TRUE(curves_agree(q, mm, pp, 1e-12, 0.0));
}

TEST(Resolution, RefusesResolutionsThatAreNone) {
    const std::vector<double> q = {0.01, 0.02};
    const std::vector<double> one = {0.001};
    const std::vector<double> negative = {0.001, -0.001};
    const std::vector<double> not_a_number = {NAN, 0.001};
    struct Case {
        reflectivity::Resolution resolution;
        const char* message;
    } cases[] = {
        {{.dq_over_q = -0.01}, "dQ/Q must be a number from 0 to 1, not -0.01."},
        {{.dq_over_q = INFINITY}, "dQ/Q must be a number from 0 to 1, not inf."},
        {{.dq_over_q = 1.5}, "dQ/Q must be a number from 0 to 1, not 1.5."},
        {{.dq = one}, "The resolution has 1 dQ values for 2 Q values."},
        {{.dq = negative}, "The dQ of point 2 must be a number from 0 to 1000 Å^-1, not -0.001."},
        {{.dq = not_a_number}, "The dQ of point 1 must be a number from 0 to 1000 Å^-1, not nan."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            reflectivity::resolution_sigma(q, c.resolution);
            ADD_FAILURE() << "no error";
        } catch (const physics::InputError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
