#include "quarnel/cli/options.h"

namespace cli {

namespace {

bool is_option(std::string_view argument) { return argument.starts_with("--") || argument == "-h"; }

// Whether the parsed command line is one of the documented forms.
bool fits_usage(const Options& options, bool mode_given_twice) {
    if (mode_given_twice) return false;
    const std::size_t operands = options.operands.size();
    switch (options.mode) {
        case Mode::help: return operands == 0 && !options.format;
        case Mode::estimate: return operands == 1 && !options.format;
        case Mode::batch: return operands == 0;
        case Mode::sld: return operands >= 1 && operands <= 3 && !options.format;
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
    if (!fits_usage(options, mode_given_twice)) return std::nullopt;
    return options;
}

}  // namespace cli
