// X-ray SLD of a formula at one energy, as every panel asks for it through the
// probe, and a band of 2,000 energies as an energy scan draws it.
#include <benchmark/benchmark.h>

#include "quarnel/core/formula.h"
#include "quarnel/core/probe.h"
#include "quarnel/core/xray.h"

namespace {

void xray_sld_at(benchmark::State& state, const char* text, double density, double energy) {
    const elements::ParsedFormula f = elements::parse_formula(text);
    for (auto _ : state) benchmark::DoNotOptimize(physics::xray_sld(f, density, energy));
}

void probe_sld_xray(benchmark::State& state, const char* text, double density) {
    const elements::ParsedFormula f = elements::parse_formula(text);
    const physics::Probe probe = physics::Probe::xrays(8.048);
    for (auto _ : state) benchmark::DoNotOptimize(physics::probe_sld(f, density, probe));
}

// Energies from 5 to 30 keV.
void band(benchmark::State& state, const char* text, double density) {
    const elements::ParsedFormula f = elements::parse_formula(text);
    constexpr int kSteps = 2000;
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kSteps; ++i) sum += physics::xray_sld(f, density, 5.0 + 25.0 * i / (kSteps - 1)).real;
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK_CAPTURE(xray_sld_at, SiO2_CuKa, "SiO2", 2.65, 8.0415);
BENCHMARK_CAPTURE(xray_sld_at, Gd3Ga5O12_MoKa, "Gd3Ga5O12", 7.08, 17.445);
BENCHMARK_CAPTURE(xray_sld_at, YBa2Cu3O7_CuKa, "YBa2Cu3O7", 6.38, 8.0415);
BENCHMARK_CAPTURE(probe_sld_xray, C8H8, "C8H8", 1.05);
BENCHMARK_CAPTURE(band, Fe2O3, "Fe2O3", 5.24)->Unit(benchmark::kMicrosecond);

}  // namespace
