// Root finding, spin channels, additive-B input and the contrast-match computation.
#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "hand_calc.h"
#include "reference_table.h"
#include "quarnel/core/contrast.h"
#include "quarnel/core/elements.h"
#include "quarnel/core/physics.h"
#include "quarnel/core/errors.h"
#include "quarnel/core/sampling.h"

using contrast::CompositionModel;
using contrast::ContrastMatchParams;
using contrast::ContrastMatchResult;
using contrast::SpinChannel;
using Vec = std::vector<double>;

namespace {

// The message of the input error that call() raises; fails the test for any other outcome.
template <class F>
std::string input_error_of(F call) {
    try {
        call();
    } catch (const physics::InputError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other failure: ") + e.what();
    }
    return "no failure";
}

// Built once and shared by both parameter helpers: 201 samples in steps of 0.005, so index 100 is
// fraction 0.5 and index 200 is fraction 1. Tests below rely on these positions.
const Vec& panel_fractions() {
    static const Vec fractions = sampling::linspace(0.0, 1.0, 201);
    return fractions;
}

// Keeps "no density" apart from a density of 0: an empty value is later resolved from the formula,
// while 0 is passed on as a typed density.
std::optional<physics::ResolvedDensity> typed(std::optional<double> density) {
    if (!density) return std::nullopt;
    return physics::typed_density(*density);
}

// Leaving out the last two arguments gives a blank additive B without a density, which stands for
// additive A. Tests that need the other model, a spin channel or a moment set those fields on the
// returned object.
ContrastMatchParams two_phase(std::string a, double a_density, std::string b, double b_density, std::string add_a,
                              double add_a_density, std::string add_b = "",
                              std::optional<double> add_b_density = std::nullopt) {
    return {.a_formula = std::move(a),
            .b_formula = std::move(b),
            .add_a_formula = std::move(add_a),
            .add_b_formula = std::move(add_b),
            .model = CompositionModel::two_phase,
            .spin = SpinChannel::nuclear,
            .frac_curve = panel_fractions(),
            .a_density = typed(a_density),
            .b_density = typed(b_density),
            .add_a_density = typed(add_a_density),
            .add_b_density = typed(add_b_density)};
}

// Densities left to the formulas unless set afterwards.
ContrastMatchParams formula_based(std::string a, std::string b, std::string add_a, std::string add_b = "") {
    return {.a_formula = std::move(a),
            .b_formula = std::move(b),
            .add_a_formula = std::move(add_a),
            .add_b_formula = std::move(add_b),
            .model = CompositionModel::formula_based,
            .spin = SpinChannel::nuclear,
            .frac_curve = panel_fractions()};
}

// The formula is parsed here because the curve builder takes parsed end members. Without a moment
// the end is purely nuclear.
contrast::CurveEnd end_of(const char* formula, double density, double moment = 0.0) {
    return {elements::parse_formula(formula), density, moment};
}

}  // namespace

// ---------------------------------------------------------------- roots_from_curve

TEST(RootsFromCurve, Cases) {
    struct Case {
        const char* name;
        Vec x;
        Vec y;
        double target;
        Vec expected;
    };
    // The cases put the tolerance around the target between 5e-11 (counts as a hit) and 1e-9 (does
    // not). Crossings are interpolated linearly: falling from 1 to 0, the target 0.25 is reached
    // at (1 - 0.25) / (1 - 0) = 0.75. A single sample gives no root even on the target, since
    // there is no interval to look at.
    const Case cases[] = {
        {"no samples", {}, {}, 0.0, {}},
        {"one sample on the target", {0.0}, {2.0}, 2.0, {}},
        {"hit on the middle sample is reported once", {0.0, 0.5, 1.0}, {1.0, 2.0, 3.0}, 2.0, {0.5}},
        {"crossing inside an interval", {0.0, 1.0}, {0.0, 1.0}, 0.25, {0.25}},
        {"falling crossing", {0.0, 1.0}, {1.0, 0.0}, 0.25, {0.75}},
        {"hit on the last sample", {0.0, 1.0}, {0.0, 1.0}, 1.0, {1.0}},
        {"hit on the first sample", {0.0, 1.0}, {0.0, 1.0}, 0.0, {0.0}},
        {"plateau on the target: every sample once, in order",
         {0.0, 0.005, 0.010, 0.015, 0.020},
         {1.0, 2.0, 2.0, 2.0, 3.0},
         2.0,
         {0.005, 0.010, 0.015}},
        {"left sample within tolerance then a steep sign change: one root",
         {0.3, 0.305},
         {2.0 - 5e-11, 3.0},
         2.0,
         {0.3}},
        {"touching within tolerance counts", {0.0, 0.5, 1.0}, {3.0, 2.0 + 5e-11, 3.0}, 2.0, {0.5}},
        {"just outside tolerance does not", {0.0, 0.5, 1.0}, {3.0, 2.0 + 1e-9, 3.0}, 2.0, {}},
        {"above the target everywhere", {0.0, 0.5, 1.0}, {3.0, 4.0, 5.0}, 2.0, {}},
        {"two crossings", {0.0, 0.5, 1.0}, {0.0, 1.0, 0.0}, 0.5, {0.25, 0.75}},
        {"extra values are not read", {0.0, 1.0}, {0.0, 1.0, -50.0}, 0.5, {0.5}},
    };
    for (const Case& c : cases) {
        // In the steep case the sample at 0.3 is a hit by tolerance, and the sign change after it
        // would interpolate to about 0.3 + 2.5e-13. That is the same root again and must not be
        // reported twice.
        const Vec roots = contrast::roots_from_curve(c.x, c.y, c.target);
        // The sizes must agree before the loop indexes both lists, so this check stops the test.
        ASSERT_EQ(roots.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < roots.size(); ++i) EXPECT_NEAR(roots[i], c.expected[i], 1e-12) << c.name;
    }
}

