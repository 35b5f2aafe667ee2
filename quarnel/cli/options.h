#pragma once
// The command line of quarnel-sld. Arguments that start with "--" (and -h)
// are options; every other argument, "-" and negative numbers included, is an
// operand. A new option is one more branch in parse_options and one more
// member here.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quarnel/cli/batch_format.h"

namespace cli {

enum class Mode {
    sld,        // FORMULA DENSITY [MOMENT]
    estimate,   // --estimate FORMULA
    batch,      // --batch FILE
    help,       // --help
};

struct Options {
    Mode mode = Mode::sld;
    std::vector<std::string_view> operands;
    std::string_view batch_path;                // --batch
    std::optional<BatchFormat> format;          // --format; batch only
};

// What the command line asks for, or no value for a command line that does
// not fit the usage; message then holds a one-line reason, or stays empty
// when the usage text says enough.
std::optional<Options> parse_options(std::span<char* const> arguments, std::string& message);

}  // namespace cli
