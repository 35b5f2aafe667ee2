/*
 * Builds a component from atom counts and a mass density. The inputs are checked first, then the
 * atoms are sorted into exchange classes, and the volume comes last because it divides the formula
 * mass by the density.
 */
#include "quarnel/core/formula_component.h"

#include <cmath>
#include <utility>

#include "quarnel/core/constants.h"
#include "quarnel/core/echo_text.h"
#include "quarnel/core/elements.h"
#include "quarnel/core/numeric_text.h"

namespace biomolecule {

Component formula_component(std::string name, const elements::ParsedFormula& formula, double density) {
    using physics::InputError;
    if (formula.atom_counts.empty()) throw InputError("The formula of '" + physics::echo(name) + "' has no atoms.");
    if (!(std::isfinite(density) && density > 0.0))
        throw InputError("The density of '" + physics::echo(name) + "' must be a finite number above 0 g/cm³, not " +
                         physics::number_text(density) + ".");
    Component c;
    // The parameter is moved from here, so the later messages read c.name.
    c.name = std::move(name);
    c.type = MoleculeType::protein;   // no residues: the type only names the row
    c.exchange = 0.0;
    c.deuteration = 0.0;
    for (const auto& [atom, count] : formula.atom_counts) {
        // Natural hydrogen is the one the deuteration replaces; isotopes stay.
        if (!atom->is_isotope() && atom->symbol == "H")
            c.composition.nonlabile_h += count;
        else
            c.composition.others.emplace_back(atom, count);
    }
    // For example, 18.015 g/mol at 1 g/cm³ gives 18.015 / 6.022e23 * 1e24, about 29.9 Å³.
    const double mass = formula.formula_mass();
    if (!(mass > 0.0)) throw InputError("The formula of '" + physics::echo(c.name) + "' has no mass.");
    // g/mol / (g/cm³) / (1/mol) = cm³ per formula unit; 1 cm³ = 1e24 Å³.
    c.volume = mass / density / physics::N_A * 1e24;
    // A tiny density can overflow the quotient to infinity and a huge one can underflow it to 0;
    // both are refused.
    if (!std::isfinite(c.volume) || !(c.volume > 0.0))
        throw InputError("The density " + physics::number_text(density) + " g/cm³ of '" + physics::echo(c.name) +
                         "' gives a volume that cannot be represented.");
    return c;
}

}  // namespace biomolecule