TEST(RootsFromCurve, RepeatRuleLooksOnlyAtTheLastRoot) {
    // Roots closer than 1e-8 to the previous one are dropped; the same position
    // found again after a different root is kept.
    const Vec back_and_forth{0.0, 1.0, 0.0};
    const Vec flat{0.0, 0.0, 0.0};
    // With a flat curve every sample is a hit. The last position equals the first one, but the
    // root before it is 1.0, so it is kept.
    EXPECT_EQ(contrast::roots_from_curve(back_and_forth, flat, 0.0), (Vec{0.0, 1.0, 0.0}));
    const Vec close_x{0.0, 5e-9, 1.0};
    const Vec close_y{1.0, 1.0, 1.0};
    // 5e-9 lies within 1e-8 of the root at 0.0 and is dropped; 1.0 is far enough away.
    EXPECT_EQ(contrast::roots_from_curve(close_x, close_y, 1.0), (Vec{0.0, 1.0}));
}

TEST(RootsFromCurve, FewerValuesThanPositionsFails) {
    // The positions set how many samples are read. Surplus values are ignored, as a case above
    // shows, but a missing value is an error and not a shorter curve.
    EXPECT_THROW(contrast::roots_from_curve(Vec{0.0, 0.5, 1.0}, Vec{0.0, 1.0}, 0.5), std::out_of_range);
}

TEST(RootsFromCurve, NotANumberSamplesAreNoRoots) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The interval that starts with NaN yields nothing, and the search goes on: from 0 at 0.5 to 1
    // at 1.0 the target 0.5 is reached at 0.75.
    EXPECT_EQ(contrast::roots_from_curve(Vec{0.0, 0.5, 1.0}, Vec{nan, 0.0, 1.0}, 0.5), (Vec{0.75}));
}

// ---------------------------------------------------------------- pick_root

TEST(PickRoot, Cases) {
    // The root nearest to the preferred position is chosen, and without a preference the first in
    // the list. For 0.6 the distances are 0.35 and 0.15, so 0.75 wins. The list need not be
    // sorted, as {0.9, 0.1, 0.5} shows.
    const Vec two{0.25, 0.75};
    EXPECT_EQ(contrast::pick_root(two, 0.5), 0.25);   // tie: the earlier root
    EXPECT_EQ(contrast::pick_root(two, 0.6), 0.75);
    EXPECT_EQ(contrast::pick_root(two), 0.25);
    EXPECT_EQ(contrast::pick_root(Vec{0.9, 0.1, 0.5}, 0.0), 0.1);
    // No roots is an ordinary outcome and gives an empty optional, with or without a preference.
    EXPECT_EQ(contrast::pick_root({}, 0.5), std::nullopt);
    EXPECT_EQ(contrast::pick_root({}), std::nullopt);
}

// ---------------------------------------------------------------- spin channels

TEST(SelectSpinSld, Channels) {
    struct Case {
        SpinChannel spin;
        double expected;
    };
    // With nuclear 3 and magnetic 1, up adds (4), down subtracts (2) and the nuclear channel
    // leaves the magnetic part out (3).
    for (const Case& c : {Case{SpinChannel::up, 4.0}, Case{SpinChannel::down, 2.0}, Case{SpinChannel::nuclear, 3.0}})
        EXPECT_EQ(contrast::select_spin_sld(3.0, 1.0, c.spin), c.expected) << static_cast<int>(c.spin);
}

