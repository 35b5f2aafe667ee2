#pragma once
// The command line of quarnel-sld. Arguments that start with "--" (and -h)
// are options, each given at most once; every other argument, "-" and
// negative numbers included, is an operand. A new option is one more row in the table of options, one more branch
// in parse_options and one more member here.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quarnel/cli/batch_format.h"
#include "quarnel/cli/material_sld.h"
#include "quarnel/cli/sequence_report.h"
#include "quarnel/cli/reflectivity_report.h"

namespace cli {

enum class Mode {
    sld,        // FORMULA DENSITY [MOMENT]
    estimate,   // --estimate FORMULA
    batch,      // --batch FILE
    sequence,   // --sequence TEXT|@FILE|- and its settings
    reflectivity,   // --reflectivity STACK
    help,       // --help
};

struct Options {
    Mode mode = Mode::sld;
    std::vector<std::string_view> operands;
    std::string_view batch_path;                // --batch
    std::optional<BatchFormat> format;          // --format; batch only
    bool scattering = false;                    // --scattering: cross-sections instead of the four SLDs
    std::optional<std::string_view> wavelength; // --wavelength, Å, as typed
    std::optional<std::string_view> energy;     // --energy, meV, as typed; not with --wavelength
    std::optional<std::string_view> thickness;  // --thickness, cm, as typed; with --scattering only
    std::optional<std::string_view> xray;       // --xray SOURCE, as typed: the X-ray SLD instead
    SequenceOptions sequence;                   // --sequence and the options that go with it only
    ReflectivityOptions reflectivity;           // --reflectivity and the options that go with it
};

// What the command line asks for, or no value for a command line that does
// not fit the usage (an unknown option, an option given twice or without its
// value, options that do not go together, too few or too many operands);
// message then holds the one-line reason.
std::optional<Options> parse_options(std::span<char* const> arguments, std::string& message);

// The beam that the options ask for: the wavelength of --wavelength, or of
// --energy, or the default wavelength; the thickness of --thickness, or
// 0.1 cm. No value for a value that is not a finite number above 0 (or an
// energy too small to have a finite wavelength); message then holds the
// one-line reason.
std::optional<Beam> beam_of(const Options& options, std::string& message);

}  // namespace cli
