// Components given by a formula and a density, and the solvent's X-ray SLD:
// both are mixtures the formula grammar also writes, so each is checked
// against the parser's own SLD of the same matter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "quarnel/core/biomolecule.h"
#include "quarnel/core/constants.h"
#include "quarnel/core/elements.h"
#include "quarnel/core/errors.h"
#include "quarnel/core/formula_component.h"
#include "quarnel/core/solvent_xray.h"
#include "quarnel/core/xray.h"

namespace {

double relative(double a, double b) { return std::abs(a - b) / std::max(std::abs(b), 1e-300); }

}  // namespace

// A formula component's SLD is the formula's at its density, in H2O and in
// D2O alike (nothing exchanges); deuterating it replaces its natural H.
TEST(FormulaComponent, SldIsTheFormulasAtItsDensity) {
    struct Case {
        const char* formula;
        double density;
    } cases[] = {{"C42H82NO8P", 1.01}, {"C6H12O6", 1.54}, {"C2D4", 1.0}, {"H2O", 0.9982}};
    for (const Case& c : cases) {
        const elements::ParsedFormula f = elements::parse_formula(c.formula);
        const biomolecule::Component component = biomolecule::formula_component(c.formula, f, c.density);
        EXPECT_NEAR(component.volume, f.formula_mass() / c.density / physics::N_A * 1e24, 1e-9 * component.volume);
        const biomolecule::Scatterer s = biomolecule::scatterer(component);
        const double expected = elements::formula_sld(f, c.density).real;
        EXPECT_LT(relative(s.sld(0.0).real, expected), 1e-12) << c.formula;
        EXPECT_EQ(s.sld(1.0).real, s.sld(0.0).real) << c.formula;
    }
    biomolecule::Component lipid =
        biomolecule::formula_component("lipid", elements::parse_formula("C42H82NO8P"), 1.01);
    lipid.deuteration = 1.0;
    // The same molecules with D for H, at the same volume per molecule.
    const elements::ParsedFormula deuterated = elements::parse_formula("C42D82NO8P");
    const double density = deuterated.formula_mass() / lipid.volume / physics::N_A * 1e24;
    EXPECT_LT(relative(biomolecule::scatterer(lipid).sld(0.5).real, elements::formula_sld(deuterated, density).real),
              1e-12);
}

TEST(FormulaComponent, Refusals) {
    const elements::ParsedFormula water = elements::parse_formula("H2O");
    for (const double bad : {0.0, -1.0, std::nan(""), HUGE_VAL, 1e-320})
        EXPECT_THROW(biomolecule::formula_component("w", water, bad), physics::InputError) << bad;
    EXPECT_THROW(biomolecule::formula_component("none", elements::ParsedFormula{}, 1.0), physics::InputError);
}

// The X-ray SLD of a buffered solvent is that of the same litre written as
// a mixture by volume; it is the same in H2O and in D2O.
TEST(SolventXray, IsTheMixtureByVolume) {
    const double energy = 8.0415;
    biomolecule::Solvent plain;
    EXPECT_LT(relative(biomolecule::xray_solvent_sld(plain, energy).real,
                       physics::xray_sld(elements::parse_formula("H2O"), 0.9982, energy).real),
              1e-12);
    biomolecule::Solvent buffered;
    buffered.additives.push_back(biomolecule::read_additive("glycerol", 2.0));
    buffered.additives.push_back(biomolecule::read_additive("NaCl", 0.5, 2.165));
    double taken = 0.0;   // cm³ per litre
    std::string mixture;
    for (const biomolecule::Additive& a : buffered.additives) {
        const double volume = a.molar * a.formula.formula_mass() / a.density;
        taken += volume;
        mixture += std::to_string(volume / 10.0) + "%vol (" + a.formula.text() + ")@" + std::to_string(a.density) + " // ";
    }
    mixture += "H2O@0.9982";
    const elements::ParsedFormula litre = elements::parse_formula(mixture);
    ASSERT_TRUE(litre.density);
    const physics::XraySld expected = physics::xray_sld(litre, *litre.density, energy);
    const physics::XraySld got = biomolecule::xray_solvent_sld(buffered, energy);
    EXPECT_LT(relative(got.real, expected.real), 1e-6);   // the percentages are written to 6 decimals
    EXPECT_LT(relative(got.imag, expected.imag), 1e-6);
    EXPECT_GT(taken, 0.0);
}

// At another wavelength a resonant absorber's scattering length changes: a
// formula component of Gd follows the formula's SLD at that wavelength, and
// a chain of residues stays as it is.
TEST(FormulaComponent, FollowsTheWavelength) {
    const elements::ParsedFormula gd = elements::parse_formula("Gd");
    const biomolecule::Component tag = biomolecule::formula_component("Gd", gd, 7.9);
    for (const double wavelength : {1.0, 1.798, 5.0}) {
        const elements::SldTriple expected = elements::formula_sld(gd, 7.9, wavelength);
        const biomolecule::NeutronSld got = biomolecule::scatterer(tag, wavelength).sld(0.0);
        EXPECT_LT(relative(got.real, expected.real), 1e-9) << wavelength;
        EXPECT_LT(relative(got.imag, std::abs(expected.imag)), 1e-9) << wavelength;
    }
    EXPECT_NE(biomolecule::scatterer(tag, 5.0).sld(0.0).real, biomolecule::scatterer(tag).sld(0.0).real);
    const biomolecule::Component chain =
        biomolecule::make_component(biomolecule::read_chains("ACDEFGHIKLMNPQRSTVWY").at(0));
    EXPECT_EQ(biomolecule::scatterer(chain, 5.0).sld(1.0).real, biomolecule::scatterer(chain).sld(1.0).real);
    EXPECT_THROW(biomolecule::scatterer(chain, 0.0), physics::InputError);
    EXPECT_THROW(biomolecule::solvent_sld({}, std::nan("")), physics::InputError);
}
