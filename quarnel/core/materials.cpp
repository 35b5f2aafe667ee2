#include "quarnel/core/materials.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <utility>

#include "quarnel/core/physics.h"

namespace physics {

namespace {

using RawMaterial = Material;

#include "quarnel/core/material_data.inc"

constexpr int kMaxNumber = 127;     // atomic numbers held by an ElementSet

// A set of atomic numbers 0..127 as two bit words.
struct ElementSet {
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    void add(int z) { (z < 64 ? low : high) |= std::uint64_t{1} << (z & 63); }
    bool has(int z) const { return ((z < 64 ? low : high) >> (z & 63)) & 1u; }
    bool within(const ElementSet& other) const { return (low & ~other.low) == 0 && (high & ~other.high) == 0; }
};

// Element composition of a formula as atom fractions by atomic number;
// isotopes, D and T count as their element.
struct Composition {
    // Atom fraction by atomic number, set only for the elements present (it is
    // not cleared: of[] reads it); numbers lists them, in the first `count` entries.
    std::array<double, kMaxNumber + 1> fraction;
    std::array<std::uint8_t, kMaxNumber + 1> numbers;
    std::size_t count = 0;
    ElementSet present;         // every element with a positive count
    ElementSet major;           // elements above the match tolerance
    double natural_mass = 0.0;  // g/mol of the same counts of natural elements

