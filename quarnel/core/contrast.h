#pragma once
// Contrast matching: roots of sampled SLD curves, spin channels, and the
// contrast-match computation under the two composition models.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quarnel/core/constants.h"
#include "quarnel/core/errors.h"
#include "quarnel/core/probe.h"

namespace contrast {

// Every position at which the sampled curve (x_vals, y_vals) reaches target.
// Throws std::out_of_range when y_vals has fewer entries than x_vals.
std::vector<double> roots_from_curve(std::span<const double> x_vals, std::span<const double> y_vals,
                                     double target, double tol = 1e-10);
// The first root, or the one nearest to preferred (ties: the earlier one).
std::optional<double> pick_root(std::span<const double> roots,
                                std::optional<double> preferred = std::nullopt);
// "Spin up": nuclear + magnetic; "Spin down": nuclear - magnetic; any other text: nuclear.
double select_spin_sld(double sld_re, double mag_sld, std::string_view spin);
// The SLD of that spin channel for a probe (X-rays: no magnetic part, every
// channel is the nuclear one).
double get_effective_sld(std::string_view formula_str, double density, double moment, std::string_view spin,
                         const physics::Probe& probe = {});

struct AdditiveBInput {
    std::string formula;
    double density = 0.0;
};
// Throws physics::InputError("Enter a valid density for additive B.").
AdditiveBInput resolve_additive_b_input(std::string_view add_b_formula, std::string_view add_b_density_text,
                                        std::string_view add_a_formula, double add_a_density);

struct FormulaCurve {
    std::vector<double> sld;
    std::vector<double> density;
    std::vector<double> moment;
};
// SLDs (for a probe), estimated densities and moments of the base mixed with
// the additive at each additive fraction.
FormulaCurve build_formula_based_curve(std::string_view base_formula, std::string_view add_formula,
                                       std::string_view spin, std::span<const double> frac_vals,
                                       const physics::Probe& probe = {});

struct MatchRow {
    double x = 0.0;
    double sld_a_mix = 0.0;
    double y = 0.0;
    double sld_b_mix = 0.0;
};

// Rows for the fractions x = 0, 0.05, ..., 1: the SLD of A's curve at x and the
// fraction y at which B's curve reaches it, nearest to the previous row's y.
// Rows without such a y in [0, 1] are left out.
std::vector<MatchRow> build_match_table(std::span<const double> frac, std::span<const double> sld_a,
                                        std::span<const double> sld_b);

struct ContrastMatchResult {
    std::vector<double> x;
    std::vector<double> sld_a;
    std::vector<double> sld_b;
    std::string label_a;
    std::string label_b;
    std::string a_formula;
    std::string b_formula;
    std::string add_a_formula;
    std::string add_b_formula;
    double sld_a0 = 0.0;
    double sld_b0 = 0.0;
    double sld_addA = 0.0;
    double sld_addB = 0.0;
    double a_density = 0.0;
    double b_density = 0.0;
    double add_a_density = 0.0;
    double add_b_density = 0.0;
    std::string spin;
    bool same_additive = false;
    bool same_fraction_equal = false;
    std::vector<double> same_fraction_roots;
    std::optional<double> pure_a_match_y;
    std::optional<double> pure_b_match_x;
    std::vector<MatchRow> table_rows;
    std::string model_key;
    std::string model_label;
    physics::Probe probe = {};                          // for which every SLD was computed
};

// Parameters of compute_contrast_match, passed by name:
//   compute_contrast_match({.a_formula = "Fe", .b_formula = "Si", ...})
struct ContrastMatchParams {
    std::string a_formula;
    std::string b_formula;
    std::string add_a_formula;
    std::string add_b_formula;
    std::string model_key;
    std::string model_label;
    std::string spin;
    std::vector<double> frac_curve;
    std::optional<double> a_density = std::nullopt;
    double a_moment = 0.0;
    std::optional<double> b_density = std::nullopt;
    std::optional<double> add_a_density = std::nullopt;
    std::string add_b_density_text = {};
    physics::Probe probe = {};                          // neutrons or X-rays; X-rays have no spin
                                                        // channels: spin is then "Nuclear only"
};

// Throws physics::InputError for missing fields, an unknown model, a probe
// whose wavelength or energy is not a finite number above 0 and (two-phase model) an additive-B
// density that is not a number or gives no finite SLD; every other failure of
// the formula, SLD and estimate functions passes through.
ContrastMatchResult compute_contrast_match(const ContrastMatchParams& params);

}  // namespace contrast
