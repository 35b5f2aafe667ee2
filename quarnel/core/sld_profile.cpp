/*
 * Turns a slab stack into curves of SLD against depth. sld_profile starts every depth at the value
 * of the top medium and walks down the interfaces, adding each step by the share already crossed;
 * each depth is treated on its own, so z needs no order.
 */
#include "quarnel/core/sld_profile.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace reflectivity {

namespace {

double seen_sld(const Slab& s, Spin spin) {
    // The angle is in degrees: 90 counts the full magnetic SLD, 0 none of it.
    const double along_field = s.magnetic_sld * std::sin(s.theta_m * std::numbers::pi / 180.0);
    switch (spin) {
        case Spin::plus: return s.sld + along_field;
        case Spin::minus: return s.sld - along_field;
        case Spin::nuclear: break;
    }
    return s.sld;
}

// The share of the slab below an interface at depth offset dz from it.
double below_share(double dz, double sigma) {
    if (sigma > 0.0) return 0.5 * (1.0 + std::erf(dz / (sigma * std::numbers::sqrt2)));
    // A sharp interface avoids the division by zero and takes one half at the interface itself, as
    // the error function does.
    return dz > 0.0 ? 1.0 : (dz < 0.0 ? 0.0 : 0.5);
}

}  // namespace

DepthRange profile_depth_range(std::span<const Slab> slabs) {
    check_slabs(slabs);
    double total = 0.0;
    // The first and last slabs are the surrounding media, so their thickness is not counted.
    for (std::size_t j = 1; j + 1 < slabs.size(); ++j) total += slabs[j].thickness;
    // For a stack of 1000 Å and σ = 30 Å the margin is max(20, 100, 120) = 120 Å.
    const double top_margin = std::max({20.0, 0.1 * total, 4.0 * slabs[1].roughness});
    const double bottom_margin = std::max({20.0, 0.1 * total, 4.0 * slabs.back().roughness});
    return {-top_margin, total + bottom_margin};
}

void sld_profile(std::span<const Slab> slabs, Spin spin, std::span<const double> z, std::span<double> sld,
                 std::span<double> isld) {
    if (sld.size() != z.size() || isld.size() != z.size())
        throw std::invalid_argument("sld_profile: an output differs in size from z");
    check_slabs(slabs);
    const double top_sld = seen_sld(slabs[0], spin);
    for (std::size_t i = 0; i < z.size(); ++i) {
        sld[i] = top_sld;
        isld[i] = slabs[0].isld;
    }
    double depth = 0.0;
    for (std::size_t j = 1; j < slabs.size(); ++j) {
        // The steps telescope: far below the last interface every share is 1 and the sum is the
        // last slab's SLD.
        const double step = seen_sld(slabs[j], spin) - seen_sld(slabs[j - 1], spin);
        const double istep = slabs[j].isld - slabs[j - 1].isld;
        const double sigma = slabs[j].roughness;
        for (std::size_t i = 0; i < z.size(); ++i) {
            const double share = below_share(z[i] - depth, sigma);
            sld[i] += step * share;
            isld[i] += istep * share;
        }
        // Moves on to the next interface: layers of 100 and 50 Å put the interfaces at 0, 100 and
        // 150 Å.
        if (j + 1 < slabs.size()) depth += slabs[j].thickness;
    }
}

}  // namespace reflectivity
