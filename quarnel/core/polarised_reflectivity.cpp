#include "quarnel/core/polarised_reflectivity.h"

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "quarnel/core/reflectivity_detail.h"

namespace reflectivity {

using detail::Complex;

namespace {

// A 2×2 complex matrix, row s, column t; index 0 is "+", 1 is "−".
using Matrix = std::array<std::array<Complex, 2>, 2>;

Matrix product(const Matrix& a, const Matrix& b) {
    Matrix c;
    for (int s = 0; s < 2; ++s)
        for (int t = 0; t < 2; ++t) c[s][t] = a[s][0] * b[0][t] + a[s][1] * b[1][t];
    return c;
}

// a · b^-1.
Matrix right_divided(const Matrix& a, const Matrix& b) {
    const Complex inverse_det = 1.0 / (b[0][0] * b[1][1] - b[0][1] * b[1][0]);
    const Matrix b_inverse{{{b[1][1] * inverse_det, -b[0][1] * inverse_det},
                            {-b[1][0] * inverse_det, b[0][0] * inverse_det}}};
    return product(a, b_inverse);
}

// What a slab gives every Q: k² = k0² − shift ∓ the magnetic term for its two
// spin states, and the angle φ of its magnetisation from the guide field.
struct SlabTerms {
    double shift_plus = 0.0;    // 4π·10^-6 (ρ − ρ0 + ρM)
    double shift_minus = 0.0;   // 4π·10^-6 (ρ − ρ0 − ρM)
    double absorption = 0.0;
    double phi = 0.0;           // radians; 0 for a slab without magnetism
    double thickness = 0.0;
};

// The rotation between the spin states of the slab above an interface and
// those of the slab below it.
struct InterfaceTerms {
    double w[2][2] = {{1.0, 0.0}, {0.0, 1.0}};
    double sigma2 = 0.0;
};

}  // namespace

void polarised_reflectivity(std::span<const Slab> slabs, std::span<const double> q, const PolarisedOutput& out) {
    const std::size_t n = q.size();
    if (out.mm.size() != n || out.mp.size() != n || out.pm.size() != n || out.pp.size() != n)
        throw std::invalid_argument("polarised_reflectivity: an output differs in size from q");
    check_slabs(slabs);
    const std::size_t count = slabs.size();
    const std::size_t last = count - 1;
    const double rho0 = slabs[0].sld;

    thread_local std::vector<SlabTerms> slab_terms;
    thread_local std::vector<InterfaceTerms> interface_terms;
    slab_terms.resize(count);
    interface_terms.resize(count);
    for (std::size_t j = 0; j < count; ++j) {
        const Slab& s = slabs[j];
        SlabTerms& t = slab_terms[j];
        const double magnetic = j == 0 ? 0.0 : s.magnetic_sld;
        t.shift_plus = kSldToKSquared * (s.sld - rho0 + magnetic);
        t.shift_minus = kSldToKSquared * (s.sld - rho0 - magnetic);
        t.absorption = detail::absorption_term(s.isld);
        t.thickness = s.thickness;
        // m = (cos θM, 0, sin θM) = (sin φ, 0, cos φ) with φ from the field's axis.
        t.phi = magnetic != 0.0 ? (90.0 - s.theta_m) * std::numbers::pi / 180.0 : 0.0;
    }
    // The spin states of a slab are (cos φ/2, sin φ/2) and (−sin φ/2, cos φ/2);
    // from one slab's to the next is the rotation by half the change of φ.
    for (std::size_t j = 0; j < last; ++j) {
        InterfaceTerms& t = interface_terms[j];
        const double delta = 0.5 * (slab_terms[j + 1].phi - slab_terms[j].phi);
        const double c = delta == 0.0 ? 1.0 : std::cos(delta);
        const double s = delta == 0.0 ? 0.0 : std::sin(delta);
        t.w[0][0] = c;
        t.w[0][1] = -s;
        t.w[1][0] = s;
        t.w[1][1] = c;
        t.sigma2 = slabs[j + 1].roughness * slabs[j + 1].roughness;
    }

    for (std::size_t i = 0; i < n; ++i) {
        const double k0 = detail::k0_of(q[i]);
        const double k0_squared = k0 * k0;
        const SlabTerms& backing = slab_terms[last];
        std::array<Complex, 2> k_below{detail::wave_vector(k0_squared - backing.shift_plus, backing.absorption),
                                       detail::wave_vector(k0_squared - backing.shift_minus, backing.absorption)};
        Matrix rho{};   // reflection matrix at the top of the slab below, in its spin states
        for (std::size_t j = last; j-- > 0;) {
            const SlabTerms& st = slab_terms[j];
            const std::array<Complex, 2> k =
                j == 0 ? std::array<Complex, 2>{Complex(k0, 0.0), Complex(k0, 0.0)}
                       : std::array<Complex, 2>{detail::wave_vector(k0_squared - st.shift_plus, st.absorption),
                                                detail::wave_vector(k0_squared - st.shift_minus, st.absorption)};
            const InterfaceTerms& it = interface_terms[j];
            // Matching at the interface: the waves of the slab above from those
            // below, a = A·a'' + B·b'' (rows scaled by 2k of the state above).
            Matrix a{}, b{};
            for (int s = 0; s < 2; ++s) {
                for (int t = 0; t < 2; ++t) {
                    const double w = it.w[s][t];
                    if (w == 0.0) continue;
                    const Complex sum = k[s] + k_below[t];
                    const Complex difference = k[s] - k_below[t];
                    a[s][t] = w * sum;
                    b[s][t] = w * difference;
                    if (it.sigma2 > 0.0) {
                        a[s][t] *= detail::exp_of(-0.5 * it.sigma2 * difference * difference);
                        b[s][t] *= detail::exp_of(-0.5 * it.sigma2 * sum * sum);
                    }
                }
            }
            Matrix numerator = b, denominator = a;
            const Matrix a_rho = product(a, rho);
            const Matrix b_rho = product(b, rho);
            for (int s = 0; s < 2; ++s)
                for (int t = 0; t < 2; ++t) {
                    numerator[s][t] += a_rho[s][t];
                    denominator[s][t] += b_rho[s][t];
                }
            Matrix x = right_divided(numerator, denominator);
            // Undo the scaling of the rows: the reflection at the bottom of the slab above.
            x[0][1] *= k[1] / k[0];
            x[1][0] *= k[0] / k[1];
            // Carried up through the slab: each state gains its phase (or decays) both ways.
            if (j > 0) {
                const Complex i_d(0.0, st.thickness);
                const std::array<Complex, 2> e{detail::exp_of(i_d * k[0]), detail::exp_of(i_d * k[1])};
                for (int s = 0; s < 2; ++s)
                    for (int t = 0; t < 2; ++t) x[s][t] *= e[s] * e[t];
            }
            rho = x;
            k_below = k;
        }
        out.pp[i] = std::norm(rho[0][0]);
        out.pm[i] = std::norm(rho[1][0]);
        out.mp[i] = std::norm(rho[0][1]);
        out.mm[i] = std::norm(rho[1][1]);
    }
}

}  // namespace reflectivity
