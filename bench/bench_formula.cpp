// Parse + SLD of typical formulas, and their parts.
#include <benchmark/benchmark.h>

#include "quarnel/core/elements.h"
#include "quarnel/core/physics.h"

namespace {

// Times formula parsing and the SLD calculation, together and apart, for plain formulas and for
// mixtures. Each function takes its text from the captures at the end. The element table is
// requested before the loop where parsing is timed, so its one-off construction does not count
// towards the first iteration.
void parse_and_sld(benchmark::State& state, const char* text) {
    (void)elements::element_table();  // build the table outside the timing
    for (auto _ : state) {
        const elements::ParsedFormula f = elements::parse_formula(text);
        benchmark::DoNotOptimize(elements::formula_sld(f, 5.0));
    }
}

// Parse + SLD at the mixture's own density.
void mixture_parse_and_sld(benchmark::State& state, const char* text) {
    (void)elements::element_table();
    for (auto _ : state) {
        const elements::ParsedFormula f = elements::parse_formula(text);
        // The density is dereferenced unchecked, so a text captured here must yield one on
        // parsing, as the mixtures with @ densities do.
        benchmark::DoNotOptimize(elements::formula_sld(f, *f.density));
    }
}

void parse_only(benchmark::State& state, const char* text) {
    (void)elements::element_table();
    for (auto _ : state) benchmark::DoNotOptimize(elements::parse_formula(text));
}

// Parses once before the loop, leaving only the SLD step timed, at the same 5.0 that parse_and_sld
// uses.
void sld_only(benchmark::State& state, const char* text) {
    const elements::ParsedFormula f = elements::parse_formula(text);
    for (auto _ : state) benchmark::DoNotOptimize(elements::formula_sld(f, 5.0));
}

void compound_sld(benchmark::State& state, const char* text) {
    (void)elements::element_table();
    // Takes the raw text, not a parsed formula, so any parsing falls inside the timing.
    for (auto _ : state) benchmark::DoNotOptimize(physics::_compute_compound_sld(text, 5.0, 2.0));
}

}  // namespace

BENCHMARK_CAPTURE(parse_and_sld, Fe2O3, "Fe2O3");
// The same text goes to parse_and_sld, parse_only and sld_only, so the two parts can be set
// against the whole.
BENCHMARK_CAPTURE(parse_and_sld, Fe0_85_B11_4C_0_15, "Fe0.85(B[11]4C)0.15");
BENCHMARK_CAPTURE(parse_only, Fe0_85_B11_4C_0_15, "Fe0.85(B[11]4C)0.15");
BENCHMARK_CAPTURE(sld_only, Fe0_85_B11_4C_0_15, "Fe0.85(B[11]4C)0.15");
BENCHMARK_CAPTURE(compound_sld, Ca10_PO4_6_OH_2, "Ca10(PO4)6(OH)2");
BENCHMARK_CAPTURE(mixture_parse_and_sld, vol20_D2O_H2O, "20%vol D2O@1.107 // H2O@1");
BENCHMARK_CAPTURE(mixture_parse_and_sld, nested_wt_vol, "50%wt (20%vol D2O@1.107 // H2O@1) // C2H6O@0.789");
