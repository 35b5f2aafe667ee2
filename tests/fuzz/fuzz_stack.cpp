// Fuzz target: any text given to the stack file reader and the Q file reader
// either reads or raises InputError. A stack that reads is written back as a
// file that reads as the same stack; its slabs (materials computed for
// neutrons in D2O) give reflectivities, polarised channels, smeared curves and
// SLD profiles that are finite numbers of 0 or more, or an InputError (a
// roughness factor beyond any number), never NaN or a crash. Q values read
// are finite and above 0, each with a finite dQ of 0 or more where given.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quarnel/core/errors.h"
#include "quarnel/core/layer_stack.h"
#include "quarnel/core/polarised_reflectivity.h"
#include "quarnel/core/probe.h"
#include "quarnel/core/q_points.h"
#include "quarnel/core/reflectivity.h"
#include "quarnel/core/resolution.h"
#include "quarnel/core/sld_profile.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

void require_curve(const std::vector<double>& r) {
    for (const double x : r) require(std::isfinite(x) && x >= 0.0);
}

void q_file(std::string_view text) {
    try {
        const reflectivity::QPoints points = reflectivity::read_q_points(text);
        require(points.dq.empty() || points.dq.size() == points.q.size());
        for (const double q : points.q) require(std::isfinite(q) && q > 0.0);
        for (const double dq : points.dq) require(std::isfinite(dq) && dq >= 0.0);
    } catch (const physics::InputError&) {
    }
}

void curves(const std::vector<reflectivity::Slab>& slabs, bool polarised) {
    const std::vector<double> q = {0.0, 1e-3, 0.012, 0.05, 0.2, 1.0};
    std::vector<double> r(q.size()), mm(q.size()), mp(q.size()), pm(q.size()), pp(q.size());
    try {
        reflectivity::reflectivity(slabs, q, r);
        require_curve(r);
        reflectivity::smeared_reflectivity(slabs, q, {0.08, {}}, r);
        require_curve(r);
        if (polarised) {
            reflectivity::polarised_reflectivity(slabs, q, {mm, mp, pm, pp});
            for (const auto* channel : {&mm, &mp, &pm, &pp}) require_curve(*channel);
        }
    } catch (const physics::InputError&) {
        // An SLD beyond the kernels' range (a density typed far too large)
        // or a roughness factor beyond any number: said, not computed.
        return;
    }
    const reflectivity::DepthRange range = reflectivity::profile_depth_range(slabs);
    require(std::isfinite(range.from) && std::isfinite(range.to) && range.from <= range.to);
    std::vector<double> z = {range.from, 0.5 * (range.from + range.to), range.to}, sld(3), isld(3);
    reflectivity::sld_profile(slabs, reflectivity::Spin::plus, z, sld, isld);
    for (std::size_t i = 0; i < z.size(); ++i) require(std::isfinite(sld[i]) && std::isfinite(isld[i]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    q_file(text);
    reflectivity::Stack stack;
    try {
        stack = reflectivity::read_stack(text);
    } catch (const physics::InputError&) {
        return 0;
    }
    // Saved and opened again: the same stack, written the same way.
    const std::string written = reflectivity::write_stack(stack);
    require(reflectivity::write_stack(reflectivity::read_stack(written)) == written);
    std::vector<reflectivity::Slab> slabs;
    try {
        slabs = reflectivity::stack_slabs(stack, {reflectivity::Contrast::Kind::d2o}, physics::Probe::neutrons());
    } catch (const physics::InputError&) {
        return 0;
    } catch (const elements::FormulaError&) {
        return 0;
    } catch (const elements::NoNeutronData&) {
        return 0;
    } catch (const physics::NonFiniteResult&) {
        return 0;
    }
    curves(slabs, stack.polarised());
    return 0;
}
