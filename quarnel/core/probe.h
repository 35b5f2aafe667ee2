#pragma once
// The probe a computation is made for: neutrons at a wavelength (Å) or X-rays
// at an energy (keV), and the SLD of a formula for that probe. Callers hold a
// Probe and ask for the SLD through it, so that they need not branch on the
// kind of radiation themselves.
#include <optional>

#include "quarnel/core/constants.h"
#include "quarnel/core/elements.h"
#include "quarnel/core/formula.h"

namespace physics {

struct Probe {
    enum class Kind { neutrons, xrays };
    Kind kind = Kind::neutrons;
    double value = DEFAULT_WAVELENGTH;  // neutrons: wavelength, Å; X-rays: energy, keV

    static Probe neutrons(double wavelength = DEFAULT_WAVELENGTH) { return {Kind::neutrons, wavelength}; }
    static Probe xrays(double energy_keV) { return {Kind::xrays, energy_keV}; }
    // X-rays of the copper anode's K-alpha line, the most common laboratory source.
    static Probe default_xrays();

    bool is_xray() const { return kind == Kind::xrays; }
    // The wavelength (Å) of the probe; for X-rays hc/E. Throws InputError for
    // a value that is not a finite number above 0.
    double wavelength() const;

    friend bool operator==(const Probe&, const Probe&) = default;
};

// Throws InputError for a probe whose wavelength (neutrons) or energy (X-rays)
// is not a finite number above 0.
void check_probe(const Probe& probe);

// Real and imaginary SLD, 10^-6 Å^-2.
struct ProbeSld {
    double real = 0.0;
    double imag = 0.0;
};

// The SLD of a formula at a mass density (g/cm³) for a probe: the coherent
// neutron SLD (elements::formula_sld) or the X-ray SLD (xray_sld). Throws as
// those do.
ProbeSld probe_sld(const elements::ParsedFormula& formula, double density, const Probe& probe);

// The SLD of an element at its own density for a probe, or no value when the
// element has none for it: no neutron data or density, no X-ray table, or an
// energy outside its table. The probe itself is not checked.
std::optional<ProbeSld> element_probe_sld(const elements::Element& element, const Probe& probe);

}  // namespace physics
