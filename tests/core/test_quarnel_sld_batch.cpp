// quarnel-sld --batch, run as a separate process from the program folder of
// the build tree: the same numbers as the single formula, lines that fail
// without stopping the batch, the three output formats, standard input and
// inputs that cannot be read.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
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
void write_file(const fs::path& p, const std::string& text) { write_text_file(p, text); }

// Splits at '\n' only, so a '\r' before it stays in the line, which the CSV check on an over-long
// line relies on. A last line without '\n' still counts and a final '\n' adds no empty entry:
// "a\nb" and "a\nb\n" both give two lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Keeps empty fields, so n separators give n + 1 parts: "a\t\tb" gives "a", "" and "b", and an
// empty text gives one empty part. The column counts checked in the tests rest on this rule.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Each test gets a work folder that SetUp makes and TearDown deletes with all it holds.
// input_file() puts the batch text there and run() passes the folder on to the process helper.
class QuarnelSldBatch : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a tree without the tool
        // gives this hint instead of a row of failed comparisons.
        ASSERT_TRUE(fs::exists(tool_path())) << "build the quarnel-sld target first";
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Tests within one process use the same name one after another.
        dir_ = fs::temp_directory_path() / ("quarnel_sld_batch_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Every call writes the same input.tsv, so a test holds one input at a time: run the tool on
    // the first text before calling this again with a second.
    fs::path input_file(const std::string& text) {
        const fs::path path = dir_ / "input.tsv";
        write_file(path, text);
        return path;
    }

    // Runs the tool with arguments; stdin_text, when given, is its standard input.
    Result run(const std::vector<std::string>& args, const std::string* stdin_text = nullptr,
               const std::string& stdout_target = "") {
        // A null stdin_text means that no input was given, while a pointer to an empty string asks
        // for an input of zero bytes. An empty stdout_target leaves the output to be captured in
        // the result; the test of failing output names a device instead.
        return run_quarnel_sld(args, dir_, stdin_text, stdout_target);
    }

    fs::path dir_;
};

// Formula and density stay text because they are passed to the tool and expected back character
// for character. Only the three reference SLDs are needed as numbers.
struct ReferenceRow {
    std::string formula;
    std::string density;
    double real = 0.0;
    double imag = 0.0;
    double incoh = 0.0;
};

// A file that cannot be opened gives an empty list, not an error, so the caller has to check the
// number of rows.
std::vector<ReferenceRow> reference_rows() {
    std::vector<ReferenceRow> rows;
    std::ifstream in(std::string(QUARNEL_TEST_DATA_DIR) + "/formula_sld_reference.tsv");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = split(line, '\t');
        // Column 2 of the fixture is not used. A data row needs at least six tab-separated
        // columns, since the last index read is 5, and std::stod throws if one of the three values
        // is not a number.
        rows.push_back({f[0], f[1], std::stod(f[3]), std::stod(f[4]), std::stod(f[5])});
    }
    return rows;
}

::testing::AssertionResult near_reference(const std::string& text, double expected) {
    const double actual = std::stod(text);
    // The relative part leaves room for text rounded to ten significant digits, where rounding
    // alone can move a value by up to 5e-10 of its size: for 21.17968389 the limit is about
    // 2.1e-8. The absolute part keeps the limit above zero when the reference is 0.
    if (std::abs(actual - expected) <= 1e-9 * std::abs(expected) + 1e-15) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text << " vs reference " << expected;
}

