// Mixtures and the rest of the full formula grammar: counts, densities and
// SLDs against reference values computed with the periodictable package
// (tools/make_mixture_fixture.py writes tests/data/mixture_reference.tsv),
// the text form, and the rejected mixture texts.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "quarnel/core/elements.h"
#include "reference_table.h"

namespace {

using elements::FormulaError;
using elements::parse_formula;

// One row of the mixture table. The density is empty where the reference package gives none, which
// is different from a density of 0. The atoms are keyed in the notation that atoms_of builds, so
// the two maps can be compared directly.
struct Reference {
    std::string text;
    std::optional<double> density;
    double mass, real, imag, incoh;
    std::map<std::string, double> atoms;
};

std::vector<Reference> load_references() {
    std::vector<Reference> refs;
    for (const auto& f : reference_rows("mixture_reference.tsv")) {
        Reference r{.text = f.at(0),
                    .density = f.at(1) == "none" ? std::nullopt : std::optional(std::stod(f.at(1))),
                    .mass = std::stod(f.at(2)),
                    .real = std::stod(f.at(3)),
                    .imag = std::stod(f.at(4)),
                    .incoh = std::stod(f.at(5)),
                    .atoms = {}};
        std::istringstream items(f.at(6));
        std::string item;
        while (items >> item) {
            // Splits at the last colon: "H[2]:1.5" gives the key "H[2]" and the count 1.5. Without
            // a colon, npos + 1 wraps to 0 and std::stod throws on the symbol.
            const auto colon = item.rfind(':');
            r.atoms[item.substr(0, colon)] = std::stod(item.substr(colon + 1));
        }
        refs.push_back(r);
    }
    return refs;
}

// Atoms keyed as the reference writes them: "Sym" or "Sym[A]" (D is "H[2]"),
// an ion with its charge ("Na{+}", "H[2]{+}").
std::map<std::string, double> atoms_of(const elements::ParsedFormula& f) {
    std::map<std::string, double> atoms;
    for (const auto& [atom, count] : f.atom_counts) {
        // The key is put together from the element symbol, the mass number if the atom is an
        // isotope, and the charge taken from the written symbol from its brace on. A deuterium ion
        // thus becomes "H" + "[2]" + "{+}".
        std::string key = atom->symbol;
        if (atom->mass_number) key += "[" + std::to_string(*atom->mass_number) + "]";
        const std::string_view written = atom->formula_symbol;
        if (const std::size_t brace = written.find('{'); brace != std::string_view::npos) key += written.substr(brace);
        // Adds instead of assigning, so entries that lead to the same key are counted together.
        atoms[key] += count;
    }
    return atoms;
}

TEST(Mixtures, AgreeWithReferenceTable) {
    const std::vector<Reference> refs = load_references();
    ASSERT_GE(refs.size(), 40u);
    for (const Reference& r : refs) {
        SCOPED_TRACE(r.text);
        const elements::ParsedFormula f = parse_formula(r.text);
        const auto atoms = atoms_of(f);
        // Must stop the test on a mismatch: an extra atom in the parsed formula would go unnoticed
        // by the loop, which walks the reference's atoms.
        ASSERT_EQ(atoms.size(), r.atoms.size());
        for (const auto& [key, count] : r.atoms) {
            SCOPED_TRACE(key);
            ASSERT_EQ(atoms.count(key), 1u);
            EXPECT_TRUE(agrees(atoms.at(key), count));
        }
        EXPECT_TRUE(agrees(f.formula_mass(), r.mass));
        // Asserted because the density is dereferenced next, and the reference having one does not
        // prove that the formula has.
        ASSERT_EQ(f.density.has_value(), r.density.has_value());
        if (r.density) {
            EXPECT_TRUE(agrees(*f.density, *r.density));
        }
        // Rows without a density are compared at 1.0, so the table's SLDs for them have to be
        // computed at that density too.
        const elements::SldTriple sld = elements::formula_sld(f, r.density.value_or(1.0));
        EXPECT_TRUE(agrees(sld.real, r.real));
        EXPECT_TRUE(agrees(sld.imag, r.imag));
        EXPECT_TRUE(agrees(sld.incoh, r.incoh));

        // The text form is a plain formula that reads back to the same numbers.
        const elements::ParsedFormula back = parse_formula(f.text_with_density());
        // Exact equality, not agreement within a tolerance: the text form has to carry enough
        // digits for each count and for the density to read back unchanged.
        EXPECT_EQ(atoms_of(back), atoms);
        EXPECT_EQ(back.density, f.density);
    }
}

TEST(Mixtures, PlainFormulaNotationBesideMixtures) {
    // Forms the reference package refuses but that read naturally.
    EXPECT_EQ(atoms_of(parse_formula("5L H2O@1 // 5mL D2O@1.1")),
              atoms_of(parse_formula("5000mL H2O@1 // 5mL D2O@1.1")));
    // A part of 0% leaves no trace: atoms_of would still show a key for an atom with count 0, so
    // hydrogen must be gone from the formula altogether.
    EXPECT_EQ(atoms_of(parse_formula("0%vol H2O // D2O@1.1")), atoms_of(parse_formula("D2O")));
    EXPECT_EQ(atoms_of(parse_formula("2e1%wt H2O // D2O")), atoms_of(parse_formula("20%wt H2O // D2O")));
    // Lanthanum is an element, not litres.
    EXPECT_EQ(atoms_of(parse_formula("2La2O3")), atoms_of(parse_formula("La4O6")));
    // Volumes add, so equal parts of 1 and 1.1 give 1.05. Checking the last character also catches
    // a rounding tail such as 1.0500000000000001.
    EXPECT_EQ(parse_formula("50%vol H2O@1 // D2O@1.1").text_with_density().back(), '5');  // "...@1.05"
}

// Each message should quote the part of the text that is wrong. Some cases also fix which error
// comes first: "100%wt A // B" reports the unknown element, not the percentage that leaves nothing
// for B.
TEST(Mixtures, RejectedTextNamesTheOffendingPart) {
    struct Case {
        std::string text;
        const char* message;
    };
    // The last part of a percentage mixture gets what remains up to 100, so a sum of 100 or more
    // is refused, as in 60 + 50. Amounts must also survive conversion to a common unit: 1e308 kg
    // is a valid double, but 1e311 g is not. Parts measured by volume or thickness need a density
    // to be turned into mass.
    const Case cases[] = {
        {"%wt", "Expected a number before '%wt'"},
        {"%wt H2O // D2O", "Expected a number before '%wt H2O // D2O'"},
        {"//", "Unexpected text '//' in formula"},
        {"H2O // D2O", "Unexpected text '// D2O' in formula"},
        {"100%wt A // B", "Unknown element 'A'"},
        {"100%wt H2O // D2O", "In '100%wt H2O // D2O', percentages must sum to less than 100%"},
        {"60%wt Fe // 50% Co // Ni", "In '60%wt Fe // 50% Co // Ni', percentages must sum to less than 100%"},
        {"1e400%vol H2O // D2O", "Amount '1e400' is too large"},
        {"1e-400%vol H2O // D2O", "Amount '1e-400' is too small"},
        {"5g", "Missing formula after '5g'"},
        {"5g // 3g H2O", "Missing formula after '5g'"},
        {"20%vol D2O@1.107 // H2O", "Need the mass density of H2O"},
        {"20%vol D2O // H2O@1", "Need the mass density of D2O"},
        {"5g NaCl // 50mL H2O", "Need the mass density of H2O"},
        {"5nm Si // 3nm H2O", "Need the mass density of H2O"},
        {"5lb NaCl // 5g H2O", "Unknown unit 'lb': expected g, mg, kg, mL, L, uL, nm, um, mm, cm, %wt or %vol"},
        {"20%xyz H2O // D2O", "Unknown unit '%xyz': expected %wt or %vol"},
        {"20% H2O // D2O", "Unknown unit '%': expected %wt or %vol"},
        {"20%wt H2O // 30%vol D2O // C6H6", "Percentage '30%vol' differs in kind from the first part of the mixture"},
        {"5g NaCl // 3nm Si", "Amount '3nm' cannot be mixed with the first part's"},
        {"5g NaCl // H2O", "Missing amount before 'H2O'"},
        {"50%wt 20%vol H2O@1 // D2O@1.1 // C6H6",
         "Expected a formula or a mixture in parentheses at '20%vol H2O@1 // D2O@1.1 ...'"},
        {"50%wt H2O // 5g D2O", "Expected a formula or a mixture in parentheses at '5g D2O'"},
        {"20%wt H2O", "Expected '//' and the rest of the mixture after '20%wt H2O'"},
        {"20%wt H2O // 30%wt D2O", "Expected '//' and the rest of the mixture after '20%wt H2O // 30%wt D2O'"},
        {"20%wt H2O / D2O", "Expected '//' and the rest of the mixture after '20%wt H2O'"},
        {"20%wt H2O // D2O // C6H6", "Unexpected text '// C6H6' in formula"},
        {"20%wt H2O // ", "Missing formula after ''"},
        {"0g H2O // 0mL D2O@1", "Mixture '0g H2O // 0mL D2O@1' has no amount"},
        {"1e308kg Fe // 1g Ni", "Amount '1e308kg' is too large"},
        {"50%wt H0 // D2O", "Part 'H0' of a mixture has no mass"},
        {"(20%wt H2O // D2O", "Unbalanced parentheses: missing ')' for '(20%wt H2O // D2O'"},
        {"(20%wt H2O // D2O)@", "Missing density after '@'"},
        {"20%vol D2O@x // H2O@1", "Invalid density 'x' after '@'"},
        {"H0@1n", "No natural density for 'H0': it has no mass"},
        {"20%wt D2O // H0@1n", "No natural density for 'H0': it has no mass"},
        {"CaCO3+", "Unexpected text '+' in formula"},
        {"CaCO3++H2O", "Unexpected text '+H2O' in formula"},
        {"+H2O", "Unexpected text '+H2O' in formula"},
        {"(+H2O)", "Unexpected text '+H2O)' in formula"},
        {"2(H2O)", "Unexpected text '2(H2O)' in formula"},
        // percentages written after the number
        {"10wt%", "Missing formula after '10wt%'"},
        {"10wt% Fe", "Expected '//' and the rest of the mixture after '10wt% Fe'"},
        {"wt% Fe // Ni", "Expected a number before 'wt% Fe // Ni'"},
        {"vol%", "Expected a number before 'vol%'"},
        {"10wt % Fe // Ni", "Unknown unit 'wt': expected g, mg, kg, mL, L, uL, nm, um, mm, cm, %wt or %vol"},
        {"10wt%% Fe // Ni", "Expected a number before '% Fe // Ni'"},
        {"10wt% Fe // 20vol% Co // Ni", "Percentage '20vol%' differs in kind from the first part of the mixture"},
        {"10xyz% Fe // Ni", "Unknown unit 'xyz': expected g, mg, kg, mL, L, uL, nm, um, mm, cm, %wt or %vol"},
        {"60wt% Fe // 50% Co // Ni", "In '60wt% Fe // 50% Co // Ni', percentages must sum to less than 100%"},
        {"20vol% D2O // H2O@1", "Need the mass density of D2O"},
        // library names as parts
        {"50%vol bone // water", "'bone' is ambiguous: Bone, Compact (ICRU); Bone, Cortical (ICRP)"},
        {"50%vol watr // D2O@1.1", "Unexpected text 'watr // D2O@1.1' in formula, and 'watr' is no material"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)parse_formula(c.text);
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "accepted";
        } catch (const FormulaError& e) {
            // rfind with position 0 looks for the message at the very start, so the table may give
            // just the beginning of a longer message.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(Mixtures, LibraryNamesMixLikeTheirFormulaAtTheLibraryDensity) {
    struct Case {
        const char* named;
        const char* formula;
    };
    const Case cases[] = {
        {"50%vol water // D2O@1.105", "50%vol H2O@1 // D2O@1.105"},
        {"50%vol Water, Liquid // D2O@1.105", "50%vol H2O@1 // D2O@1.105"},
        {"20vol% (10wt% NaCl@2.16 // water) // D2O@1.105", "20%vol (10%wt NaCl@2.16 // H2O@1) // D2O@1.105"},
        {"(50%vol polyethylene // teflon)@1.5", "(50%vol C1H2@0.94 // C1F2@2.2)@1.5"},
        {"10%wt NaCl@2.16 // water@0.99", "10%wt NaCl@2.16 // H2O@0.99"},
        {"1mL water // 1g NaCl@2.16", "1mL H2O@1 // 1g NaCl@2.16"},
        {"5nm silicon dioxide // 3nm Si", "5nm SiO2@2.32 // 3nm Si"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        const elements::ParsedFormula named = parse_formula(c.named);
        const elements::ParsedFormula formula = parse_formula(c.formula);
        EXPECT_EQ(atoms_of(named), atoms_of(formula));
        EXPECT_EQ(named.density, formula.density);
        // The result is a mixture and no longer a library material; keeping a part's name would
        // credit the mixture's density to that material.
        EXPECT_TRUE(named.material_name.empty());
    }
}

TEST(Mixtures, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    std::string deep;
    // The parentheses are left open on purpose: the parser must give up at its depth limit on the
    // way in. Recursing through 100000 levels could overflow the stack, which ends the process
    // instead of throwing.
    for (int i = 0; i < 100000; ++i) deep += "1%wt (";
    EXPECT_THROW((void)parse_formula(deep), FormulaError);
    std::string nested = "50%vol H2O@1 // D2O@1.1";
    // The innermost mixture plus 31 wrappers makes 32 levels, the deepest nesting accepted. The
    // next wrapper makes 33 and must be refused.
    for (int i = 0; i < 31; ++i) nested = "50%vol (" + nested + ") // D2O@1.1";
    EXPECT_NO_THROW((void)parse_formula(nested));
    try {
        (void)parse_formula("50%vol (" + nested + ") // D2O@1.1");
        ADD_FAILURE() << "accepted";
    } catch (const FormulaError& e) {
        // The error points at the innermost mixture, the one that goes over the limit, and not at
        // the start of the text.
        EXPECT_EQ(std::string(e.what()).rfind("Mixtures nested too deeply at '50%vol H2O@1 // D2O@1.1)...'", 0), 0u)
            << e.what();
    }
}

}  // namespace
