// The quarnel-sld command-line tool, run as a separate process from the
// program folder of the build tree (beside this test's own folder).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "quarnel/core/echo_text.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;

using Result = ToolRun;

fs::path tool_path() { return quarnel_sld_path(); }

Result run(const std::vector<std::string>& args) {
    // The process id keeps test programs that run at the same time out of each other's folder.
    // Calls within one process share the name, so they must follow one another.
    const fs::path dir = fs::temp_directory_path() / ("quarnel_sld_test_" + std::to_string(::getpid()));
    Result r = run_quarnel_sld(args, dir);
    // The folder goes before the result is returned, so callers can rely only on what the result
    // itself holds: the status and the two captured outputs.
    fs::remove_all(dir);
    return r;
}

class QuarnelSld : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so a tool that was not built
    // gives this one hint instead of a failure for every case.
    void SetUp() override { ASSERT_TRUE(fs::exists(tool_path())) << "build the quarnel-sld target first"; }
};

TEST_F(QuarnelSld, PrintsFourSldsOrTheEstimates) {
    struct Case {
        std::vector<std::string> args;
        const char* out;
    };
    // The four columns are the real, imaginary, incoherent and magnetic SLD, separated by tabs and
    // printed with ten significant digits. With --estimate they are density, moment and the source
    // of the density, with "-" for what is not known. In the last case the density comes from the
    // volume fractions: 0.2 × 1.107 + 0.8 × 1 = 1.0214, and 0.8093408599 × 1.0214 = 0.8266607543.
    const Case cases[] = {
        {{"H2O", "1"}, "-0.5605200489\t6.185381236e-05\t21.17968389\t0\n"},
        {{"Fe", "7.874", "2.22"}, "8.024053692\t0.000604480506\t1.510960925\t5.080117549\n"},
        {{"Fe2O3", "0"}, "0\t0\t0\t0\n"},
        {{"Fe1e-300", "7.874"}, "8.024053692\t0.000604480506\t1.510960925\t0\n"},   // iron's, not 9.5635
        {{"(H2O)1e200", "1"}, "-0.5605200489\t6.185381236e-05\t21.17968389\t0\n"},
        {{"--estimate", "Fe2O3"}, "5.2\t4.44\tNIST:Ferric Oxide\n"},
        {{"--estimate", "H2O@1.0"}, "1\t-\tformula\n"},
        {{"--estimate", "At"}, "-\t-\t-\n"},
        {{"20%vol D2O@1.107 // H2O@1", "1"}, "0.8093408599\t4.846855689e-05\t18.79377582\t0\n"},
        {{"20%vol D2O@1.107 // H2O@1"}, "0.8266607543\t4.950578401e-05\t19.19596262\t0\n"},  // its own density
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out);
        // A successful run must leave the error stream empty, so scripts can take any text there
        // as a sign of trouble.
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(QuarnelSld, BadInputGivesTheMessageAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    // The density "inf" is a number to parse_real but still no valid density. The volume mixture
    // without a density for D2O cannot turn volumes into masses, so it names the part that lacks
    // one.
    const Case cases[] = {
        {{"Xx2O", "1"}, "Unknown element 'Xx'\n"},
        {{"--estimate", "Fe("}, "Unbalanced parentheses: missing ')' for '('\n"},
        {{"H2O", "abc"}, "Invalid density 'abc': expected a number of 0 or more\n"},
        {{"H2O", "-1"}, "Invalid density '-1': expected a number of 0 or more\n"},
        {{"H2O", "inf"}, "Invalid density 'inf': expected a number of 0 or more\n"},
        {{"H2O", "1", "x"}, "Invalid moment 'x': expected a number\n"},
        {{"PoO2", "9"}, "No neutron scattering data for Po\n"},
        {{"20%vol D2O // H2O@1"}, "Need the mass density of D2O\n"},
        {{"Na{9x}Cl", "2.16"}, "Invalid ion charge 'Na{9x}': expected a charge such as {+}, {2-} or {3+}\n"},
        {{"Fe{9+}", "7"}, "Unknown ion 'Fe{9+}': Fe takes the charges 4-, 2-, 1-, 1+, 2+, 3+, 4+, 5+, 6+, 7+\n"},
        {{"10wt%"}, "Missing formula after '10wt%'\n"},
        {{"wt% Fe // Ni"}, "Expected a number before 'wt% Fe // Ni'\n"},
        {{"bone"}, "'bone' is ambiguous: Bone, Compact (ICRU); Bone, Cortical (ICRP)\n"},
        {{"watr"}, "Unexpected text 'watr' in formula, and 'watr' is no material of the library\n"},
        {{}, "Missing FORMULA\nUsage: quarnel-sld FORMULA DENSITY [MOMENT]\n"},
        {{"H2O", "1", "2", "3"}, "Unexpected argument '3'\nUsage: quarnel-sld FORMULA DENSITY [MOMENT]\n"},
        {{"--estimate"}, "Option --estimate needs a FORMULA\nUsage: quarnel-sld FORMULA DENSITY [MOMENT]\n"},
        {{"--density", "1"}, "Unknown option '--density'\nUsage: quarnel-sld FORMULA DENSITY [MOMENT]\n"},
    };
    for (const Case& c : cases) {
        // front() on an empty vector is undefined behaviour, and one case has no arguments at all.
        SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args.front());
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Only the beginning is compared, because usage errors go on with further usage text after
        // the line given in the table.
        EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err);
    }
}

