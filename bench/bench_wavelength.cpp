// SLDs and cross-sections at other neutron wavelengths: one formula, a whole
// wavelength band as the transmission drawing needs it, and the element list
// that the spin map recomputes when the wavelength changes.
#include <benchmark/benchmark.h>

#include "quarnel/core/elements.h"
#include "quarnel/core/spin.h"
#include "quarnel/core/wavelength.h"

namespace {

void formula_sld_at(benchmark::State& state, const char* text, double wavelength) {
    const elements::ParsedFormula f = elements::parse_formula(text);
    for (auto _ : state) benchmark::DoNotOptimize(elements::formula_sld(f, 7.41, wavelength));
}

void formula_scattering_at(benchmark::State& state, const char* text, double wavelength) {
    const elements::ParsedFormula f = elements::parse_formula(text);
    for (auto _ : state) benchmark::DoNotOptimize(elements::formula_scattering(f, 7.41, wavelength));
}

// Scattering and transmission of 1 mm at 2,000 wavelengths from 1 to 20 Å.
void band(benchmark::State& state, const char* text) {
    const elements::ParsedFormula f = elements::parse_formula(text);
    constexpr int kSteps = 2000;
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kSteps; ++i) {
            const double wavelength = 1.0 + 19.0 * i / (kSteps - 1);
            const elements::Scattering s = elements::formula_scattering(f, 7.41, wavelength);
            sum += s.real + physics::transmission(s.penetration, 0.1);
        }
        benchmark::DoNotOptimize(sum);
    }
}

void spin_pairs_at(benchmark::State& state, double wavelength) {
    const auto& list = elements::neutron_elements();
    for (auto _ : state) benchmark::DoNotOptimize(spin::build_spin_pair_data(list, "all", wavelength));
}

}  // namespace

BENCHMARK_CAPTURE(formula_sld_at, Gd2O3_1_798A, "Gd2O3", 1.798);
BENCHMARK_CAPTURE(formula_sld_at, Gd2O3_5A, "Gd2O3", 5.0);
BENCHMARK_CAPTURE(formula_scattering_at, Gd2O3_5A, "Gd2O3", 5.0);
BENCHMARK_CAPTURE(formula_scattering_at, Fe0_85_B11_4C_0_15_5A, "Fe0.85(B[11]4C)0.15", 5.0);
BENCHMARK_CAPTURE(band, Gd2O3_2000_wavelengths, "Gd2O3")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(spin_pairs_at, all_1_798A, 1.798)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(spin_pairs_at, all_5A, 5.0)->Unit(benchmark::kMicrosecond);
