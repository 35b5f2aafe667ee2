#include "quarnel/cli/material_sld.h"

#include <cmath>
#include <exception>

#include "quarnel/core/numeric_text.h"

namespace cli {

namespace {

// A finite number from a field, or no value.
std::optional<double> finite_number(std::string_view text) {
    const std::optional<double> value = physics::parse_real(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

bool all_finite(const physics::CompoundSld& sld) {
    return std::isfinite(sld.real) && std::isfinite(sld.imag) && std::isfinite(sld.incoh) &&
           std::isfinite(sld.magnetic);
}

MaterialSld failure(std::string reason) { return {std::nullopt, std::move(reason)}; }

}  // namespace

MaterialSld material_sld(const MaterialText& text) {
    try {
        const elements::ParsedFormula formula = elements::parse_formula(text.formula);
        const std::optional<double> density = finite_number(text.density);
        if (!density || *density < 0.0)
            return failure("Invalid density '" + std::string(text.density) + "': expected a number of 0 or more");
        double moment = 0.0;
        if (text.moment) {
            const std::optional<double> value = finite_number(*text.moment);
            if (!value) return failure("Invalid moment '" + std::string(*text.moment) + "': expected a number");
            moment = *value;
        }
        const physics::CompoundSld sld = physics::_compute_compound_sld(formula, *density, moment);
        if (!all_finite(sld)) {
            std::string reason = "The SLD of '" + std::string(text.formula) + "' at density " +
                                 std::string(text.density);
            if (text.moment) reason += " and moment " + std::string(*text.moment);
            return failure(reason + " is not a finite number");
        }
        return {sld, {}};
    } catch (const std::exception& e) {
        return failure(e.what());
    }
}

}  // namespace cli