TEST_F(QuarnelSld, EveryUsageErrorNamesItsReasonOnTheFirstLine) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    // An option name must match in full, so "--wavelength5" is unknown rather than --wavelength
    // with the value 5. Repeating an option is an error even with the same value, and -h counts as
    // --help. When two options clash, the message depends on the options and not on their order:
    // --energy is the one refused whether --xray comes before or after it.
    const Case cases[] = {
        // operands
        {{}, "Missing FORMULA"},
        {{"--xray", "Cu"}, "Missing FORMULA"},
        {{"--estimate"}, "Option --estimate needs a FORMULA"},
        {{"H2O", "1", "2", "3"}, "Unexpected argument '3'"},
        {{"--scattering", "H2O", "1", "2"}, "Unexpected argument '2'"},
        {{"--xray", "Cu", "Fe", "7.87", "2"}, "Unexpected argument '2'"},
        {{"--estimate", "H2O", "x"}, "Unexpected argument 'x'"},
        {{"--batch", "-", "extra"}, "Unexpected argument 'extra'"},
        {{"--help", "H2O"}, "Unexpected argument 'H2O'"},
        // options that do not exist, or without or with a value
        {{"--density", "1"}, "Unknown option '--density'"},
        {{"--wavelength5", "H2O", "1"}, "Unknown option '--wavelength5'"},
        {{"--", "H2O", "1"}, "Unknown option '--'"},
        {{"--bad\x1b[2J", "H2O", "1"}, "Unknown option '--bad\\x1b[2J'"},
        {{"--help=1"}, "Option --help takes no value"},
        {{"--estimate=H2O"}, "Option --estimate takes no value"},
        {{"--scattering=yes", "H2O", "1"}, "Option --scattering takes no value"},
        {{"H2O", "1", "--wavelength"}, "Option --wavelength needs a value"},
        {{"H2O", "1", "--energy"}, "Option --energy needs a value"},
        {{"--scattering", "H2O", "1", "--thickness"}, "Option --thickness needs a value"},
        {{"--xray"}, "Option --xray needs a value"},
        {{"--batch"}, "Option --batch needs a value"},
        {{"--batch", "-", "--format"}, "Option --format needs a value"},
        {{"--batch", "-", "--format", "xml"}, "Unknown output format 'xml': expected tsv, csv or json"},
        // an option given twice
        {{"--wavelength", "5", "--wavelength", "6", "H2O", "1"}, "Option --wavelength given twice"},
        {{"--energy=5", "--energy=5", "H2O", "1"}, "Option --energy given twice"},
        {{"--scattering", "--thickness", "1", "--thickness", "2", "H2O", "1"}, "Option --thickness given twice"},
        {{"--scattering", "--scattering", "H2O", "1"}, "Option --scattering given twice"},
        {{"--xray", "Cu", "--xray", "Mo", "Si", "2.33"}, "Option --xray given twice"},
        {{"--batch", "-", "--batch", "-"}, "Option --batch given twice"},
        {{"--batch", "-", "--format", "csv", "--format=json"}, "Option --format given twice"},
        {{"--estimate", "--estimate", "H2O"}, "Option --estimate given twice"},
        {{"-h", "--help"}, "Option --help given twice"},
        // options that do not go together
        {{"--help", "--estimate", "H2O"}, "Option --estimate does not go with --help"},
        {{"--estimate", "H2O", "--batch", "-"}, "Option --batch does not go with --estimate"},
        {{"--batch", "-", "--xray", "Cu"}, "Option --xray does not go with --batch"},
        {{"--xray", "Cu", "--scattering", "Si", "2.33"}, "Option --scattering does not go with --xray"},
        {{"--xray", "Cu", "--wavelength", "2", "Si", "2.33"}, "Option --wavelength does not go with --xray"},
        {{"--energy", "25", "--xray", "Cu", "Si", "2.33"}, "Option --energy does not go with --xray"},
        {{"--xray", "Cu", "--format", "csv", "Si", "2.33"}, "Option --format does not go with --xray"},
        {{"--estimate", "H2O", "--wavelength", "5"}, "Option --wavelength does not go with --estimate"},
        {{"--help", "--scattering"}, "Option --scattering does not go with --help"},
        {{"--format", "csv", "H2O", "1"}, "Option --format goes with --batch only"},
        {{"--thickness", "1", "H2O", "1"}, "Option --thickness goes with --scattering only"},
        {{"--batch", "-", "--thickness", "1"}, "Option --thickness goes with --scattering only"},
        {{"--wavelength", "2", "--energy", "5", "H2O", "1"}, "Give the wavelength or the energy, not both"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(arguments_text(c.args));
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Compared up to the line break, so the reason must be the complete first line and not
        // merely its beginning.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.reason);
        // 19 is the length of "Usage: quarnel-sld " with its final space. If the output had no
        // line break, npos + 1 would wrap to 0 and the comparison would fail on the reason text
        // without throwing.
        EXPECT_EQ(r.err.substr(r.err.find('\n') + 1, 19), "Usage: quarnel-sld ");
    }
}

