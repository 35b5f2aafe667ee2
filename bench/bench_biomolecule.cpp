// A long protein chain from its FASTA text: reading, the sums over its
// residues and its SLDs in H2O, in D2O and at one D2O fraction, with the
// match point; a 34,350-residue chain (the size of the largest single chains
// people model) must take well under 1 ms. Run with
// --benchmark_repetitions=10 --benchmark_report_aggregates_only=true for the
// median.
#include <benchmark/benchmark.h>

#include <string>

#include "quarnel/core/biomolecule.h"

namespace {

// FASTA text of a chain of that many residues: 60 letters a line, cycling
// through the amino acids.
std::string fasta_text(std::size_t residues) {
    const std::string letters = "ACDEFGHIKLMNPQRSTVWYBZJX";
    std::string text = ">long type=protein exchange=0.9\n";
    for (std::size_t i = 0; i < residues; ++i) {
        text += letters[(i * 7) % letters.size()];
        if (i % 60 == 59) text += '\n';
    }
    return text;
}

void chain_in_d2o(benchmark::State& state) {
    const std::string text = fasta_text(static_cast<std::size_t>(state.range(0)));
    const biomolecule::SolventSld water = biomolecule::solvent_sld();
    for (auto _ : state) {
        const std::vector<biomolecule::Chain> chains = biomolecule::read_chains(text);
        const biomolecule::Scatterer s = biomolecule::scatterer(biomolecule::make_component(chains.front()));
        benchmark::DoNotOptimize(s.sld(0.0));
        benchmark::DoNotOptimize(s.sld(1.0));
        benchmark::DoNotOptimize(s.sld(0.42));
        benchmark::DoNotOptimize(biomolecule::match_point(s, water));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(chain_in_d2o)->Arg(300)->Arg(5000)->Arg(34350)->Unit(benchmark::kMicrosecond);