TEST(GetEffectiveSld, IronChannelsMatchTheHandCalculation) {
    const double nuc = hand::nuclear_sld("Fe", 7.87);
    const double mag = hand::magnetic_sld("Fe", 7.87, 2.22);
    // The hand helpers serve as expected values in many tests, so they are first held against
    // fixed numbers. Otherwise an error there could pass as agreement.
    EXPECT_NEAR(nuc, 8.02, 0.02);   // sanity of the hand value itself
    EXPECT_NEAR(mag, 5.0775, 1e-3);
    EXPECT_NEAR(contrast::get_effective_sld("Fe", 7.87, 2.22, SpinChannel::up), nuc + mag, 1e-9);
    EXPECT_NEAR(contrast::get_effective_sld("Fe", 7.87, 2.22, SpinChannel::down), nuc - mag, 1e-9);
    EXPECT_NEAR(contrast::get_effective_sld("Fe", 7.87, 2.22, SpinChannel::nuclear), nuc, 1e-9);
    // Without a moment the spin-up channel has nothing to add and falls back to the nuclear value.
    EXPECT_NEAR(contrast::get_effective_sld("Fe", 7.87, 0.0, SpinChannel::up), nuc, 1e-9);
    EXPECT_THROW(contrast::get_effective_sld("Fe((", 7.87, 0.0, SpinChannel::up), elements::FormulaError);
}

// ---------------------------------------------------------------- additive B input

TEST(ResolveAdditiveBInput, AnEmptyFormulaIsAdditiveAAndADensityOfItsOwnWins) {
    struct Case {
        const char* formula;
        std::optional<double> density;
        std::string expected_formula;
        // Empty means that the function hands back no density at all; it does not borrow additive
        // A's, because that would belong to another material.
        std::optional<double> expected_density;    // no value: resolved from the formula later
    };
    const Case cases[] = {
        {"", std::nullopt, "D2O", 1.1},            // additive A altogether
        {"   ", std::nullopt, "D2O", 1.1},
        {" ", 2.2, "D2O", 2.2},                    // additive A's formula at a density of its own
        {"  Si  ", std::nullopt, "Si", std::nullopt},  // a formula of its own brings its own density
        {"Si", 0.0, "Si", 0.0},
    };
    for (const Case& c : cases) {
        // Additive A is passed with a leading space, so the expected "D2O" also shows that a
        // formula taken over from A is trimmed.
        const auto r = contrast::resolve_additive_b_input(c.formula, typed(c.density), " D2O", typed(1.1));
        SCOPED_TRACE(std::string("\"") + c.formula + '"');
        EXPECT_EQ(r.formula, c.expected_formula);
        // Presence is compared on its own first, since the value check below is skipped when
        // either side is empty. A typed 0 counts as present and is returned as 0.
        EXPECT_EQ(r.density.has_value(), c.expected_density.has_value());
        if (r.density && c.expected_density) {
            EXPECT_EQ(r.density->value, *c.expected_density);
        }
    }
}

// ---------------------------------------------------------------- formula-based curve

TEST(FormulaBasedCurve, IronSiliconHalfMixtureByHand) {
    const elements::Element& fe = hand::element("Fe");
    const elements::Element& si = hand::element("Si");
    const double mass = 0.5 * fe.mass + 0.5 * si.mass;
    // Mixing is by formula units with additive volumes: total mass over the sum of the single
    // volumes. About 41.97 g over 9.57 cm³ gives 4.38, well below the plain average of the two
    // densities, about 5.10.
    const double density = mass / (0.5 * fe.mass / *fe.density + 0.5 * si.mass / *si.density);
    const double units_per_cm3 = hand::kAvogadro * density / mass;
    // Scattering lengths are in fm: 1e-13 converts them to cm, and another 1e-10 expresses the
    // result in units of 1e-6 Å⁻².
    const double nuc = units_per_cm3 * (0.5 * *fe.coherent_length() + 0.5 * *si.coherent_length()) * 1e-23;
    // 2.695 fm is the magnetic scattering length per Bohr magneton. The moment is averaged over
    // formula units, so half iron gives 0.5 * 2.22 = 1.11.
    const double mag = units_per_cm3 * 2.695e-23 * (0.5 * 2.22);

    // Spin down is used so that the magnetic part has to be subtracted; a sign error would shift
    // the result by twice its size.
    const auto curve = contrast::build_formula_based_curve(end_of("Fe", *fe.density, 2.22), end_of("Si", *si.density),
                                                           SpinChannel::down, Vec{0.5});
    ASSERT_EQ(curve.sld.size(), 1u);
    EXPECT_NEAR(curve.density[0], density, 1e-9);
    EXPECT_NEAR(curve.density[0], 4.3829, 5e-3);
    EXPECT_NEAR(curve.moment[0], 1.11, 1e-12);
    EXPECT_NEAR(curve.sld[0], nuc - mag, 1e-9);
}

