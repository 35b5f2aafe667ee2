// quarnel-sld --xray run as a separate process from the program folder of the
// build tree: the X-ray line against tests/data/xray_reference.tsv for each
// way of naming the source, and the refusals with status 2.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "reference_table.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;

// A tab at the very end adds no empty column, because getline has nothing left to read after it.
// An empty last field therefore shows up as a column missing from the size checks.
std::vector<std::string> columns_of(const std::string& line) {
    std::vector<std::string> columns;
    std::istringstream in(line);
    for (std::string column; std::getline(in, column, '\t');) columns.push_back(column);
    return columns;
}

// The process id in the directory name keeps test processes that run at the same time apart. Tests
// within one process share the name, which works because they run one after another and TearDown
// removes the directory in between.
class QuarnelSldXray : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so a missing program is
        // reported once and not as a string of failed runs.
        ASSERT_TRUE(fs::exists(quarnel_sld_path())) << "build the quarnel-sld target first";
        dir_ = fs::temp_directory_path() / ("quarnel_sld_xray_" + std::to_string(::getpid()));
    }
    void TearDown() override { fs::remove_all(dir_); }

    ToolRun run(const std::vector<std::string>& args) { return run_quarnel_sld(args, dir_); }

    fs::path dir_;
};

// The reference rows across absorption edges, their energy written in keV,
// and a few materials at the Cu and Mo lines, by anode, wavelength and energy.
TEST_F(QuarnelSldXray, LineAgreesWithReferenceForEachKindOfSource) {
    // These are hc/λ for 1.5418 Å and 0.7107 Å, compared as text with the table's energy column.
    // They must match it digit for digit: a row written with fewer digits would be run by energy
    // only.
    const std::string cu_energy = "8.041522080237366", mo_energy = "17.445361957661422";
    const std::set<std::string> at_lines = {"SiO2", "Au", "Si", "H2O", "C8H8", "Fe2O3"};
    for (const auto& row : reference_rows("xray_reference.tsv")) {
        std::vector<std::string> sources;
        const bool line = row[2] == cu_energy || row[2] == mo_energy;
        // A row away from both lines runs by energy alone. At a line, a material in the set runs
        // three times, for example SiO2 as 8.041522080237366keV, Cu and 1.5418A, and a material
        // outside it is not run.
        if (!line || at_lines.contains(row[0])) sources.push_back(row[2] + "keV");
        if (line && at_lines.contains(row[0]))
            sources.insert(sources.end(), {row[2] == cu_energy ? "Cu" : "Mo", row[2] == cu_energy ? "1.5418A" : "0.7107A"});
        for (const std::string& source : sources) {
            SCOPED_TRACE(source + " " + row[0] + " " + row[1]);
            const ToolRun r = run({"--xray", source, row[0], row[1]});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            ASSERT_EQ(r.out.back(), '\n');
            const std::vector<std::string> columns = columns_of(r.out.substr(0, r.out.size() - 1));
            ASSERT_EQ(columns.size(), 6u) << r.out;
            for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(agrees(std::stod(columns[k]), std::stod(row[3 + k])));
            // Column 3 is the critical Q, 4·√(π·SLD), with the SLD in 10^-6 Å^-2: a real part of
            // 20 gives about 0.0317 Å^-1. A real part of zero or below has no critical edge, so
            // the program must print '-' there.
            const double real = std::stod(row[3]);
            if (real > 0.0)
                EXPECT_TRUE(agrees(std::stod(columns[3]), 4.0 * std::sqrt(std::numbers::pi * real * 1e-6)));
            else
                EXPECT_EQ(columns[3], "-");
            // The photoabsorption length 1/(2 λ Im SLD), λ = hc/E, in cm.
            const double wavelength = 12.398418743309973 / std::stod(row[2]);
            // The factor 1e2 joins the SLD's 10^-6 with 10^-8 cm per Å. With λ = 1.5418 Å and an
            // imaginary part of 0.5 the length is 1/154.18, about 0.0065 cm.
            const double imag = std::stod(row[4]);
            if (imag > 0.0)
                EXPECT_TRUE(agrees(std::stod(columns[4]), 1.0 / (2.0 * wavelength * imag * 1e2), 1e-6));
            else
                EXPECT_EQ(columns[4], "-");
        }
    }
}

