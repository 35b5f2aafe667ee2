// Real, imaginary and incoherent SLD, macroscopic cross-sections and
// penetration depth of a formula at a mass density and a neutron wavelength.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>

#include "quarnel/core/constants.h"
#include "quarnel/core/elements.h"
#include "quarnel/core/numeric_text.h"
#include "quarnel/core/errors.h"
#include "quarnel/core/wavelength.h"

namespace elements {

namespace {

using physics::number_text;

constexpr double k4Pi100 = 4.0 * std::numbers::pi / 100.0;   // barn per fm²

// What the formula's atoms give together at one wavelength.
struct Averages {
    double number_density = 0.0;    // atoms per Å³
    std::complex<double> b;         // mean coherent scattering length, fm
    double sigma_s = 0.0;           // mean total bound cross-section, barn
    double sigma_c = 0.0;           // coherent cross-section of the mean length, barn
    double sigma_i = 0.0;           // incoherent rest, barn
};

// The averages over the formula's atoms, or no value for the values of vacuum
// (no mass, no atoms or no density).
std::optional<Averages> averages(const ParsedFormula& formula, double density, double wavelength) {
    physics::check_wavelength(wavelength);
    // The composition is taken relative to its largest count, so that the
    // sums below stay near 1 whatever the counts: the mass in grams of a
    // formula unit of 1e-300 Fe underflows a double, its proportions have none
    // of that trouble. Only proportions enter the results.
    double largest = 0.0;
    for (const auto& [atom, count] : formula.atom_counts) {
        if (!atom->neutron || !atom->neutron->scattering_known)
            throw NoNeutronData("No neutron scattering data for " + std::string(atom->formula_symbol));
        largest = std::max(largest, std::abs(count));
    }
    if (largest == 0.0) return std::nullopt;

    double mass = 0.0;                  // g/mol per `largest` formula units
    double atoms = 0.0;
    std::complex<double> b_c = 0.0;     // fm
    double sigma_s = 0.0;               // barn
    for (const auto& [atom, count] : formula.atom_counts) {
        const double share = count / largest;
        const BoundScattering bound = atom->neutron->at(wavelength);
        mass += atom->mass * share;
        atoms += share;
        b_c += share * bound.b;
        sigma_s += share * bound.sigma_s;
    }
    if (mass * density == 0.0 || atoms == 0.0) return std::nullopt;

    Averages a;
    a.b = b_c / atoms;
    a.sigma_s = sigma_s / atoms;
    // Atoms per Å³: atoms per gram times grams per Å³.
    a.number_density = (atoms / mass) * (physics::N_A * 1e-24) * density;
    // |b|² from the modulus, not from re² + im², as for the total
    // cross-section of an energy-dependent atom (4π|b|²/100 + σ_inc), so that
    // the incoherent part of a single such atom comes out as its σ_inc.
    const double modulus = std::abs(a.b);
    a.sigma_c = k4Pi100 * (modulus * modulus);
    a.sigma_i = std::max(a.sigma_s - a.sigma_c, 0.0);
    return a;
}

SldTriple sld_of(const Averages& a, const ParsedFormula& formula, double density) {
    const std::complex<double> sld = 10.0 * a.number_density * a.b;
    const double b_i = std::sqrt(a.sigma_i / k4Pi100);
    const SldTriple result{sld.real(), std::abs(sld.imag()), a.number_density * b_i * 10.0};
    if (!std::isfinite(result.real) || !std::isfinite(result.imag) || !std::isfinite(result.incoh))
        throw physics::NonFiniteResult("SLD of '" + formula.text() + "' at density " + number_text(density) +
                                           " g/cm3 is not a finite number",
                                       physics::NonFiniteResult::Quantity::nuclear_sld);
    return result;
}

[[noreturn]] void not_finite(const char* what, const ParsedFormula& formula, double density, double wavelength) {
    throw physics::NonFiniteResult(std::string(what) + " of '" + formula.text() + "' at density " +
                                       number_text(density) + " g/cm3 and wavelength " + number_text(wavelength) +
                                       " Å is not a finite number",
                                   physics::NonFiniteResult::Quantity::cross_section);
}

}  // namespace

SldTriple formula_sld(const ParsedFormula& formula, double density, double wavelength) {
    const std::optional<Averages> a = averages(formula, density, wavelength);
    if (!a) return {};
    return sld_of(*a, formula, density);
}

Scattering formula_scattering(const ParsedFormula& formula, double density, double wavelength) {
    // A negative density has SLDs (of opposite sign) but no meaningful
    // attenuation.
    if (density < 0.0)
        throw physics::InputError("Density must be 0 or more for cross-sections, not " + number_text(density));
    const std::optional<Averages> a = averages(formula, density, wavelength);
    if (!a) return {};
    const SldTriple sld = sld_of(*a, formula, density);
    // Absorption from the imaginary part of the mean length (1000 barn = 1 fm Å),
    // so that it grows in proportion to the wavelength.
    const double sigma_a = 2000.0 * std::abs(a->b.imag()) * wavelength;
    // With N in Å⁻³ and σ in barn the unit factors cancel: 1 barn = 1e-8 Å²,
    // 1 cm = 1e8 Å.
    const double n = a->number_density;
    Scattering s{.real = sld.real,
                 .imag = sld.imag,
                 .incoh = sld.incoh,
                 .sigma_coh = n * a->sigma_c,
                 .sigma_inc = n * a->sigma_i,
                 .sigma_abs = n * sigma_a,
                 .sigma_s = n * a->sigma_s,
                 .penetration = std::nullopt};
    for (const double value : {s.sigma_coh, s.sigma_inc, s.sigma_abs, s.sigma_s})
        if (!std::isfinite(value)) not_finite("Cross-section", formula, density, wavelength);
    // Finite cross-sections can still add up beyond a double; the depth would
    // then come out as 0.
    const double attenuation = s.sigma_abs + s.sigma_s;
    if (!std::isfinite(attenuation)) not_finite("Penetration depth", formula, density, wavelength);
    if (attenuation > 0.0) {
        s.penetration = 1.0 / attenuation;
        if (!std::isfinite(*s.penetration)) not_finite("Penetration depth", formula, density, wavelength);
    }
    return s;
}

}  // namespace elements
