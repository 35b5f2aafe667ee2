/*
 * Turns a sequence of one-letter codes into atom counts, volume and charge. The text is first
 * reduced by count_codes to a tally per code; detected_type can guess the molecule type from that
 * tally, and sum_residues multiplies it by the residue table of a type. The resulting composition
 * keeps hydrogen apart from the other elements, so that composition_formula can put in whatever
 * hydrogens the caller chooses. Lookup tables are built on first use and shared by later calls.
 */
#include "quarnel/core/residues.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "quarnel/core/echo_text.h"
#include "quarnel/core/errors.h"

namespace biomolecule {

namespace {

#include "quarnel/core/sequence_data.inc"

// Arrays of kMaxResidueElements entries are indexed below by position in kResidueElements, so a
// longer list would run past their end.
static_assert(std::size(kResidueElements) <= kMaxResidueElements, "more residue elements than Residue::counts holds");

using physics::InputError;

std::span<const Residue> table_of(MoleculeType type) {
    switch (type) {
        case MoleculeType::dna: return kDnaResidues;
        case MoleculeType::rna: return kRnaResidues;
        case MoleculeType::protein: break;
    }
    return kProteinResidues;
}

// The residues of a type by code, for the codes 0 to 127.
using CodeIndex = std::array<const Residue*, 128>;
// Built once, on the first call. The enumerators serve as array indexes and so must lie in 0 to 2.
// Codes without a residue keep a null pointer, which is how the callers recognise them.
const CodeIndex& code_index(MoleculeType type) {
    static const std::array<CodeIndex, 3> indexes = [] {
        std::array<CodeIndex, 3> all{};
        for (const MoleculeType t : {MoleculeType::protein, MoleculeType::dna, MoleculeType::rna})
            for (const Residue& r : table_of(t))
                all[static_cast<std::size_t>(t)][static_cast<unsigned char>(r.code)] = &r;
        return all;
    }();
    return indexes[static_cast<std::size_t>(type)];
}

// The element records of residue_elements(), in its order.
const std::array<const elements::Element*, kMaxResidueElements>& residue_element_records() {
    static const auto records = [] {
        // Slots beyond the list stay null, so readers must stop at the size of kResidueElements,
        // as sum_residues does.
        std::array<const elements::Element*, kMaxResidueElements> all{};
        for (std::size_t i = 0; i < std::size(kResidueElements); ++i)
            all[i] = elements::find_element(kResidueElements[i]);
        return all;
    }();
    return records;
}

// These tests compare plain ASCII ranges and ignore the locale, so a byte of a multi-byte
// character is neither space, digit nor letter and ends up in the error of count_codes.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string capitalised(std::string_view text) {
    std::string out(text);
    if (!out.empty()) out[0] = upper(out[0]);
    return out;
}

// The character at the start of text as a message shows it (a UTF-8
// sequence whole).
std::string character_at(std::string_view text) {
    // A reported length of 0 is raised to 1, so that the message still shows the offending byte.
    return physics::echo(text.substr(0, std::max<std::size_t>(physics::utf8_sequence_length(text), 1)));
}

// The first code in the sequence that has no residue of the type, and its
// 1-based position among the codes.
std::pair<char, std::size_t> first_unknown(std::string_view sequence, const CodeIndex& index) {
    // Stops at '*' and skips the same characters as count_codes, so positions agree between the
    // two: in "AC 10 GX" the X is at position 4, not 8.
    std::size_t position = 0;
    for (const char c : sequence) {
        if (c == '*') break;
        if (!is_letter(c) && c != '-') continue;
        ++position;
        if (!index[static_cast<unsigned char>(upper(c))]) return {upper(c), position};
    }
    return {'?', position};
}

}  // namespace

std::string_view type_name(MoleculeType type) {
    switch (type) {
        case MoleculeType::dna: return "dna";
        case MoleculeType::rna: return "rna";
        case MoleculeType::protein: break;
    }
    return "protein";
}

std::span<const std::string_view> residue_elements() { return kResidueElements; }

std::span<const Residue> residues(MoleculeType type) { return table_of(type); }

const Residue* find_residue(MoleculeType type, char code) {
    // The conversion to unsigned keeps a negative char from becoming a negative index. Case is not
    // folded here, unlike in count_codes.
    const auto c = static_cast<unsigned char>(code);
    return c < 128 ? code_index(type)[c] : nullptr;
}

std::string_view sequence_data_source() { return QUARNEL_SEQUENCE_DATA_SOURCE; }

double Composition::protiated_mass() const {
    // Looked up once and kept. Labile and non-labile hydrogens both weigh as natural H here,
    // whatever isotope a formula later gives them.
    static const double hydrogen_mass = elements::find_element("H")->mass;
    double mass = (nonlabile_h + labile_h) * hydrogen_mass;
    for (const auto& [atom, count] : others) mass += count * atom->mass;
    return mass;
}

