#pragma once
// Physical constants of the calculation libraries.

namespace physics {

inline constexpr double N_A = 6.02214076e23;      // Avogadro's number, 1/mol (module constant _N_A)
inline constexpr double P_PER_UB_FM = 2.695;      // magnetic scattering length per Bohr magneton, fm (_P_PER_UB_FM)
// Neutron wavelength of every computation that is not given one, Å: the
// wavelength at which the element table's scattering values are tabulated.
inline constexpr double DEFAULT_WAVELENGTH = 1.798;

}  // namespace physics
