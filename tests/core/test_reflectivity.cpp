// The exact reflectivity kernel: the validation cases, closed forms and the
// identities a stack of slabs must satisfy.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <numbers>
#include <vector>

#include "quarnel/core/errors.h"
#include "quarnel/core/layer_stack.h"
#include "quarnel/core/polarised_reflectivity.h"
#include "quarnel/core/reflectivity.h"
#include "quarnel/core/resolution.h"
#include "quarnel/core/sld_profile.h"
#include "reflectivity_cases.h"

namespace {

using reflectivity::Slab;

std::vector<double> q_range(double from, double to, int n) {
    std::vector<double> q(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) q[static_cast<std::size_t>(i)] = from + (to - from) * i / (n - 1);
    return q;
}

std::vector<double> curve(const std::vector<Slab>& slabs, const std::vector<double>& q) {
    std::vector<double> r(q.size());
    reflectivity::reflectivity(slabs, q, r);
    return r;
}

TEST(Reflectivity, ReproducesTheValidationCases) {
    for (const char* name : kValidationCases) {
        SCOPED_TRACE(name);
        const ValidationCase c = validation_case(name);
        ASSERT_GT(c.q.size(), 100u);
        const std::vector<Slab> slabs =
            reflectivity::stack_slabs(reflectivity::read_stack(c.layers_text), {}, physics::Probe::neutrons());
        EXPECT_TRUE(curves_agree(c.q, curve(slabs, c.q), c.r, 1e-4));
    }
}

// A single sharp interface: R = ((Q − √(Q² − Qc²)) / (Q + √(Q² − Qc²)))², Qc² =
// 16π·10^-6 (ρ1 − ρ0), and R = 1 below a real critical edge. The fronting medium
// may be the denser one: then there is no edge.
TEST(Reflectivity, SingleInterfaceIsFresnel) {
    struct Case {
        double fronting, backing, fronting_isld;
    } cases[] = {{0.0, 2.07, 0.0}, {0.0, 6.36, 0.0}, {2.07, 6.36, 0.0}, {6.36, 2.07, 0.0}, {4.0, 0.0, 1.0}};
    const std::vector<double> q = q_range(0.001, 0.3, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fronting << " on " << c.backing);
        const std::vector<double> r = curve({{0, c.fronting, c.fronting_isld, 0}, {0, c.backing, 0, 0}}, q);
        const double qc2 = 16.0 * std::numbers::pi * 1e-6 * (c.backing - c.fronting);
        for (std::size_t i = 0; i < q.size(); ++i) {
            const double d = q[i] * q[i] - qc2;
            if (d <= 0.0) {
                EXPECT_NEAR(r[i], 1.0, 1e-12) << "Q = " << q[i];
                continue;
            }
            const double root = std::sqrt(d);
            const double expected = std::pow((q[i] - root) / (q[i] + root), 2);
            EXPECT_NEAR(r[i], expected, 1e-12 * expected + 1e-300) << "Q = " << q[i];
        }
    }
}

// A layer so thick that no wave comes back through it: the stack reflects as
// the interface with the layer's material alone.
TEST(Reflectivity, ThickAbsorbingLayerIsItsSingleInterface) {
    const std::vector<double> q = q_range(0.005, 0.3, 200);
    for (double roughness : {0.0, 4.0}) {
        SCOPED_TRACE(roughness);
        const std::vector<double> thick = curve({{0, 0, 0, 0}, {1e6, 4.0, 0.5, roughness}, {0, 2.07, 0, 3}}, q);
        const std::vector<double> single = curve({{0, 0, 0, 0}, {0, 4.0, 0.5, roughness}}, q);
        EXPECT_TRUE(curves_agree(q, thick, single, 1e-10, 0.0));
    }
}

