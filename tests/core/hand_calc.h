#pragma once
// Independent reference values for the calculation tests, written out from the
// definitions: an SLD is (number density) x (scattering length), with the
// element table supplying lengths, masses and densities.
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "quarnel/core/elements.h"

namespace hand {

inline constexpr double kAvogadro = 6.02214076e23;

inline const elements::Element& element(std::string_view symbol) {
    const elements::Element* e = elements::find_element(symbol);
    if (!e) throw std::logic_error("unknown element in test");
    return *e;
}

// Nuclear SLD, 10^-6 Å^-2, of a pure element at a density in g/cm³:
// atoms per cm³ times b (fm -> cm), converted from cm^-2 to 10^-6 Å^-2.
inline double nuclear_sld(std::string_view symbol, double density) {
    const elements::Element& e = element(symbol);
    const double atoms_per_cm3 = kAvogadro * density / e.mass;
    return atoms_per_cm3 * e.coherent_length().value() * 1e-13 * 1e-10;
}

// Magnetic SLD with 2.695 fm of magnetic scattering length per Bohr magneton.
inline double magnetic_sld(std::string_view symbol, double density, double moment) {
    const elements::Element& e = element(symbol);
    return kAvogadro * density / e.mass * 2.695e-13 * moment * 1e-10;
}

}  // namespace hand
