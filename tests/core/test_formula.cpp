// Formula parser: accepted notation, rejected text, robustness, text form and
// formula arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "quarnel/core/elements.h"

namespace {

using elements::FormulaError;
using elements::parse_formula;

// Atom counts written as "Sym:count Sym:count ..." for compact expectations.
std::string counts_of(const elements::ParsedFormula& f) {
    // Atoms are written in stored order, so comparing these strings checks the order of first
    // appearance as well as the counts. Twelve significant digits keep rounding noise from
    // multiplied counts out of the text; tests that need exact values compare the doubles
    // directly.
    std::string out;
    for (const auto& [atom, count] : f.atom_counts) {
        if (!out.empty()) out += ' ';
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s:%.12g", atom->formula_symbol.c_str(), count);
        out += buffer;
    }
    return out;
}

TEST(ParseFormula, AcceptedNotation) {
    struct Case {
        const char* text;
        const char* counts;
    };
    // A count after a group multiplies everything inside, and nested counts combine: in
    // ((Fe2O3)2(SiO2)3)0.5 oxygen is (3*2 + 2*3) * 0.5 = 6. A count in front reaches across a
    // space but stops at a parenthesis: in 2H2 O(CO) it doubles H2 and O but not CO, which gives H
    // 4, O 2 + 1 = 3 and C 1.
    const Case cases[] = {
        {"H2O", "H:2 O:1"},
        {"D2O", "D:2 O:1"},
        {"T2O", "T:2 O:1"},
        {"HDO", "H:1 D:1 O:1"},
        {"H[2]2O", "D:2 O:1"},                     // deuterium by mass number is the same atom
        {"B[11]4C", "B[11]:4 C:1"},
        {"Fe0.85(B[11]4C)0.15", "Fe:0.85 B[11]:0.6 C:0.15"},
        {"(Fe)0.25(Si)0.75", "Fe:0.25 Si:0.75"},
        {"(Fe)0.00(Si)1.00", "Fe:0 Si:1"},        // zero counts keep the atom
        {"Fe0", "Fe:0"},
        {"FeOFe2", "Fe:3 O:1"},                    // repeated atoms merge in order of first appearance
        {"Ca10(PO4)6(OH)2", "Ca:10 P:6 O:26 H:2"},
        {"((Fe2O3)2(SiO2)3)0.5", "Fe:2 O:6 Si:1.5"},
        {"Co(CoNi)2", "Co:3 Ni:2"},
        {"Fe.5", "Fe:0.5"},
        {"Fe2.", "Fe:2"},
        {"Fe1.5e-3", "Fe:0.0015"},
        {"Fe2e+2O", "Fe:200 O:1"},
        {"Fe1e-300(O1e-7)1e-300", "Fe:1e-300 O:1e-307"},   // tiny, but in the normal range
        {"Fe0e-400", "Fe:0"},                      // a zero count stays allowed in any notation
        {"  Fe2 O3  ", "Fe:2 O:3"},
        {"CoNiCN", "Co:1 Ni:1 C:1 N:1"},
        {"FeNaN", "Fe:1 Na:1 N:1"},               // symbols, not a count
        {"CaCO3+6H2O", "Ca:1 C:1 O:9 H:12"},      // a count before atoms applies to the run of atoms
        {"(2H2O)3", "H:12 O:6"},
        {"H2 3O", "H:2 O:3"},
        {"2H2 O(CO)", "H:4 O:3 C:1"},
        {"Fe2 + .5Ni", "Fe:2 Ni:0.5"},
        // ion charges after the atom, before its count; an ion is an atom of its own
        {"Na{+}Cl{-}", "Na{+}:1 Cl{-}:1"},
        {"P{5+}O{2-}4", "P{5+}:1 O{2-}:4"},
        {"Fe[56]{3+}2O{2-}3", "Fe[56]{3+}:2 O{2-}:3"},
        {"D{1+}2O", "D{+}:2 O:1"},
        {"O{2-}O", "O{2-}:1 O:1"},
        {"(Ca{2+})2", "Ca{2+}:2"},
        // library materials by name, ignoring case; a formula is never read as a name
        {"water", "H:2 O:1"},
        {"  WATER,liquid ", "H:2 O:1"},
        {"Polyethylene", "C:1 H:2"},
        {"bone, compact", "C:0.1924776 H:0.5278864 Ca:0.03050107 Mg:0.0006842867 N:0.01602993 O:0.2131085 P:0.01879351 "
                          "S:0.0005186836"},
        {"teflon", "C:1 F:2"},
        {"CO", "C:1 O:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(counts_of(parse_formula(c.text)), c.counts);
    }
}

TEST(ParseFormula, Density) {
    struct Case {
        const char* text;
        std::optional<double> density;
    };
    // A density after '@' wins over a tabulated one. Without it, a formula made of one kind of
    // atom takes that atom's density whatever its count, a named material takes the library's, and
    // other compounds have none.
    const Case cases[] = {
        {"H2O@1.0", 1.0},
        {"H2O @ 1.5e0 ", 1.5},
        {"Fe2O3@0", 0.0},
        {"Fe", 7.874},                 // a single element takes its tabulated density
        {"Fe2", 7.874},
        {"(Fe)3", 7.874},
        {"Fe@5", 5.0},
        {"Fe[56]", elements::find_element("Fe")->isotope(56).density},
        {"D2", elements::find_element("H")->isotope(2).density},
        {"H2O", std::nullopt},
        {"At", std::nullopt},          // no tabulated density
        {"Fe{3+}", 7.874},             // an ion takes its element's
        {"water", 1.0},                // a name brings the library's density ...
        {"Water Vapor", 0.000756},
        {"water@0.99", 0.99},          // ... unless it has its own
        {"water @ 1.5 ", 1.5},
        {"air, dry", 0.001205},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Two empty optionals compare equal, but an empty one differs from 0.0, so "@0" must come
        // out as a real density of zero and not as a missing one.
        EXPECT_EQ(parse_formula(c.text).density, c.density);
    }
}

TEST(ParseFormula, RejectedTextNamesTheOffendingPart) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The limits are those of a double, about 2.2e-308 (smallest normal) to 1.8e308. They hold for
    // products and sums too: (Fe1e200)1e200 would be 1e400 and is blamed on the outer count, while
    // Fe1e308Fe1e308 has two valid counts whose sum of 2e308 does not fit, so no single count is
    // named. The sign is judged before the size, which is why "-inf" is reported as negative and
    // not as infinite.
    const Case cases[] = {
        {"", "Empty formula"},
        {"   ", "Empty formula"},
        {"Xx", "Unknown element 'Xx'"},
        {"FeXx2", "Unknown element 'Xx'"},
        {"Cx", "Unknown element 'Cx'"},
        {"fe", "Unexpected text 'fe' in formula"},
        {"Fe[99]", "Unknown isotope 'Fe[99]'"},
        {"Fe[123456789012]", "Unknown isotope 'Fe[123456789012]'"},
        {"D[2]", "Unknown isotope 'D[2]'"},
        {"Fe[]", "Invalid isotope 'Fe[]'"},
        {"Fe[5a]", "Invalid isotope 'Fe[5a]'"},
        {"Fe[56", "Invalid isotope 'Fe[56'"},
        {"Fe(O2", "Unbalanced parentheses: missing ')' for '(O2'"},
        {"((Fe)", "Unbalanced parentheses: missing ')' for '((Fe)'"},
        {"Fe)2", "Unbalanced parentheses: unexpected ')' at ')2'"},
        {"()", "Empty group '()'"},
        {"Fe()2", "Empty group '()'"},
        {"H2O#", "Unexpected text '#' in formula"},
        {"H2O x", "Unexpected text 'x' in formula"},
        {"Fe2O3abc", "Unexpected text 'abc' in formula"},
        {"Fe 2", "Unexpected text '2' in formula"},
        {"Fe1.2.3", "Unexpected text '.3' in formula"},
        {"Fe+2", "Unexpected text '+2' in formula"},
        {"Fe\xc3\xa9", "Unexpected text '\xc3\xa9' in formula"},
        {"Fenan", "Count 'nan' is not a number"},
        {"(Fe)nan", "Count 'nan' is not a number"},
        {"Feinf", "Count 'inf' is infinite"},
        {"Feinfinity", "Count 'infinity' is infinite"},
        {"Fe1e999", "Count '1e999' is too large"},
        {"Fe-1", "Count '-1' is negative"},
        {"(SiO2)-0.5", "Count '-0.5' is negative"},
        {"Fe-inf", "Count '-inf' is negative"},
        {"(Fe1e200)1e200", "Count '1e200' is too large"},
        {"Fe1e308Fe1e308", "Counts too large in formula"},
        {"H1e308", "Counts too large in formula 'H1e308'"},       // its scattering length overflows
        {"Fe1e-320", "Count '1e-320' is too small"},              // below the normal range
        {"Fe0.000001e-400", "Count '0.000001e-400' is too small"},
        {"(Fe1e-200O)1e-200", "Counts too small in formula '(Fe1e-200O)1e-200'"},
        {"H2O@", "Missing density after '@'"},
        {"@1.0", "Missing formula before '@'"},
        {"H2O@abc", "Invalid density 'abc' after '@'"},
        {"H2O@1@2", "Invalid density '1@2' after '@'"},
        {"H2O@1.0x", "Invalid density '1.0x' after '@'"},
        {"H2O@nn", "Invalid density 'nn' after '@'"},
        {"H2O@-1", "Density '-1' is negative"},
        {"H2O@nan", "Density 'nan' is not a number"},
        {"H2O@inf", "Density 'inf' is infinite"},
        {"(H2O@1)", "Unbalanced parentheses: missing ')' for '(H2O@1)'"},
        // ion charges
        {"{", "Unexpected text '{' in formula"},
        {"{+}", "Unexpected text '{+}' in formula"},
        {"Na{", "Invalid ion charge 'Na{': expected a charge such as {+}, {2-} or {3+}"},
        {"Na{+", "Invalid ion charge 'Na{+'"},
        {"Na{}", "Invalid ion charge 'Na{}'"},
        {"Fe{9x}", "Invalid ion charge 'Fe{9x}'"},
        {"Fe{+2}", "Invalid ion charge 'Fe{+2}'"},
        {"Fe{02+}", "Invalid ion charge 'Fe{02+}'"},
        {"Fe{2222+}", "Invalid ion charge 'Fe{2222+}'"},
        {"Fe{9+}", "Unknown ion 'Fe{9+}': Fe takes the charges 4-, 2-, 1-, 1+, 2+, 3+, 4+, 5+, 6+, 7+"},
        {"Fe{100+}", "Unknown ion 'Fe{100+}'"},
        {"Ne{+}", "Unknown ion 'Ne{+}': Ne forms no ions"},
        {"Na {+}", "Unexpected text '{+}' in formula"},
        {"(SO4){2-}", "Unexpected text '{2-}' in formula"},
        {"Na{+}[23]", "Unexpected text '[23]' in formula"},
        // names: ambiguous, unknown, or meant as a name
        {"bone", "'bone' is ambiguous: Bone, Compact (ICRU); Bone, Cortical (ICRP)"},
        {"Glass", "'Glass' is ambiguous: Glass, Pyrex; Glass, Lead; Glass, Plate"},
        {"wat", "Unexpected text 'wat' in formula, and 'wat' is no material of the library (similar: Water, Liquid; "
                "Water Vapor)"},
        {"Water, Liqid", "Unknown element 'Water', and 'Water, Liqid' is no material of the library"},
        {"water@", "Missing density after '@'"},
        {"water@-1", "Density '-1' is negative"},
        {"water 2", "Unexpected text 'water 2' in formula, and 'water 2' is no material of the library"},
        {"Fe 2", "Unexpected text '2' in formula"},  // typed as a formula: no word about materials
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)parse_formula(c.text);
            // This failure is not fatal, so the remaining cases still run. The handler takes only
            // FormulaError; another exception type would leave the loop and fail the whole test.
            ADD_FAILURE() << "accepted";
        } catch (const FormulaError& e) {
            // rfind with position 0 can match only at the start, so this is a prefix test. It lets
            // a row leave off the tail of a long message, such as the hint on ion charges that is
            // spelled out once for "Na{".
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(ParseFormula, LongOffendingTextIsShortenedOnACharacterBoundary) {
    // 23 ASCII bytes and then a two-byte character that straddles the cut.
    const std::string text = "Fe#" + std::string(22, 'x') + "\xc3\xa9" + std::string(100, 'y');
    try {
        (void)parse_formula(text);
        FAIL();
    } catch (const FormulaError& e) {
        EXPECT_EQ(std::string(e.what()), "Unexpected text '#" + std::string(22, 'x') + "...' in formula");
    }
}

TEST(ParseFormula, HostileInputNeitherCrashesNorHangs) {
    // One time limit covers all the inputs below. The steady clock is used because changes to the
    // system time do not affect it.
    const auto start = std::chrono::steady_clock::now();
    // Deep nesting, balanced and unbalanced.
    const std::string deep = std::string(100000, '(') + "Fe" + std::string(100000, ')');
    // A parser that called itself once per parenthesis would risk running out of stack at 100,000
    // levels, so the nesting depth must not translate into call depth.
    EXPECT_EQ(counts_of(parse_formula(deep)), "Fe:1");
    EXPECT_THROW((void)parse_formula(std::string(100000, '(')), FormulaError);
    std::string doubling;
    // Each count here is only 2. The overflow comes from multiplying the counts of all enclosing
    // groups, so checking each number on its own would not catch it.
    for (int i = 0; i < 2000; ++i) doubling += "(";
    doubling += "H";
    for (int i = 0; i < 2000; ++i) doubling += ")2";
    EXPECT_THROW((void)parse_formula(doubling), FormulaError);  // 2^2000 overflows
    // 10,000 characters of many distinct isotopes, nested.
    std::string many;
    for (const elements::Element& el : elements::element_table())
        for (const elements::Element& iso : el.isotopes())
            if (iso.number > 0 && iso.formula_symbol.size() > 1 && many.size() < 10000)
                many += "(" + std::string(iso.formula_symbol) + "2";
    // Each piece added above opens a group and leaves it open, so the closing parts must match
    // this number exactly for the text to balance.
    const std::size_t opened = static_cast<std::size_t>(std::count(many.begin(), many.end(), '('));
    for (std::size_t i = 0; i < opened; ++i) many += ")1.5";
    // This hydrogen follows the last closing parenthesis, so no group count applies to it and it
    // stays at 1.
    many += "H";
    const auto parsed = parse_formula(many);
    // The isotopes are all distinct and nothing merges, which leaves one entry per group plus the
    // hydrogen. The innermost isotope has the count 2 * 1.5^opened, so a much longer text or a
    // larger multiplier would overflow and be rejected.
    EXPECT_EQ(parsed.atom_counts.size(), opened + 1);
    EXPECT_EQ(parsed.atom_counts.back().second, 1.0);
    // Arbitrary bytes.
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    EXPECT_THROW((void)parse_formula(bytes), FormulaError);
    // The explicit length keeps the zero byte and the O after it in the string. Without it the
    // text would end at "Fe", which is a valid formula, and nothing would be thrown.
    EXPECT_THROW((void)parse_formula(std::string("Fe\0O", 4)), FormulaError);
    // The digits form a well-written count of nearly 1e400, so it is refused for its size and not
    // for its notation.
    EXPECT_THROW((void)parse_formula("Fe" + std::string(400, '9')), FormulaError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(ParsedFormula, MassAndUnitMass) {
    const auto f = parse_formula("Fe2O3");
    const double fe = elements::find_element("Fe")->mass;
    const double o = elements::find_element("O")->mass;
    EXPECT_DOUBLE_EQ(f.formula_mass(), 2 * fe + 3 * o);
    // Dividing by the Avogadro constant turns the molar mass into grams per formula unit: about
    // 159.69 / 6.02214076e23 = 2.65e-22 for Fe2O3.
    EXPECT_DOUBLE_EQ(f.unit_mass(), f.formula_mass() / 6.02214076e23);
}

TEST(ParsedFormula, TextFormReadsBack) {
    struct Case {
        const char* text;
        const char* written;
    };
    // The text form multiplies groups out, so (B[11]4C)0.15 becomes B[11]0.6C0.15. It omits a
    // count of 1, keeps a count of 0 so that the atom is not lost, writes H[2] as D, and drops the
    // density.
    const Case cases[] = {
        {"H2O", "H2O"},
        {"D2O@1.1", "D2O"},
        {"Fe0.85(B[11]4C)0.15", "Fe0.85B[11]0.6C0.15"},
        {"(Fe)1.00(Si)0.00", "FeSi0"},
        {"Fe1e-20", "Fe1e-20"},
        {"H[2]T", "DT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto f = parse_formula(c.text);
        EXPECT_EQ(f.text(), c.written);
        // The spelling alone could match while the meaning changed, so the written text is parsed
        // again and must give the same atoms in the same order.
        EXPECT_EQ(counts_of(parse_formula(f.text())), counts_of(f));
    }
    // Counts that only arithmetic produces still read back exactly (down to
    // the normal range; a count below it is refused as text).
    const auto tiny = 1e-150 * (1e-157 * parse_formula("Fe"));
    EXPECT_EQ(parse_formula(tiny.text()).atom_counts.at(0).second, tiny.atom_counts.at(0).second);
    // 0.1 * 3 is 0.30000000000000004 as a double. Written with 15 digits it would read back as
    // 0.3, a different number, so text() must write as many digits as an exact match needs.
    const auto odd = 0.1 * parse_formula("Fe3");
    EXPECT_EQ(parse_formula(odd.text()).atom_counts.at(0).second, odd.atom_counts.at(0).second);
}

TEST(ParsedFormula, ScalingAndSum) {
    const auto water = parse_formula("H2O@1.0");
    const auto heavy = parse_formula("D2O");
    // Scaling works with the number on either side, and the sum merges equal atoms: H is 0.25 * 2
    // = 0.5, O is 0.25 + 0.75 = 1 and D is 0.75 * 2 = 1.5. Water's atoms come first because it is
    // the left operand.
    const auto mix = 0.25 * water + heavy * 0.75;
    EXPECT_EQ(counts_of(mix), "H:0.5 O:1 D:1.5");
    EXPECT_FALSE(mix.density.has_value());                  // a mixture has no density of its own
    // Scaling alone already drops the density, even one given with '@', so a caller that needs it
    // must take it from the original formula.
    EXPECT_FALSE((2.0 * water).density.has_value());
    // A part scaled to zero keeps its atoms at count 0, so the list of atoms does not depend on
    // the mixing ratio.
    EXPECT_EQ(counts_of(0.0 * water + 1.0 * heavy), "H:0 O:1 D:2");
    // Mass is linear in the counts, so the mixture must weigh the same weighted sum as its parts.
    EXPECT_DOUBLE_EQ(mix.formula_mass(), 0.25 * water.formula_mass() + 0.75 * heavy.formula_mass());
}

}  // namespace
