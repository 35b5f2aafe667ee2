#include "quarnel/core/solvent_xray.h"

#include "quarnel/core/formula.h"

namespace biomolecule {

physics::XraySld xray_solvent_sld(const Solvent& solvent, double energy_keV) {
    solvent_sld(solvent);   // the same checks of the water's density and the additives' volumes
    static const elements::ParsedFormula h2o = elements::parse_formula("H2O");
    double additive_volume = 0.0;   // cm³ per litre
    physics::XraySld sum;
    for (const Additive& a : solvent.additives) {
        const double volume = a.molar * a.formula.formula_mass() / a.density;
        additive_volume += volume;
        const physics::XraySld x = physics::xray_sld(a.formula, a.density, energy_keV);
        sum.real += volume / 1000.0 * x.real;
        sum.imag += volume / 1000.0 * x.imag;
        sum.electron_density += volume / 1000.0 * x.electron_density;
    }
    const double water = 1.0 - additive_volume / 1000.0;
    const physics::XraySld w = physics::xray_sld(h2o, solvent.h2o_density, energy_keV);
    sum.real += water * w.real;
    sum.imag += water * w.imag;
    sum.electron_density += water * w.electron_density;
    return sum;
}

}  // namespace biomolecule
