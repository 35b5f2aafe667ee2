// SLDs, cross-sections and penetration depths of formulas at any neutron
// wavelength, against reference values computed with the periodictable package
// (tools/make_scattering_fixture.py writes tests/data/scattering_reference.tsv),
// and the atoms whose scattering length varies within a wavelength band.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "hand_calc.h"
#include "quarnel/core/elements.h"
#include "quarnel/core/errors.h"
#include "reference_table.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Reference {
    std::string formula;
    double density, wavelength;
    double real, imag, incoh;
    double coh_xs, abs_xs, inc_xs;
    double penetration;     // inf: nothing attenuates
};

std::vector<Reference> load_references() {
    std::ifstream in(std::string(QUARNEL_TEST_DATA_DIR) + "/scattering_reference.tsv");
    std::vector<Reference> refs;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Reference r;
        std::getline(fields, r.formula, '\t');
        std::string penetration;
        fields >> r.density >> r.wavelength >> r.real >> r.imag >> r.incoh >> r.coh_xs >> r.abs_xs >> r.inc_xs >>
            penetration;
        r.penetration = penetration == "inf" ? kInf : std::stod(penetration);
        refs.push_back(r);
    }
    return refs;
}

void expect_agrees(const elements::Scattering& s, const Reference& r) {
    EXPECT_TRUE(agrees(s.real, r.real));
    EXPECT_TRUE(agrees(s.imag, r.imag));
    EXPECT_TRUE(agrees(s.incoh, r.incoh));
    EXPECT_TRUE(agrees(s.sigma_coh, r.coh_xs));
    EXPECT_TRUE(agrees(s.sigma_abs, r.abs_xs));
    EXPECT_TRUE(agrees(s.sigma_inc, r.inc_xs));
    if (std::isinf(r.penetration)) {
        EXPECT_FALSE(s.penetration.has_value());
    } else {
        ASSERT_TRUE(s.penetration.has_value());
        EXPECT_TRUE(agrees(*s.penetration, r.penetration));
    }
}

std::string symbols(const std::vector<const elements::Element*>& atoms) {
    std::string text;
    for (const elements::Element* atom : atoms) text += std::string(text.empty() ? "" : " ") + std::string(atom->formula_symbol);
    return text;
}

TEST(Scattering, AgreesWithReferenceTable) {
    const std::vector<Reference> refs = load_references();
    ASSERT_GE(refs.size(), 1500u);
    for (const Reference& r : refs) {
        SCOPED_TRACE(r.formula + " @ " + std::to_string(r.density) + " g/cm3, " + std::to_string(r.wavelength) + " A");
        const elements::ParsedFormula f = elements::parse_formula(r.formula);
        const elements::Scattering s = elements::formula_scattering(f, r.density, r.wavelength);
        expect_agrees(s, r);
        // The SLD alone is the same computation.
        const elements::SldTriple sld = elements::formula_sld(f, r.density, r.wavelength);
        EXPECT_EQ(sld.real, s.real);
        EXPECT_EQ(sld.imag, s.imag);
        EXPECT_EQ(sld.incoh, s.incoh);
        // An element or isotope at its own density: the same through its record.
        if (f.atom_counts.size() == 1 && f.atom_counts[0].first->density == r.density)
            expect_agrees(f.atom_counts[0].first->element_scattering(r.wavelength), r);
    }
}

TEST(Scattering, TablesGiveTheExportedValuesAtTheDefaultWavelength) {
    // The element table holds b and the total cross-section at 1.798 Å as the
    // package evaluated them; interpolating the tables there must give the
    // same doubles, so that results at the default wavelength do not depend
    // on which of the two is used.
    int tables = 0;
    for (const elements::Element& element : elements::element_table()) {
        std::vector<const elements::Element*> atoms{&element};
        for (const elements::Element& iso : element.isotopes()) atoms.push_back(&iso);
        for (const elements::Element* atom : atoms) {
            if (!atom->neutron || !atom->neutron->wavelength_dependent()) continue;
            SCOPED_TRACE(atom->formula_symbol);
            ++tables;
            const elements::BoundScattering at = atom->neutron->at(physics::DEFAULT_WAVELENGTH);
            EXPECT_EQ(at.b, atom->neutron->b_c_sld);
            EXPECT_EQ(at.sigma_s, atom->neutron->total_xs);
        }
    }
    // The natural rare earths and their resonant isotopes.
    EXPECT_GE(tables, 10);
}

