// X-rays over an energy band: transmission of slabs on both sides of their
// absorption edges against reference values computed with the periodictable
// package (tools/make_xray_fixture.py writes tests/data/xray_edge_reference.tsv),
// the edges found in the factor tables, the sampling that keeps each edge a
// step, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "quarnel/core/elements.h"
#include "quarnel/core/errors.h"
#include "quarnel/core/formula.h"
#include "quarnel/core/wavelength.h"
#include "quarnel/core/xray.h"
#include "quarnel/core/xray_band.h"
#include "reference_table.h"

namespace {

using elements::parse_formula;

constexpr double LOW = 5.0;
constexpr double HIGH = 30.0;
constexpr int POINTS = 2000;

// Each slab of the reference table with its rows.
struct Slab {
    double density = 0.0;
    double thickness_mm = 0.0;
    std::vector<std::vector<std::string>> rows;
};

std::map<std::string, Slab> reference_slabs() {
    std::map<std::string, Slab> slabs;
    for (auto& row : reference_rows("xray_edge_reference.tsv")) {
        Slab& slab = slabs[row[0]];
        slab.density = std::stod(row[1]);
        slab.thickness_mm = std::stod(row[2]);
        slab.rows.push_back(std::move(row));
    }
    return slabs;
}

// Every sample's SLD and transmission agree with the package; each edge is
// found, and the band's samples hold the rows on both sides of it next to
// each other, so that a curve through them steps there rather than ramping
// over a grid interval (12.5 eV for 2000 points over 5 to 30 keV).
TEST(XrayBand, SlabsAcrossTheirEdgesAgreeWithReference) {
    const auto slabs = reference_slabs();
    ASSERT_EQ(slabs.size(), 5u);
    for (const auto& [text, slab] : slabs) {
        SCOPED_TRACE(text);
        const auto formula = parse_formula(text);
        const std::vector<double> samples = physics::xray_band_energies(formula, LOW, HIGH, POINTS);
        ASSERT_EQ(samples.front(), LOW);
        ASSERT_EQ(samples.back(), HIGH);
        ASSERT_TRUE(std::adjacent_find(samples.begin(), samples.end(), std::greater_equal<>()) == samples.end());

        std::vector<physics::XrayEdge> expected_edges;
        double below = 0.0;
        for (const auto& row : slab.rows) {
            const double energy = std::stod(row[3]);
            SCOPED_TRACE(row[3] + " keV");
            const physics::XraySld x = physics::xray_sld(formula, slab.density, energy);
            EXPECT_TRUE(agrees(x.real, std::stod(row[4])));
            EXPECT_TRUE(agrees(x.imag, std::stod(row[5])));
            const double t = physics::transmission(x.photoabsorption_length, slab.thickness_mm / 10.0);
            EXPECT_TRUE(agrees(t, std::stod(row[6])));
            if (row[7] != "-") {
                expected_edges.push_back({0, row[7], energy});
                const auto at = std::find(samples.begin(), samples.end(), energy);
                ASSERT_TRUE(at != samples.end() && at != samples.begin());
                EXPECT_EQ(*(at - 1), below);
                // A step one sees: the transmission falls by more than 5 %.
                const double before = physics::transmission(
                    physics::xray_sld(formula, slab.density, below).photoabsorption_length, slab.thickness_mm / 10.0);
                EXPECT_LT(t, 0.95 * before);
            }
            below = energy;
        }
        const auto edges = physics::xray_edges(formula, LOW, HIGH);
        ASSERT_EQ(edges.size(), expected_edges.size());
        for (std::size_t i = 0; i < edges.size(); ++i) {
            EXPECT_EQ(edges[i].symbol, expected_edges[i].symbol);
            EXPECT_EQ(edges[i].energy, expected_edges[i].energy);
        }
    }
}

// Edges outside the fixture's band: soft X-ray edges, an edge the tables give
// as a run of finely spaced rows (Be's K edge near 111 eV), fine structure
// without a jump, band ends, and atoms that add no edge.
TEST(XrayBand, EdgesOfTablesAndBands) {
    struct Case {
        const char* formula;
        double low, high;
        std::vector<std::pair<std::string, double>> edges;   // symbol and energy within 1 %
    };
    const Case cases[] = {
        {"Be", 0.03, 30.0, {{"Be", 0.1115}}},
        {"Li", 0.03, 30.0, {{"Li", 0.0548}}},   // rows 0.2 eV apart, 0.4 % of the energy
        {"SiO2", 1.0, 3.0, {{"Si", 1.839}}},
        {"SiO2", 0.3, 0.7, {{"O", 0.5432}}},
        {"H2O", 5.0, 30.0, {}},
        {"C8H8", 0.03, 30.0, {{"C", 0.2843}}},
        {"Cu", 9.0, 30.0, {}},
        {"Cu0Fe", 5.0, 30.0, {{"Fe", 7.1121}}},  // an atom counted zero times adds none
        {"PuO2", 5.0, 30.0, {}},                 // Pu has no table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.formula) + " " + std::to_string(c.low) + " to " + std::to_string(c.high));
        const auto edges = physics::xray_edges(parse_formula(c.formula), c.low, c.high);
        ASSERT_EQ(edges.size(), c.edges.size());
        for (std::size_t i = 0; i < edges.size(); ++i) {
            EXPECT_EQ(edges[i].symbol, c.edges[i].first);
            EXPECT_NEAR(edges[i].energy, c.edges[i].second, 0.01 * c.edges[i].second);
        }
    }
    // A band's ends belong to it.
    const auto cu = parse_formula("Cu");
    const double k_edge = physics::xray_edges(cu, 5.0, 30.0).at(0).energy;
    EXPECT_EQ(physics::xray_edges(cu, k_edge, k_edge).size(), 1u);
    EXPECT_TRUE(physics::xray_edges(cu, std::nextafter(k_edge, 30.0), 30.0).empty());

    // Every element with a table from Li on has an edge in the band, and no two are within 0.2 %.
    for (const auto& element : elements::element_table()) {
        if (element.number < 3 || physics::xray_factor_table(element.number).empty()) continue;
        SCOPED_TRACE(element.symbol);
        const auto edges = physics::xray_edges(parse_formula(element.symbol), 0.03, 30.0);
        ASSERT_FALSE(edges.empty());
        for (std::size_t i = 1; i < edges.size(); ++i)
            EXPECT_GT(edges[i].energy - edges[i - 1].energy, physics::XRAY_EDGE_SPACING * edges[i - 1].energy);
    }
}

TEST(XrayBand, RefusesBandsThatAreNone) {
    const auto cu = parse_formula("Cu");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& [low, high] : std::vector<std::pair<double, double>>{
             {0.0, 10.0}, {-1.0, 10.0}, {10.0, 10.0}, {20.0, 10.0}, {nan, 10.0}, {5.0, nan}, {5.0, inf}}) {
        SCOPED_TRACE(std::to_string(low) + " to " + std::to_string(high));
        EXPECT_THROW(physics::xray_band_energies(cu, low, high, POINTS), physics::InputError);
    }
    EXPECT_THROW(physics::xray_band_energies(cu, 5.0, 30.0, 1), physics::InputError);
    // A formula without a table gives the even grid alone; its SLD names the element.
    EXPECT_EQ(physics::xray_band_energies(parse_formula("Pu"), 5.0, 30.0, 11).size(), 11u);
}

}  // namespace
