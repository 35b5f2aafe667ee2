/*
 * Turns a formula, a density and a moment or probe into scattering length densities, number
 * densities and estimated material values. The overloads that take text parse it and pass the
 * result to the overload for a parsed formula, so the arithmetic sits in one place. Failure takes
 * two forms: the compound SLD functions throw, while the number densities and estimates return no
 * value. The mixture functions build on the atomic number density, which in turn uses the
 * formula-unit density as its check of the inputs. No state is kept between calls.
 */
#include "quarnel/core/physics.h"

#include "quarnel/core/numeric_text.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <tuple>

namespace physics {

namespace {

// Turns a FormulaError into an empty result for the functions that report failure as no value. Any
// other exception still passes through to the caller.
std::optional<elements::ParsedFormula> try_parse(std::string_view text) {
    try {
        return elements::parse_formula(text);
    } catch (const elements::FormulaError&) {
        return std::nullopt;
    }
}

bool positive_finite(double value) { return std::isfinite(value) && value > 0.0; }

bool is_fraction(double f) { return f >= 0.0 && f <= 1.0; }  // false for NaN

}  // namespace

double _magnetic_sld(double moment_ub, double density, double molar_mass) {
    // Only an exact 0 is caught here; without the check the division would give infinity or NaN
    // instead of an error.
    if (molar_mass == 0.0) throw std::domain_error("division by zero: the molar mass is 0");
    const double n = N_A * density / molar_mass;          // formula units per cm³
    const double p = P_PER_UB_FM * 1e-13 * moment_ub;      // magnetic scattering length, cm
    // n times p is in cm^-2. One cm^-2 is 1e-16 Å^-2, and counting in units of 10^-6 Å^-2 leaves
    // the factor 1e-10.
    return n * p * 1e-10;
}

CompoundSld _compute_compound_sld(std::string_view formula_input, double density, double moment, double wavelength) {
    return _compute_compound_sld(elements::parse_formula(formula_input), density, moment, wavelength);
}

CompoundSld _compute_compound_sld(const elements::ParsedFormula& formula_input, double density, double moment,
                                  double wavelength) {
    const elements::SldTriple nuclear = elements::formula_sld(formula_input, density, wavelength);
    CompoundSld result{nuclear.real, nuclear.imag, nuclear.incoh, 0.0};
    // A moment of exactly 0 skips the whole branch, so the magnetic SLD stays 0 and the molar mass
    // is not needed. A NaN moment compares unequal to 0, enters the branch and ends in the
    // NonFiniteResult below.
    if (moment != 0.0) {
        // The molar mass is unit_mass x N_A; formula_mass is that value
        // without the detour through a mass per formula unit, which underflows
        // for formula units of extremely small counts.
        const double molar_mass = formula_input.formula_mass();
        result.magnetic = _magnetic_sld(moment, density, molar_mass);
        if (!std::isfinite(result.magnetic))
            throw NonFiniteResult("Magnetic SLD of '" + formula_input.text() + "' at density " + number_text(density) +
                                      " g/cm3 and moment " + number_text(moment) + " is not a finite number",
                                  NonFiniteResult::Quantity::magnetic_sld);
    }
    return result;
}

CompoundSld _compute_compound_sld(std::string_view formula_input, double density, double moment,
                                  const Probe& probe) {
    return _compute_compound_sld(elements::parse_formula(formula_input), density, moment, probe);
}

CompoundSld _compute_compound_sld(const elements::ParsedFormula& formula_input, double density, double moment,
                                  const Probe& probe) {
    // For a probe that is not X-ray, probe.value is passed on as the wavelength in Å.
    if (!probe.is_xray()) return _compute_compound_sld(formula_input, density, moment, probe.value);
    const ProbeSld x = probe_sld(formula_input, density, probe);
    return {x.real, x.imag, 0.0, 0.0};
}

std::string _symbol_from_atom(const elements::Element& atom) {
    if (!atom.symbol.empty()) return atom.symbol;
    return atom.formula_symbol;
}

std::optional<double> _formula_unit_number_density(std::string_view formula_str, double density) {
    const auto formula = try_parse(formula_str);
    if (!formula) return std::nullopt;
    const double mass = formula->formula_mass();
    // Non-physical inputs (also NaN and infinity) give no value.
    if (!positive_finite(mass) || !positive_finite(density)) return std::nullopt;
    // The unit factor first, so that a formula unit of tiny counts (a tiny
    // mass) does not overflow on the way; a result that is still not finite
    // is no value either.
    const double units = N_A * 1e-24 * density / mass;
    if (!std::isfinite(units)) return std::nullopt;
    return units;
}

std::optional<double> _atomic_number_density(std::string_view formula_str, double density) {
    const auto formula = try_parse(formula_str);
    if (!formula) return std::nullopt;
    // The value itself is not used further: its presence shows that mass and density are finite
    // and above 0, which the division by the mass below relies on.
    const std::optional<double> units = _formula_unit_number_density(formula_str, density);
    if (!units) return std::nullopt;
    double atoms = 0.0;
    // Example: H2O at 1 g/cm³ has 3 atoms and a mass of about 18.015, so the result is about
    // 0.6022 * 3 / 18.015 = 0.100 atoms per Å³.
    for (const auto& [atom, count] : formula->atom_counts)
        if (count > 0.0) atoms += count;
    if (atoms <= 0.0) return std::nullopt;
    // Atoms per unit mass, a ratio free of the scale of the counts: scaling
    // every count leaves the result alone.
    const double atoms_per_a3 = N_A * 1e-24 * density * (atoms / formula->formula_mass());
    if (!std::isfinite(atoms_per_a3)) return std::nullopt;
    return atoms_per_a3;
}

std::optional<double> _mix_atomic_number_density(std::string_view base_formula, double base_density,
                                                 std::string_view add_formula, double add_density,
                                                 double add_vol_frac) {
    const double f = add_vol_frac;
    if (!is_fraction(f)) return std::nullopt;
    const auto n_base = _atomic_number_density(base_formula, base_density);
    const auto n_add = _atomic_number_density(add_formula, add_density);
    // Both phases must give a value even when f is 0 or 1 and one of them has no weight in the
    // sum.
    if (!n_base || !n_add) return std::nullopt;
    return (1.0 - f) * *n_base + f * *n_add;
}

std::optional<double> _additive_atomic_fraction(std::string_view base_formula, double base_density,
                                                std::string_view add_formula, double add_density,
                                                double add_vol_frac) {
    const double f = add_vol_frac;
    if (!is_fraction(f)) return std::nullopt;
    const auto n_base = _atomic_number_density(base_formula, base_density);
    const auto n_add = _atomic_number_density(add_formula, add_density);
    if (!n_base || !n_add) return std::nullopt;
    // Example: with f = 0.25, 0.1 base atoms and 0.05 additive atoms per Å³, a is 0.0125 and d is
    // 0.075 + 0.0125 = 0.0875, so the share is about 0.143, below the volume fraction because the
    // additive is less dense in atoms.
    const double a = f * *n_add;
    const double d = (1.0 - f) * *n_base + a;
    // Guards the division when both weighted densities come out as 0.
    if (d <= 0.0) return std::nullopt;
    return a / d;
}

std::optional<double> _estimate_formula_density(const elements::ParsedFormula& f) {
    // A density carried by the formula wins and is returned as it stands, before any atom is
    // looked at.
    if (f.density) return *f.density;
    double total_mass = 0.0;
    double total_volume = 0.0;
    for (const auto& [atom, count] : f.atom_counts) {
        if (count <= 0.0) continue;
        std::optional<double> rho = atom->density;
        // An isotope entry without a density borrows that of its element, found by symbol. If this
        // fails too, the whole estimate is dropped below, since a volume missing one atom would
        // make the density too high.
        if (!rho && atom->is_isotope()) {
            if (const elements::Element* element = elements::find_element(atom->symbol)) rho = element->density;
        }
        const double m = atom->mass;
        if (!rho || *rho <= 0.0) return std::nullopt;
        total_mass += count * m;
        // Volumes add up, not densities: one atom of mass 10 at density 2 and one of mass 30 at
        // density 10 give 40 / (5 + 3) = 5, not the mean of 6.
        total_volume += count * m / *rho;
    }
    if (total_volume <= 0.0) return std::nullopt;
    return total_mass / total_volume;
}

std::optional<double> ideal_mixture_density(const elements::ParsedFormula& a, double a_density, double a_units,
                                            const elements::ParsedFormula& b, double b_density, double b_units) {
    // One part alone keeps its density exactly.
    const auto alone = [](double units, double density) -> std::optional<double> {
        if (units > 0.0 && std::isfinite(density) && density >= 0.0) return density;
        return std::nullopt;
    };
    // These exact comparisons come before the sums, because multiplying by the mass and dividing
    // it out again could change the last digits of the density. With both amounts 0, the test in
    // alone fails and there is no value.
    if (b_units == 0.0) return alone(a_units, a_density);
    if (a_units == 0.0) return alone(b_units, b_density);
    double mass = 0.0;
    double volume = 0.0;
    // The tuples hold pointers to the formulas, so neither formula is copied.
    for (const auto& [part, density, units] : {std::tuple{&a, a_density, a_units}, std::tuple{&b, b_density, b_units}}) {
        if (units == 0.0) continue;
        // Written as a negated comparison so that NaN units are rejected along with negative ones.
        if (!(units > 0.0) || !positive_finite(density)) return std::nullopt;
        const double part_mass = units * part->formula_mass();
        mass += part_mass;
        volume += part_mass / density;
    }
    const double density = mass / volume;
    // Also catches masses or volumes that overflowed, where the quotient is infinite, NaN or 0.
    if (!positive_finite(density)) return std::nullopt;
    return density;
}

std::optional<double> _estimate_formula_moment(const elements::ParsedFormula& f) {
    double total = 0.0;
    // Kept apart from the total, so that moments summing to 0 still count as a value and differ
    // from a formula without a tabulated atom.
    bool found = false;
    for (const auto& [atom, count] : f.atom_counts) {
        // The lookup goes by element symbol, so isotopes of one element share its tabulated
        // moment.
        const std::string symbol = _symbol_from_atom(*atom);
        if (const std::optional<double> moment = MAGNETIC_MOMENTS.find(symbol)) {
            total += count * *moment;
            found = true;
        }
    }
    if (!found) return std::nullopt;
    return total;
}

}  // namespace physics
