// Chemical formula parser, text form and formula arithmetic.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <optional>

#include "quarnel/core/constants.h"
#include "quarnel/core/echo_text.h"
#include "quarnel/core/elements.h"
#include "quarnel/core/formula.h"
#include "quarnel/core/materials.h"
#include "quarnel/core/numeric_text.h"
#include "quarnel/core/residues.h"

namespace elements {

namespace {

constexpr std::size_t kExcerptBytes = 24;

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
// Neither 0 nor below the normal range (infinity counts as huge, and is
// refused by its own check).
bool is_normal_or_huge(double value) { return std::isnormal(value) || std::isinf(value); }

// At most kExcerptBytes of the text, never cutting a UTF-8 sequence, with
// "..." when shortened; control characters escaped.
std::string excerpt(std::string_view text) {
    if (text.size() <= kExcerptBytes) return physics::escaped(text);
    std::size_t end = kExcerptBytes;
    while (end > 0 && is_utf8_continuation(text[end])) --end;
    return physics::escaped(text.substr(0, end)) + "...";
}

std::string quoted(std::string_view text) { return "'" + excerpt(text) + "'"; }

[[noreturn]] void fail(const std::string& message) { throw FormulaError(message); }

const Element* deuterium() {
    static const Element* d = &find_element("H")->isotope(2);
    return d;
}
const Element* tritium() {
    static const Element* t = &find_element("H")->isotope(3);
    return t;
}

// Adds count to the entry of atom within [begin, end) of the list, or appends
// a new entry.
void add_atom(std::vector<std::pair<const Element*, double>>& list, std::size_t begin, const Element* atom,
              double count) {
    for (std::size_t i = begin; i < list.size(); ++i) {
        if (list[i].first == atom) {
            list[i].second += count;
            return;
        }
    }
    list.emplace_back(atom, count);
}

using AtomList = std::vector<std::pair<const Element*, double>>;

// The charges an element takes as an ion (0 ends the list).
struct IonCharges {
    int number;
    std::array<std::int8_t, 12> charges;
};

#include "quarnel/core/ion_data.inc"

// A charge as written between braces: "+", "2-".
std::string charge_text(int charge) {
    const std::string sign = charge > 0 ? "+" : "-";
    return std::abs(charge) == 1 ? sign : std::to_string(std::abs(charge)) + sign;
}

bool takes_charge(const Element& atom, int charge) {
    const IonCharges& ions = kIonCharges[static_cast<std::size_t>(atom.number)];
    return std::find(ions.charges.begin(), ions.charges.end(), charge) != ions.charges.end();
}

// "2-, 1-, 1+" for the message about a charge the element does not take.
std::string charges_of(const Element& atom) {
    std::string out;
    for (const int charge : kIonCharges[static_cast<std::size_t>(atom.number)].charges) {
        if (charge == 0) break;
        out += (out.empty() ? "" : ", ") + std::to_string(std::abs(charge)) + (charge > 0 ? "+" : "-");
    }
    return out;
}

// The record of an atom as an ion: the atom's record with the charge in its
// formula symbol and its mass less the charge's electron masses; everything
// else (scattering, density) is the atom's. Made on first use and kept, so
// that the same ion is always the same record.
const Element* ion_of(const Element* atom, int charge) {
    static std::mutex mutex;
    static std::map<std::pair<const Element*, int>, Element> ions;  // map nodes never move
    const std::lock_guard lock(mutex);
    const auto [it, made] = ions.try_emplace({atom, charge}, *atom);
    if (made) {
        it->second.mass = atom->mass - charge * kElectronMass;
        const std::string symbol = std::string(atom->formula_symbol) + "{" + charge_text(charge) + "}";
        it->second.formula_symbol = std::string_view(symbol);
    }
    return &it->second;
}

// Mixtures inside mixtures are read recursively; this bounds the depth (and
// so the stack) whatever the text.
constexpr int kMaxMixtureDepth = 32;

enum class AmountKind { weight_percent, volume_percent, mass, volume, thickness };

struct Unit {
    std::string_view name;
    double factor;  // to g, L or m
    AmountKind kind;
};

constexpr Unit kUnits[] = {
    {"ng", 1e-9, AmountKind::mass},      {"ug", 1e-6, AmountKind::mass},      {"mg", 1e-3, AmountKind::mass},
    {"g", 1.0, AmountKind::mass},        {"kg", 1e3, AmountKind::mass},       {"nL", 1e-9, AmountKind::volume},
    {"uL", 1e-6, AmountKind::volume},    {"mL", 1e-3, AmountKind::volume},    {"L", 1.0, AmountKind::volume},
    {"nm", 1e-9, AmountKind::thickness}, {"um", 1e-6, AmountKind::thickness}, {"mm", 1e-3, AmountKind::thickness},
    {"cm", 1e-2, AmountKind::thickness},
};

bool is_weight_word(std::string_view w) { return w == "w" || w == "wt" || w == "weight" || w == "m" || w == "mass"; }
bool is_volume_word(std::string_view w) { return w == "v" || w == "vol" || w == "volume"; }

double formula_mass_of(const AtomList& list) {
    double mass = 0.0;
    for (const auto& [atom, count] : list) mass += count * atom->mass;
    return mass;
}

// One part of a mixture: the material, its amount as written (a percentage,
// or converted to g, L or m) and where its text lies.
struct Part {
    ParsedFormula formula;
    double amount = 0.0;
    AmountKind kind = AmountKind::weight_percent;
    std::size_t begin = 0, end = 0;
    double share = 0.0;   // percentage of the mixture by weight or volume
    double factor = 0.0;  // multiplies the part's counts in the mixture
};

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    ParsedFormula run() {
        skip_space();
        if (pos_ == text_.size()) fail("Empty formula");
        if (text_[pos_] == '@') fail("Missing formula before '@'");
        ParsedFormula result = parse_item(0);
        skip_space();
        if (pos_ < text_.size()) unexpected();
        return result;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int open_mixtures_ = 0;        // mixtures being read: "//" ends a formula
    int open_mixture_groups_ = 0;  // parenthesised mixtures being read: ")" ends a formula

    void skip_space() {
        while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
    }

    bool at(std::size_t p, char c) const { return p < text_.size() && text_[p] == c; }
    bool at_separator(std::size_t p) const { return at(p, '/') && at(p + 1, '/'); }

    [[noreturn]] void unexpected() const {
        if (at(pos_, '%') || postfix_percent_at(pos_) > 0) fail("Expected a number before " + quoted(text_.substr(pos_)));
        fail("Unexpected text " + quoted(text_.substr(pos_)) + " in formula");
    }

    std::string_view lower_run(std::size_t from) const {
        std::size_t end = from;
        while (end < text_.size() && is_lower(text_[end])) ++end;
        return text_.substr(from, end - from);
    }

    // The text of the count that starts at from (sign and exponent included).
    std::string_view count_text(std::size_t from) const {
        std::size_t end = from;
        while (end < text_.size() &&
               (is_digit(text_[end]) || text_[end] == '.' || text_[end] == 'e' || text_[end] == '-' ||
                text_[end] == '+'))
            ++end;
        return text_.substr(from, end - from);
    }

    // End of the unsigned decimal literal at p (digits, optional point and
    // fraction, optional exponent), or p when there is none.
    std::size_t number_end(std::size_t p) const {
        const std::size_t start = p;
        std::size_t digits = 0;
        while (p < text_.size() && is_digit(text_[p])) ++p, ++digits;
        if (at(p, '.') && (digits > 0 || (p + 1 < text_.size() && is_digit(text_[p + 1])))) {
            ++p;
            while (p < text_.size() && is_digit(text_[p])) ++p, ++digits;
        }
        if (digits == 0) return start;
        if (at(p, 'e')) {
            std::size_t q = p + 1;
            if (at(q, '+') || at(q, '-')) ++q;
            if (q < text_.size() && is_digit(text_[q])) {
                while (q < text_.size() && is_digit(text_[q])) ++q;
                p = q;
            }
        }
        return p;
    }

    // The unit word at p: lower-case letters and an optional "L" ("g", "mL",
    // "L", "nm"), unless the "L" starts an element symbol ("La").
    std::string_view unit_word(std::size_t p) const {
        std::size_t end = p;
        while (end < text_.size() && is_lower(text_[end])) ++end;
        if (at(end, 'L') && !(end + 1 < text_.size() && is_lower(text_[end + 1]))) ++end;
        return text_.substr(p, end - p);
    }

    // Whether a mixture amount starts at p: a number followed by "%" or a unit.
    bool amount_follows(std::size_t p) const {
        const std::size_t end = number_end(p);
        if (end == p) return false;
        std::size_t q = end;
        while (q < text_.size() && is_space(text_[q])) ++q;
        return at(q, '%') || !unit_word(q).empty();
    }

    ParsedFormula parse_item(int depth) {
        skip_space();
        if (amount_follows(pos_)) return parse_mixture(depth);
        if (at(pos_, '(')) {
            std::size_t inner = pos_ + 1;
            while (inner < text_.size() && is_space(text_[inner])) ++inner;
            if (amount_follows(inner)) return parse_mixture_group(depth);
        }
        if (const std::size_t prefix = sequence_prefix(pos_)) return parse_sequence_code(prefix);
        const std::size_t start = pos_;
        try {
            return parse_compound();
        } catch (const FormulaError& error) {
            pos_ = start;
            if (std::optional<ParsedFormula> named = parse_material_name()) return std::move(*named);
            const std::string_view name = physics::trimmed(text_.substr(start, name_end(start) - start));
            if (!looks_like_name(name)) throw;
            fail(error.what() + (", and " + quoted(name) + " is no material of the library") + similar_names(name));
        }
    }

    // The length of the sequence code prefix at p ("aa:", "dna:", "rna:"), or 0.
    std::size_t sequence_prefix(std::size_t p) const {
        for (const std::string_view prefix : {"aa:", "dna:", "rna:"})
            if (text_.substr(p, prefix.size()) == prefix) return prefix.size();
        return 0;
    }

    // A sequence code at pos_: "aa:" (protein), "dna:" or "rna:" and the
    // one-letter codes of a chain, read as the periodictable package's
    // formula() reads them: the sum of the residues, no end groups added; the
    // labile hydrogens (those that exchange with a solvent) as protium H[1],
    // the others as natural H; the density that of the mass in the sum of the
    // residue volumes (set apart as density_from_residues). The codes follow
    // the chains of the biomolecule library: upper or lower case, white space
    // and digits skipped, "*" ends the chain, "-" is a gap. The code ends where
    // a material name ends (at "@", and inside a mixture at "//" or the ")"
    // of its group); an "@density" after it replaces the residues' density.
    ParsedFormula parse_sequence_code(std::size_t prefix) {
        const std::size_t start = pos_;
        const std::size_t end = name_end(start);
        const std::string_view sequence = text_.substr(start + prefix, end - start - prefix);
        const std::string where = "the sequence " + quoted(physics::trimmed(text_.substr(start, end - start)));
        const std::string_view kind = text_.substr(start, prefix - 1);
        const biomolecule::MoleculeType type = kind == "aa"    ? biomolecule::MoleculeType::protein
                                               : kind == "dna" ? biomolecule::MoleculeType::dna
                                                               : biomolecule::MoleculeType::rna;
        biomolecule::ResidueSum sum;
        try {
            sum = biomolecule::sum_residues(type, biomolecule::count_codes(sequence, where), sequence, where);
        } catch (const physics::InputError& error) {
            std::string message = error.what();
            if (!message.empty() && message.back() == '.') message.pop_back();
            fail(message);
        }
        const Element* hydrogen = find_element("H");
        ParsedFormula result = biomolecule::composition_formula(
            sum.composition, {{hydrogen, sum.composition.nonlabile_h}, {&hydrogen->isotope(1), sum.composition.labile_h}});
        AtomList& list = result.atom_counts;
        pos_ = end;
        if (at(pos_, '@')) {
            result.density = read_density(list, start);
        } else {
            // g/mol / (1/mol) / Å³ · 1e24 Å³/cm³ = g/cm³.
            result.density = formula_mass_of(list) / physics::N_A / sum.volume * 1e24;
            result.density_from_residues = true;
        }
        check_representable(list);
        return result;
    }

    // End of a material name that starts at p: the next "@", and inside a
    // mixture the next "//" or a ")" that closes the mixture's group.
    std::size_t name_end(std::size_t p) const {
        int depth = 0;
        for (; p < text_.size(); ++p) {
            const char c = text_[p];
            if (c == '@') break;
            if (open_mixtures_ > 0 && at_separator(p)) break;
            if (c == '(') ++depth;
            if (c == ')' && depth-- == 0 && open_mixture_groups_ > 0) break;
        }
        return p;
    }

    // A library material's name at pos_ with an optional "@density": the
    // material's composition at the library's density, or at the written one.
    // No value when the text names no material; an error when it names
    // several.
    std::optional<ParsedFormula> parse_material_name() {
        const std::size_t start = pos_;
        const std::size_t end = name_end(start);
        const std::string_view name = physics::trimmed(text_.substr(start, end - start));
        const physics::MaterialLookup found = physics::find_material_by_name(name);
        if (!found.candidates.empty()) {
            std::string list;
            for (const physics::Material* m : found.candidates) list += (list.empty() ? "" : "; ") + std::string(m->name);
            fail(quoted(name) + " is ambiguous: " + list);
        }
        if (!found.material) return std::nullopt;
        ParsedFormula result = parse_formula(found.material->formula);
        result.density = found.material->density;
        result.material_name = found.material->name;
        pos_ = end;
        if (at(pos_, '@')) {
            result.density = read_density(result.atom_counts, start);
            result.material_name = {};
        }
        return result;
    }

    // Whether text that is no formula was meant as a material name: it starts
    // with a letter, holds only the characters names are written with, and
    // has a comma or two lower-case letters in a row (which no element
    // symbol has).
    static bool looks_like_name(std::string_view text) {
        if (text.empty() || !(is_upper(text[0]) || is_lower(text[0]))) return false;
        bool word = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (!(is_upper(c) || is_lower(c) || is_digit(c) || is_space(c) ||
                  std::string_view(",()-./'").find(c) != std::string_view::npos))
                return false;
            word = word || c == ',' || (i > 0 && is_lower(c) && is_lower(text[i - 1]));
        }
        return word;
    }

