#pragma once
// The SLD, or the cross-sections and transmission, of one material given as
// text: formula, density and an optional moment, as typed on the command line
// or read from a batch line. The single formula and the batch go through
// these functions, so both give the same numbers and the same messages for
// the same input.
#include <optional>
#include <string>
#include <string_view>

#include "quarnel/core/elements.h"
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

// The neutrons of a scattering computation: their wavelength and the
// thickness of the slab whose transmission is wanted.
struct Beam {
    double wavelength = physics::DEFAULT_WAVELENGTH;    // Å
    double thickness = 0.1;                             // cm
};

// Either the SLDs, cross-sections and penetration depth with the slab's
// transmission, or the one-line reason why there are none.
struct MaterialScattering {
    std::optional<elements::Scattering> scattering;
    double transmission = 0.0;
    std::string reason;
};

// Checks the fields in the order formula, density, moment and computes the
// SLDs at the wavelength (Å). Never returns a number that is not finite: such
// a result becomes a reason. Does not throw for bad input.
MaterialSld material_sld(const MaterialText& text, double wavelength = physics::DEFAULT_WAVELENGTH);

// The same checks (a moment is checked but changes none of these numbers),
// then the scattering of the material and the transmission of the beam's
// slab. Does not throw for bad input.
MaterialScattering material_scattering(const MaterialText& text, const Beam& beam);

}  // namespace cli