elements::ParsedFormula composition_formula(
    const Composition& composition, std::initializer_list<std::pair<const elements::Element*, double>> hydrogens) {
    const auto& others = composition.others;
    elements::ParsedFormula f;
    std::size_t next = 0;
    // Carbon goes first, then the hydrogens, then the rest: C5 N2 with 7 H becomes C5 H7 N2. This
    // relies on carbon being at the front of others; if it is not, the hydrogens lead. Advancing
    // next keeps carbon from being added again by the last loop.
    if (!others.empty() && others.front().first->symbol == "C") f.atom_counts.push_back(others[next++]);
    for (const auto& [atom, count] : hydrogens)
        if (count != 0.0) f.atom_counts.emplace_back(atom, count);
    for (; next < others.size(); ++next) f.atom_counts.push_back(others[next]);
    return f;
}

CodeCounts count_codes(std::string_view sequence, std::string_view where) {
    // The codes are counted, not kept: a sequence is the sum of its residues.
    CodeCounts counts;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        const char c = sequence[i];
        // A '*' ends the sequence, and what follows it is not even checked for unknown characters.
        if (c == '*') break;
        if (is_space(c) || is_digit(c)) continue;
        if (is_letter(c) || c == '-') {
            // Only an ASCII letter or '-' gets here, so the index is below 128; lower case is
            // tallied with upper case.
            ++counts.of[static_cast<unsigned char>(upper(c))];
            ++counts.codes;
            continue;
        }
        // The position counts codes, not characters: in "AC 3G?" the '?' is reported at position
        // 4.
        throw InputError("Unknown character '" + character_at(sequence.substr(i)) + "' at position " +
                         std::to_string(counts.codes + 1) + " of " + std::string(where) + ".");
    }
    if (counts.codes == 0) throw InputError(capitalised(where) + " has no residues.");
    return counts;
}

MoleculeType detected_type(const CodeCounts& counts) {
    // One code outside this set is enough to make the sequence a protein. A sequence of only A, C
    // and G fits several types and comes out as DNA.
    for (std::size_t c = 0; c < counts.of.size(); ++c)
        if (counts.of[c] != 0 && std::string_view("ACGTUN-").find(static_cast<char>(c)) == std::string_view::npos)
            return MoleculeType::protein;
    const bool t = counts.of['T'] != 0, u = counts.of['U'] != 0;
    // T belongs to DNA and U to RNA, so a sequence with both is taken as neither.
    if (t && u) return MoleculeType::protein;
    return u ? MoleculeType::rna : MoleculeType::dna;
}

// The sums come from the tally alone; the sequence is read again only to locate an unknown code,
// so both must describe the same text.
ResidueSum sum_residues(MoleculeType type, const CodeCounts& counts, std::string_view sequence,
                        std::string_view where) {
    const CodeIndex& index = code_index(type);
    std::array<double, kMaxResidueElements> atoms{};
    double nonlabile = 0.0, labile = 0.0, volume = 0.0, charge = 0.0;
    for (std::size_t code = 0; code < counts.of.size(); ++code) {
        if (counts.of[code] == 0) continue;
        const Residue* r = index[code];
        if (!r) {
            // The tally has no order and this loop runs by character code, so the code met here
            // need not be the first bad one in the text. Scanning the sequence again names the one
            // the reader meets first.
            const auto [letter, position] = first_unknown(sequence, index);
            throw InputError("Unknown " + std::string(type_name(type)) + " residue '" + std::string(1, letter) +
                             "' at position " + std::to_string(position) + " of " + std::string(where) + ".");
        }
        const auto n = static_cast<double>(counts.of[code]);
        nonlabile += n * r->nonlabile_h;
        labile += n * r->labile_h;
        for (std::size_t k = 0; k < kMaxResidueElements; ++k) atoms[k] += n * r->counts[k];
        volume += n * r->volume;
        charge += n * r->charge;
    }
    // Residues of zero volume add exactly 0, so the comparison needs no tolerance.
    if (volume == 0.0) throw InputError(capitalised(where) + " has only gaps and masked residues.");
    ResidueSum sum;
    sum.composition.nonlabile_h = nonlabile;
    sum.composition.labile_h = labile;
    const auto& records = residue_element_records();
    // Elements enter in the order of kResidueElements, and those with no atoms are left out. That
    // order decides whether carbon stands first, where composition_formula looks for it.
    for (std::size_t k = 0; k < std::size(kResidueElements); ++k)
        if (atoms[k] != 0.0) sum.composition.others.emplace_back(records[k], atoms[k]);
    sum.volume = volume;
    sum.charge = charge;
    return sum;
}

}  // namespace biomolecule
