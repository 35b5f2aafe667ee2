// The layer stack: its file, its material layers and solvents (against
// periodictable in reflectivity_solvent_reference.tsv) and the slabs of a
// contrast.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "quarnel/core/errors.h"
#include "quarnel/core/layer_stack.h"
#include "reference_table.h"
#include "reflectivity_cases.h"

namespace {

using reflectivity::Contrast;
using reflectivity::Slab;

// Runs stack texts through read_stack and stack_slabs and compares the results with tabulated
// SLDs, hand-mixed values and exact error messages. The helpers turn table cells into a probe and
// a contrast, so that one pair of inputs serves both the solvent and the slab calculation. Faults
// in the text are expected from read_stack with a line number; values spoiled in an already parsed
// Stack are expected from stack_slabs, which names the layer or medium instead.
physics::Probe probe_of(const std::string& kind, const std::string& value) {
    return kind == "neutrons" ? physics::Probe::neutrons(std::stod(value)) : physics::Probe::xrays(std::stod(value));
}

// A name that is none of the three words is read as a percentage, so "38" gives d2o_percent with
// 38.0. A misspelt word such as "h2o" makes std::stod throw, which fails the test instead of
// picking a wrong contrast.
Contrast contrast_of(const std::string& name) {
    if (name == "H2O") return {Contrast::Kind::h2o};
    if (name == "D2O") return {Contrast::Kind::d2o};
    if (name == "CMSi") return {Contrast::Kind::cmsi};
    return {Contrast::Kind::d2o_percent, std::stod(name)};
}

TEST(LayerStack, SolventsAndMaterialLayersMatchTheReference) {
    const auto rows = reference_rows("reflectivity_solvent_reference.tsv");
    // An empty table would let the loop pass without checking anything.
    ASSERT_GT(rows.size(), 20u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0] + " " + row[1] + " " + row[2]);
        // The table mixes two row layouts. Solvent rows hold probe kind, probe value, contrast,
        // SLD and iSLD; material rows hold the word "material", formula, density, moment, probe
        // kind, probe value and then the three SLDs.
        if (row[0] != "material") {
            const physics::Probe probe = probe_of(row[0], row[1]);
            const reflectivity::SolventSld s = reflectivity::solvent_sld(contrast_of(row[2]), probe);
            EXPECT_TRUE(agrees(s.sld, std::stod(row[3])));
            EXPECT_TRUE(agrees(s.isld, std::stod(row[4])));
            // The sixth column is read for CMSi rows only: it is the D2O fraction that matches
            // silicon for this probe.
            if (row[2] == "CMSi") {
                EXPECT_TRUE(agrees(reflectivity::cmsi_d2o_fraction(probe), std::stod(row[5])));
            }
            continue;
        }
        // A material layer holding a quarter of solvent: its own SLDs mixed with the solvent's by volume.
        const physics::Probe probe = probe_of(row[4], row[5]);
        // The density goes in after "@", so the line needs no density= field. The layer stands
        // between a fronting and a backing line, because the first and last lines are always taken
        // as the media.
        const reflectivity::Stack stack = reflectivity::read_stack(
            "0 0 0 0\n50 " + row[1] + "@" + row[2] + " 3 moment=" + row[3] + " solvent=0.25\n0 2.07 0 0\n");
        const Contrast d2o{Contrast::Kind::d2o};
        const reflectivity::SolventSld solvent = reflectivity::solvent_sld(d2o, probe);
        // Slab 0 is the fronting medium, so the first layer is slab 1.
        const Slab s = reflectivity::stack_slabs(stack, d2o, probe)[1];
        // With a material SLD of 4 and a solvent SLD of 6.4 this expects 0.75 * 4 + 0.25 * 6.4 =
        // 4.6.
        EXPECT_TRUE(agrees(s.sld, 0.75 * std::stod(row[6]) + 0.25 * solvent.sld));
        EXPECT_TRUE(agrees(s.isld, 0.75 * std::stod(row[7]) + 0.25 * solvent.isld));
        // The solvent carries no magnetic SLD, so the material's value is only diluted: 4 becomes
        // 3.
        EXPECT_TRUE(agrees(s.magnetic_sld, 0.75 * std::stod(row[8]), 1e-9));
        EXPECT_EQ(s.thickness, 50.0);
        EXPECT_EQ(s.roughness, 3.0);
        EXPECT_TRUE(stack.polarised());
    }
}

