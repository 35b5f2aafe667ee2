// quarnel-sld --sequence, run as a separate process: the columns against the
// periodictable package's sequence module (tests/data/sequence_reference.tsv),
// FASTA header settings and type detection, the complex line, and every
// option's bad input as one line with exit status 2.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "reference_table.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own fixture object and its own folder, and starts the tool as a child process
// through run(). The tests that need columns go through lines(), which demands a clean run and
// cuts standard output into tab-separated fields. Tests of failing runs call run() directly,
// because lines() would report their exit status as an error.
class QuarnelSldSequence : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so a missing binary gives this
        // one message instead of a failure in every later check.
        ASSERT_TRUE(fs::exists(quarnel_sld_path())) << "build the quarnel-sld target first";
        // The process id keeps apart two test processes running at once. Inside one process the
        // tests follow each other and TearDown removes the folder, so the same name can be used
        // again.
        dir_ = fs::temp_directory_path() / ("quarnel_sld_sequence_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    // This also removes the FASTA file a test may have written into the folder, so the next test
    // starts with an empty one.
    void TearDown() override { fs::remove_all(dir_); }

    // The input is a pointer so that "no input given" (null) stays distinct from an empty text. It
    // is handed on unchanged, and the string must live until the call returns.
    ToolRun run(const std::vector<std::string>& args, const std::string* stdin_text = nullptr) {
        return run_quarnel_sld(args, dir_, stdin_text);
    }

    // The fields of each output line.
    std::vector<std::vector<std::string>> lines(const std::vector<std::string>& args,
                                                const std::string* stdin_text = nullptr) {
        // The checks below are EXPECT, not ASSERT, because ASSERT returns without a value and
        // cannot be used in a function that returns one. After a failed run the parsing therefore
        // goes on with whatever was printed.
        const ToolRun r = run(args, stdin_text);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::vector<std::vector<std::string>> out;
        std::istringstream text(r.out);
        // The newline that ends the output does not add an empty line, so the size of the result
        // is the number of printed lines.
        for (std::string line; std::getline(text, line);) {
            std::vector<std::string> fields;
            std::istringstream items(line);
            // An empty field between two tabs is kept, but one after a final tab is lost: "a\t\tb"
            // gives three fields and "a\t" only one. The size checks in the tests count fields in
            // this way.
            for (std::string field; std::getline(items, field, '\t');) fields.push_back(field);
            out.push_back(std::move(fields));
        }
        return out;
    }

    // Empty until SetUp has run; it is both the folder handed to the tool runner and the place for
    // the tests' own files.
    fs::path dir_;
};

// Rows of the reference by kind and chain name.
std::map<std::string, std::vector<std::vector<std::string>>> reference_by_chain(const std::string& kind) {
    std::map<std::string, std::vector<std::vector<std::string>>> rows;
    // Field 0 is the kind and field 2 the chain name. Rows of one chain stay in table order, which
    // matters to callers that take front(). A row too short for either index throws through at()
    // and fails the test instead of being skipped.
    for (auto& row : reference_rows("sequence_reference.tsv"))
        if (row.at(0) == kind) rows[row.at(2)].push_back(row);
    return rows;
}

// Scattering length density of the water mixture at D2O fraction x, from 0 to 1, as a straight
// line between the two pure solvents: x = 0.42 gives 0.58 of the H2O value plus 0.42 of the D2O
// value.
double solvent_at(double x) {
    const auto rows = reference_rows("sequence_reference.tsv");
    // The solvent values are taken from the table's very first row without looking at its kind, so
    // that row must stay first when the table is regenerated.
    return (1.0 - x) * std::stod(rows.front().at(1)) + x * std::stod(rows.front().at(2));
}

