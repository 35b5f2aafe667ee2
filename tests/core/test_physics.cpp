// Magnetic and compound SLD, number densities, density and moment estimates,
// and the preset tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>

#include "quarnel/core/physics.h"

namespace {

using elements::parse_formula;
using namespace physics;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(MagneticSld, Values) {
    // With moment, density and molar mass all 1, only the constant factor of the formula is left:
    // 6.02214076e23 × 2.695e-23 = 16.2297. Iron follows as 16.2297 × 2.22 × 7.87 / 55.845 =
    // 5.0775.
    EXPECT_NEAR(_magnetic_sld(1.0, 1.0, 1.0), 16.2296693482, 1e-9);
    EXPECT_DOUBLE_EQ(_magnetic_sld(1.0, 1.0, 1.0), 6.02214076e23 * 2.695e-23);
    EXPECT_NEAR(_magnetic_sld(2.22, 7.87, 55.845), 5.0775, 1e-4);
    // The result is linear in the moment, so reversing the moment flips only the sign.
    EXPECT_DOUBLE_EQ(_magnetic_sld(-2.22, 7.87, 55.845), -_magnetic_sld(2.22, 7.87, 55.845));
    EXPECT_EQ(_magnetic_sld(0.0, 7.87, 55.845), 0.0);
}

TEST(MagneticSld, ZeroMolarMassThrows) {
    EXPECT_THROW((void)_magnetic_sld(1.0, 1.0, 0.0), std::domain_error);
    // Negative zero counts as zero, and a zero moment does not excuse a zero mass at this level.
    // The shortcut for non-magnetic compounds belongs to _compute_compound_sld, tested below.
    EXPECT_THROW((void)_magnetic_sld(0.0, 1.0, -0.0), std::domain_error);
}

TEST(CompoundSld, TextAndParsedFormulaAgree) {
    const CompoundSld from_text = _compute_compound_sld("Fe2O3", 5.24, 5.0);
    const CompoundSld from_parsed = _compute_compound_sld(parse_formula("Fe2O3"), 5.24, 5.0);
    const auto nuclear = elements::formula_sld(parse_formula("Fe2O3"), 5.24);
    // Exact equality is meant: the three nuclear parts have to be those of formula_sld, with no
    // further arithmetic that could change the last bits.
    EXPECT_EQ(from_text.real, nuclear.real);
    EXPECT_EQ(from_text.imag, nuclear.imag);
    EXPECT_EQ(from_text.incoh, nuclear.incoh);
    // The moment belongs to one formula unit as written.
    EXPECT_DOUBLE_EQ(from_text.magnetic, _magnetic_sld(5.0, 5.24, parse_formula("Fe2O3").formula_mass()));
    EXPECT_EQ(from_parsed.real, from_text.real);
    EXPECT_EQ(from_parsed.magnetic, from_text.magnetic);
}

TEST(CompoundSld, ZeroMomentIsExactlyNonMagnetic) {
    // A formula of zero mass would make any magnetic computation divide by zero.
    EXPECT_EQ(_compute_compound_sld("Fe0", 7.87).magnetic, 0.0);
    EXPECT_EQ(_compute_compound_sld("Fe0", 7.87, 0.0).magnetic, 0.0);
    EXPECT_EQ(_compute_compound_sld("Fe0", 7.87, -0.0).magnetic, 0.0);
    // Any other moment does reach the division by the formula mass, which is 0 for "Fe0", and ends
    // in the same exception type as _magnetic_sld itself.
    EXPECT_THROW((void)_compute_compound_sld("Fe0", 7.87, 1.0), std::domain_error);
}

TEST(CompoundSld, ErrorsReachTheCaller) {
    // Written as try and catch because the message is checked as well as the type. FAIL is reached
    // only if nothing was thrown.
    try {
        (void)_compute_compound_sld("Xx2O", 1.0);
        FAIL();
    } catch (const elements::FormulaError& e) {
        EXPECT_EQ(std::string(e.what()), "Unknown element 'Xx'");
    }
    // Polonium is a known element that lacks scattering data, so it raises its own exception type
    // instead of the unknown-element error.
    EXPECT_THROW((void)_compute_compound_sld("PoO2", 1.0), elements::NoNeutronData);
}

TEST(CompoundSld, ResultsThatAreNotFiniteNumbersAreRefusedNamingFormulaAndDensity) {
    using Quantity = NonFiniteResult::Quantity;
    struct Case {
        const char* formula;
        double density, moment;
        Quantity quantity;
        const char* message;
    };
    // The largest double is about 1.798e308. Iron has an SLD of about 1.019 per g/cm3, so 1.79e308
    // would give 1.82e308. Its magnetic SLD is about 2.29 per unit of moment at 7.874 g/cm3, so a
    // moment of 1e308 overflows while the nuclear part is still fine. The quantity in the
    // exception tells which of the two failed.
    const Case cases[] = {
        {"O", 1.7e308, 0.0, Quantity::nuclear_sld, "SLD of 'O' at density 1.7e+308 g/cm3 is not a finite number"},
        {"Fe2O3", kInf, 0.0, Quantity::nuclear_sld, "SLD of 'Fe2O3' at density inf g/cm3 is not a finite number"},
        {"H2O", kNaN, 0.0, Quantity::nuclear_sld, "SLD of 'H2O' at density nan g/cm3 is not a finite number"},
        // Iron's SLD at 1e308 g/cm3 is about 1.02e308, still a number; at 1.79e308 it is not.
        {"Fe", 1.79e308, 2.22, Quantity::nuclear_sld, "SLD of 'Fe' at density 1.79e+308 g/cm3 is not a finite number"},
        {"Fe", 7.874, 1e308, Quantity::magnetic_sld,
         "Magnetic SLD of 'Fe' at density 7.874 g/cm3 and moment 1e+308 is not a finite number"},
        {"Fe", 7.874, kInf, Quantity::magnetic_sld,
         "Magnetic SLD of 'Fe' at density 7.874 g/cm3 and moment inf is not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            (void)_compute_compound_sld(c.formula, c.density, c.moment);
            // ADD_FAILURE records the failure and lets the loop go on, where FAIL would leave the
            // test and hide the remaining cases.
            ADD_FAILURE() << "no failure";
        } catch (const NonFiniteResult& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.quantity(), c.quantity);
        }
    }
    const double iron_per_density = _compute_compound_sld("Fe", 7.874).real / 7.874;
    // The tolerance is relative to the expected value, since neighbouring doubles near 1e308 lie
    // about 2e292 apart and a fixed small tolerance would demand bit equality.
    EXPECT_NEAR(_compute_compound_sld("Fe", 1e308).real, iron_per_density * 1e308, 1e-12 * iron_per_density * 1e308);
    // The formula SLD itself refuses too, and the failure is no input error.
    EXPECT_THROW((void)elements::formula_sld(parse_formula("O"), 1.7e308), NonFiniteResult);
    // Checked at compile time: a handler for InputError must not catch this failure, so callers
    // that want to report it have to name NonFiniteResult or a base it does have.
    static_assert(!std::is_base_of_v<InputError, NonFiniteResult>);
}

