// Two-sided blend: mixing, spin contrasts, density scales and their floor.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "hand_calc.h"
#include "quarnel/core/blend.h"
#include "quarnel/core/elements.h"
#include "quarnel/core/errors.h"

using blend::BlendParams;
using blend::BlendResult;

namespace {

// Fe (magnetic) with Ti against Si with Ni; all scales 100, no mixing.
BlendParams iron_silicon() {
    // Every test starts from its own copy of this set and changes the fields it is about, so the
    // other inputs keep known values. Designated initializers must follow the declaration order of
    // BlendParams, so a new field goes in at its matching place.
    return {.a_formula = "Fe",
            .b_formula = "Si",
            .add_a_formula = "Ti",
            .add_b_formula = "Ni",
            .a_bulk_density = physics::typed_density(7.87),
            .b_bulk_density = physics::typed_density(2.33),
            .add_a_bulk_density = physics::typed_density(4.51),
            .a_bulk_moment = 2.22,
            .add_b_bulk_density = physics::typed_density(8.9),
            .x = 0.0,
            .y = 0.0,
            .a_density_scale = 100,
            .b_density_scale = 100,
            .add_a_density_scale = 100,
            .add_b_density_scale = 100,
            .a_moment_scale = 100};
}

// Turns the outcome into text, so one string comparison covers both the exception type and its
// message: another exception, or none, gives a text that equals no expected message.
std::string input_error_of(const BlendParams& p) {
    try {
        blend::compute_blend_result(p);
    } catch (const physics::InputError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other failure: ") + e.what();
    }
    return "no failure";
}

}  // namespace

TEST(Blend, PureSidesByHand) {
    const BlendResult r = blend::compute_blend_result(iron_silicon());
    const double nuc_fe = hand::nuclear_sld("Fe", 7.87), mag = hand::magnetic_sld("Fe", 7.87, 2.22);
    const double nuc_si = hand::nuclear_sld("Si", 2.33);
    EXPECT_NEAR(r.sld1_nuc, nuc_fe, 1e-9);
    EXPECT_NEAR(r.sld2_nuc, nuc_si, 1e-9);
    EXPECT_NEAR(r.sld1_up, nuc_fe + mag, 1e-9);
    EXPECT_NEAR(r.sld1_down, nuc_fe - mag, 1e-9);
    // Contrasts are absolute differences between the two sides, one per channel. With about 8.02
    // nuclear and 5.08 magnetic for iron and 2.07 for silicon, spin down gives |8.02 - 5.08 -
    // 2.07| = 0.87.
    EXPECT_NEAR(r.contrast_nuc, std::abs(nuc_fe - nuc_si), 1e-9);
    EXPECT_NEAR(r.contrast_up, std::abs(nuc_fe + mag - nuc_si), 1e-9);
    EXPECT_NEAR(r.contrast_down, std::abs(nuc_fe - mag - nuc_si), 1e-9);
    EXPECT_TRUE(r.magnetic);
    EXPECT_EQ(r.l1, "A mix (Fe+Ti)");
    EXPECT_EQ(r.l2, "B mix (Si+Ni)");
    // Comparing an optional with a plain number also fails when the optional is empty, so presence
    // and value are checked at once.
    EXPECT_EQ(r.at_add_a, 0.0);
    ASSERT_TRUE(r.n_a_mix.has_value());
    // The factor 1e-24 turns atoms per cm³ into atoms per Å³; iron at 7.87 gives about 0.085.
    EXPECT_NEAR(*r.n_a_mix, hand::kAvogadro * 7.87 / hand::element("Fe").mass * 1e-24, 1e-12);
    EXPECT_EQ(r.a_density, 7.87);
    EXPECT_EQ(r.add_b_density, 8.9);
    EXPECT_EQ(r.a_moment, 2.22);
    EXPECT_FALSE(r.zero_density_clamped);
}