TEST(FormulaBasedCurve, MixturesAgreeWithTheReference) {
    // The package mixes by volume; the table gives the volume fraction of f formula units.
    int rows = 0;
    for (const auto& row : reference_rows("contrast_reference.tsv")) {
        // The table also holds "match" rows, which a later test reads. In a "mix" row the columns
        // are base formula and density, additive formula and density, fraction, then the expected
        // density and SLD.
        if (row[0] != "mix") continue;
        ++rows;
        SCOPED_TRACE(row[1] + " + " + row[3] + " at " + row[5]);
        const auto base = end_of(row[1].c_str(), std::stod(row[2]));
        const auto additive = end_of(row[3].c_str(), std::stod(row[4]));
        const double f = std::stod(row[5]);
        const auto curve = contrast::build_formula_based_curve(base, additive, SpinChannel::nuclear, Vec{f});
        EXPECT_TRUE(agrees(curve.density[0], std::stod(row[6])));
        EXPECT_TRUE(agrees(curve.sld[0], std::stod(row[7])));
        // The density function is also called directly with the weights 1 - f and f, so a mismatch
        // can be traced to the mixing rule or to the curve built on it.
        EXPECT_TRUE(agrees(*physics::ideal_mixture_density(base.formula, base.density, 1.0 - f, additive.formula,
                                                           additive.density, f),
                           std::stod(row[6])));
    }
    // Without the count, a table with no matching rows would let the test pass without checking
    // anything.
    EXPECT_EQ(rows, 5);
}

TEST(FormulaBasedCurve, EndsKeepTheEndMembersDensitiesExactly) {
    const auto curve = contrast::build_formula_based_curve(end_of("H2O", 1.0), end_of("D2O", 1.105),
                                                           SpinChannel::up, Vec{0.0, 1.0});
    // Exact equality is intended: at a pure end the given density must come back unchanged, free
    // of rounding from a detour through masses and volumes.
    EXPECT_EQ(curve.density[0], 1.0);
    EXPECT_EQ(curve.density[1], 1.105);
    EXPECT_EQ(curve.moment[0], 0.0);
    EXPECT_NEAR(curve.sld[0], physics::_compute_compound_sld("H2O", 1.0).real, 1e-12);
    EXPECT_NEAR(curve.sld[1], physics::_compute_compound_sld("D2O", 1.105).real, 1e-12);
    // Here the magnetic material is the additive, so the full moment is reached at fraction 1 and
    // not at 0.
    const auto magnetic = contrast::build_formula_based_curve(end_of("Si", 2.33), end_of("Fe", 7.874, 2.22),
                                                              SpinChannel::up, Vec{1.0});
    EXPECT_NEAR(magnetic.moment[0], 2.22, 1e-12);
    EXPECT_NEAR(magnetic.sld[0], hand::nuclear_sld("Fe", 7.874) + hand::magnetic_sld("Fe", 7.874, 2.22), 1e-9);
}

// ---------------------------------------------------------------- compute_contrast_match

