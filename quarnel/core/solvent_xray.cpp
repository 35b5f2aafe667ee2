/*
 * Mixes the X-ray SLD and electron density of the solvent linearly by volume share, with water
 * taking the volume that the additives leave.
 */
#include "quarnel/core/solvent_xray.h"

#include "quarnel/core/formula.h"

namespace biomolecule {

physics::XraySld xray_solvent_sld(const Solvent& solvent, double energy_keV) {
    const std::vector<double> shares = volume_shares(solvent);
    // Parsed once, on the first call, and then shared by all later ones.
    static const elements::ParsedFormula h2o = elements::parse_formula("H2O");
    double water = 1.0;
    physics::XraySld sum;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        const Additive& a = solvent.additives[i];
        // Additive shares of 0.10 and 0.05 leave 0.85 for water, which is why water is added after
        // the loop.
        water -= shares[i];
        const physics::XraySld x = physics::xray_sld(a.formula, a.density, energy_keV);
        sum.real += shares[i] * x.real;
        sum.imag += shares[i] * x.imag;
        sum.electron_density += shares[i] * x.electron_density;
    }
    const physics::XraySld w = physics::xray_sld(h2o, solvent.h2o_density, energy_keV);
    sum.real += water * w.real;
    sum.imag += water * w.imag;
    sum.electron_density += water * w.electron_density;
    return sum;
}

}  // namespace biomolecule
