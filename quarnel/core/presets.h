#pragma once
// Constant tables shared by the calculation libraries and the panels. They are
// defined once, in the physics library, and never change at run time.
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace physics {

// Element symbol to magnetic moment in Bohr magnetons per atom, in table order.
// An element is magnetic exactly when its symbol is a key.
class MagneticMomentTable {
public:
    using Entry = std::pair<std::string_view, double>;
    constexpr explicit MagneticMomentTable(std::array<Entry, 8> entries) : entries_(entries) {}

    bool contains(std::string_view symbol) const { return find(symbol).has_value(); }
    std::optional<double> find(std::string_view symbol) const {
        for (const auto& [key, moment] : entries_)
            if (key == symbol) return moment;
        return std::nullopt;
    }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }

private:
    std::array<Entry, 8> entries_;
};

// A composition-scan preset. The densities stand in the opposite order to the
// components: density_x0 belongs to component B, density_x1 to component A.
struct SilicidePreset {
    std::string_view label;
    std::string_view component_a;   // at x = 1
    std::string_view component_b;   // at x = 0
    double density_x0;
    double density_x1;
};

// A bilayer preset; a layer 1 moment of 0.0 means non-magnetic. An isotope's
// density is its element's scaled at equal number density.
struct BilayerPreset {
    std::string_view label;
    std::string_view layer1_formula;
    double layer1_density;
    double layer1_moment;
    std::string_view layer2_formula;
    double layer2_density;
};

extern const MagneticMomentTable MAGNETIC_MOMENTS;
extern const std::array<SilicidePreset, 7> SILICIDE_PRESETS;
extern const std::array<BilayerPreset, 6> BILAYER_PRESETS;

}  // namespace physics
