// Root finding, spin channels, additive-B input and the contrast-match computation.
#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "hand_calc.h"
#include "quarnel/core/contrast.h"
#include "quarnel/core/elements.h"
#include "quarnel/core/physics.h"
#include "quarnel/core/errors.h"
#include "quarnel/core/sampling.h"

using contrast::ContrastMatchParams;
using contrast::ContrastMatchResult;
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

const Vec& panel_fractions() {
    static const Vec fractions = sampling::linspace(0.0, 1.0, 201);
    return fractions;
}

ContrastMatchParams two_phase(std::string a, double a_density, std::string b, double b_density, std::string add_a,
                              double add_a_density, std::string add_b = "", std::string add_b_density_text = "") {
    return {.a_formula = std::move(a),
            .b_formula = std::move(b),
            .add_a_formula = std::move(add_a),
            .add_b_formula = std::move(add_b),
            .model_key = "two_phase",
            .model_label = "Two-phase linear SLD (volume mixing)",
            .spin = "Nuclear only",
            .frac_curve = panel_fractions(),
            .a_density = a_density,
            .b_density = b_density,
            .add_a_density = add_a_density,
            .add_b_density_text = std::move(add_b_density_text)};
}

ContrastMatchParams formula_based(std::string a, std::string b, std::string add_a, std::string add_b = "") {
    return {.a_formula = std::move(a),
            .b_formula = std::move(b),
            .add_a_formula = std::move(add_a),
            .add_b_formula = std::move(add_b),
            .model_key = "formula_based",
            .model_label = "Formula-based composition (ρ/μ estimates)",
            .spin = "Nuclear only",
            .frac_curve = panel_fractions()};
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
        const Vec roots = contrast::roots_from_curve(c.x, c.y, c.target);
        ASSERT_EQ(roots.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < roots.size(); ++i) EXPECT_NEAR(roots[i], c.expected[i], 1e-12) << c.name;
    }
}

TEST(RootsFromCurve, RepeatRuleLooksOnlyAtTheLastRoot) {
    // Roots closer than 1e-8 to the previous one are dropped; the same position
    // found again after a different root is kept.
    const Vec back_and_forth{0.0, 1.0, 0.0};
    const Vec flat{0.0, 0.0, 0.0};
    EXPECT_EQ(contrast::roots_from_curve(back_and_forth, flat, 0.0), (Vec{0.0, 1.0, 0.0}));
    const Vec close_x{0.0, 5e-9, 1.0};
    const Vec close_y{1.0, 1.0, 1.0};
    EXPECT_EQ(contrast::roots_from_curve(close_x, close_y, 1.0), (Vec{0.0, 1.0}));
}

TEST(RootsFromCurve, FewerValuesThanPositionsFails) {
    EXPECT_THROW(contrast::roots_from_curve(Vec{0.0, 0.5, 1.0}, Vec{0.0, 1.0}, 0.5), std::out_of_range);
}

TEST(RootsFromCurve, NotANumberSamplesAreNoRoots) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(contrast::roots_from_curve(Vec{0.0, 0.5, 1.0}, Vec{nan, 0.0, 1.0}, 0.5), (Vec{0.75}));
}

// ---------------------------------------------------------------- pick_root

TEST(PickRoot, Cases) {
    const Vec two{0.25, 0.75};
    EXPECT_EQ(contrast::pick_root(two, 0.5), 0.25);   // tie: the earlier root
    EXPECT_EQ(contrast::pick_root(two, 0.6), 0.75);
    EXPECT_EQ(contrast::pick_root(two), 0.25);
    EXPECT_EQ(contrast::pick_root(Vec{0.9, 0.1, 0.5}, 0.0), 0.1);
    EXPECT_EQ(contrast::pick_root({}, 0.5), std::nullopt);
    EXPECT_EQ(contrast::pick_root({}), std::nullopt);
}

// ---------------------------------------------------------------- spin channels

TEST(SelectSpinSld, Channels) {
    struct Case {
        const char* spin;
        double expected;
    };
    const Case cases[] = {{"Spin up", 4.0},      {"Spin down", 2.0}, {"Nuclear only", 3.0},
                          {"spin up", 3.0},      {"SPIN DOWN", 3.0}, {" Spin up", 3.0},
                          {"", 3.0}};
    for (const Case& c : cases) EXPECT_EQ(contrast::select_spin_sld(3.0, 1.0, c.spin), c.expected) << c.spin;
}

