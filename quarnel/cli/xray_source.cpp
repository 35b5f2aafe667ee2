/*
 * Turns a typed X-ray source into a photon energy in keV, trying an anode first, then a number
 * ending in "keV", then one ending in "A", whose wavelength is converted to an energy.
 */
#include "quarnel/cli/xray_source.h"

#include <cmath>
#include <exception>

#include "quarnel/core/echo_text.h"
#include "quarnel/core/numeric_text.h"
#include "quarnel/core/xray.h"

namespace cli {

std::optional<double> xray_source_energy(std::string_view text, std::string& message) {
    if (const std::optional<double> line = physics::k_alpha(text)) return physics::xray_energy(*line);
    const auto number_before = [&](std::string_view unit) -> std::optional<double> {
        if (!text.ends_with(unit)) return std::nullopt;
        const std::optional<double> value = physics::parse_real(text.substr(0, text.size() - unit.size()));
        // A missing unit and an unusable number give the same empty result, so "0keV" or "abcA"
        // falls through to the general message at the end. Only a conversion that throws brings
        // its own reason.
        if (!value || !std::isfinite(*value) || !(*value > 0.0)) return std::nullopt;
        return value;
    };
    try {
        if (const std::optional<double> energy = number_before("keV")) {
            physics::xray_wavelength(*energy);      // refuses an energy without a finite wavelength
            return energy;
        }
        if (const std::optional<double> wavelength = number_before("A")) return physics::xray_energy(*wavelength);
    } catch (const std::exception& e) {
        message = e.what();
        return std::nullopt;
    }
    message = "Invalid X-ray source " + physics::quoted(text) +
              ": expected an anode (Cu, Mo, Ag, ...), an energy (8.048keV) or a wavelength (1.5406A)";
    return std::nullopt;
}

}  // namespace cli