    double of(std::size_t z) const { return present.has(static_cast<int>(z)) ? fraction[z] : 0.0; }
};

// Fills c from a formula; false for a formula without atoms or with a negative
// or non-finite count.
bool composition_of(const elements::ParsedFormula& f, Composition& c) {
    const std::span<const elements::Element> table = elements::element_table();
    double total = 0.0;
    for (const auto& [atom, count] : f.atom_counts) {
        if (!std::isfinite(count) || count < 0.0) return false;
        if (count == 0.0) continue;
        const int z = atom->number;
        if (z < 0 || z > kMaxNumber || static_cast<std::size_t>(z) >= table.size()) return false;
        if (!c.present.has(z)) {
            c.present.add(z);
            c.numbers[c.count++] = static_cast<std::uint8_t>(z);
            c.fraction[static_cast<std::size_t>(z)] = 0.0;
        }
        c.fraction[static_cast<std::size_t>(z)] += count;
        total += count;
        c.natural_mass += count * table[static_cast<std::size_t>(z)].mass;
    }
    if (!(total > 0.0) || !std::isfinite(total) || !std::isfinite(c.natural_mass)) return false;
    for (std::size_t i = 0; i < c.count; ++i) {
        double& fraction = c.fraction[c.numbers[i]];
        fraction /= total;
        if (fraction > MATERIAL_MATCH_TOLERANCE) c.major.add(c.numbers[i]);
    }
    return true;
}

// The library's compositions. Materials are grouped by their set of major
// elements (80 sets for 180 materials), so that one test rejects a whole group
// whose major elements the formula lacks.
struct LibraryIndex {
    struct Group {
        ElementSet major;
        std::vector<std::size_t> materials;         // library indices, in library order
    };
    struct Entry {
        ElementSet present;
        std::size_t begin = 0;                      // range in fractions
        std::size_t end = 0;
    };
    std::vector<Group> groups;
    std::vector<Entry> entries;                     // per material, in library order
    std::vector<std::pair<std::size_t, double>> fractions;  // atomic number, atom fraction
};

const LibraryIndex& library_index() {
    static const LibraryIndex index = [] {
        LibraryIndex result;
        for (std::size_t i = 0; i < std::size(kRawMaterials); ++i) {
            Composition c;
            composition_of(elements::parse_formula(kRawMaterials[i].formula), c);
            LibraryIndex::Entry entry{c.present, result.fractions.size(), 0};
            for (std::size_t k = 0; k < c.count; ++k)
                result.fractions.emplace_back(c.numbers[k], c.fraction[c.numbers[k]]);
            entry.end = result.fractions.size();
            result.entries.push_back(entry);
            auto group = std::find_if(result.groups.begin(), result.groups.end(), [&](const LibraryIndex::Group& g) {
                return g.major.low == c.major.low && g.major.high == c.major.high;
            });
            if (group == result.groups.end()) group = result.groups.insert(group, {c.major, {}});
            group->materials.push_back(i);
        }
        return result;
    }();
    return index;
}

// Largest atom fraction among the elements of `bits` (an element set word
// whose first atomic number is `offset`).
double largest_fraction(std::uint64_t bits, int offset, const Composition& c) {
    double largest = 0.0;
    while (bits != 0) {
        const int z = offset + std::countr_zero(bits);
        bits &= bits - 1;
        largest = std::max(largest, c.fraction[static_cast<std::size_t>(z)]);
    }
    return largest;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = lower(c);
    return result;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool is_word_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_blank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !is_blank(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Whether word occurs in name at the start of one of the name's words.
bool starts_a_word(const std::string& name, const std::string& word) {
    for (std::size_t at = name.find(word); at != std::string::npos; at = name.find(word, at + 1))
        if (at == 0 || !is_word_char(name[at - 1])) return true;
    return false;
}

// Text as names are compared: lower case, blanks at the ends dropped, runs of
// blanks as one, and one blank after each comma.
std::string name_key(std::string_view text) {
    std::string key;
    key.reserve(text.size());
    bool blank = false;
    for (const char c : text) {
        if (is_blank(c)) {
            blank = true;
            continue;
        }
        if (c == ',') {
            key += ',';
            blank = true;
            continue;
        }
        if (blank && !key.empty()) key += ' ';
        blank = false;
        key += lower(c);
    }
    return key;
}

// A library name at the three levels of find_material_by_name.
struct NameKeys {
    std::string whole;
    std::string without_note;  // without a trailing parenthesis
    std::string first_part;    // before the first comma or parenthesis
    std::vector<std::string> aliases;  // the comma-separated names in a trailing parenthesis
};

std::string trimmed_key(std::string_view key) {
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    return std::string(key);
}

const std::vector<NameKeys>& name_keys() {
    static const std::vector<NameKeys> keys = [] {
        std::vector<NameKeys> out;
        for (const Material& m : kRawMaterials) {
            NameKeys k;
            k.whole = name_key(m.name);
            k.without_note = k.whole;
            if (k.whole.ends_with(')')) {
                const std::size_t open = k.whole.rfind('(');
                if (open != std::string::npos && open > 0) {
                    k.without_note = trimmed_key(k.whole.substr(0, open));
                    std::string_view note = std::string_view(k.whole).substr(open + 1);
                    note.remove_suffix(1);
                    while (!note.empty()) {
                        const std::size_t comma = std::min(note.find(','), note.size());
                        std::string_view alias = note.substr(0, comma);
                        while (alias.starts_with(' ')) alias.remove_prefix(1);
                        k.aliases.push_back(trimmed_key(alias));
                        note.remove_prefix(std::min(comma + 1, note.size()));
                    }
                }
            }
            k.first_part = trimmed_key(k.whole.substr(0, k.whole.find_first_of(",(")));
            out.push_back(std::move(k));
        }
        return out;
    }();
    return keys;
}

}  // namespace

std::span<const Material> material_library() { return kRawMaterials; }

std::string_view material_data_source_version() { return QUARNEL_MATERIAL_DATA_SOURCE; }

std::optional<MaterialMatch> match_material(const elements::ParsedFormula& f) {
    Composition typed;
    if (!composition_of(f, typed)) return std::nullopt;

    // Deviations closer than this are the same composition (equal formulas).
    constexpr double kSameComposition = 1e-9;
    const LibraryIndex& index = library_index();
    std::optional<std::size_t> best;
    double best_deviation = 0.0;
    for (const LibraryIndex::Group& group : index.groups) {
        // Each major element of the material must be present in the formula ...
        if (!group.major.within(typed.present)) continue;
        for (const std::size_t i : group.materials) {
            const LibraryIndex::Entry& m = index.entries[i];
            // ... and each major element of the formula in the material.
            if (!typed.major.within(m.present)) continue;
            const double limit = best ? std::min(MATERIAL_MATCH_TOLERANCE, best_deviation + kSameComposition)
                                      : MATERIAL_MATCH_TOLERANCE;
            double deviation = std::max(largest_fraction(typed.present.low & ~m.present.low, 0, typed),
                                        largest_fraction(typed.present.high & ~m.present.high, 64, typed));
            for (std::size_t k = m.begin; k < m.end && deviation <= limit; ++k) {
                const auto& [z, fraction] = index.fractions[k];
                deviation = std::max(deviation, std::abs(typed.of(z) - fraction));
            }
            if (deviation > limit) continue;
            // Of the same composition the densest, and of equal densities the first in the library.
            const bool closer = !best || deviation < best_deviation - kSameComposition;
            const double density = kRawMaterials[i].density;
            const double best_density = best ? kRawMaterials[*best].density : 0.0;
            if (closer || density > best_density || (density == best_density && i < *best)) {
                best = i;
                best_deviation = deviation;
            }
        }
    }
    if (!best) return std::nullopt;

    const Material& material = kRawMaterials[*best];
    const double density = material.density * (f.formula_mass() / typed.natural_mass);
    if (!std::isfinite(density)) return std::nullopt;
    // An isotope (D and T too) is a record of its own, not its element's table entry.
    const std::span<const elements::Element> table = elements::element_table();
    const bool scaled = std::any_of(f.atom_counts.begin(), f.atom_counts.end(), [&](const auto& entry) {
        return entry.second > 0.0 && entry.first != &table[static_cast<std::size_t>(entry.first->number)];
    });
    return MaterialMatch{&material, density, best_deviation, scaled};
}

std::optional<ResolvedDensity> resolve_density(const elements::ParsedFormula& f, std::optional<double> typed) {
    if (typed) return ResolvedDensity{*typed, DensitySource::typed, {}, false};
    // The parser gives a single-atom formula its element's tabulated density;
    // only a density that differs from that was written into the formula.
    const bool tabulated_single_atom =
        f.density && f.atom_counts.size() == 1 && f.atom_counts.front().first->density == f.density;
    std::optional<ResolvedDensity> resolved;
    if (f.density && !f.material_name.empty())
        resolved = ResolvedDensity{*f.density, DensitySource::library, std::string(f.material_name), false};
    else if (f.density && !tabulated_single_atom)
        resolved = ResolvedDensity{*f.density, DensitySource::formula, {}, false, f.density_from_residues};
    else if (const std::optional<MaterialMatch> match = match_material(f))
        resolved = ResolvedDensity{match->density, DensitySource::library, std::string(match->material->name),
                                   match->scaled};
    else if (const std::optional<double> additive = _estimate_formula_density(f))
        resolved = ResolvedDensity{*additive, DensitySource::elements, {}, false};
    // A density that is not a finite number of 0 or more is none.
    if (resolved && !(std::isfinite(resolved->value) && resolved->value >= 0.0)) return std::nullopt;
    return resolved;
}

std::string density_source_text(const ResolvedDensity& density) {
    switch (density.source) {
        case DensitySource::typed:
            return "typed";
        case DensitySource::formula:
            return density.residues ? "residue volumes" : "formula";
        case DensitySource::library:
            return std::string(MATERIAL_COLLECTION) + ": " + density.material +
                   (density.scaled ? ", scaled by isotope mass" : "");
        case DensitySource::elements:
            break;
    }
    return "elements";
}

std::vector<const Material*> find_materials(std::string_view query) {
    const std::string wanted = lowered(query);
    const std::vector<std::string> words = words_of(wanted);
    std::vector<const Material*> ranked[3];
    if (words.empty()) return {};
    std::string phrase;  // the query's words joined by single blanks
    for (const std::string& w : words) phrase += (phrase.empty() ? "" : " ") + w;
    static const std::vector<std::string> lowered_names = [] {
        std::vector<std::string> names;
        for (const Material& m : kRawMaterials) names.push_back(lowered(m.name));
        return names;
    }();
    for (std::size_t i = 0; i < lowered_names.size(); ++i) {
        const Material& m = kRawMaterials[i];
        const std::string& name = lowered_names[i];
        bool all_found = true;
        bool all_word_starts = true;
        for (const std::string& w : words) {
            if (name.find(w) == std::string::npos) {
                all_found = false;
                break;
            }
            if (!starts_a_word(name, w)) all_word_starts = false;
        }
        if (!all_found) continue;
        const int rank = name.starts_with(phrase) ? 0 : all_word_starts ? 1 : 2;
        ranked[rank].push_back(&m);
    }
    std::vector<const Material*> result = std::move(ranked[0]);
    for (int rank = 1; rank < 3; ++rank) result.insert(result.end(), ranked[rank].begin(), ranked[rank].end());
    return result;
}

std::string material_formula_text(const Material& material) {
    char density[32];
    std::snprintf(density, sizeof density, "%.10g", material.density);
    return std::string(material.formula) + "@" + density;
}

MaterialLookup find_material_by_name(std::string_view name) {
    const std::string key = name_key(name);
    if (key.empty()) return {};
    const std::vector<NameKeys>& keys = name_keys();
    for (std::string NameKeys::*level : {&NameKeys::whole, &NameKeys::without_note, &NameKeys::first_part}) {
        std::vector<const Material*> found;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i].*level == key) found.push_back(&kRawMaterials[i]);
        if (found.size() == 1) return {found.front(), {}};
        if (!found.empty()) return {nullptr, std::move(found)};
    }
    std::vector<const Material*> found;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (std::find(keys[i].aliases.begin(), keys[i].aliases.end(), key) != keys[i].aliases.end())
            found.push_back(&kRawMaterials[i]);
    if (found.size() == 1) return {found.front(), {}};
    return {nullptr, std::move(found)};
}

}  // namespace physics
