#pragma once
// `quarnel-sld --reflectivity STACK`: the reflectivity curve of a stack file
// (reflectivity::read_stack) at the Q of a file or a range, through the
// resolution, scaled and with a background; the probe of material layers is
// the tool's (--wavelength, --energy or --xray). Layers that hold solvent
// hold H2O.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "quarnel/core/probe.h"

namespace cli {

// The options of a reflectivity curve as typed.
struct ReflectivityOptions {
    std::optional<std::string_view> stack_path;                  // --reflectivity STACK
    std::optional<std::string_view> q_file;                      // --q FILE
    std::optional<std::array<std::string_view, 3>> q_range;      // --q-range QMIN QMAX N
    std::optional<std::string_view> dq_over_q;                   // --dq-over-q F (FWHM)
    std::optional<std::string_view> scale;                       // --scale S
    std::optional<std::string_view> background;                 // --background B
};

// Takes the option `name` with its value (and, for --q-range, the two values
// after it) when it is one of the options above; false for any other option.
bool set_reflectivity_option(ReflectivityOptions& options, std::string_view name, std::string_view value,
                             std::span<const std::string_view> more);

// Why these options do not go together, or nothing. in_mode: --reflectivity
// was given; given: every option given, in order.
std::string reflectivity_usage_problem(const ReflectivityOptions& options, bool in_mode,
                                       std::span<const std::string_view> given);

// The default Q range without --q or --q-range: 0.005 to 0.3 Å^-1 in 300 points.
inline constexpr double kDefaultQMin = 0.005;
inline constexpr double kDefaultQMax = 0.3;
inline constexpr int kDefaultQPoints = 300;

// The output: a header comment ("# Q\tR", or "# Q\tRmm\tRmp\tRpm\tRpp" for a
// stack with magnetic layers and a neutron probe), then one line per Q, tab-separated, numbers as
// the tool writes them. Throws physics::InputError (and the errors of
// formulas) with a one-line reason for every bad input: an unreadable file, a
// stack or Q file line that cannot be read (with its number), a Q that is not
// above 0, a value out of range.
std::string reflectivity_report(const ReflectivityOptions& options, const physics::Probe& probe);

}  // namespace cli