    // " (similar: A; B)" for up to three library names that contain the
    // text's words, or nothing.
    static std::string similar_names(std::string_view text) {
        const std::vector<const physics::Material*> found = physics::find_materials(text);
        if (found.empty()) return {};
        std::string out = " (similar: ";
        for (std::size_t i = 0; i < found.size() && i < 3; ++i) out += (i ? "; " : "") + std::string(found[i]->name);
        return out + (found.size() > 3 ? "; ...)" : ")");
    }

    // "(mixture)" with an optional "@density".
    ParsedFormula parse_mixture_group(int depth) {
        const std::size_t open = pos_;
        ++pos_;
        ++open_mixture_groups_;
        ParsedFormula mixture = parse_mixture(depth);
        skip_space();
        if (!at(pos_, ')')) {
            if (pos_ < text_.size()) unexpected();
            fail("Unbalanced parentheses: missing ')' for " + quoted(text_.substr(open)));
        }
        ++pos_;
        --open_mixture_groups_;
        skip_space();
        if (at(pos_, '@')) mixture.density = read_density(mixture.atom_counts, open);
        return mixture;
    }

    // Reads a number at pos_ for a mixture amount.
    double read_amount() {
        const std::size_t start = pos_;
        pos_ = number_end(pos_);
        const std::string_view literal = text_.substr(start, pos_ - start);
        const double value = physics::decimal_literal_value(literal);
        if (!std::isfinite(value)) fail("Amount " + quoted(literal) + " is too large");
        const std::string_view mantissa = literal.substr(0, literal.find('e'));
        if (mantissa.find_first_of("123456789") != std::string_view::npos && !std::isnormal(value))
            fail("Amount " + quoted(literal) + " is too small");
        return value;
    }

