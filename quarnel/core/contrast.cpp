/*
 * Computes SLD curves for two materials, each mixed with an additive at sampled fractions, and
 * finds where the curves reach given values. compute_contrast_match drives the work: it trims the
 * formulas, settles four densities, fills one curve per material under the chosen model, then
 * reads matches, crossings and the table from the curves. The helpers share no state. Fraction
 * samples are expected in ascending order from 0 to 1, since first roots, repeat removal and the
 * pure-material ends depend on it.
 */
#include "quarnel/core/contrast.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>

#include "quarnel/core/elements.h"
#include "quarnel/core/numeric_text.h"
#include "quarnel/core/physics.h"
#include "quarnel/core/sampling.h"
#include "quarnel/core/wavelength.h"

namespace contrast {

namespace {

constexpr double kRepeatDistance = 1e-8;   // roots closer than this to the last one are repeats
constexpr double kEqualCurves = 1e-8;      // curves closer than this everywhere are equal
constexpr std::size_t kTableRows = 21;     // match table fractions 0, 0.05, ..., 1

// Looks only at the last root stored, which is enough while positions are offered in ascending x.
void offer(std::vector<double>& roots, double v) {
    if (roots.empty() || std::abs(roots.back() - v) > kRepeatDistance) roots.push_back(v);
}

std::string fixed3(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", value);
    return buf;
}

std::optional<double> first_root(std::span<const double> x, std::span<const double> y, double target) {
    const auto roots = roots_from_curve(x, y, target);
    if (roots.empty()) return std::nullopt;
    return roots.front();
}

}  // namespace

// Treats the curve as straight between neighbouring samples. With x from 0 to 0.5, y from 2 to 6
// and target 3, d1 is -1 and d2 is 3, so the root is 0 + 0.5 * 1 / 4 = 0.125. A single sample
// forms no interval and gives no root, even on the target.
std::vector<double> roots_from_curve(std::span<const double> x_vals, std::span<const double> y_vals,
                                     double target, double tol) {
    if (y_vals.size() < x_vals.size())
        throw std::out_of_range("roots_from_curve: fewer values than positions");
    std::vector<double> roots;
    const std::size_t n = x_vals.size();
    // Written as i + 1 < n because n is unsigned: n - 1 would wrap round for empty input.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double x1 = x_vals[i], x2 = x_vals[i + 1];
        const double y1 = y_vals[i], y2 = y_vals[i + 1];
        const double d1 = y1 - target;
        const double d2 = y2 - target;
        // A sample on the target is offered by both intervals that share it;
        // the repeat rule keeps one.
        if (std::abs(d1) <= tol) offer(roots, x1);
        // A negative product puts the ends on opposite sides of the target. Ends within tol of
        // each other use x1, which avoids dividing by a tiny difference.
        if (d1 * d2 < 0.0) {
            const double xr = std::abs(y2 - y1) <= tol ? x1 : x1 + (x2 - x1) * (target - y1) / (y2 - y1);
            offer(roots, xr);
        } else if (std::abs(d2) <= tol) {
            // Needed for the last sample, which starts no interval and so is never tested as d1.
            offer(roots, x2);
        }
    }
    return roots;
}

std::optional<double> pick_root(std::span<const double> roots, std::optional<double> preferred) {
    if (roots.empty()) return std::nullopt;
    if (!preferred) return roots.front();
    double best = roots.front();
    double best_distance = std::abs(best - *preferred);
    for (double r : roots.subspan(1)) {
        const double distance = std::abs(r - *preferred);
        // The strict comparison lets a later root win only by being nearer: for roots 0.25 and
        // 0.75 with 0.5 preferred, 0.25 is returned.
        if (distance < best_distance) {
            best = r;
            best_distance = distance;
        }
    }
    return best;
}

