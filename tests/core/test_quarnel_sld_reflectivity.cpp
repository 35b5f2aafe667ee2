// quarnel-sld --reflectivity: the curve of a stack file, run as a process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "quarnel/cli/reflectivity_report.h"
#include "quarnel/core/layer_stack.h"
#include "quarnel/core/resolution.h"
#include "reflectivity_cases.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;

// Unlike a single fixed input file, file() takes a name, so that a stack and several Q files can
// lie side by side in the folder for one call of the tool.
class QuarnelSldReflectivity : public ::testing::Test {
protected:
    void SetUp() override {
        // When this fails, GoogleTest does not run the test body, so the missing program is
        // reported once per test and not as many wrong curves.
        ASSERT_TRUE(fs::exists(quarnel_sld_path())) << "build the quarnel-sld target first";
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A file in the work folder with the text.
    std::string file(const std::string& name, const std::string& text) const {
        // Returns the full path as a string, ready to go into an argument list and into the
        // expected messages, which quote the path as it was given.
        write_text_file(dir_ / name, text);
        return (dir_ / name).string();
    }
    // The process helper gets its own path below dir_, apart from the names that tests choose in
    // file(); TearDown removes both together.
    ToolRun run(const std::vector<std::string>& args) const { return run_quarnel_sld(args, dir_ / "run"); }

    // Set where it is declared, so it is fixed before SetUp runs and the const methods can use it.
    // The process id keeps test processes running at the same time apart.
    const fs::path dir_ = fs::temp_directory_path() / ("quarnel_sld_refl_" + std::to_string(::getpid()));
};

// The columns of the tool's output after its header line.
std::vector<std::vector<double>> columns_of(const std::string& out, std::string& header) {
    // Turns rows into columns: after the header, "0.01\t1\n0.02\t0.5\n" gives {0.01, 0.02} and {1,
    // 0.5}. The first line is taken as the header whatever it holds.
    std::istringstream lines(out);
    std::getline(lines, header);
    std::vector<std::vector<double>> columns;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        double value = 0.0;
        // Reading a row stops at the first field that is not a number. Such a row adds nothing to
        // the later columns, so they come out shorter than the first.
        for (std::size_t c = 0; fields >> value; ++c) {
            // c grows by one per field, so at most one column is missing here and a single
            // emplace_back is enough.
            if (columns.size() <= c) columns.emplace_back();
            columns[c].push_back(value);
        }
    }
    return columns;
}

// Gives the tool the .layers and .dat files without changing them, so the test covers the reading
// of both formats as well as the curve.
TEST_F(QuarnelSldReflectivity, ReproducesTheValidationFilesAsTheyAre) {
    for (const char* name : kValidationCases) {
        SCOPED_TRACE(name);
        const ValidationCase c = validation_case(name);
        const ToolRun r = run({"--reflectivity", reflectivity_data_path(std::string(name) + ".layers"), "--q",
                               reflectivity_data_path(std::string(name) + ".dat")});
        // Fatal, since a failed run has no columns to compare; the tool's own message is shown
        // instead.
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::string header;
        const auto columns = columns_of(r.out, header);
        EXPECT_EQ(header, "# Q\tR");
        ASSERT_EQ(columns.size(), 2u);
        // The Q values have to come back as they were read, so their limit is 1e-9. The curve
        // itself is held to 1e-4 against the R of the case.
        EXPECT_TRUE(curves_agree(c.q, columns[0], c.q, 1e-9, 0.0));
        EXPECT_TRUE(curves_agree(c.q, columns[1], c.r, 1e-4));
    }
}