// Two checks in one: each batch line must equal the text that the single-formula call prints, and
// its first three numbers must also agree with the fixture. The first finds differences between
// the two modes, the second an error that both share.
TEST_F(QuarnelSldBatch, ReferenceFixtureAsOneBatchEqualsEachSingleFormula) {
    const std::vector<ReferenceRow> rows = reference_rows();
    // Without this the test would pass on an empty fixture, having compared nothing.
    ASSERT_GT(rows.size(), 100u);
    // Every row without a moment, then every fifth with one, so that the
    // magnetic column is not always zero.
    struct Material {
        // Points into rows, which is const and outlives materials, so the pointer stays valid
        // through both loops.
        const ReferenceRow* row;
        bool with_moment;
    };
    std::vector<Material> materials;
    for (const ReferenceRow& row : rows) materials.push_back({&row, false});
    for (std::size_t i = 0; i < rows.size(); i += 5) materials.push_back({&rows[i], true});
    // The comment line gives no output, so output line i still belongs to material i.
    std::string input = "# the reference fixture\n";
    for (const Material& m : materials)
        input += m.row->formula + "\t" + m.row->density + (m.with_moment ? "\t1.5\n" : "\n");
    const Result batch = run({"--batch", input_file(input).string()});
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(batch.err, "");
    const std::vector<std::string> out = lines_of(batch.out);
    // Fatal, because the loop below pairs the two lists by index.
    ASSERT_EQ(out.size(), materials.size());

    for (std::size_t i = 0; i < out.size(); ++i) {
        const ReferenceRow& row = *materials[i].row;
        const bool with_moment = materials[i].with_moment;
        SCOPED_TRACE(out[i]);
        std::vector<std::string> args = {row.formula, row.density};
        if (with_moment) args.push_back("1.5");
        const Result single = run(args);
        ASSERT_EQ(single.status, 0) << single.err;
        std::string echoed = row.formula + "\t" + row.density + (with_moment ? "\t1.5\t" : "\t");
        // The single call prints the numbers alone and ends with '\n', which is cut off here. A
        // batch line is the input fields, a tab and then that same text, so for a material with a
        // moment the expected start is formula, density and 1.5, each followed by a tab.
        EXPECT_EQ(out[i], echoed + single.out.substr(0, single.out.size() - 1));

        const std::vector<std::string> numbers = split(out[i].substr(echoed.size()), '\t');
        // Real, imaginary, incoherent and magnetic SLD. The fixture has no value for the fourth,
        // so that one is checked against the single call alone.
        ASSERT_EQ(numbers.size(), 4u);
        EXPECT_TRUE(near_reference(numbers[0], row.real));
        EXPECT_TRUE(near_reference(numbers[1], row.imag));
        EXPECT_TRUE(near_reference(numbers[2], row.incoh));
    }
}

// Nine input lines give five output lines: the two comments, one of them indented, and the two
// blank lines are passed over without a trace.
TEST_F(QuarnelSldBatch, BadLinesGetTheirReasonAndTheBatchGoesOn) {
    const std::string input =
        "# materials\n"
        "H2O\t1\n"
        "\n"
        "   \t \n"
        "  # indented comment\n"
        "Xx2O\t1\n"
        "Fe\t7.874\t2.22\r\n"
        "H2O\t-1\n"
        "Fe2O3\t0\n";
    const Result r = run({"--batch", input_file(input).string()});
    // One failed line is enough for status 2, although all the other lines are computed. The
    // reason stands in the output after the echoed fields, which is why standard error stays
    // empty.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "");
    // The '\r' of the Fe line is gone from the echo, so files with Windows line ends work. A
    // density of 0 is valid and gives four zeros; only a negative one is refused.
    EXPECT_EQ(r.out,
              "H2O\t1\t-0.5605200489\t6.185381236e-05\t21.17968389\t0\n"
              "Xx2O\t1\tUnknown element 'Xx'\n"
              "Fe\t7.874\t2.22\t8.024053692\t0.000604480506\t1.510960925\t5.080117549\n"
              "H2O\t-1\tInvalid density '-1': expected a number of 0 or more\n"
              "Fe2O3\t0\t0\t0\t0\t0\n");

    // The first run is over, so input.tsv may be overwritten. The D2O line has no '\n' and must
    // still be computed: three lines, one a comment, give two results.
    const Result good = run({"--batch", input_file("H2O\t1\n# only good lines\nD2O\t1.107").string()});
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(lines_of(good.out).size(), 2u);
}

