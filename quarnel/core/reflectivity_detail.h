#pragma once
// Complex helpers shared by the reflectivity kernels (not part of the API).
#include <cmath>
#include <complex>

#include "quarnel/core/reflectivity.h"

namespace reflectivity::detail {

using Complex = std::complex<double>;

// k0 = |Q|/2; Q = 0 is taken as a Q far below any critical edge, so that the
// kernels return the limit of small Q instead of 0/0.
inline double k0_of(double q) {
    const double k0 = 0.5 * std::abs(q);
    return k0 > 1e-10 ? k0 : 1e-10;
}

// The imaginary part of k² for an absorption SLD (10^-6 Å^-2); +0 for no
// absorption (never −0, which would put the root on the wrong branch).
inline double absorption_term(double isld) { return kSldToKSquared * isld + 0.0; }

// sqrt(re + i·im) with a non-negative imaginary part.
inline Complex wave_vector(double re, double im) {
    const Complex k = std::sqrt(Complex(re, im));
    return k.imag() < 0.0 ? -k : k;
}

// exp(z) through the real exp and the sine and cosine of one angle, without
// the special cases of the complex library function.
inline Complex exp_of(Complex z) {
    const double m = std::exp(z.real());
    return {m * std::cos(z.imag()), m * std::sin(z.imag())};
}

}  // namespace reflectivity::detail