TEST(GetEffectiveSld, IronChannelsMatchTheHandCalculation) {
    const double nuc = hand::nuclear_sld("Fe", 7.87);
    const double mag = hand::magnetic_sld("Fe", 7.87, 2.22);
    EXPECT_NEAR(nuc, 8.02, 0.02);   // sanity of the hand value itself
    EXPECT_NEAR(mag, 5.0775, 1e-3);
    EXPECT_NEAR(contrast::get_effective_sld("Fe", 7.87, 2.22, "Spin up"), nuc + mag, 1e-9);
    EXPECT_NEAR(contrast::get_effective_sld("Fe", 7.87, 2.22, "Spin down"), nuc - mag, 1e-9);
    EXPECT_NEAR(contrast::get_effective_sld("Fe", 7.87, 2.22, "Nuclear only"), nuc, 1e-9);
    EXPECT_NEAR(contrast::get_effective_sld("Fe", 7.87, 0.0, "Spin up"), nuc, 1e-9);
    EXPECT_THROW(contrast::get_effective_sld("Fe((", 7.87, 0.0, "Spin up"), elements::FormulaError);
}

// ---------------------------------------------------------------- additive B input

TEST(ResolveAdditiveBInput, FormulaAndDensityFallBackIndependently) {
    struct Case {
        const char* formula;
        const char* density_text;
        std::string expected_formula;
        double expected_density;
    };
    const Case cases[] = {
        {"", "", " D2O", 1.1},
        {"   ", " \t ", " D2O", 1.1},     // additive A's formula exactly as passed, untrimmed
        {" ", "2.2", " D2O", 2.2},
        {"  Si  ", "", "Si", 1.1},
        {"Si", " -3e-1 ", "Si", -0.3},   // no range check
        {"Si", "0", "Si", 0.0},
    };
    for (const Case& c : cases) {
        const auto r = contrast::resolve_additive_b_input(c.formula, c.density_text, " D2O", 1.1);
        EXPECT_EQ(r.formula, c.expected_formula) << '"' << c.formula << "\" / \"" << c.density_text << '"';
        EXPECT_EQ(r.density, c.expected_density) << '"' << c.formula << "\" / \"" << c.density_text << '"';
    }
    EXPECT_TRUE(std::isinf(contrast::resolve_additive_b_input("", "inf", "Si", 1.0).density));
    EXPECT_TRUE(std::isnan(contrast::resolve_additive_b_input("", "nan", "Si", 1.0).density));
}

TEST(ResolveAdditiveBInput, UnreadableDensityIsAnInputErrorWithItsCause) {
    for (const char* text : {"abc", "1.2.3", "2,5", "−1", "1e"}) {
        EXPECT_EQ(input_error_of([&] { contrast::resolve_additive_b_input("Si", text, "Ti", 4.5); }),
                  "Enter a valid density for additive B.")
            << text;
    }
    try {
        contrast::resolve_additive_b_input("", "abc", "Ti", 4.5);
        FAIL() << "no failure";
    } catch (const physics::InputError& e) {
        EXPECT_THROW(std::rethrow_if_nested(e), std::invalid_argument);
    }
}

// ---------------------------------------------------------------- formula-based curve

TEST(FormulaBasedCurve, IronSiliconHalfMixtureByHand) {
    const elements::Element& fe = hand::element("Fe");
    const elements::Element& si = hand::element("Si");
    const double mass = 0.5 * fe.mass + 0.5 * si.mass;
    const double density = mass / (0.5 * fe.mass / *fe.density + 0.5 * si.mass / *si.density);
    const double units_per_cm3 = hand::kAvogadro * density / mass;
    const double nuc = units_per_cm3 * (0.5 * *fe.coherent_length() + 0.5 * *si.coherent_length()) * 1e-23;
    const double mag = units_per_cm3 * 2.695e-23 * (0.5 * 2.22);

    const auto curve = contrast::build_formula_based_curve("Fe", "Si", "Spin down", Vec{0.5});
    ASSERT_EQ(curve.sld.size(), 1u);
    EXPECT_NEAR(curve.density[0], density, 1e-9);
    EXPECT_NEAR(curve.density[0], 4.3829, 5e-3);
    EXPECT_NEAR(curve.moment[0], 1.11, 1e-12);
    EXPECT_NEAR(curve.sld[0], nuc - mag, 1e-9);
}

