/*
 * Compares the SLD contrast of two materials as seen by spin-up and spin-down neutrons.
 * build_spin_pair_data computes both spin SLDs per element, forms each unordered pair that passes
 * the filter, and ranks the pairs by how far the two contrasts differ. compute_custom_marker does
 * the same arithmetic for a single pair of compounds and puts the sign of the difference into
 * words.
 */
#include "quarnel/core/spin.h"

#include <algorithm>
#include <cmath>

#include "quarnel/core/physics.h"
#include "quarnel/core/presets.h"
#include "quarnel/core/wavelength.h"

namespace spin {

namespace {

// Differences this small count as rounding, not as a preference for one spin state.
constexpr double kNeutralTolerance = 1e-12;

// The spin SLDs of one element, worked out once before the pairs are formed; symbol is a view of
// the element's text, not a copy.
struct SpinEntry {
    std::string_view symbol;
    double up = 0.0;
    double down = 0.0;
    bool magnetic = false;
};

}  // namespace

SpinPairData build_spin_pair_data(std::span<const elements::Element* const> elements,
                                  std::string_view filter_key, double wavelength) {
    physics::check_wavelength(wavelength);
    std::vector<SpinEntry> entries;
    entries.reserve(elements.size());
    for (const elements::Element* element : elements) {
        // Elements without an SLD drop out here, so pair positions do not follow the positions in
        // the input.
        if (!element->sld_available()) continue;
        const double nuclear = element->element_sld(wavelength).real;
        double magnetic_sld = 0.0;
        const std::optional<double> moment = physics::MAGNETIC_MOMENTS.find(element->symbol);
        if (moment) magnetic_sld = physics::_magnetic_sld(*moment, element->density.value(), element->mass);
        // Without a tabulated moment, up and down are the same number.
        entries.push_back({element->symbol, nuclear + magnetic_sld, nuclear - magnetic_sld, moment.has_value()});
    }

    // Any key other than these four keeps every pair.
    const bool only_magnetic = filter_key == "magnetic";
    const bool by_symbol = filter_key == "Fe" || filter_key == "Co" || filter_key == "Ni";

    SpinPairData data;
    data.wavelength = wavelength;
    const std::size_t n = entries.size();
    // Four entries give 4 · 3 / 2 = 6 pairs; a filter may leave fewer, so this is an upper bound.
    const std::size_t capacity = n * (n > 0 ? n - 1 : 0) / 2;
    data.delta_up.reserve(capacity);
    data.delta_down.reserve(capacity);
    data.labels.reserve(capacity);
    data.has_magnetic.reserve(capacity);
    data.asymmetry.reserve(capacity);
    for (std::size_t i = 0; i < n; ++i) {
        const SpinEntry& a = entries[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            const SpinEntry& b = entries[j];
            const bool pair_magnetic = a.magnetic || b.magnetic;
            if (only_magnetic && !pair_magnetic) continue;
            if (by_symbol && a.symbol != filter_key && b.symbol != filter_key) continue;
            const double delta_up = std::abs(a.up - b.up);
            const double delta_down = std::abs(a.down - b.down);
            // The five vectors grow together, so one index describes the same pair in each of
            // them.
            data.delta_up.push_back(delta_up);
            data.delta_down.push_back(delta_down);
            // With a at 10 (up) and 4 (down) and b at 3 for both, the contrasts are 7 and 1 and
            // the asymmetry is 6. Two elements without a moment give exactly 0.
            data.asymmetry.push_back(std::abs(delta_up - delta_down));
            std::string label;
            label.reserve(a.symbol.size() + 1 + b.symbol.size());
            label.append(a.symbol).append("/").append(b.symbol);
            data.labels.push_back(std::move(label));
            data.has_magnetic.push_back(pair_magnetic);
        }
    }

    // Largest asymmetry first; equal asymmetries keep pair order. Most pairs
    // (those without a magnetic element) have asymmetry 0, so only the
    // positive ones are sorted; the zeros follow in pair order, and values
    // that are not numbers come last.
    const std::size_t m = data.asymmetry.size();
    // Holds indices into the pair vectors, which themselves stay in pair order.
    data.ranked_indices.reserve(m);
    for (std::size_t k = 0; k < m; ++k)
        if (data.asymmetry[k] > 0.0) data.ranked_indices.push_back(k);
    // NaNs never enter this list, because they fail the test above; in the comparison they would
    // break the strict ordering that std::sort requires.
    std::sort(data.ranked_indices.begin(), data.ranked_indices.end(), [&](std::size_t l, std::size_t r) {
        const double al = data.asymmetry[l], ar = data.asymmetry[r];
        return al > ar || (al == ar && l < r);
    });
    for (std::size_t k = 0; k < m; ++k)
        if (data.asymmetry[k] == 0.0) data.ranked_indices.push_back(k);
    // An absolute value is positive, zero or NaN, so the three passes together list each pair
    // exactly once.
    for (std::size_t k = 0; k < m; ++k)
        if (std::isnan(data.asymmetry[k])) data.ranked_indices.push_back(k);
    return data;
}

CustomMarker compute_custom_marker(const CustomMarkerParams& params) {
    const physics::CompoundSld a =
        physics::_compute_compound_sld(params.a_formula, params.a_density, params.a_moment, params.wavelength);
    const physics::CompoundSld b =
        physics::_compute_compound_sld(params.b_formula, params.b_density, params.b_moment, params.wavelength);

    CustomMarker marker;
    marker.label = params.a_formula + " / " + params.b_formula;
    marker.wavelength = params.wavelength;
    // With a at 8 ± 5 and an unmagnetic b at 2, delta_up is |13 − 2| = 11, delta_down is |3 − 2| =
    // 1 and the signed asymmetry is 10.
    marker.delta_up = std::abs((a.real + a.magnetic) - (b.real + b.magnetic));
    marker.delta_down = std::abs((a.real - a.magnetic) - (b.real - b.magnetic));
    marker.signed_asymmetry = marker.delta_up - marker.delta_down;
    // The perpendicular distance of the point (delta_up, delta_down) from the line where both are
    // equal: an asymmetry of 10 gives about 7.07.
    marker.distance_diag = std::abs(marker.signed_asymmetry) / std::sqrt(2.0);
    if (marker.signed_asymmetry > kNeutralTolerance)
        marker.tendency = "spin-up selective tendency";
    else if (marker.signed_asymmetry < -kNeutralTolerance)
        marker.tendency = "spin-down selective tendency";
    else
        marker.tendency = "spin-neutral (on diagonal)";
    return marker;
}

}  // namespace spin
