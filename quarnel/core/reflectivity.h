#pragma once
// Specular reflectivity of a stack of slabs: the exact kernel.
//
// A stack is a list of slabs: the first is the fronting medium the beam comes
// from, the last the backing medium, those between are the layers in the order
// the beam meets them. Q = 2 k_z in the fronting medium (Å^-1). Every SLD
// enters relative to the fronting medium's real SLD ρ0, and the fronting
// medium's absorption (and magnetism) is ignored; the fronting SLD may be
// larger than the backing one (a beam through a silicon block onto a liquid).
// In a slab the wave vector is k = sqrt(k0² − 4π·10^-6 (ρ − iρi − ρ0)),
// k0 = Q/2, with the root of non-negative imaginary part. The roughness of a
// slab belongs to the interface above it (between it and the slab before) and
// multiplies that interface's Fresnel coefficient by the Névot–Croce factor
// exp(−2 k_above k_below σ²); the fronting medium's roughness, its thickness
// and the backing medium's thickness are not used.
//
// The kernels take the slabs and a span of Q and write into the caller's
// buffer. Their working memory is kept per thread and grows only, so that
// repeated calls (a redraw per drag step) allocate nothing.
#include <span>

namespace reflectivity {

// One slab. Units: Å for lengths, 10^-6 Å^-2 for SLDs, degrees for angles.
struct Slab {
    double thickness = 0.0;
    double sld = 0.0;           // real nuclear SLD (or the X-ray SLD)
    double isld = 0.0;          // absorption: the SLD is sld − i·isld
    double roughness = 0.0;     // σ of the interface above this slab
    double magnetic_sld = 0.0;  // polarised neutrons only (polarised_reflectivity.h)
    double theta_m = 90.0;      // in-plane angle of the magnetisation; 90: along the guide field
};

// 4π·10^-6: an SLD in 10^-6 Å^-2 times this is the k² (Å^-2) it takes from the beam.
inline constexpr double kSldToKSquared = 4.0 * 3.14159265358979323846 * 1e-6;

// The largest values the kernels take: beyond them no stack is measured, and
// products of them would no longer be finite numbers.
inline constexpr double kMaxLength = 1e10;  // thickness and roughness, Å (1 m)
inline constexpr double kMaxSld = 1e6;      // |SLD|, 10^-6 Å^-2
inline constexpr double kMaxQ = 1e3;        // |Q|, Å^-1

// Throws physics::InputError (errors.h) for fewer than two slabs (a fronting
// and a backing medium), a thickness or roughness that is not a number from
// 0 to kMaxLength, an SLD beyond ±kMaxSld or an angle that is not finite; the
// message names the slab (the fronting medium, layer N, the backing medium).
void check_slabs(std::span<const Slab> slabs);

// Throws physics::InputError for a Q that is not a number within ±kMaxQ.
void check_q(std::span<const double> q);

// Throws physics::InputError when a computed reflectivity is not a finite
// number, naming the Q: the Névot–Croce factor of an interface between two
// media below their critical edges grows as exp(2σ²|k||k'|), and a roughness
// far beyond what such a stack can have takes it past any number.
void check_curve(std::span<const double> q, std::span<const double> r);

// R(Q) of the stack at every Q into r (r.size() == q.size(), else
// std::invalid_argument); the magnetic SLDs are not looked at. Q is taken as
// |Q|; at Q = 0 the limit of small Q is returned. Parratt's recursion from the
// backing medium up: O(slabs × Q). Throws as check_slabs, check_q and
// check_curve.
void reflectivity(std::span<const Slab> slabs, std::span<const double> q, std::span<double> r);

}  // namespace reflectivity
