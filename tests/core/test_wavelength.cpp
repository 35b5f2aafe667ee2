// The neutron wavelength: energy and speed against the periodictable package
// (tools/make_scattering_fixture.py writes tests/data/neutron_energy_reference.tsv),
// the transmission of a slab, the refusal of wavelengths that are not finite
// numbers above 0, and every calculation library computing at the wavelength
// it is given.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "quarnel/core/bilayer.h"
#include "quarnel/core/blend.h"
#include "quarnel/core/contrast.h"
#include "quarnel/core/elements.h"
#include "quarnel/core/physics.h"
#include "quarnel/core/sampling.h"
#include "quarnel/core/spin.h"
#include "quarnel/core/wavelength.h"

namespace {

// A NaN compares false with everything, so a check that just asks whether a value is 0 or less
// lets it through. Infinity passes a check for above 0 in the same way. The refusal tests
// therefore try both beside 0 and negative numbers.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Turns the outcome of a call into text, so that a test can compare it with the expected message
// in one line. An InputError gives its bare message. Another std::exception gets a prefix and a
// normal return gives a fixed phrase, so neither can be mistaken for a refusal.
std::string input_error_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const physics::InputError& e) {
        // This handler has to stay ahead of the one for std::exception: handlers are tried in
        // order, and a general one placed first would also take the exceptions derived from it.
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other failure: ") + e.what();
    }
    return "no failure";
}

// Takes wavelength, energy and speed from a row and checks the conversion in both directions, so
// an error in one direction cannot be cancelled by the same error in the other.
TEST(NeutronEnergy, AgreesWithReferenceTable) {
    std::ifstream in(std::string(QUARNEL_TEST_DATA_DIR) + "/neutron_energy_reference.tsv");
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        double wavelength = 0.0, energy = 0.0, speed = 0.0;
        // A row that ends early leaves the remaining values at 0.0. Such a row cannot pass
        // unnoticed, because an energy of 0 is refused by the conversion back to a wavelength.
        fields >> wavelength >> energy >> speed;
        SCOPED_TRACE(line);
        // The tolerance is scaled by the reference value because the quantities differ in size: an
        // energy of 25 meV may be off by 2.5e-11 meV, one of 0.25 meV by 2.5e-13 meV.
        EXPECT_NEAR(physics::wavelength_to_energy_meV(wavelength), energy, 1e-12 * energy);
        EXPECT_NEAR(physics::energy_meV_to_wavelength(energy), wavelength, 1e-12 * wavelength);
        EXPECT_NEAR(physics::neutron_speed(wavelength), speed, 1e-12 * speed);
        ++rows;
    }
    // A file that cannot be opened ends the loop before its first pass, and without this count the
    // test would then succeed having compared nothing.
    EXPECT_GE(rows, 10);
}