TEST_F(QuarnelSldBatch, HostileLinesFailAloneWithAOneLineReason) {
    using namespace std::string_literals;
    const std::string long_garbage(100'000, 'x');
    const std::string long_formula(100'000, 'H');  // H100000: the SLD of H itself
    // The reason is compared as a prefix, so an entry may give just the beginning of a long
    // message.
    struct Case {
        std::string line;
        std::string reason;  // empty: computed; "*": any reason
    };
    // Each entry must stay a single input line that yields output: no '\n' inside, not blank and
    // not a comment, or the pairing by index breaks. Entries with a zero byte are joined from
    // std::string pieces because a plain literal would end at that byte.
    const Case cases[] = {
        {"\x01\x7f\xff garbage", "Expected 2 or 3 tab-separated fields (FORMULA, DENSITY, MOMENT), found 1"},
        {"H2O 1", "Expected 2 or 3 tab-separated fields (FORMULA, DENSITY, MOMENT), found 1"},
        {"H2O\t1\t0\t0", "Expected 2 or 3 tab-separated fields (FORMULA, DENSITY, MOMENT), found 4"},
        {"\t1", "Empty formula"},
        {"H2O\t", "Invalid density '': expected a number of 0 or more"},
        {"H2O\t1\t", "Invalid moment '': expected a number"},
        {"H2O\tnan", "Invalid density 'nan': expected a number of 0 or more"},
        {"H2O\tinf", "Invalid density 'inf': expected a number of 0 or more"},
        {"H2O\t1e400", "Invalid density '1e400': expected a number of 0 or more"},
        {"H2O\t-0.5", "Invalid density '-0.5': expected a number of 0 or more"},
        {"H2O\t1\t-inf", "Invalid moment '-inf': expected a number"},
        {"H2O\t1\tNaN", "Invalid moment 'NaN': expected a number"},
        // results that overflow: refused, with whichever one-line reason names them
        {"O\t1.7e308", "*"},
        {"Fe\t7.874\t1e308", "*"},
        {"H1e308\t1", "*"},
        {"H2O\t1\t-2", ""},
        {"H2O\t1_000", ""},
        {long_formula + "\t1", ""},
        {long_garbage + "\t1", "Unexpected text 'xxxxxxxxxxxxxxxx"},
        // input echoed in a reason: control characters escaped, cut after 80 characters
        {"H2O\t1"s + '\0' + "2", "Invalid density '1\\02': expected a number of 0 or more"},
        {"H2O\t1\r2", "Invalid density '1\\r2': expected a number of 0 or more"},
        {"H2O\t1\t\x1b[0m", "Invalid moment '\\x1b[0m': expected a number"},
        {"H"s + '\0' + "2O\t1", "Unexpected text '\\02O' in formula"},
        {"H2O\t" + std::string(100'000, '9') + "x", "Invalid density '" + std::string(80, '9') + "\u2026': expected"},
    };
    std::string input;
    for (const Case& c : cases) input += c.line + "\n";
    const Result r = run({"--batch", input_file(input).string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> out = lines_of(r.out);
    ASSERT_EQ(out.size(), std::size(cases));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.line.substr(0, 40));
        // The fields come back as raw bytes, control characters included; only the copy inside a
        // reason is escaped. The check is fatal since the substr on the next line needs an output
        // at least that long.
        ASSERT_EQ(out[i].substr(0, c.line.size() + 1), c.line + "\t");
        const std::string rest = out[i].substr(c.line.size() + 1);
        if (c.reason == "*") {
            EXPECT_FALSE(rest.empty());
            EXPECT_EQ(rest.find('\t'), std::string::npos) << rest;
        } else if (!c.reason.empty()) {
            // A reason without a tab stays one field, so a reader can tell a failed line from a
            // computed one by its columns.
            EXPECT_EQ(rest.substr(0, c.reason.size()), c.reason);
            EXPECT_EQ(rest.find('\t'), std::string::npos);
        } else {
            EXPECT_EQ(split(rest, '\t').size(), 4u) << rest;
        }
    }
    // A hundred thousand H atoms in one formula unit are hydrogen all the same.
    const std::size_t many_h_line =
        std::find_if(std::begin(cases), std::end(cases), [&](const Case& c) { return c.line == long_formula + "\t1"; }) -
        std::begin(cases);
    // The case is found by its text, so the table can be reordered, but the entry must stay in it.
    // The offset skips the formula, a tab, the "1" and another tab: 100000 + 3 characters.
    const std::vector<std::string> many_h = split(out[many_h_line].substr(long_formula.size() + 3), '\t');
    // The single form does not echo its arguments, so the line splits into the four numbers
    // directly. With no output at all, at(0) throws instead of reading past the end.
    const std::vector<std::string> one_h = split(lines_of(run({"H", "1"}).out).at(0), '\t');
    ASSERT_EQ(many_h.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_TRUE(near_reference(many_h[k], std::stod(one_h[k])));
}

TEST_F(QuarnelSldBatch, EachOutputFormat) {
    // A good line, a failing one, one that does not split, and texts that the
    // formats must quote or escape.
    const std::string input =
        "H2O\t1\n"
        "Fe\t7.874\t2.22\n"
        "H2O\tabc\n"
        "\"a,b\"\\\t1\n"
        "\xff\t1\t2\t3\n";
    struct Case {
        const char* format;
        const char* out;
    };
    // TSV and CSV pass the byte \xff through, while JSON replaces it with U+FFFD to stay valid
    // Unicode. CSV rows keep eight columns whether computed or failed, and a line that does not
    // split goes whole into the formula column. JSON holds density and moment as strings in their
    // input spelling, null when absent, and has either the four numbers or an error.
    const Case cases[] = {
        {"tsv",
         "H2O\t1\t-0.5605200489\t6.185381236e-05\t21.17968389\t0\n"
         "Fe\t7.874\t2.22\t8.024053692\t0.000604480506\t1.510960925\t5.080117549\n"
         "H2O\tabc\tInvalid density 'abc': expected a number of 0 or more\n"
         "\"a,b\"\\\t1\tUnexpected text '\"a,b\"\\' in formula\n"
         "\xff\t1\t2\t3\tExpected 2 or 3 tab-separated fields (FORMULA, DENSITY, MOMENT), found 4\n"},
        {"csv",
         "formula,density_g_cm^-3,moment_muB,re_sld_1e-6_A^-2,im_sld_1e-6_A^-2,incoh_sld_1e-6_A^-2,"
         "mag_sld_1e-6_A^-2,error\r\n"
         "H2O,1,,-0.5605200489,6.185381236e-05,21.17968389,0,\r\n"
         "Fe,7.874,2.22,8.024053692,0.000604480506,1.510960925,5.080117549,\r\n"
         "H2O,abc,,,,,,Invalid density 'abc': expected a number of 0 or more\r\n"
         "\"\"\"a,b\"\"\\\",1,,,,,,\"Unexpected text '\"\"a,b\"\"\\' in formula\"\r\n"
         "\xff\t1\t2\t3,,,,,,,\"Expected 2 or 3 tab-separated fields (FORMULA, DENSITY, MOMENT), found 4\"\r\n"},
        {"json",
         "{\"formula\":\"H2O\",\"density\":\"1\",\"moment\":null,\"real\":-0.5605200489,"
         "\"imaginary\":6.185381236e-05,\"incoherent\":21.17968389,\"magnetic\":0}\n"
         "{\"formula\":\"Fe\",\"density\":\"7.874\",\"moment\":\"2.22\",\"real\":8.024053692,"
         "\"imaginary\":0.000604480506,\"incoherent\":1.510960925,\"magnetic\":5.080117549}\n"
         "{\"formula\":\"H2O\",\"density\":\"abc\",\"moment\":null,"
         "\"error\":\"Invalid density 'abc': expected a number of 0 or more\"}\n"
         "{\"formula\":\"\\\"a,b\\\"\\\\\",\"density\":\"1\",\"moment\":null,"
         "\"error\":\"Unexpected text '\\\"a,b\\\"\\\\' in formula\"}\n"
         "{\"formula\":\"\\ufffd\\t1\\t2\\t3\",\"density\":null,\"moment\":null,"
         "\"error\":\"Expected 2 or 3 tab-separated fields (FORMULA, DENSITY, MOMENT), found 4\"}\n"},
    };
    const std::string path = input_file(input).string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const Result r = run({"--batch", path, "--format", c.format});
        EXPECT_EQ(r.status, 2);
        // The whole output is compared, so line ends count too: "\r\n" in CSV, "\n" in the other
        // two.
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
    // The format may come first and be written with '='; tsv is the default.
    EXPECT_EQ(run({"--format=tsv", "--batch", path}).out, cases[0].out);
    EXPECT_EQ(run({"--batch", path}).out, cases[0].out);
}

TEST_F(QuarnelSldBatch, ALineLongerThanOneMiBIsAnErrorForThatLineAlone) {
    constexpr std::size_t kMiB = 1024 * 1024;
    // The limit counts the bytes of the line without its '\n': 1048574 letters plus a tab and a
    // "1" make 1048576, and too_long has 1048577.
    const std::string longest = std::string(kMiB - 2, 'H') + "\t1";     // 1 MiB exactly: computed
    const std::string too_long = std::string(kMiB - 1, 'H') + "\t1";    // one byte more
    const std::string start = std::string(80, 'H') + "\u2026";
    const std::string input = "H2O\t1\n" + too_long + "\n# a comment\n" + longest + "\n" + "#" + too_long +
                              "\nD2O\t1.107\n" + too_long;  // the last line without '\n'
    const std::string h2o = "H2O\t1\t-0.5605200489\t6.185381236e-05\t21.17968389\t0\n";
    const std::string d2o = "D2O\t1.107\t6.375383967\t1.13670618e-07\t3.311595557\t0\n";
    const Result r = run({"--batch", input_file(input).string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> out = lines_of(r.out);
    // The over-long comment is dropped like any other comment and is no error, which leaves five
    // results from seven lines.
    ASSERT_EQ(out.size(), 5u);  // nothing echoes the long lines whole
    EXPECT_EQ(out[0] + "\n", h2o);
    EXPECT_EQ(out[1], start + "\tline 2 is longer than 1 MiB");
    EXPECT_EQ(out[2].substr(0, kMiB + 1), longest + "\t");
    // Formula, density and four numbers: the line of exactly 1 MiB is computed and echoed in full.
    EXPECT_EQ(split(out[2], '\t').size(), 6u);
    EXPECT_EQ(out[3] + "\n", d2o);
    EXPECT_EQ(out[4], start + "\tline 7 is longer than 1 MiB");

    // Standard input, the JSON form, and the scattering columns' CSV form.
    const std::string piped = "H2O\t1\n" + too_long + "\nD2O\t1.107\n";
    EXPECT_EQ(lines_of(run({"--batch", "-", "--format", "json"}, &piped).out).at(1),
              "{\"formula\":\"" + start + "\",\"density\":null,\"moment\":null,"
              "\"error\":\"line 2 is longer than 1 MiB\"}");
    // Index 2, not 1 as for JSON, because the CSV output starts with a header row. The '\r' is the
    // rest of the "\r\n" line end that lines_of leaves in place.
    EXPECT_EQ(lines_of(run({"--batch", "-", "--format", "csv", "--scattering"}, &piped).out).at(2),
              start + ",,,,,,,,,,,line 2 is longer than 1 MiB\r");
}

// The largest child process a flat reader stays under; holding the 256 MiB
// line would take more than either. A sanitized build adds its shadow memory
// and quarantine to every process.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kFlatChildKiB = 192 * 1024;
#else
// In KiB, the unit of ru_maxrss on Linux: 64 MiB, a quarter of the line that is sent.
constexpr long kFlatChildKiB = 64 * 1024;
#endif

// Goes through the shell instead of run() because the input has to be streamed: 268435456 is 256 *
// 1024 * 1024 bytes. The status of a pipeline is that of its last command, the tool, so it does
// not matter how head ends.
TEST_F(QuarnelSldBatch, MemoryStaysFlatOnALineWithoutEnd) {
    // 256 MiB without a line end, through a pipe: the line is refused, and the
    // largest child process (the tool or the shell around it) stays small.
    const std::string command = "head -c 268435456 /dev/zero | '" + tool_path().string() + "' --batch - >'" +
                                (dir_ / "out").string() + "'";
    const int raw = std::system(command.c_str());
    // WEXITSTATUS has a meaning only after a normal exit, so this comes first and is fatal.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    const std::string out = read_text_file(dir_ / "out");
    // Cuts away the echoed start of the line, up to the first tab, and compares the rest.
    EXPECT_EQ(out.substr(out.find('\t')), "\tline 1 is longer than 1 MiB\n");
    rusage usage{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
    // RUSAGE_CHILDREN reports the largest child waited for so far, not a sum and not just the last
    // one. Children of tests that ran earlier in this process count as well and have to stay below
    // the limit too.
    EXPECT_LT(usage.ru_maxrss, kFlatChildKiB) << "kB";
}

// Holds the tool to handing on each result at once. If it kept its output back until the input
// ends, the first read_line would run into its time limit, as the input is still open then.
TEST_F(QuarnelSldBatch, EachResultReachesAPipeWhileItsInputStaysOpen) {
    ToolPipe tool({"--batch", "-"});
    ASSERT_TRUE(tool.started());
    constexpr int kPatienceMs = 60'000;  // a bound against hanging, not a measure of speed
    tool.write("H2O\t1\n");
    EXPECT_EQ(tool.read_line(kPatienceMs), "H2O\t1\t-0.5605200489\t6.185381236e-05\t21.17968389\t0\n");
    tool.write("# comment\nXx\t1\n");
    EXPECT_EQ(tool.read_line(kPatienceMs), "Xx\t1\tUnknown element 'Xx'\n");
    tool.write("Fe\t7.874");  // the last line, completed by the end of the input
    // Status 2 comes from the Xx line. The result of the Fe line is read after the tool has ended,
    // from what it left in the pipe.
    EXPECT_EQ(tool.wait(), 2);
    EXPECT_EQ(tool.read_line(kPatienceMs), "Fe\t7.874\t8.024053692\t0.000604480506\t1.510960925\t0\n");
}

TEST_F(QuarnelSldBatch, ReadsStandardInputForDash) {
    const std::string input = "\xEF\xBB\xBFH2O\t1\nPoO2\t9\n";  // with a byte order mark
    // The expected formula is "H2O" without the three mark bytes; left in place, they would become
    // part of the first formula.
    const Result r = run({"--batch", "-", "--format", "json"}, &input);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out,
              "{\"formula\":\"H2O\",\"density\":\"1\",\"moment\":null,\"real\":-0.5605200489,"
              "\"imaginary\":6.185381236e-05,\"incoherent\":21.17968389,\"magnetic\":0}\n"
              "{\"formula\":\"PoO2\",\"density\":\"9\",\"moment\":null,"
              "\"error\":\"No neutron scattering data for Po\"}\n");
    const std::string empty;
    // An input of zero bytes is no error: status 0, with the CSV header still written.
    const Result none = run({"--batch", "-", "--format", "csv"}, &empty);
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(lines_of(none.out).size(), 1u);  // the header row alone
}

TEST_F(QuarnelSldBatch, InputOrOutputThatFailsEndsWithStatusTwoAndTheReason) {
    const std::string missing = (dir_ / "no such.tsv").string();
    struct Case {
        std::vector<std::string> args;
        std::string err;
        std::string stdout_target;
    };
    // These failures concern the run as a whole and not one line, so the reason goes to standard
    // error. Writing to /dev/full fails on Linux with "No space left on device", which shows that
    // the tool notices results it could not deliver.
    const Case cases[] = {
        {{"--batch", missing}, "Cannot open '" + missing + "': No such file or directory\n", ""},
        {{"--batch", dir_.string()}, "Cannot open '" + dir_.string() + "': Is a directory\n", ""},
        {{"--batch", input_file("H2O\t1\n").string()}, "Cannot write the output: No space left on device\n",
         "/dev/full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const Result r = run(c.args, nullptr, c.stdout_target);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(QuarnelSldBatch, CommandLinesThatDoNotFitTheUsage) {
    const std::string path = input_file("H2O\t1\n").string();
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // All of these are refused before any line is computed, even where the path names a good input
    // file.
    const Case cases[] = {
        {{"--batch"}, "Option --batch needs a value"},
        {{"--batch", path, "extra"}, "Unexpected argument 'extra'"},
        {{"--format", "csv", "H2O", "1"}, "Option --format goes with --batch only"},
        {{"--estimate", "H2O", "--batch", path}, "Option --batch does not go with --estimate"},
        {{"--batch", path, "--batch", path}, "Option --batch given twice"},
        {{"--batch", path, "--format"}, "Option --format needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // rfind with start position 0 can match at the beginning only, so this is a test for a
        // prefix: the reason comes first and the usage text after it.
        EXPECT_EQ(r.err.rfind(c.reason + "\nUsage: quarnel-sld FORMULA DENSITY [MOMENT]\n", 0), 0u) << r.err;
    }
    const Result r = run({"--batch", path, "--format", "xml"});
    EXPECT_EQ(r.status, 2);
    // Only the first line is compared, which leaves open what follows it.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "Unknown output format 'xml': expected tsv, csv or json");

    const Result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* text : {"--batch FILE", "--format tsv|csv|json", "'-' for standard input", "RFC 4180"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

}  // namespace
