// Proteins, DNA and RNA: chains read from sequences and FASTA text against
// the periodictable package's sequence module (tools/make_sequence_fixture.py
// writes tests/data/sequence_reference.tsv), exchange and deuteration against
// the package's formula SLD, complexes, match points and I(0).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "quarnel/core/biomolecule.h"
#include "quarnel/core/solvent_xray.h"
#include "quarnel/core/elements.h"
#include "quarnel/core/errors.h"
#include "reference_table.h"

namespace {

using biomolecule::MoleculeType;

// Any name other than "dna" or "rna" counts as protein, so a misspelt type in a fixture row is not
// reported here.
MoleculeType type_of(const std::string& name) {
    return name == "dna" ? MoleculeType::dna : name == "rna" ? MoleculeType::rna : MoleculeType::protein;
}

// Leaving the type out lets read_chains decide it from the header or the letters. A fatal ASSERT
// cannot be used in a function that returns a value, so a wrong count is only recorded; at(0) then
// throws on an empty list instead of reading past its end.
biomolecule::Chain one_chain(const std::string& text, std::optional<MoleculeType> type = std::nullopt) {
    const std::vector<biomolecule::Chain> chains = biomolecule::read_chains(text, type);
    EXPECT_EQ(chains.size(), 1u);
    return chains.at(0);
}

// The exchange and deuteration are set after make_component, so they replace both the type's
// defaults and anything a header gave. The volume stays as make_component worked it out.
biomolecule::Component component_of(const std::string& sequence, MoleculeType type, double exchange,
                                    double deuteration) {
    biomolecule::Component c = biomolecule::make_component(one_chain(sequence, type));
    c.exchange = exchange;
    c.deuteration = deuteration;
    return c;
}

// The sequence as people write it: lower case, blocks of ten, numbered
// lines, a FASTA header and a "*" with something after it.
std::string formatted(const std::string& sequence) {
    // The header and the full lines end in \r\n while the tail uses \n alone, so both line endings
    // are read in one text.
    std::string out = ">chain some description\r\n";
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        // A new line starts at every 60th residue with its one-based number: i = 0 writes "1 " and
        // i = 60 writes "61 ".
        if (i % 60 == 0) out += std::to_string(i + 1) + " ";
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(sequence[i])));
        // After residues 10 to 50 of a line comes a space, and after the 60th a line break.
        if (i % 10 == 9) out += i % 60 == 59 ? "\r\n" : " ";
    }
    // Q is a valid protein residue, so if reading went on past the "*", the residue count of a
    // protein would be three too high.
    return out + "\n*QQQ\n";
}

// The parser's message for text that is no formula.
std::string formula_error(const std::string& text) {
    // Expected messages that quote the formula parser are built through this function, so they
    // follow its wording. If the text parses after all, "no error" is returned and the comparison
    // that uses it fails.
    try {
        elements::parse_formula(text);
    } catch (const elements::FormulaError& e) {
        return e.what();
    }
    return "no error";
}

// The default solvent is computed on the first call and kept for the whole run, so the reference
// stays valid in every test.
const biomolecule::SolventSld& water() {
    static const biomolecule::SolventSld sld = biomolecule::solvent_sld();
    return sld;
}

