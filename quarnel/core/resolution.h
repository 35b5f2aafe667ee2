#pragma once
// Instrument resolution: the reflectivity seen through a Gaussian spread of Q.
//
// At each Q the exact curve is averaged with the weights of a Gaussian of
// standard deviation σ(Q) in Q, truncated at ±3.5σ (and renormalised over that
// interval). σ is either constant in proportion to Q, from dQ/Q given as a
// full width at half maximum (σ = (dQ/Q)·Q / 2√(2 ln 2)), or given per point
// as 1σ (the fourth column of a data file). The average is computed by
// Simpson's rule over the truncated interval, with the number of intervals
// doubled per point until two successive results agree within the tolerance
// in every channel (the last one then corrected by the estimate of its error
// from the two), so that the result does not depend on the quadrature:
// narrow fringes of a thick stack simply take more points. The exact kernel
// is called once per doubling for all points that still need it. At a node
// below Q = 0 the curve at |Q| is used.
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "quarnel/core/polarised_reflectivity.h"
#include "quarnel/core/reflectivity.h"

namespace reflectivity {

// Half-width of the Gaussian in units of σ.
inline constexpr double kResolutionCutoff = 3.5;

struct Resolution {
    double dq_over_q = 0.0;             // FWHM as a fraction of Q; used when dq is empty; 0: none
    std::span<const double> dq = {};    // 1σ per point, Å^-1, as many as Q
};

// How the average is computed; the defaults are what every caller wants,
// fixed counts are there to show that the result does not depend on them.
struct Quadrature {
    double tolerance = 1e-5;        // relative change on doubling that ends it (absolute below 1e-16)
    int first_intervals = 8;        // intervals over ±3.5σ at the first comparison (even)
    int max_intervals = 16384;      // no doubling beyond this
    bool adaptive = true;           // false: exactly first_intervals, no comparison
};

// σ at every Q, Å^-1. Throws physics::InputError for a dQ/Q that is not a
// number from 0 to 1, a dQ list of another size than Q, or a dQ that is not a
// number from 0 to kMaxQ (naming its point, counted from 1).
std::vector<double> resolution_sigma(std::span<const double> q, const Resolution& resolution);

// A kernel that writes `channels` curves for a span of Q into out, channel
// after channel (out.size() == channels × q.size()).
using Kernel = std::function<void(std::span<const double> q, std::span<double> out)>;

// The curves of the kernel averaged at every Q with its σ (σ = 0: the exact
// value); out as the kernel's, for q. Throws std::invalid_argument for sizes
// that do not fit and what the kernel throws.
void smear(std::span<const double> q, std::span<const double> sigma, std::size_t channels, const Kernel& kernel,
           std::span<double> out, const Quadrature& quadrature = {});

// The unpolarised and the polarised kernel through the resolution.
void smeared_reflectivity(std::span<const Slab> slabs, std::span<const double> q, const Resolution& resolution,
                          std::span<double> r, const Quadrature& quadrature = {});
void smeared_polarised_reflectivity(std::span<const Slab> slabs, std::span<const double> q,
                                    const Resolution& resolution, const PolarisedOutput& out,
                                    const Quadrature& quadrature = {});

}  // namespace reflectivity
