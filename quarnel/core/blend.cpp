/*
 * Computes the SLDs of two mixtures, A with its additive and B with its additive, and the
 * contrasts between them. Inputs are trimmed and checked first, then additive B is resolved, since
 * its formula and density may fall back on those of additive A. Bulk densities are next scaled by
 * their percentages and floored for the physics calls. The resulting SLDs are mixed linearly by x
 * on the A side and y on the B side. The result also carries the inputs as resolved, so a caller
 * can show what was used.
 */
#include "quarnel/core/blend.h"

#include <cmath>

#include "quarnel/core/contrast.h"
#include "quarnel/core/formula.h"
#include "quarnel/core/numeric_text.h"
#include "quarnel/core/physics.h"
#include "quarnel/core/wavelength.h"

namespace blend {

namespace {

constexpr double kPercent = 100.0;
constexpr double kDensityFloor = 1e-6;         // g/cm³, smallest density given to the physics calls
// Compared with the up-down difference, 2·(1 - x)·magnetic, so an A side of pure additive (x = 1)
// counts as non-magnetic whatever the moment of A.
constexpr double kMagneticThreshold = 1e-12;   // SLD units

double scaled(double bulk, double scale_percent) { return bulk * scale_percent / kPercent; }

// A density that is not above the floor (zero, negative or not a number) is
// replaced by the floor so that the SLD and number-density calls stay finite.
double floored(double density) { return density > kDensityFloor ? density : kDensityFloor; }

// Zero, negative and unreadable densities are reported as clamped; a tiny
// positive density is raised to the floor silently.
bool clamped(double density) { return !(density > 0.0); }

}  // namespace

BlendResult compute_blend_result(const BlendParams& p) {
    const std::string a_formula(physics::trimmed(p.a_formula));
    const std::string b_formula(physics::trimmed(p.b_formula));
    const std::string add_a_formula(physics::trimmed(p.add_a_formula));
    const std::string add_b_trimmed(physics::trimmed(p.add_b_formula));
    // Additive B is left out of this test because a blank one is allowed and resolved below.
    if (a_formula.empty() || b_formula.empty() || add_a_formula.empty())
        throw physics::InputError("Enter formulas for A, B and additive A.");
    physics::check_probe(p.probe);

    // From here on add_b.formula must be used, not add_b_trimmed, which may be blank.
    const contrast::AdditiveBInput add_b =
        contrast::resolve_additive_b_input(add_b_trimmed, p.add_b_bulk_density, add_a_formula, p.add_a_bulk_density);
    const physics::ResolvedDensity add_b_bulk =
        contrast::density_of(elements::parse_formula(add_b.formula), add_b.formula, add_b.density);

    const double a_density = scaled(p.a_bulk_density.value, p.a_density_scale);
    const double b_density = scaled(p.b_bulk_density.value, p.b_density_scale);
    const double add_a_density = scaled(p.add_a_bulk_density.value, p.add_a_density_scale);
    const double add_b_density = scaled(add_b_bulk.value, p.add_b_density_scale);
    const double a_moment = scaled(p.a_bulk_moment, p.a_moment_scale);

    // Two sets are kept: the scaled densities are reported and tested for clamping, the floored
    // ones go to the physics calls. A scale of 0 % gives a_density 0 but a_used 1e-6.
    const double a_used = floored(a_density);
    const double b_used = floored(b_density);
    const double add_a_used = floored(add_a_density);
    const double add_b_used = floored(add_b_density);

    const physics::Probe& probe = p.probe;
    const physics::CompoundSld a = physics::_compute_compound_sld(a_formula, a_used, a_moment, probe);
    const double nuc_b = physics::_compute_compound_sld(b_formula, b_used, 0.0, probe).real;
    const double nuc_c = physics::_compute_compound_sld(add_a_formula, add_a_used, 0.0, probe).real;
    const double nuc_d = physics::_compute_compound_sld(add_b.formula, add_b_used, 0.0, probe).real;

    const double x = p.x;
    const double y = p.y;
    BlendResult r;
    r.l1 = "A mix (" + a_formula + "+" + add_a_formula + ")";
    r.l2 = "B mix (" + b_formula + "+" + add_b.formula + ")";
    r.sld1_nuc = (1.0 - x) * a.real + x * nuc_c;
    r.sld2_nuc = (1.0 - y) * nuc_b + y * nuc_d;
    // The additive dilutes the magnetic part too: with a.real 8, a.magnetic 5, nuc_c 2 and x 0.2,
    // up is 0.8·13 + 0.4 = 10.8 and down 0.8·3 + 0.4 = 2.8.
    r.sld1_up = (1.0 - x) * (a.real + a.magnetic) + x * nuc_c;
    r.sld1_down = (1.0 - x) * (a.real - a.magnetic) + x * nuc_c;
    // B has no magnetic part: the spin contrasts are taken against its nuclear SLD.
    r.contrast_nuc = std::abs(r.sld1_nuc - r.sld2_nuc);
    r.contrast_up = std::abs(r.sld1_up - r.sld2_nuc);
    r.contrast_down = std::abs(r.sld1_down - r.sld2_nuc);
    r.magnetic = std::abs(r.sld1_up - r.sld1_down) > kMagneticThreshold;
    r.x = x;
    r.y = y;
    r.at_add_a = physics::_additive_atomic_fraction(a_formula, a_used, add_a_formula, add_a_used, x);
    r.at_add_b = physics::_additive_atomic_fraction(b_formula, b_used, add_b.formula, add_b_used, y);
    r.n_a_mix = physics::_mix_atomic_number_density(a_formula, a_used, add_a_formula, add_a_used, x);
    r.n_b_mix = physics::_mix_atomic_number_density(b_formula, b_used, add_b.formula, add_b_used, y);
    r.a_formula = a_formula;
    r.b_formula = b_formula;
    r.add_a_formula = add_a_formula;
    r.add_b_formula = add_b.formula;
    r.a_density = a_density;
    r.b_density = b_density;
    r.add_a_density = add_a_density;
    r.add_b_density = add_b_density;
    r.a_moment = a_moment;
    r.a_bulk_density = p.a_bulk_density;
    r.b_bulk_density = p.b_bulk_density;
    r.add_a_bulk_density = p.add_a_bulk_density;
    r.add_b_bulk_density = add_b_bulk;
    // Tests the scaled densities, because the floored ones are above zero by construction and
    // would never set the flag.
    r.zero_density_clamped =
        clamped(a_density) || clamped(b_density) || clamped(add_a_density) || clamped(add_b_density);
    r.probe = probe;
    return r;
}

}  // namespace blend