// Resolution, scale and background; the dQ column of a Q file; four columns
// for magnetic layers with neutrons, one with X-rays; the X-ray SLDs of
// material layers: each as the library computes it.
TEST_F(QuarnelSldReflectivity, CurvesAreTheLibrarysThroughTheOptions) {
    // One stack for many features: a magnetic layer with its moment at an angle, a layer partly
    // filled with solvent, and materials whose SLDs depend on the probe. That dependence lets the
    // same file serve the neutron and the X-ray cases.
    const std::string stack_text =
        "0 0 0 0\n40 Fe@7.874 4 moment=2.2 thetaM=60\n25 SiO2@2.2 3 solvent=0.4\n0 Si 3\n";
    const std::string stack = file("film.layers", stack_text);
    // Built from the same text as the file, so tool and library start from the same stack and
    // differences can only come from the options or the output.
    const reflectivity::Stack model = reflectivity::read_stack(stack_text);
    const std::vector<double> q = {0.01, 0.02, 0.05, 0.1, 0.2};
    // One width per Q point, in the same order. The first is 0, so a point without smearing is
    // covered too.
    const std::vector<double> dq = {0.0, 0.0005, 0.001, 0.002, 0.004};
    std::string q_text = "# Q R dR dQ\n";
    // Columns 2 and 3 are fillers for R and dR, there to put dQ into the fourth column.
    // std::to_string writes six decimals, 0.0005 as "0.000500", so values added to q or dq must
    // need no more than that or the file would differ from the vectors.
    for (std::size_t i = 0; i < q.size(); ++i)
        q_text += std::to_string(q[i]) + " 1 0.1 " + std::to_string(dq[i]) + "\n";
    const std::string q_file = file("points.dat", q_text);
    // Pairs command-line arguments with the library inputs that should give the same curve. Both
    // halves of an entry have to be changed together: "--wavelength 4" belongs to neutrons(4.0),
    // and "--dq-over-q 0.05" to dq_over_q = 0.05.
    struct Case {
        std::vector<std::string> args;
        physics::Probe probe;
        reflectivity::Resolution resolution;
        double scale, background;
    } cases[] = {
        {{"--q", q_file}, physics::Probe::neutrons(), {.dq = dq}, 1.0, 0.0},
        {{"--q-range", "0.01", "0.2", "5", "--dq-over-q", "0.05", "--scale", "0.9", "--background", "2e-7",
          "--wavelength", "4"},
         physics::Probe::neutrons(4.0), {.dq_over_q = 0.05}, 0.9, 2e-7},
        {{"--q-range", "0.01", "0.2", "5", "--xray", "Cu"}, physics::Probe::default_xrays(), {}, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(arguments_text(c.args));
        std::vector<std::string> args = {"--reflectivity", stack};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string header;
        const auto columns = columns_of(r.out, header);
        // No case names a solvent on the command line, so this also fixes H2O as the tool's
        // default for the layer with solvent=0.4.
        const std::vector<reflectivity::Slab> slabs =
            reflectivity::stack_slabs(model, {reflectivity::Contrast::Kind::h2o}, c.probe);
        // X-rays see no magnetic SLD: one curve.
        const bool polarised = !c.probe.is_xray();
        EXPECT_EQ(header, polarised ? "# Q\tRmm\tRmp\tRpm\tRpp" : "# Q\tR");
        // The Q column plus four channels for neutrons or one for X-rays. Fatal, because the
        // columns are read by index below.
        ASSERT_EQ(columns.size(), polarised ? 5u : 2u);
        // The expected curve is computed at the Q values the tool printed. With --q-range the tool
        // chooses the points itself, and they are not those in q.
        const std::vector<double>& tool_q = columns[0];
        // The ranges ask for 5 points, as many as q has, so one check fits all cases. It also
        // protects the result buffers, which are sized from q.
        ASSERT_EQ(tool_q.size(), q.size());
        std::vector<double> mm(q.size()), mp(q.size()), pm(q.size()), pp(q.size());
        // The order must follow the header, Rmm, Rmp, Rpm, Rpp, because entry k is compared with
        // column k + 1.
        std::vector<const std::vector<double>*> expected = {&mm};
        if (polarised) {
            reflectivity::smeared_polarised_reflectivity(slabs, tool_q, c.resolution, {mm, mp, pm, pp});
            expected = {&mm, &mp, &pm, &pp};
        } else {
            reflectivity::smeared_reflectivity(slabs, tool_q, c.resolution, mm);
        }
        for (std::size_t k = 0; k < expected.size(); ++k) {
            std::vector<double> e = *expected[k];
            // Scale and background are applied last, to the smeared curve: with 0.9 and 2e-7 an R
            // of 1 becomes 0.9000002. The background itself is not scaled.
            for (double& x : e) x = c.scale * x + c.background;
            EXPECT_TRUE(curves_agree(q, columns[k + 1], e, 1e-9, 1e-300)) << "channel " << k;
        }
    }
}

// Bad input: one line with the reason, status 2, nothing on standard output.
TEST_F(QuarnelSldReflectivity, HostileInputGivesOneLineAndStatusTwo) {
    const std::string good = file("good.layers", "0 0 0 0\n100 4 0 3\n0 2.07 0 3\n");
    const std::string no_layers = file("one.layers", "# air only\n0 0 0 0\n");
    const std::string negative = file("negative.layers", "0 0 0 0\n-100 4 0 3\n0 2.07 0 3\n");
    const std::string rough = file("rough.layers", "0 0 0 0\n100 4 0 -3\n0 2.07 0 3\n");
    const std::string malformed = file("malformed.layers", "0 0 0 0\n\n100 4 0 3 7\n0 2.07 0 3\n");
    const std::string no_density = file("density.layers", "0 0 0 0\n100 SiO2 3\n0 2.07 0 3\n");
    const std::string huge = file("huge.layers", "0 0 0 0\n1e308 4 0 3\n0 2.07 0 3\n");
    // Reads well as a line of six numbers and is refused only when the SLDs are checked, so the
    // expected message names the layer and not the file and line.
    const std::string huge_sld = file("huge_sld.layers", "0 0 0 0\n100 4 0 90 1e300 3\n0 2.07 0 3\n");
    const std::string overflow = file("overflow.layers", "0 0 0 0\n100 1000 0 1000\n0 2000 0 1e5\n");
    const std::string zero_q = file("zero.dat", "0.01 1\n0 1\n");
    const std::string text_q = file("text.dat", "0.01 1\nQ 1\n");
    // The first row has a dQ and the second has none. The same message is expected with
    // --dq-over-q, so a defect in the file is reported before the clash between the two
    // resolutions.
    const std::string ragged = file("ragged.dat", "0.01 1 0.1 0.001\n0.02 1\n");
    const std::string bad_dq = file("dq.dat", "0.01 1 0.1 -0.001\n");
    const std::string empty_q = file("empty.dat", "# nothing\n");
    const std::string missing = (dir_ / "missing.layers").string();
    const std::string folder = dir_.string();
    // err is the full message without its '\n'; left empty, it accepts whatever one-line reason
    // the tool gives. Some numbers in it are computed: three points from 0.01 to 1e300 have their
    // middle at 5e+299, the first one beyond 1000, and that is the Q the message names.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--reflectivity", missing}, "Cannot read '" + missing + "': No such file or directory"},
        {{"--reflectivity", folder}, "Cannot read '" + folder + "': Is a directory"},
        {{"--reflectivity", no_layers},
         "'" + no_layers + "', the stack has no layers: it needs a line for the fronting medium and one for the "
                           "backing medium."},
        {{"--reflectivity", negative}, "'" + negative + "', line 2: the thickness must be from 0 to 1e+10 Å, not -100"},
        {{"--reflectivity", rough}, "'" + rough + "', line 2: the roughness must be from 0 to 1e+10 Å, not -3"},
        {{"--reflectivity", malformed},
         "'" + malformed + "', line 3: 5 numbers; expected 'thickness SLD iSLD roughness', 'thickness SLD iSLD "
                           "thetaM SLDm roughness' or 'thickness MATERIAL roughness'"},
        {{"--reflectivity", no_density},
         "'" + no_density + "', line 2: no density for 'SiO2': write FORMULA@DENSITY or add density="},
        {{"--reflectivity", huge}, "'" + huge + "', line 2: the thickness must be from 0 to 1e+10 Å, not 1e+308"},
        {{"--reflectivity", huge_sld},
         "The SLDs of layer 1 must be numbers from −1000000 to 1000000 (10^-6 Å^-2) and its angle a finite number."},
        {{"--reflectivity", overflow, "--q-range", "0.001", "0.3", "3"},
         "The reflectivity at Q = 0.001 Å^-1 is beyond any number: the roughness factor of an interface between "
         "layers below their critical edges overflows there. Make the roughness smaller (it is far beyond what such "
         "a stack can have) or describe the interface as thin slabs."},
        {{"--reflectivity", good, "--q-range", "0.01", "1e300", "3"},
         "Q must be a number from −1000 to 1000 Å^-1, not 5e+299."},
        {{"--reflectivity", good, "--dq-over-q", "2"}, "dQ/Q must be a number from 0 to 1, not 2."},
        {{"--reflectivity", good, "--q", zero_q}, "'" + zero_q + "', line 2: Q must be above 0, not 0"},
        {{"--reflectivity", good, "--q", text_q}, "'" + text_q + "', line 2: the Q 'Q' is not a finite number"},
        {{"--reflectivity", good, "--q", ragged},
         "'" + ragged + "', line 2: no dQ (fourth column) where the lines before have one"},
        {{"--reflectivity", good, "--q", bad_dq},
         "'" + bad_dq + "', line 1: the dQ '-0.001' is not a finite number of 0 or more"},
        {{"--reflectivity", good, "--q", empty_q}, "'" + empty_q + "' holds no Q values"},
        {{"--reflectivity", good, "--q", missing}, "Cannot read '" + missing + "': No such file or directory"},
        {{"--reflectivity", good, "--q", ragged, "--dq-over-q", "0.05"},
         "'" + ragged + "', line 2: no dQ (fourth column) where the lines before have one"},
        {{"--reflectivity", good, "--q", bad_dq, "--dq-over-q", "0.05"},
         "'" + bad_dq + "', line 1: the dQ '-0.001' is not a finite number of 0 or more"},
        {{"--reflectivity", good, "--q-range", "0", "0.3", "10"}, "Invalid QMIN '0': expected a number above 0"},
        {{"--reflectivity", good, "--q-range", "-0.1", "0.3", "10"}, "Invalid QMIN '-0.1': expected a number above 0"},
        {{"--reflectivity", good, "--q-range", "0.01", "inf", "10"}, "Invalid QMAX 'inf': expected a number above 0"},
        {{"--reflectivity", good, "--q-range", "0.01", "nan", "10"}, "Invalid QMAX 'nan': expected a number above 0"},
        {{"--reflectivity", good, "--q-range", "0.3", "0.01", "10"}, "QMAX must be above QMIN, not 0.01 against 0.3"},
        {{"--reflectivity", good, "--q-range", "0.01", "0.3", "0"},
         "Invalid N '0': expected a whole number from 1 to 1000000"},
        {{"--reflectivity", good, "--q-range", "0.01", "0.3", "2.5"},
         "Invalid N '2.5': expected a whole number from 1 to 1000000"},
        {{"--reflectivity", good, "--q-range", "0.01", "0.3", "1e300"},
         "Invalid N '1e300': expected a whole number from 1 to 1000000"},
        {{"--reflectivity", good, "--q-range", "0.01", "0.3", "99999999999999999999"},
         "Invalid N '99999999999999999999': expected a whole number from 1 to 1000000"},
        {{"--reflectivity", good, "--dq-over-q", "-0.05"}, "Invalid dQ/Q '-0.05': expected a number of 0 or more"},
        {{"--reflectivity", good, "--dq-over-q", "inf"}, "Invalid dQ/Q 'inf': expected a number of 0 or more"},
        {{"--reflectivity", good, "--dq-over-q", "5%"}, "Invalid dQ/Q '5%': expected a number of 0 or more"},
        {{"--reflectivity", good, "--scale", "nan"}, "Invalid scale 'nan': expected a number of 0 or more"},
        {{"--reflectivity", good, "--scale", "-1"}, "Invalid scale '-1': expected a number of 0 or more"},
        {{"--reflectivity", good, "--background", "1e999"},
         "Invalid background '1e999': expected a number of 0 or more"},
        {{"--reflectivity", good, "--background", "\x1b[2J"},
         "Invalid background '\\x1b[2J': expected a number of 0 or more"},
        {{"--reflectivity", good, "--wavelength", "0"}, "Invalid wavelength '0': expected a number above 0"},
        {{"--reflectivity", ""}, "Cannot read '': No such file or directory"},
        {{"--reflectivity", good, "--q", ""}, "Cannot read '': No such file or directory"},
        {{"--reflectivity", good, "--q-range", "", "0.3", "10"}, "Invalid QMIN '': expected a number above 0"},
        {{"--reflectivity", good, "--q-range", "0.01", "0.3", " "},
         "Invalid N ' ': expected a whole number from 1 to 1000000"},
        {{"--reflectivity", good, "--dq-over-q", " "}, "Invalid dQ/Q ' ': expected a number of 0 or more"},
        {{"--reflectivity", good, "--scale", ""}, "Invalid scale '': expected a number of 0 or more"},
        {{"--reflectivity", good, "--background", ""}, "Invalid background '': expected a number of 0 or more"},
        {{"--reflectivity", good, "--xray", "Zz"}, ""},
    };
    // Each case is a process of its own, so a refused input cannot affect the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(arguments_text(c.args));
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Must be fatal. On an empty text find returns npos and size() - 1 wraps round to the same
        // value, so the next check would pass without any message.
        ASSERT_FALSE(r.err.empty());
        // The first '\n' is also the last character, so the message is exactly one line. This also
        // holds for the case whose argument contains an escape character.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        if (!c.err.empty()) {
            EXPECT_EQ(r.err, c.err + "\n");
        }
    }
    // A dQ column and --dq-over-q are two resolutions.
    const std::string with_dq = file("with_dq.dat", "0.01 1 0.1 0.001\n");
    // Here the Q file is in order, so the clash itself is reported, in contrast to the ragged and
    // negative dQ files above.
    EXPECT_EQ(run({"--reflectivity", good, "--q", with_dq, "--dq-over-q", "0.05"}).err,
              "Option --dq-over-q does not go with the dQ column of '" + with_dq + "'\n");
}

