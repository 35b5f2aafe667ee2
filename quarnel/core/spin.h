#pragma once
// Spin-up and spin-down contrasts of element pairs and of a custom pair.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quarnel/core/elements.h"

namespace spin {

struct SpinPairData {
    std::vector<double> delta_up;
    std::vector<double> delta_down;
    std::vector<std::string> labels;
    std::vector<bool> has_magnetic;
    std::vector<double> asymmetry;
    std::vector<std::size_t> ranked_indices;
};

// filter_key: "all", "magnetic", "Fe", "Co" or "Ni"; any other key keeps every pair.
SpinPairData build_spin_pair_data(std::span<const elements::Element* const> elements,
                                  std::string_view filter_key);

struct CustomMarker {
    std::string label;
    double delta_up = 0.0;
    double delta_down = 0.0;
    double signed_asymmetry = 0.0;
    double distance_diag = 0.0;
    std::string tendency;
};

// Parameters of compute_custom_marker, passed by name.
struct CustomMarkerParams {
    std::string a_formula;
    double a_density;
    double a_moment;
    std::string b_formula;
    double b_density;
    double b_moment;
};

CustomMarker compute_custom_marker(const CustomMarkerParams& params);

}  // namespace spin
