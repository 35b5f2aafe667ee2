// The material library: its data against the package it was exported from
// (tests/data/material_reference.tsv, written by tools/export_materials.py),
// the lookup by composition, the density estimate with its source, the search
// by name, and quarnel-sld's use of them as a separate process.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "quarnel/core/materials.h"
#include "quarnel/core/physics.h"
#include "reference_table.h"
#include "tool_process.h"

namespace {

using elements::parse_formula;

// One row of the exported table: the package's name, density and composition for a material. The
// library test pairs it with the library entry at the same index. The fractions are kept as the
// table gives them and need not sum to 1, so the test divides by their sum.
struct Reference {
    std::string name;
    double density = 0.0;
    std::map<std::string, double> mass_fractions;   // element symbol -> mass fraction
};

// Keeps the rows in table order, because the comparison goes by index and not by name. A row
// without a density column throws from at(), and a density that is not a number throws from
// std::stod, so a damaged table fails the test that loads it.
std::vector<Reference> load_references() {
    std::vector<Reference> refs;
    for (const auto& f : reference_rows("material_reference.tsv")) {
        Reference r{.name = f.at(0), .density = std::stod(f.at(1)), .mass_fractions = {}};
        // Symbols and fractions alternate from field 2 on: a row of six fields gives pairs at i =
        // 2 and i = 4. The bound i + 1 < f.size() keeps f[i + 1] inside the row, so a last symbol
        // without a number is dropped.
        for (std::size_t i = 2; i + 1 < f.size(); i += 2) r.mass_fractions[f[i]] = std::stod(f[i + 1]);
        refs.push_back(r);
    }
    return refs;
}

// Exact, case-sensitive lookup that does not go through the search functions under test. The
// pointer refers to the library's own entry, and it is null for an unknown name. The callers
// dereference it at once, so they must spell the name as the library does.
const physics::Material* by_name(std::string_view name) {
    for (const physics::Material& m : physics::material_library())
        if (m.name == name) return &m;
    return nullptr;
}

// Every exported material keeps the package's name and density, and its
// formula gives back the package's element mass fractions: to 1e-6 for counts
// written as atom fractions, to 1e-4 for the small whole counts that replace
// them when they fit that well (the level of the package's rounding and of its
// atomic masses against the program's).
TEST(MaterialLibrary, FormulasGiveThePackagesMassFractionsAndDensities) {
    const std::vector<Reference> refs = load_references();
    const std::span<const physics::Material> library = physics::material_library();
    ASSERT_EQ(refs.size(), 180u);
    // Asserted rather than expected: the loop indexes the library with the reference's index, and
    // a shorter library would be read past its end.
    ASSERT_EQ(library.size(), refs.size());
    EXPECT_EQ(physics::material_data_source_version(), "xraylib 4.0.0");
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const Reference& ref = refs[i];
        const physics::Material& m = library[i];
        SCOPED_TRACE(ref.name + " = " + std::string(m.formula));
        EXPECT_EQ(m.name, ref.name);
        // Exact equality is meant: the library must hold the same double that std::stod reads from
        // the table.
        EXPECT_EQ(m.density, ref.density);

        const elements::ParsedFormula f = parse_formula(m.formula);
        // Library formulas carry no "@" density of their own; the density is a separate field,
        // which material_formula_text appends.
        EXPECT_FALSE(f.density.has_value());
        std::map<std::string, double> masses;
        // Mass per element is count times atomic mass, summed by symbol. For H2O, hydrogen gives 2
        // * 1.00794 = 2.01588 of 18.01528, a mass fraction of 0.1119.
        for (const auto& [atom, count] : f.atom_counts) masses[atom->symbol] += count * atom->mass;
        double reference_sum = 0.0;
        for (const auto& [symbol, w] : ref.mass_fractions) reference_sum += w;
        // A decimal point in the formula marks counts written as atom fractions, which get the
        // tight tolerance; "H2O" has none and gets 1e-4.
        const double tolerance = m.formula.find('.') == std::string_view::npos ? 1e-4 : 1e-6;
        // Equal sizes, together with finding each reference symbol below, prove that both sides
        // name the same elements. The size alone would let one element stand in for another.
        ASSERT_EQ(masses.size(), ref.mass_fractions.size());
        for (const auto& [symbol, w] : ref.mass_fractions) {
            // Has to come before masses[symbol], which would insert a zero for a missing element
            // and turn the failure into a misleading number.
            ASSERT_TRUE(masses.count(symbol)) << symbol;
            EXPECT_NEAR(masses[symbol] / f.formula_mass(), w / reference_sum, tolerance) << symbol;
        }
    }
}