TEST(Blend, LinearMixingOnBothSides) {
    auto p = iron_silicon();
    p.x = 1.0;
    p.y = 1.0;
    const BlendResult additives = blend::compute_blend_result(p);
    const double nuc_ti = hand::nuclear_sld("Ti", 4.51), nuc_ni = hand::nuclear_sld("Ni", 8.9);
    EXPECT_NEAR(additives.sld1_nuc, nuc_ti, 1e-9);
    // At x = 1 the magnetic part of A has weight 0, so both spin channels equal the nuclear value
    // exactly and the result is not magnetic, although the input still has a moment of 2.22.
    EXPECT_EQ(additives.sld1_up, additives.sld1_nuc);
    EXPECT_EQ(additives.sld1_down, additives.sld1_nuc);
    EXPECT_FALSE(additives.magnetic);
    EXPECT_NEAR(additives.sld2_nuc, nuc_ni, 1e-9);
    EXPECT_EQ(additives.at_add_b, 1.0);

    p.x = 0.25;
    p.y = 0.6;
    const BlendResult mix = blend::compute_blend_result(p);
    const double nuc_fe = hand::nuclear_sld("Fe", 7.87), mag = hand::magnetic_sld("Fe", 7.87, 2.22);
    EXPECT_NEAR(mix.sld1_nuc, 0.75 * nuc_fe + 0.25 * nuc_ti, 1e-9);
    // The moment is diluted together with A: three quarters of 5.08, about 3.81, is added to the
    // nuclear mixture.
    EXPECT_NEAR(mix.sld1_up, 0.75 * (nuc_fe + mag) + 0.25 * nuc_ti, 1e-9);
    EXPECT_NEAR(mix.sld2_nuc, 0.4 * hand::nuclear_sld("Si", 2.33) + 0.6 * nuc_ni, 1e-9);
    EXPECT_EQ(mix.x, 0.25);
    EXPECT_EQ(mix.y, 0.6);
    ASSERT_TRUE(mix.at_add_a.has_value());
    EXPECT_GT(*mix.at_add_a, 0.0);
    EXPECT_LT(*mix.at_add_a, 1.0);
}

TEST(Blend, NoMomentMeansNotMagnetic) {
    auto p = iron_silicon();
    // A zero scale must lead to the same state as a zero bulk moment, tested further down. The
    // scaled moment is exactly 0, which is why the comparisons below need no tolerance.
    p.a_moment_scale = 0;
    const BlendResult scaled_off = blend::compute_blend_result(p);
    EXPECT_FALSE(scaled_off.magnetic);
    EXPECT_EQ(scaled_off.a_moment, 0.0);
    EXPECT_EQ(scaled_off.contrast_up, scaled_off.contrast_nuc);

    p = iron_silicon();
    p.a_bulk_moment = 0.0;
    EXPECT_FALSE(blend::compute_blend_result(p).magnetic);
}

TEST(Blend, DensityScalesFloorAndClampFlag) {
    struct Case {
        const char* name;
        double a_bulk_density;
        double a_density_scale;
        // The density the result reports: scaled, but not raised to the floor. The floor shows up
        // in the SLD alone.
        double expected_a_density;
        // The flag marks densities that are zero, negative or not a number. A tiny positive one,
        // 5e-5 at 1 % = 5e-7, is computed at the floor as well but leaves the flag off.
        bool clamped;
    };
    const Case cases[] = {
        {"half scale", 7.87, 50, 3.935, false},
        {"scale 0", 7.87, 0, 0.0, true},
        {"negative density", -1.0, 100, -1.0, true},
        {"below the floor but positive", 5e-5, 1, 5e-7, false},
        {"not a number", std::nan(""), 100, std::nan(""), true},
    };
    for (const Case& c : cases) {
        auto p = iron_silicon();
        p.a_bulk_density = physics::typed_density(c.a_bulk_density);
        p.a_density_scale = c.a_density_scale;
        const BlendResult r = blend::compute_blend_result(p);
        // NaN is unequal to itself, so the equality check would fail even for the right result.
        if (std::isnan(c.expected_a_density))
            EXPECT_TRUE(std::isnan(r.a_density)) << c.name;
        else
            EXPECT_DOUBLE_EQ(r.a_density, c.expected_a_density) << c.name;
        EXPECT_EQ(r.zero_density_clamped, c.clamped) << c.name;
        // Densities at or below the floor are computed at 1e-6 g/cm³.
        const double used = c.expected_a_density > 1e-6 ? c.expected_a_density : 1e-6;
        // A NaN density fails the comparison with 1e-6 and so takes the floor too; otherwise NaN
        // would spread into the SLD and the finite check below.
        EXPECT_NEAR(r.sld1_nuc, hand::nuclear_sld("Fe", used), 1e-9) << c.name;
        EXPECT_TRUE(std::isfinite(r.sld1_up)) << c.name;
    }
}