TEST(FormulaBasedCurve, EndsArePureMaterialsAndMomentDefaultsToZero) {
    const auto curve = contrast::build_formula_based_curve("Si", "Fe", "Spin up", Vec{0.0, 1.0});
    EXPECT_NEAR(curve.density[0], *hand::element("Si").density, 1e-12);
    EXPECT_NEAR(curve.density[1], *hand::element("Fe").density, 1e-12);
    EXPECT_EQ(curve.moment[0], 0.0);   // no magnetic atom with a positive count: 0.0
    EXPECT_NEAR(curve.moment[1], 2.22, 1e-12);
    const double fe_density = *hand::element("Fe").density;
    EXPECT_NEAR(curve.sld[1], hand::nuclear_sld("Fe", fe_density) + hand::magnetic_sld("Fe", fe_density, 2.22), 1e-9);
    EXPECT_THROW(contrast::build_formula_based_curve("Si", "Qq", "Spin up", Vec{0.0}), elements::FormulaError);
}

// ---------------------------------------------------------------- compute_contrast_match

TEST(ContrastMatch, TwoPhaseLinearCurvesAndMatches) {
    // Fe (moment off) diluted with Ti against Si diluted with Ni.
    auto params = two_phase("Fe", 7.87, "Si", 2.33, "Ti", 4.51, "Ni", "8.9");
    const ContrastMatchResult r = contrast::compute_contrast_match(params);

    const double a0 = hand::nuclear_sld("Fe", 7.87), b0 = hand::nuclear_sld("Si", 2.33);
    const double add_a = hand::nuclear_sld("Ti", 4.51), add_b = hand::nuclear_sld("Ni", 8.9);
    EXPECT_NEAR(r.sld_a0, a0, 1e-9);
    EXPECT_NEAR(r.sld_b0, b0, 1e-9);
    EXPECT_NEAR(r.sld_addA, add_a, 1e-9);
    EXPECT_NEAR(r.sld_addB, add_b, 1e-9);
    EXPECT_EQ(r.x, panel_fractions());
    ASSERT_EQ(r.sld_a.size(), 201u);
    EXPECT_NEAR(r.sld_a[100], 0.5 * (a0 + add_a), 1e-9);
    EXPECT_NEAR(r.sld_b[200], add_b, 1e-9);

    EXPECT_EQ(r.label_a, "Fe + Ti");
    EXPECT_EQ(r.label_b, "Si + Ni");
    EXPECT_EQ(r.add_b_formula, "Ni");
    EXPECT_EQ(r.add_b_density, 8.9);
    EXPECT_EQ(r.a_density, 7.87);
    EXPECT_FALSE(r.same_additive);
    EXPECT_FALSE(r.same_fraction_equal);
    EXPECT_TRUE(r.same_fraction_roots.empty());
    EXPECT_EQ(r.model_label, "Two-phase linear SLD (volume mixing)");

    ASSERT_TRUE(r.pure_a_match_y.has_value());
    EXPECT_NEAR(*r.pure_a_match_y, (a0 - b0) / (add_b - b0), 1e-9);
    ASSERT_TRUE(r.pure_b_match_x.has_value());
    EXPECT_NEAR(*r.pure_b_match_x, (a0 - b0) / (a0 - add_a), 1e-9);

    // Rows exist while A's mixture stays within B's range, i.e. up to pure_b_match_x.
    const auto expected_rows = static_cast<std::size_t>(std::floor(*r.pure_b_match_x / 0.05)) + 1;
    ASSERT_EQ(r.table_rows.size(), expected_rows);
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
        const char* spin;
        double a0;
    };
    const ContrastMatchResult nuclear = contrast::compute_contrast_match(params);
    for (const Case& c : {Case{"Nuclear only", nuc}, Case{"Spin up", nuc + mag}, Case{"Spin down", nuc - mag}}) {
        params.spin = c.spin;
        const ContrastMatchResult r = contrast::compute_contrast_match(params);
        EXPECT_NEAR(r.sld_a0, c.a0, 1e-9) << c.spin;
        EXPECT_NEAR(r.sld_a.back(), nuclear.sld_addA, 1e-9) << c.spin;
        EXPECT_EQ(r.sld_b0, nuclear.sld_b0) << c.spin;
        EXPECT_EQ(r.sld_addA, nuclear.sld_addA) << c.spin;
        EXPECT_EQ(r.sld_addB, nuclear.sld_addB) << c.spin;
        EXPECT_EQ(r.spin, c.spin);
    }
}

