#pragma once
// Bilayer contrast and the element-pair contrast table.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "quarnel/core/elements.h"
#include "quarnel/core/physics.h"
#include "quarnel/core/probe.h"

namespace bilayer {

// One unordered pair of elements; the earlier element is named first.
struct ElementPairRow {
    std::string pair;       // "Fe/Co"
    double nuclear = 0.0;
    double spin_up = 0.0;
    double spin_down = 0.0;

    // Contrast by channel: 0 nuclear, 1 spin-up, 2 spin-down.
    double contrast(int channel) const { return channel == 1 ? spin_up : channel == 2 ? spin_down : nuclear; }
};

// The elements' SLDs are taken for the probe (neutrons at the default
// wavelength unless given); an element without an SLD for it is left out. A
// probe whose wavelength or energy is not a finite number above 0 throws
// physics::InputError. X-rays have no magnetic SLD: the spin contrasts then
// equal the nuclear one.
std::vector<ElementPairRow> build_element_pair_table_data(std::span<const elements::Element* const> elements,
                                                          const physics::Probe& probe = {});
std::vector<ElementPairRow> build_element_pair_table_data(std::span<const elements::Element* const> elements,
                                                          double wavelength);

// Parameters of compute_bilayer_result, passed by name.
struct BilayerParams {
    std::string layer1_formula;
    double layer1_density;
    double layer1_moment;
    std::string layer2_formula;
    double layer2_density;
    physics::Probe probe = {};                          // neutrons or X-rays
};

// The four spin members have a value only when layer 1 is magnetic.
struct BilayerResult {
    std::string l1;
    std::string l2;
    double l1_density = 0.0;
    double l2_density = 0.0;
    double l1_moment = 0.0;
    double sld1_nuc = 0.0;
    double sld1_imag = 0.0;
    double sld1_incoh = 0.0;
    double sld2_nuc = 0.0;
    double sld2_imag = 0.0;
    double sld2_incoh = 0.0;
    double mag1 = 0.0;
    double contrast_nuc = 0.0;
    bool magnetic = false;
    std::optional<double> sld1_up;
    std::optional<double> sld1_down;
    std::optional<double> contrast_up;
    std::optional<double> contrast_down;
    physics::Probe probe = {};                          // for which the SLDs were computed;
                                                        // X-rays: never magnetic
};

BilayerResult compute_bilayer_result(const BilayerParams& params);

// The record of two layers from their SLD sets as computed; layer 2's magnetic
// part is not used.
BilayerResult bilayer_result_from_slds(const BilayerParams& params, const physics::CompoundSld& layer1,
                                       const physics::CompoundSld& layer2);

}  // namespace bilayer