TEST(CompoundSld, TinyFormulaUnitsKeepTheirMagneticSld) {
    // A mass per formula unit of 1e-20 Fe is about 1e-42 g: the magnetic SLD
    // of one such unit with 1e-20 of iron's moment is iron's.
    const CompoundSld iron = _compute_compound_sld("Fe", 7.874, 2.22);
    // Count and moment shrink by the same factor, which cancels in moment / mass: 2.22e-20 /
    // 55.845e-20 equals 2.22 / 55.845.
    const CompoundSld tiny = _compute_compound_sld("Fe1e-20", 7.874, 2.22e-20);
    EXPECT_NEAR(tiny.magnetic, iron.magnetic, 1e-12 * iron.magnetic);
}

TEST(SymbolFromAtom, IsotopesGiveTheirElement) {
    EXPECT_EQ(_symbol_from_atom(*elements::find_element("Fe")), "Fe");
    // The mass number is dropped: Fe[56] gives "Fe", and hydrogen-2 gives "H", not "D". The moment
    // table is keyed by plain element symbols, so isotopes find their element's entry this way.
    EXPECT_EQ(_symbol_from_atom(elements::find_element("Fe")->isotope(56)), "Fe");
    EXPECT_EQ(_symbol_from_atom(elements::find_element("H")->isotope(2)), "H");
}

