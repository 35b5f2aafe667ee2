// Library lookup of a parsed formula: the match by composition and the whole
// density estimate with its source, for formulas that match, that match with
// isotopes, and that match nothing (the additive estimate follows).
#include <benchmark/benchmark.h>

#include "quarnel/core/elements.h"
#include "quarnel/core/materials.h"

namespace {

void match_material(benchmark::State& state, const char* text) {
    const elements::ParsedFormula f = elements::parse_formula(text);
    (void)physics::match_material(f);  // build the library index outside the timing
    for (auto _ : state) benchmark::DoNotOptimize(physics::match_material(f));
}

void estimate_density(benchmark::State& state, const char* text) {
    const elements::ParsedFormula f = elements::parse_formula(text);
    (void)physics::resolve_density(f);
    for (auto _ : state) benchmark::DoNotOptimize(physics::resolve_density(f));
}

void find_materials(benchmark::State& state, const char* query) {
    for (auto _ : state) benchmark::DoNotOptimize(physics::find_materials(query));
}

}  // namespace

BENCHMARK_CAPTURE(match_material, H2O, "H2O");
BENCHMARK_CAPTURE(match_material, D2O, "D2O");
BENCHMARK_CAPTURE(match_material, Kapton, "C22H10N2O5");
BENCHMARK_CAPTURE(match_material, C7H16_several_within_tolerance, "C7H16");
BENCHMARK_CAPTURE(match_material, Fe2O3H_no_match, "Fe2O3H");
BENCHMARK_CAPTURE(match_material, Fe0_85_B11_4C_0_15_no_match, "Fe0.85(B[11]4C)0.15");
BENCHMARK_CAPTURE(estimate_density, Fe2O3, "Fe2O3");
BENCHMARK_CAPTURE(estimate_density, FeSi_elements, "FeSi");
BENCHMARK_CAPTURE(find_materials, water, "water");
