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

using detail::Complex;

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
        const std::string name = slab_name(i, slabs.size());
        if (!(std::isfinite(s.thickness) && s.thickness >= 0.0))
            throw physics::InputError("The thickness of " + name + " must be a finite number of 0 or more, not " +
                                      physics::number_text(s.thickness) + ".");
        if (!(std::isfinite(s.roughness) && s.roughness >= 0.0))
            throw physics::InputError("The roughness of " + name + " must be a finite number of 0 or more, not " +
                                      physics::number_text(s.roughness) + ".");
        if (!(std::isfinite(s.sld) && std::isfinite(s.isld) && std::isfinite(s.magnetic_sld) &&
              std::isfinite(s.theta_m)))
            throw physics::InputError("The SLDs and angle of " + name + " must be finite numbers.");
    }
}

void reflectivity(std::span<const Slab> slabs, std::span<const double> q, std::span<double> r) {
    if (r.size() != q.size()) throw std::invalid_argument("reflectivity: r and q differ in size");
    check_slabs(slabs);
    const std::size_t n = q.size();
    const std::size_t last = slabs.size() - 1;
    const double rho0 = slabs[0].sld;

    thread_local std::vector<Complex> k_below_buffer, amplitude_buffer;
    thread_local std::vector<double> k0_squared_buffer;
    if (k_below_buffer.size() < n) {
        k_below_buffer.resize(n);
        amplitude_buffer.resize(n);
        k0_squared_buffer.resize(n);
    }
    Complex* const k_below = k_below_buffer.data();
    Complex* const amplitude = amplitude_buffer.data();
    double* const k0_squared = k0_squared_buffer.data();

    for (std::size_t i = 0; i < n; ++i) {
        const double k0 = detail::k0_of(q[i]);
        k0_squared[i] = k0 * k0;
    }
    // The backing medium: nothing comes back from below it.
    {
        const double a = kSldToKSquared * (slabs[last].sld - rho0);
        const double b = detail::absorption_term(slabs[last].isld);
        for (std::size_t i = 0; i < n; ++i) {
            k_below[i] = detail::wave_vector(k0_squared[i] - a, b);
            amplitude[i] = 0.0;
        }
    }
    // Each interface from the bottom up: the reflection amplitude at the top
    // of the slab above it from the one at the top of the slab below.
    for (std::size_t j = last; j-- > 0;) {
        const Slab& above = slabs[j];
        const double sigma2 = slabs[j + 1].roughness * slabs[j + 1].roughness;
        const double a = kSldToKSquared * (above.sld - rho0);
        const double b = detail::absorption_term(above.isld);
        const bool fronting = j == 0;
        const double two_d = 2.0 * above.thickness;
        for (std::size_t i = 0; i < n; ++i) {
            const Complex k = fronting ? Complex(std::sqrt(k0_squared[i]), 0.0)
                                       : detail::wave_vector(k0_squared[i] - a, b);
            const Complex kb = k_below[i];
            Complex f = (k - kb) / (k + kb);
            if (sigma2 > 0.0) f *= detail::exp_of(-2.0 * sigma2 * k * kb);
            const Complex rb = amplitude[i];
            Complex ra = (f + rb) / (1.0 + f * rb);
            if (!fronting) ra *= detail::exp_of(Complex(0.0, two_d) * k);
            amplitude[i] = ra;
            k_below[i] = k;
        }
    }
    for (std::size_t i = 0; i < n; ++i) r[i] = std::norm(amplitude[i]);
}

}  // namespace reflectivity
