#pragma once
// The residues of proteins, DNA and RNA and the sum of a one-letter
// sequence: the tables under the chains of the biomolecule library and the
// sequence codes ("aa:", "dna:", "rna:") of the formula parser.
//
// The amino acids and the DNA and RNA nucleotides come from the periodictable
// package's sequence tables (tools/export_sequences.py into
// sequence_data.inc): per one-letter code the non-labile hydrogens, the
// labile ones (on N, O and S: they exchange with the solvent), the other
// atoms, the volume (Å³) and the charge. Ambiguity codes (B, J, Z, X of the
// amino acids; R, Y, K, M, S, W, B, D, H, V, N of the nucleotides) are
// averages over the residues they stand for, with fractional counts; "-" is a
// gap and the nucleotides' X (masked) is empty: both add nothing. Nucleotides
// carry their phosphate with a sodium counter-ion, as in the package.
//
// A sequence is the sum of its residues, with no end groups added.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "quarnel/core/elements.h"
#include "quarnel/core/formula.h"

namespace biomolecule {

enum class MoleculeType { protein, dna, rna };

// "protein", "dna", "rna".
std::string_view type_name(MoleculeType type);

// The elements of the residue tables other than hydrogen, in the order of
// Residue::counts.
inline constexpr std::size_t kMaxResidueElements = 8;
std::span<const std::string_view> residue_elements();

// One residue of the tables.
struct Residue {
    char code;                              // one-letter code, upper case, or '-'
    const char* name;
    double nonlabile_h;
    double labile_h;
    double counts[kMaxResidueElements];     // atoms of residue_elements(), in its order
    double volume;                          // Å³
    double charge;                          // e
};
// Every residue of a type, in code order; the residue of a code (upper case),
// or nullptr.
std::span<const Residue> residues(MoleculeType type);
const Residue* find_residue(MoleculeType type, char code);
// Version of the periodictable package the tables were exported from.
std::string_view sequence_data_source();

// The atoms of a molecule with its hydrogens counted apart.
struct Composition {
    double nonlabile_h = 0.0;
    double labile_h = 0.0;                  // hydrogens that exchange with the solvent
    std::vector<std::pair<const elements::Element*, double>> others;   // every other atom

    // g/mol with every hydrogen natural H.
    double protiated_mass() const;
};

// The composition as a formula with its hydrogens as given (atom and count,
// zero counts left out): carbon first, then the hydrogens, then the rest (the
// order of chemists). No density.
elements::ParsedFormula composition_formula(
    const Composition& composition, std::initializer_list<std::pair<const elements::Element*, double>> hydrogens);

// How often each one-letter code (upper case) occurs in a sequence.
struct CodeCounts {
    std::array<std::size_t, 128> of{};
    std::size_t codes = 0;                  // codes read, gaps included
};

// The codes of a sequence: letters in upper or lower case and "-" (gap);
// white space and digits (line numbers) skipped; "*" ends the sequence (the
// rest is ignored). Throws physics::InputError for any other character,
// naming it and its 1-based position among the codes of `where` ("the
// sequence", "chain 'A'"), and for a sequence without a code.
CodeCounts count_codes(std::string_view sequence, std::string_view where);

// DNA when every letter is one of A, C, G, T, N; RNA when every letter is one
// of A, C, G, U, N and there is a U; else protein (A, C, G and N only is DNA).
MoleculeType detected_type(const CodeCounts& counts);

// A sequence summed over its residues.
struct ResidueSum {
    Composition composition;
    double volume = 0.0;                    // Å³, the sum of the residue volumes
    double charge = 0.0;                    // e
};
// Throws physics::InputError for a code that is no residue of the type (the
// first one in `sequence`, with its position) and for a sequence of gaps and
// masked residues only.
ResidueSum sum_residues(MoleculeType type, const CodeCounts& counts, std::string_view sequence,
                        std::string_view where);

}  // namespace biomolecule