// Mistakes in the command line itself, as opposed to bad values or files: the usage text follows
// the reason, so standard error has more than one line.
TEST_F(QuarnelSldReflectivity, UsageErrorsNameTheirReasonFirst) {
    const std::string good = file("good.layers", "0 0 0 0\n100 4 0 3\n0 2.07 0 3\n");
    // reason is the complete first line without its '\n'. Several entries name files that were not
    // created, such as "a" and "points.dat", and still expect the usage error, so the options have
    // to be checked before files are opened.
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--reflectivity"}, "Option --reflectivity needs a value"},
        {{"--reflectivity", good, "--q"}, "Option --q needs a value"},
        {{"--reflectivity", good, "--q-range", "0.01", "0.3"}, "Option --q-range needs 3 values"},
        {{"--reflectivity", good, "--dq-over-q"}, "Option --dq-over-q needs a value"},
        {{"--reflectivity", good, "--scale"}, "Option --scale needs a value"},
        {{"--reflectivity", good, "--background"}, "Option --background needs a value"},
        {{"--reflectivity", good, "--reflectivity", good}, "Option --reflectivity given twice"},
        {{"--reflectivity", good, "--scale", "1", "--scale=2"}, "Option --scale given twice"},
        {{"--reflectivity", good, "--q", "a", "--q-range", "0.1", "0.2", "3"}, "Give --q or --q-range, not both"},
        {{"--reflectivity", good, "H2O"}, "Unexpected argument 'H2O'"},
        {{"--reflectivity", good, "--scattering"}, "Option --scattering does not go with --reflectivity"},
        {{"--reflectivity", good, "--format", "csv"}, "Option --format does not go with --reflectivity"},
        {{"--reflectivity", good, "--xray", "Cu", "--energy", "25"}, "Option --energy does not go with --xray"},
        {{"--batch", "-", "--reflectivity", good}, "Option --reflectivity does not go with --batch"},
        {{"--reflectivity", good, "--estimate", "H2O"}, "Option --estimate does not go with --reflectivity"},
        {{"--q-range", "0.1", "0.2", "3", "H2O", "1"}, "Option --q-range goes with --reflectivity only"},
        {{"--dq-over-q", "0.05", "H2O", "1"}, "Option --dq-over-q goes with --reflectivity only"},
        {{"--xray", "Cu", "--scale", "2", "Si", "2.33"}, "Option --scale goes with --reflectivity only"},
        {{"--batch", "-", "--background", "0"}, "Option --background goes with --reflectivity only"},
        {{"--q", "points.dat"}, "Option --q goes with --reflectivity only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(arguments_text(c.args));
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Compares the whole first line, so extra words after the reason would be noticed.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.reason);
        // 19 is the length of "Usage: quarnel-sld " with its final space. Only this start is
        // compared, so the usage text can grow without a change here.
        EXPECT_EQ(r.err.substr(r.err.find('\n') + 1, 19), "Usage: quarnel-sld ");
    }
}

}  // namespace