// Without absorption nothing is lost: below the backing medium's critical edge
// every neutron comes back, whatever the layers (also rough, and evanescent
// layers of higher SLD).
TEST(Reflectivity, TotalReflectionBelowTheCriticalEdge) {
    const std::vector<std::vector<Slab>> stacks = {
        {{0, 0, 0, 0}, {30, 1.0, 0, 0}, {50, -0.5, 0, 0}, {0, 6.36, 0, 0}},
        {{0, 0, 0, 0}, {30, 1.0, 0, 3}, {50, 8.0, 0, 5}, {0, 6.36, 0, 4}},
        {{0, 2.07, 0, 0}, {100, 3.5, 0, 2}, {0, 6.36, 0, 3}},
    };
    for (const std::vector<Slab>& slabs : stacks) {
        SCOPED_TRACE(slabs.size());
        const double qc = std::sqrt(16.0 * std::numbers::pi * 1e-6 * (slabs.back().sld - slabs.front().sld));
        const std::vector<double> q = q_range(0.0, 0.999 * qc, 100);
        for (const double r : curve(slabs, q)) EXPECT_NEAR(r, 1.0, 1e-12);
    }
}

// The beam from the other side of a stack without absorption, at the same
// angle of incidence, is reflected as much: Q of the reversed stack is 2 k_z
// in the former backing medium.
TEST(Reflectivity, ReversedStackReflectsTheSame) {
    const std::vector<Slab> forward = {{0, 0, 0, 0}, {40, 3.5, 0, 3}, {120, -0.5, 0, 5}, {25, 6.0, 0, 2}, {0, 2.07, 0, 4}};
    std::vector<Slab> reversed;
    for (std::size_t j = forward.size(); j-- > 0;) {
        Slab s = forward[j];
        // The roughness of an interface moves to the slab below it.
        s.roughness = j + 1 < forward.size() ? forward[j + 1].roughness : 0.0;
        reversed.push_back(s);
    }
    const double dk2 = 4.0 * std::numbers::pi * 1e-6 * (forward.back().sld - forward.front().sld);
    const std::vector<double> q = q_range(0.02, 0.3, 200);
    std::vector<double> q_reversed;
    for (double x : q) q_reversed.push_back(2.0 * std::sqrt(x * x / 4.0 - dk2));
    EXPECT_TRUE(curves_agree(q, curve(reversed, q_reversed), curve(forward, q), 1e-9, 0.0));
}

// A layer cut into thin slabs of the same SLD is the same layer; an
// error-function profile cut into 0.5 Å slabs reflects as the rough layer
// (Névot–Croce holds to a few 1e-3 relative while Qσ stays below about 1
// and R above 1e-7).
TEST(Reflectivity, SlicedLayerEqualsTheLayer) {
    const std::vector<double> q = q_range(0.01, 0.25, 240);
    const std::vector<Slab> smooth = {{0, 0, 0, 0}, {100, 4.0, 0.01, 0}, {0, 2.07, 0, 0}};
    std::vector<Slab> cut = {smooth[0]};
    for (int i = 0; i < 200; ++i) cut.push_back({0.5, 4.0, 0.01, 0});
    cut.push_back(smooth[2]);
    EXPECT_TRUE(curves_agree(q, curve(cut, q), curve(smooth, q), 1e-10, 0.0));

    const std::vector<Slab> rough = {{0, 0, 0, 0}, {100, 4.0, 0.01, 3.0}, {0, 2.07, 0, 2.0}};
    const reflectivity::DepthRange range = reflectivity::profile_depth_range(rough);
    const double step = 0.5;
    std::vector<double> z;
    for (double x = range.from + step / 2; x < range.to; x += step) z.push_back(x);
    std::vector<double> sld(z.size()), isld(z.size());
    reflectivity::sld_profile(rough, reflectivity::Spin::nuclear, z, sld, isld);
    std::vector<Slab> sliced = {rough[0]};
    for (std::size_t i = 0; i < z.size(); ++i) sliced.push_back({step, sld[i], isld[i], 0});
    sliced.push_back({0, 2.07, 0, 0});
    EXPECT_TRUE(curves_agree(q, curve(sliced, q), curve(rough, q), 5e-3, 1e-7));
}

