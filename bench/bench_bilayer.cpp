// The element-pair table over the whole element list, and one bilayer.
#include <benchmark/benchmark.h>

#include <vector>

#include "quarnel/core/bilayer.h"
#include "quarnel/core/elements.h"

namespace {

// Times two bilayer calculations, the pair table and a single Fe/Si result. Inputs are made before
// each loop, so the timing covers the calculation and the release of its result.
void BM_ElementPairTable(benchmark::State& state) {
    const auto& list = elements::neutron_elements();
    for (auto _ : state) benchmark::DoNotOptimize(bilayer::build_element_pair_table_data(list));
}
BENCHMARK(BM_ElementPairTable)->Unit(benchmark::kMicrosecond);

void BM_BilayerResult(benchmark::State& state) {
    // Only layer 1 is given a moment; layer 2 keeps the struct's default.
    const bilayer::BilayerParams params{
        .layer1_formula = "Fe", .layer1_density = 7.87, .layer1_moment = 2.22, .layer2_formula = "Si", .layer2_density = 2.33};
    for (auto _ : state) benchmark::DoNotOptimize(bilayer::compute_bilayer_result(params));
}
BENCHMARK(BM_BilayerResult)->Unit(benchmark::kMicrosecond);

}  // namespace
