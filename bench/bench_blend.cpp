// One blend evaluation, as done on every slider step.
#include <benchmark/benchmark.h>

#include "quarnel/core/blend.h"

namespace {

// Times one full blend calculation with a main and an added formula on both sides, so that all
// four components take part. The parameters are built once before the loop, and each iteration
// recomputes the result from the same values.
void BM_BlendResult(benchmark::State& state) {
    // Designated initialisers must follow the order in which BlendParams declares its fields,
    // which is why a_bulk_moment stands between two densities. Keep to that order when adding a
    // field; one left out takes its default.
    const blend::BlendParams params{.a_formula = "Fe",
                                    .b_formula = "Si",
                                    .add_a_formula = "Ti",
                                    .add_b_formula = "D2O",
                                    .a_bulk_density = physics::typed_density(7.87),
                                    .b_bulk_density = physics::typed_density(2.33),
                                    .add_a_bulk_density = physics::typed_density(4.51),
                                    .a_bulk_moment = 2.22,
                                    .add_b_bulk_density = physics::typed_density(1.11),
                                    .x = 0.3,
                                    .y = 0.4,
                                    .a_density_scale = 95,
                                    .b_density_scale = 100,
                                    .add_a_density_scale = 100,
                                    .add_b_density_scale = 90,
                                    .a_moment_scale = 80};
    // DoNotOptimize keeps the compiler from dropping a result that nothing reads.
    for (auto _ : state) benchmark::DoNotOptimize(blend::compute_blend_result(params));
}
BENCHMARK(BM_BlendResult)->Unit(benchmark::kMicrosecond);

}  // namespace
