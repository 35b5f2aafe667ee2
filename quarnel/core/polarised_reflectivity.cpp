#include "quarnel/core/polarised_reflectivity.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "quarnel/core/reflectivity_detail.h"

namespace reflectivity {

namespace {

// A complex number as the loops over Q use it: plain arithmetic without the
// library's checks for infinite parts, so that the loops run on several Q at
// once.
struct C {
    double re = 0.0, im = 0.0;
};
QUARNEL_KERNEL_INLINE C operator+(C a, C b) { return {a.re + b.re, a.im + b.im}; }
QUARNEL_KERNEL_INLINE C operator-(C a, C b) { return {a.re - b.re, a.im - b.im}; }
QUARNEL_KERNEL_INLINE C operator*(C a, C b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
QUARNEL_KERNEL_INLINE C operator*(double a, C b) { return {a * b.re, a * b.im}; }
QUARNEL_KERNEL_INLINE C inverse(C a) {
    const double s = 1.0 / (a.re * a.re + a.im * a.im);
    return {a.re * s, -a.im * s};
}
QUARNEL_KERNEL_INLINE C exp_of(C z) {
    double s = 0.0, c = 0.0;
    detail::sin_cos(z.im, s, c);
    const double m = detail::exp_of(z.re);
    return {m * c, m * s};
}

// What a slab gives every Q: k² = k0² − shift + i·absorption for each of its
// two spin states (along and against its magnetisation), and the angle φ of
// its magnetisation from the guide field.
struct SlabTerms {
    double shift_plus = 0.0;    // 4π·10^-6 (ρ − ρ0 + ρM)
    double shift_minus = 0.0;   // 4π·10^-6 (ρ − ρ0 − ρM)
    double absorption = 0.0;
    double phi = 0.0;           // radians; 0 for a slab without magnetism
    double thickness = 0.0;
};

// The per-Q state of the recursion, one array per real number: k± of the
// slab below the interface, and the reflection matrix ρ at its top in its
// spin states (row: reflected state, column: incident state).
struct Arrays {
    double* k0_squared;
    double *kp_re, *kp_im, *km_re, *km_im;
    double *r00_re, *r00_im, *r01_re, *r01_im, *r10_re, *r10_im, *r11_re, *r11_im;
};

// Everything of one interface that does not depend on Q.
struct Interface {
    const SlabTerms* above;
    double w00, w01, w10, w11;      // rotation from the spin states below to those above
    double sigma2;
    double gamma_above, gamma_below;    // Névot–Croce factors of the off-diagonal states, see below
};

// One interface at every Q. The amplitudes of the states s above and t below
// are matched with A_st = w_st (k_s + k'_t) exp(−σ²(k_s − k'_t)²/2) and
// B_st = w_st (k_s − k'_t) exp(−σ²(k_s + k'_t)²/2); the reflection at the
// bottom of the slab above is (B + A ρ)(A + B ρ)^-1, rows scaled back by
// k_t/k_s. The factors exp(−σ²k_s²/2) and exp(−σ²k'_t²/2) of A and B act as
// similarity transforms whose off-diagonal ratios are constants of the slabs
// (k_+² − k_−² does not depend on Q): only exp(±σ² k_s k'_t) is left per Q.
// Then the phase through the slab above: ρ_st times exp(i(k_s + k_t)d).
// The coupling of state s above with state t below: A_st and B_st without
// the factors that act as similarities.
template <bool rough>
QUARNEL_KERNEL_INLINE void couple(double w, C ks, C kt, double sigma2, C& a, C& b) {
    if constexpr (rough) {
        const C h = exp_of(sigma2 * (ks * kt));
        a = w * ((ks + kt) * h);
        b = w * ((ks - kt) * inverse(h));
    } else {
        a = w * (ks + kt);
        b = w * (ks - kt);
    }
}

template <bool rough, bool phase, bool diagonal>
QUARNEL_KERNEL_CLONES void interface_up(std::size_t n, const Arrays& arrays, const Interface& f) {
    const double* const k0_squared = arrays.k0_squared;
    double* const kp_re = arrays.kp_re;
    double* const kp_im = arrays.kp_im;
    double* const km_re = arrays.km_re;
    double* const km_im = arrays.km_im;
    double* const r00_re = arrays.r00_re;
    double* const r00_im = arrays.r00_im;
    double* const r01_re = arrays.r01_re;
    double* const r01_im = arrays.r01_im;
    double* const r10_re = arrays.r10_re;
    double* const r10_im = arrays.r10_im;
    double* const r11_re = arrays.r11_re;
    double* const r11_im = arrays.r11_im;
    const double shift_plus = f.above->shift_plus, shift_minus = f.above->shift_minus;
    const double absorption = f.above->absorption, thickness = f.above->thickness;
    const double sigma2 = f.sigma2;
    const double w00 = f.w00, w01 = f.w01, w10 = f.w10, w11 = f.w11;
    const double gamma_above = f.gamma_above, gamma_below = f.gamma_below;
    QUARNEL_DISTINCT_ARRAYS
    for (std::size_t i = 0; i < n; ++i) {
        C kp, km;
        detail::wave_vector(k0_squared[i] - shift_plus, absorption, kp.re, kp.im);
        detail::wave_vector(k0_squared[i] - shift_minus, absorption, km.re, km.im);
        const C kbp{kp_re[i], kp_im[i]}, kbm{km_re[i], km_im[i]};
        const C r00{r00_re[i], r00_im[i]}, r11{r11_re[i], r11_im[i]};
        const C r01 = gamma_below * C{r01_re[i], r01_im[i]};
        const C r10 = (1.0 / gamma_below) * C{r10_re[i], r10_im[i]};
        C a00, a01, a10, a11, b00, b01, b10, b11;
        couple<rough>(w00, kp, kbp, sigma2, a00, b00);
        couple<rough>(w11, km, kbm, sigma2, a11, b11);
        if constexpr (!diagonal) {
            couple<rough>(w01, kp, kbm, sigma2, a01, b01);
            couple<rough>(w10, km, kbp, sigma2, a10, b10);
        }
        // X = (B + A ρ)(A + B ρ)^-1.
        const C n00 = b00 + a00 * r00 + a01 * r10, n01 = b01 + a00 * r01 + a01 * r11;
        const C n10 = b10 + a10 * r00 + a11 * r10, n11 = b11 + a10 * r01 + a11 * r11;
        const C m00 = a00 + b00 * r00 + b01 * r10, m01 = a01 + b00 * r01 + b01 * r11;
        const C m10 = a10 + b10 * r00 + b11 * r10, m11 = a11 + b10 * r01 + b11 * r11;
        const C det_inverse = inverse(m00 * m11 - m01 * m10);
        C x00 = (n00 * m11 - n01 * m10) * det_inverse;
        C x01 = (n01 * m00 - n00 * m01) * det_inverse;
        C x10 = (n10 * m11 - n11 * m10) * det_inverse;
        C x11 = (n11 * m00 - n10 * m01) * det_inverse;
        // Back from the scaled rows and the similarity of the factors above.
        const C ratio = km * inverse(kp);
        x01 = gamma_above * (x01 * ratio);
        x10 = (1.0 / gamma_above) * (x10 * inverse(ratio));
        if constexpr (phase) {
            const C e0 = exp_of(C{-thickness * kp.im, thickness * kp.re});
            const C e1 = exp_of(C{-thickness * km.im, thickness * km.re});
            x00 = x00 * (e0 * e0);
            x11 = x11 * (e1 * e1);
            const C e01 = e0 * e1;
            x01 = x01 * e01;
            x10 = x10 * e01;
        }
        r00_re[i] = x00.re;
        r00_im[i] = x00.im;
        r01_re[i] = x01.re;
        r01_im[i] = x01.im;
        r10_re[i] = x10.re;
        r10_im[i] = x10.im;
        r11_re[i] = x11.re;
        r11_im[i] = x11.im;
        kp_re[i] = kp.re;
        kp_im[i] = kp.im;
        km_re[i] = km.re;
        km_im[i] = km.im;
    }
}

using Step = void (*)(std::size_t, const Arrays&, const Interface&);

Step step_for(bool rough, bool phase, bool diagonal) {
    static constexpr Step steps[8] = {
        interface_up<false, false, false>, interface_up<false, false, true>, interface_up<false, true, false>,
        interface_up<false, true, true>,   interface_up<true, false, false>, interface_up<true, false, true>,
        interface_up<true, true, false>,   interface_up<true, true, true>,
    };
    return steps[(rough ? 4 : 0) + (phase ? 2 : 0) + (diagonal ? 1 : 0)];
}

}  // namespace

void polarised_reflectivity(std::span<const Slab> slabs, std::span<const double> q, const PolarisedOutput& out) {
    const std::size_t n = q.size();
    if (out.mm.size() != n || out.mp.size() != n || out.pm.size() != n || out.pp.size() != n)
        throw std::invalid_argument("polarised_reflectivity: an output differs in size from q");
    check_slabs(slabs);
    check_q(q);
    const std::size_t count = slabs.size();
    const std::size_t last = count - 1;
    const double rho0 = slabs[0].sld;

    thread_local std::vector<SlabTerms> terms;
    terms.resize(count);
    for (std::size_t j = 0; j < count; ++j) {
        const Slab& s = slabs[j];
        SlabTerms& t = terms[j];
        const double magnetic = j == 0 ? 0.0 : s.magnetic_sld;
        t.shift_plus = kSldToKSquared * (s.sld - rho0 + magnetic);
        t.shift_minus = kSldToKSquared * (s.sld - rho0 - magnetic);
        t.absorption = j == 0 ? 0.0 : detail::absorption_term(s.isld);
        // m = (cos θM, 0, sin θM) = (sin φ, 0, cos φ) with φ from the field's axis.
        t.phi = magnetic != 0.0 ? (90.0 - s.theta_m) * std::numbers::pi / 180.0 : 0.0;
        t.thickness = j == 0 || j == last ? 0.0 : s.thickness;
    }

    thread_local std::vector<double> work;
    if (work.size() < 13 * n) work.resize(13 * n);
    double* p = work.data();
    const auto next = [&] {
        double* array = p;
        p += n;
        return array;
    };
    Arrays a;
    a.k0_squared = next();
    a.kp_re = next(), a.kp_im = next(), a.km_re = next(), a.km_im = next();
    a.r00_re = next(), a.r00_im = next(), a.r01_re = next(), a.r01_im = next();
    a.r10_re = next(), a.r10_im = next(), a.r11_re = next(), a.r11_im = next();
    const SlabTerms& backing = terms[last];
    for (std::size_t i = 0; i < n; ++i) {
        const double k0 = detail::k0_of(q[i]);
        a.k0_squared[i] = k0 * k0;
        detail::wave_vector(a.k0_squared[i] - backing.shift_plus, backing.absorption, a.kp_re[i], a.kp_im[i]);
        detail::wave_vector(a.k0_squared[i] - backing.shift_minus, backing.absorption, a.km_re[i], a.km_im[i]);
        a.r00_re[i] = a.r00_im[i] = a.r01_re[i] = a.r01_im[i] = 0.0;
        a.r10_re[i] = a.r10_im[i] = a.r11_re[i] = a.r11_im[i] = 0.0;
    }
    // The spin states of a slab are (cos φ/2, sin φ/2) and (−sin φ/2, cos φ/2);
    // from one slab's to the next is the rotation by half the change of φ.
    for (std::size_t j = last; j-- > 0;) {
        Interface f;
        f.above = &terms[j];
        const double delta = 0.5 * (terms[j + 1].phi - terms[j].phi);
        const double c = delta == 0.0 ? 1.0 : std::cos(delta);
        const double s = delta == 0.0 ? 0.0 : std::sin(delta);
        f.w00 = c;
        f.w01 = -s;
        f.w10 = s;
        f.w11 = c;
        f.sigma2 = slabs[j + 1].roughness * slabs[j + 1].roughness;
        // exp(−σ²k_+²/2) / exp(−σ²k_−²/2) of the slab above and of the one below.
        f.gamma_above = std::exp(-0.5 * f.sigma2 * (terms[j].shift_minus - terms[j].shift_plus));
        f.gamma_below = std::exp(-0.5 * f.sigma2 * (terms[j + 1].shift_minus - terms[j + 1].shift_plus));
        const bool diagonal = s == 0.0;
        step_for(f.sigma2 > 0.0, terms[j].thickness > 0.0, diagonal)(n, a, f);
    }
    for (std::size_t i = 0; i < n; ++i) {
        out.pp[i] = a.r00_re[i] * a.r00_re[i] + a.r00_im[i] * a.r00_im[i];
        out.pm[i] = a.r10_re[i] * a.r10_re[i] + a.r10_im[i] * a.r10_im[i];
        out.mp[i] = a.r01_re[i] * a.r01_re[i] + a.r01_im[i] * a.r01_im[i];
        out.mm[i] = a.r11_re[i] * a.r11_re[i] + a.r11_im[i] * a.r11_im[i];
    }
    for (const std::span<double> channel : {out.mm, out.mp, out.pm, out.pp}) check_curve(q, channel);
}

}  // namespace reflectivity