// Salts, sugars and other additives displacing their volume of water: the
// package's mixture by volume (tools/make_solvent_fixture.py).
TEST(Biomolecule, BufferedSolventAgreesWithReference) {
    // reference_rows returns an empty list for a file it cannot open, and the loop would then pass
    // without checking a thing. The minimum counts after it turn that into a failure.
    int count = 0;
    int xray_count = 0;
    for (const auto& f : reference_rows("solvent_reference.tsv")) {
        ASSERT_TRUE(f.at(0) == "solution" || f.at(0) == "xray");
        SCOPED_TRACE(f.at(0) + " " + f.at(2) + " " + f.at(3));
        // Field 1 is the density of water, field 2 the additives, and field 3 either the D2O
        // fraction or the X-ray energy, depending on the kind in field 0.
        biomolecule::Solvent solvent{.h2o_density = std::stod(f.at(1))};
        // A "-" stands for no additives; it becomes an empty stream, from which the loop reads no
        // item.
        std::istringstream additives(f.at(2) == "-" ? "" : f.at(2));
        for (std::string item; std::getline(additives, item, ';');) {
            // An item is name|concentration|density. In "NaCl|0.15|2.16" the bars are at 4 and 9,
            // so the concentration is the 9 - 4 - 1 = 4 characters from position 5. With nothing
            // after the second bar the density is passed as nullopt and has to come from the
            // library.
            const std::size_t bar1 = item.find('|'), bar2 = item.find('|', bar1 + 1);
            const std::string typed = item.substr(bar2 + 1);
            solvent.additives.push_back(biomolecule::read_additive(
                item.substr(0, bar1), std::stod(item.substr(bar1 + 1, bar2 - bar1 - 1)),
                typed.empty() ? std::nullopt : std::optional<double>(std::stod(typed))));
        }
        if (f.at(0) == "xray") {
            // The solution in H2O under X-rays at an energy: real and imaginary SLD.
            const physics::XraySld x = biomolecule::xray_solvent_sld(solvent, std::stod(f.at(3)));
            EXPECT_TRUE(agrees(x.real, std::stod(f.at(4))));
            EXPECT_TRUE(agrees(x.imag, std::stod(f.at(5))));
            ++xray_count;
            // The neutron check below must not run for this row, as it would take the energy in
            // field 3 for a D2O fraction.
            continue;
        }
        EXPECT_TRUE(agrees(biomolecule::solvent_sld(solvent).at(std::stod(f.at(3))), std::stod(f.at(4))));
        ++count;
    }
    EXPECT_GE(count, 30);
    EXPECT_GE(xray_count, 20);
    // A library name or a formula of its composition brings the library's density.
    EXPECT_EQ(biomolecule::read_additive("glycerol", 1.0).density, 1.2613);
    EXPECT_EQ(biomolecule::read_additive("C3H8O3", 1.0).density, 1.2613);
    // The density after "@" is split off and the name is resolved, so the formula's text holds the
    // composition alone.
    EXPECT_EQ(biomolecule::read_additive("TRIS@1.35", 1.0).formula.text(), "C4H11NO3");
}

TEST(Biomolecule, SolventAgreesWithReference) {
    const auto rows = reference_rows("sequence_reference.tsv");
    // Calling front() on an empty vector is undefined, so a table without rows has to end the test
    // here. The solvent row must also stay first in the fixture.
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(rows.front().at(0), "solvent");
    EXPECT_TRUE(agrees(water().h2o, std::stod(rows.front().at(1))));
    EXPECT_TRUE(agrees(water().d2o, std::stod(rows.front().at(2))));
}

// With full exchange and no deuteration: the package's Sequence.
TEST(Biomolecule, ChainsAgreeWithReference) {
    int count = 0;
    std::map<std::string, int> per_type;
    // The table mixes several kinds of row, told apart by field 0, and the meaning of the later
    // columns depends on that kind.
    for (const auto& f : reference_rows("sequence_reference.tsv")) {
        if (f.at(0) != "chain") continue;
        SCOPED_TRACE(f.at(2) + " " + f.at(3));
        ++count;
        ++per_type[f.at(1)];
        const MoleculeType type = type_of(f.at(1));
        const biomolecule::Component c = component_of(f.at(3), type, 1.0, 0.0);
        const biomolecule::Scatterer s = biomolecule::scatterer(c);
        EXPECT_TRUE(agrees(s.mass_h2o, std::stod(f.at(4))));
        EXPECT_TRUE(agrees(s.mass_d2o, std::stod(f.at(5))));
        EXPECT_TRUE(agrees(s.volume, std::stod(f.at(6))));
        // Without deuteration, and with the labile sites holding H in H2O, the mass in H2O is the
        // fully protiated mass, so both are held to the same column.
        EXPECT_TRUE(agrees(c.composition.protiated_mass(), std::stod(f.at(4))));
        EXPECT_TRUE(agrees(s.sld(0.0).real, std::stod(f.at(7))));
        // The argument of sld is the D2O fraction of the solvent: 0 is pure H2O and 1 is pure D2O.
        EXPECT_TRUE(agrees(s.sld(1.0).real, std::stod(f.at(8))));
        EXPECT_TRUE(agrees(s.sld(0.0).imag, std::stod(f.at(9))));
        const std::optional<double> match = biomolecule::match_point(s, water());
        // match_point returns an optional, so it is checked before it is dereferenced. Its value
        // is a percentage, unlike the fraction that sld takes.
        ASSERT_TRUE(match.has_value());
        EXPECT_TRUE(agrees(*match, std::stod(f.at(10))));

        // The same chain written with lower case, blocks, line numbers, a
        // header and a stop reads the same.
        const biomolecule::Chain again = one_chain(formatted(f.at(3)), type);
        EXPECT_EQ(again.name, "chain");
        EXPECT_EQ(again.residues, f.at(3).size());
        // Both chains hold the same residues, so the results are compared exactly and not to a
        // tolerance.
        EXPECT_EQ(again.composition.protiated_mass(), c.composition.protiated_mass());
        EXPECT_EQ(again.volume, c.volume);
    }
    EXPECT_GE(count, 90);
    // The total alone could be reached with one type absent. For a type without rows, operator[]
    // inserts a zero, which fails the minimum.
    for (const char* type : {"protein", "dna", "rna"}) EXPECT_GE(per_type[type], 30) << type;
}