TEST(ContrastMatch, TwoPhaseLinearCurvesAndMatches) {
    // Fe (moment off) diluted with Ti against Si diluted with Ni.
    auto params = two_phase("Fe", 7.87, "Si", 2.33, "Ti", 4.51, "Ni", 8.9);
    const ContrastMatchResult r = contrast::compute_contrast_match(params);

    const double a0 = hand::nuclear_sld("Fe", 7.87), b0 = hand::nuclear_sld("Si", 2.33);
    const double add_a = hand::nuclear_sld("Ti", 4.51), add_b = hand::nuclear_sld("Ni", 8.9);
    EXPECT_NEAR(r.sld_a0, a0, 1e-9);
    EXPECT_NEAR(r.sld_b0, b0, 1e-9);
    EXPECT_NEAR(r.sld_addA, add_a, 1e-9);
    EXPECT_NEAR(r.sld_addB, add_b, 1e-9);
    EXPECT_EQ(r.x, panel_fractions());
    ASSERT_EQ(r.sld_a.size(), 201u);
    // In this model the SLD is linear in the volume fraction, so the middle sample is the plain
    // average of the two ends.
    EXPECT_NEAR(r.sld_a[100], 0.5 * (a0 + add_a), 1e-9);
    EXPECT_NEAR(r.sld_b[200], add_b, 1e-9);

    EXPECT_EQ(r.label_a, "Fe + Ti");
    EXPECT_EQ(r.label_b, "Si + Ni");
    EXPECT_EQ(r.add_b_formula, "Ni");
    EXPECT_EQ(r.add_b_density.value, 8.9);
    EXPECT_EQ(r.a_density.value, 7.87);
    EXPECT_EQ(r.a_density.source, physics::DensitySource::typed);
    EXPECT_FALSE(r.same_additive);
    // These two curves do cross at an equal fraction, near 0.34, yet no root is listed: the
    // same-fraction comparison is reported when both sides share one additive, and Ti and Ni
    // differ.
    EXPECT_FALSE(r.same_fraction_equal);
    EXPECT_TRUE(r.same_fraction_roots.empty());
    EXPECT_EQ(r.model, CompositionModel::two_phase);
    EXPECT_FALSE(r.pure_a_match_y_volume.has_value());   // the fraction is a volume fraction already

    ASSERT_TRUE(r.pure_a_match_y.has_value());
    // Solves b0 + y * (add_b - b0) = a0 for y, the amount of additive B that brings B's mixture up
    // to pure A; here about 0.81.
    EXPECT_NEAR(*r.pure_a_match_y, (a0 - b0) / (add_b - b0), 1e-9);
    ASSERT_TRUE(r.pure_b_match_x.has_value());
    // The mirrored question, how much additive A brings A's mixture to pure B: a0 + x * (add_a -
    // a0) = b0.
    EXPECT_NEAR(*r.pure_b_match_x, (a0 - b0) / (a0 - add_a), 1e-9);

    // Rows exist while A's mixture stays within B's range, i.e. up to pure_b_match_x.
    const auto expected_rows = static_cast<std::size_t>(std::floor(*r.pure_b_match_x / 0.05)) + 1;
    // Rows come in steps of 0.05 starting at x = 0. The match lies just under 0.6, so 11 full
    // steps fit and there are 12 rows, the last at 0.55.
    ASSERT_EQ(r.table_rows.size(), expected_rows);
    // For each x the row gives the y at which B's mixture has the same SLD, so both SLD columns
    // must agree.
    for (const auto& row : r.table_rows) {
        const double sld = (1 - row.x) * a0 + row.x * add_a;
        EXPECT_NEAR(row.sld_a_mix, sld, 1e-9);
        EXPECT_NEAR(row.y, (sld - b0) / (add_b - b0), 1e-9);
        EXPECT_NEAR(row.sld_b_mix, row.sld_a_mix, 1e-9);
    }
    EXPECT_EQ(r.table_rows.front().x, 0.0);
}

TEST(ContrastMatch, MixturesStandForTheirPlainFormula) {
    // A solvent typed as a volume mixture gives the numbers of the same
    // mixture written out as a plain formula.
    const std::string mixture = "20%vol D2O@1.107 // H2O@1";
    // The parser turns the volume mixture into a formula, and text() writes that out. Feeding it
    // back in must lead to the same numbers, with the density of 1.02 typed in both runs.
    const std::string plain = elements::parse_formula(mixture).text();
    const auto r = contrast::compute_contrast_match(two_phase("Fe", 7.87, mixture, 1.02, "Ti", 4.51));
    const auto expected = contrast::compute_contrast_match(two_phase("Fe", 7.87, plain, 1.02, "Ti", 4.51));
    EXPECT_NEAR(r.sld_b0, expected.sld_b0, 1e-12);
    EXPECT_NEAR(r.sld_b0, physics::_compute_compound_sld(plain, 1.02).real, 1e-9);
    EXPECT_EQ(r.table_rows.size(), expected.table_rows.size());
}

TEST(ContrastMatch, TwoPhaseSpinChannelActsOnAOnly) {
    auto params = two_phase("Fe", 7.87, "Si", 2.33, "Ti", 4.51);
    params.a_moment = 2.22;
    const double nuc = hand::nuclear_sld("Fe", 7.87), mag = hand::magnetic_sld("Fe", 7.87, 2.22);
    struct Case {
        SpinChannel spin;
        double a0;
    };
    // Taken before the loop changes the spin: the helper sets the nuclear channel, so this run is
    // the reference for what must not move.
    const ContrastMatchResult nuclear = contrast::compute_contrast_match(params);
    for (const Case& c : {Case{SpinChannel::nuclear, nuc}, Case{SpinChannel::up, nuc + mag},
                          Case{SpinChannel::down, nuc - mag}}) {
        SCOPED_TRACE(static_cast<int>(c.spin));
        params.spin = c.spin;
        const ContrastMatchResult r = contrast::compute_contrast_match(params);
        EXPECT_NEAR(r.sld_a0, c.a0, 1e-9);
        // At fraction 1 no iron is left, so the curve ends at the additive's nuclear value in each
        // channel.
        EXPECT_NEAR(r.sld_a.back(), nuclear.sld_addA, 1e-9);
        // Compared without a tolerance: B and both additives must not depend on the spin channel
        // in this model.
        EXPECT_EQ(r.sld_b0, nuclear.sld_b0);
        EXPECT_EQ(r.sld_addA, nuclear.sld_addA);
        EXPECT_EQ(r.sld_addB, nuclear.sld_addB);
        EXPECT_EQ(r.spin, c.spin);
    }
}