TEST(Scattering, EnergyDependentAtomsScatterIncoherentlyWithTheirTabulatedCrossSection) {
    // Every atom with a b table, with its tabulated σ_inc (barn) from the
    // package: per atom of the pure material, Σ_inc / N is that σ_inc below,
    // inside and beyond the table.
    const auto rows = reference_rows("incoherent_reference.tsv");
    ASSERT_GE(rows.size(), 10u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        const elements::ParsedFormula f = elements::parse_formula(row[0]);
        const elements::Element& atom = *f.atom_counts.at(0).first;
        ASSERT_TRUE(atom.neutron && atom.neutron->wavelength_dependent());
        const double sigma_inc = std::stod(row[1]);
        const double density = 5.0;
        const double atoms_per_a3 = density / atom.mass * hand::kAvogadro * 1e-24;
        for (const double wavelength : {0.1, 1.0, 1.798, 2.5, 6.0, 50.0}) {
            SCOPED_TRACE(wavelength);
            const elements::Scattering s = elements::formula_scattering(f, density, wavelength);
            EXPECT_TRUE(agrees(s.sigma_inc / atoms_per_a3, sigma_inc));
            EXPECT_TRUE(agrees(s.sigma_s / atoms_per_a3, s.sigma_coh / atoms_per_a3 + sigma_inc));
        }
    }
    // Natural gadolinium at 7.9 g/cm³ and 1.798 Å: 151 barn per atom.
    const elements::Scattering gd = elements::formula_scattering(elements::parse_formula("Gd"), 7.9);
    EXPECT_NEAR(gd.sigma_inc, 4.568, 5e-4);
}

TEST(Scattering, VacuumHasNoPenetrationDepth) {
    for (const auto& [text, density] : std::vector<std::pair<std::string, double>>{
             {"Gd2O3", 0.0}, {"Gd0", 7.9}, {"(Fe2O3)0", 5.0}}) {
        SCOPED_TRACE(text);
        const elements::Scattering s = elements::formula_scattering(elements::parse_formula(text), density, 5.0);
        EXPECT_EQ(s.real, 0.0);
        EXPECT_EQ(s.sigma_abs, 0.0);
        EXPECT_EQ(s.sigma_s, 0.0);
        EXPECT_FALSE(s.penetration.has_value());
    }
}

TEST(Scattering, ResultsThatCannotBeRepresentedAreRefused) {
    using Quantity = physics::NonFiniteResult::Quantity;
    struct Case {
        const char* formula;
        double density, wavelength;
        Quantity quantity;
        const char* message;
    };
    const Case cases[] = {
        {"O", 1.7e308, 5.0, Quantity::nuclear_sld, "SLD of 'O' at density 1.7e+308 g/cm3 is not a finite number"},
        {"Gd2O3", 7.41, 1e308, Quantity::cross_section,
         "Cross-section of 'Gd2O3' at density 7.41 g/cm3 and wavelength 1e+308 Å is not a finite number"},
        {"Si", 1e-310, 5.0, Quantity::cross_section,
         "Penetration depth of 'Si' at density 1e-310 g/cm3 and wavelength 5 Å is not a finite number"},
        // Each cross-section just below the largest double, their sum beyond it.
        {"Gd2O3", 1e306, 2.025, Quantity::cross_section,
         "Penetration depth of 'Gd2O3' at density 1e+306 g/cm3 and wavelength 2.025 Å is not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        try {
            (void)elements::formula_scattering(elements::parse_formula(c.formula), c.density, c.wavelength);
            ADD_FAILURE() << "no error";
        } catch (const physics::NonFiniteResult& e) {
            EXPECT_EQ(e.quantity(), c.quantity);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // A negative density has SLDs but no attenuation.
    EXPECT_LT(elements::formula_sld(elements::parse_formula("Si"), -2.33, 5.0).real, 0.0);
    EXPECT_THROW((void)elements::formula_scattering(elements::parse_formula("Si"), -2.33, 5.0), physics::InputError);
}

TEST(Scattering, AtomsWhoseScatteringLengthVariesInABand) {
    // Gd's table ends at 6.4 Å, Gd-157's at 9.0 Å, Lu's starts at 0.40 Å;
    // cadmium absorbs strongly but has no table.
    struct Case {
        const char* formula;
        double from, to;
        const char* atoms;
    };
    const Case cases[] = {
        {"Gd2O3", 1.0, 20.0, "Gd"},
        {"Gd2O3", 20.0, 1.0, "Gd"},
        {"Gd2O3", 6.5, 20.0, ""},
        {"Gd2O3", 2.0, 2.0, ""},
        {"Fe0.99Gd[157]0.01", 6.5, 20.0, "Gd[157]"},
        {"Gd[157]Sm[149]Eu2O6", 1.0, 2.0, "Gd[157] Sm[149] Eu"},
        {"(Fe)1.00(Gd)0.00", 1.0, 20.0, ""},
        {"Lu2O3", 0.1, 0.3, ""},
        {"CdTe", 0.1, 100.0, ""},
        {"H2O", 1.0, 20.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.formula) + " " + std::to_string(c.from) + " to " + std::to_string(c.to));
        EXPECT_EQ(symbols(elements::atoms_varying_between(elements::parse_formula(c.formula), c.from, c.to)), c.atoms);
    }
}

}  // namespace