TEST(NeutronEnergy, InputsThatGiveNoNeutronAreRefused) {
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    // Two kinds of refusal are mixed here. Most inputs fail the check for a finite number above 0,
    // but 1e-200 Å and 1e-307 meV pass it and are refused for their result: energy goes with
    // 1/wavelength², and 1e400 is beyond a double. The NaN thickness comes with no penetration
    // depth, so the thickness has to be checked even where it would not affect the answer. A
    // penetration depth of 0 is an error, unlike an absent one, which means no absorption.
    const Case cases[] = {
        {"wavelength 0", [] { physics::check_wavelength(0.0); }, "Wavelength must be a finite number above 0 Å, not 0"},
        {"wavelength -1", [] { (void)physics::neutron_speed(-1.0); },
         "Wavelength must be a finite number above 0 Å, not -1"},
        {"wavelength nan", [] { (void)physics::wavelength_to_energy_meV(kNaN); },
         "Wavelength must be a finite number above 0 Å, not nan"},
        {"wavelength inf", [] { physics::check_wavelength(kInf); },
         "Wavelength must be a finite number above 0 Å, not inf"},
        {"wavelength 1e-200", [] { (void)physics::wavelength_to_energy_meV(1e-200); },
         "Wavelength 1e-200 Å is too small: its energy is not a finite number"},
        {"energy 0", [] { (void)physics::energy_meV_to_wavelength(0.0); },
         "Energy must be a finite number above 0 meV, not 0"},
        {"energy -inf", [] { (void)physics::energy_meV_to_wavelength(-kInf); },
         "Energy must be a finite number above 0 meV, not -inf"},
        {"energy 1e-307", [] { (void)physics::energy_meV_to_wavelength(1e-307); },
         "Energy 1e-307 meV is too small: its wavelength is not a finite number"},
        {"thickness 0", [] { (void)physics::transmission(0.1, 0.0); },
         "Thickness must be a finite number above 0 cm, not 0"},
        {"thickness nan", [] { (void)physics::transmission(std::nullopt, kNaN); },
         "Thickness must be a finite number above 0 cm, not nan"},
        {"penetration 0", [] { (void)physics::transmission(0.0, 0.1); },
         "Penetration depth must be a finite number above 0 cm, not 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole text is compared, so the unit and the way the number is printed are part of
        // what is fixed: 0.0 has to appear as 0 and negative infinity as -inf.
        EXPECT_EQ(input_error_of(c.call), c.message);
    }
}

TEST(Transmission, OfASlab) {
    // One penetration depth leaves 1/e of the beam; a material without
    // penetration depth (vacuum) lets all of it through.
    EXPECT_DOUBLE_EQ(physics::transmission(0.25, 0.25), std::exp(-1.0));
    // Exact equality is meant here: without a penetration depth the result is 1 itself, however
    // thick the slab, and not an exponential that comes close to it.
    EXPECT_EQ(physics::transmission(std::nullopt, 10.0), 1.0);
    // 1 mm of Gd2O3 at 1.798 Å stops practically everything; at 20 Å the
    // absorption is larger still, at 0.5 Å far smaller.
    const elements::ParsedFormula gd2o3 = elements::parse_formula("Gd2O3");
    // The thickness is passed in cm, so 0.1 is the 1 mm slab. Just the penetration depth changes
    // with the wavelength; density and thickness stay fixed.
    const auto through = [&](double wavelength) {
        return physics::transmission(elements::formula_scattering(gd2o3, 7.41, wavelength).penetration, 0.1);
    };
    // Since exp(-69) is about 1e-30, this asks for a slab more than 69 penetration depths thick,
    // that is a depth below about 15 µm.
    EXPECT_LT(through(1.798), 1e-30);
    // The strict comparison also needs the transmission at 1.798 Å to be above 0. Had the
    // exponential underflowed to 0 there, nothing could be smaller.
    EXPECT_LT(through(20.0), through(1.798));
    // A transmission above 0.1 means fewer than 2.3 penetration depths in the same 1 mm.
    EXPECT_GT(through(0.5), 0.1);
}

// A gadolinium material at 5 Å, where its SLD is far from its value at 1.798 Å.
constexpr double kLambda = 5.0;

// Real part of the SLD of Gd at the typed density of 7.9. It is the expected value for the
// libraries below that are given this formula and density.
double gd_sld(double wavelength) {
    return elements::formula_sld(elements::parse_formula("Gd"), 7.9, wavelength).real;
}

// Gives the same Gd and Si to one library after another at 5 Å and compares with SLDs taken
// straight from the elements functions. The comparisons are exact, so a library that fell back on
// the default wavelength, or passed it on to just one of its two materials, would fail.
TEST(Libraries, ComputeAtTheWavelengthTheyAreGiven) {
    // Precondition of the whole test: if the SLD of Gd hardly changed between the two wavelengths,
    // a library that ignores its wavelength could not be told from one that uses it. The fatal
    // form stops the test in that case.
    ASSERT_GT(std::abs(gd_sld(kLambda) - gd_sld(physics::DEFAULT_WAVELENGTH)), 1.0);
    const double si = elements::formula_sld(elements::parse_formula("Si"), 2.33, kLambda).real;
    const elements::Element& gd = *elements::find_element("Gd");
    const elements::Element& si_element = *elements::find_element("Si");
    const double gd_own = gd.element_sld(kLambda).real;
    const double si_own = si_element.element_sld(kLambda).real;
    // Built from the moment 7.63 and the density in the element table, not the typed 7.9, because
    // the pair tables at the end work from elements and are given no density.
    const double gd_magnetic = physics::_magnetic_sld(7.63, *gd.density, gd.mass);

    const physics::CompoundSld compound = physics::_compute_compound_sld("Gd", 7.9, 7.63, kLambda);
    EXPECT_EQ(compound.real, gd_sld(kLambda));
    // The magnetic part must not depend on the wavelength, so the call without one has to give the
    // identical number.
    EXPECT_EQ(compound.magnetic, physics::_compute_compound_sld("Gd", 7.9, 7.63).magnetic);

    EXPECT_EQ(contrast::get_effective_sld("Gd", 7.9, 0.0, contrast::SpinChannel::nuclear, physics::Probe::neutrons(kLambda)), gd_sld(kLambda));
    const std::vector<double> fractions = sampling::linspace(0.0, 1.0, 11);
    const contrast::FormulaCurve curve = contrast::build_formula_based_curve({elements::parse_formula("Gd"), 7.9}, {elements::parse_formula("Si"), 2.33}, contrast::SpinChannel::nuclear, fractions, physics::Probe::neutrons(kLambda));
    // The first point is pure Gd. The expected SLD uses the density the curve itself reports
    // there, so the check is about the wavelength and not about how the curve arrives at its
    // density.
    EXPECT_EQ(curve.sld.front(), elements::formula_sld(elements::parse_formula("Gd"), curve.density.front(), kLambda).real);
    const contrast::ContrastMatchResult match = contrast::compute_contrast_match(
        {.a_formula = "Gd", .b_formula = "Si", .add_a_formula = "Si", .add_b_formula = "",
         .model = contrast::CompositionModel::two_phase, .spin = contrast::SpinChannel::nuclear, .frac_curve = fractions, .a_density = physics::typed_density(7.9), .b_density = physics::typed_density(2.33),
         .add_a_density = physics::typed_density(2.33), .probe = physics::Probe::neutrons(kLambda)});
    // This is phase a before anything is added to it, hence plain Gd although Si is named as its
    // additive.
    EXPECT_EQ(match.sld_a0, gd_sld(kLambda));
    EXPECT_EQ(match.probe, physics::Probe::neutrons(kLambda));

    const bilayer::BilayerResult layers = bilayer::compute_bilayer_result(
        {.layer1_formula = "Gd", .layer1_density = 7.9, .layer1_moment = 0.0, .layer2_formula = "Si",
         .layer2_density = 2.33, .probe = physics::Probe::neutrons(kLambda)});
    EXPECT_EQ(layers.contrast_nuc, std::abs(gd_sld(kLambda) - si));
    EXPECT_EQ(layers.probe, physics::Probe::neutrons(kLambda));

    // With x and y at 0 neither additive enters, and scales of 100 leave the densities as typed.
    // The contrast must therefore come out as plain Gd against plain Si, as for the bilayer.
    const blend::BlendResult mixed = blend::compute_blend_result(
        {.a_formula = "Gd", .b_formula = "Si", .add_a_formula = "Si", .add_b_formula = "", .a_bulk_density = physics::typed_density(7.9),
         .b_bulk_density = physics::typed_density(2.33), .add_a_bulk_density = physics::typed_density(2.33), .a_bulk_moment = 0.0, .add_b_bulk_density = std::nullopt,
         .x = 0.0, .y = 0.0, .a_density_scale = 100, .b_density_scale = 100, .add_a_density_scale = 100,
         .add_b_density_scale = 100, .a_moment_scale = 100, .probe = physics::Probe::neutrons(kLambda)});
    EXPECT_EQ(mixed.contrast_nuc, std::abs(gd_sld(kLambda) - si));
    EXPECT_EQ(mixed.probe, physics::Probe::neutrons(kLambda));

    // This input takes a bare wavelength instead of a Probe. Both moments are 0, so the spin-up
    // difference equals the nuclear one.
    const spin::CustomMarker marker = spin::compute_custom_marker(
        {.a_formula = "Gd", .a_density = 7.9, .a_moment = 0.0, .b_formula = "Si", .b_density = 2.33,
         .b_moment = 0.0, .wavelength = kLambda});
    EXPECT_EQ(marker.delta_up, std::abs(gd_sld(kLambda) - si));

    // The element tables: Gd is magnetic, Si is not.
    const std::vector<const elements::Element*> pair{&gd, &si_element};
    const spin::SpinPairData spins = spin::build_spin_pair_data(pair, "all", kLambda);
    // Two elements form one pair. The check is fatal because the next line reads the first entry.
    ASSERT_EQ(spins.delta_up.size(), 1u);
    // For spin up the magnetic part is added to the nuclear SLD of Gd before the difference is
    // taken; Si contributes its nuclear SLD alone.
    EXPECT_EQ(spins.delta_up[0], std::abs(gd_own + gd_magnetic - si_own));
    EXPECT_EQ(spins.wavelength, kLambda);
    const std::vector<bilayer::ElementPairRow> rows = bilayer::build_element_pair_table_data(pair, kLambda);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].nuclear, std::abs(gd_own - si_own));
}

