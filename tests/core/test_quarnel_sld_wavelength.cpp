// quarnel-sld at other neutron wavelengths (--wavelength, --energy) and its
// cross-sections (--scattering, --thickness), single and batch, run as a
// separate process from the program folder of the build tree, against the
// reference values of tests/data/scattering_reference.tsv.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tool_process.h"

namespace {

namespace fs = std::filesystem;

using Result = ToolRun;

fs::path tool_path() { return quarnel_sld_path(); }

// Keeps every empty part, also one at the end: "a\t\tb\t" gives "a", "", "b" and "". Text without
// the separator comes back as a single part, and empty text as one empty part, so the result is
// never empty.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    // The rest after the last separator, which the loop never reaches.
    parts.push_back(text.substr(start));
    return parts;
}

// A final newline adds no empty line, so the batch test can compare the number of lines with the
// number of input rows.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// One row of the reference table, with its texts as written there.
struct Reference {
    // Kept as text because they are passed to the tool unchanged, and the batch output is compared
    // with the same spelling. Converting them to numbers and back could alter it.
    std::string formula, density, wavelength;
    // The checks index up to 6, so a table row needs ten fields: three texts and these seven
    // numbers.
    std::vector<double> values;     // real, imaginary, incoherent, coherent, absorption, incoherent xs, penetration
};

std::vector<Reference> references() {
    std::vector<Reference> rows;
    std::ifstream in(std::string(QUARNEL_TEST_DATA_DIR) + "/scattering_reference.tsv");
    for (std::string line; std::getline(in, line);) {
        // Blank lines and comment lines must go before the split, since the first three fields are
        // then read without a size check.
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = split(line, '\t');
        Reference r{f[0], f[1], f[2], {}};
        // Field i becomes value i - 3. An infinite penetration depth is written "inf" in the table
        // and is handled as a case of its own when compared.
        for (std::size_t i = 3; i < f.size(); ++i) r.values.push_back(f[i] == "inf" ? INFINITY : std::stod(f[i]));
        rows.push_back(r);
    }
    return rows;
}