// The validation files as they are, the six-number polarised form, named
// layers and media that are solvent.
TEST(LayerStack, ReadsEveryFormOfLine) {
    // Four lines give two layers: the first line becomes the fronting medium and the last the
    // backing medium, neither of which counts in layers.
    const reflectivity::Stack test0 = reflectivity::read_stack(validation_case("test0").layers_text);
    ASSERT_EQ(test0.layers.size(), 2u);
    EXPECT_EQ(test0.fronting.sld, 2.07);
    EXPECT_EQ(test0.layers[0].thickness, 100.0);
    EXPECT_EQ(test0.layers[0].isld, 0.1);
    EXPECT_EQ(test0.layers[1].roughness, 1.0);
    EXPECT_EQ(test0.backing.roughness, 5.0);
    EXPECT_FALSE(test0.polarised());

    // Covers a comment line, a blank line, leading blanks, a tab as separator and a trailing
    // comment in one text. Of the five lines that remain, the outer two are the media.
    const reflectivity::Stack s = reflectivity::read_stack(
        "# air on an iron film, then a lipid with water, on silicon\n"
        "\n"
        "0 0 0 90 0 0\n"
        "  150\t8.02 0.0006 0 5.08 4   # iron, magnetised across the field\n"
        "25 C32H64NO8P@1.01 3 solvent=0.3 name=head groups, hydrated\n"
        "10 water 2 density=0.99\n"
        "0 2.07 0 3 solvent=1 name=water\n");
    ASSERT_EQ(s.layers.size(), 3u);
    EXPECT_TRUE(s.polarised());
    EXPECT_TRUE(s.has_solvent());
    // The six-number order is thickness, SLD, iSLD, thetaM, SLDm, roughness, so the 0 before 5.08
    // is the angle and the final 4 the roughness.
    EXPECT_EQ(s.layers[0].theta_m, 0.0);
    EXPECT_EQ(s.layers[0].magnetic_sld, 5.08);
    // The material keeps its "@1.01" as typed, whereas a density= field is stored apart in
    // density. A name runs on past blanks and commas.
    EXPECT_EQ(s.layers[1].material, "C32H64NO8P@1.01");
    EXPECT_EQ(s.layers[1].name, "head groups, hydrated");
    EXPECT_EQ(s.layers[1].solvent, 0.3);
    EXPECT_EQ(s.layers[2].material, "water");
    EXPECT_EQ(s.layers[2].density, 0.99);
    EXPECT_EQ(s.backing.solvent, 1.0);

    // Written and read back: the same stack, the same slabs.
    const std::string text = reflectivity::write_stack(s);
    EXPECT_EQ(reflectivity::write_stack(reflectivity::read_stack(text)), text);
    const Contrast d2o{Contrast::Kind::d2o};
    // The slabs are compared with exact equality, so write_stack must write enough digits to
    // restore the same doubles.
    const std::vector<Slab> a = reflectivity::stack_slabs(s, d2o, {});
    const std::vector<Slab> b = reflectivity::stack_slabs(reflectivity::read_stack(text), d2o, {});
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].sld, b[i].sld);
        EXPECT_EQ(a[i].magnetic_sld, b[i].magnetic_sld);
        EXPECT_EQ(a[i].theta_m, b[i].theta_m);
    }
    // The backing medium is the solvent itself.
    EXPECT_EQ(a.back().sld, reflectivity::solvent_sld(d2o, {}).sld);
}

