#include "quarnel/cli/options.h"

#include <cmath>
#include <exception>

#include "quarnel/core/numeric_text.h"
#include "quarnel/core/wavelength.h"

namespace cli {

namespace {

bool is_option(std::string_view argument) { return argument.starts_with("--") || argument == "-h"; }

// Whether the parsed command line is one of the documented forms.
bool fits_usage(const Options& options, bool mode_given_twice) {
    if (mode_given_twice) return false;
    const std::size_t operands = options.operands.size();
    const bool beam_options = options.wavelength || options.energy || options.thickness;
    if (options.thickness && !options.scattering) return false;
    // --xray: FORMULA DENSITY or FORMULA@DENSITY, nothing about neutrons.
    if (options.xray)
        return options.mode == Mode::sld && operands >= 1 && operands <= 2 && !options.format &&
               !options.scattering && !beam_options;
    switch (options.mode) {
        case Mode::help: return operands == 0 && !options.format && !options.scattering && !beam_options;
        case Mode::estimate: return operands == 1 && !options.format && !options.scattering && !beam_options;
        case Mode::batch: return operands == 0;
        case Mode::sld: return operands >= 1 && operands <= (options.scattering ? 2u : 3u) && !options.format;
    }
    return false;
}

}  // namespace

std::optional<Options> parse_options(std::span<char* const> arguments, std::string& message) {
    Options options;
    bool mode_given = false;
    bool mode_given_twice = false;
    const auto set_mode = [&](Mode mode) {
        mode_given_twice = mode_given_twice || mode_given;
        mode_given = true;
        options.mode = mode;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (!is_option(argument)) {
            options.operands.push_back(argument);
            continue;
        }
        // "--name=value" and "--name value" are the same.
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) value = argument.substr(equals + 1);
        const auto take_value = [&]() -> std::optional<std::string_view> {
            if (value) return value;
            if (i + 1 < arguments.size()) return std::string_view(arguments[++i]);
            return std::nullopt;
        };

        if ((name == "--help" || name == "-h") && !value) {
            set_mode(Mode::help);
        } else if (name == "--estimate" && !value) {
            set_mode(Mode::estimate);
        } else if (name == "--batch") {
            const std::optional<std::string_view> path = take_value();
            if (!path) return std::nullopt;
            set_mode(Mode::batch);
            options.batch_path = *path;
        } else if (name == "--scattering" && !value) {
            options.scattering = true;
        } else if (name == "--wavelength" || name == "--energy" || name == "--thickness") {
            const std::optional<std::string_view> text = take_value();
            if (!text) return std::nullopt;
            (name == "--wavelength" ? options.wavelength : name == "--energy" ? options.energy : options.thickness) =
                *text;
        } else if (name == "--xray") {
            const std::optional<std::string_view> source = take_value();
            if (!source) return std::nullopt;
            mode_given_twice = mode_given_twice || options.xray.has_value();
            options.xray = *source;
        } else if (name == "--format") {
            const std::optional<std::string_view> format_name = take_value();
            if (!format_name) return std::nullopt;
            options.format = batch_format_from_name(*format_name);
            if (!options.format) {
                message = "Unknown output format '" + std::string(*format_name) + "': expected tsv, csv or json";
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (options.wavelength && options.energy) {
        message = "Give the wavelength or the energy, not both";
        return std::nullopt;
    }
    if (!fits_usage(options, mode_given_twice)) return std::nullopt;
    return options;
}

std::optional<Beam> beam_of(const Options& options, std::string& message) {
    Beam beam;
    if (options.wavelength) {
        const std::optional<double> wavelength =
            physics::checked_number(*options.wavelength, physics::WAVELENGTH, message);
        if (!wavelength) return std::nullopt;
        beam.wavelength = *wavelength;
    } else if (options.energy) {
        const std::optional<double> energy = physics::checked_number(*options.energy, physics::ENERGY, message);
        if (!energy) return std::nullopt;
        try {
            beam.wavelength = physics::energy_meV_to_wavelength(*energy);
        } catch (const std::exception& e) {
            message = e.what();
            return std::nullopt;
        }
    }
    if (options.thickness) {
        const std::optional<double> thickness =
            physics::checked_number(*options.thickness, physics::THICKNESS, message);
        if (!thickness) return std::nullopt;
        beam.thickness = *thickness;
    }
    return beam;
}

}  // namespace cli
