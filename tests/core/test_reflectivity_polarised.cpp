// The four spin channels of polarised neutron reflectivity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "quarnel/core/polarised_reflectivity.h"
#include "quarnel/core/reflectivity.h"
#include "reflectivity_cases.h"

namespace {

using reflectivity::Slab;

struct Channels {
    std::vector<double> mm, mp, pm, pp;
};

Channels channels(const std::vector<Slab>& slabs, const std::vector<double>& q) {
    Channels c{std::vector<double>(q.size()), std::vector<double>(q.size()), std::vector<double>(q.size()),
               std::vector<double>(q.size())};
    reflectivity::polarised_reflectivity(slabs, q, {c.mm, c.mp, c.pm, c.pp});
    return c;
}

// The scalar curve of the stack with every magnetic slab at ρ + sign·ρM·sin θM.
std::vector<double> scalar_curve(std::vector<Slab> slabs, double sign, const std::vector<double>& q) {
    for (std::size_t j = 1; j < slabs.size(); ++j)
        slabs[j].sld += sign * slabs[j].magnetic_sld * std::sin(slabs[j].theta_m * std::numbers::pi / 180.0);
    std::vector<double> r(q.size());
    reflectivity::reflectivity(slabs, q, r);
    return r;
}

std::vector<double> q_grid() {
    std::vector<double> q;
    for (int i = 0; i < 300; ++i) q.push_back(0.002 + 0.001 * i);
    return q;
}

// An Fe/Si multilayer on silicon, magnetised as `theta_m` says, with roughness and absorption.
std::vector<Slab> fe_si(double theta_m) {
    std::vector<Slab> s = {{0, 0, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        s.push_back({60, 8.02, 0.0006, 4, 5.08, theta_m});
        s.push_back({40, 2.07, 0.00002, 3});
    }
    s.push_back({0, 2.07, 0, 3});
    return s;
}

// Magnetisation along ±H: the non-spin-flip channels are the scalar curves
// for ρ ± ρM and nothing flips.
TEST(PolarisedReflectivity, CollinearStackIsTwoScalarStacks) {
    const std::vector<double> q = q_grid();
    struct Case {
        const char* name;
        std::vector<Slab> slabs;
    } cases[] = {
        {"Fe/Si along H", fe_si(90.0)},
        {"Fe/Si against H", fe_si(270.0)},
        {"magnetic substrate", {{0, 0, 0, 0}, {50, 4.0, 0.0, 5}, {0, 8.0, 0.001, 3, 5.0, 90.0}}},
        {"no magnetism, any angle", {{0, 2.07, 0, 0}, {80, 4.5, 0.01, 3, 0.0, 17.0}, {0, 6.36, 0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Channels r = channels(c.slabs, q);
        EXPECT_TRUE(curves_agree(q, r.pp, scalar_curve(c.slabs, +1.0, q), 1e-10, 1e-300));
        EXPECT_TRUE(curves_agree(q, r.mm, scalar_curve(c.slabs, -1.0, q), 1e-10, 1e-300));
        EXPECT_LT(*std::max_element(r.pm.begin(), r.pm.end()), 1e-25);
        EXPECT_LT(*std::max_element(r.mp.begin(), r.mp.end()), 1e-25);
    }
}

// Magnetisation perpendicular to H flips spins: both spin-flip channels are
// the same by symmetry, and the non-spin-flip ones see the nuclear SLD alike.
// Without absorption no neutron of either spin is lost below the substrate's
// edge, and none is gained above it.
TEST(PolarisedReflectivity, PerpendicularMagnetisationFlipsSpins) {
    const std::vector<double> q = q_grid();
    std::vector<Slab> stacks[] = {fe_si(0.0), fe_si(180.0), fe_si(45.0)};
    for (std::vector<Slab>& slabs : stacks) {
        SCOPED_TRACE(slabs[1].theta_m);
        for (Slab& s : slabs) s.isld = 0.0;
        const Channels r = channels(slabs, q);
        EXPECT_GT(*std::max_element(r.pm.begin(), r.pm.end()), 1e-3);
        EXPECT_TRUE(curves_agree(q, r.mp, r.pm, 1e-9, 1e-15));
        if (slabs[1].theta_m == 0.0) {
            EXPECT_TRUE(curves_agree(q, r.mm, r.pp, 1e-9, 1e-15));
        }
        const double qc = std::sqrt(16.0 * std::numbers::pi * 1e-6 * slabs.back().sld);
        for (std::size_t i = 0; i < q.size(); ++i) {
            SCOPED_TRACE(q[i]);
            const double up = r.pp[i] + r.pm[i];
            const double down = r.mm[i] + r.mp[i];
            EXPECT_LE(up, 1.0 + 1e-12);
            EXPECT_LE(down, 1.0 + 1e-12);
            if (q[i] < 0.999 * qc) {
                EXPECT_NEAR(up, 1.0, 1e-12);
                EXPECT_NEAR(down, 1.0, 1e-12);
            }
        }
    }
}

// Every layer magnetised across H (θM = 0, absorption and roughness kept): in
// the spin states along the magnetisation the stack is two scalar stacks of
// amplitudes a and b for ρ ± ρM; a "+" neutron is half of each, so that
// R++ + R+− = (|a|² + |b|²)/2, the mean of the two scalar curves, for either
// incident spin.
// A cap without magnetism on top (its interface with the air couples no
// states, the ones below do) changes nothing of that.
TEST(PolarisedReflectivity, StackMagnetisedAcrossTheFieldIsTwoScalarStacksTurned) {
    const std::vector<double> q = q_grid();
    std::vector<Slab> capped = fe_si(0.0);
    capped.insert(capped.begin() + 1, Slab{30, 4.5, 0.001, 2});
    for (const std::vector<Slab>& slabs : {fe_si(0.0), capped}) {
        SCOPED_TRACE(slabs.size());
        const Channels r = channels(slabs, q);
        std::vector<Slab> along = slabs;
        for (Slab& s : along) s.theta_m = 90.0;
        const std::vector<double> plus = scalar_curve(along, +1.0, q);
        const std::vector<double> minus = scalar_curve(along, -1.0, q);
        std::vector<double> mean(q.size()), up(q.size()), down(q.size());
        for (std::size_t i = 0; i < q.size(); ++i) {
            mean[i] = 0.5 * (plus[i] + minus[i]);
            up[i] = r.pp[i] + r.pm[i];
            down[i] = r.mm[i] + r.mp[i];
        }
        EXPECT_TRUE(curves_agree(q, up, mean, 1e-9, 1e-15));
        EXPECT_TRUE(curves_agree(q, down, mean, 1e-9, 1e-15));
    }
}

// A magnetisation at θM and one at 180° − θM have the same component along H
// and opposite ones across it: the spin-flip amplitudes change sign only, so
// all four channels agree.
TEST(PolarisedReflectivity, MirroredAngleGivesTheSameChannels) {
    const std::vector<double> q = q_grid();
    const Channels a = channels(fe_si(30.0), q);
    const Channels b = channels(fe_si(150.0), q);
    EXPECT_TRUE(curves_agree(q, a.pp, b.pp, 1e-9, 1e-15));
    EXPECT_TRUE(curves_agree(q, a.mm, b.mm, 1e-9, 1e-15));
    EXPECT_TRUE(curves_agree(q, a.pm, b.pm, 1e-9, 1e-15));
    EXPECT_TRUE(curves_agree(q, a.mp, b.mp, 1e-9, 1e-15));
}

}  // namespace
