// X-ray SLDs and electron densities of formulas against reference values
// computed with the periodictable package (tools/make_xray_fixture.py writes
// tests/data/xray_reference.tsv and xray_line_reference.tsv), what follows from
// the SLD, the refusals, and the SLD through a Probe.
#include <algorithm>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "quarnel/core/bilayer.h"
#include "quarnel/core/blend.h"
#include "quarnel/core/contrast.h"
#include "quarnel/core/elements.h"
#include "quarnel/core/physics.h"
#include "quarnel/core/sampling.h"
#include "quarnel/core/errors.h"
#include "quarnel/core/formula.h"
#include "quarnel/core/probe.h"
#include "quarnel/core/xray.h"
#include "reference_table.h"

namespace {

using elements::parse_formula;

// The columns are formula, density, energy, then the expected real part, imaginary part and
// electron density. The trace line repeats the three inputs, so a failing row can be found in the
// table.
TEST(XraySld, AgreesWithReferenceAtLinesAndAcrossEdges) {
    const auto rows = reference_rows("xray_reference.tsv");
    // Guards against a table that is empty or cut short, for which the loop would report success
    // after few comparisons or none.
    ASSERT_GE(rows.size(), 60u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0] + " @" + row[1] + " g/cm3, " + row[2] + " keV");
        const physics::XraySld x = physics::xray_sld(parse_formula(row[0]), std::stod(row[1]), std::stod(row[2]));
        EXPECT_TRUE(agrees(x.real, std::stod(row[3])));
        EXPECT_TRUE(agrees(x.imag, std::stod(row[4])));
        EXPECT_TRUE(agrees(x.electron_density, std::stod(row[5])));
    }
}

TEST(XraySld, LinesAndEnergyWavelengthAgreeWithReference) {
    const auto rows = reference_rows("xray_line_reference.tsv");
    // Together with the lookup of the symbol in the loop, equal counts tie the two lists to each
    // other: a line added to the code without a reference row fails here.
    ASSERT_EQ(rows.size(), physics::xray_lines().size());
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        const double wavelength = std::stod(row[1]);
        // The wavelength has to match to the last bit, because it is a tabulated constant and not
        // a computed value. An unknown symbol gives an empty optional, which is unequal to a
        // number and so fails as well.
        ASSERT_EQ(physics::k_alpha(row[0]), wavelength);
        // The tolerance leaves room for little more than rounding, as doubles near 1 are 2.2e-16
        // apart. Energy and wavelength are converted in both directions from the same row.
        EXPECT_TRUE(agrees(physics::xray_energy(wavelength), std::stod(row[2]), 1e-15));
        EXPECT_TRUE(agrees(physics::xray_wavelength(std::stod(row[2])), wavelength, 1e-15));
    }
    EXPECT_FALSE(physics::k_alpha("Xx"));
    // The lookup distinguishes upper and lower case, and a symbol it does not know gives an empty
    // result instead of an error.
    EXPECT_FALSE(physics::k_alpha("cu"));
}

// Critical edge, critical angle and photoabsorption length at Cu K-alpha against
// values a reflectometry user knows (loose: this checks units and formulas);
// the photoabsorption lengths follow from the tabulated mass absorption
// coefficients (Si 60.6, Au 208 cm2/g).
TEST(XraySld, DerivedQuantitiesAtCopperLine) {
    const double energy = physics::xray_energy(*physics::k_alpha("Cu"));
    struct Case {
        const char* formula;
        // The density is in g/cm3, qc in 1/Å, the angle in degrees and the length in µm. The
        // lengths are 1/(mass absorption coefficient * density): for Si 1/(60.6 * 2.33) = 0.0071
        // cm, about 70 µm, and for Au 1/(208 * 19.32) = 0.00025 cm, about 2.5 µm.
        double density, qc, angle_deg, attenuation_um;
    };
    for (const Case& c : {Case{"Si", 2.33, 0.0317, 0.2245, 70.0}, Case{"Au", 19.32, 0.0805, 0.57, 2.5}}) {
        SCOPED_TRACE(c.formula);
        const physics::XraySld x = physics::xray_sld(parse_formula(c.formula), c.density, energy);
        // The three values are optional and are dereferenced below, so the test has to stop here
        // if one is absent.
        ASSERT_TRUE(x.qc && x.critical_angle && x.photoabsorption_length);
        EXPECT_NEAR(*x.qc, c.qc, 0.02 * c.qc);
        EXPECT_NEAR(*x.critical_angle, c.angle_deg, 0.03 * c.angle_deg);
        // The length is returned in cm; the factor 1e4 brings it to the µm of the table.
        EXPECT_NEAR(*x.photoabsorption_length * 1e4, c.attenuation_um, 0.1 * c.attenuation_um);
    }
    // Vacuum: zeros and no values rather than infinities.
    for (const double density : {0.0, 1.0}) {
        // Vacuum is reached in two ways: a real formula at density 0, and a density of 1 with a
        // formula that counts its one atom zero times. The second has to give zeros although its
        // density is above 0.
        const physics::XraySld none =
            physics::xray_sld(density == 0.0 ? parse_formula("H2O") : parse_formula("Fe0"), density, energy);
        EXPECT_EQ(none.real, 0.0);
        EXPECT_EQ(none.imag, 0.0);
        EXPECT_FALSE(none.qc || none.critical_angle || none.photoabsorption_length);
    }
}