TEST(ContrastMatch, EmptyAdditiveBMeansTheSameAdditive) {
    // Same material, same density, same additive: the curves coincide.
    const ContrastMatchResult r =
        contrast::compute_contrast_match(two_phase(" Si ", 2.33, "Si", 2.33, "  Ti", 4.51, "  ", " "));
    EXPECT_EQ(r.a_formula, "Si");
    EXPECT_EQ(r.add_a_formula, "Ti");
    EXPECT_EQ(r.add_b_formula, "Ti");
    EXPECT_EQ(r.label_b, "Si + Ti");
    EXPECT_EQ(r.add_b_density, 4.51);
    EXPECT_TRUE(r.same_additive);
    EXPECT_TRUE(r.same_fraction_equal);
    EXPECT_TRUE(r.same_fraction_roots.empty());
    EXPECT_EQ(r.pure_a_match_y, 0.0);
    EXPECT_EQ(r.pure_b_match_x, 0.0);
    EXPECT_EQ(r.table_rows.size(), 21u);
}

TEST(ContrastMatch, SameAdditiveWithCrossingCurves) {
    // Same additive formula at another density on the B side: the curves cross once.
    const ContrastMatchResult r =
        contrast::compute_contrast_match(two_phase("Ni", 8.9, "Fe", 7.87, "Ti", 4.51, "Ti", "1.0"));
    EXPECT_TRUE(r.same_additive);
    EXPECT_FALSE(r.same_fraction_equal);
    const double d0 = r.sld_a0 - r.sld_b0, d1 = r.sld_addA - r.sld_addB;
    ASSERT_GT(d0, 0.0);
    ASSERT_LT(d1, 0.0);
    ASSERT_EQ(r.same_fraction_roots.size(), 1u);
    EXPECT_NEAR(r.same_fraction_roots[0], d0 / (d0 - d1), 1e-9);
}

TEST(ContrastMatch, NoOverlapGivesNoMatchesAndNoRows) {
    const ContrastMatchResult r =
        contrast::compute_contrast_match(two_phase("Fe", 7.87, "Si", 2.33, "Ni", 8.9, "Ti", "4.51"));
    EXPECT_FALSE(r.pure_a_match_y.has_value());
    EXPECT_FALSE(r.pure_b_match_x.has_value());
    EXPECT_TRUE(r.table_rows.empty());
}

TEST(ContrastMatch, FormulaBasedUsesEstimatesAndSpinOnBothCurves) {
    auto params = formula_based("Si", "Si", "Fe");
    params.add_b_density_text = "not a number";   // never read in this model
    params.a_density = 1.0;                       // nor are the densities
    params.spin = "Spin up";
    const ContrastMatchResult up = contrast::compute_contrast_match(params);
    params.spin = "Nuclear only";
    const ContrastMatchResult nuclear = contrast::compute_contrast_match(params);

    const elements::Element& fe = hand::element("Fe");
    EXPECT_NEAR(up.a_density, *hand::element("Si").density, 1e-12);
    EXPECT_NEAR(up.add_a_density, *fe.density, 1e-12);
    EXPECT_NEAR(up.add_b_density, *fe.density, 1e-12);
    EXPECT_NEAR(up.sld_addA, hand::nuclear_sld("Fe", *fe.density) + hand::magnetic_sld("Fe", *fe.density, 2.22), 1e-9);
    EXPECT_NEAR(nuclear.sld_addA, hand::nuclear_sld("Fe", *fe.density), 1e-9);
    EXPECT_EQ(up.sld_addA, up.sld_a.back());
    EXPECT_EQ(up.sld_addB, up.sld_b.back());
    EXPECT_EQ(up.sld_a0, nuclear.sld_a0);   // pure Si has no moment
    EXPECT_TRUE(up.same_additive);
    EXPECT_TRUE(up.same_fraction_equal);
    EXPECT_EQ(up.model_key, "formula_based");
}

TEST(ContrastMatch, FormulaBasedDensityFailureNamesTheFirstFailingFraction) {
    // An element with a scattering length but no tabulated density.
    const elements::Element* no_density = nullptr;
    for (const elements::Element* e : elements::neutron_elements())
        if (!e->density && e->coherent_length()) {
            no_density = e;
            break;
        }
    ASSERT_NE(no_density, nullptr) << "the element table has no element with neutron data but without a density";
    const std::string sym = no_density->symbol;

    const std::string at_start = input_error_of([&] { contrast::compute_contrast_match(formula_based(sym, "Si", "Fe")); });
    EXPECT_EQ(at_start.rfind("Could not estimate density at fraction 0.000 for ", 0), 0u) << at_start;
    EXPECT_NE(at_start.find(sym), std::string::npos) << at_start;

    // As an additive it has count 0 at the first sample, so the second one fails.
    const std::string later = input_error_of([&] { contrast::compute_contrast_match(formula_based("Fe", "Si", sym)); });
    EXPECT_EQ(later.rfind("Could not estimate density at fraction 0.005 for ", 0), 0u) << later;
}