// Matching works on atom fractions, so the order of atoms and a common factor in the counts do not
// matter. For D2O the expected density is water's times the ratio of the formula masses, 20.0276 /
// 18.0153 = 1.1117, that is, the same number of molecules per volume.
TEST(MaterialLibrary, CommonMaterialsGetTheirLibraryDensity) {
    // Isotope masses as tabulated: deuterium, and natural hydrogen and oxygen.
    const double d2o_ratio = (2 * 2.014101778 + 15.9994) / (2 * 1.00794 + 15.9994);
    struct Case {
        const char* formula;
        const char* material;
        double density;
    };
    // The alkanes show why the closest material must win: carbon is 6/20 = 0.3000 of the atoms in
    // C6H14 and 7/23 = 0.3043 in C7H16. The two differ by 0.0043, inside the tolerance of 0.005,
    // so taking the first match could return the wrong one.
    const Case cases[] = {
        {"H2O", "Water, Liquid", 1.0},  // not water vapour: of equal compositions the densest
        {"D2O", "Water, Liquid", 1.0 * d2o_ratio},
        {"SiO2", "Silicon Dioxide", 2.32},
        {"Fe2O3", "Ferric Oxide", 5.2},
        {"O3Fe2", "Ferric Oxide", 5.2},
        {"(Fe2O3)2(Si)0", "Ferric Oxide", 5.2},  // atoms with count 0 are left out
        {"CH2", "Polyethylene", 0.94},
        {"C2H4", "Polyethylene", 0.94},
        {"C22H10N2O5", "Kapton Polyimide Film", 1.42},
        {"Fe3O3", "Ferrous Oxide", 5.7},
        {"C8H8", "Polystyrene", 1.06},
        // Several materials within the tolerance: the closest wins.
        {"C6H14", "N-Hexane", 0.6603},
        {"C7H16", "N-Heptane", 0.68376},
        {"C8H18", "Octane, Liquid", 0.7026},
        {"C24H50", "Paraffin Wax", 0.93},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const std::optional<physics::MaterialMatch> match = physics::match_material(parse_formula(c.formula));
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->material->name, c.material);
        EXPECT_NEAR(match->density, c.density, 1e-9 * c.density);
    }
}

// The material is chosen by element, whatever the isotopes, and its density is then scaled by mass
// at an unchanged number of formula units per volume. C8D8 weighs about 112.20 against 104.15 for
// C8H8, so polystyrene's 1.06 becomes about 1.14.
TEST(MaterialLibrary, IsotopesScaleTheDensityByTheirMass) {
    const elements::ParsedFormula natural = parse_formula("C8H8");
    for (const char* text : {"C8D8", "C8H4D4", "B[11]4C", "Fe[56]2O3"}) {
        SCOPED_TRACE(text);
        const elements::ParsedFormula f = parse_formula(text);
        const auto match = physics::match_material(f);
        ASSERT_TRUE(match.has_value());
        // The same counts with every atom replaced by its natural element.
        elements::ParsedFormula plain;
        // An isotope's symbol is that of its element, so looking the symbol up again gives the
        // natural atom. The counts stay the same, which leaves the mass ratio as the sole
        // difference between the two formulas.
        for (const auto& [atom, count] : f.atom_counts)
            plain.atom_counts.emplace_back(elements::find_element(atom->symbol), count);
        EXPECT_NEAR(match->density, match->material->density * f.formula_mass() / plain.formula_mass(), 1e-12);
        // Guards against a match that ignores the isotopes: each formula in the list has a mass
        // different from its natural counterpart, so an unscaled density is an error.
        EXPECT_NE(match->density, match->material->density);
    }
    EXPECT_EQ(physics::match_material(parse_formula("C8D8"))->material->name, "Polystyrene");
    EXPECT_GT(physics::match_material(parse_formula("C8D8"))->density, physics::match_material(natural)->density);
}

