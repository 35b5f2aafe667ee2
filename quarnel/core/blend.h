#pragma once
// Two-sided blend: mixed SLDs and contrasts of material A with additive A
// against material B with additive B, under ideal linear volume mixing.
#include <optional>
#include <string>

#include "quarnel/core/constants.h"
#include "quarnel/core/errors.h"
#include "quarnel/core/materials.h"
#include "quarnel/core/probe.h"

namespace blend {

// Parameters of compute_blend_result, passed by name.
struct BlendParams {
    std::string a_formula;
    std::string b_formula;
    std::string add_a_formula;
    std::string add_b_formula;       // blank: the additive-A formula
    physics::ResolvedDensity a_bulk_density;       // g/cm³, with where each comes from
    physics::ResolvedDensity b_bulk_density;
    physics::ResolvedDensity add_a_bulk_density;
    double a_bulk_moment;
    // No value: the additive-A bulk density when the additive-B formula is
    // blank, else the density resolved from that formula.
    std::optional<physics::ResolvedDensity> add_b_bulk_density = std::nullopt;
    double x;
    double y;
    double a_density_scale;          // percent
    double b_density_scale;
    double add_a_density_scale;
    double add_b_density_scale;
    double a_moment_scale;
    physics::Probe probe = {};                          // neutrons or X-rays (no magnetic SLD)
};

struct BlendResult {
    std::string l1;
    std::string l2;
    double sld1_nuc = 0.0;
    double sld2_nuc = 0.0;
    double contrast_nuc = 0.0;
    bool magnetic = false;
    double sld1_up = 0.0;
    double sld1_down = 0.0;
    double contrast_up = 0.0;
    double contrast_down = 0.0;
    double x = 0.0;
    double y = 0.0;
    std::optional<double> at_add_a;
    std::optional<double> at_add_b;
    std::optional<double> n_a_mix;
    std::optional<double> n_b_mix;
    std::string a_formula;
    std::string b_formula;
    std::string add_a_formula;
    std::string add_b_formula;
    double a_density = 0.0;
    double b_density = 0.0;
    double add_a_density = 0.0;
    double add_b_density = 0.0;
    double a_moment = 0.0;
    physics::ResolvedDensity a_bulk_density;       // the bulk densities used, with their sources
    physics::ResolvedDensity b_bulk_density;
    physics::ResolvedDensity add_a_bulk_density;
    physics::ResolvedDensity add_b_bulk_density;
    bool zero_density_clamped = false;
    physics::Probe probe = {};                          // for which every SLD was computed
};

// Throws physics::InputError for missing formulas, an additive B without a
// density and a probe whose wavelength or energy is not a finite number
// above 0.
BlendResult compute_blend_result(const BlendParams& params);

}  // namespace blend
