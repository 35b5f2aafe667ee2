/*
 * Averages one or more curves over a Gaussian spread of Q by Simpson's rule with nested nodes. The
 * two entry points check their input, turn the resolution into one σ per point and hand smear a
 * lambda around the exact kernel. smear evaluates points without spread directly, then gathers the
 * nodes of all unfinished points into one batch per level and keeps the values of the level
 * before, so that a doubling costs only the new odd nodes. Every buffer with several channels
 * holds them one after the other.
 */
#include "quarnel/core/resolution.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "quarnel/core/errors.h"
#include "quarnel/core/numeric_text.h"

namespace reflectivity {

namespace {

// Simpson weights times the Gaussian at the nodes u_k = −3.5 + 7k/m (in units
// of σ), normalised to a sum of 1; the same for every point at m intervals.
std::vector<double> gaussian_weights(int intervals) {
    // For 8 intervals the Simpson factors are 1, 4, 2, 4, 2, 4, 2, 4, 1, which needs an even
    // count; smear checks that. The usual step/3 is left out because the division by the sum
    // cancels it.
    std::vector<double> w(static_cast<std::size_t>(intervals) + 1);
    double sum = 0.0;
    for (int k = 0; k <= intervals; ++k) {
        const double u = -kResolutionCutoff + 2.0 * kResolutionCutoff * k / intervals;
        const double simpson = (k == 0 || k == intervals) ? 1.0 : (k % 2 == 1 ? 4.0 : 2.0);
        w[static_cast<std::size_t>(k)] = simpson * std::exp(-0.5 * u * u);
        sum += w[static_cast<std::size_t>(k)];
    }
    // With weights that sum to 1 a constant curve comes out unchanged, although the tails beyond
    // the cutoff are missing.
    for (double& x : w) x /= sum;
    return w;
}

// One Q being averaged: its node values so far (channel after channel, each
// intervals + 1 long) and the result of the last level.
struct Point {
    // Position in the caller's q; points finish at different levels, so the place in the active
    // list does not tell it.
    std::size_t index = 0;
    std::vector<double> values;
    // One value per channel, empty until the first level has been summed.
    std::vector<double> result;
};

// A node of the average; held within the kernels' range of Q (the curve is
// nothing there anyway).
double node_q(double q, double sigma, int k, int intervals) {
    // Node k of m intervals is node 2k of 2m: k = 2 of 8 and k = 4 of 16 both lie at −1.75σ. The
    // reuse of old values in smear rests on this.
    const double x = q + sigma * (-kResolutionCutoff + 2.0 * kResolutionCutoff * k / intervals);
    return x > kMaxQ ? kMaxQ : (x < -kMaxQ ? -kMaxQ : x);
}

}  // namespace

std::vector<double> resolution_sigma(std::span<const double> q, const Resolution& resolution) {
    std::vector<double> sigma(q.size(), 0.0);
    if (!resolution.dq.empty()) {
        // A dq list takes precedence over dq_over_q, which is then not even checked.
        if (resolution.dq.size() != q.size())
            throw physics::InputError("The resolution has " + std::to_string(resolution.dq.size()) +
                                      " dQ values for " + std::to_string(q.size()) + " Q values.");
        for (std::size_t i = 0; i < q.size(); ++i) {
            const double dq = resolution.dq[i];
            // Written as a negated range so that a NaN, which fails every comparison, is rejected
            // too.
            if (!(dq >= 0.0 && dq <= kMaxQ))
                throw physics::InputError("The dQ of point " + std::to_string(i + 1) + " must be a number from 0 to " +
                                          physics::number_text(kMaxQ) + " Å^-1, not " + physics::number_text(dq) +
                                          ".");
            sigma[i] = dq;
        }
        return sigma;
    }
    const double f = resolution.dq_over_q;
    if (!(f >= 0.0 && f <= 1.0))
        throw physics::InputError("dQ/Q must be a number from 0 to 1, not " + physics::number_text(f) + ".");
    const double fwhm_to_sigma = 1.0 / (2.0 * std::sqrt(2.0 * std::log(2.0)));
    // For dQ/Q = 0.05 at Q = 0.1 the FWHM is 0.005 and σ about 0.00212. Q = 0 gives σ = 0 and so
    // the exact value, and the absolute value keeps σ from going negative for negative Q.
    for (std::size_t i = 0; i < q.size(); ++i) sigma[i] = f * std::abs(q[i]) * fwhm_to_sigma;
    return sigma;
}

void smear(std::span<const double> q, std::span<const double> sigma, std::size_t channels, const Kernel& kernel,
           std::span<double> out, const Quadrature& quadrature) {
    const std::size_t n = q.size();
    if (sigma.size() != n || channels == 0 || out.size() != channels * n)
        throw std::invalid_argument("smear: sizes do not fit");
    // An even first count stays even through every doubling. With the defaults, eleven doublings
    // lead from 8 to 16384.
    if (quadrature.first_intervals < 2 || quadrature.first_intervals % 2 != 0 ||
        quadrature.max_intervals < quadrature.first_intervals)
        throw std::invalid_argument("smear: the interval counts must be even and ordered");

    std::vector<double> batch_q;
    std::vector<double> batch_out;
    const auto evaluate = [&] {
        // The current size of batch_q sets the layout: channel c of batch entry b is at c · size +
        // b.
        batch_out.resize(channels * batch_q.size());
        kernel(batch_q, batch_out);
    };

    // Points without spread: the exact curve.
    std::vector<Point> active;
    for (std::size_t i = 0; i < n; ++i) {
        if (sigma[i] > 0.0) {
            active.push_back({i, {}, {}});
        } else {
            batch_q.push_back(q[i]);
        }
    }
    if (!batch_q.empty()) {
        evaluate();
        std::size_t b = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // Must be the same test as in the loop that filled the batch, or b falls out of step
            // with i.
            if (sigma[i] > 0.0) continue;
            for (std::size_t c = 0; c < channels; ++c) out[c * n + i] = batch_out[c * batch_q.size() + b];
            ++b;
        }
    }