TEST(Reflectivity, RefusesStacksThatAreNoStacks) {
    struct Case {
        std::vector<Slab> slabs;
        const char* message;
    } cases[] = {
        {{{0, 0, 0, 0}}, "A stack needs a fronting and a backing medium."},
        {{{0, 0, 0, 0}, {-1, 2, 0, 0}, {0, 2, 0, 0}},
         "The thickness of layer 1 must be a number from 0 to 1e+10 Å, not -1."},
        {{{0, 0, 0, 0}, {0, 2, 0, NAN}}, "The roughness of the backing medium must be a number from 0 to 1e+10 Å, not nan."},
        {{{0, 0, 0, 0}, {1e300, 2, 0, 0}, {0, 2, 0, 0}},
         "The thickness of layer 1 must be a number from 0 to 1e+10 Å, not 1e+300."},
        {{{0, INFINITY, 0, 0}, {0, 2, 0, 0}},
         "The SLDs of the fronting medium must be numbers from −1000000 to 1000000 (10^-6 Å^-2) and its angle a finite number."},
        {{{0, 0, 0, 0}, {0, 2, -2e6, 0}},
         "The SLDs of the backing medium must be numbers from −1000000 to 1000000 (10^-6 Å^-2) and its angle a finite number."},
    };
    const std::vector<double> q = {0.01};
    std::vector<double> r(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            reflectivity::reflectivity(c.slabs, q, r);
            ADD_FAILURE() << "no error";
        } catch (const physics::InputError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    const std::vector<Slab> interface = {{0, 0, 0, 0}, {0, 2, 0, 0}};
    for (const double bad : {double(NAN), double(INFINITY), -2e3}) {
        SCOPED_TRACE(bad);
        const std::vector<double> bad_q = {0.01, bad};
        std::vector<double> r2(2);
        EXPECT_THROW(reflectivity::reflectivity(interface, bad_q, r2), physics::InputError);
    }
}

// Below the critical edges of two media the Névot–Croce factor of their
// interface grows as exp(2σ²|k||k'|): a roughness far beyond the layers takes
// it past any number. Every kernel refuses that curve, naming the Q, instead
// of returning NaN; a large roughness that stays finite is computed.
TEST(Reflectivity, OverflowingRoughnessFactorIsRefusedNotNaN) {
    const std::vector<Slab> slabs = {{0, 0, 0, 0}, {100, 1000, 0, 1000, 10, 90}, {0, 2000, 0, 1e5}};
    const std::vector<double> q = {0.001, 0.3};
    std::vector<double> r(q.size()), mm(q.size()), mp(q.size()), pm(q.size()), pp(q.size());
    // Through the resolution the Q named is the first point of the average that overflows.
    const struct {
        std::function<void()> kernel;
        std::string q_text;
    } cases[] = {
        {[&] { reflectivity::reflectivity(slabs, q, r); }, "0.001 "},
        {[&] { reflectivity::polarised_reflectivity(slabs, q, {mm, mp, pm, pp}); }, "0.001 "},
        {[&] { reflectivity::smeared_reflectivity(slabs, q, {0.05, {}}, r); }, "0.000"},
    };
    for (const auto& c : cases) {
        const std::string start = "The reflectivity at Q = " + c.q_text;
        try {
            c.kernel();
            ADD_FAILURE() << "no error";
        } catch (const physics::InputError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.substr(0, start.size()), start);
            EXPECT_NE(message.find("Å^-1 is beyond any number"), std::string::npos) << message;
        }
    }
    const std::vector<Slab> rough = {{0, 0, 0, 0}, {100, 10, 0, 300}, {0, 20, 0, 300}};
    for (const double x : curve(rough, q)) EXPECT_TRUE(std::isfinite(x) && x >= 0.0 && x <= 1.0 + 1e-12) << x;
}

}  // namespace
