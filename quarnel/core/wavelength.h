#pragma once
// The neutron wavelength: which wavelengths a computation accepts, the energy
// and speed of a neutron of that wavelength, and the share of a beam that a
// slab transmits. Wavelengths in Å, energies in meV, speeds in m/s,
// thicknesses and penetration depths in cm. The factors relating wavelength,
// energy and speed are those of the package the element table comes from
// (neutron_constants.inc).
#include <optional>

#include "quarnel/core/constants.h"
#include "quarnel/core/errors.h"

namespace physics {

// Throws InputError ("Wavelength must be a finite number above 0 Å, not -1")
// unless the wavelength is a finite number above 0.
void check_wavelength(double wavelength);

// Energy of a neutron, E = h² / (2 m_n λ²), in meV. Throws InputError for a
// wavelength that check_wavelength refuses, or one so small that the energy
// is not a finite number.
double wavelength_to_energy_meV(double wavelength);

// Wavelength of a neutron of that energy, in Å. Throws InputError for an
// energy that is not a finite number above 0 ("Energy must be a finite number
// above 0 meV, not 0"), or one so small that the wavelength is not finite.
double energy_meV_to_wavelength(double energy_meV);

// Speed of a neutron, v = h / (m_n λ), in m/s. Throws InputError as
// wavelength_to_energy_meV does.
double neutron_speed(double wavelength);

// Throws InputError ("Thickness must be a finite number above 0 cm, not 0")
// unless the thickness is a finite number above 0.
void check_thickness(double thickness_cm);

// Share of the beam that passes a slab of that thickness without being
// scattered or absorbed, exp(−thickness / penetration), with the 1/e
// penetration depth of its material (elements::Scattering); 1 for a material
// without one (nothing attenuates). Throws InputError for a thickness that
// check_thickness refuses or a penetration depth that is not a finite number
// above 0.
double transmission(std::optional<double> penetration_cm, double thickness_cm);

}  // namespace physics
