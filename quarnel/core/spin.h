#pragma once
// Spin-up and spin-down contrasts of element pairs and of a custom pair.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quarnel/core/constants.h"
#include "quarnel/core/elements.h"

namespace spin {

struct SpinPairData {
    std::vector<double> delta_up;
    std::vector<double> delta_down;
    std::vector<std::string> labels;
    std::vector<bool> has_magnetic;
    std::vector<double> asymmetry;
    std::vector<std::size_t> ranked_indices;
    double wavelength = physics::DEFAULT_WAVELENGTH;   // Å, at which the nuclear SLDs were computed
};

// filter_key: "all", "magnetic", "Fe", "Co" or "Ni"; any other key keeps every pair.
// The elements' nuclear SLDs are taken at the neutron wavelength (Å); a
// wavelength that is not a finite number above 0 throws physics::InputError.
SpinPairData build_spin_pair_data(std::span<const elements::Element* const> elements,
                                  std::string_view filter_key,
                                  double wavelength = physics::DEFAULT_WAVELENGTH);

struct CustomMarker {
    std::string label;
    double delta_up = 0.0;
    double delta_down = 0.0;
    double signed_asymmetry = 0.0;
    double distance_diag = 0.0;
    std::string tendency;
    double wavelength = physics::DEFAULT_WAVELENGTH;   // Å

    bool operator==(const CustomMarker&) const = default;
};

// Parameters of compute_custom_marker, passed by name.
struct CustomMarkerParams {
    std::string a_formula;
    double a_density;
    double a_moment;
    std::string b_formula;
    double b_density;
    double b_moment;
    double wavelength = physics::DEFAULT_WAVELENGTH;   // neutron wavelength, Å
};

CustomMarker compute_custom_marker(const CustomMarkerParams& params);

}  // namespace spin
