#pragma once
// The SLD of one material given as text: formula, density and an optional
// moment, as typed on the command line or read from a batch line. The single
// formula and the batch go through this one function, so both give the same
// numbers and the same messages for the same input.
#include <optional>
#include <string>
#include <string_view>

#include "quarnel/core/physics.h"

namespace cli {

// Passed by name: MaterialText{.formula = "H2O", .density = "1"}.
struct MaterialText {
    std::string_view formula;
    std::string_view density;                   // g/cm³
    std::optional<std::string_view> moment;     // Bohr magnetons per formula unit; no value: 0
};

// Either the four SLDs or the one-line reason why there are none.
struct MaterialSld {
    std::optional<physics::CompoundSld> sld;
    std::string reason;
};

// Checks the fields in the order formula, density, moment and computes the
// SLDs. Never returns a number that is not finite: such a result becomes a
// reason. Does not throw for bad input.
MaterialSld material_sld(const MaterialText& text);

}  // namespace cli