TEST_F(QuarnelSld, EchoedInputIsEscapedAndCut) {
    using namespace std::string_literals;
    const std::string eighty(80, 'x');
    const std::string e_acute = "\u00e9";
    std::string eighty_e_acute;
    // Each é takes two bytes in UTF-8, so this text has 80 characters but 160 bytes and shows
    // whether the limit counts one or the other.
    for (int i = 0; i < 80; ++i) eighty_e_acute += e_acute;
    struct Case {
        std::string input;
        std::string echo;
    };
    // Up to 80 characters are shown and a longer text ends in an ellipsis, so 80 stay whole and
    // the 81st is replaced. The NUL byte is appended as a char because a string built from a plain
    // literal would stop at it.
    const Case cases[] = {
        {"H2O", "H2O"},
        {"a\nb\rc\td"s + '\0' + "e", "a\\nb\\rc\\td\\0e"},
        {"\x01\x1b\x7f", "\\x01\\x1b\\x7f"},
        {"\xc2\x85 \xc2\xa0", "\\xc2\\x85 \xc2\xa0"},          // C1 control NEL escaped, no-break space kept
        {"\xff\xc3 \xe2\x88", "\\xff\\xc3 \\xe2\\x88"},      // not UTF-8: stray and truncated bytes
        {"\\ \u2212 \U0001F600", "\\ \u2212 \U0001F600"},        // a backslash and valid UTF-8 stand
        {eighty, eighty},
        {eighty + "y", eighty + "\u2026"},
        {eighty_e_acute + e_acute, eighty_e_acute + "\u2026"},         // cut between characters, not bytes
        {std::string(200, '\0'), [] {
             std::string escaped;
             // The limit counts characters of the input, not of the escaped text: 80 NUL bytes
             // become 160 output characters before the ellipsis.
             for (int i = 0; i < 80; ++i) escaped += "\\0";
             return escaped + "\u2026";
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.echo);
        EXPECT_EQ(physics::echo(c.input), c.echo);
    }
    // Every message that shows input shows it so.
    const Case messages[] = {
        {"1\x01", "Invalid density '1\\x01': expected a number of 0 or more\n"},
        {"1\n2", "Invalid density '1\\n2': expected a number of 0 or more\n"},
        {std::string(100, '7') + "x",
         "Invalid density '" + std::string(80, '7') + "\u2026': expected a number of 0 or more\n"},
    };
    // The table type is used again with another meaning: input is now the density argument, and
    // echo the complete error output.
    for (const Case& c : messages) {
        SCOPED_TRACE(c.echo);
        const Result r = run({"H2O", c.input});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.echo);
    }
    EXPECT_EQ(run({"--wavelength", "5\x01", "H2O", "1"}).err, "Invalid wavelength '5\\x01': expected a number above 0\n");
    // rfind with position 0 can match only at the very start, so this tests for a prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(run({"--xray", "Cu\x07", "Si", "2.33"}).err.rfind("Invalid X-ray source 'Cu\\x07':", 0), 0u);
    // The quoted part starts where the formula stops making sense, after the valid "H2O". Raw
    // escape bytes would otherwise change the colours of the user's terminal.
    EXPECT_EQ(run({"H2O\x1b[31m", "1"}).err, "Unexpected text '\\x1b[31m' in formula\n");
    // A lone carriage return is white space, yet the message shows the argument as given rather
    // than an empty pair of quotes.
    EXPECT_EQ(run({"H2O", "1", "\r"}).err, "Invalid moment '\\r': expected a number\n");
    EXPECT_EQ(run({"--xray", "Cu", "H2O\x01"}).err, "Unexpected text '\\x01' in formula\n");
}