TEST(LayerStack, FileErrorsNameTheLineAndTheReason) {
    const std::string air = "0 0 0 0\n";
    const std::string si = "0 2.07 0 3\n";
    // Whole messages are compared. "inf" fails as not finite, while 1e300 is finite and fails the
    // range check. In the last case "2\x1b[2J" is no number, so the text between the first and
    // last fields is read as a material, and its escape byte must appear in the message as the
    // visible characters \x1b.
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "The stack has no layers: it needs a line for the fronting medium and one for the backing medium."},
        {"# only a comment\n0 0 0 0\n",
         "The stack has no layers: it needs a line for the fronting medium and one for the backing medium."},
        {air + "10 2 0\n" + si,
         "Line 2: 3 numbers; expected 'thickness SLD iSLD roughness', 'thickness SLD iSLD thetaM SLDm roughness' or "
         "'thickness MATERIAL roughness'"},
        {air + "10 2 0 1 5\n" + si, "Line 2: 5 numbers; expected 'thickness SLD iSLD roughness', 'thickness SLD iSLD "
                                    "thetaM SLDm roughness' or 'thickness MATERIAL roughness'"},
        {air + "10 SiO2@2.2\n" + si, "Line 2: expected 'thickness SLD iSLD roughness', 'thickness SLD iSLD thetaM "
                                     "SLDm roughness' or 'thickness MATERIAL roughness'"},
        {air + "-5 2 0 3\n" + si, "Line 2: the thickness must be from 0 to 1e+10 Å, not -5"},
        {air + "5 2 0 -3\n" + si, "Line 2: the roughness must be from 0 to 1e+10 Å, not -3"},
        {air + si + "0 2.07 0 -1\n", "Line 3: the roughness must be from 0 to 1e+10 Å, not -1"},
        {air + "inf 2 0 3\n" + si, "Line 2: the thickness 'inf' is not a finite number"},
        {air + "1e300 2 0 3\n" + si, "Line 2: the thickness must be from 0 to 1e+10 Å, not 1e+300"},
        {air + "10 2 nan 3\n" + si, "Line 2: the iSLD 'nan' is not a finite number"},
        {air + "10 2 -0.1 3\n" + si, "Line 2: the iSLD must be 0 or more, not -0.1"},
        {air + "x10 SiO2@2.2 3\n" + si, "Line 2: the thickness 'x10' is not a finite number"},
        {air + "10 SiO2@2.2 3x\n" + si, "Line 2: the roughness '3x' is not a finite number"},
        {air + "10 Xx2O@1 3\n" + si, "Line 2: Unknown element 'Xx'"},
        {air + "10 SiO2 3\n" + si, "Line 2: no density for 'SiO2': write FORMULA@DENSITY or add density="},
        {air + "10 SiO2 3 density=-2\n" + si, "Line 2: the density must be 0 or more, not -2"},
        {air + "10 2 0 3 solvent=1.5\n" + si, "Line 2: the solvent fraction must be a number from 0 to 1, not 1.5"},
        {air + "10 2 0 3 solvent=x\n" + si, "Line 2: the solvent 'x' is not a finite number"},
        {air + "10 2 0 3 colour=red\n" + si,
         "Line 2: unknown field 'colour': expected density=, solvent=, moment=, sldm=, thetaM= or name="},
        {air + "10 2 0 3 moment=2\n" + si, "Line 2: density= and moment= go with a MATERIAL only"},
        {air + "10 2\x1b[2J 0 3\n" + si, "Line 2: Unexpected text '2\\x1b[2J 0' in formula"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            reflectivity::read_stack(c.text);
            ADD_FAILURE() << "no error";
        } catch (const physics::InputError& e) {
            // The message is a std::string, so this compares text and not pointers.
            EXPECT_EQ(e.what(), c.message);
        }
    }
    // The fronting medium's thickness and roughness and the backing medium's thickness are not used.
    EXPECT_NO_THROW(reflectivity::read_stack("-1 0 0 -1\n-1 2.07 0 0\n"));
}

TEST(LayerStack, RefusesLayersAndContrastsOutOfRange) {
    // Returning "no error" turns a missing exception into a visible text mismatch. Exceptions of
    // other types are not caught and fail the test.
    const auto message_of = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const physics::InputError& e) {
            return e.what();
        }
        return "no error";
    };
    // One stack serves all the steps. Each fault is put right before the next is set, since an
    // earlier one left in place could be reported instead.
    reflectivity::Stack stack = reflectivity::read_stack("0 0 0 0\n10 2 0 3 name=oxide\n0 2.07 0 3\n");
    stack.layers[0].thickness = -1.0;
    EXPECT_EQ(message_of([&] { reflectivity::stack_slabs(stack, {}, {}); }),
              "Layer 1 ('oxide'): the thickness must be a number from 0 to 1e+10 Å, not -1.");
    stack.layers[0].thickness = 10.0;
    // NaN compares false with both limits, so a check of the form "below 0 or above 1" would let
    // it through.
    stack.backing.solvent = NAN;
    EXPECT_EQ(message_of([&] { reflectivity::stack_slabs(stack, {}, {}); }),
              "The backing medium: the solvent fraction must be a number from 0 to 1, not nan.");
    stack.backing.solvent = 0.0;
    stack.layers[0].material = "SiO2";
    EXPECT_EQ(message_of([&] { reflectivity::stack_slabs(stack, {}, {}); }),
              "No density for 'SiO2' in layer 1 ('oxide'): write FORMULA@DENSITY or give density=");
    stack.layers[0].material = "SiO2@2.2";
    EXPECT_EQ(message_of([&] {
                  reflectivity::stack_slabs(stack, {Contrast::Kind::d2o_percent, 120.0}, {});
              }),
              "The D2O content must be a number from 0 to 100 %, not 120.");
    // The expected text is taken from check_probe itself: stack_slabs must pass that message on
    // without adding a layer name.
    EXPECT_EQ(message_of([&] { reflectivity::stack_slabs(stack, {}, physics::Probe::neutrons(-1.0)); }),
              message_of([] { physics::check_probe(physics::Probe::neutrons(-1.0)); }));
    // No formula units of no mass carry a moment.
    stack.layers[0].material = "0 Fe@7.874";
    // A magnetic SLD needs the formula units per volume, which come from density over mass; here
    // that would be 7.874 / 0.
    stack.layers[0].moment = 2.2;
    EXPECT_EQ(message_of([&] { reflectivity::stack_slabs(stack, {}, {}); }),
              "Layer 1 ('oxide'): '0 Fe@7.874' has no mass, so a moment gives it no magnetic SLD.");
}

}  // namespace