// Partial exchange and deuteration: the package's SLD of the formula with
// those H and D counts at the chain's volume.
TEST(Biomolecule, LabelledChainsAgreeWithReference) {
    int count = 0;
    for (const auto& f : reference_rows("sequence_reference.tsv")) {
        if (f.at(0) != "labelled") continue;
        // The three labels are independent: e is the exchanged share of the labile hydrogens, d
        // the deuteration of the chain and x the D2O fraction of the solvent.
        const double e = std::stod(f.at(4)), d = std::stod(f.at(5)), x = std::stod(f.at(6));
        SCOPED_TRACE(f.at(2) + " e=" + f.at(4) + " d=" + f.at(5) + " x=" + f.at(6));
        ++count;
        const biomolecule::Component c = component_of(f.at(3), type_of(f.at(1)), e, d);
        const biomolecule::Scatterer s = biomolecule::scatterer(c);
        EXPECT_TRUE(agrees(s.mass(x), std::stod(f.at(7))));
        // The mass is reached by two routes, through the scatterer and through the formula written
        // out at this D2O fraction, and both must meet the same reference column.
        EXPECT_TRUE(agrees(biomolecule::formula_at(c, x).formula_mass(), std::stod(f.at(7))));
        EXPECT_TRUE(agrees(s.sld(x).real, std::stod(f.at(8))));
        EXPECT_TRUE(agrees(s.sld(x).imag, std::stod(f.at(9))));
    }
    EXPECT_GE(count, 50);
}

TEST(Biomolecule, XraySldAgreesWithReference) {
    int count = 0;
    for (const auto& f : reference_rows("sequence_reference.tsv")) {
        if (f.at(0) != "xray") continue;
        SCOPED_TRACE(f.at(2) + " at " + f.at(4) + " keV");
        ++count;
        // Deuteration and exchange change nothing for X-rays.
        const biomolecule::Component c = component_of(f.at(3), type_of(f.at(1)), 0.9, 0.5);
        const physics::XraySld x = biomolecule::xray_sld(c, std::stod(f.at(4)));
        EXPECT_TRUE(agrees(x.real, std::stod(f.at(5))));
        EXPECT_TRUE(agrees(x.imag, std::stod(f.at(6))));
    }
    EXPECT_GE(count, 10);
}

// The function returns a value, so it can only record a failure, not stop the test. The "A" gives
// the caller a readable one-residue chain to go on with. The fixture is read again on each call.
std::string reference_sequence(const std::string& name) {
    for (const auto& f : reference_rows("sequence_reference.tsv"))
        if (f.at(0) == "chain" && f.at(2) == name) return f.at(3);
    ADD_FAILURE() << "no chain " << name << " in the fixture";
    return "A";
}

// The match points of the textbooks: proteins 40-45 % D2O, DNA about 65 %,
// RNA about 70 %, each with its type's default exchange.
TEST(Biomolecule, TextbookMatchPoints) {
    struct Case {
        const char* chain;
        double low, high;
    };
    // The bounds are in percent D2O, like the result of match_point.
    for (const Case& c : {Case{"lysozyme", 40.0, 45.0}, Case{"dodecamer", 63.0, 67.0}, Case{"tRNA_Phe", 68.0, 73.0}}) {
        SCOPED_TRACE(c.chain);
        // No exchange is set, so the type's default applies: 0.9 for a protein and 1.0 for DNA, as
        // FastaRecordsAndSettings checks. A change of those defaults moves these match points.
        const biomolecule::Component comp = biomolecule::make_component(one_chain(reference_sequence(c.chain)));
        const std::optional<double> match = biomolecule::match_point(biomolecule::scatterer(comp), water());
        ASSERT_TRUE(match.has_value());
        EXPECT_GE(*match, c.low);
        EXPECT_LE(*match, c.high);
    }
}