TEST(ContrastMatch, EmptyAdditiveBMeansTheSameAdditive) {
    // Same material, same density, same additive: the curves coincide.
    const ContrastMatchResult r =
        contrast::compute_contrast_match(two_phase(" Si ", 2.33, "Si", 2.33, "  Ti", 4.51, "  "));
    EXPECT_EQ(r.a_formula, "Si");
    EXPECT_EQ(r.add_a_formula, "Ti");
    EXPECT_EQ(r.add_b_formula, "Ti");
    EXPECT_EQ(r.label_b, "Si + Ti");
    EXPECT_EQ(r.add_b_density.value, 4.51);
    EXPECT_TRUE(r.same_additive);
    // Curves that coincide are reported through this flag and leave the root list empty, although
    // each of the 201 samples would count as a hit.
    EXPECT_TRUE(r.same_fraction_equal);
    EXPECT_TRUE(r.same_fraction_roots.empty());
    // Pure A already equals pure B, so no additive is needed on either side.
    EXPECT_EQ(r.pure_a_match_y, 0.0);
    EXPECT_EQ(r.pure_b_match_x, 0.0);
    // A's mixture stays within B's range all the way, so each step from 0 to 1 in 0.05 has a row:
    // 21.
    EXPECT_EQ(r.table_rows.size(), 21u);
}

TEST(ContrastMatch, SameAdditiveWithCrossingCurves) {
    // Same additive formula at another density on the B side: the curves cross once.
    const ContrastMatchResult r =
        contrast::compute_contrast_match(two_phase("Ni", 8.9, "Fe", 7.87, "Ti", 4.51, "Ti", 1.0));
    // Whether the additive is the same is decided by the formula; the densities 4.51 and 1.0 may
    // differ.
    EXPECT_TRUE(r.same_additive);
    EXPECT_FALSE(r.same_fraction_equal);
    const double d0 = r.sld_a0 - r.sld_b0, d1 = r.sld_addA - r.sld_addB;
    ASSERT_GT(d0, 0.0);
    ASSERT_LT(d1, 0.0);
    ASSERT_EQ(r.same_fraction_roots.size(), 1u);
    // The difference of the two curves is linear from d0 to d1 and is zero at d0 / (d0 - d1). The
    // assertions on the signs above make sure that this lies between 0 and 1.
    EXPECT_NEAR(r.same_fraction_roots[0], d0 / (d0 - d1), 1e-9);
}

TEST(ContrastMatch, NoOverlapGivesNoMatchesAndNoRows) {
    // A's mixtures run from about 8.0 up to 9.4 and B's from about 2.1 down to below 0, so no pair
    // of fractions can match. That is a valid result without matches, not an error.
    const ContrastMatchResult r =
        contrast::compute_contrast_match(two_phase("Fe", 7.87, "Si", 2.33, "Ni", 8.9, "Ti", 4.51));
    EXPECT_FALSE(r.pure_a_match_y.has_value());
    EXPECT_FALSE(r.pure_b_match_x.has_value());
    EXPECT_TRUE(r.table_rows.empty());
}

TEST(ContrastMatch, FormulaBasedResolvesDensitiesAndSpinActsOnBothCurves) {
    auto params = formula_based("Si", "Si", "Fe");
    params.spin = SpinChannel::up;
    const ContrastMatchResult up = contrast::compute_contrast_match(params);
    params.spin = SpinChannel::nuclear;
    const ContrastMatchResult nuclear = contrast::compute_contrast_match(params);

    const elements::Element& fe = hand::element("Fe");
    // No densities were typed, so they come from the formulas, and a single element uses its
    // tabulated value.
    EXPECT_EQ(up.a_density.value, *hand::element("Si").density);
    EXPECT_EQ(up.add_a_density.value, *fe.density);
    EXPECT_EQ(up.add_b_density.value, *fe.density);
    EXPECT_EQ(up.a_density.source, physics::DensitySource::elements);
    // Iron is the additive here and no moment was given, so its 2.22 is an estimate from the
    // formula. In this model it acts on both curves, because both contain iron.
    EXPECT_NEAR(up.sld_addA, hand::nuclear_sld("Fe", *fe.density) + hand::magnetic_sld("Fe", *fe.density, 2.22), 1e-9);
    EXPECT_NEAR(nuclear.sld_addA, hand::nuclear_sld("Fe", *fe.density), 1e-9);
    EXPECT_EQ(up.sld_addA, up.sld_a.back());
    EXPECT_EQ(up.sld_addB, up.sld_b.back());
    EXPECT_EQ(up.sld_a0, nuclear.sld_a0);   // pure Si has no moment
    EXPECT_TRUE(up.same_additive);
    EXPECT_TRUE(up.same_fraction_equal);
    EXPECT_EQ(up.model, CompositionModel::formula_based);

    // A typed moment of A replaces its estimate.
    params = formula_based("Fe", "Si", "Si");
    params.spin = SpinChannel::up;
    // A set value of 0 is not the same as an unset moment: it switches off the estimate for iron,
    // so even the spin-up channel gives the nuclear value.
    params.a_moment = 0.0;
    EXPECT_NEAR(contrast::compute_contrast_match(params).sld_a0, hand::nuclear_sld("Fe", *fe.density), 1e-9);
}

