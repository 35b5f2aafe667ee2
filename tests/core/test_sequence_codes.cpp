// Sequence codes in formulas ("aa:", "dna:", "rna:") against the
// periodictable package's formula() of the same text, alone and mixed with
// other materials (tools/make_sequence_fixture.py, rows "code"), their
// density source and the text they refuse.
#include <gtest/gtest.h>

#include <string>

#include "quarnel/core/elements.h"
#include "quarnel/core/errors.h"
#include "quarnel/core/formula.h"
#include "quarnel/core/materials.h"
#include "reference_table.h"

namespace {

// Sends sequence codes through parse_formula, resolve_density and formula_sld, and compares mass,
// density and SLDs with a reference table. The density has to be resolved first because the SLD
// calculation takes it as an argument. Refused text must raise FormulaError already while parsing,
// with a message that quotes the sequence.
TEST(SequenceCodes, AgreeWithReference) {
    int count = 0;
    for (const auto& f : reference_rows("sequence_reference.tsv")) {
        if (f.at(0) != "code") continue;
        SCOPED_TRACE(f.at(1));
        ++count;
        const elements::ParsedFormula formula = elements::parse_formula(f.at(1));
        if (f.at(2) != "-") {
            EXPECT_TRUE(agrees(formula.formula_mass(), std::stod(f.at(2))));
        }
        const std::optional<physics::ResolvedDensity> density = physics::resolve_density(formula);
        ASSERT_TRUE(density);
        EXPECT_TRUE(agrees(density->value, std::stod(f.at(3))));
        const elements::SldTriple sld = elements::formula_sld(formula, density->value);
        EXPECT_TRUE(agrees(sld.real, std::stod(f.at(4))));
        EXPECT_TRUE(agrees(sld.imag, std::stod(f.at(5))));
    }
    EXPECT_GE(count, 10);
}

// The labile hydrogens are protium, the others natural H; the density comes
// from the residue volumes and says so, unless "@" gives one.
TEST(SequenceCodes, FormulaAndDensitySource) {
    const elements::ParsedFormula glycine = elements::parse_formula(" aa:g ");
    // This is the residue C2H3NO, without the water of a free glycine molecule. One of its three
    // hydrogens is labile and is written H[1].
    EXPECT_EQ(glycine.text(), "C2H2H[1]NO");
    // The expanded text is itself a valid formula and must give exactly the same mass.
    EXPECT_EQ(elements::parse_formula(glycine.text()).formula_mass(), glycine.formula_mass());
    const std::optional<physics::ResolvedDensity> own = physics::resolve_density(glycine);
    ASSERT_TRUE(own);
    EXPECT_EQ(physics::density_source_text(*own), "residue volumes");
    // Mass over Avogadro's number is grams per residue, 66.4 is the residue volume in Å³, and 1e24
    // converts Å³ to cm³: about 57.05 g/mol gives 1.43 g/cm³.
    EXPECT_TRUE(agrees(own->value, glycine.formula_mass() / 6.02214076e23 / 66.4 * 1e24));
    // Case, blanks, digits and a stop are the sequence reader's.
    EXPECT_EQ(elements::parse_formula("dna:1 acgt acgt*ZZZ").text(), elements::parse_formula("dna:ACGTACGT").text());
    const elements::ParsedFormula typed = elements::parse_formula("aa:G@1.5");
    EXPECT_EQ(physics::density_source_text(*physics::resolve_density(typed)), "formula");
    EXPECT_EQ(physics::resolve_density(typed)->value, 1.5);
    // aa:GG has no typed density here, yet the mixture as a whole reports "formula" as its source.
    const elements::ParsedFormula mixed = elements::parse_formula("50%vol aa:GG // D2O@1.1");
    EXPECT_EQ(physics::density_source_text(*physics::resolve_density(mixed)), "formula");
}

TEST(SequenceCodes, RefusedTextNamesTheCodeAndPosition) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Positions count from 1 after the colon and leave out blanks: in "ACD + H2O" the plus is at
    // position 4. A plus does not end a sequence, but "@" and "//" do. Residues are reported in
    // upper case, so a typed q appears as 'Q'.
    const Case cases[] = {
        {"aa:", "The sequence 'aa:' has no residues"},
        {"dna:  12 ", "The sequence 'dna:  12' has no residues"},
        {"dna:---X", "The sequence 'dna:---X' has only gaps and masked residues"},
        {"aa:AC!D", "Unknown character '!' at position 3 of the sequence 'aa:AC!D'"},
        {"dna:ACGTQ", "Unknown dna residue 'Q' at position 5 of the sequence 'dna:ACGTQ'"},
        {"rna:acguq", "Unknown rna residue 'Q' at position 5 of the sequence 'rna:acguq'"},
        {"aa:ACD + H2O", "Unknown character '+' at position 4 of the sequence 'aa:ACD + H2O'"},
        {"aa:ACD@", "Missing density after '@'"},
        {"aa:ACD@-1", "Density '-1' is negative"},
        {"20%wt aa:AC%D // H2O", "Unknown character '%' at position 3 of the sequence 'aa:AC%D'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            elements::parse_formula(c.text);
            ADD_FAILURE() << "no error";
        } catch (const elements::FormulaError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