// The package's numbers printed with ten digits: agreement to 1e-9.
TEST_F(QuarnelSldSequence, ColumnsAgreeWithReference) {
    const auto chain = reference_by_chain("chain");
    // Every name listed here needs a "chain" row in the table, since at() throws for an unknown
    // one.
    for (const char* name : {"beta_casein", "dodecamer", "tRNA_Phe", "rna_7"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string>& ref = chain.at(name).front();
        // The type comes from the reference row, so type detection plays no part in this
        // comparison, and full exchange is set explicitly because the default differs.
        const auto out = lines({"--sequence", ref.at(3), "--type", ref.at(1), "--exchange", "1"});
        ASSERT_EQ(out.size(), 1u);
        // Without --d2o a line has six fields: the name and five numbers. The size checks are
        // fatal because the lines below index the fields directly.
        ASSERT_EQ(out[0].size(), 6u);
        // Text without a FASTA header has no name of its own and is printed under this fixed one.
        EXPECT_EQ(out[0][0], "sequence");
        EXPECT_TRUE(agrees(std::stod(out[0][1]), std::stod(ref.at(4))));    // mass in H2O
        EXPECT_TRUE(agrees(std::stod(out[0][2]), std::stod(ref.at(6))));    // volume
        EXPECT_TRUE(agrees(std::stod(out[0][3]), std::stod(ref.at(7))));    // SLD in H2O
        EXPECT_TRUE(agrees(std::stod(out[0][4]), std::stod(ref.at(8))));    // SLD in D2O
        EXPECT_TRUE(agrees(std::stod(out[0][5]), std::stod(ref.at(10))));   // match point
    }
    // Partial exchange and deuteration at a D2O percentage: the package's
    // formula SLD of the labelled molecule; its contrast and I(0) from there.
    const std::vector<std::string> volume_row = chain.at("beta_casein").front();
    // One chain can have several labelled rows, one for each combination of exchange (field 4),
    // deuteration (field 5) and D2O fraction (field 6), and the loop runs the tool once for each.
    const auto labelled = reference_by_chain("labelled");
    for (const auto& ref : labelled.at("beta_casein")) {
        SCOPED_TRACE(ref.at(4) + " " + ref.at(5) + " " + ref.at(6));
        // The table holds a fraction while --d2o takes a percentage, so 0.42 is passed as
        // "42.000000". std::to_string keeps six decimals, which would round a fraction given with
        // more than eight.
        const double x = std::stod(ref.at(6));
        const auto out = lines({"--sequence", ref.at(3), "--exchange", ref.at(4), "--deuteration", ref.at(5), "--d2o",
                                std::to_string(x * 100.0), "--concentration", "5"});
        ASSERT_EQ(out.size(), 1u);
        // --d2o adds the SLD and the contrast at that percentage, and --concentration adds I(0),
        // which makes nine fields.
        ASSERT_EQ(out[0].size(), 9u);
        // The contrast is the molecule's SLD minus the solvent's and can be negative; the sign is
        // checked in column 7 but vanishes in I(0), where it is squared.
        const double sld = std::stod(ref.at(8)), contrast = sld - solvent_at(x);
        EXPECT_TRUE(agrees(std::stod(out[0][6]), sld));
        // The tolerance is wider than for the SLD itself because subtracting two close numbers
        // magnifies their rounding errors relative to the small difference.
        EXPECT_TRUE(agrees(std::stod(out[0][7]), contrast, 1e-8));
        // The volume comes from the unlabelled chain row, so the check also relies on exchange and
        // deuteration leaving the volume unchanged.
        const double dv = contrast * std::stod(volume_row.at(6));
        // I(0) is the number density times (contrast × volume)². The 5 mg/mL are 5e-3 g/cm³; times
        // Avogadro's constant over a mass of 24000 g/mol, that would be about 1.25e17 molecules
        // per cm³. The factor 1e-28 is (1e-14)², which turns the squared product of contrast in
        // 1e-6/Å² and volume in Å³ into cm².
        EXPECT_TRUE(agrees(std::stod(out[0][8]), 5e-3 * 6.02214076e23 / std::stod(ref.at(7)) * dv * dv * 1e-28, 1e-8));
    }
}

// Header settings, names, type detection and the complex line.
TEST_F(QuarnelSldSequence, HeaderSettingsTypesAndComplex) {
    const std::string protein = "KVFGRCELAAAMKRHGLDNYRG";
    // The baseline for chainA below: the same residues, with the header's settings given as
    // options.
    const auto plain = lines({"--sequence", protein, "--exchange", "0.85", "--deuteration", "0.75"});
    // The header's settings win over the options; its first word names the line.
    const std::string fasta = ">chainA type=protein copies=2 exchange=0.85 deuteration=0.75 some text\n" + protein +
                              "\n>dna1\nACGTACGTAA\n>rna1\nacgu acgu\n";
    // The option's 0.2 contradicts the header's 0.85 on purpose; had the option won, chainA could
    // not match the baseline. The RNA record also brings lower case letters and a space inside the
    // sequence.
    const auto out = lines({"--sequence", "-", "--exchange", "0.2", "--complex"}, &fasta);
    // Three chains and the complex line that --complex puts last.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0][0], "chainA");
    // The name is left out because the baseline has none of its own. The other fields must match
    // as text, which also shows that a chain's line describes one copy even with copies=2.
    EXPECT_EQ(std::vector(out[0].begin() + 1, out[0].end()), std::vector(plain[0].begin() + 1, plain[0].end()));
    EXPECT_EQ(out[3][0], "complex");
    // Two copies of the protein and one of each nucleic acid.
    EXPECT_TRUE(agrees(std::stod(out[3][2]),
                       2 * std::stod(out[0][2]) + std::stod(out[1][2]) + std::stod(out[2][2])));
    // DNA and RNA found from their letters (the option's exchange then holds
    // for them); the textbook match points: DNA about 65 %, RNA about 70 %,
    // proteins 40 to 45 %.
    const auto dna = lines({"--sequence", "ACGTACGTAA"});
    // A, C, G and T are also amino acid codes, so this text is valid as a protein too. Only a mass
    // that differs from the forced protein reading shows that the letters were taken as DNA.
    const auto dna_as_protein = lines({"--sequence", "ACGTACGTAA", "--type", "protein"});
    EXPECT_NEAR(std::stod(dna[0][5]), 65.0, 3.0);
    EXPECT_NE(dna[0][1], dna_as_protein[0][1]);
    EXPECT_NEAR(std::stod(lines({"--sequence", "ACGUACGUAA"})[0][5]), 70.0, 4.0);
    EXPECT_NEAR(std::stod(lines({"--sequence", protein})[0][5]), 42.5, 3.0);
    // The same molecule from v̄ keeps its mass and changes its volume.
    const auto psv = lines({"--sequence", protein, "--psv", "0.73"});
    // Compared as printed text, so the mass must not change even in its last digit.
    EXPECT_EQ(psv[0][1], lines({"--sequence", protein})[0][1]);
    EXPECT_NE(psv[0][2], lines({"--sequence", protein})[0][2]);
    // A FASTA file, read as @FILE.
    write_text_file(dir_ / "chains.fasta", fasta);
    // The whole table is compared, names and complex line included, so reading from a file must
    // give exactly what standard input gave.
    EXPECT_EQ(lines({"--sequence", "@" + (dir_ / "chains.fasta").string(), "--exchange", "0.2", "--complex"}), out);
}

// Looks for fragments only, so the help text around them may be reworded freely, but these
// defaults and conventions must stay in it.
TEST_F(QuarnelSldSequence, HelpNamesTheConventions) {
    const ToolRun r = run({"--help"});
    for (const char* words : {"--sequence TEXT|@FILE|-", "no end groups added", "default 0.90 for proteins",
                              "0.9982 g/cm3", "(20 C)", "--psv V", "aa:SEQ"})
        EXPECT_NE(r.out.find(words), std::string::npos) << words;
}

// Bad input of every option: one line on standard error, nothing on
// standard output, exit status 2 (usage errors add the usage after it).
TEST_F(QuarnelSldSequence, HostileInputGivesOneLineAndStatusTwo) {
    // Nothing is written under this name in the fresh folder, so opening it is bound to fail.
    const std::string missing = (dir_ / "missing.fasta").string();
    // The explicit length is needed because the text starts with a NUL, at which the constructor
    // without a length would stop and give an empty string.
    const std::string binary("\0\x01\xff", 3);
    // 68,157,440 bytes against a limit of 67,108,864. It has to go through standard input, as it
    // is far too long for a command-line argument.
    const std::string huge(65u * 1024 * 1024, 'A');
    // The input is null except where the tool reads standard input, and then points to a local
    // string above that outlives the table. The expected error is the first line without its
    // newline.
    struct Case {
        std::vector<std::string> args;
        const std::string* input;
        std::string err;
    };
    // Positions in messages count from 1, so the '!' in "AC!D" is at 3. A value refused while
    // being read is quoted as typed; one refused after the calculation is printed as a number.
    // That is why 1e308 appears as 1e+308, and 1e-320 as 9.999888672e-321, the nearest subnormal
    // double shown with ten digits.
    const Case cases[] = {
        // the sequence
        {{"--sequence", "AC!D"}, nullptr, "Unknown character '!' at position 3 of the sequence"},
        {{"--sequence", "ACGTE", "--type", "dna"}, nullptr, "Unknown dna residue 'E' at position 5 of the sequence"},
        {{"--sequence", ""}, nullptr, "The sequence has no residues"},
        {{"--sequence", "12 \n"}, nullptr, "The sequence has no residues"},
        {{"--sequence", ">a\n>b\nAC"}, nullptr, "Chain 'a' has no residues"},
        {{"--sequence"}, nullptr, "Option --sequence needs a value"},
        {{"--sequence", "@" + missing}, nullptr,
         "Cannot read sequence file '" + missing + "': No such file or directory"},
        {{"--sequence", "-"}, &binary, "Unknown character '\\0' at position 1 of the sequence"},
        {{"--sequence", "-"}, &huge, "The sequence input is larger than 64 MiB"},
        {{"--sequence", "AC", "AC"}, nullptr, "Unexpected argument 'AC'"},
        {{"--sequence", "AC", "--sequence", "AC"}, nullptr, "Option --sequence given twice"},
        {{"--sequence", "AC", "--wavelength", "5"}, nullptr, "Option --wavelength does not go with --sequence"},
        {{"--sequence", "AC", "--estimate"}, nullptr, "Option --estimate does not go with --sequence"},
        // --type
        {{"--sequence", "AC", "--type", "xna"}, nullptr, "Unknown molecule type 'xna': expected protein, dna or rna"},
        {{"--sequence", "AC", "--type", ""}, nullptr, "Unknown molecule type '': expected protein, dna or rna"},
        {{"--sequence", "AC", "--type"}, nullptr, "Option --type needs a value"},
        // --exchange and --deuteration
        {{"--sequence", "AC", "--exchange", "abc"}, nullptr, "Invalid exchange 'abc': expected a number from 0 to 1"},
        {{"--sequence", "AC", "--exchange", "nan"}, nullptr, "Invalid exchange 'nan': expected a number from 0 to 1"},
        {{"--sequence", "AC", "--exchange", "inf"}, nullptr, "Invalid exchange 'inf': expected a number from 0 to 1"},
        {{"--sequence", "AC", "--exchange", "1e308"}, nullptr,
         "Invalid exchange '1e308': expected a number from 0 to 1"},
        {{"--sequence", "AC", "--exchange", "-0.1"}, nullptr, "Invalid exchange '-0.1': expected a number from 0 to 1"},
        {{"--sequence", "AC", "--exchange", ""}, nullptr, "Invalid exchange '': expected a number from 0 to 1"},
        {{"--sequence", "AC", "--exchange"}, nullptr, "Option --exchange needs a value"},
        {{"--sequence", "AC", "--deuteration", "1.5"}, nullptr,
         "Invalid deuteration '1.5': expected a number from 0 to 1"},
        {{"--sequence", "AC", "--deuteration", "-inf"}, nullptr,
         "Invalid deuteration '-inf': expected a number from 0 to 1"},
        {{"--sequence", "AC", "--deuteration", "x"}, nullptr, "Invalid deuteration 'x': expected a number from 0 to 1"},
        {{"--sequence", ">a exchange=2\nAC"}, nullptr, "In chain 'a': exchange must be a number from 0 to 1, not '2'"},
        // --psv
        {{"--sequence", "AC", "--psv", "0"}, nullptr,
         "Invalid partial specific volume '0': expected a number above 0"},
        {{"--sequence", "AC", "--psv", "-0.73"}, nullptr,
         "Invalid partial specific volume '-0.73': expected a number above 0"},
        {{"--sequence", "AC", "--psv", "nan"}, nullptr,
         "Invalid partial specific volume 'nan': expected a number above 0"},
        {{"--sequence", "AC", "--psv", "inf"}, nullptr,
         "Invalid partial specific volume 'inf': expected a number above 0"},
        {{"--sequence", "AC", "--psv", ""}, nullptr, "Invalid partial specific volume '': expected a number above 0"},
        {{"--sequence", "AC", "--psv", "1e308"}, nullptr,
         "The partial specific volume 1e+308 cm³/g gives a volume too large to represent"},
        {{"--sequence", "AC", "--psv", "1e-320"}, nullptr,
         "The partial specific volume 9.999888672e-321 cm³/g gives a volume too small to represent"},
        // --d2o
        {{"--sequence", "AC", "--d2o", "101"}, nullptr, "Invalid D2O percentage '101': expected a number from 0 to 100"},
        {{"--sequence", "AC", "--d2o", "-1"}, nullptr, "Invalid D2O percentage '-1': expected a number from 0 to 100"},
        {{"--sequence", "AC", "--d2o", "nan"}, nullptr,
         "Invalid D2O percentage 'nan': expected a number from 0 to 100"},
        {{"--sequence", "AC", "--d2o", "inf"}, nullptr,
         "Invalid D2O percentage 'inf': expected a number from 0 to 100"},
        {{"--sequence", "AC", "--d2o", "42%"}, nullptr,
         "Invalid D2O percentage '42%': expected a number from 0 to 100"},
        {{"--sequence", "AC", "--d2o", ""}, nullptr, "Invalid D2O percentage '': expected a number from 0 to 100"},
        {{"--sequence", "AC", "--d2o"}, nullptr, "Option --d2o needs a value"},
        // --concentration
        {{"--sequence", "AC", "--concentration", "1"}, nullptr,
         "Option --concentration needs --d2o: I(0) is computed at that D2O percentage"},
        {{"--sequence", "AC", "--d2o", "0", "--concentration", "-1"}, nullptr,
         "Invalid concentration '-1': expected a number of 0 or more"},
        {{"--sequence", "AC", "--d2o", "0", "--concentration", "nan"}, nullptr,
         "Invalid concentration 'nan': expected a number of 0 or more"},
        {{"--sequence", "AC", "--d2o", "0", "--concentration", "inf"}, nullptr,
         "Invalid concentration 'inf': expected a number of 0 or more"},
        {{"--sequence", "AC", "--d2o", "0", "--concentration", "mg"}, nullptr,
         "Invalid concentration 'mg': expected a number of 0 or more"},
        {{"--sequence", "AC", "--d2o", "0", "--concentration", ""}, nullptr,
         "Invalid concentration '': expected a number of 0 or more"},
        {{"--sequence", "AC", "--d2o", "0", "--concentration", "1e308"}, nullptr,
         "The concentration 1e+308 mg/mL gives an I(0) too large to represent"},
        // --complex, and the settings without --sequence
        {{"--sequence", "AC", "--complex=yes"}, nullptr, "Option --complex takes no value"},
        {{"--complex", "H2O", "1"}, nullptr, "Option --complex goes with --sequence only"},
        {{"--d2o", "42", "H2O", "1"}, nullptr, "Option --d2o goes with --sequence only"},
        {{"--batch", "-", "--psv", "0.73"}, nullptr, "Option --psv goes with --sequence only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(arguments_text(c.args));
        const ToolRun r = run(c.args, c.input);
        EXPECT_EQ(r.status, 2);
        // Output must stay empty even when a later part of the input would be valid, as with the
        // empty chain 'a' before the good chain 'b'.
        EXPECT_EQ(r.out, "");
        // Only the first line is compared, because usage errors print the usage after it. Without
        // any newline find() gives npos and the whole text is compared.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err);
    }
}

}  // namespace