    // The length of a percentage word written after the number, "wt%" or
    // "vol%" (and their other spellings), at p; 0 when there is none.
    std::size_t postfix_percent_at(std::size_t p) const {
        const std::string_view word = lower_run(p);
        if (!(is_weight_word(word) || is_volume_word(word)) || !at(p + word.size(), '%')) return 0;
        return word.size() + 1;
    }

    // Reads "%wt", "%vol", "wt%", "vol%" (and their other spellings), a plain
    // "%" when percent_kind is given, or a unit; sets the part's kind and amount.
    void read_amount_kind(Part& part, std::optional<AmountKind> percent_kind) {
        const std::size_t amount_start = pos_;
        const double value = read_amount();
        skip_space();
        const std::size_t postfix = postfix_percent_at(pos_);
        if (at(pos_, '%') || postfix > 0) {
            const std::string_view word = postfix > 0 ? lower_run(pos_) : lower_run(pos_ + 1);
            const std::string_view written = text_.substr(pos_, 1 + word.size());
            pos_ += 1 + word.size();
            if (is_weight_word(word)) part.kind = AmountKind::weight_percent;
            else if (is_volume_word(word)) part.kind = AmountKind::volume_percent;
            else if (word.empty() && percent_kind) part.kind = *percent_kind;
            else fail("Unknown unit " + quoted(written) + ": expected %wt or %vol");
            if (percent_kind && part.kind != *percent_kind)
                fail("Percentage " + quoted(text_.substr(amount_start, pos_ - amount_start)) +
                     " differs in kind from the first part of the mixture");
            part.amount = value;
            return;
        }
        const std::string_view word = unit_word(pos_);
        for (const Unit& unit : kUnits) {
            if (unit.name != word) continue;
            pos_ += word.size();
            part.kind = unit.kind;
            part.amount = value * unit.factor;
            if (!std::isfinite(part.amount))
                fail("Amount " + quoted(text_.substr(amount_start, pos_ - amount_start)) + " is too large");
            return;
        }
        if (word.empty()) fail("Expected a unit or a percentage after " + quoted(text_.substr(amount_start)));
        fail("Unknown unit " + quoted(word) + ": expected g, mg, kg, mL, L, uL, nm, um, mm, cm, %wt or %vol");
    }