// These are near misses as well as plain strangers. In CH2Xe0.02 the carbon and hydrogen still fit
// polyethylene, but xenon is 0.02 / 3.02 = 0.0066 of the atoms, above the tolerance, so an atom
// the material lacks must count as a deviation too.
TEST(MaterialLibrary, FormulasOutsideTheToleranceDoNotMatch) {
    for (const char* text : {"Fe2O3H", "Fe2O3Si", "Fe2O4", "Fe", "Si", "D", "H2O2", "CH2Xe0.02"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(physics::match_material(parse_formula(text)).has_value());
    }
    // The tolerance is an absolute 0.005 in every atom fraction: polyethylene
    // with one nitrogen in 202 atoms (0.00495) matches, one in 199 (0.00503)
    // does not.
    const auto inside = physics::match_material(parse_formula("C67H134N"));
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(inside->material->name, "Polyethylene");
    // The deviation is the largest difference over the atoms, not their sum. Against CH2, carbon
    // is off by 0.0017 and hydrogen by 0.0033, while nitrogen is off by its whole fraction, 1/202
    // = 0.00495.
    EXPECT_NEAR(inside->deviation, 1.0 / 202.0, 1e-12);
    EXPECT_FALSE(physics::match_material(parse_formula("C66H132N")).has_value());
}

// Atom fractions need a positive total and no negative count. With counts of zero there is nothing
// to divide by. With each count of H2O negated the signs cancel and the fractions look like
// water's, so the counts themselves have to be checked.
TEST(MaterialLibrary, FormulasWithoutACompositionDoNotMatch) {
    EXPECT_FALSE(physics::match_material(parse_formula("(H2O)0")).has_value());
    EXPECT_FALSE(physics::match_material(elements::ParsedFormula{}).has_value());
    EXPECT_FALSE(physics::match_material(-1.0 * parse_formula("H2O")).has_value());
    elements::ParsedFormula negative = parse_formula("H2O2");
    // One negative count can leave a positive total: 2 and -1 sum to 1, which would give fractions
    // of 2 and -1.
    negative.atom_counts.back().second = -1.0;
    EXPECT_FALSE(physics::match_material(negative).has_value());
}

// The order of precedence is the typed value, the density written in the formula, the library,
// then an estimate from the elements. Each step is used when the ones before it give nothing, and
// the source is reported along with the value.
TEST(ResolveDensity, TypedElseFormulaElseLibraryElseEstimate) {
    struct Case {
        const char* formula;
        std::optional<double> typed;
        physics::DensitySource source;
        double value;
        const char* text;
    };
    // The estimate adds the volumes of the pure elements: 83.9305 g over 7.092 + 12.054 cm³ gives
    // 4.3837 g/cm³.
    const double fesi = (55.845 + 28.0855) / (55.845 / 7.874 + 28.0855 / 2.33);
    // periodictable's formula("D2O", natural_density=1.0).density: water's
    // density at the same number density of molecules.
    const double heavy_water = 1.1117009314315403;
    // A density of 0 counts as given, whether typed or written after "@"; treating it as absent
    // would fall through to the library. HDO's expected value is the mean of the H2O and D2O
    // densities because its mass is the mean of theirs.
    const Case cases[] = {
        {"H2O", 1.05, physics::DensitySource::typed, 1.05, "typed"},            // the field wins over everything
        {"H2O@1.1", 0.0, physics::DensitySource::typed, 0.0, "typed"},
        {"H2O", std::nullopt, physics::DensitySource::library, 1.0, "NIST: Water, Liquid"},
        {"Fe2O3", std::nullopt, physics::DensitySource::library, 5.2, "NIST: Ferric Oxide"},
        {"D2O", std::nullopt, physics::DensitySource::library, heavy_water,
         "NIST: Water, Liquid, scaled by isotope mass"},
        {"HDO", std::nullopt, physics::DensitySource::library, (1.0 + heavy_water) / 2.0,
         "NIST: Water, Liquid, scaled by isotope mass"},
        {"Fe2O3@5.24", std::nullopt, physics::DensitySource::formula, 5.24, "formula"},
        {"H2O@0", std::nullopt, physics::DensitySource::formula, 0.0, "formula"},
        {"FeSi", std::nullopt, physics::DensitySource::elements, fesi, "elements"},
        {"Si", std::nullopt, physics::DensitySource::elements, 2.33, "elements"},   // the element's tabulated density
        {"Si@2.5", std::nullopt, physics::DensitySource::formula, 2.5, "formula"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const std::optional<physics::ResolvedDensity> d = physics::resolve_density(parse_formula(c.formula), c.typed);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->source, c.source);
        // The tolerance is relative, so for the cases with value 0 it is 0 and the result must be
        // exactly 0.
        EXPECT_NEAR(d->value, c.value, 1e-12 * c.value);
        EXPECT_EQ(physics::density_source_text(*d), c.text);
        EXPECT_EQ(d->material.empty(), c.source != physics::DensitySource::library);
    }

    // A formula read from a library name brings that material's density.
    elements::ParsedFormula named = parse_formula("C8H8@1.06");
    // With the material name set, the same density is credited to the library; without it, a
    // density after "@" is reported as "formula".
    named.material_name = "Polystyrene";
    const std::optional<physics::ResolvedDensity> d = physics::resolve_density(named);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->value, 1.06);
    EXPECT_EQ(physics::density_source_text(*d), "NIST: Polystyrene");
    EXPECT_EQ(physics::resolve_density(named, 1.2)->source, physics::DensitySource::typed);

    // A density that is not a finite number of 0 or more is none.
    elements::ParsedFormula infinite = parse_formula("H2O");
    // An invalid density does not fall back to the library, although H2O by itself would match
    // liquid water.
    infinite.density = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(physics::resolve_density(infinite).has_value());
    // Neither a library material nor elements with densities.
    EXPECT_FALSE(physics::resolve_density(parse_formula("At")).has_value());
    EXPECT_FALSE(physics::resolve_density(parse_formula("AtO2")).has_value());
}

