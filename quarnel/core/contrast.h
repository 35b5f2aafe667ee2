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
#include "quarnel/core/formula.h"
#include "quarnel/core/materials.h"
#include "quarnel/core/probe.h"

namespace contrast {

// How the SLD of a material mixed with its additive follows from the fraction f.
enum class CompositionModel {
    two_phase,      // linear in the additive's volume fraction f between the two pure SLDs
    formula_based,  // the mixed formula of (1 - f) formula units of the material and f of the
                    // additive, at the density of its parts' volumes added (ideal mixing) and
                    // the moment of its parts' moments added
};

// Which SLD neutrons of a polarised beam see: the nuclear one, or nuclear plus
// (spin up) or minus (spin down) the magnetic one.
enum class SpinChannel { nuclear, up, down };

// Every position at which the sampled curve (x_vals, y_vals) reaches target.
// Throws std::out_of_range when y_vals has fewer entries than x_vals.
std::vector<double> roots_from_curve(std::span<const double> x_vals, std::span<const double> y_vals,
                                     double target, double tol = 1e-10);
// The first root, or the one nearest to preferred (ties: the earlier one).
std::optional<double> pick_root(std::span<const double> roots,
                                std::optional<double> preferred = std::nullopt);
// Spin up: nuclear + magnetic; spin down: nuclear - magnetic; nuclear: nuclear.
double select_spin_sld(double sld_re, double mag_sld, SpinChannel spin);
// The SLD of that spin channel for a probe (X-rays: no magnetic part, every
// channel is the nuclear one).
double get_effective_sld(std::string_view formula_str, double density, double moment, SpinChannel spin,
                         const physics::Probe& probe = {});

struct AdditiveBInput {
    std::string formula;
    std::optional<physics::ResolvedDensity> density;    // no value: resolve it from the formula
};
// Additive B as the user gave it: an empty formula stands for additive A's
// formula and, when no density of its own was given, additive A's density
// too; a formula of its own without a density is resolved from that formula.
AdditiveBInput resolve_additive_b_input(std::string_view add_b_formula,
                                        const std::optional<physics::ResolvedDensity>& add_b_density,
                                        std::string_view add_a_formula,
                                        const std::optional<physics::ResolvedDensity>& add_a_density);

// The density a material is computed with: the given one, else
// physics::resolve_density of the formula. Throws physics::InputError naming
// the formula when there is none.
physics::ResolvedDensity density_of(const elements::ParsedFormula& formula, std::string_view formula_text,
                                    const std::optional<physics::ResolvedDensity>& given);

// One end of a formula-based curve: a parsed formula, its density and its
// moment (μB per formula unit).
struct CurveEnd {
    elements::ParsedFormula formula;
    double density = 0.0;
    double moment = 0.0;
};

struct FormulaCurve {
    std::vector<double> sld;
    std::vector<double> density;
    std::vector<double> moment;
};
// SLDs (for a probe), densities and moments of (1 - f) formula units of the
// base with f formula units of the additive at each fraction f: the density
// of ideal mixing of the two ends' densities, the moment the sum of theirs.
// At f = 0 and f = 1 the density is exactly that end's. Throws
// physics::InputError naming the fraction when a mixture has no density.
FormulaCurve build_formula_based_curve(const CurveEnd& base, const CurveEnd& additive, SpinChannel spin,
                                       std::span<const double> frac_vals, const physics::Probe& probe = {});
// Volume fraction of the additive in (1 - f) formula units of the base
// (density base_density) mixed with f formula units of the additive.
double additive_volume_fraction(const CurveEnd& base, const CurveEnd& additive, double f);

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
    physics::ResolvedDensity a_density;                 // densities of the pure materials, with their sources
    physics::ResolvedDensity b_density;
    physics::ResolvedDensity add_a_density;
    physics::ResolvedDensity add_b_density;
    SpinChannel spin = SpinChannel::nuclear;
    bool same_additive = false;
    bool same_fraction_equal = false;
    std::vector<double> same_fraction_roots;
    std::optional<double> pure_a_match_y;
    std::optional<double> pure_b_match_x;
    std::vector<MatchRow> table_rows;
    // Formula-based model: the pure matches as the additive's volume fraction
    // (the two-phase model's fraction is one already).
    std::optional<double> pure_a_match_y_volume;
    std::optional<double> pure_b_match_x_volume;
    CompositionModel model = CompositionModel::two_phase;
    physics::Probe probe = {};                          // for which every SLD was computed
};

// Parameters of compute_contrast_match, passed by name:
//   compute_contrast_match({.a_formula = "Fe", .b_formula = "Si", ...})
// A density left without a value is resolved from the formula
// (physics::resolve_density): the library's, else the estimate.
struct ContrastMatchParams {
    std::string a_formula;
    std::string b_formula;
    std::string add_a_formula;
    std::string add_b_formula;                          // empty: additive A's
    CompositionModel model = CompositionModel::two_phase;
    SpinChannel spin = SpinChannel::nuclear;
    std::vector<double> frac_curve;
    std::optional<physics::ResolvedDensity> a_density = std::nullopt;
    std::optional<double> a_moment = std::nullopt;      // μB per formula unit; no value: 0 in the
                                                        // two-phase model, the estimate in the other
    std::optional<physics::ResolvedDensity> b_density = std::nullopt;
    std::optional<physics::ResolvedDensity> add_a_density = std::nullopt;
    std::optional<physics::ResolvedDensity> add_b_density = std::nullopt;
    physics::Probe probe = {};                          // neutrons or X-rays; X-rays have no spin
                                                        // channels: spin is then the nuclear one
};

// Throws physics::InputError for missing formulas, a material without a
// density, a probe whose wavelength or energy is not a finite number above 0
// and (two-phase model) an additive-B density that gives no finite SLD;
// every other failure of the formula and SLD functions passes through.
ContrastMatchResult compute_contrast_match(const ContrastMatchParams& params);

}  // namespace contrast
