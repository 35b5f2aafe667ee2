// Formula SLD against reference values computed with the periodictable package
// (tools/make_sld_fixture.py writes tests/data/formula_sld_reference.tsv).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "quarnel/core/elements.h"
#include "reference_table.h"

namespace {

struct Reference {
    std::string formula;
    double density, mass, real, imag, incoh;
};

std::vector<Reference> load_references() {
    std::vector<Reference> refs;
    for (const auto& f : reference_rows("formula_sld_reference.tsv"))
        refs.push_back({f.at(0), std::stod(f.at(1)), std::stod(f.at(2)), std::stod(f.at(3)), std::stod(f.at(4)),
                        std::stod(f.at(5))});
    return refs;
}

TEST(FormulaSld, AgreesWithReferenceTable) {
    const std::vector<Reference> refs = load_references();
    ASSERT_GE(refs.size(), 100u);
    for (const Reference& r : refs) {
        SCOPED_TRACE(r.formula + " @ " + std::to_string(r.density));
        const elements::ParsedFormula f = elements::parse_formula(r.formula);
        EXPECT_TRUE(agrees(f.formula_mass(), r.mass));
        const elements::SldTriple sld = elements::formula_sld(f, r.density);
        EXPECT_TRUE(agrees(sld.real, r.real));
        EXPECT_TRUE(agrees(sld.imag, r.imag));
        EXPECT_TRUE(agrees(sld.incoh, r.incoh));
    }
}

TEST(FormulaSld, WaterAtUnitDensity) {
    const auto sld = elements::formula_sld(elements::parse_formula("H2O"), 1.0);
    EXPECT_NEAR(sld.real, -0.56, 0.005);
    // The "@" density is the formula's own and does not override the argument.
    const auto f = elements::parse_formula("H2O@1.0");
    EXPECT_DOUBLE_EQ(elements::formula_sld(f, 2.0).real, 2.0 * sld.real);
}

TEST(FormulaSld, ZeroMassOrDensityGivesVacuum) {
    for (const auto& [text, density] : std::vector<std::pair<std::string, double>>{
             {"Fe0", 7.87}, {"(Fe2O3)0", 5.0}, {"Fe2O3", 0.0}}) {
        SCOPED_TRACE(text);
        const auto sld = elements::formula_sld(elements::parse_formula(text), density);
        EXPECT_EQ(sld.real, 0.0);
        EXPECT_EQ(sld.imag, 0.0);
        EXPECT_EQ(sld.incoh, 0.0);
    }
}

TEST(FormulaSld, AtomWithoutScatteringDataIsNamed) {
    // Polonium has no tabulated scattering length; Fe[54] is fine, Fe[53] is
    // not; the source gives Kr[84] a length that is not a number.
    const std::pair<const char*, const char*> cases[] = {
        {"PoO2", "Po"}, {"Fe[53]2O3", "Fe[53]"}, {"(Si)0Po0", "Po"}, {"Kr[84]", "Kr[84]"}};
    for (const auto& [text, atom] : cases) {
        SCOPED_TRACE(text);
        try {
            (void)elements::formula_sld(elements::parse_formula(text), 5.0);
            ADD_FAILURE() << "no error";
        } catch (const elements::NoNeutronData& e) {
            EXPECT_EQ(std::string(e.what()), std::string("No neutron scattering data for ") + atom);
        }
    }
    EXPECT_FALSE(elements::find_element("Kr")->isotope(84).sld_available());
}

TEST(FormulaSld, ScalingEveryCountChangesNoSld) {
    // The mass in grams of a formula unit of 1e-300 Fe underflows a double, the
    // scattering length of 1e200 H2O is far beyond any table value: neither may
    // change the SLD of the material.
    const std::pair<const char*, double> materials[] = {
        {"Fe", 7.874}, {"H2O", 1.0}, {"Fe2O3", 5.24}, {"Fe0.85(B[11]4C)0.15", 7.2},
        {"Gd[157]2O3", 7.5}, {"CuSO4(H2O)5", 2.286}, {"La0.7Sr0.3MnO3", 6.4}};
    for (const auto& [text, density] : materials) {
        const elements::ParsedFormula formula = elements::parse_formula(text);
        const elements::SldTriple expected = elements::formula_sld(formula, density);
        for (const char* factor : {"1e-300", "1e200"}) {
            SCOPED_TRACE(std::string(text) + " x " + factor);
            const std::string scaled_text = "(" + std::string(text) + ")" + factor;
            for (const elements::ParsedFormula& scaled :
                 {elements::parse_formula(scaled_text), std::stod(factor) * formula}) {
                const elements::SldTriple sld = elements::formula_sld(scaled, density);
                EXPECT_NEAR(sld.real, expected.real, 1e-12 * std::abs(expected.real));
                EXPECT_NEAR(sld.imag, expected.imag, 1e-12 * std::abs(expected.imag));
                EXPECT_NEAR(sld.incoh, expected.incoh, 1e-12 * std::abs(expected.incoh));
            }
        }
    }
}

TEST(FormulaSld, EnergyDependentIsotopeUsesValuesAtDefaultWavelength) {
    // Gd-157: tabulated b_c is 4.0 fm, but at 1.798 Å the real part is negative.
    const elements::Element& gd157 = elements::find_element("Gd")->isotope(157);
    ASSERT_TRUE(gd157.coherent_length());
    EXPECT_DOUBLE_EQ(*gd157.coherent_length(), 4.0);
    EXPECT_LT(gd157.element_sld().real, 0.0);
    EXPECT_GT(gd157.element_sld().imag, 20.0);
}

}  // namespace
