#pragma once
// Physical constants of the calculation libraries.

namespace physics {

inline constexpr double N_A = 6.02214076e23;      // Avogadro's number, 1/mol (module constant _N_A)
inline constexpr double P_PER_UB_FM = 2.695;      // magnetic scattering length per Bohr magneton, fm (_P_PER_UB_FM)

}  // namespace physics