TEST(NumberDensity, FormulaUnits) {
    EXPECT_NEAR(*_formula_unit_number_density("Fe", 7.87), 0.084867, 1e-6);
    // 6.02214076e23 × 7.87 / 55.845 is about 8.4867e22 formula units per cm³; the factor 1e-24
    // turns that into 0.084867 per Å³.
    EXPECT_DOUBLE_EQ(*_formula_unit_number_density("Fe", 7.87), 6.02214076e23 * 7.87 / 55.845 * 1e-24);
    // Here bad input gives an empty optional, whereas _compute_compound_sld throws for the same
    // unknown element. The last pair has a valid density but a formula mass of 0, which would be
    // the divisor.
    for (const auto& [text, density] : std::initializer_list<std::pair<const char*, double>>{
             {"Fe", 0.0}, {"Fe", -1.0}, {"Fe", kNaN}, {"Fe", kInf}, {"Xx", 1.0}, {"", 1.0}, {"Fe0", 7.87}}) {
        SCOPED_TRACE(std::string(text) + " " + std::to_string(density));
        EXPECT_FALSE(_formula_unit_number_density(text, density).has_value());
    }
}

TEST(NumberDensity, Atoms) {
    // H2O has 2 + 1 = 3 atoms per formula unit, hence the factor.
    EXPECT_DOUBLE_EQ(*_atomic_number_density("H2O", 1.0), 3.0 * *_formula_unit_number_density("H2O", 1.0));
    // Only positive counts count as atoms.
    EXPECT_DOUBLE_EQ(*_atomic_number_density("Fe(Si)0", 7.87), *_formula_unit_number_density("Fe(Si)0", 7.87));
    EXPECT_FALSE(_atomic_number_density("Xx", 1.0).has_value());
    EXPECT_FALSE(_atomic_number_density("H2O", 0.0).has_value());
}

TEST(NumberDensity, ScalingEveryCountChangesNoAtomicNumberDensity) {
    // Scaling the counts multiplies the atoms per unit and divides the units per volume by the
    // same factor. The extreme exponents make sure that no intermediate product overflows or
    // vanishes before the two cancel.
    for (const auto& [text, scaled, density] : {std::tuple{"Fe", "Fe1e-300", 7.874},
                                                std::tuple{"Fe2O3", "(Fe2O3)1e-200", 5.24},
                                                std::tuple{"H2O", "(H2O)1e200", 1.0}}) {
        SCOPED_TRACE(scaled);
        const double expected = *_atomic_number_density(text, density);
        const std::optional<double> actual = _atomic_number_density(scaled, density);
        ASSERT_TRUE(actual.has_value());
        // A relative tolerance, because the rounding differs between the scaled and the plain
        // formula even though the exact results agree.
        EXPECT_NEAR(*actual, expected, 1e-12 * expected);
    }
    // Formula units of 1e-300 Fe: about 8.5e298 per Å³, which still fits.
    EXPECT_NEAR(*_formula_unit_number_density("Fe1e-300", 7.874) * 1e-300,
                *_formula_unit_number_density("Fe", 7.874), 1e-12);
    // Too many to represent: no value rather than infinity.
    EXPECT_FALSE(_formula_unit_number_density("Fe1e-300", 1e300).has_value());
}

TEST(NumberDensity, Mixture) {
    const double n_base = *_atomic_number_density("Si", 2.33);
    const double n_add = *_atomic_number_density("Fe", 7.87);
    // At fractions 0 and 1 the result must equal the pure material exactly, hence EXPECT_EQ; in
    // between it is the volume-weighted mean, checked to a few units in the last place.
    EXPECT_EQ(_mix_atomic_number_density("Si", 2.33, "Fe", 7.87, 0.0), n_base);
    EXPECT_EQ(_mix_atomic_number_density("Si", 2.33, "Fe", 7.87, 1.0), n_add);
    EXPECT_DOUBLE_EQ(*_mix_atomic_number_density("Si", 2.33, "Fe", 7.87, 0.25), 0.75 * n_base + 0.25 * n_add);
    EXPECT_EQ(_additive_atomic_fraction("Si", 2.33, "Fe", 7.87, 0.0), 0.0);
    EXPECT_EQ(_additive_atomic_fraction("Si", 2.33, "Fe", 7.87, 1.0), 1.0);
    // n_base 0.1 and n_add 0.05 at fraction 0.25 give 0.0125 / 0.0875.
    const double base_density = 0.1 / *_atomic_number_density("Si", 1.0);
    // Number density is proportional to mass density, so dividing the wanted value by the value at
    // 1 g/cm³ gives the mass density that produces it. That lets the next check use round number
    // densities.
    const double add_density = 0.05 / *_atomic_number_density("Fe", 1.0);
    // The additive brings 0.25 × 0.05 = 0.0125 and the base 0.75 × 0.1 = 0.075 atoms per Å³, so
    // the additive's share is 0.0125 / 0.0875 = 1/7, well below its volume fraction.
    EXPECT_NEAR(*_additive_atomic_fraction("Si", base_density, "Fe", add_density, 0.25), 1.0 / 7.0, 1e-12);
    // Fractions outside [0, 1] give no value even for formulas that cannot be parsed.
    for (const double f : {1.5, -0.1, kNaN, kInf}) {
        SCOPED_TRACE(f);
        EXPECT_FALSE(_mix_atomic_number_density("Xx", 1.0, "Yy", 1.0, f).has_value());
        EXPECT_FALSE(_additive_atomic_fraction("Xx", 1.0, "Yy", 1.0, f).has_value());
    }
    // A fraction of 0 does not excuse a bad additive: both materials must give a number density
    // before they are mixed.
    EXPECT_FALSE(_mix_atomic_number_density("Si", 2.33, "Xx", 1.0, 0.0).has_value());
    EXPECT_FALSE(_additive_atomic_fraction("Si", 0.0, "Fe", 7.87, 0.5).has_value());
}