TEST(Biomolecule, TypeFromLettersUnlessGiven) {
    struct Case {
        const char* text;
        std::optional<MoleculeType> given;
        MoleculeType expected;
    };
    // A type in the header beats the type passed in, and that beats the letters. A, C, G, T and N
    // are amino acid codes as well, so the nucleic acid alphabets have to be considered before
    // protein; otherwise "ACGT" could never be read as DNA.
    const Case cases[] = {
        {"ACGT", std::nullopt, MoleculeType::dna},
        {"acgu", std::nullopt, MoleculeType::rna},
        {"ACGN GCA", std::nullopt, MoleculeType::dna},        // A, C, G only: DNA
        {"ACGNU", std::nullopt, MoleculeType::rna},
        {"MKVLA", std::nullopt, MoleculeType::protein},
        {"ACGTRY", std::nullopt, MoleculeType::protein},      // ambiguity codes need the type given
        {"ACGTRY", MoleculeType::dna, MoleculeType::dna},
        {"ACGT", MoleculeType::protein, MoleculeType::protein},
        {">a type=rna\nACGU", MoleculeType::protein, MoleculeType::rna},   // the header wins
        {">a type=Protein\nACGT", std::nullopt, MoleculeType::protein},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(one_chain(c.text, c.given).type, c.expected);
    }
}

TEST(Biomolecule, FastaRecordsAndSettings) {
    // The text puts the record rules side by side: residues before any header form a chain of
    // their own, a header's first word is the name, known key=value words are settings and other
    // words are description. A "*" ends the residues of its record, and the next ">" starts a new
    // one.
    const std::vector<biomolecule::Chain> chains = biomolecule::read_chains(
        "ACDEF\n"
        "> chainA type=protein copies=2 exchange=0.85 deuteration=0.75 OS=Homo sapiens\n"
        "MKV*LL ignored\n"
        "  \n"
        ">dna1 description\n"
        "acgt\n"
        "ACGT\n"
        ">\n"
        "GGG\n");
    ASSERT_EQ(chains.size(), 4u);
    // Residues without a header, and a header without a name, both get the name "sequence", so
    // names need not be unique.
    EXPECT_EQ(chains[0].name, "sequence");
    EXPECT_EQ(chains[0].residues, 5u);
    EXPECT_EQ(chains[1].name, "chainA");
    // Only MKV counts; the letters after the "*" are neither added nor checked.
    EXPECT_EQ(chains[1].residues, 3u);
    EXPECT_EQ(chains[1].settings.copies, 2);
    EXPECT_EQ(chains[1].settings.exchange, 0.85);
    EXPECT_EQ(chains[1].settings.deuteration, 0.75);
    EXPECT_EQ(chains[2].name, "dna1");
    EXPECT_EQ(chains[2].type, MoleculeType::dna);
    // The two lines of four join into one chain of eight residues, whatever their case.
    EXPECT_EQ(chains[2].residues, 8u);
    EXPECT_EQ(chains[3].name, "sequence");
    EXPECT_EQ(chains[3].residues, 3u);

    const biomolecule::Component a = biomolecule::make_component(chains[1]);
    EXPECT_EQ(a.exchange, 0.85);
    EXPECT_EQ(a.deuteration, 0.75);
    EXPECT_EQ(a.copies, 2);
    const biomolecule::Component dna = biomolecule::make_component(chains[2]);
    // This record gave no settings, so these are the defaults for DNA; the headerless protein
    // below gets an exchange of 0.9 instead.
    EXPECT_EQ(dna.exchange, 1.0);
    EXPECT_EQ(dna.deuteration, 0.0);
    EXPECT_EQ(biomolecule::make_component(chains[0]).exchange, 0.9);
}

