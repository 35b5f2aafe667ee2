#include "quarnel/core/materials.h"

#include <algorithm>
#include <array>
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

// Element composition as atom fractions, each element once, isotopes merged.
struct Composition {
    std::vector<std::pair<int, double>> fractions;  // atomic number, atom fraction
    ElementSet present;                             // every element with a positive count
    ElementSet major;                               // elements above the match tolerance
};

// Composition of a formula, or no value for a formula without atoms or with a
// negative or non-finite count. natural_mass gets the mass of the same counts
// of natural elements.
std::optional<Composition> composition_of(const elements::ParsedFormula& f, double* natural_mass = nullptr) {
    const std::span<const elements::Element> table = elements::element_table();
    Composition c;
    double total = 0.0;
    double natural = 0.0;
    for (const auto& [atom, count] : f.atom_counts) {
        if (!std::isfinite(count) || count < 0.0) return std::nullopt;
        if (count == 0.0) continue;
        const int z = atom->number;
        if (z < 0 || z > kMaxNumber || static_cast<std::size_t>(z) >= table.size()) return std::nullopt;
        auto it = c.fractions.begin();
        while (it != c.fractions.end() && it->first != z) ++it;
        if (it == c.fractions.end())
            c.fractions.emplace_back(z, count);
        else
            it->second += count;
        total += count;
        natural += count * table[static_cast<std::size_t>(z)].mass;
    }
    if (!(total > 0.0) || !std::isfinite(total) || !std::isfinite(natural)) return std::nullopt;
    for (auto& [z, fraction] : c.fractions) {
        fraction /= total;
        c.present.add(z);
        if (fraction > MATERIAL_MATCH_TOLERANCE) c.major.add(z);
    }
    if (natural_mass) *natural_mass = natural;
    return c;
}

// Compositions of the library materials, in library order.
const std::vector<Composition>& library_compositions() {
    static const std::vector<Composition> compositions = [] {
        std::vector<Composition> result;
        result.reserve(std::size(kRawMaterials));
        for (const Material& m : kRawMaterials)
            result.push_back(composition_of(elements::parse_formula(m.formula)).value());
        return result;
    }();
    return compositions;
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

}  // namespace

std::span<const Material> material_library() { return kRawMaterials; }

std::string_view material_data_source_version() { return QUARNEL_MATERIAL_DATA_SOURCE; }

std::optional<MaterialMatch> match_material(const elements::ParsedFormula& f) {
    double natural_mass = 0.0;
    const std::optional<Composition> typed = composition_of(f, &natural_mass);
    if (!typed) return std::nullopt;

    std::array<double, kMaxNumber + 1> typed_fraction{};
    for (const auto& [z, fraction] : typed->fractions) typed_fraction[static_cast<std::size_t>(z)] = fraction;

    const std::vector<Composition>& library = library_compositions();
    std::optional<std::size_t> best;
    double best_deviation = 0.0;
    for (std::size_t i = 0; i < library.size(); ++i) {
        const Composition& m = library[i];
        // An element above the tolerance on one side must at least be present on the other.
        if (!m.major.within(typed->present) || !typed->major.within(m.present)) continue;
        double deviation = 0.0;
        for (const auto& [z, fraction] : m.fractions)
            deviation = std::max(deviation, std::abs(typed_fraction[static_cast<std::size_t>(z)] - fraction));
        for (const auto& [z, fraction] : typed->fractions)
            if (!m.present.has(z)) deviation = std::max(deviation, fraction);
        if (deviation > MATERIAL_MATCH_TOLERANCE) continue;
        constexpr double kSameComposition = 1e-9;
        const bool closer = !best || deviation < best_deviation - kSameComposition;
        const bool same_but_denser = best && std::abs(deviation - best_deviation) <= kSameComposition &&
                                     kRawMaterials[i].density > kRawMaterials[*best].density;
        if (closer || same_but_denser) {
            best = i;
            best_deviation = deviation;
        }
    }
    if (!best) return std::nullopt;

    const Material& material = kRawMaterials[*best];
    const double density = material.density * (f.formula_mass() / natural_mass);
    if (!std::isfinite(density)) return std::nullopt;
    return MaterialMatch{&material, density, best_deviation};
}

std::optional<DensityEstimate> estimate_density(const elements::ParsedFormula& f) {
    // The parser gives a single-atom formula its element's tabulated density;
    // only a density that differs from that was written into the formula.
    const bool tabulated_single_atom =
        f.density && f.atom_counts.size() == 1 && f.atom_counts.front().first->density == f.density;
    if (f.density && !tabulated_single_atom) return DensityEstimate{*f.density, DensitySource::formula, {}};
    if (const std::optional<MaterialMatch> match = match_material(f))
        return DensityEstimate{match->density, DensitySource::library, std::string(match->material->name)};
    if (const std::optional<double> additive = _estimate_formula_density(f))
        return DensityEstimate{*additive, DensitySource::elements, {}};
    return std::nullopt;
}

std::string density_source_text(const DensityEstimate& estimate) {
    switch (estimate.source) {
        case DensitySource::formula:
            return "formula";
        case DensitySource::library:
            return std::string(MATERIAL_COLLECTION) + ": " + estimate.material;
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
    for (const Material& m : kRawMaterials) {
        const std::string name = lowered(m.name);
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

}  // namespace physics
