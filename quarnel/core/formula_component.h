#pragma once
// A component of a complex given by a chemical formula and a density instead
// of a sequence: a lipid, a detergent, a ligand, a polymer. Its volume is that
// of one formula unit at the density, V = M/(ρ·N_A). A formula says nothing of
// which hydrogens exchange with the solvent: every natural H of it counts as
// non-labile (the deuteration applies to them), D and T stay as written, and
// its exchange fraction is 0.
#include <string>

#include "quarnel/core/biomolecule.h"
#include "quarnel/core/formula.h"

namespace biomolecule {

// Throws physics::InputError for a formula without atoms, a density that is
// not a finite number above 0, a formula unit without mass, or a volume too
// large to represent.
Component formula_component(std::string name, const elements::ParsedFormula& formula, double density);

}  // namespace biomolecule