    // The material of a part, after its amount.
    void read_part_formula(Part& part, int depth, std::size_t amount_start) {
        skip_space();
        if (pos_ == text_.size() || at(pos_, ')') || at(pos_, '/') || at(pos_, '@'))
            fail("Missing formula after " + quoted(physics::trimmed(text_.substr(amount_start, pos_ - amount_start))));
        if (amount_follows(pos_))
            fail("Expected a formula or a mixture in parentheses at " + quoted(text_.substr(pos_)));
        part.begin = pos_;
        part.formula = parse_item(depth + 1);
        part.end = pos_;
    }

    // Parts separated by "//": amounts in percent with a last part that takes
    // the rest, or amounts of mass, volume or thickness for every part.
    ParsedFormula parse_mixture(int depth) {
        if (depth >= kMaxMixtureDepth) fail("Mixtures nested too deeply at " + quoted(text_.substr(pos_)));
        ++open_mixtures_;
        const std::size_t start = pos_;
        std::vector<Part> parts;
        parts.reserve(4);
        parts.emplace_back();
        read_amount_kind(parts.back(), std::nullopt);
        read_part_formula(parts.back(), depth, start);
        const AmountKind first_kind = parts.front().kind;
        const bool percent = first_kind == AmountKind::weight_percent || first_kind == AmountKind::volume_percent;
        bool has_rest = false;
        while (true) {
            skip_space();
            if (!at_separator(pos_)) break;
            pos_ += 2;
            skip_space();
            const std::size_t part_start = pos_;
            Part part;
            if (percent && !(amount_follows(pos_) && percent_follows(pos_))) {
                read_part_formula(part, depth, part_start);
                parts.push_back(std::move(part));
                has_rest = true;
                break;
            }
            if (!amount_follows(pos_)) fail("Missing amount before " + quoted(text_.substr(part_start)));
            read_amount_kind(part, percent ? std::optional<AmountKind>(first_kind) : std::nullopt);
            if (!percent && (part.kind == AmountKind::thickness) != (first_kind == AmountKind::thickness))
                fail("Amount " + quoted(physics::trimmed(text_.substr(part_start, pos_ - part_start))) +
                     " cannot be mixed with the first part's");
            read_part_formula(part, depth, part_start);
            parts.push_back(std::move(part));
        }
        const std::string_view written = physics::trimmed(text_.substr(start, pos_ - start));
        if (percent && !has_rest)
            fail("Expected '//' and the rest of the mixture after " + quoted(written));
        --open_mixtures_;

        for (Part& part : parts) part.share = part.amount;
        bool by_volume = false;
        if (percent) {
            double sum = 0.0;
            for (std::size_t i = 0; i + 1 < parts.size(); ++i) sum += parts[i].share;
            parts.back().share = 100.0 - sum;
            if (!(parts.back().share > 0.0))
                fail("In " + quoted(written) + ", percentages must sum to less than 100%");
            by_volume = first_kind == AmountKind::volume_percent;
        } else {
            // Volumes become masses by the part's density, thicknesses are
            // volumes per area; then each amount becomes a percentage.
            double total = 0.0;
            for (Part& part : parts) {
                if (part.kind == AmountKind::volume) {
                    if (!part.formula.density) fail(need_density(part));
                    part.share = part.share * 1000.0 * *part.formula.density;
                }
                total += part.share;
            }
            if (!std::isfinite(total)) fail("Amounts too large in mixture " + quoted(written));
            if (!(total > 0.0)) fail("Mixture " + quoted(written) + " has no amount");
            for (Part& part : parts) part.share = (part.share / total) * 100.0;
            by_volume = first_kind == AmountKind::thickness;
        }
        return mix(parts, by_volume, written);
    }

