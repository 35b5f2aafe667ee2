/*
 * Chooses the energies at which to sample a formula over a band and finds the absorption edges
 * inside it. Both functions reduce the formula to distinct atomic numbers and walk each element's
 * factor table, which must ascend in energy. Sampling merges an even grid with the table rows,
 * while the edge search groups closely spaced rows into runs and tests the rise of f2 across each.
 */
#include "quarnel/core/xray_band.h"

#include "quarnel/core/numeric_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <span>

#include "quarnel/core/elements.h"
#include "quarnel/core/errors.h"
#include "quarnel/core/xray.h"

namespace physics {

namespace {

// The atomic numbers of the formula's atoms that count, each once, ascending.
std::set<int> element_numbers(const elements::ParsedFormula& formula) {
    std::set<int> numbers;
    for (const auto& [atom, count] : formula.atom_counts)
        if (atom && count != 0.0) numbers.insert(atom->number);
    return numbers;
}

// Expects b to be the row after a. The absolute limit takes over below 0.125 keV: at 0.03 keV the
// relative one is only 0.00006 keV, too narrow for edge rows 0.0002 keV apart.
bool close_rows(const XrayFactorRow& a, const XrayFactorRow& b) {
    const double gap = b.energy - a.energy;
    return gap < XRAY_EDGE_SPACING * a.energy || gap <= XRAY_EDGE_GAP;
}

}  // namespace

std::vector<double> xray_band_energies(const elements::ParsedFormula& formula, double low, double high, int points) {
    if (!std::isfinite(low) || !std::isfinite(high) || !(low > 0.0) || !(low < high))
        throw InputError("An energy band runs from above 0 to a higher finite energy, not " + number_text(low) +
                         " to " + number_text(high) + " keV");
    if (points < 2) throw InputError("An energy band needs at least 2 points, not " + std::to_string(points));
    std::vector<double> energies;
    energies.reserve(static_cast<std::size_t>(points));
    const double step = (high - low) / (points - 1);
    for (int i = 0; i + 1 < points; ++i) energies.push_back(low + i * step);
    // Pushed as given, since low plus a multiple of the step could round to a value beside high.
    energies.push_back(high);
    for (const int number : element_numbers(formula)) {
        const auto rows = xray_factor_table(number);
        // Starts above low and stops before high, as the grid already holds both ends.
        const auto first = std::upper_bound(rows.begin(), rows.end(), low,
                                            [](double e, const XrayFactorRow& row) { return e < row.energy; });
        for (auto row = first; row != rows.end() && row->energy < high; ++row) energies.push_back(row->energy);
    }
    std::sort(energies.begin(), energies.end());
    // Only neighbours that are exactly equal are dropped, so the sort must come first.
    energies.erase(std::unique(energies.begin(), energies.end()), energies.end());
    return energies;
}

std::vector<XrayEdge> xray_edges(const elements::ParsedFormula& formula, double low, double high) {
    std::vector<XrayEdge> edges;
    const auto table = elements::element_table();
    for (const int number : element_numbers(formula)) {
        const std::span<const XrayFactorRow> rows = xray_factor_table(number);
        std::size_t i = 0;
        while (i + 1 < rows.size()) {
            if (!close_rows(rows[i], rows[i + 1])) {
                ++i;
                continue;
            }
            // The run of close rows from i to j, its highest f2 and its largest rise.
            std::size_t j = i + 1;
            while (j + 1 < rows.size() && close_rows(rows[j], rows[j + 1])) ++j;
            double highest = rows[i].f2;
            std::size_t above = i + 1;
            for (std::size_t k = i + 1; k <= j; ++k) {
                highest = std::max(highest, rows[k].f2);
                if (rows[k].f2 - rows[k - 1].f2 > rows[above].f2 - rows[above - 1].f2) above = k;
            }
            const double energy = rows[above].energy;
            // The whole run is compared with its first row: for f2 going from 0.50 to 3.85 the
            // threshold is 0.55, so it counts as an edge.
            if (highest > (1.0 + XRAY_EDGE_RISE) * rows[i].f2 && energy >= low && energy <= high) {
                const std::string symbol =
                    number < static_cast<int>(table.size()) ? table[number].symbol : std::to_string(number);
                edges.push_back({number, symbol, energy});
            }
            // Row j ends the run and is not close to its successor, so the next pass steps beyond
            // it and no run is reported twice.
            i = j;
        }
    }
    // Edges at equal energies stay in ascending atomic number.
    std::stable_sort(edges.begin(), edges.end(),
                     [](const XrayEdge& a, const XrayEdge& b) { return a.energy < b.energy; });
    return edges;
}

}  // namespace physics
