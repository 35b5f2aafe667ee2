// Spin pair data over the whole element list, and one custom pair.
#include <benchmark/benchmark.h>

#include <vector>

#include "quarnel/core/elements.h"
#include "quarnel/core/spin.h"

namespace {

void BM_SpinPairDataAll(benchmark::State& state) {
    const auto& list = elements::neutron_elements();
    for (auto _ : state) benchmark::DoNotOptimize(spin::build_spin_pair_data(list, "all"));
}
BENCHMARK(BM_SpinPairDataAll)->Unit(benchmark::kMicrosecond);

void BM_CustomMarker(benchmark::State& state) {
    const spin::CustomMarkerParams params{
        .a_formula = "Fe2O3", .a_density = 5.24, .a_moment = 4.4, .b_formula = "Si", .b_density = 2.33, .b_moment = 0.0};
    for (auto _ : state) benchmark::DoNotOptimize(spin::compute_custom_marker(params));
}
BENCHMARK(BM_CustomMarker)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// As the panel holds it: the new record replaces the one it keeps.
void BM_SpinPairDataAllReplacingKept(benchmark::State& state) {
    const auto& list = elements::neutron_elements();
    spin::SpinPairData kept = spin::build_spin_pair_data(list, "all");
    for (auto _ : state) {
        kept = spin::build_spin_pair_data(list, "all");
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_SpinPairDataAllReplacingKept)->Unit(benchmark::kMicrosecond);

}  // namespace
