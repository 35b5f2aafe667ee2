#pragma once
// Arithmetic shared by the reflectivity kernels (not part of the API): wave
// vectors and the exponential, sine and cosine as straight-line code without
// calls or branches, so that the compiler can run a loop over Q on several
// values at once. Accuracy: a few units in the last place.
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>

#include "quarnel/core/reflectivity.h"

// A kernel loop built three times on x86-64 with GCC: for the processors with
// AVX-512 (8 values a step; the files holding the kernels prefer 512-bit
// vectors), for those with AVX2 and FMA (4), and for any other; the fitting
// one is chosen when the program loads.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define QUARNEL_KERNEL_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define QUARNEL_KERNEL_CLONES
#endif
// Before a loop over Q whose arrays are distinct: no run-time alias checks.
#if defined(__GNUC__) && !defined(__clang__)
#define QUARNEL_DISTINCT_ARRAYS _Pragma("GCC ivdep")
#else
#define QUARNEL_DISTINCT_ARRAYS
#endif

// On a helper of the kernel loops: always inlined, so that every build of a
// loop (see above) holds it whole and runs it on several values at once.
#if defined(__GNUC__)
#define QUARNEL_KERNEL_INLINE [[gnu::always_inline]] inline
#else
#define QUARNEL_KERNEL_INLINE inline
#endif

namespace reflectivity::detail {

using Complex = std::complex<double>;

// k0 = |Q|/2; Q = 0 is taken as a Q far below any critical edge, so that the
// kernels return the limit of small Q instead of 0/0.
QUARNEL_KERNEL_INLINE double k0_of(double q) {
    const double k0 = 0.5 * std::abs(q);
    return k0 > 1e-10 ? k0 : 1e-10;
}

// The imaginary part of k² for an absorption SLD (10^-6 Å^-2); +0 for no
// absorption (never −0, which would put the root on the wrong branch).
QUARNEL_KERNEL_INLINE double absorption_term(double isld) { return kSldToKSquared * isld + 0.0; }

// The root of x + iy with a non-negative imaginary part, as (re, im). The
// larger part comes from a square root and the smaller from y over it, so
// that an evanescent wave with little absorption keeps its small real part.
QUARNEL_KERNEL_INLINE void wave_vector(double x, double y, double& re, double& im) {
    const double m = std::sqrt(x * x + y * y);
    const double t = std::sqrt(0.5 * (m + std::abs(x)));
    const double other = t > 0.0 ? y / (2.0 * t) : 0.0;
    re = x >= 0.0 ? t : other;
    im = x >= 0.0 ? other : t;
    // y < 0 (gain) with x >= 0 gives a negative imaginary part: the other root.
    const bool flip = im < 0.0;
    re = flip ? -re : re;
    im = flip ? -im : im;
}

QUARNEL_KERNEL_INLINE Complex wave_vector(double x, double y) {
    double re = 0.0, im = 0.0;
    wave_vector(x, y, re, im);
    return {re, im};
}

// Rounds to the nearest integer (|x| < 2^51) through the mantissa of a sum.
inline constexpr double kRoundingShift = 6755399441055744.0;   // 1.5 · 2^52

// e^x; x is held within ±700 (a factor beyond that is 0 or infinite to any
// stack).
QUARNEL_KERNEL_INLINE double exp_of(double x) {
    x = x < -700.0 ? -700.0 : (x > 700.0 ? 700.0 : x);
    const double shifted = x * 1.4426950408889634 + kRoundingShift;
    const double n = shifted - kRoundingShift;
    const double r = (x - n * 6.93147180369123816490e-01) - n * 1.90821492927058770002e-10;
    // e^r for |r| <= ln2/2: Taylor series to r^12.
    double p = 1.0 / 479001600.0;
    p = p * r + 1.0 / 39916800.0;
    p = p * r + 1.0 / 3628800.0;
    p = p * r + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    const std::int64_t exponent = std::bit_cast<std::int64_t>(shifted) - std::bit_cast<std::int64_t>(kRoundingShift);
    return p * std::bit_cast<double>((exponent + 1023) << 52);
}

// sin x and cos x. |x| is held below 1e15: beyond, the phase is not
// determined by numbers of double precision anyway.
QUARNEL_KERNEL_INLINE void sin_cos(double x, double& s, double& c) {
    x = x < -1e15 ? -1e15 : (x > 1e15 ? 1e15 : x);
    const double shifted = x * 0.63661977236758134308 + kRoundingShift;
    const double n = shifted - kRoundingShift;
    // x − nπ/2 with π/2 in two parts, the first of 33 bits.
    const double r = (x - n * 1.57079632673412561417e+00) - n * 6.07710050650619224932e-11;
    const double r2 = r * r;
    // Taylor series on |r| <= π/4: sin to r^17, cos to r^18.
    double ps = -1.0 / 355687428096000.0;
    ps = ps * r2 + 1.0 / 1307674368000.0;
    ps = ps * r2 - 1.0 / 6227020800.0;
    ps = ps * r2 + 1.0 / 39916800.0;
    ps = ps * r2 - 1.0 / 362880.0;
    ps = ps * r2 + 1.0 / 5040.0;
    ps = ps * r2 - 1.0 / 120.0;
    ps = ps * r2 + 1.0 / 6.0;
    const double sin_r = r - r * r2 * ps;
    double pc = 1.0 / 6402373705728000.0;
    pc = pc * r2 - 1.0 / 20922789888000.0;
    pc = pc * r2 + 1.0 / 87178291200.0;
    pc = pc * r2 - 1.0 / 479001600.0;
    pc = pc * r2 + 1.0 / 3628800.0;
    pc = pc * r2 - 1.0 / 40320.0;
    pc = pc * r2 + 1.0 / 720.0;
    pc = pc * r2 - 1.0 / 24.0;
    pc = pc * r2 + 0.5;
    const double cos_r = 1.0 - r2 * pc;
    // The quadrant n mod 4.
    const std::int64_t quadrant =
        (std::bit_cast<std::int64_t>(shifted) - std::bit_cast<std::int64_t>(kRoundingShift)) & 3;
    const bool swap = (quadrant & 1) != 0;
    const double s0 = swap ? cos_r : sin_r;
    const double c0 = swap ? sin_r : cos_r;
    s = (quadrant & 2) != 0 ? -s0 : s0;
    c = (quadrant == 1 || quadrant == 2) ? -c0 : c0;
}

// e^z.
QUARNEL_KERNEL_INLINE Complex exp_of(Complex z) {
    double s = 0.0, c = 0.0;
    sin_cos(z.imag(), s, c);
    const double m = exp_of(z.real());
    return {m * c, m * s};
}

}  // namespace reflectivity::detail