double select_spin_sld(double sld_re, double mag_sld, SpinChannel spin) {
    switch (spin) {
        case SpinChannel::up:
            return sld_re + mag_sld;
        case SpinChannel::down:
            return sld_re - mag_sld;
        case SpinChannel::nuclear:
            break;
    }
    return sld_re;
}

double get_effective_sld(std::string_view formula_str, double density, double moment, SpinChannel spin,
                         const physics::Probe& probe) {
    const physics::CompoundSld sld = physics::_compute_compound_sld(formula_str, density, moment, probe);
    return select_spin_sld(sld.real, sld.magnetic, spin);
}

AdditiveBInput resolve_additive_b_input(std::string_view add_b_formula,
                                        const std::optional<physics::ResolvedDensity>& add_b_density,
                                        std::string_view add_a_formula,
                                        const std::optional<physics::ResolvedDensity>& add_a_density) {
    const std::string_view formula = physics::trimmed(add_b_formula);
    // Blanks alone count as empty, as the text is trimmed first. A density still without a value
    // here is filled in later by density_of.
    if (formula.empty()) return {std::string(physics::trimmed(add_a_formula)), add_b_density ? add_b_density : add_a_density};
    return {std::string(formula), add_b_density};
}

physics::ResolvedDensity density_of(const elements::ParsedFormula& formula, std::string_view formula_text,
                                    const std::optional<physics::ResolvedDensity>& given) {
    if (given) return *given;
    if (std::optional<physics::ResolvedDensity> resolved = physics::resolve_density(formula)) return *resolved;
    throw physics::InputError("Enter a density for " + std::string(formula_text) +
                              ": it is not in the material library and its elements give no estimate.");
}

// Computes the SLD afresh from the mixed formula at each fraction, so the curve need not be
// straight and can reach a target more than once. Equal indices in the three vectors belong to the
// same fraction.
FormulaCurve build_formula_based_curve(const CurveEnd& base, const CurveEnd& additive, SpinChannel spin,
                                       std::span<const double> frac_vals, const physics::Probe& probe) {
    FormulaCurve curve;
    curve.sld.reserve(frac_vals.size());
    curve.density.reserve(frac_vals.size());
    curve.moment.reserve(frac_vals.size());
    for (const double f : frac_vals) {
        const elements::ParsedFormula mixed = (1.0 - f) * base.formula + f * additive.formula;
        const std::optional<double> density = physics::ideal_mixture_density(
            base.formula, base.density, 1.0 - f, additive.formula, additive.density, f);
        if (!density)
            throw physics::InputError("Could not estimate density at fraction " + fixed3(f) + " for " +
                                      mixed.text());
        // Moments are weighted by formula units, not volume: 2 for the base and 0 for the additive
        // give 1.5 at f = 0.25.
        const double moment = (1.0 - f) * base.moment + f * additive.moment;
        const physics::CompoundSld sld = physics::_compute_compound_sld(mixed, *density, moment, probe);
        curve.sld.push_back(select_spin_sld(sld.real, sld.magnetic, spin));
        curve.density.push_back(*density);
        curve.moment.push_back(moment);
    }
    return curve;
}

// Turns formula units into volumes as mass over density. With base mass 60 and density 2, additive
// mass 20 and density 1, and f = 0.5, the volumes are 15 and 10, so the result is 10 / 25 = 0.4.
double additive_volume_fraction(const CurveEnd& base, const CurveEnd& additive, double f) {
    if (f == 0.0 || f == 1.0) return f;
    const double base_volume = (1.0 - f) * base.formula.formula_mass() / base.density;
    const double additive_volume = f * additive.formula.formula_mass() / additive.density;
    return additive_volume / (base_volume + additive_volume);
}