TEST(Blend, AdditiveBFallsBackToAdditiveAOrItsOwnFormula) {
    struct Case {
        const char* formula;
        std::optional<double> density;
        double add_b_scale;
        std::string expected_formula;
        double expected_density;
        const char* source;
    };
    const Case cases[] = {
        {"", std::nullopt, 50, "Ti", 4.51 * 50 / 100, "typed"},   // scaled by the additive-B scale
        {"  ", std::nullopt, 100, "Ti", 4.51, "typed"},
        {" ", 2.0, 100, "Ti", 2.0, "typed"},
        {" Ni ", std::nullopt, 100, "Ni", 8.902, "elements"},    // its own formula's density
        {"D2O", std::nullopt, 100, "D2O", 1.1117009314315403, "NIST: Water, Liquid, scaled by isotope mass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.formula) + "|" + (c.density ? std::to_string(*c.density) : "none"));
        auto p = iron_silicon();
        // Additive A's own scale must not reach additive B: the first case expects 4.51 * 0.5 =
        // 2.255, not 80 % of that.
        p.add_a_density_scale = 80;
        p.add_b_formula = c.formula;
        // An empty density has to overwrite the 8.9 of the starting set. Only then does Ni show
        // the 8.902 of its element data.
        p.add_b_bulk_density = c.density ? std::optional(physics::typed_density(*c.density)) : std::nullopt;
        p.add_b_density_scale = c.add_b_scale;
        const BlendResult r = blend::compute_blend_result(p);
        EXPECT_EQ(r.add_b_formula, c.expected_formula);
        // The D2O value is water at 1.0 times the ratio of the formula masses, about 20.028 /
        // 18.015 = 1.1117.
        EXPECT_NEAR(r.add_b_density, c.expected_density, 1e-12);
        // The source belongs to the bulk density, so a value taken over from additive A still
        // counts as typed.
        EXPECT_EQ(physics::density_source_text(r.add_b_bulk_density), c.source);
        EXPECT_EQ(r.l2, "B mix (Si+" + c.expected_formula + ")");
    }
}

TEST(Blend, FormulasAreTrimmed) {
    auto p = iron_silicon();
    p.a_formula = "  Fe ";
    p.b_formula = "\tSi";
    p.add_a_formula = "Ti  ";
    const BlendResult r = blend::compute_blend_result(p);
    EXPECT_EQ(r.l1, "A mix (Fe+Ti)");
    EXPECT_EQ(r.l2, "B mix (Si+Ni)");
    EXPECT_EQ(r.a_formula, "Fe");
    EXPECT_EQ(r.b_formula, "Si");
    EXPECT_EQ(r.add_a_formula, "Ti");
}

TEST(Blend, Failures) {
    struct Case {
        const char* name;
        BlendParams params;
        std::string message;
    };
    // This input has two faults at once, a blank formula and an additive B without a density.
    // Expecting the formula message fixes the order of the checks.
    auto blank_a = iron_silicon();
    blank_a.a_formula = "  ";
    blank_a.add_b_formula = "At";         // the formula check comes first
    blank_a.add_b_bulk_density = std::nullopt;
    auto blank_add_a = iron_silicon();
    blank_add_a.add_a_formula = "";
    auto no_density = iron_silicon();
    no_density.add_b_formula = "At";
    no_density.add_b_bulk_density = std::nullopt;
    auto blank_b = iron_silicon();
    blank_b.b_formula = "\n";
    const Case cases[] = {
        {"blank A with an additive B without density", blank_a, "Enter formulas for A, B and additive A."},
        {"blank B", blank_b, "Enter formulas for A, B and additive A."},
        {"blank additive A", blank_add_a, "Enter formulas for A, B and additive A."},
        {"additive B without a density", no_density,
         "Enter a density for At: it is not in the material library and its elements give no estimate."},
    };
    for (const Case& c : cases) EXPECT_EQ(input_error_of(c.params), c.message) << c.name;

    // An unbalanced parenthesis is a parsing failure with its own type, so the type is checked
    // here instead of a message.
    auto bad_formula = iron_silicon();
    bad_formula.b_formula = "Si)";
    EXPECT_THROW(blend::compute_blend_result(bad_formula), elements::FormulaError);
}
