#pragma once
// The SLD across a stack of slabs (reflectivity.h) against depth z (Å), z = 0
// at the top of the first layer and growing into the stack. Each interface is
// an error function of its roughness σ: crossing from SLD a to b at depth z_j,
// ρ(z) gains (b − a)·½[1 + erf((z − z_j)/(σ√2))] (a step where σ = 0).
// The fronting medium is at its own SLD (not relative to anything here).
#include <span>

#include "quarnel/core/reflectivity.h"

namespace reflectivity {

// Which SLD a curve shows: the nuclear one, or what the "+" or "−" spin state
// sees, nuclear ± the magnetisation's component along the guide field
// (ρM sin θM).
enum class Spin { nuclear, plus, minus };

// A depth range that shows the whole stack: from 4σ (at least 20 Å and 10 %
// of the stack) above the first interface to as far below the last.
struct DepthRange {
    double from = 0.0;
    double to = 0.0;
};
DepthRange profile_depth_range(std::span<const Slab> slabs);

// The real SLD (sld) and the absorption SLD (isld) at every depth z (each
// output as large as z, else std::invalid_argument). Throws as check_slabs.
void sld_profile(std::span<const Slab> slabs, Spin spin, std::span<const double> z, std::span<double> sld,
                 std::span<double> isld);

}  // namespace reflectivity