// Element records made up for the estimate tests.
elements::Element made_up(const char* symbol, double mass, std::optional<double> density,
                          std::optional<int> mass_number = std::nullopt) {
    // The formula symbol is set to the plain symbol even when a mass number is given; the mass
    // number alone marks the record as an isotope.
    elements::Element e;
    e.symbol = symbol;
    e.formula_symbol = symbol;
    e.mass = mass;
    e.density = density;
    e.mass_number = mass_number;
    return e;
}

TEST(DensityEstimate, OwnDensityWins) {
    EXPECT_EQ(_estimate_formula_density(parse_formula("H2O@1.0")), 1.0);
    // A formula of one element takes the tabulated density, whatever its count.
    EXPECT_EQ(_estimate_formula_density(parse_formula("Fe2")), 7.874);
    // A density of 0 written in the formula is a value, not a missing one, so it must not fall
    // through to an estimate.
    EXPECT_EQ(_estimate_formula_density(parse_formula("Fe2O3@0")), 0.0);
}

TEST(DensityEstimate, AdditiveMolarVolumes) {
    const auto a = made_up("Aa", 55.845, 7.87);
    const auto b = made_up("Bb", 28.085, 2.33);
    elements::ParsedFormula f;
    // The formula refers to the elements by address, so a and b have to outlive it; declaring them
    // first takes care of that.
    f.atom_counts = {{&a, 1.0}, {&b, 1.0}};
    // Each element adds its mass over its density: 55.845 / 7.87 + 28.085 / 2.33 = 7.0960 +
    // 12.0536 = 19.1496 cm³ for 83.93 g, which gives 4.3829 g/cm³.
    EXPECT_NEAR(*_estimate_formula_density(f), 83.93 / 19.1496, 1e-4);
    EXPECT_NEAR(*_estimate_formula_density(f), 4.3829, 1e-4);

    // A mixture with one kind of atom: m ÷ (m ÷ ρ).
    const auto iron = 2.0 * parse_formula("Fe");
    EXPECT_DOUBLE_EQ(*_estimate_formula_density(iron), 7.874);

    // An isotope without a density of its own takes its element's.
    const auto iso = made_up("Fe", 55.9, std::nullopt, 56);
    elements::ParsedFormula g;
    g.atom_counts = {{&iso, 1.0}};
    // The borrowed density is used as it stands, not scaled to the isotope's mass: 55.9 / (55.9 /
    // 7.874) is 7.874 again.
    EXPECT_DOUBLE_EQ(*_estimate_formula_density(g), 7.874);
}

TEST(DensityEstimate, NoValue) {
    const auto at = elements::find_element("At");  // no tabulated density
    const auto fe = elements::find_element("Fe");
    const auto zero = made_up("Zz", 10.0, 0.0);
    struct Case {
        const char* name;
        const elements::Element* atom;
        double count;
        bool value;
    };
    // A missing or zero density spoils the estimate only if the atom has a positive count. With a
    // count of 0 or -1 the atom is left out, and the iron present in each case still gives a
    // value.
    for (const Case& c : {Case{"no density", at, 1.0, false}, Case{"zero density", &zero, 1.0, false},
                          Case{"no density, count 0", at, 0.0, true}, Case{"no density, count -1", at, -1.0, true},
                          Case{"zero density, count 0", &zero, 0.0, true}}) {
        SCOPED_TRACE(c.name);
        elements::ParsedFormula f;
        f.atom_counts = {{fe, 1.0}, {c.atom, c.count}};
        EXPECT_EQ(_estimate_formula_density(f).has_value(), c.value);
    }
    // Without any atom of positive count there is neither mass nor volume to divide, so the result
    // is empty rather than NaN.
    EXPECT_FALSE(_estimate_formula_density(0.0 * parse_formula("Fe2O3")).has_value());
    EXPECT_FALSE(_estimate_formula_density(elements::ParsedFormula{}).has_value());
}

