#pragma once
// X-rays over a band of energies: the energies at which a formula's X-ray
// quantities are sampled so that its absorption edges show as the steps the
// factor tables give them, and the absorption edges of its elements. Energies
// in keV.
//
// The tables mark an edge by rows that follow each other closely, a few
// tenths of an eV apart, across which f2 jumps up (Cu's K edge: 8.9788 keV
// with f2 0.50, then 8.979 keV with f2 3.85). Between rows f1 and f2 are
// linear, so a curve sampled at every row energy in the band, and on an even
// grid, is exact between samples for the SLD and shows each edge as a step.
#include <string>
#include <vector>

#include "quarnel/core/formula.h"

namespace physics {

// Rows closer than this share of their energy, or than XRAY_EDGE_GAP keV,
// belong to one edge: the tables give an edge as rows about 0.2 eV apart,
// where their regular spacing is 1.6 % of the energy.
constexpr double XRAY_EDGE_SPACING = 2e-3;
constexpr double XRAY_EDGE_GAP = 2.5e-4;
// An edge is where f2 rises by more than this share across such rows.
constexpr double XRAY_EDGE_RISE = 0.10;

// An absorption edge of an element.
struct XrayEdge {
    int atomic_number = 0;
    std::string symbol;     // "Cu"
    double energy = 0.0;    // keV, the row just above the jump
};

// The energies (keV) at which to sample the formula over the band from low to
// high: `points` evenly spaced energies, both ends included, together with
// every row energy of the tables of its elements that lies inside the band;
// ascending, each once. Elements without a table add nothing (xray_sld names
// them). Throws InputError unless low and high are finite, 0 < low < high,
// and points ≥ 2.
std::vector<double> xray_band_energies(const elements::ParsedFormula& formula, double low, double high, int points);

// The absorption edges of the formula's elements from low to high keV (ends
// included), ascending in energy, each element's edges once. An edge is a run
// of table rows, each closer to the one before than XRAY_EDGE_SPACING of its
// energy or XRAY_EDGE_GAP, over which f2 rises above its value at the run's
// first row by more than XRAY_EDGE_RISE; its energy is that of the row above
// the run's largest rise. Elements without a table have none.
std::vector<XrayEdge> xray_edges(const elements::ParsedFormula& formula, double low, double high);

}  // namespace physics