    // Whether the amount at p is a percentage.
    bool percent_follows(std::size_t p) const {
        std::size_t q = number_end(p);
        while (q < text_.size() && is_space(text_[q])) ++q;
        return at(q, '%') || postfix_percent_at(q) > 0;
    }

    std::string need_density(const Part& part) const {
        return "Need the mass density of " + excerpt(physics::trimmed(text_.substr(part.begin, part.end - part.begin)));
    }

    // Each part scaled so that the smallest gets a factor of 1: by weight the
    // factors are amount / formula mass, by volume amount × density / formula
    // mass. The density assumes the volumes of the parts add up.
    ParsedFormula mix(std::vector<Part>& parts, bool by_volume, std::string_view written) const {
        double scale = std::numeric_limits<double>::infinity();
        bool all_densities = true;
        std::size_t atoms = 0;
        for (Part& part : parts) {
            if (!(part.share > 0.0)) continue;  // a part with no amount is left out
            const ParsedFormula& f = part.formula;
            const bool has_density = f.density && *f.density != 0.0;
            all_densities = all_densities && has_density;
            if (by_volume && !has_density) fail(need_density(part));
            const double mass = formula_mass_of(f.atom_counts);
            if (!(mass > 0.0))
                fail("Part " + quoted(physics::trimmed(text_.substr(part.begin, part.end - part.begin))) +
                     " of a mixture has no mass");
            part.factor = by_volume ? part.share * *f.density / mass : part.share / mass;
            scale = std::min(scale, part.factor);
            atoms += f.atom_counts.size();
        }
        ParsedFormula result;
        result.atom_counts.reserve(atoms);
        double volume = 0.0;
        for (const Part& part : parts) {
            if (!(part.share > 0.0)) continue;
            const double factor = part.factor / scale;
            for (const auto& [atom, count] : part.formula.atom_counts)
                add_atom(result.atom_counts, 0, atom, factor * count);
            if (all_densities) volume += by_volume ? part.share : part.share / *part.formula.density;
        }
        check_representable(result.atom_counts);
        if (all_densities) {
            const double density = formula_mass_of(result.atom_counts) / (volume / scale);
            if (!std::isfinite(density)) fail("Density of mixture " + quoted(written) + " is too large");
            result.density = density;
        }
        return result;
    }

    // The formula unit must be representable: its mass, atom count and total
    // scattering (coherent length, cross-section).
    void check_representable(const AtomList& list) const {
        double mass = 0.0;
        double atoms = 0.0;
        double length = 0.0;
        double cross_section = 0.0;
        for (const auto& [atom, count] : list) {
            mass += count * atom->mass;
            atoms += count;
            if (atom->neutron && atom->neutron->scattering_known) {
                length += count * std::abs(atom->neutron->b_c_sld);
                cross_section += count * atom->neutron->total_xs;
            }
        }
        if (!std::isfinite(mass) || !std::isfinite(atoms) || !std::isfinite(length) || !std::isfinite(cross_section))
            fail("Counts too large in formula " + quoted(text_));
    }