// The attenuation length with scattering against xraylib's total
// cross-sections of compounds (tools/export_xray_cross_sections.py writes
// tests/data/xray_attenuation_reference.tsv), at energies away from the
// absorption edges of their elements.
TEST(XraySld, AttenuationLengthWithScatteringAgreesWithReferenceAwayFromEdges) {
    // The columns are formula, density, energy and the expected length. Photoabsorption and
    // scattering both count here, unlike in the photoabsorption length checked at the copper line.
    const auto rows = reference_rows("xray_attenuation_reference.tsv");
    ASSERT_GE(rows.size(), 100u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0] + " @" + row[1] + " g/cm3, " + row[2] + " keV");
        const physics::XraySld x = physics::xray_sld(parse_formula(row[0]), std::stod(row[1]), std::stod(row[2]));
        ASSERT_TRUE(x.total_attenuation_length);
        EXPECT_TRUE(agrees(*x.total_attenuation_length, std::stod(row[3]), 0.01));
    }
    // Scattering matters where photoabsorption is weak: water and hydrogen at
    // the Cu line, against their photoabsorption alone.
    const double cu = physics::xray_energy(*physics::k_alpha("Cu"));
    for (const auto& [formula, density, shorter_by_at_least] :
         {std::tuple{"H2O", 1.0, 1.03}, std::tuple{"C2H4", 0.94, 1.08}, std::tuple{"H", 0.0708, 50.0}}) {
        SCOPED_TRACE(formula);
        const physics::XraySld x = physics::xray_sld(parse_formula(formula), density, cu);
        ASSERT_TRUE(x.photoabsorption_length && x.total_attenuation_length);
        // The quotient of the lengths is the total attenuation over the photoabsorption alone. A
        // value above 1.03 for water means that scattering adds at least 3 %; a value above 50 for
        // hydrogen means that scattering is at least 49 times as strong as photoabsorption.
        EXPECT_GT(*x.photoabsorption_length / *x.total_attenuation_length, shorter_by_at_least);
    }
    // Outside the cross-sections there is no attenuation length, but still
    // the SLD and the photoabsorption length; vacuum has neither length.
    const physics::EnergyRange range = physics::xray_cross_section_range();
    EXPECT_EQ(range.low, 0.1);
    EXPECT_EQ(range.high, 30.0);
    // 0.05 keV lies between the two lower limits: the factor table of Fe starts at 0.0293 keV, the
    // cross-sections at 0.1 keV. The SLD can therefore be computed while the length with
    // scattering cannot.
    const physics::XraySld low = physics::xray_sld(parse_formula("Fe"), 7.874, 0.05);
    EXPECT_TRUE(low.photoabsorption_length);
    EXPECT_FALSE(low.total_attenuation_length);
    EXPECT_FALSE(physics::xray_total_cross_section(94, 8.0));
    // The cross-section lookup answers an unusable energy with an empty result, whereas the SLD
    // refuses a NaN energy with an InputError.
    EXPECT_FALSE(physics::xray_total_cross_section(26, std::numeric_limits<double>::quiet_NaN()));
    // Both ends of the range belong to it, so a comparison that left out an end would fail here.
    ASSERT_TRUE(physics::xray_total_cross_section(26, range.low) && physics::xray_total_cross_section(26, range.high));
    EXPECT_FALSE(physics::xray_sld(parse_formula("Fe"), 0.0, 8.0).total_attenuation_length);
}

