#pragma once
// The X-ray SLD of the solvent of a biomolecule: per litre, the water and the
// additives as biomolecule::solvent_sld mixes them for neutrons. Exchange of
// hydrogen for deuterium changes no electron: the X-ray SLD of H2O and of D2O
// at the same number density agree, and so it does not depend on the D2O
// fraction.
#include "quarnel/core/biomolecule.h"
#include "quarnel/core/xray.h"

namespace biomolecule {

// Real and imaginary X-ray SLD (10^-6 Å^-2) and electron density at an energy
// (keV); the critical edge and the lengths are left without value. Throws as
// solvent_sld and physics::xray_sld do.
physics::XraySld xray_solvent_sld(const Solvent& solvent, double energy_keV);

}  // namespace biomolecule