TEST(MaterialSearch, FindsMaterialsByWordsOfTheirName) {
    // Copies the names out in the order found, so that the comparisons below check the ranking as
    // well as the set.
    auto names = [](std::string_view query) {
        std::vector<std::string> result;
        for (const physics::Material* m : physics::find_materials(query)) result.emplace_back(m->name);
        return result;
    };
    EXPECT_EQ(names("water"), (std::vector<std::string>{"Water, Liquid", "Water Vapor"}));
    // Case and surrounding spaces are ignored, and a query word may be just the start of a word in
    // the name.
    EXPECT_EQ(names("  WATER liq "), (std::vector<std::string>{"Water, Liquid"}));
    EXPECT_EQ(names("kapton"), (std::vector<std::string>{"Kapton Polyimide Film"}));
    EXPECT_EQ(names("teflon"), (std::vector<std::string>{"Polytetrafluoroethylene (Teflon)"}));
    EXPECT_EQ(names("perspex"), (std::vector<std::string>{"Polymethyl Methacralate (Lucite, Perspex)"}));
    // The query words may come in another order than in the name.
    EXPECT_EQ(names("soft tissue"),
              (std::vector<std::string>{"Tissue, Soft (ICRP)", "Tissue, Soft (ICRU four-component)"}));
    // Names that start with the query first, then word starts, then other substrings.
    const std::vector<std::string> ethylene = names("ethylene");
    ASSERT_GE(ethylene.size(), 3u);
    EXPECT_EQ(ethylene[0], "Ethylene");
    EXPECT_EQ(ethylene[1], "Polyethylene");
    const std::vector<std::string> oxide = names("oxide");
    ASSERT_FALSE(oxide.empty());
    EXPECT_EQ(oxide.front(), "Aluminum Oxide");
    // A blank query finds nothing rather than the whole library, and one unknown word is enough to
    // empty the result.
    for (const char* blank : {"", "   ", "xyzzy", "water xyzzy"}) EXPECT_TRUE(names(blank).empty()) << blank;
}

