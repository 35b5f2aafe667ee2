/*
 * Computes contrasts, the absolute differences of two scattering length densities, for element
 * pairs and for a bilayer. The pair table first reduces the elements to those with an SLD for the
 * probe and then combines them; the bilayer path computes two compound SLDs and passes them to
 * bilayer_result_from_slds, which also serves callers that already have them. In both, spin-up
 * adds the magnetic part to the nuclear one and spin-down subtracts it.
 */
#include "quarnel/core/bilayer.h"

#include <cmath>

#include "quarnel/core/physics.h"
#include "quarnel/core/presets.h"
#include "quarnel/core/wavelength.h"

namespace bilayer {

namespace {

// symbol is a view into the element, so the elements must live until the rows are built.
struct PairEntry {
    std::string_view symbol;
    double nuclear = 0.0;
    double magnetic = 0.0;
};

// Magnetic SLD of an element from its tabulated moment; an element whose
// magnetic SLD cannot be formed counts as non-magnetic.
double element_magnetic_sld(const elements::Element& element) {
    const std::optional<double> moment = physics::MAGNETIC_MOMENTS.find(element.symbol);
    if (!moment || !element.density) return 0.0;
    // A failure is caught for the single element, so that it does not cost the whole table.
    try {
        return physics::_magnetic_sld(*moment, *element.density, element.mass);
    } catch (const std::exception&) {
        return 0.0;
    }
}

}  // namespace

std::vector<ElementPairRow> build_element_pair_table_data(std::span<const elements::Element* const> elements,
                                                          double wavelength) {
    return build_element_pair_table_data(elements, physics::Probe::neutrons(wavelength));
}

std::vector<ElementPairRow> build_element_pair_table_data(std::span<const elements::Element* const> elements,
                                                          const physics::Probe& probe) {
    // Checked before the loop, so a bad probe throws even for an empty list of elements.
    physics::check_probe(probe);
    std::vector<PairEntry> entries;
    entries.reserve(elements.size());
    for (const elements::Element* element : elements) {
        const std::optional<physics::ProbeSld> sld = physics::element_probe_sld(*element, probe);
        if (!sld) continue;
        entries.push_back({element->symbol, sld->real, probe.is_xray() ? 0.0 : element_magnetic_sld(*element)});
    }

    std::vector<ElementPairRow> rows;
    const std::size_t n = entries.size();
    // n entries give n(n - 1)/2 pairs, 6 for 4 elements. The test keeps the unsigned n - 1 from
    // wrapping when no entry is left.
    rows.reserve(n * (n > 0 ? n - 1 : 0) / 2);
    for (std::size_t i = 0; i < n; ++i) {
        const PairEntry& a = entries[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            const PairEntry& b = entries[j];
            ElementPairRow row;
            row.pair.reserve(a.symbol.size() + 1 + b.symbol.size());
            row.pair.append(a.symbol).append("/").append(b.symbol);
            row.nuclear = std::abs(a.nuclear - b.nuclear);
            // With nuclear 8 and magnetic 5 against nuclear 2.3 and magnetic 4, the nuclear
            // contrast is 5.7, spin-up |13 - 6.3| = 6.7 and spin-down |3 - (-1.7)| = 4.7.
            row.spin_up = std::abs((a.nuclear + a.magnetic) - (b.nuclear + b.magnetic));
            row.spin_down = std::abs((a.nuclear - a.magnetic) - (b.nuclear - b.magnetic));
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

BilayerResult compute_bilayer_result(const BilayerParams& params) {
    // Layer 1 first, so that its error is the one reported when both fail.
    physics::check_probe(params.probe);
    const physics::CompoundSld layer1 = physics::_compute_compound_sld(params.layer1_formula, params.layer1_density,
                                                                       params.layer1_moment, params.probe);
    const physics::CompoundSld layer2 =
        physics::_compute_compound_sld(params.layer2_formula, params.layer2_density, 0.0, params.probe);
    return bilayer_result_from_slds(params, layer1, layer2);
}

BilayerResult bilayer_result_from_slds(const BilayerParams& params, const physics::CompoundSld& layer1,
                                       const physics::CompoundSld& layer2) {
    BilayerResult r;
    r.l1 = params.layer1_formula;
    r.l2 = params.layer2_formula;
    r.l1_density = params.layer1_density;
    r.l2_density = params.layer2_density;
    r.l1_moment = params.layer1_moment;
    r.probe = params.probe;
    r.sld1_nuc = layer1.real;
    r.sld1_imag = layer1.imag;
    r.sld1_incoh = layer1.incoh;
    r.sld2_nuc = layer2.real;
    r.sld2_imag = layer2.imag;
    r.sld2_incoh = layer2.incoh;
    r.mag1 = layer1.magnetic;
    r.contrast_nuc = std::abs(r.sld1_nuc - r.sld2_nuc);
    // The moment decides, not the size of mag1, and a negative moment counts as magnetic.
    // Otherwise the four spin members stay empty instead of repeating the nuclear values.
    r.magnetic = params.layer1_moment != 0.0 && !params.probe.is_xray();
    if (!r.magnetic) return r;

    r.sld1_up = r.sld1_nuc + r.mag1;
    r.sld1_down = r.sld1_nuc - r.mag1;
    r.contrast_up = std::abs((r.sld1_nuc + r.mag1) - r.sld2_nuc);
    r.contrast_down = std::abs((r.sld1_nuc - r.mag1) - r.sld2_nuc);
    return r;
}

}  // namespace bilayer
