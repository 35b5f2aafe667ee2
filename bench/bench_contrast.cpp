// Contrast matching as the contrast panel runs it: 201 fractions, both models.
#include <benchmark/benchmark.h>

#include "quarnel/core/contrast.h"
#include "quarnel/core/sampling.h"

namespace {

// Times the contrast match under two composition models. Both benchmarks take their inputs from
// one helper and differ only in the model passed to it, so their times can be compared directly. A
// change to the formulas, densities or fraction grid here therefore shifts both figures.
contrast::ContrastMatchParams panel_params(contrast::CompositionModel model) {
    return {.a_formula = "Fe",
            .b_formula = "Ni",
            .add_a_formula = "Si",
            .add_b_formula = "Ti",
            .model = model,
            .spin = contrast::SpinChannel::up,
            .frac_curve = sampling::linspace(0.0, 1.0, 201),
            .a_density = physics::typed_density(7.87),
            .a_moment = 2.22,
            .b_density = physics::typed_density(8.9),
            .add_a_density = physics::typed_density(2.33),
            .add_b_density = physics::typed_density(4.51)};
}

void BM_ContrastMatchFormulaBased(benchmark::State& state) {
    // Built outside the loop, so allocating and filling the 201 fractions (steps of 0.005 from 0
    // to 1) is not timed.
    const auto params = panel_params(contrast::CompositionModel::formula_based);
    for (auto _ : state) benchmark::DoNotOptimize(contrast::compute_contrast_match(params));
}
BENCHMARK(BM_ContrastMatchFormulaBased)->Unit(benchmark::kMicrosecond);

void BM_ContrastMatchTwoPhase(benchmark::State& state) {
    const auto params = panel_params(contrast::CompositionModel::two_phase);
    for (auto _ : state) benchmark::DoNotOptimize(contrast::compute_contrast_match(params));
}
BENCHMARK(BM_ContrastMatchTwoPhase)->Unit(benchmark::kMicrosecond);

}  // namespace
