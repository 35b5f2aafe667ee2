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

#include "tool_process.h"

namespace {

namespace fs = std::filesystem;

using Result = ToolRun;

fs::path tool_path() { return quarnel_sld_path(); }

Result run(const std::vector<std::string>& args) {
    const fs::path dir = fs::temp_directory_path() / ("quarnel_sld_test_" + std::to_string(::getpid()));
    Result r = run_quarnel_sld(args, dir);
    fs::remove_all(dir);
    return r;
}

class QuarnelSld : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fs::exists(tool_path())) << "build the quarnel-sld target first"; }
};

TEST_F(QuarnelSld, PrintsFourSldsOrTheEstimates) {
    struct Case {
        std::vector<std::string> args;
        const char* out;
    };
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
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(QuarnelSld, BadInputGivesTheMessageAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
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
        {{}, "Usage: quarnel-sld FORMULA DENSITY [MOMENT]\n"},
        {{"H2O", "1", "2", "3"}, "Usage: quarnel-sld FORMULA DENSITY [MOMENT]\n"},
        {{"--estimate"}, "Usage: quarnel-sld FORMULA DENSITY [MOMENT]\n"},
        {{"--density", "1"}, "Usage: quarnel-sld FORMULA DENSITY [MOMENT]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args.front());
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err);
    }
}

TEST_F(QuarnelSld, ResultsThatCannotBeRepresentedAreRefused) {
    // Once printed as "inf inf -nan 0" with status 0.
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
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
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(QuarnelSld, HelpDescribesBothForms) {
    const Result r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("quarnel-sld FORMULA DENSITY [MOMENT]"), std::string::npos);
    EXPECT_NE(r.out.find("--estimate FORMULA"), std::string::npos);
    EXPECT_NE(r.out.find("2 for bad input"), std::string::npos);
}

}  // namespace