TEST_F(QuarnelSld, ResultsThatCannotBeRepresentedAreRefused) {
    // Once printed as "inf inf -nan 0" with status 0.
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    // The first two fail on the result, the last two already on the formula. 1e-320 lies below the
    // smallest normal double, about 2.2e-308, where precision is lost, while the count 1e-300 used
    // further up is accepted.
    const Case cases[] = {
        {{"O", "1.7e308"}, "SLD of 'O' at density 1.7e+308 g/cm3 is not a finite number\n"},
        {{"Fe", "7.874", "1e308"}, "Magnetic SLD of 'Fe' at density 7.874 g/cm3 and moment 1e+308 is not a finite number\n"},
        {{"H1e308", "1"}, "Counts too large in formula 'H1e308'\n"},
        {{"H1e-320", "1"}, "Count '1e-320' is too small\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2);
        // Nothing may reach standard output before the failure is known, or a script could read
        // part of a result as a valid one.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(QuarnelSld, HelpDescribesBothForms) {
    const Result r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    // Only key phrases are looked for, so the rest of the help text can be reworded without
    // touching this test.
    EXPECT_NE(r.out.find("quarnel-sld FORMULA DENSITY [MOMENT]"), std::string::npos);
    EXPECT_NE(r.out.find("--estimate FORMULA"), std::string::npos);
    EXPECT_NE(r.out.find("2 for bad input"), std::string::npos);
}

}  // namespace
