// Real, imaginary and incoherent SLD of a formula at a mass density.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>

#include "quarnel/core/constants.h"
#include "quarnel/core/elements.h"
#include "quarnel/core/errors.h"

namespace elements {

namespace {

constexpr double k4Pi100 = 4.0 * std::numbers::pi / 100.0;   // barn per fm²

std::string number_text(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

}  // namespace

SldTriple formula_sld(const ParsedFormula& formula, double density) {
    // The composition is taken relative to its largest count, so that the
    // sums below stay near 1 whatever the counts: the mass in grams of a
    // formula unit of 1e-300 Fe underflows a double, its proportions have none
    // of that trouble. Only proportions enter the SLD.
    double largest = 0.0;
    for (const auto& [atom, count] : formula.atom_counts) {
        if (!atom->neutron || !atom->neutron->scattering_known)
            throw NoNeutronData("No neutron scattering data for " + atom->formula_symbol);
        largest = std::max(largest, std::abs(count));
    }
    if (largest == 0.0) return {};   // no atoms: the values of vacuum

    double mass = 0.0;                  // g/mol per `largest` formula units
    double atoms = 0.0;
    std::complex<double> b_c = 0.0;     // fm
    double sigma_s = 0.0;               // barn
    for (const auto& [atom, count] : formula.atom_counts) {
        const double share = count / largest;
        mass += atom->mass * share;
        atoms += share;
        b_c += share * atom->neutron->b_c_sld;
        sigma_s += share * atom->neutron->total_xs;
    }
    // No mass, no atoms, or no density: the values of vacuum.
    if (mass * density == 0.0 || atoms == 0.0) return {};

    b_c /= atoms;
    sigma_s /= atoms;
    // Atoms per Å³: atoms per gram times grams per Å³.
    const double number_density = (atoms / mass) * (physics::N_A * 1e-24) * density;

    const std::complex<double> sld = 10.0 * number_density * b_c;
    // |b|² from the modulus, not from re² + im²: for a single energy-dependent
    // isotope the total cross-section is 4π|b|²/100 itself, and the incoherent
    // part must come out as exactly 0.
    const double modulus = std::abs(b_c);
    const double sigma_c = k4Pi100 * (modulus * modulus);
    const double sigma_i = std::max(sigma_s - sigma_c, 0.0);
    const double b_i = std::sqrt(sigma_i / k4Pi100);
    const SldTriple result{sld.real(), std::abs(sld.imag()), number_density * b_i * 10.0};
    if (!std::isfinite(result.real) || !std::isfinite(result.imag) || !std::isfinite(result.incoh))
        throw physics::NonFiniteResult("SLD of '" + formula.text() + "' at density " + number_text(density) +
                                           " g/cm3 is not a finite number",
                                       physics::NonFiniteResult::Quantity::nuclear_sld);
    return result;
}

}  // namespace elements