TEST(Biomolecule, ReadingErrorsSayWhatAndWhere) {
    struct Case {
        std::string text;
        std::optional<MoleculeType> type;
        std::string message;
    };
    // A position counts residues, not characters, and runs on across lines: in "1 ACDEF GHIKL\n11
    // MNOPQ" the numbers, blanks and line break are skipped, so O is residue 10 + 3 = 13. A name
    // of 100 letters is cut to 80 and an ellipsis. The text with a zero byte needs its explicit
    // length of 4, since a string built from the plain literal would end at that byte.
    const std::vector<Case> cases = {
        {"ACDO", std::nullopt, "Unknown protein residue 'O' at position 4 of the sequence."},
        {"1 ACDEF GHIKL\n11 MNOPQ", std::nullopt, "Unknown protein residue 'O' at position 13 of the sequence."},
        {">x\nACGT\nACGE", MoleculeType::dna, "Unknown dna residue 'E' at position 8 of chain 'x'."},
        {"acgu", MoleculeType::protein, "Unknown protein residue 'U' at position 4 of the sequence."},
        {"ACGTU", std::nullopt, "Unknown protein residue 'U' at position 5 of the sequence."},
        {"AC#D", std::nullopt, "Unknown character '#' at position 3 of the sequence."},
        {"AC\x01", std::nullopt, "Unknown character '\\x01' at position 3 of the sequence."},
        {"ACé", std::nullopt, "Unknown character 'é' at position 3 of the sequence."},
        {"AC\xff", std::nullopt, "Unknown character '\\xff' at position 3 of the sequence."},
        {std::string("AC\0D", 4), std::nullopt, "Unknown character '\\0' at position 3 of the sequence."},
        {">" + std::string(100, 'a') + " exchange=2\nAC", std::nullopt,
         "In chain '" + std::string(80, 'a') + "…': exchange must be a number from 0 to 1, not '2'."},
        {"", std::nullopt, "The sequence has no residues."},
        {" \n\t12 \n", std::nullopt, "The sequence has no residues."},
        {"*ACD", std::nullopt, "The sequence has no residues."},
        {">", std::nullopt, "Record 1 has no residues."},
        {">a\n>b\nAC", std::nullopt, "Chain 'a' has no residues."},
        {"---", MoleculeType::protein, "The sequence has only gaps and masked residues."},
        {"X-X", MoleculeType::dna, "The sequence has only gaps and masked residues."},
        {">a exchange=1.5\nAC", std::nullopt, "In chain 'a': exchange must be a number from 0 to 1, not '1.5'."},
        {">a exchange=abc\nAC", std::nullopt, "In chain 'a': exchange must be a number from 0 to 1, not 'abc'."},
        {">a deuteration=-0.1\nAC", std::nullopt,
         "In chain 'a': deuteration must be a number from 0 to 1, not '-0.1'."},
        {">a deuteration=nan\nAC", std::nullopt, "In chain 'a': deuteration must be a number from 0 to 1, not 'nan'."},
        {">a copies=0\nAC", std::nullopt, "In chain 'a': copies must be a whole number from 1 to 1000000, not '0'."},
        {">a copies=2.5\nAC", std::nullopt,
         "In chain 'a': copies must be a whole number from 1 to 1000000, not '2.5'."},
        {">a type=xna\nAC", std::nullopt, "In chain 'a': type must be protein, dna or rna, not 'xna'."},
        {">a copies=1 copies=2\nAC", std::nullopt, "In chain 'a': copies is given twice."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            biomolecule::read_chains(c.text, c.type);
            // ADD_FAILURE records the failure and goes on, so one case that does not throw does
            // not hide the cases after it.
            ADD_FAILURE() << "no error";
        } catch (const physics::InputError& e) {
            // The whole message is compared, so any change of wording, quoting or number format
            // has to be made in the table as well.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(Biomolecule, SettingErrors) {
    // The name "p" is quoted in the messages expected below.
    const biomolecule::Chain chain = one_chain(">p\nMKV");
    biomolecule::Component good = biomolecule::make_component(chain);
    const biomolecule::Scatterer s = biomolecule::scatterer(good);
    const double nan = std::nan(""), inf = INFINITY;
    struct Case {
        const char* what;
        std::function<void()> run;
        std::string message;
    };
    // Builds a case that changes one field and then calls scatterer. The inner lambda holds its
    // own copy of the component and copies it again on each run, so no case sees another's change
    // and the good component stays as it is.
    const auto with = [&](auto change) {
        return [=] {
            biomolecule::Component c = good;
            change(c);
            biomolecule::scatterer(c);
        };
    };
    // Values are printed with up to ten significant digits. The tiny volume shows as
    // 9.999888672e-321 because 1e-320 lies below the normal range of a double, where only
    // multiples of about 4.94e-324 can be stored; the nearest one is printed.
    const std::vector<Case> cases = {
        {"exchange above 1", with([](auto& c) { c.exchange = 1.01; }),
         "The exchange of 'p' must be a number from 0 to 1, not 1.01."},
        {"exchange NaN", with([=](auto& c) { c.exchange = nan; }),
         "The exchange of 'p' must be a number from 0 to 1, not nan."},
        {"deuteration below 0", with([](auto& c) { c.deuteration = -0.5; }),
         "The deuteration of 'p' must be a number from 0 to 1, not -0.5."},
        {"volume 0", with([](auto& c) { c.volume = 0.0; }),
         "The volume of 'p' must be a finite number above 0 Å³, not 0."},
        {"psv 0", [&] { biomolecule::make_component(chain, 0.0); },
         "The partial specific volume must be a finite number above 0 cm³/g, not 0."},
        {"psv negative", [&] { biomolecule::make_component(chain, -0.73); },
         "The partial specific volume must be a finite number above 0 cm³/g, not -0.73."},
        {"psv NaN", [&] { biomolecule::make_component(chain, nan); },
         "The partial specific volume must be a finite number above 0 cm³/g, not nan."},
        {"psv infinite", [&] { biomolecule::make_component(chain, inf); },
         "The partial specific volume must be a finite number above 0 cm³/g, not inf."},
        {"psv huge", [&] { biomolecule::make_component(chain, 1e308); },
         "The partial specific volume 1e+308 cm³/g gives a volume too large to represent."},
        {"psv tiny", [&] { biomolecule::make_component(chain, 1e-320); },
         "The partial specific volume 9.999888672e-321 cm³/g gives a volume too small to represent."},
        {"D2O fraction above 1", [&] { biomolecule::contrast(s, water(), 1.5); },
         "The D2O fraction must be a number from 0 to 1, not 1.5."},
        {"D2O fraction NaN", [&] { biomolecule::forward_intensity(s, water(), nan, 1.0); },
         "The D2O fraction must be a number from 0 to 1, not nan."},
        {"concentration negative", [&] { biomolecule::forward_intensity(s, water(), 0.0, -1.0); },
         "The concentration must be a finite number of 0 mg/mL or more, not -1."},
        {"concentration infinite", [&] { biomolecule::forward_intensity(s, water(), 0.0, inf); },
         "The concentration must be a finite number of 0 mg/mL or more, not inf."},
        {"concentration huge", [&] { biomolecule::forward_intensity(s, water(), 0.0, 1e308); },
         "The concentration 1e+308 mg/mL gives an I(0) too large to represent."},
        {"copies 0", [&] {
             // The copies weight the parts of a complex, so this case goes through
             // complex_scatterer and not through scatterer as the other field checks do.
             biomolecule::Component c = good;
             c.copies = 0;
             biomolecule::complex_scatterer(std::vector{c});
         }, "The copies of 'p' must be 1 or more, not 0."},
        {"no component", [] { biomolecule::complex_scatterer({}); }, "A complex needs at least one component."},
        {"water density 0", [] { biomolecule::solvent_sld({.h2o_density = 0.0}); },
         "The density of water must be a finite number above 0 g/cm³, not 0."},
        {"additive empty", [] { biomolecule::read_additive("  ", 0.1); },
         "Enter an additive: a name such as NaCl or glycerol, or a formula."},
        {"additive garbage", [] { biomolecule::read_additive("salt!", 0.1); },
         "The additive 'salt!' is no name or formula known here: " +
             formula_error("salt!")},
        {"additive without density", [] { biomolecule::read_additive("nacl", 0.15); },
         "The additive 'nacl' needs a density: the material library has none for it. Enter the density of the "
         "pure substance (g/cm³), or write it after the formula as 'nacl@density'."},
        {"additive formula without density", [] { biomolecule::read_additive("CaCl2", 0.15); },
         "The additive 'CaCl2' needs a density: the material library has none for it. Enter the density of the "
         "pure substance (g/cm³), or write it after the formula as 'CaCl2@density'."},
        {"additive concentration NaN", [&] { biomolecule::read_additive("glycerol", nan); },
         "The concentration of the additive 'glycerol' must be a finite number of 0 mol/L or more, not nan."},
        {"additive concentration negative", [] { biomolecule::read_additive("glycerol", -1.0); },
         "The concentration of the additive 'glycerol' must be a finite number of 0 mol/L or more, not -1."},
        {"additive concentration infinite", [&] { biomolecule::read_additive("glycerol", inf); },
         "The concentration of the additive 'glycerol' must be a finite number of 0 mol/L or more, not inf."},
        {"additive density 0", [] { biomolecule::read_additive("Tris", 0.05, 0.0); },
         "The density of the additive 'Tris' must be a finite number above 0 g/cm³, not 0."},
        {"additive density NaN", [&] { biomolecule::read_additive("Tris", 0.05, nan); },
         "The density of the additive 'Tris' must be a finite number above 0 g/cm³, not nan."},
        {"additive filling the litre", [] {
             // 14 mol/L of glycerol at about 92.09 g/mol is 1289.3 g, and at 1.2613 g/cm³ that
             // fills about 1022.2 mL of each litre, hence 102.22 %.
             biomolecule::solvent_sld({.additives = {biomolecule::read_additive("glycerol", 14.0)}});
         }, "The additives take 102.2210006 % of the solution's volume (the additive 'glycerol' "
            "102.2210006 %): no room is left for water."},
        {"additives overflowing", [] {
             // 1e308 mol/L times a molar mass of some 342 g/mol exceeds the largest double, about
             // 1.8e308, so the share is infinite. The message then says "more than all" in place
             // of a percentage for the total.
             biomolecule::solvent_sld({.additives = {biomolecule::read_additive("sucrose", 1e308),
                                                     biomolecule::read_additive("sucrose", 1e308)}});
         }, "The additives take more than all of the solution's volume (the additive 'sucrose' inf %): no room is "
            "left for water."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.run();
            ADD_FAILURE() << "no error";
        } catch (const physics::InputError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    biomolecule::Component tiny = good;
    // This volume is above 0 and so passes the check that turns away 0, but dividing by it
    // overflows. The result is reported as NonFiniteResult, not as an error in the input.
    tiny.volume = 1e-320;
    EXPECT_THROW(biomolecule::scatterer(tiny), physics::NonFiniteResult);
}

// v̄·M_H/N_A from the protiated mass: deuteration leaves the volume alone.
TEST(Biomolecule, VolumeFromPartialSpecificVolume) {
    const biomolecule::Chain plain = one_chain(reference_sequence("lysozyme"));
    const biomolecule::Chain deuterated = one_chain(">d deuteration=0.8\n" + reference_sequence("lysozyme"));
    // cm³/g times g/mol, divided by Avogadro's number, is cm³ per molecule, and 1e24 turns that
    // into Å³. For 14300 g/mol: 0.73 · 14300 / 6.022e23 · 1e24 is about 17300 Å³.
    const double expected = 0.73 * plain.composition.protiated_mass() / 6.02214076e23 * 1e24;
    // A relative 1e-15 leaves room for a few rounding steps only, so the code and this line must
    // use the same value of Avogadro's number.
    EXPECT_TRUE(agrees(biomolecule::make_component(plain, 0.73).volume, expected, 1e-15));
    EXPECT_EQ(biomolecule::make_component(deuterated, 0.73).volume, biomolecule::make_component(plain, 0.73).volume);
    // A deuterated chain scatters more at the same volume.
    EXPECT_GT(biomolecule::scatterer(biomolecule::make_component(deuterated, 0.73)).sld(0.0).real,
              biomolecule::scatterer(biomolecule::make_component(plain, 0.73)).sld(0.0).real + 2.0);
}

TEST(Biomolecule, ComplexIsTheVolumeWeightedMean) {
    // The header asks for two copies of the protein, so the factors of 2 in the sums below belong
    // to that setting and must change with it.
    const std::vector<biomolecule::Chain> chains = biomolecule::read_chains(
        ">protein copies=2 deuteration=0.75\n" + reference_sequence("lysozyme") + "\n>dna\n" +
        reference_sequence("dodecamer"));
    const std::vector<biomolecule::Component> parts = {biomolecule::make_component(chains[0]),
                                                       biomolecule::make_component(chains[1])};
    const biomolecule::Scatterer p = biomolecule::scatterer(parts[0]);
    const biomolecule::Scatterer n = biomolecule::scatterer(parts[1]);
    const biomolecule::Scatterer all = biomolecule::complex_scatterer(parts);
    for (const double x : {0.0, 0.3, 1.0}) {
        SCOPED_TRACE(x);
        // Each part weighs by its volume times its copies. With volumes 10 and 20, SLDs 3 and 6
        // and two copies of the first, the mean is (2 · 10 · 3 + 20 · 6) / 40 = 4.5.
        const double mean = (2 * p.volume * p.sld(x).real + n.volume * n.sld(x).real) / (2 * p.volume + n.volume);
        EXPECT_TRUE(agrees(all.sld(x).real, mean, 1e-12));
        EXPECT_TRUE(agrees(all.mass(x), 2 * p.mass(x) + n.mass(x), 1e-12));
    }
    // Each part is matched out at its own match point, where the other keeps
    // the contrast of its own line.
    const double match_p = *biomolecule::match_point(p, water());
    const double match_n = *biomolecule::match_point(n, water());
    const double match_all = *biomolecule::match_point(all, water());
    EXPECT_GT(match_p, 90.0);                   // 75 % deuterated protein: near 100 % D2O
    // At the DNA's match point only the protein still has contrast, and at the protein's only the
    // DNA, with the opposite sign. Their weighted sum therefore crosses zero between the two.
    EXPECT_TRUE(match_all > match_n && match_all < match_p);
    // The first argument is the part that stays visible, the second the part that is matched out,
    // so the percentage returned is the protein's match point.
    const auto seen_dna = biomolecule::contrast_where_matched(n, p, water());
    ASSERT_TRUE(seen_dna.has_value());
    EXPECT_EQ(seen_dna->percent, match_p);
    const double x = match_p / 100.0;
    EXPECT_TRUE(agrees(seen_dna->contrast, n.sld(x).real - water().at(x), 1e-12));
    // A part seen at its own match point has no contrast left but rounding. The tolerance is
    // absolute because agrees scales its own by the expected value, and with 0 it would accept an
    // exact 0 only.
    EXPECT_NEAR(biomolecule::contrast_where_matched(p, p, water())->contrast, 0.0, 1e-12);
}

// A molecule whose line is the solvent's own, or parallel to it, has no match point.
TEST(Biomolecule, ParallelLinesHaveNoMatchPoint) {
    // A water molecule is put together by hand as two labile hydrogens and one oxygen, without
    // going through read_chains or make_component, so the fields that scatterer needs are set
    // here.
    biomolecule::Component w;
    w.name = "water";
    w.composition.labile_h = 2.0;
    w.composition.others = {{elements::find_element("O"), 1.0}};
    // The volume one molecule takes up in water at 0.9982 g/cm³: 18.015 / 0.9982 / 6.022e23 ·
    // 1e24, about 30 Å³.
    w.volume = w.composition.protiated_mass() / 0.9982 / 6.02214076e23 * 1e24;
    // With full exchange both hydrogens follow the solvent's D2O fraction, which makes the
    // molecule's line the same as the solvent's. A lower value would tilt it and give the two a
    // crossing.
    w.exchange = 1.0;
    const biomolecule::Scatterer s = biomolecule::scatterer(w);
    EXPECT_TRUE(agrees(s.sld(0.0).real, water().h2o, 1e-12));
    // The two lines coincide, so every D2O fraction matches and there is no single point to
    // return.
    EXPECT_FALSE(biomolecule::match_point(s, water()).has_value());
    // The same amount is added at both ends, which keeps the slope and moves the line off the
    // solvent's, so the two never cross.
    biomolecule::Scatterer shifted = s;
    shifted.b_h2o += 1.0;
    shifted.b_d2o += 1.0;
    EXPECT_FALSE(biomolecule::match_point(shifted, water()).has_value());
    // Nothing can be seen where the other part is matched out if that part has no match point, so
    // the result is empty too.
    EXPECT_FALSE(biomolecule::contrast_where_matched(s, shifted, water()).has_value());
}

// I(0) = n (Δρ V)² written out in SI units.
TEST(Biomolecule, ForwardIntensityByHand) {
    const biomolecule::Component lysozyme = biomolecule::make_component(one_chain(reference_sequence("lysozyme")));
    const biomolecule::Scatterer s = biomolecule::scatterer(lysozyme);
    for (const double x : {0.0, 0.2, 1.0}) {
        SCOPED_TRACE(x);
        const double c = 5.0;                                           // mg/mL = kg/m³
        const double molar_mass = s.mass(x) * 1e-3;                     // kg/mol
        // Molecules per cubic metre: 5 kg/m³ of a 14.3 kg/mol protein is 5 / 14.3 · 6.022e23,
        // about 2.1e23.
        const double per_m3 = c / molar_mass * 6.02214076e23;
        // SLDs come in units of 10^-6 Å^-2; 1e-6 removes that factor and 1e20 turns Å^-2 into
        // m^-2.
        const double delta_rho = (s.sld(x).real - water().at(x)) * 1e-6 * 1e20;  // m⁻²
        const double volume = s.volume * 1e-30;                         // m³
        // m^-3 times (m^-2 · m³)² leaves m^-1. forward_intensity returns cm^-1, hence the division
        // by 100 in the comparison.
        const double per_m = per_m3 * std::pow(delta_rho * volume, 2);
        EXPECT_TRUE(agrees(biomolecule::forward_intensity(s, water(), x, c), per_m / 100.0, 1e-12));
    }
    // About 0.008 1/cm per mg/mL for a 14 kDa protein in H2O, none at its match point.
    EXPECT_NEAR(biomolecule::forward_intensity(s, water(), 0.0, 1.0), 0.0085, 0.003);
    // match_point gives percent and forward_intensity takes a fraction from 0 to 1; without the
    // division the call would be refused as out of range.
    const double match = *biomolecule::match_point(s, water()) / 100.0;
    EXPECT_NEAR(biomolecule::forward_intensity(s, water(), match, 1.0), 0.0, 1e-15);
}

}  // namespace