// Each test works in a folder named after the process id, created before and removed after it, so
// test processes running side by side do not share files. Tests run the tool with run() and
// compare its printed columns with the reference rows loaded by references().
class QuarnelSldWavelength : public ::testing::Test {
protected:
    void SetUp() override {
        // Being fatal, this keeps the test body from running when the binary has not been built.
        ASSERT_TRUE(fs::exists(tool_path())) << "build the quarnel-sld target first";
        dir_ = fs::temp_directory_path() / ("quarnel_sld_wavelength_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    Result run(const std::vector<std::string>& args) { return run_quarnel_sld(args, dir_); }

    // Every call writes the same file and replaces what was there, so a batch must be finished
    // before the next input is written.
    fs::path input_file(const std::string& text) {
        const fs::path path = dir_ / "input.tsv";
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file before the tool opens it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    fs::path dir_;
};

// A printed number (ten significant digits) against the reference.
::testing::AssertionResult near(const std::string& text, double expected) {
    const double actual = std::stod(text);
    // The tolerance is relative. Rounding to ten significant digits shifts a number by at most
    // 5e-10 of its size, so correct output fits within 1e-9. A reference of 0 leaves no room at
    // all and needs a printed zero.
    if (std::abs(actual - expected) <= 1e-9 * std::abs(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text << " vs reference " << expected;
}

// The eight scattering columns against a reference row, with the transmission
// of thickness cm.
void expect_scattering_columns(const std::vector<std::string>& columns, const Reference& ref, double thickness) {
    // The fatal check leaves only this helper, not the calling test, and protects the indexing
    // below.
    ASSERT_EQ(columns.size(), 8u);
    for (std::size_t k = 0; k < 6; ++k) EXPECT_TRUE(near(columns[k], ref.values[k])) << "column " << k;
    const double penetration = ref.values[6];
    // Without any absorption or scattering loss the depth is infinite. It is printed as "-", which
    // std::stod could not read, and the transmission is then exactly 1.
    if (std::isinf(penetration)) {
        EXPECT_EQ(columns[6], "-");
        EXPECT_EQ(columns[7], "1");
    } else {
        EXPECT_TRUE(near(columns[6], penetration));
        // The transmission falls exponentially with thickness: 0.05 cm at a penetration depth of
        // 0.1 cm gives exp(-0.5), about 0.6065.
        EXPECT_TRUE(near(columns[7], std::exp(-thickness / penetration)));
    }
}

// Grouping the rows by wavelength needs one process for each wavelength instead of one for each of
// the many rows.
TEST_F(QuarnelSldWavelength, BatchOfTheReferenceTableAtEachWavelength) {
    // One batch per wavelength, each holding every reference formula.
    std::map<std::string, std::vector<const Reference*>> by_wavelength;
    // The map below holds pointers into this vector, so it must outlive the map and must not be
    // changed.
    const std::vector<Reference> refs = references();
    // A missing or shortened table would leave the loops with little or nothing to check and let
    // the test pass; this stops it.
    ASSERT_GT(refs.size(), 1500u);
    for (const Reference& r : refs) by_wavelength[r.wavelength].push_back(&r);
    for (const auto& [wavelength, rows] : by_wavelength) {
        SCOPED_TRACE("wavelength " + wavelength);
        std::string input;
        for (const Reference* r : rows) input += r->formula + "\t" + r->density + "\n";
        const Result r = run({"--batch", input_file(input).string(), "--scattering", "--wavelength", wavelength,
                              "--thickness", "0.05"});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> out = lines_of(r.out);
        // Output lines are matched to rows by position, so every input row must give one line, in
        // input order.
        ASSERT_EQ(out.size(), rows.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            SCOPED_TRACE(out[i]);
            // The final tab belongs to the prefix: without it an expected density of "1" would
            // also match "1.5".
            const std::string echoed = rows[i]->formula + "\t" + rows[i]->density + "\t";
            ASSERT_EQ(out[i].substr(0, echoed.size()), echoed);
            // The eight columns follow the echoed input. The 0.05 must equal the --thickness
            // passed above, as it enters the expected transmission.
            expect_scattering_columns(split(out[i].substr(echoed.size()), '\t'), *rows[i], 0.05);
        }
    }
}

TEST_F(QuarnelSldWavelength, SingleFormulaAtAWavelengthOrEnergy) {
    // Each absorber at each wavelength, once as SLDs and once with
    // --scattering, the same numbers as the batch.
    const std::vector<Reference> refs = references();
    // Counts the rows that pass the filter, so that a renamed or dropped formula cannot silently
    // empty this test.
    int checked = 0;
    for (const Reference& ref : refs) {
        if (ref.formula != "Gd2O3" && ref.formula != "Sm[149]" && ref.formula != "B[10]4C" && ref.formula != "He[3]")
            continue;
        SCOPED_TRACE(ref.formula + " " + ref.density + " at " + ref.wavelength);
        // Options stand before the formula here and after the density in the second run, which
        // also uses the "--wavelength=" form, so both orders and both spellings are covered.
        const Result sld = run({"--wavelength", ref.wavelength, ref.formula, ref.density, "2"});
        ASSERT_EQ(sld.status, 0) << sld.err;
        // Cuts off the closing newline, which would otherwise stay attached to the last column.
        const std::vector<std::string> columns = split(sld.out.substr(0, sld.out.size() - 1), '\t');
        ASSERT_EQ(columns.size(), 4u);
        for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(near(columns[k], ref.values[k]));
        const Result scattering = run({ref.formula, ref.density, "--scattering", "--wavelength=" + ref.wavelength});
        ASSERT_EQ(scattering.status, 0) << scattering.err;
        // No --thickness was passed, so the transmission must be that of the default, 0.1 cm.
        expect_scattering_columns(split(scattering.out.substr(0, scattering.out.size() - 1), '\t'), ref, 0.1);
        ++checked;
    }
    EXPECT_GE(checked, 30);

    // An energy is its wavelength (the package's conversion), and the
    // formula's own density works as without a wavelength.
    std::ifstream in(std::string(QUARNEL_TEST_DATA_DIR) + "/neutron_energy_reference.tsv");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = split(line, '\t');
        SCOPED_TRACE(line);
        // Field 0 of this table is the wavelength and field 1 the matching energy. The density is
        // written into the formula with @ here and given as its own argument in the run it is
        // compared with.
        const Result by_energy = run({"--scattering", "--energy", f[1], "Gd2O3@7.41"});
        EXPECT_EQ(by_energy.status, 0) << by_energy.err;
        // Compared as text, so the tool's conversion from energy must agree with the tabulated
        // wavelength in every printed digit.
        EXPECT_EQ(by_energy.out, run({"--scattering", "--wavelength", f[0], "Gd2O3", "7.41"}).out);
    }
}

TEST_F(QuarnelSldWavelength, BadValuesAndCommandLinesGiveStatusTwo) {
    // A valid batch file, so the errors expected in the batch cases can come only from the
    // options.
    const std::string batch = input_file("H2O\t1\n").string();
    struct Case {
        std::vector<std::string> args;
        std::string err;    // the whole standard error, or its first line followed by the usage
    };
    // Bad values give their message alone, while command lines that do not fit the usage have it
    // printed after the message. 1e999 is beyond the range of a double and is refused as a
    // wavelength; 1e308 still fits and is refused only when the cross-section is no longer finite.
    const Case cases[] = {
        {{"--wavelength", "0", "H2O", "1"}, "Invalid wavelength '0': expected a number above 0\n"},
        {{"--wavelength", "-1.5", "H2O", "1"}, "Invalid wavelength '-1.5': expected a number above 0\n"},
        {{"--wavelength=nan", "H2O", "1"}, "Invalid wavelength 'nan': expected a number above 0\n"},
        {{"--wavelength", "inf", "--scattering", "H2O", "1"}, "Invalid wavelength 'inf': expected a number above 0\n"},
        {{"--wavelength", "1e999", "H2O", "1"}, "Invalid wavelength '1e999': expected a number above 0\n"},
        {{"--wavelength", "five", "H2O", "1"}, "Invalid wavelength 'five': expected a number above 0\n"},
        {{"--wavelength", "", "H2O", "1"}, "Invalid wavelength '': expected a number above 0\n"},
        {{"--energy", "-25", "H2O", "1"}, "Invalid energy '-25': expected a number above 0\n"},
        {{"--energy", "0", "--batch", batch}, "Invalid energy '0': expected a number above 0\n"},
        {{"--energy", "1e-310", "H2O", "1"}, "Energy 1e-310 meV is too small: its wavelength is not a finite number\n"},
        {{"--scattering", "--thickness", "0", "H2O", "1"}, "Invalid thickness '0': expected a number above 0\n"},
        {{"--scattering", "--thickness", "-inf", "H2O", "1"}, "Invalid thickness '-inf': expected a number above 0\n"},
        {{"--batch", batch, "--scattering", "--thickness", "x"}, "Invalid thickness 'x': expected a number above 0\n"},
        {{"--scattering", "--wavelength", "1e308", "Gd2O3", "7.41"},
         "Cross-section of 'Gd2O3' at density 7.41 g/cm3 and wavelength 1e+308 Å is not a finite number\n"},
        {{"--scattering", "H2O", "-1"}, "Invalid density '-1': expected a number of 0 or more\n"},
        // forms that do not fit the usage
        {{"--wavelength", "2", "--energy", "5", "H2O", "1"}, "Give the wavelength or the energy, not both\nUsage: "},
        {{"--thickness", "1", "H2O", "1"}, "Option --thickness goes with --scattering only\nUsage: "},
        {{"--scattering", "H2O", "1", "2"}, "Unexpected argument '2'\nUsage: "},
        {{"--estimate", "H2O", "--wavelength", "5"}, "Option --wavelength does not go with --estimate\nUsage: "},
        {{"--help", "--scattering"}, "Option --scattering does not go with --help\nUsage: "},
        {{"--batch", batch, "--thickness", "1"}, "Option --thickness goes with --scattering only\nUsage: "},
        {{"--scattering=yes", "H2O", "1"}, "Option --scattering takes no value\nUsage: "},
        {{"H2O", "1", "--wavelength"}, "Option --wavelength needs a value\nUsage: "},
        {{"--wavelength", "5", "--wavelength", "6", "H2O", "1"}, "Option --wavelength given twice\nUsage: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(arguments_text(c.args));
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // The ending picks the comparison: with "Usage: " only the beginning must match, which
        // also fixes that the usage starts on the second line; otherwise the whole of standard
        // error must match, so nothing may follow the message.
        if (c.err.ends_with("Usage: "))
            EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        else
            EXPECT_EQ(r.err, c.err);
    }
}

// Asking for help is a success, with status 0 and the text on standard output. Only fragments are
// searched for, so the rest of the wording is free to change.
TEST_F(QuarnelSldWavelength, HelpDescribesTheOptions) {
    const Result r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* text : {"--wavelength L", "--energy E", "--scattering [--thickness T] FORMULA DENSITY",
                             "penetration depth", "\"absorption_xs\"", "default 1.798"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

}  // namespace