// For each x, A's curve gives the SLD to look for on B's curve. The SLD stored for B is
// interpolated back at y, so a row shows how closely the two agree.
std::vector<MatchRow> build_match_table(std::span<const double> frac, std::span<const double> sld_a,
                                        std::span<const double> sld_b) {
    std::vector<MatchRow> rows;
    // Preferring the previous row's fraction keeps the table on one branch of
    // B's curve where B reaches the same SLD more than once.
    std::optional<double> previous_y;
    for (const double x : sampling::linspace(0.0, 1.0, kTableRows)) {
        const double sld_a_mix = sampling::interpolate(frac, sld_a, x);
        const auto roots = roots_from_curve(frac, sld_b, sld_a_mix);
        const std::optional<double> y = pick_root(roots, previous_y);
        // The negated test also drops a y that is not a number. A skipped row leaves previous_y
        // alone, so the next row is compared with the last one kept.
        if (!y || !(*y >= 0.0 && *y <= 1.0)) continue;
        rows.push_back({.x = x, .sld_a_mix = sld_a_mix, .y = *y, .sld_b_mix = sampling::interpolate(frac, sld_b, *y)});
        previous_y = y;
    }
    return rows;
}

// Everything after the switch works on the sampled curves and the pure SLDs, so each model must
// fill sld_a, sld_b and the four end SLDs, with one curve value per fraction.
ContrastMatchResult compute_contrast_match(const ContrastMatchParams& params) {
    const std::string a_formula(physics::trimmed(params.a_formula));
    const std::string b_formula(physics::trimmed(params.b_formula));
    const std::string add_a_formula(physics::trimmed(params.add_a_formula));
    if (a_formula.empty() || b_formula.empty() || add_a_formula.empty())
        throw physics::InputError("Fill in formulas for A, B and additive A.");
    physics::check_probe(params.probe);
    const physics::Probe& probe = params.probe;
    // The result stores this channel in place of the requested one, so an X-ray result reports
    // nuclear.
    const SpinChannel spin = probe.is_xray() ? SpinChannel::nuclear : params.spin;
    const AdditiveBInput add_b =
        resolve_additive_b_input(params.add_b_formula, params.add_b_density, add_a_formula, params.add_a_density);
    const std::string& add_b_formula = add_b.formula;

    const std::span<const double> frac = params.frac_curve;
    // The formula-based branch calls front() and back() on the curves, which must not be empty.
    if (frac.empty()) throw std::invalid_argument("compute_contrast_match: no fraction samples");

    const elements::ParsedFormula a = elements::parse_formula(a_formula);
    const elements::ParsedFormula b = elements::parse_formula(b_formula);
    const elements::ParsedFormula add_a = elements::parse_formula(add_a_formula);
    const elements::ParsedFormula add_b_parsed = elements::parse_formula(add_b_formula);
    ContrastMatchResult r;
    r.a_density = density_of(a, a_formula, params.a_density);
    r.b_density = density_of(b, b_formula, params.b_density);
    r.add_a_density = density_of(add_a, add_a_formula, params.add_a_density);
    r.add_b_density = density_of(add_b_parsed, add_b_formula, add_b.density);

    std::vector<double> sld_a;
    std::vector<double> sld_b;
    switch (params.model) {
        case CompositionModel::two_phase: {
            // B and the additives are non-magnetic: the channel acts on A alone.
            const auto effective = [&](const elements::ParsedFormula& f, double density, double moment,
                                       SpinChannel channel) {
                const physics::CompoundSld sld = physics::_compute_compound_sld(f, density, moment, probe);
                return select_spin_sld(sld.real, sld.magnetic, channel);
            };
            r.sld_a0 = effective(a, r.a_density.value, params.a_moment.value_or(0.0), spin);
            r.sld_b0 = effective(b, r.b_density.value, 0.0, spin);
            r.sld_addA = effective(add_a, r.add_a_density.value, 0.0, SpinChannel::nuclear);
            try {
                r.sld_addB = effective(add_b_parsed, r.add_b_density.value, 0.0, SpinChannel::nuclear);
            } catch (const physics::NonFiniteResult&) {
                // A density that gives no finite SLD (1e308) is no valid additive-B density.
                std::throw_with_nested(physics::InputError("Enter a valid density for additive B."));
            }
            sld_a.reserve(frac.size());
            sld_b.reserve(frac.size());
            for (const double f : frac) {
                sld_a.push_back((1.0 - f) * r.sld_a0 + f * r.sld_addA);
                sld_b.push_back((1.0 - f) * r.sld_b0 + f * r.sld_addB);
            }
            break;
        }
        case CompositionModel::formula_based: {
            const auto moment_of = [](const elements::ParsedFormula& f) {
                return physics::_estimate_formula_moment(f).value_or(0.0);
            };
            // A given moment of 0 counts as given; only a missing one is estimated.
            const CurveEnd end_a{a, r.a_density.value, params.a_moment ? *params.a_moment : moment_of(a)};
            const CurveEnd end_b{b, r.b_density.value, moment_of(b)};
            const CurveEnd end_add_a{add_a, r.add_a_density.value, moment_of(add_a)};
            const CurveEnd end_add_b{add_b_parsed, r.add_b_density.value, moment_of(add_b_parsed)};
            sld_a = build_formula_based_curve(end_a, end_add_a, spin, frac, probe).sld;
            sld_b = build_formula_based_curve(end_b, end_add_b, spin, frac, probe).sld;
            // The curve ends serve as the pure SLDs, which holds when the samples start at 0 and
            // end at 1.
            r.sld_a0 = sld_a.front();
            r.sld_b0 = sld_b.front();
            r.sld_addA = sld_a.back();
            r.sld_addB = sld_b.back();
            // Converted here because end_b and end_add_b exist only in this branch; the fraction
            // is the same root that pure_a_match_y receives below.
            if (const auto y = first_root(frac, sld_b, r.sld_a0))
                r.pure_a_match_y_volume = additive_volume_fraction(end_b, end_add_b, *y);
            if (const auto x = first_root(frac, sld_a, r.sld_b0))
                r.pure_b_match_x_volume = additive_volume_fraction(end_a, end_add_a, *x);
            break;
        }
        default:
            throw std::invalid_argument("compute_contrast_match: unknown composition model");
    }

    // Compares the trimmed texts alone, so densities play no part and two spellings of one
    // material count as different.
    r.same_additive = add_b_formula == add_a_formula;
    if (r.same_additive) {
        std::vector<double> diff(frac.size());
        bool equal = true;
        for (std::size_t i = 0; i < frac.size(); ++i) {
            diff[i] = sld_a[i] - sld_b[i];
            // Negated so that a difference that is not a number counts as unequal.
            if (!(std::abs(diff[i]) < kEqualCurves)) equal = false;
        }
        r.same_fraction_equal = equal;
        // Roots of the difference are the fractions where the curves cross: 0.2 at f = 0.4 and
        // -0.6 at f = 0.6 give 0.45. Equal curves get no list, only the flag.
        if (!equal) r.same_fraction_roots = roots_from_curve(frac, diff, 0.0);
    }

    // Each pure SLD is sought on the other material's curve; no value means that the sampled curve
    // does not reach it.
    r.pure_a_match_y = first_root(frac, sld_b, r.sld_a0);
    r.pure_b_match_x = first_root(frac, sld_a, r.sld_b0);

    r.table_rows = build_match_table(frac, sld_a, sld_b);

    r.x.assign(frac.begin(), frac.end());
    // The curves are moved out only after the roots and the table have read them.
    r.sld_a = std::move(sld_a);
    r.sld_b = std::move(sld_b);
    r.label_a = a_formula + " + " + add_a_formula;
    r.label_b = b_formula + " + " + add_b_formula;
    r.a_formula = a_formula;
    r.b_formula = b_formula;
    r.add_a_formula = add_a_formula;
    r.add_b_formula = add_b_formula;
    r.spin = spin;
    r.model = params.model;
    r.probe = probe;
    return r;
}

}  // namespace contrast
