/*
 * Turns the command line into an Options value, or into one message saying why it cannot be used.
 * parse_options walks the arguments once, using kOptionKinds to know how many values each option
 * takes, and only then lets usage_problem judge the combination, which needs the complete set.
 * beam_of is a separate later step that turns the wavelength, energy and thickness texts into
 * checked numbers. Operands are views into the argument strings, so those must outlive the
 * Options.
 */
#include "quarnel/cli/options.h"

#include <cmath>
#include <exception>
#include <utility>

#include "quarnel/core/echo_text.h"
#include "quarnel/core/numeric_text.h"
#include "quarnel/core/wavelength.h"

namespace cli {

namespace {

// A lone "-" and a negative number such as "-5" are not options and count as operands.
bool is_option(std::string_view argument) { return argument.starts_with("--") || argument == "-h"; }

// The count includes a value joined by '=': with 3 for --q-range, "--q-range=a b c" and "--q-range
// a b c" take the same three.
struct OptionKind {
    std::string_view name;
    int values;     // the arguments that follow it (the first may follow '=' instead)
};

// Every option, each of which may be given once.
constexpr OptionKind kOptionKinds[] = {
    {"--help", 0},   {"--estimate", 0},  {"--scattering", 0},
    {"--batch", 1},   {"--format", 1},     {"--wavelength", 1},
    {"--energy", 1},  {"--thickness", 1},  {"--xray", 1},
    {"--sequence", 1}, {"--type", 1}, {"--exchange", 1}, {"--deuteration", 1},
    {"--psv", 1}, {"--d2o", 1}, {"--concentration", 1}, {"--complex", 0},
    {"--reflectivity", 1}, {"--q", 1}, {"--q-range", 3}, {"--dq-over-q", 1}, {"--scale", 1}, {"--background", 1},
};

// The options that choose what is computed; at most one of them.
constexpr std::string_view kModeOptions[] = {"--help", "--estimate", "--batch", "--xray", "--sequence",
                                             "--reflectivity"};
// The options that the modes other than the neutron SLD and the batch refuse.
constexpr std::string_view kNeutronOptions[] = {"--scattering", "--wavelength", "--energy", "--thickness", "--format"};

// Names must match in full, so an abbreviation such as "--wave" gives null and is reported as
// unknown.
const OptionKind* option_kind(std::string_view name) {
    for (const OptionKind& kind : kOptionKinds)
        if (kind.name == name) return &kind;
    return nullptr;
}

bool contains(std::span<const std::string_view> names, std::string_view name) {
    for (const std::string_view n : names)
        if (n == name) return true;
    return false;
}

std::string option_text(std::string_view name) { return "Option " + std::string(name); }

// Why the parsed command line is none of the documented forms, or nothing
// when it is one. given: the options in the order they were given, by which
// the first of two that do not go together is named second.
std::string usage_problem(const Options& options, std::span<const std::string_view> given) {
    // The first mode option given, kept for the messages; it stays empty for a plain formula.
    std::string_view mode;
    const bool reflectivity = options.mode == Mode::reflectivity;
    if (std::string problem = reflectivity_usage_problem(options.reflectivity, reflectivity, given); !problem.empty())
        return problem;
    for (const std::string_view name : given) {
        // Next to --reflectivity, --xray does not count as a second mode. This holds in either
        // order, because options.mode already reflects the whole command line.
        if (!contains(kModeOptions, name) || (reflectivity && name == "--xray")) continue;
        // For "--estimate --batch list" this reads "Option --batch does not go with --estimate".
        if (!mode.empty()) return option_text(name) + " does not go with " + std::string(mode);
        mode = name;
    }
    // options.xray is tested by itself because --xray only stores its value and sets no Mode.
    const bool neutron_options_refused =
        options.mode == Mode::help || options.mode == Mode::estimate || options.mode == Mode::sequence || options.xray;
    if (neutron_options_refused) {
        for (const std::string_view name : given)
            if (contains(kNeutronOptions, name)) return option_text(name) + " does not go with " + std::string(mode);
    }
    if (options.format && options.mode != Mode::batch) return "Option --format goes with --batch only";
    if (options.mode != Mode::sequence)
        for (const std::string_view name : given)
            if (contains(kSequenceSettingOptions, name)) return option_text(name) + " goes with --sequence only";
    if (options.thickness && !options.scattering) return "Option --thickness goes with --scattering only";

    // The starting limits fit a formula without a mode option: one to three operands, or at most
    // two with --scattering. The order matters, as the mode tests below overwrite these limits.
    std::size_t least = 1;
    std::size_t most = options.scattering ? 2 : 3;
    if (options.mode == Mode::help || options.mode == Mode::batch || options.mode == Mode::sequence || reflectivity)
        least = most = 0;
    if (options.mode == Mode::estimate) most = 1;
    if (options.xray) most = 2;
    const std::vector<std::string_view>& operands = options.operands;
    // Index most is the first operand too many: with --estimate and two operands it names the
    // second.
    if (operands.size() > most) return "Unexpected argument " + physics::quoted(operands[most]);
    if (operands.size() < least)
        return options.mode == Mode::estimate ? "Option --estimate needs a FORMULA" : "Missing FORMULA";
    return {};
}

}  // namespace

std::optional<Options> parse_options(std::span<char* const> arguments, std::string& message) {
    Options options;
    std::vector<std::string_view> given;
    // Each refusal goes through here, so a missing result comes with its message and parsing ends
    // at the first problem.
    const auto refuse = [&](std::string reason) -> std::optional<Options> {
        message = std::move(reason);
        return std::nullopt;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Operands may stand before, between or after the options; how many are allowed depends on
        // the mode and is judged at the end.
        if (!is_option(argument)) {
            options.operands.push_back(argument);
            continue;
        }
        // "--name=value" and "--name value" are the same; -h is --help.
        const std::size_t equals = argument.find('=');
        // Only the first '=' splits, so "--batch=a=b" has the value "a=b"; without one, substr()
        // takes the whole argument. As -h becomes --help here, giving both counts as given twice.
        const std::string_view name = argument == "-h" ? "--help" : argument.substr(0, equals);
        std::optional<std::string_view> value;
        // "--format=" yields an empty value, not a missing one, so the next argument is not taken
        // in its place.
        if (equals != std::string_view::npos) value = argument.substr(equals + 1);

        const OptionKind* kind = option_kind(name);
        if (!kind) return refuse("Unknown option " + physics::quoted(name));
        if (contains(given, name)) return refuse(option_text(name) + " given twice");
        given.push_back(name);
        std::vector<std::string_view> more;   // the values after the first
        if (kind->values == 0) {
            if (value) return refuse(option_text(name) + " takes no value");
        } else {
            if (!value) {
                if (i + 1 == arguments.size()) return refuse(option_text(name) + " needs a value");
                // The next argument is taken whatever it looks like, so "-" and negative numbers
                // can be values, but "--batch --help" also reads "--help" as the path.
                value = arguments[++i];
            }
            // The 1 stands for value itself: for --q-range with its 3 values, this loop collects
            // two.
            while (static_cast<int>(more.size()) + 1 < kind->values) {
                if (i + 1 == arguments.size())
                    return refuse(option_text(name) + " needs " + std::to_string(kind->values) + " values");
                more.push_back(arguments[++i]);
            }
        }

        // Some branches below dereference value without a test. That holds for options with a
        // value count above zero, which have one by now; an option without values must be matched
        // before such a branch.
        if (name == "--help") {
            options.mode = Mode::help;
        } else if (name == "--estimate") {
            options.mode = Mode::estimate;
        } else if (name == "--scattering") {
            options.scattering = true;
        } else if (name == "--batch") {
            options.mode = Mode::batch;
            options.batch_path = *value;
        } else if (name == "--wavelength") {
            options.wavelength = *value;
        } else if (name == "--energy") {
            options.energy = *value;
        } else if (name == "--thickness") {
            options.thickness = *value;
        } else if (name == "--xray") {
            options.xray = *value;
        } else if (name == "--sequence" || contains(kSequenceSettingOptions, name)) {
            // --sequence shares its setter with the options that adjust it, but it alone selects
            // the mode. An option without a value is passed as empty text.
            if (name == "--sequence") options.mode = Mode::sequence;
            set_sequence_option(options.sequence, name, value.value_or(""));
        } else if (set_reflectivity_option(options.reflectivity, name, *value, more)) {
            if (name == "--reflectivity") options.mode = Mode::reflectivity;
        } else if (name == "--format") {
            // Resolved while parsing, so an unknown format is reported ahead of any conflict
            // between options.
            options.format = batch_format_from_name(*value);
            if (!options.format)
                return refuse("Unknown output format " + physics::quoted(*value) + ": expected tsv, csv or json");
        }
    }
    // Both determine the same wavelength, so beam_of, which looks at the wavelength first, would
    // otherwise ignore the energy.
    if (options.wavelength && options.energy) return refuse("Give the wavelength or the energy, not both");
    std::string problem = usage_problem(options, given);
    if (!problem.empty()) return refuse(std::move(problem));
    return options;
}

// Starts from Beam's defaults and replaces only what was given: without any of the three options
// the slab is 0.1 cm thick. No value means that a text was refused, with the reason in message.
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
        // An exception from the conversion becomes a message too, so callers have a single kind of
        // failure to handle.
        try {
            beam.wavelength = physics::energy_meV_to_wavelength(*energy);
        } catch (const std::exception& e) {
            message = e.what();
            return std::nullopt;
        }
    }
    // Options that came from parse_options have a thickness only together with --scattering.
    if (options.thickness) {
        const std::optional<double> thickness =
            physics::checked_number(*options.thickness, physics::THICKNESS, message);
        if (!thickness) return std::nullopt;
        beam.thickness = *thickness;
    }
    return beam;
}

}  // namespace cli
