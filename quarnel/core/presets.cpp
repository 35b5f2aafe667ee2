#include "quarnel/core/presets.h"

#include "quarnel/core/elements.h"

namespace physics {

namespace {

// The density of one isotope of an element at the element's number density:
// its density scaled by the isotope's mass over the natural mass.
double isotope_density(std::string_view symbol, int mass_number, double element_density) {
    const elements::Element& element = *elements::find_element(symbol);
    return element_density * (element.isotope(mass_number).mass / element.mass);
}

}  // namespace

const MagneticMomentTable MAGNETIC_MOMENTS({{
    {"Fe", 2.22},
    {"Co", 1.72},
    {"Ni", 0.61},
    {"Gd", 7.63},
    {"Dy", 10.2},
    {"Tb", 9.34},
    {"Ho", 10.6},
    {"Er", 9.0},
}});

const std::array<SilicidePreset, 7> SILICIDE_PRESETS{{
    {"Mo-Si", "Mo", "Si", 2.33, 10.22},
    {"Fe-Si", "Fe", "Si", 2.33, 7.87},
    {"Co-Ti", "Co", "Ti", 4.51, 8.9},
    {"Ti-Zr", "Ti", "Zr", 6.51, 4.51},
    {"Sc-Si", "Sc", "Si", 2.33, 2.99},
    {"H2O-D2O", "H2O", "D2O", 1.105, 1.0},
    {"B[11]4C-Ti", "B[11]4C", "Ti", 4.51, 2.52},
}};

const std::array<BilayerPreset, 6> BILAYER_PRESETS{{
    {"Ni/Ti", "Ni", 8.9, 0.61, "Ti", 4.51},
    {"Fe/Si", "Fe", 7.87, 2.22, "Si", 2.33},
    {"Ti/Zr", "Ti", 4.51, 0.0, "Zr", 6.51},
    {"Fe/Cr", "Fe", 7.87, 2.22, "Cr", 7.19},
    {"Co/Cu", "Co", 8.9, 1.72, "Cu", 8.96},
    {"B[10]/B[11]", "B[10]", isotope_density("B", 10, 2.34), 0.0, "B[11]", isotope_density("B", 11, 2.34)},
}};

}  // namespace physics