    // Ratio of the mass with natural isotopes to the mass as written.
    double natural_mass_ratio(const AtomList& list, std::string_view written) const {
        double natural = 0.0;
        double actual = 0.0;
        for (const auto& [atom, count] : list) {
            const Element* element = find_element(atom->symbol);  // also for an ion: its neutral element
            natural += count * element->mass;
            actual += count * atom->mass;
        }
        const double ratio = natural / actual;
        if (!(actual > 0.0) || !std::isfinite(ratio) || !(ratio > 0.0))
            fail("No natural density for " + quoted(written) + ": it has no mass");
        return ratio;
    }

    // "@density", "@densityi" (as written) or "@densityn" (the density with
    // natural isotopes, converted by the mass ratio), at pos_. Inside a
    // mixture the density ends at "/" or ")", otherwise at the end.
    double read_density(const AtomList& list, std::size_t formula_start) {
        const std::size_t at_pos = pos_;
        ++pos_;
        std::size_t end = text_.size();
        if (open_mixtures_ > 0 || open_mixture_groups_ > 0) end = std::min(end, text_.find_first_of("/)", pos_));
        const std::string_view density_text = physics::trimmed(text_.substr(pos_, end - pos_));
        pos_ = end;
        if (density_text.empty()) fail("Missing density after '@'");
        std::string_view number = density_text;
        bool natural = false;
        if (number.size() >= 2 && (number.back() == 'n' || number.back() == 'i') &&
            (is_digit(number[number.size() - 2]) || number[number.size() - 2] == '.')) {
            natural = number.back() == 'n';
            number.remove_suffix(1);
        }
        const std::optional<double> density = physics::parse_real(number);
        if (!density) fail("Invalid density " + quoted(density_text) + " after '@'");
        if (std::isnan(*density)) fail("Density " + quoted(density_text) + " is not a number");
        if (std::isinf(*density)) fail("Density " + quoted(density_text) + " is infinite");
        if (*density < 0.0) fail("Density " + quoted(density_text) + " is negative");
        if (!natural) return *density;
        const std::string_view written = physics::trimmed(text_.substr(formula_start, at_pos - formula_start));
        return *density / natural_mass_ratio(list, written);
    }

    // Whether the formula read so far ends at pos_.
    bool at_formula_end(bool in_group) const {
        if (pos_ == text_.size() || text_[pos_] == '@') return true;
        if (open_mixtures_ > 0 && text_[pos_] == '/') return true;
        return open_mixture_groups_ > 0 && !in_group && text_[pos_] == ')';
    }

    // Atoms, groups, counts before a run of atoms ("6H2O"), "+" between them,
    // and an optional "@density".
    ParsedFormula parse_compound() {
        const std::size_t start = pos_;
        ParsedFormula result;
        auto& list = result.atom_counts;
        list.reserve(8);
        // Each open group is the tail of the list from its start index, so the
        // groups never need their own storage; the stack keeps the start index
        // and the position of the opening parenthesis. A count before atoms
        // makes a group of the atoms that follow, up to anything else.
        std::vector<std::pair<std::size_t, std::size_t>> groups;
        constexpr std::size_t no_run = std::string_view::npos;
        std::size_t run_start = no_run;  // start of the atoms a leading count applies to
        double run_count = 1.0;
        std::size_t run_count_pos = 0;
        std::size_t plus_pos = std::string_view::npos;  // a "+" not yet followed by atoms or a group
        bool after_item = false;                        // an atom or a group was the last thing read
        const auto parent = [&] { return groups.empty() ? std::size_t{0} : groups.back().first; };
        const auto close_run = [&] {
            if (run_start == no_run) return;
            close_group(list, parent(), run_start, run_count, run_count_pos);
            run_start = no_run;
        };

        skip_space();
        if (pos_ == text_.size()) fail("Empty formula");
        if (text_[pos_] == '@') fail("Missing formula before '@'");

        while (true) {
            skip_space();
            if (at_formula_end(!groups.empty())) break;
            const char c = text_[pos_];
            if (c == '(') {
                close_run();
                groups.emplace_back(list.size(), pos_);
                ++pos_;
                plus_pos = std::string_view::npos;
                after_item = false;
            } else if (c == ')') {
                close_run();
                if (plus_pos != std::string_view::npos) pos_ = plus_pos, unexpected();
                if (groups.empty()) fail("Unbalanced parentheses: unexpected ')' at " + quoted(text_.substr(pos_)));
                const auto [group_start, open_pos] = groups.back();
                groups.pop_back();
                if (group_start == list.size())
                    fail("Empty group " + quoted(text_.substr(open_pos, pos_ + 1 - open_pos)));
                ++pos_;
                const std::size_t count_pos = pos_;
                const double count = read_count();
                close_group(list, parent(), group_start, count, count_pos);
                after_item = true;
            } else if (c == '+' && after_item) {
                close_run();
                plus_pos = pos_;
                ++pos_;
                after_item = false;
            } else if (is_upper(c)) {
                const Element* atom = read_atom();
                const std::size_t count_pos = pos_;
                const double count = read_count();
                if (!std::isfinite(count)) fail("Count " + quoted(count_text(count_pos)) + " is too large");
                add_atom(list, run_start != no_run ? run_start : parent(), atom, count);
                plus_pos = std::string_view::npos;
                after_item = true;
            } else if (number_end(pos_) != pos_) {
                close_run();
                const std::size_t count_pos = pos_;
                const double count = read_count();
                if (!std::isfinite(count)) fail("Count " + quoted(count_text(count_pos)) + " is too large");
                skip_space();
                if (!(pos_ < text_.size() && is_upper(text_[pos_]))) {
                    pos_ = plus_pos != std::string_view::npos ? plus_pos : count_pos;
                    unexpected();
                }
                run_start = list.size();
                run_count = count;
                run_count_pos = count_pos;
                after_item = false;
            } else {
                unexpected();
            }
        }
        close_run();
        if (plus_pos != std::string_view::npos) pos_ = plus_pos, unexpected();
        if (!groups.empty())
            fail("Unbalanced parentheses: missing ')' for " + quoted(text_.substr(groups.back().second)));
        if (list.empty()) unexpected();

        if (at(pos_, '@')) {
            result.density = read_density(list, start);
        } else if (list.size() == 1) {
            result.density = list.front().first->density;
        }
        check_representable(list);
        return result;
    }