TEST(MaterialSearch, ChosenMaterialWritesItsFormulaWithDensity) {
    EXPECT_EQ(physics::material_formula_text(*by_name("Water, Liquid")), "H2O@1");
    EXPECT_EQ(physics::material_formula_text(*by_name("Ferric Oxide")), "Fe2O3@5.2");
    EXPECT_EQ(physics::material_formula_text(*by_name("Water Vapor")), "H2O@0.000756");
    for (const physics::Material& m : physics::material_library()) {
        SCOPED_TRACE(std::string(m.name));
        const elements::ParsedFormula f = parse_formula(physics::material_formula_text(m));
        ASSERT_TRUE(f.density.has_value());
        // The density must be written with enough digits to read back as the same double; a
        // shortened number would fail here.
        EXPECT_EQ(*f.density, m.density);
        // Every material is found by its own name and matches its own formula.
        const std::vector<const physics::Material*> found = physics::find_materials(m.name);
        ASSERT_FALSE(found.empty());
        // Compares addresses: the first hit must be this very library entry, not another one with
        // a similar name.
        EXPECT_EQ(found.front(), &m);
        const auto match = physics::match_material(f);
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->deviation, 0.0);
        // The formula is compared and not the entry, because materials can share a composition:
        // Water Vapor's H2O matches Water, Liquid, the denser one.
        EXPECT_EQ(match->material->formula, m.formula);
    }
}