// Checks the exact message for an element without a table, for energies outside a table and for
// energies that are no energy at all. The density of 2.0 is valid throughout and plays no part in
// the refusals.
TEST(XraySld, RefusesWhatHasNoValueNamingElementAndRange) {
    struct Case {
        const char* formula;
        double energy;
        const char* message;
    };
    // The messages name one element, also for compounds. D2O is reported as H, so deuterium is
    // looked up in the table of hydrogen. The energies 0.01 and 30.5 keV lie just outside the two
    // ends, 0.0293 and 30 keV.
    const Case cases[] = {
        {"PuO2", 8.0, "No X-ray scattering factors for Pu"},
        {"Fe2O3", 40.0, "X-ray energy 40 keV is outside the range of Fe, 0.0293 to 30 keV"},
        {"H2O", 0.01, "X-ray energy 0.01 keV is outside the range of H, 0.0293 to 30 keV"},
        {"D2O", 30.5, "X-ray energy 30.5 keV is outside the range of H, 0.0293 to 30 keV"},
        {"Si", 0.0, "Energy must be a finite number above 0 keV, not 0"},
        {"Si", -8.0, "Energy must be a finite number above 0 keV, not -8"},
        {"Si", std::numeric_limits<double>::quiet_NaN(), "Energy must be a finite number above 0 keV, not nan"},
        {"Si", std::numeric_limits<double>::infinity(), "Energy must be a finite number above 0 keV, not inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        try {
            physics::xray_sld(parse_formula(c.formula), 2.0, c.energy);
            // Reached when the call returned without throwing. This failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const physics::InputError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The ends of a table are inside it.
    const auto range = physics::xray_energy_range(26);
    ASSERT_TRUE(range);
    // An energy equal to the first or last row must give factors. A lookup that needs a row on
    // either side of the energy has to treat these two specially.
    EXPECT_NO_THROW(physics::xray_factors(26, range->low));
    EXPECT_NO_THROW(physics::xray_factors(26, range->high));
    EXPECT_THROW(physics::xray_wavelength(0.0), physics::InputError);
    EXPECT_THROW(physics::xray_energy(-1.0), physics::InputError);
}

// Recomputes the overall range from the ranges of the single elements, so that the limits reported
// for the tables cannot drift from the tables themselves.
TEST(XraySld, TablesRangeSpansEveryElementsTable) {
    const physics::EnergyRange all = physics::xray_tables_range();
    // The start values lie beyond what a table can hold, so the first range found replaces both.
    // If no table were found they would remain and the comparison below would fail.
    double low = 1e300, high = 0.0;
    for (int z = 0; z <= 118; ++z)
        if (const auto range = physics::xray_energy_range(z)) {
            low = std::min(low, range->low);
            high = std::max(high, range->high);
        }
    EXPECT_EQ(all.low, low);
    EXPECT_EQ(all.high, high);
}

// The number given to a probe means different things: neutrons take a wavelength in Å, X-rays an
// energy in keV. The test compares both kinds with the direct functions and expects identical
// values.
TEST(Probe, GivesTheSldOfItsKind) {
    const auto formula = parse_formula("Fe2O3");
    const physics::ProbeSld n = physics::probe_sld(formula, 5.24, physics::Probe::neutrons(4.0));
    const elements::SldTriple expected_n = elements::formula_sld(formula, 5.24, 4.0);
    EXPECT_EQ(n.real, expected_n.real);
    EXPECT_EQ(n.imag, expected_n.imag);

    const physics::Probe xray = physics::Probe::xrays(8.0);
    const physics::ProbeSld x = physics::probe_sld(formula, 5.24, xray);
    const physics::XraySld expected_x = physics::xray_sld(formula, 5.24, 8.0);
    EXPECT_EQ(x.real, expected_x.real);
    EXPECT_EQ(x.imag, expected_x.imag);
    EXPECT_EQ(xray.wavelength(), physics::xray_wavelength(8.0));
    // A default-constructed probe is a neutron probe at 1.798 Å, so code that names no probe
    // computes for that wavelength.
    EXPECT_EQ(physics::Probe{}, physics::Probe::neutrons(1.798));
    EXPECT_THROW(physics::probe_sld(formula, 5.24, physics::Probe::xrays(50.0)), physics::InputError);
    // The expression covers both making the probe and reading its wavelength, so it does not fix
    // which of the two steps refuses the 0.
    EXPECT_THROW(physics::Probe::neutrons(0.0).wavelength(), physics::InputError);
}

// The libraries compute with the X-ray SLD when given an X-ray probe, and
// nothing magnetic survives: a moment or a spin channel changes nothing.
TEST(Probe, LibrariesUseTheXraySldAndHaveNoMagneticPart) {
    const physics::Probe cu = physics::Probe::xrays(8.048);
    // Gives the expected SLDs straight from the X-ray function at the energy of the probe, without
    // going through the libraries under test.
    const auto xray_real = [](const char* formula, double density) {
        return physics::xray_sld(parse_formula(formula), density, 8.048).real;
    };
    const double fe = xray_real("Fe", 7.874);
    const double si = xray_real("Si", 2.33);

    // The moment of 2.2 is passed on purpose: with neutrons it would give a magnetic part, with
    // X-rays that part and the incoherent one have to be exactly 0.
    const physics::CompoundSld compound = physics::_compute_compound_sld("Fe", 7.874, 2.2, cu);
    EXPECT_EQ(compound.real, fe);
    EXPECT_EQ(compound.imag, physics::xray_sld(parse_formula("Fe"), 7.874, 8.048).imag);
    EXPECT_EQ(compound.incoh, 0.0);
    EXPECT_EQ(compound.magnetic, 0.0);

    const bilayer::BilayerResult layers = bilayer::compute_bilayer_result(
        {.layer1_formula = "Fe", .layer1_density = 7.874, .layer1_moment = 2.2, .layer2_formula = "Si",
         .layer2_density = 2.33, .probe = cu});
    EXPECT_EQ(layers.contrast_nuc, std::abs(fe - si));
    EXPECT_FALSE(layers.magnetic);
    EXPECT_FALSE(layers.contrast_up);

    const blend::BlendResult mixed = blend::compute_blend_result(
        {.a_formula = "Fe", .b_formula = "Si", .add_a_formula = "Si", .add_b_formula = "", .a_bulk_density = physics::typed_density(7.874),
         .b_bulk_density = physics::typed_density(2.33), .add_a_bulk_density = physics::typed_density(2.33), .a_bulk_moment = 2.2, .add_b_bulk_density = std::nullopt,
         .x = 0.0, .y = 0.0, .a_density_scale = 100, .b_density_scale = 100, .add_a_density_scale = 100,
         .add_b_density_scale = 100, .a_moment_scale = 100, .probe = cu});
    EXPECT_EQ(mixed.contrast_nuc, std::abs(fe - si));
    // With no magnetic part, spin up and spin down see the same material, so the two contrasts
    // have to be equal despite the moment given for a.
    EXPECT_EQ(mixed.contrast_up, mixed.contrast_down);
    EXPECT_FALSE(mixed.magnetic);

    const std::vector<double> fractions = sampling::linspace(0.0, 1.0, 11);
    const contrast::ContrastMatchResult match = contrast::compute_contrast_match(
        {.a_formula = "Fe", .b_formula = "Si", .add_a_formula = "Si", .add_b_formula = "", .model = contrast::CompositionModel::two_phase, .spin = contrast::SpinChannel::up, .frac_curve = fractions, .a_density = physics::typed_density(7.874), .a_moment = 2.2,
         .b_density = physics::typed_density(2.33), .add_a_density = physics::typed_density(2.33), .probe = cu});
    EXPECT_EQ(match.sld_a0, fe);
    // The input asks for spin up, but the result reports the channel that was actually used. A
    // caller that labels a plot has to take the channel from the result.
    EXPECT_EQ(match.spin, contrast::SpinChannel::nuclear);

    // Pairs: U has an X-ray table, Pu has none and is left out.
    const std::vector<const elements::Element*> three{elements::find_element("Fe"), elements::find_element("Si"),
                                                       elements::find_element("Pu")};
    const std::vector<bilayer::ElementPairRow> rows = bilayer::build_element_pair_table_data(three, cu);
    // Three elements would form three pairs. Leaving out Pu removes the two it belongs to, and Fe
    // with Si remains.
    ASSERT_EQ(rows.size(), 1u);
    // The densities come from the element table, since the pair table is given elements and no
    // densities.
    EXPECT_EQ(rows[0].nuclear, std::abs(xray_real("Fe", *three[0]->density) - xray_real("Si", *three[1]->density)));
    EXPECT_EQ(rows[0].spin_up, rows[0].nuclear);

    // An energy of 0 has to be refused as a whole. It must not be handled like a missing table,
    // where the element is skipped, as the caller would then get an empty list instead of an
    // error. If nothing is thrown the text stays empty and the check below fails.
    const std::string message = [&] {
        try {
            (void)bilayer::build_element_pair_table_data(three, physics::Probe::xrays(0.0));
        } catch (const physics::InputError& e) {
            return std::string(e.what());
        }
        return std::string();
    }();
    EXPECT_TRUE(message.starts_with("Energy must be a finite number above 0 keV")) << message;
}

}  // namespace