TEST(ContrastMatch, BothModelsKeepTheEndMembersAndFindTheSameMatch) {
    // Pure B against A with its additive: in the two-phase model the match is
    // a volume fraction; in the formula-based model a fraction of formula
    // units, which the result gives as a volume fraction too. Both are the
    // reference's, and the ends of both curves are the pure materials at
    // their densities.
    int rows = 0;
    for (const auto& row : reference_rows("contrast_reference.tsv")) {
        // In a "match" row the columns are A, additive A and B, each with its density, followed by
        // the matching fraction by volume and by formula units.
        if (row[0] != "match") continue;
        ++rows;
        const double volume = std::stod(row[7]);
        const double units = std::stod(row[8]);
        for (const CompositionModel model : {CompositionModel::two_phase, CompositionModel::formula_based}) {
            SCOPED_TRACE(row[1] + " + " + row[3] + " vs " + row[5] + ", model " + std::to_string(static_cast<int>(model)));
            auto params = two_phase(row[1], std::stod(row[2]), row[5], std::stod(row[6]), row[3], std::stod(row[4]));
            // The helper sets the two-phase model; overwriting it runs both models on identical
            // materials and densities.
            params.model = model;
            const ContrastMatchResult r = contrast::compute_contrast_match(params);
            EXPECT_NEAR(r.sld_a0, physics::_compute_compound_sld(row[1], std::stod(row[2])).real, 1e-12);
            EXPECT_NEAR(r.sld_addA, physics::_compute_compound_sld(row[3], std::stod(row[4])).real, 1e-12);
            EXPECT_NEAR(r.sld_b0, physics::_compute_compound_sld(row[5], std::stod(row[6])).real, 1e-12);
            ASSERT_TRUE(r.pure_b_match_x.has_value());
            if (model == CompositionModel::two_phase) {
                // The two-phase curve is a straight line, so interpolating between samples adds no
                // error and the tolerance can be tight.
                EXPECT_NEAR(*r.pure_b_match_x, volume, 1e-9);
            } else {
                // Found on the sampled curve (steps of 0.005): within its interpolation.
                EXPECT_NEAR(*r.pure_b_match_x, units, 2e-5);
                // The converted fraction is present in this model, where the match itself counts
                // formula units and differs from the volume fraction.
                ASSERT_TRUE(r.pure_b_match_x_volume.has_value());
                EXPECT_NEAR(*r.pure_b_match_x_volume, volume, 2e-5);
            }
        }
    }
    EXPECT_EQ(rows, 3);

    // The case users check by hand: H2O at 1.0 with D2O at 1.105 against Si at
    // 2.33 matches at 38.0 % D2O by volume in both models.
    for (const CompositionModel model : {CompositionModel::two_phase, CompositionModel::formula_based}) {
        auto params = two_phase("H2O", 1.0, "Si", 2.33, "D2O", 1.105);
        params.model = model;
        const ContrastMatchResult r = contrast::compute_contrast_match(params);
        // The two-phase match is a volume fraction already; the other model has it in the
        // converted field. The right one must be read before both can be held against 0.380.
        const double by_volume = model == CompositionModel::two_phase ? *r.pure_b_match_x : *r.pure_b_match_x_volume;
        EXPECT_NEAR(by_volume, 0.380, 5e-4) << static_cast<int>(model);
    }
}

TEST(ContrastMatch, DensitiesComeFromTheFieldsElseTheLibraryElseTheEstimate) {
    // Empty density fields resolve from the formulas: water and heavy water
    // from the library (D2O scaled by isotope mass), FeSi from its elements.
    auto params = formula_based("H2O", "FeSi", "D2O");
    // Only B gets a typed density, so one run shows both routes, and the typed value must win over
    // an estimate for FeSi.
    params.b_density = physics::typed_density(4.5);
    for (const CompositionModel model : {CompositionModel::two_phase, CompositionModel::formula_based}) {
        params.model = model;
        const ContrastMatchResult r = contrast::compute_contrast_match(params);
        EXPECT_EQ(r.a_density.value, 1.0);
        EXPECT_EQ(physics::density_source_text(r.a_density), "NIST: Water, Liquid");
        EXPECT_EQ(physics::density_source_text(r.add_a_density), "NIST: Water, Liquid, scaled by isotope mass");
        // Compared with the resolver itself, so the test holds for whatever density the library
        // lookup gives for D2O.
        EXPECT_EQ(r.add_a_density.value, physics::resolve_density(elements::parse_formula("D2O"))->value);
        EXPECT_EQ(r.b_density.value, 4.5);
        EXPECT_EQ(r.b_density.source, physics::DensitySource::typed);
        EXPECT_NEAR(r.sld_addA, physics::_compute_compound_sld("D2O", r.add_a_density.value).real, 1e-12);
    }
}