    int intervals = quadrature.first_intervals;
    bool first = true;
    while (!active.empty()) {
        // The nodes that are new at this level: all of them first, then the odd ones.
        batch_q.clear();
        for (const Point& p : active)
            for (int k = first ? 0 : 1; k <= intervals; k += first ? 1 : 2)
                batch_q.push_back(node_q(q[p.index], sigma[p.index], k, intervals));
        evaluate();
        const std::size_t total = batch_q.size();
        const std::vector<double> weights = gaussian_weights(intervals);
        const std::size_t nodes = static_cast<std::size_t>(intervals) + 1;
        // At 16 intervals there are 17 nodes, of which 17 / 2 = 8 are odd and new.
        const std::size_t new_per_point = first ? nodes : nodes / 2;

        std::vector<Point> still_active;
        for (std::size_t a = 0; a < active.size(); ++a) {
            Point& p = active[a];
            std::vector<double> values(channels * nodes);
            for (std::size_t c = 0; c < channels; ++c) {
                for (std::size_t k = 0; k < nodes; ++k) {
                    const bool is_new = first || k % 2 == 1;
                    // At 16 intervals node 5 is new and the third of its point in the batch (5 / 2
                    // = 2), while node 6 is node 3 among the 9 stored per channel at 8 intervals.
                    values[c * nodes + k] = is_new ? batch_out[c * total + a * new_per_point + (first ? k : k / 2)]
                                                   : p.values[c * (nodes / 2 + 1) + k / 2];
                }
            }
            // Replaced only after all channels are merged, since the merge still reads the old
            // values.
            p.values = std::move(values);
            std::vector<double> result(channels, 0.0);
            // Ends the point whatever the agreement: at once for a fixed count, or when the
            // interval limit is reached.
            bool converged = !quadrature.adaptive || intervals >= quadrature.max_intervals;
            // The first level has nothing to compare with, so it cannot count as agreement.
            bool all_close = !first;
            for (std::size_t c = 0; c < channels; ++c) {
                double s = 0.0;
                for (std::size_t k = 0; k < nodes; ++k) s += weights[k] * p.values[c * nodes + k];
                result[c] = s;
                if (!first) {
                    const double change = std::abs(s - p.result[c]);
                    // One channel that still changes keeps the whole point active. The negation
                    // makes a NaN count as not close, and the absolute bound lets a curve at or
                    // near zero finish.
                    if (!(change <= quadrature.tolerance * std::abs(s) || change <= 1e-16)) all_close = false;
                }
            }
            // If the error falls to a sixteenth, what is left is a fifteenth of the last change:
            // 0.500000 followed by 0.500003 gives 0.5000032.
            if (converged || all_close) {
                // Simpson's error falls sixteenfold per doubling: the rest of it, estimated.
                for (std::size_t c = 0; c < channels; ++c)
                    out[c * n + p.index] =
                        quadrature.adaptive && !first ? result[c] + (result[c] - p.result[c]) / 15.0 : result[c];
            } else {
                p.result = std::move(result);
                still_active.push_back(std::move(p));
            }
        }
        active = std::move(still_active);
        first = false;
        // All remaining points share one level, so a single interval count and one set of weights
        // serve them all.
        intervals *= 2;
    }
}

void smeared_reflectivity(std::span<const Slab> slabs, std::span<const double> q, const Resolution& resolution,
                          std::span<double> r, const Quadrature& quadrature) {
    if (r.size() != q.size()) throw std::invalid_argument("smeared_reflectivity: r and q differ in size");
    check_slabs(slabs);
    // Checks only the requested Q; the nodes spread around them are kept in range by node_q.
    check_q(q);
    const std::vector<double> sigma = resolution_sigma(q, resolution);
    smear(q, sigma, 1, [&](std::span<const double> nq, std::span<double> nr) { reflectivity(slabs, nq, nr); }, r,
          quadrature);
}

void smeared_polarised_reflectivity(std::span<const Slab> slabs, std::span<const double> q,
                                    const Resolution& resolution, const PolarisedOutput& out,
                                    const Quadrature& quadrature) {
    const std::size_t n = q.size();
    if (out.mm.size() != n || out.mp.size() != n || out.pm.size() != n || out.pp.size() != n)
        throw std::invalid_argument("smeared_polarised_reflectivity: an output differs in size from q");
    check_slabs(slabs);
    check_q(q);
    const std::vector<double> sigma = resolution_sigma(q, resolution);
    // smear needs one contiguous output, whereas the caller's four curves are separate spans.
    std::vector<double> all(4 * n);
    smear(q, sigma, 4,
          [&](std::span<const double> nq, std::span<double> nr) {
              // The number of nodes in this batch, which changes from call to call and is not n.
              const std::size_t m = nq.size();
              polarised_reflectivity(slabs, nq,
                                     {nr.subspan(0, m), nr.subspan(m, m), nr.subspan(2 * m, m), nr.subspan(3 * m, m)});
          },
          all, quadrature);
    // The blocks are read in the order in which the lambda above lays them out.
    for (std::size_t i = 0; i < n; ++i) {
        out.mm[i] = all[i];
        out.mp[i] = all[n + i];
        out.pm[i] = all[2 * n + i];
        out.pp[i] = all[3 * n + i];
    }
}

}  // namespace reflectivity