// Runs 11 entry points at 4 bad wavelengths, 44 calls in all, to make sure that a bad value is
// refused wherever it enters and is not computed with.
TEST(Libraries, RefuseAWavelengthThatIsNotAFiniteNumberAboveZero) {
    const std::vector<double> fractions = sampling::linspace(0.0, 1.0, 11);
    const std::vector<const elements::Element*> pair{elements::find_element("Gd"), elements::find_element("Si")};
    const elements::ParsedFormula gd = elements::parse_formula("Gd");
    // The lambdas hold references to the fractions, the pair and the parsed formula above, which
    // therefore have to outlive this list. Probes are built inside the lambdas, so a refusal
    // counts whether it comes from making the probe or from the calculation.
    const std::vector<std::pair<const char*, std::function<void(double)>>> calls = {
        {"formula_sld", [&](double w) { (void)elements::formula_sld(gd, 7.9, w); }},
        {"formula_scattering", [&](double w) { (void)elements::formula_scattering(gd, 7.9, w); }},
        {"element_sld", [&](double w) { (void)pair[0]->element_sld(w); }},
        {"atoms_varying_between", [&](double w) { (void)elements::atoms_varying_between(gd, 1.0, w); }},
        {"_compute_compound_sld", [&](double w) { (void)physics::_compute_compound_sld("Gd", 7.9, 0.0, w); }},
        {"compute_contrast_match",
         [&](double w) {
             (void)contrast::compute_contrast_match(
                 {.a_formula = "Gd", .b_formula = "Si", .add_a_formula = "Si", .add_b_formula = "",
                  .model = contrast::CompositionModel::formula_based, .spin = contrast::SpinChannel::nuclear, .frac_curve = fractions, .probe = physics::Probe::neutrons(w)});
         }},
        {"compute_bilayer_result",
         [&](double w) {
             (void)bilayer::compute_bilayer_result({.layer1_formula = "Gd", .layer1_density = 7.9,
                                                    .layer1_moment = 0.0, .layer2_formula = "Si",
                                                    .layer2_density = 2.33, .probe = physics::Probe::neutrons(w)});
         }},
        {"compute_blend_result",
         [&](double w) {
             (void)blend::compute_blend_result(
                 {.a_formula = "Gd", .b_formula = "Si", .add_a_formula = "Si", .add_b_formula = "",
                  .a_bulk_density = physics::typed_density(7.9), .b_bulk_density = physics::typed_density(2.33), .add_a_bulk_density = physics::typed_density(2.33), .a_bulk_moment = 0.0,
                  .add_b_bulk_density = std::nullopt, .x = 0.0, .y = 0.0, .a_density_scale = 100, .b_density_scale = 100,
                  .add_a_density_scale = 100, .add_b_density_scale = 100, .a_moment_scale = 100, .probe = physics::Probe::neutrons(w)});
         }},
        {"compute_custom_marker",
         [&](double w) {
             (void)spin::compute_custom_marker({.a_formula = "Gd", .a_density = 7.9, .a_moment = 0.0,
                                                .b_formula = "Si", .b_density = 2.33, .b_moment = 0.0,
                                                .wavelength = w});
         }},
        {"build_spin_pair_data", [&](double w) { (void)spin::build_spin_pair_data(pair, "all", w); }},
        {"build_element_pair_table_data", [&](double w) { (void)bilayer::build_element_pair_table_data(pair, w); }},
    };
    for (const auto& [name, call] : calls) {
        for (const double wavelength : {0.0, -2.0, kNaN, kInf}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(wavelength));
            const std::string message = input_error_of([&] { call(wavelength); });
            // Just the beginning is compared, since the message ends with the refused value. A
            // call that went through returns "no failure" and one that broke otherwise has its own
            // prefix, so both fail here with the text shown.
            EXPECT_TRUE(message.starts_with("Wavelength must be a finite number above 0 Å, not ")) << message;
        }
    }
}

}  // namespace
