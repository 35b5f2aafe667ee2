#pragma once
// The four cross sections of polarised neutrons reflected by a stack of
// slabs (reflectivity.h for the stack, Q and the units).
//
// The guide field H lies in the sample plane. Spins are quantised along H:
// "+" sees ρ + ρM in a layer magnetised along H, "−" sees ρ − ρM. A layer's
// magnetisation lies in the plane at the angle θM (Slab::theta_m) from the
// in-plane axis perpendicular to H, so that its unit vector in the field's
// frame is m = (cos θM, 0, sin θM): θM = 90° is along H, θM = 0° or 180° is
// perpendicular to it and flips spins. In a layer the wave vector is the 2×2
// operator with K² = k0² − 4π·10^-6 [(ρ − iρi − ρ0) + ρM m·σ]; its two
// eigenvalues k± belong to the spin states along and against m. At each
// interface the amplitudes of the spin states of the two layers are matched
// (continuity of the spinor and its derivative); the Névot–Croce factors
// multiply each pair of states' coupling as in the unpolarised kernel, so
// that a stack magnetised along H gives exactly the unpolarised result for
// ρ ± ρM in its non-spin-flip channels and nothing in the spin-flip ones.
// The fronting medium's magnetism is ignored like its absorption.
#include <span>

#include "quarnel/core/reflectivity.h"

namespace reflectivity {

// The four channels, each of the caller's Q size; the first sign is the
// incident spin: mp is R−+, incident "−" reflected as "+".
struct PolarisedOutput {
    std::span<double> mm, mp, pm, pp;
};

// R−−, R−+, R+−, R++ at every Q (each output as large as q, else
// std::invalid_argument). A recursion of 2×2 reflection matrices from the
// backing medium up: O(slabs × Q). Throws as check_slabs, check_q and
// check_curve (reflectivity.h).
void polarised_reflectivity(std::span<const Slab> slabs, std::span<const double> q, const PolarisedOutput& out);

}  // namespace reflectivity