TEST(ContrastMatch, MixtureDensityFailureNamesTheFirstFailingFraction) {
    // A typed density of 0 is a material of no volume per formula unit: it
    // stands alone at its end but mixes with nothing.
    auto params = formula_based("Fe", "Si", "Ti");
    params.add_a_density = physics::typed_density(0.0);
    const std::string later = input_error_of([&] { contrast::compute_contrast_match(params); });
    // Fraction 0 is pure A and needs no mixing, so the first failure comes at the next sample,
    // 1/200 = 0.005. rfind with position 0 tests that the message starts with this text; what
    // follows is left open.
    EXPECT_EQ(later.rfind("Could not estimate density at fraction 0.005 for ", 0), 0u) << later;
}

TEST(ContrastMatch, InputErrorsInCheckOrder) {
    // An element with a scattering length but no tabulated density.
    const elements::Element* no_density = nullptr;
    // The element is found by its properties instead of by name, so the test survives changes to
    // the table. It must have a scattering length, or the failure could come from missing neutron
    // data instead of the density.
    for (const elements::Element* e : elements::neutron_elements())
        if (!e->density && e->coherent_length()) {
            no_density = e;
            break;
        }
    // Stops the test before the pointer is used if no element qualifies.
    ASSERT_NE(no_density, nullptr) << "the element table has no element with neutron data but without a density";
    const std::string sym = no_density->symbol;

    struct Case {
        const char* name;
        ContrastMatchParams params;
        std::string message;
    };
    // Combines a blank additive A with a probe made from -1.0. The formula message must win, which
    // fixes the order of the two checks.
    auto blank_additive = formula_based("Fe", "Si", " ");
    blank_additive.probe = physics::Probe::neutrons(-1.0);
    const std::string no_density_message =
        "Enter a density for " + sym + ": it is not in the material library and its elements give no estimate.";
    const Case cases[] = {
        {"blank A", two_phase(" ", 7.87, "Si", 2.33, "Ti", 4.51), "Fill in formulas for A, B and additive A."},
        {"blank B", formula_based("Fe", "\t", "Ti"), "Fill in formulas for A, B and additive A."},
        {"blank additive A before the probe", blank_additive, "Fill in formulas for A, B and additive A."},
        {"no density in the formula-based model", formula_based(sym, "Si", "Fe"), no_density_message},
        {"no density of an additive", formula_based("Fe", "Si", "Ti", sym), no_density_message},
        {"additive-B density without a finite SLD", two_phase("Fe", 7.87, "Si", 2.33, "Ti", 4.51, "Ni", 1.79e308),
         "Enter a valid density for additive B."},
    };
    // In the last case the typed density is close to the largest double, so the SLD is no finite
    // number. For additive B that is turned into an input message; the next test covers the other
    // materials.
    for (const Case& c : cases)
        EXPECT_EQ(input_error_of([&] { contrast::compute_contrast_match(c.params); }), c.message) << c.name;
}

TEST(ContrastMatch, OtherSldsThatAreNotFiniteNumbersPassThrough) {
    // The same huge density on A, and below on additive A, keeps its own exception type and is not
    // reworded as an input error.
    EXPECT_THROW(contrast::compute_contrast_match(two_phase("Fe", 1.79e308, "Si", 2.33, "Ti", 4.51)),
                 physics::NonFiniteResult);
    EXPECT_THROW(contrast::compute_contrast_match(two_phase("Fe", 7.87, "Si", 2.33, "Ni", 1.79e308, "Ti", 4.51)),
                 physics::NonFiniteResult);
}

TEST(ContrastMatch, UnreadableFormulaIsNotAnInputError) {
    // Parsing failures keep their own type in both models, also for an additive B that names no
    // known element.
    EXPECT_THROW(contrast::compute_contrast_match(two_phase("Fe", 7.87, "Si)(", 2.33, "Ti", 4.51)),
                 elements::FormulaError);
    EXPECT_THROW(contrast::compute_contrast_match(formula_based("Fe", "Si", "Ti", "Zz9")), elements::FormulaError);
}