// The last column, the attenuation length with scattering, against xraylib's
// at the Cu and Mo lines; '-' below the cross-sections and for vacuum.
TEST_F(QuarnelSldXray, LastColumnIsTheAttenuationLengthWithScattering) {
    // Counts the rows that pass the text filter below. Without the minimum after the loop, a table
    // whose energies are written differently would match nothing and the test would still pass.
    int rows = 0;
    for (const auto& row : reference_rows("xray_attenuation_reference.tsv")) {
        if (row[2] != "8.0415" && row[2] != "17.4794") continue;
        SCOPED_TRACE(row[0] + " " + row[2]);
        ++rows;
        const ToolRun r = run({"--xray", row[2] + "keV", row[0], row[1]});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> columns = columns_of(r.out.substr(0, r.out.size() - 1));
        ASSERT_EQ(columns.size(), 6u) << r.out;
        EXPECT_TRUE(agrees(std::stod(columns[5]), std::stod(row[3]), 0.01));
    }
    EXPECT_GE(rows, 20);
    // The first list spells out its type because the loop cannot deduce one from bare nested
    // braces.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--xray", "0.05keV", "Fe", "7.874"}, {"--xray", "Cu", "Si", "0"}}) {
        SCOPED_TRACE(args[1] + " " + args[3]);
        const ToolRun r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> columns = columns_of(r.out.substr(0, r.out.size() - 1));
        ASSERT_EQ(columns.size(), 6u) << r.out;
        EXPECT_EQ(columns[5], "-");
        // Only the density of 0 may blank the photoabsorption length as well. For Fe at 0.05 keV
        // that column must still hold a value, so a '-' in the last column does not stand for a
        // failed line.
        EXPECT_EQ(columns[4] == "-", args[3] == "0");
    }
}

TEST_F(QuarnelSldXray, RefusalsGiveStatusTwoAndOneLine) {
    struct Case {
        // In the first table err is the whole of stderr, in the second only its first line without
        // the line break.
        std::vector<std::string> args;
        std::string err;
    };
    // The range messages name an element and not the formula: Fe2O3 at 40 keV is refused for Fe.
    // The W anode is turned into its energy first and then fails on the range of Si. A leading
    // minus, as in -8keV or -1, must be read as a value and not as an option.
    const Case cases[] = {
        {{"--xray", "Xx", "Si", "2.33"},
         "Invalid X-ray source 'Xx': expected an anode (Cu, Mo, Ag, ...), an energy (8.048keV) or a wavelength "
         "(1.5406A)\n"},
        {{"--xray", "-8keV", "Si", "2.33"},
         "Invalid X-ray source '-8keV': expected an anode (Cu, Mo, Ag, ...), an energy (8.048keV) or a wavelength "
         "(1.5406A)\n"},
        {{"--xray", "8.048", "Si", "2.33"},
         "Invalid X-ray source '8.048': expected an anode (Cu, Mo, Ag, ...), an energy (8.048keV) or a wavelength "
         "(1.5406A)\n"},
        {{"--xray", "40keV", "Fe2O3", "5.24"}, "X-ray energy 40 keV is outside the range of Fe, 0.0293 to 30 keV\n"},
        {{"--xray", "W", "Si", "2.33"}, "X-ray energy 58.87188387 keV is outside the range of Si, 0.0293 to 30 keV\n"},
        {{"--xray", "Cu", "PuO2", "11.5"}, "No X-ray scattering factors for Pu\n"},
        {{"--xray", "Cu", "Si", "-1"}, "Invalid density '-1': expected a number of 0 or more\n"},
        {{"--xray", "Cu", "H2O"}, "No density for 'H2O': give DENSITY or write FORMULA@DENSITY\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    // Neutron options, a third operand or a second source do not fit the usage.
    const Case usage_cases[] = {
        {{"--xray", "Cu", "--wavelength", "2", "Si", "2.33"}, "Option --wavelength does not go with --xray"},
        {{"--xray", "Cu", "--scattering", "Si", "2.33"}, "Option --scattering does not go with --xray"},
        {{"--xray", "Cu", "Fe", "7.87", "2"}, "Unexpected argument '2'"},
        {{"--xray", "Cu", "--xray", "Mo", "Si", "2.33"}, "Option --xray given twice"},
        {{"--xray"}, "Option --xray needs a value"},
    };
    for (const Case& c : usage_cases) {
        SCOPED_TRACE(c.err);
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, 2);
        // Searching backwards from position 0 can match only at the start, so this tests a prefix.
        // The rest of the usage text may change freely.
        EXPECT_EQ(r.err.rfind(c.err + "\nUsage: quarnel-sld", 0), 0u) << r.err;
    }
}

TEST_F(QuarnelSldXray, HelpDescribesTheXrayLine) {
    const ToolRun r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    // Each phrase must stand unbroken in the help text, so a line wrapped inside one of them fails
    // the test.
    for (const char* text : {"--xray SOURCE FORMULA DENSITY", "electron density", "photoabsorption length",
                             "attenuation length with coherent and incoherent scattering", "8.048keV", "1.5406A"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

}  // namespace
