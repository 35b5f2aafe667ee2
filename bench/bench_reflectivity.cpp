// The reflectivity kernels at the sizes the window and the command line meet:
// goals 0.5 ms for 50 layers, 20 ms for 2,000 slices, 2 ms for four polarised
// channels through 20 layers (1,000 Q each), and a drag step of four contrasts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "quarnel/core/layer_stack.h"
#include "quarnel/core/polarised_reflectivity.h"
#include "quarnel/core/reflectivity.h"
#include "quarnel/core/resolution.h"
#include "quarnel/core/sld_profile.h"

namespace {

using reflectivity::Slab;

std::vector<double> q_points(int n = 1000) {
    std::vector<double> q(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) q[static_cast<std::size_t>(i)] = 0.005 + 0.295 * i / (n - 1);
    return q;
}

// Alternating rough, slightly absorbing layers on silicon.
std::vector<Slab> multilayer(int layers) {
    std::vector<Slab> s = {{0, 0, 0, 0}};
    for (int i = 0; i < layers; ++i)
        s.push_back(i % 2 == 0 ? Slab{35, 6.0, 0.001, 4, 4.0, 90} : Slab{25, 1.0, 0.0, 3, 0.0, 90});
    s.push_back({0, 2.07, 0, 3});
    return s;
}

void BM_Reflectivity50Layers(benchmark::State& state) {
    const std::vector<double> q = q_points();
    const std::vector<Slab> slabs = multilayer(50);
    std::vector<double> r(q.size());
    for (auto _ : state) {
        reflectivity::reflectivity(slabs, q, r);
        benchmark::DoNotOptimize(r.data());
    }
}
BENCHMARK(BM_Reflectivity50Layers)->Unit(benchmark::kMicrosecond);

// An error-function profile of a rough 3-layer stack cut into 2,000 slabs.
void BM_Reflectivity2000Slices(benchmark::State& state) {
    const std::vector<double> q = q_points();
    const std::vector<Slab> rough = {{0, 0, 0, 0}, {300, 4.0, 0.01, 8}, {200, 1.0, 0, 6}, {300, 6.0, 0, 10},
                                     {0, 2.07, 0, 5}};
    const reflectivity::DepthRange range = reflectivity::profile_depth_range(rough);
    const int slices = 2000;
    const double step = (range.to - range.from) / slices;
    std::vector<double> z(slices), sld(slices), isld(slices);
    for (int i = 0; i < slices; ++i) z[static_cast<std::size_t>(i)] = range.from + (i + 0.5) * step;
    reflectivity::sld_profile(rough, reflectivity::Spin::nuclear, z, sld, isld);
    std::vector<Slab> slabs = {rough.front()};
    for (int i = 0; i < slices; ++i)
        slabs.push_back({step, sld[static_cast<std::size_t>(i)], isld[static_cast<std::size_t>(i)], 0});
    slabs.push_back({0, 2.07, 0, 0});
    std::vector<double> r(q.size());
    for (auto _ : state) {
        reflectivity::reflectivity(slabs, q, r);
        benchmark::DoNotOptimize(r.data());
    }
}
BENCHMARK(BM_Reflectivity2000Slices)->Unit(benchmark::kMillisecond);

// Twenty rough layers, the magnetic ones at 45° to the field: every coupling of spin states.
void BM_Polarised20Layers(benchmark::State& state) {
    const std::vector<double> q = q_points();
    std::vector<Slab> slabs = multilayer(20);
    for (Slab& s : slabs)
        if (s.magnetic_sld != 0.0) s.theta_m = 45.0;
    std::vector<double> mm(q.size()), mp(q.size()), pm(q.size()), pp(q.size());
    for (auto _ : state) {
        reflectivity::polarised_reflectivity(slabs, q, {mm, mp, pm, pp});
        benchmark::DoNotOptimize(pp.data());
    }
}
BENCHMARK(BM_Polarised20Layers)->Unit(benchmark::kMicrosecond);

void BM_Smeared10LayersFivePercent(benchmark::State& state) {
    const std::vector<double> q = q_points();
    const std::vector<Slab> slabs = multilayer(10);
    std::vector<double> r(q.size());
    for (auto _ : state) {
        reflectivity::smeared_reflectivity(slabs, q, {.dq_over_q = 0.05}, r);
        benchmark::DoNotOptimize(r.data());
    }
}
BENCHMARK(BM_Smeared10LayersFivePercent)->Unit(benchmark::kMillisecond);

// A drag step of the window: a hydrated bilayer on silicon, its slabs in four
// contrasts and their exact curves at 1,000 Q (the materials resolved once).
void BM_FourContrastsDragStep(benchmark::State& state) {
    const std::vector<double> q = q_points();
    reflectivity::Stack stack = reflectivity::read_stack(
        "0 Si 0\n15 SiO2@2.2 3 solvent=0.1\n8 C10H18O8PN@1.4 3 solvent=0.4\n30 C32H64@0.85 3\n"
        "8 C10H18O8PN@1.4 3 solvent=0.4\n0 2.07 0 3 solvent=1\n");
    const reflectivity::ResolvedStack resolved = reflectivity::resolve_stack(stack, {});
    const reflectivity::Contrast contrasts[] = {{reflectivity::Contrast::Kind::h2o},
                                                {reflectivity::Contrast::Kind::d2o},
                                                {reflectivity::Contrast::Kind::cmsi},
                                                {reflectivity::Contrast::Kind::d2o_percent, 40.0}};
    std::vector<Slab> slabs(resolved.slabs.size());
    std::vector<double> r(q.size());
    for (auto _ : state) {
        for (const reflectivity::Contrast& c : contrasts) {
            reflectivity::contrast_slabs(resolved, reflectivity::solvent_sld(c, {}), slabs);
            reflectivity::reflectivity(slabs, q, r);
            benchmark::DoNotOptimize(r.data());
        }
    }
}
BENCHMARK(BM_FourContrastsDragStep)->Unit(benchmark::kMicrosecond);

}  // namespace