    static bool is_count_word(std::string_view w) { return w == "nan" || w == "inf" || w == "infinity"; }

    // An atom with an optional ion charge in braces right after it ("Na{+}",
    // "O{2-}", "Fe[56]{3+}"): the charge, one of those its element takes,
    // changes only the atom's mass.
    const Element* read_atom() {
        const std::size_t start = pos_;
        const Element* atom = read_plain_atom();
        if (!at(pos_, '{')) return atom;
        std::size_t p = pos_ + 1;
        std::size_t digits = 0;
        while (p < text_.size() && is_digit(text_[p]) && digits <= 2) ++p, ++digits;
        const bool valid = (digits == 0 || text_[pos_ + 1] != '0') && (at(p, '+') || at(p, '-')) && at(p + 1, '}');
        if (!valid) {
            std::size_t shown = pos_ + 1;
            while (shown < text_.size() && text_[shown] != '}' && shown - start < kExcerptBytes) ++shown;
            if (shown < text_.size() && text_[shown] == '}') ++shown;
            fail("Invalid ion charge " + quoted(text_.substr(start, shown - start)) +
                 ": expected a charge such as {+}, {2-} or {3+}");
        }
        int charge = 1;
        if (digits > 0) std::from_chars(text_.data() + pos_ + 1, text_.data() + p, charge);
        if (text_[p] == '-') charge = -charge;
        const std::string_view whole = text_.substr(start, p + 2 - start);
        pos_ = p + 2;
        if (!takes_charge(*atom, charge)) {
            const std::string charges = charges_of(*atom);
            fail("Unknown ion " + quoted(whole) + ": " + std::string(atom->symbol) +
                 (charges.empty() ? std::string(" forms no ions") : " takes the charges " + charges));
        }
        return ion_of(atom, charge);
    }

    const Element* read_plain_atom() {
        const std::size_t start = pos_;
        const Element* element = nullptr;
        const Element* fixed_isotope = nullptr;  // D or T
        if (pos_ + 1 < text_.size() && is_lower(text_[pos_ + 1]))
            element = find_element(text_.substr(pos_, 2));
        if (element) {
            pos_ += 2;
        } else {
            const char c = text_[pos_];
            if (c == 'D') fixed_isotope = deuterium();
            else if (c == 'T') fixed_isotope = tritium();
            else element = find_element(text_.substr(pos_, 1));
            const std::string_view run = lower_run(pos_ + 1);
            if ((!element && !fixed_isotope) || (!run.empty() && !is_count_word(run)))
                fail("Unknown element " + quoted(text_.substr(start, 1 + run.size())));
            pos_ += 1;
        }
        if (pos_ < text_.size() && text_[pos_] == '[') {
            std::size_t end = pos_ + 1;
            while (end < text_.size() && is_digit(text_[end])) ++end;
            if (end == pos_ + 1 || end >= text_.size() || text_[end] != ']') {
                std::size_t shown = pos_ + 1;
                while (shown < text_.size() && text_[shown] != ']' && shown - start < kExcerptBytes) ++shown;
                if (shown < text_.size() && text_[shown] == ']') ++shown;
                fail("Invalid isotope " + quoted(text_.substr(start, shown - start)));
            }
            const std::string_view digits = text_.substr(pos_ + 1, end - pos_ - 1);
            const std::string_view whole = text_.substr(start, end + 1 - start);
            pos_ = end + 1;
            if (fixed_isotope || digits.size() > 4) fail("Unknown isotope " + quoted(whole));
            int mass_number = 0;
            std::from_chars(digits.data(), digits.data() + digits.size(), mass_number);
            for (const Element& iso : element->isotopes())
                if (iso.mass_number == mass_number) return &iso;
            fail("Unknown isotope " + quoted(whole));
        }
        return fixed_isotope ? fixed_isotope : element;
    }

