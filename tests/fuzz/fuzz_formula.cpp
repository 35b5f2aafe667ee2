// Fuzz target: any text given to the formula parser either parses or raises
// FormulaError; a parsed formula's SLD (also at other wavelengths), its
// cross-sections and transmission, text form, density estimate and magnetic
// SLD never crash (a result too large to represent is refused as
// NonFiniteResult), and its text form parses back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quarnel/core/elements.h"
#include "quarnel/core/physics.h"
#include "quarnel/core/wavelength.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    elements::ParsedFormula formula;
    try {
        formula = elements::parse_formula(text);
    } catch (const elements::FormulaError&) {
        return 0;
    }
    try {
        (void)elements::formula_sld(formula, 1.0);
        if (formula.density) (void)elements::formula_sld(formula, *formula.density);
        (void)physics::_estimate_formula_density(formula);
        (void)physics::_estimate_formula_moment(formula);
        (void)physics::_compute_compound_sld(formula, 2.5, 1.5);
        // A wavelength below, inside and beyond the energy-dependent tables.
        const double wavelength = 0.25 + 0.1 * static_cast<double>(size % 200);
        const elements::Scattering s = elements::formula_scattering(formula, 2.5, wavelength);
        (void)physics::transmission(s.penetration, 0.1);
        (void)elements::atoms_varying_between(formula, 1.0, wavelength);
    } catch (const elements::NoNeutronData&) {
    } catch (const physics::NonFiniteResult&) {
    } catch (const std::domain_error&) {
    }
    // The text form of a parsed formula reads back, with its density.
    (void)elements::parse_formula(formula.text());
    (void)elements::parse_formula(formula.text_with_density());
    return 0;
}