TEST(ContrastMatch, InputErrorsInCheckOrder) {
    struct Case {
        const char* name;
        ContrastMatchParams params;
        std::string message;
    };
    auto missing_density = two_phase("Fe", 7.87, "Si", 2.33, "Ti", 4.51, "", "abc");
    missing_density.b_density = std::nullopt;
    auto unknown_model = two_phase("Fe", 7.87, "Si", 2.33, "Ti", 4.51);
    unknown_model.model_key = "Two_phase";
    auto blank_with_unknown_model = formula_based("Fe", "Si", " ");
    blank_with_unknown_model.model_key = "x";
    const Case cases[] = {
        {"blank A", two_phase(" ", 7.87, "Si", 2.33, "Ti", 4.51), "Fill in formulas for A, B and additive A."},
        {"blank B", formula_based("Fe", "\t", "Ti"), "Fill in formulas for A, B and additive A."},
        {"blank additive A before the model", blank_with_unknown_model, "Fill in formulas for A, B and additive A."},
        {"missing density before bad additive-B text", missing_density,
         "Fill in all density fields (and valid moment for A)."},
        {"bad additive-B density", two_phase("Fe", 7.87, "Si", 2.33, "Ti", 4.51, "", "abc"),
         "Enter a valid density for additive B."},
        {"additive-B density without a finite SLD", two_phase("Fe", 7.87, "Si", 2.33, "Ti", 4.51, "Ni", "1.79e308"),
         "Enter a valid density for additive B."},
        {"infinite additive-B density", two_phase("Fe", 7.87, "Si", 2.33, "Ti", 4.51, "", "-inf"),
         "Enter a valid density for additive B."},
        {"unknown model", unknown_model, "Unknown composition model: Two_phase"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(input_error_of([&] { contrast::compute_contrast_match(c.params); }), c.message) << c.name;
}

TEST(ContrastMatch, OtherSldsThatAreNotFiniteNumbersPassThrough) {
    EXPECT_THROW(contrast::compute_contrast_match(two_phase("Fe", 1.79e308, "Si", 2.33, "Ti", 4.51)),
                 physics::NonFiniteResult);
    EXPECT_THROW(contrast::compute_contrast_match(two_phase("Fe", 7.87, "Si", 2.33, "Ni", 1.79e308, "Ti", "4.51")),
                 physics::NonFiniteResult);
}

TEST(ContrastMatch, UnreadableFormulaIsNotAnInputError) {
    EXPECT_THROW(contrast::compute_contrast_match(two_phase("Fe", 7.87, "Si)(", 2.33, "Ti", 4.51)),
                 elements::FormulaError);
    EXPECT_THROW(contrast::compute_contrast_match(formula_based("Fe", "Si", "Ti", "Zz9")), elements::FormulaError);
}

// ---------------------------------------------------------------- match table

TEST(MatchTable, StaysOnTheBranchOfThePreviousRow) {
    // B falls from 1 to 0 at f = 0.3, then rises to 2: most SLDs below 1 are
    // reached twice. A rises above 1 (only the right branch exists) and falls
    // back to 0.5: the rows must stay on the right branch.
    const Vec& f = panel_fractions();
    Vec a, b;
    for (double v : f) {
        a.push_back(0.5 + std::sin(std::numbers::pi * v));
        b.push_back(v <= 0.3 ? 1.0 - v / 0.3 : (v - 0.3) * 2.0 / 0.7);
    }
    const auto rows = contrast::build_match_table(f, a, b);
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_NEAR(rows.front().y, 0.3 * (1 - 0.5), 1e-9);          // first row: the smallest root
    EXPECT_NEAR(rows.back().y, 0.3 + 0.35 * rows.back().sld_a_mix, 1e-9);   // last row: still the right branch
    EXPECT_GT(rows.back().y, 0.3);
    for (const auto& row : rows) EXPECT_NEAR(row.sld_b_mix, row.sld_a_mix, 1e-9) << row.x;
}

TEST(MatchTable, RowsWithoutAMatchAreLeftOut) {
    const Vec f{0.0, 1.0};
    const auto rows = contrast::build_match_table(f, Vec{0.0, 2.0}, Vec{0.0, 1.0});
    ASSERT_EQ(rows.size(), 11u);   // A's mixture exceeds B's range beyond x = 0.5
    EXPECT_EQ(rows.back().x, 0.5);
    EXPECT_NEAR(rows.back().y, 1.0, 1e-12);
}
