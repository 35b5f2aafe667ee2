#include "quarnel/core/reflectivity.h"

#include <cmath>
#include <complex>
#include <stdexcept>
#include <string>
#include <vector>

#include "quarnel/core/errors.h"
#include "quarnel/core/numeric_text.h"
#include "quarnel/core/reflectivity_detail.h"

namespace reflectivity {

namespace {

std::string slab_name(std::size_t index, std::size_t count) {
    if (index == 0) return "the fronting medium";
    if (index + 1 == count) return "the backing medium";
    return "layer " + std::to_string(index);
}

}  // namespace

void check_slabs(std::span<const Slab> slabs) {
    if (slabs.size() < 2) throw physics::InputError("A stack needs a fronting and a backing medium.");
    for (std::size_t i = 0; i < slabs.size(); ++i) {
        const Slab& s = slabs[i];
        const auto refuse = [&](const std::string& what, double value) {
            throw physics::InputError("The " + what + " of " + slab_name(i, slabs.size()) + " must be a number from 0 to " +
                                      physics::number_text(kMaxLength) + " Å, not " + physics::number_text(value) + ".");
        };
        if (!(s.thickness >= 0.0 && s.thickness <= kMaxLength)) refuse("thickness", s.thickness);
        if (!(s.roughness >= 0.0 && s.roughness <= kMaxLength)) refuse("roughness", s.roughness);
        const auto within = [](double x) { return std::abs(x) <= kMaxSld; };
        if (!(within(s.sld) && within(s.isld) && within(s.magnetic_sld) && std::isfinite(s.theta_m)))
            throw physics::InputError("The SLDs of " + slab_name(i, slabs.size()) + " must be numbers from −" +
                                      physics::number_text(kMaxSld) + " to " + physics::number_text(kMaxSld) +
                                      " (10^-6 Å^-2) and its angle a finite number.");
    }
}

void check_q(std::span<const double> q) {
    for (const double x : q)
        if (!(std::abs(x) <= kMaxQ))
            throw physics::InputError("Q must be a number from −" + physics::number_text(kMaxQ) + " to " +
                                      physics::number_text(kMaxQ) + " Å^-1, not " + physics::number_text(x) + ".");
}

void check_curve(std::span<const double> q, std::span<const double> r) {
    for (std::size_t i = 0; i < r.size() && i < q.size(); ++i)
        if (!std::isfinite(r[i]))
            throw physics::InputError("The reflectivity at Q = " + physics::number_text(q[i]) +
                                      " Å^-1 is beyond any number: the roughness factor of an interface between "
                                      "layers below their critical edges overflows there. Make the roughness smaller "
                                      "(it is far beyond what such a stack can have) or describe the interface as "
                                      "thin slabs.");
}

namespace {

// One interface of Parratt's recursion at every Q, from the bottom up: the
// wave vector k of the slab above (k² = k0² − shift + i·absorption), the
// Fresnel coefficient f = (k − k_below)/(k + k_below), with roughness times
// e = exp(−2σ² k k_below), and the reflection amplitude at the top of the
// slab above, (f + R)/(1 + f R) = (n e + R d)/(d + n e R) for f = n e/d,
// carried up through the slab by exp(2i k thickness). Complex numbers as
// pairs of arrays, so that the loop runs over several Q at once (with the
// wider vectors of the processor where it has them).
template <bool rough, bool phase>
QUARNEL_KERNEL_CLONES void interface_up(std::size_t n, const double* __restrict k0_squared, double* __restrict kb_re,
                  double* __restrict kb_im, double* __restrict r_re, double* __restrict r_im, double shift,
                  double absorption, double sigma2, double two_d) {
    for (std::size_t i = 0; i < n; ++i) {
        double k_re = 0.0, k_im = 0.0;
        detail::wave_vector(k0_squared[i] - shift, absorption, k_re, k_im);
        double n_re = k_re - kb_re[i], n_im = k_im - kb_im[i];
        const double d_re = k_re + kb_re[i], d_im = k_im + kb_im[i];
        if constexpr (rough) {
            const double p_re = k_re * kb_re[i] - k_im * kb_im[i];
            const double p_im = k_re * kb_im[i] + k_im * kb_re[i];
            double s = 0.0, c = 0.0;
            detail::sin_cos(-2.0 * sigma2 * p_im, s, c);
            const double m = detail::exp_of(-2.0 * sigma2 * p_re);
            const double e_re = m * c, e_im = m * s;
            const double t = n_re * e_re - n_im * e_im;
            n_im = n_re * e_im + n_im * e_re;
            n_re = t;
        }
        // (n + R d) / (d + n R)
        const double a_re = n_re + r_re[i] * d_re - r_im[i] * d_im;
        const double a_im = n_im + r_re[i] * d_im + r_im[i] * d_re;
        const double b_re = d_re + n_re * r_re[i] - n_im * r_im[i];
        const double b_im = d_im + n_re * r_im[i] + n_im * r_re[i];
        const double b_inverse = 1.0 / (b_re * b_re + b_im * b_im);
        double ra_re = (a_re * b_re + a_im * b_im) * b_inverse;
        double ra_im = (a_im * b_re - a_re * b_im) * b_inverse;
        if constexpr (phase) {
            double s = 0.0, c = 0.0;
            detail::sin_cos(two_d * k_re, s, c);
            const double m = detail::exp_of(-two_d * k_im);
            const double e_re = m * c, e_im = m * s;
            const double t = ra_re * e_re - ra_im * e_im;
            ra_im = ra_re * e_im + ra_im * e_re;
            ra_re = t;
        }
        r_re[i] = ra_re;
        r_im[i] = ra_im;
        kb_re[i] = k_re;
        kb_im[i] = k_im;
    }
}

}  // namespace

void reflectivity(std::span<const Slab> slabs, std::span<const double> q, std::span<double> r) {
    if (r.size() != q.size()) throw std::invalid_argument("reflectivity: r and q differ in size");
    check_slabs(slabs);
    check_q(q);
    const std::size_t n = q.size();
    const std::size_t last = slabs.size() - 1;
    const double rho0 = slabs[0].sld;

    // Working arrays of this thread, grown only: k0², k of the slab below, R.
    thread_local std::vector<double> work;
    if (work.size() < 5 * n) work.resize(5 * n);
    double* const k0_squared = work.data();
    double* const kb_re = k0_squared + n;
    double* const kb_im = kb_re + n;
    double* const r_re = kb_im + n;
    double* const r_im = r_re + n;

    for (std::size_t i = 0; i < n; ++i) {
        const double k0 = detail::k0_of(q[i]);
        k0_squared[i] = k0 * k0;
    }
    // The backing medium: nothing comes back from below it.
    {
        const double shift = kSldToKSquared * (slabs[last].sld - rho0);
        const double absorption = detail::absorption_term(slabs[last].isld);
        for (std::size_t i = 0; i < n; ++i) {
            detail::wave_vector(k0_squared[i] - shift, absorption, kb_re[i], kb_im[i]);
            r_re[i] = 0.0;
            r_im[i] = 0.0;
        }
    }
    // Each interface from the bottom up; the fronting medium's k is k0.
    for (std::size_t j = last; j-- > 0;) {
        const Slab& above = slabs[j];
        const double sigma2 = slabs[j + 1].roughness * slabs[j + 1].roughness;
        const bool fronting = j == 0;
        const double shift = fronting ? 0.0 : kSldToKSquared * (above.sld - rho0);
        const double absorption = fronting ? 0.0 : detail::absorption_term(above.isld);
        const double two_d = 2.0 * above.thickness;
        const bool rough = sigma2 > 0.0;
        const bool phase = !fronting && two_d > 0.0;
        const auto step = rough ? (phase ? interface_up<true, true> : interface_up<true, false>)
                                : (phase ? interface_up<false, true> : interface_up<false, false>);
        step(n, k0_squared, kb_re, kb_im, r_re, r_im, shift, absorption, sigma2, two_d);
    }
    for (std::size_t i = 0; i < n; ++i) r[i] = r_re[i] * r_re[i] + r_im[i] * r_im[i];
    check_curve(q, r);
}

}  // namespace reflectivity