    // Reads an optional count after an atom or a group; 1 when there is none.
    double read_count() {
        const std::size_t start = pos_;
        if (pos_ < text_.size() && is_lower(text_[pos_])) {
            const std::string_view word = lower_run(pos_);
            if (word == "nan") fail("Count 'nan' is not a number");
            if (is_count_word(word)) fail("Count " + quoted(word) + " is infinite");
            unexpected();
        }
        bool negative = false;
        if (pos_ < text_.size() && text_[pos_] == '-') {
            negative = true;
            ++pos_;
            if (pos_ < text_.size() && is_lower(text_[pos_])) {
                const std::string_view word = lower_run(pos_);
                if (word == "nan") fail("Count '-nan' is not a number");
                if (is_count_word(word)) fail("Count " + quoted(text_.substr(start, 1 + word.size())) + " is negative");
            }
        }
        const std::size_t number_start = pos_;
        std::size_t int_digits = 0;
        while (pos_ < text_.size() && is_digit(text_[pos_])) {
            ++pos_;
            ++int_digits;
        }
        std::size_t frac_digits = 0;
        if (pos_ < text_.size() && text_[pos_] == '.' &&
            (int_digits > 0 || (pos_ + 1 < text_.size() && is_digit(text_[pos_ + 1])))) {
            ++pos_;
            while (pos_ < text_.size() && is_digit(text_[pos_])) {
                ++pos_;
                ++frac_digits;
            }
        }
        if (int_digits + frac_digits == 0) {
            pos_ = start;
            if (negative) unexpected();
            return 1.0;
        }
        // Exponent: a lower-case e, an optional sign and at least one digit.
        if (pos_ < text_.size() && text_[pos_] == 'e') {
            std::size_t p = pos_ + 1;
            if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) ++p;
            if (p < text_.size() && is_digit(text_[p])) {
                while (p < text_.size() && is_digit(text_[p])) ++p;
                pos_ = p;
            }
        }
        const std::string_view literal = text_.substr(number_start, pos_ - number_start);
        if (negative) fail("Count " + quoted(text_.substr(start, pos_ - start)) + " is negative");
        const double value = physics::decimal_literal_value(literal);
        // A count that is not 0 but reads as 0 or below the normal range would
        // silently lose the atom or the precision of its proportion.
        const std::string_view mantissa = literal.substr(0, literal.find('e'));
        const bool nonzero = mantissa.find_first_of("123456789") != std::string_view::npos;
        if (nonzero && !is_normal_or_huge(value)) fail("Count " + quoted(literal) + " is too small");
        return value;
    }

    // Multiplies the group [start, end) by count and merges it into the
    // enclosing group [parent, start).
    void close_group(std::vector<std::pair<const Element*, double>>& list, std::size_t parent, std::size_t start,
                     double count, std::size_t count_pos) const {
        std::size_t write = start;
        for (std::size_t i = start; i < list.size(); ++i) {
            const double scaled = list[i].second * count;
            if (!std::isfinite(scaled)) fail("Count " + quoted(count_text(count_pos)) + " is too large");
            if (list[i].second != 0.0 && count != 0.0 && !is_normal_or_huge(scaled))
                fail("Counts too small in formula " + quoted(text_));
            bool merged = false;
            for (std::size_t j = parent; j < start; ++j) {
                if (list[j].first == list[i].first) {
                    list[j].second += scaled;
                    merged = true;
                    break;
                }
            }
            if (!merged) list[write++] = {list[i].first, scaled};
        }
        list.resize(write);
    }
};

}  // namespace

ParsedFormula parse_formula(std::string_view text) { return Parser(text).run(); }

double ParsedFormula::formula_mass() const {
    double mass = 0.0;
    for (const auto& [atom, count] : atom_counts) mass += count * atom->mass;
    return mass;
}

double ParsedFormula::unit_mass() const { return formula_mass() / physics::N_A; }

std::string ParsedFormula::text() const {
    std::string out;
    for (const auto& [atom, count] : atom_counts) {
        out += atom->formula_symbol;
        if (count != 1.0) {
            char buffer[32];
            const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, count);
            out.append(buffer, end);
        }
    }
    return out;
}

std::string ParsedFormula::text_with_density() const {
    std::string out = text();
    if (density) {
        char buffer[32];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *density);
        out += '@';
        out.append(buffer, end);
    }
    return out;
}

ParsedFormula operator*(double factor, const ParsedFormula& f) {
    ParsedFormula result;
    result.atom_counts.reserve(f.atom_counts.size());
    for (const auto& [atom, count] : f.atom_counts) result.atom_counts.emplace_back(atom, factor * count);
    return result;
}

ParsedFormula operator+(const ParsedFormula& a, const ParsedFormula& b) {
    ParsedFormula result;
    result.atom_counts = a.atom_counts;
    for (const auto& [atom, count] : b.atom_counts) add_atom(result.atom_counts, 0, atom, count);
    return result;
}

}  // namespace elements