TEST(MaterialNames, ShortNamesMeanOneMaterialOrListTheCandidates) {
    struct Case {
        const char* query;
        std::vector<std::string> names;  // one: the material; several: the candidates; none: not found
    };
    // This lookup is stricter than the search: "wat" and "liquid" find nothing here, since a query
    // must be whole words from the start of the name or a name given in parentheses, such as
    // Teflon. A query that fits several names lists them instead of picking one.
    const Case cases[] = {
        {"Water, Liquid", {"Water, Liquid"}},
        {"water,liquid", {"Water, Liquid"}},
        {"  WATER   vapor ", {"Water Vapor"}},
        {"water", {"Water, Liquid"}},                   // "Water Vapor" is not "Water, ..."
        {"polyethylene", {"Polyethylene"}},             // the whole name before "Polyethylene Terephthalate"
        {"polyethylene terephthalate", {"Polyethylene Terephthalate (Mylar)"}},
        {"propane", {"Propane"}},                       // the whole name before "Propane, Liquid"
        {"octane", {"Octane, Liquid"}},
        {"air", {"Air, Dry (near sea level)"}},
        {"bone, cortical", {"Bone, Cortical (ICRP)"}},
        {"blood", {"Blood (ICRP)"}},
        {"bone", {"Bone, Compact (ICRU)", "Bone, Cortical (ICRP)"}},
        {"tissue, soft", {"Tissue, Soft (ICRP)", "Tissue, Soft (ICRU four-component)"}},
        {"nylon", {"Nylon, Du Pont ELVAmide 8062", "Nylon, type 6 and type 6/6", "Nylon, type 6/10",
                   "Nylon, type 11 (Rilsan)"}},
        {"teflon", {"Polytetrafluoroethylene (Teflon)"}},
        {"Perspex", {"Polymethyl Methacralate (Lucite, Perspex)"}},
        {"wat", {}},
        {"liquid", {}},
        {"", {}},
        {" , ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const physics::MaterialLookup found = physics::find_material_by_name(c.query);
        std::vector<std::string> names;
        if (found.material) names.emplace_back(found.material->name);
        for (const physics::Material* m : found.candidates) names.emplace_back(m->name);
        EXPECT_EQ(names, c.names);
        // A caller may rely on getting either a material or candidates, not both.
        EXPECT_TRUE(found.material == nullptr || found.candidates.empty());
    }
    // Every material by its own name, in any case, as a formula of its composition and density.
    for (const physics::Material& m : physics::material_library()) {
        SCOPED_TRACE(std::string(m.name));
        std::string upper(m.name);
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values, which a plain char can hold.
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        for (const std::string& text : {std::string(m.name), upper}) {
            const elements::ParsedFormula f = parse_formula(text);
            EXPECT_EQ(f.material_name, m.name);
            EXPECT_EQ(f.density, m.density);
            // The library formula has no density, so the composition is compared through its text
            // and the density separately above.
            EXPECT_EQ(f.text(), parse_formula(m.formula).text());
        }
    }
}

TEST(DensityEstimate, ALibraryNameGivesItsMaterialsDensity) {
    const auto water = physics::resolve_density(parse_formula("water"));
    ASSERT_TRUE(water.has_value());
    EXPECT_EQ(water->value, 1.0);
    EXPECT_EQ(physics::density_source_text(*water), "NIST: Water, Liquid");
    // Water vapour has the composition of liquid water; by name it keeps its own density.
    const auto vapour = physics::resolve_density(parse_formula("water vapor"));
    ASSERT_TRUE(vapour.has_value());
    EXPECT_EQ(vapour->value, 0.000756);
    EXPECT_EQ(physics::density_source_text(*vapour), "NIST: Water Vapor");
    const auto typed = physics::resolve_density(parse_formula("water@0.99"));
    ASSERT_TRUE(typed.has_value());
    // A density written after the name replaces the material's, and the source then no longer
    // names the library.
    EXPECT_EQ(physics::density_source_text(*typed), "formula");
}

// quarnel-sld, run from the program folder of the build tree.
namespace fs = std::filesystem;

// Runs the tool in a folder named after the process id, so test processes running at the same time
// do not share one. The folder is removed once the run has ended; the output is already held in
// the returned ToolRun.
ToolRun quarnel_sld(const std::vector<std::string>& args) {
    const fs::path dir = fs::temp_directory_path() / ("quarnel_materials_test_" + std::to_string(::getpid()));
    ToolRun r = run_quarnel_sld(args, dir);
    fs::remove_all(dir);
    return r;
}

TEST(QuarnelSldDensity, EstimateNamesTheSourceAndAFormulaAloneUsesItsOwnDensity) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Several expected outputs come from running the tool with the density as a separate argument,
    // so these cases check that two ways of asking agree, not that the numbers are right.
    const Case cases[] = {
        {{"--estimate", "H2O"}, "1\t-\tNIST:Water, Liquid\n"},
        {{"--estimate", "D2O"}, "1.111700931\t-\tNIST:Water, Liquid, scaled by isotope mass\n"},
        {{"--estimate", "C22H10N2O5"}, "1.42\t-\tNIST:Kapton Polyimide Film\n"},
        {{"--estimate", "Fe2O3@5.24"}, "5.24\t4.44\tformula\n"},
        {{"--estimate", "FeSi"}, "4.383665466\t2.22\telements\n"},
        {{"--estimate", "Fe2O3H"}, "2.278576872\t4.44\telements\n"},
        {{"H2O@1"}, quarnel_sld({"H2O", "1"}).out},
        {{"Fe"}, quarnel_sld({"Fe", "7.874", "0"}).out},
        {{"water"}, quarnel_sld({"H2O", "1"}).out},               // a library name brings its density
        {{"Water, Liquid"}, quarnel_sld({"H2O", "1"}).out},
        {{"--estimate", "water"}, "1\t-\tNIST:Water, Liquid\n"},
        {{"--estimate", "water vapor"}, "0.000756\t-\tNIST:Water Vapor\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ToolRun r = quarnel_sld(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
    // Pins the actual numbers, since the cases above that compare two runs would still pass if
    // both were wrong in the same way.
    EXPECT_EQ(quarnel_sld({"H2O@1"}).out, "-0.5605200489\t6.185381236e-05\t21.17968389\t0\n");
}

// Both formulas have an estimate, H2O from the library and FeSi from its elements, but without
// --estimate the tool must refuse to use it silently. Errors go to stderr with status 2, and
// stdout stays empty so that a script reads no result.
TEST(QuarnelSldDensity, FormulaWithoutDensityExitsTwoWithTheReason) {
    for (const char* formula : {"H2O", "FeSi"}) {
        const ToolRun r = quarnel_sld({formula});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "No density for '" + std::string(formula) + "': give DENSITY or write FORMULA@DENSITY\n");
    }
    const ToolRun bad = quarnel_sld({"Xx2O"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "Unknown element 'Xx'\n");
    const ToolRun ambiguous = quarnel_sld({"bone"});
    EXPECT_EQ(ambiguous.status, 2);
    EXPECT_EQ(ambiguous.err, "'bone' is ambiguous: Bone, Compact (ICRU); Bone, Cortical (ICRP)\n");
}

}  // namespace
