/*
 * Computes one material from its text fields. Both public functions start with read_material,
 * which takes formula, density and moment in turn and stops at the first that fails, and then pass
 * the numbers to the physics code. A failure arrives either as Material's reason or as an
 * exception, and both become the reason of a result without numbers.
 */
#include "quarnel/cli/material_sld.h"

#include <cmath>
#include <exception>

#include "quarnel/core/echo_text.h"
#include "quarnel/core/numeric_text.h"
#include "quarnel/core/wavelength.h"

namespace cli {

namespace {

bool all_finite(const physics::CompoundSld& sld) {
    return std::isfinite(sld.real) && std::isfinite(sld.imag) && std::isfinite(sld.incoh) &&
           std::isfinite(sld.magnetic);
}

// The fields read as numbers, or the reason why they cannot be.
struct Material {
    elements::ParsedFormula formula;
    double density = 0.0;
    double moment = 0.0;
    std::string reason = {};
};

// Throws the parser's error for a formula it cannot read.
Material read_material(const MaterialText& text) {
    Material m{.formula = elements::parse_formula(text.formula)};
    const std::optional<double> density = physics::checked_number(text.density, physics::DENSITY, m.reason);
    // The early returns count on checked_number having filled m.reason, which is all that the
    // callers test.
    if (!density) return m;
    m.density = *density;
    if (text.moment) {
        const std::optional<double> moment = physics::checked_number(*text.moment, physics::MOMENT, m.reason);
        if (!moment) return m;
        m.moment = *moment;
    }
    return m;
}

}  // namespace

MaterialSld material_sld(const MaterialText& text, double wavelength) {
    try {
        const Material m = read_material(text);
        if (!m.reason.empty()) return {std::nullopt, m.reason};
        const physics::CompoundSld sld = physics::_compute_compound_sld(m.formula, m.density, m.moment, wavelength);
        // One infinite or NaN component is enough to replace all four SLDs by a reason.
        if (!all_finite(sld)) {
            std::string reason =
                "The SLD of " + physics::quoted(text.formula) + " at density " + physics::echo(text.density);
            if (text.moment) reason += " and moment " + physics::echo(*text.moment);
            return {std::nullopt, reason + " is not a finite number"};
        }
        return {sld, {}};
    } catch (const std::exception& e) {
        return {std::nullopt, physics::escaped(e.what())};
    }
}

MaterialScattering material_scattering(const MaterialText& text, const Beam& beam) {
    try {
        const Material m = read_material(text);
        // The 0.0 only fills the place of the transmission; whether scattering has a value decides
        // if it means anything.
        if (!m.reason.empty()) return {std::nullopt, 0.0, m.reason};
        const elements::Scattering s = elements::formula_scattering(m.formula, m.density, beam.wavelength);
        return {s, physics::transmission(s.penetration, beam.thickness), {}};
    } catch (const std::exception& e) {
        return {std::nullopt, 0.0, physics::escaped(e.what())};
    }
}

}  // namespace cli