TEST(MomentEstimate, StoichiometricSum) {
    struct Case {
        const char* text;
        std::optional<double> moment;
    };
    // Each element with a preset moment adds count × moment, so GdCo5 gives 7.63 + 5 × 1.72 =
    // 16.23. Elements outside the table add nothing. No value means that no tabulated element
    // occurs; iron with count 0 does occur, so "(Fe)0Si" gives 0.0.
    for (const Case& c : {Case{"Fe2O3", 4.44}, Case{"Si", std::nullopt}, Case{"FeSi", 2.22},
                          Case{"Fe[56]2", 4.44}, Case{"GdCo5", 7.63 + 5 * 1.72}, Case{"(Fe)0Si", 0.0},
                          Case{"Er", 9.0}, Case{"H2O", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        const auto m = _estimate_formula_moment(parse_formula(c.text));
        // Fatal, so that the comparison below never dereferences an expected moment that is
        // absent.
        ASSERT_EQ(m.has_value(), c.moment.has_value());
        if (m) {
            EXPECT_NEAR(*m, *c.moment, 1e-12);
        }
    }
    const auto mix = 0.5 * parse_formula("Fe") + 0.5 * parse_formula("Co");
    EXPECT_NEAR(*_estimate_formula_moment(mix), 1.97, 1e-12);
    // Negative counts keep their sign in this sum, unlike in the density estimate, which leaves
    // them out.
    EXPECT_NEAR(*_estimate_formula_moment(-1.0 * parse_formula("Fe")), -2.22, 1e-12);
}

TEST(Presets, MagneticMoments) {
    const std::pair<const char*, double> expected[] = {{"Fe", 2.22}, {"Co", 1.72}, {"Ni", 0.61}, {"Gd", 7.63},
                                                       {"Dy", 10.2}, {"Tb", 9.34}, {"Ho", 10.6}, {"Er", 9.0}};
    // The size check is fatal because the loop below indexes expected with a counter and would run
    // past its end if the table grew.
    ASSERT_EQ(MAGNETIC_MOMENTS.size(), 8u);
    std::size_t i = 0;
    // Walking both lists in step checks the order of the table as well as its contents.
    for (const auto& [symbol, moment] : MAGNETIC_MOMENTS) {
        EXPECT_EQ(symbol, expected[i].first);
        EXPECT_EQ(moment, expected[i].second);
        ++i;
    }
    EXPECT_FALSE(MAGNETIC_MOMENTS.contains("Mn"));
    // Lookup is case-sensitive, so the symbol has to be spelled as in the formula notation.
    EXPECT_FALSE(MAGNETIC_MOMENTS.contains("fe"));
}

TEST(Presets, ScanAndBilayerRows) {
    ASSERT_EQ(SILICIDE_PRESETS.size(), 7u);
    EXPECT_EQ(SILICIDE_PRESETS[0].label, "Mo-Si");
    // The water row shows which density belongs to which component: density_x1 is that of
    // component_a and density_x0 that of component_b.
    const SilicidePreset& water = SILICIDE_PRESETS[5];
    EXPECT_EQ(water.label, "H2O-D2O");
    EXPECT_EQ(water.component_a, "H2O");
    EXPECT_EQ(water.density_x1, 1.0);
    EXPECT_EQ(water.component_b, "D2O");
    EXPECT_EQ(water.density_x0, 1.105);
    EXPECT_EQ(SILICIDE_PRESETS[6].component_a, "B[11]4C");
    EXPECT_EQ(SILICIDE_PRESETS[6].density_x1, 2.52);

    ASSERT_EQ(BILAYER_PRESETS.size(), 6u);
    const char* labels[] = {"Ni/Ti", "Fe/Si", "Ti/Zr", "Fe/Cr", "Co/Cu", "B[10]/B[11]"};
    for (std::size_t i = 0; i < BILAYER_PRESETS.size(); ++i) EXPECT_EQ(BILAYER_PRESETS[i].label, labels[i]);
    EXPECT_EQ(BILAYER_PRESETS[2].layer1_moment, 0.0);
    EXPECT_EQ(BILAYER_PRESETS[5].layer1_moment, 0.0);
    EXPECT_EQ(BILAYER_PRESETS[4].layer2_density, 8.96);
    // The boron isotopes at natural boron's number density (2.34 g/cm³ scaled
    // by the isotope's mass; the masses are periodictable's).
    EXPECT_NEAR(BILAYER_PRESETS[5].layer1_density, 2.34 * 10.012937 / 10.811, 1e-12);
    // Equal number densities make mass density follow the atomic mass: 2.34 × 10.012937 / 10.811
    // is about 2.167 g/cm³ for boron-10, and the same with 11.0093055 about 2.383 for boron-11.
    EXPECT_NEAR(BILAYER_PRESETS[5].layer2_density, 2.34 * 11.0093055 / 10.811, 1e-12);

    // Every preset formula parses and has scattering data.
    for (const auto& p : SILICIDE_PRESETS) {
        EXPECT_NO_THROW((void)_compute_compound_sld(p.component_a, p.density_x1)) << p.label;
        EXPECT_NO_THROW((void)_compute_compound_sld(p.component_b, p.density_x0)) << p.label;
    }
    // The first layer is tried with its moment as well; the second is used without one, so its
    // moment stays at the default of 0.
    for (const auto& p : BILAYER_PRESETS) {
        EXPECT_NO_THROW((void)_compute_compound_sld(p.layer1_formula, p.layer1_density, p.layer1_moment)) << p.label;
        EXPECT_NO_THROW((void)_compute_compound_sld(p.layer2_formula, p.layer2_density)) << p.label;
    }
}

TEST(IdealMixtureDensity, VolumesAddPerFormulaUnit) {
    const auto h2o = parse_formula("H2O");
    const auto d2o = parse_formula("D2O");
    // Mass over density is the volume of one mole of formula units in cm³, about 18.015 for H2O
    // and 20.028 / 1.105 = 18.125 for D2O.
    const double v_h = h2o.formula_mass() / 1.0, v_d = d2o.formula_mass() / 1.105;
    struct Case {
        const char* name;
        double a_density, a_units, b_density, b_units;
        std::optional<double> expected;
    };
    // Half and half gives about 19.02 g in 18.07 cm³, so 1.053 g/cm³. Only the ratio of the counts
    // matters, so 3 and 3 give the same. A part with count 0 is ignored, and the other then keeps
    // even a density of 0; in a real mixture that density would mean an infinite volume. Counts of
    // -0.5 and 1.5 are refused although they add up to 1.
    const Case cases[] = {
        {"half and half", 1.0, 0.5, 1.105, 0.5,
         (0.5 * h2o.formula_mass() + 0.5 * d2o.formula_mass()) / (0.5 * v_h + 0.5 * v_d)},
        {"counts, not fractions", 1.0, 3.0, 1.105, 3.0,
         (h2o.formula_mass() + d2o.formula_mass()) / (v_h + v_d)},
        {"one part alone keeps its density exactly", 1.0, 1.0, 1.105, 0.0, 1.0},
        {"the other part alone", 1.0, 0.0, 1.105, 1.0, 1.105},
        {"a part alone at density 0", 0.0, 1.0, 1.105, 0.0, 0.0},
        {"a part of density 0 mixes with nothing", 0.0, 0.5, 1.105, 0.5, std::nullopt},
        {"negative density", -1.0, 0.5, 1.105, 0.5, std::nullopt},
        {"no part", 1.0, 0.0, 1.105, 0.0, std::nullopt},
        {"negative count", 1.0, -0.5, 1.105, 1.5, std::nullopt},
        {"not a number", kNaN, 0.5, 1.105, 0.5, std::nullopt},
        {"infinite", kInf, 0.5, 1.105, 0.5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> d = ideal_mixture_density(h2o, c.a_density, c.a_units, d2o, c.b_density, c.b_units);
        ASSERT_EQ(d.has_value(), c.expected.has_value());
        if (d) {
            // Doubles just above 1 are 2.2e-16 apart, so this tolerance leaves room for only a few
            // rounding errors.
            EXPECT_NEAR(*d, *c.expected, 1e-15);
        }
    }
}

}  // namespace
