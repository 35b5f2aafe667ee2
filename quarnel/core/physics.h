#pragma once
// Number densities, compound and magnetic SLD, and the density and moment
// estimates. Units: SLD in 10^-6 Å^-2, density in g/cm³, moments in Bohr
// magnetons per formula unit, number densities per Å³.
#include <optional>
#include <string>
#include <string_view>

#include "quarnel/core/constants.h"
#include "quarnel/core/elements.h"
#include "quarnel/core/errors.h"
#include "quarnel/core/formula.h"
#include "quarnel/core/presets.h"
#include "quarnel/core/probe.h"

namespace physics {

// Real, imaginary, incoherent and magnetic SLD, in this order.
struct CompoundSld {
    double real = 0.0;
    double imag = 0.0;
    double incoh = 0.0;
    double magnetic = 0.0;
};

// Magnetic SLD of a material; a molar mass of 0 throws std::domain_error.
double _magnetic_sld(double moment_ub, double density, double molar_mass);

// Full SLD set of a compound at a neutron wavelength (Å); the magnetic SLD
// does not depend on it. Parse errors and data errors reach the caller; a
// wavelength that is not a finite number above 0 throws InputError; an SLD
// that would not be a finite number (a density or moment too large) throws
// NonFiniteResult naming the formula and density.
CompoundSld _compute_compound_sld(std::string_view formula_input, double density, double moment = 0.0,
                                  double wavelength = DEFAULT_WAVELENGTH);
CompoundSld _compute_compound_sld(const elements::ParsedFormula& formula_input, double density,
                                  double moment = 0.0, double wavelength = DEFAULT_WAVELENGTH);
// The same for a probe. X-rays have no incoherent and no magnetic SLD: both
// are 0 whatever the moment; their real and imaginary SLD are xray_sld's, and
// an energy outside an atom's table throws InputError naming it.
CompoundSld _compute_compound_sld(std::string_view formula_input, double density, double moment,
                                  const Probe& probe);
CompoundSld _compute_compound_sld(const elements::ParsedFormula& formula_input, double density, double moment,
                                  const Probe& probe);

// Element symbol of an atom entry; an isotope gives its element's symbol.
std::string _symbol_from_atom(const elements::Element& atom);

// Formula units per Å³, or no value for an unparsable formula, a mass or
// density of 0 or below, or a result too large to represent.
std::optional<double> _formula_unit_number_density(std::string_view formula_str, double density);
// Atoms per Å³ (atoms with a positive count), or no value; scaling every
// count of the formula by the same factor does not change it.
std::optional<double> _atomic_number_density(std::string_view formula_str, double density);
// Atoms per Å³ of a two-phase volume mixture with additive volume fraction
// add_vol_frac in [0, 1], or no value.
std::optional<double> _mix_atomic_number_density(std::string_view base_formula, double base_density,
                                                 std::string_view add_formula, double add_density,
                                                 double add_vol_frac);
// Share of the mixture's atoms that belong to the additive, or no value.
std::optional<double> _additive_atomic_fraction(std::string_view base_formula, double base_density,
                                                std::string_view add_formula, double add_density,
                                                double add_vol_frac);

// Density from additive molar volumes (or the formula's own density), or no value.
std::optional<double> _estimate_formula_density(const elements::ParsedFormula& f);
// Density of a mixture of a_units formula units of a (at a_density) with
// b_units formula units of b (at b_density) whose volumes add up (ideal
// mixing): the parts' masses over the sum of their volumes. A part with 0
// units takes no part, so the mixture of one part has exactly that part's
// density. No value when a taking part has a density of 0 or below, when no
// part takes part, or for a result that is not a finite number above 0.
std::optional<double> ideal_mixture_density(const elements::ParsedFormula& a, double a_density, double a_units,
                                            const elements::ParsedFormula& b, double b_density, double b_units);
// Stoichiometric sum of the tabulated moments, or no value when no atom is magnetic.
std::optional<double> _estimate_formula_moment(const elements::ParsedFormula& f);

}  // namespace physics
