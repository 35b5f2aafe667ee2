// Chemical formula parser, text form and formula arithmetic.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "quarnel/core/constants.h"
#include "quarnel/core/elements.h"
#include "quarnel/core/formula.h"
#include "quarnel/core/numeric_text.h"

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
// "..." when shortened.
std::string excerpt(std::string_view text) {
    if (text.size() <= kExcerptBytes) return std::string(text);
    std::size_t end = kExcerptBytes;
    while (end > 0 && is_utf8_continuation(text[end])) --end;
    return std::string(text.substr(0, end)) + "...";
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

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    ParsedFormula run() {
        ParsedFormula result;
        auto& list = result.atom_counts;
        // Each open group is the tail of the list from its start index, so the
        // groups never need their own storage; the stack keeps the start index
        // and the position of the opening parenthesis.
        std::vector<std::pair<std::size_t, std::size_t>> groups;

        skip_space();
        if (pos_ == text_.size()) fail("Empty formula");
        if (text_[pos_] == '@') fail("Missing formula before '@'");

        while (true) {
            skip_space();
            if (pos_ == text_.size() || text_[pos_] == '@') break;
            const char c = text_[pos_];
            if (c == '(') {
                groups.emplace_back(list.size(), pos_);
                ++pos_;
            } else if (c == ')') {
                if (groups.empty()) fail("Unbalanced parentheses: unexpected ')' at " + quoted(text_.substr(pos_)));
                const auto [start, open_pos] = groups.back();
                groups.pop_back();
                if (start == list.size())
                    fail("Empty group " + quoted(text_.substr(open_pos, pos_ + 1 - open_pos)));
                ++pos_;
                const std::size_t count_pos = pos_;
                const double count = read_count();
                const std::size_t parent = groups.empty() ? 0 : groups.back().first;
                close_group(list, parent, start, count, count_pos);
            } else if (is_upper(c)) {
                const Element* atom = read_atom();
                const std::size_t count_pos = pos_;
                const double count = read_count();
                if (!std::isfinite(count)) fail("Count " + quoted(count_text(count_pos)) + " is too large");
                add_atom(list, groups.empty() ? 0 : groups.back().first, atom, count);
            } else {
                unexpected();
            }
        }
        if (!groups.empty())
            fail("Unbalanced parentheses: missing ')' for " + quoted(text_.substr(groups.back().second)));

        if (pos_ < text_.size()) {  // "@" and the density
            const std::string_view density_text = physics::trimmed(text_.substr(pos_ + 1));
            if (density_text.empty()) fail("Missing density after '@'");
            const std::optional<double> density = physics::parse_real(density_text);
            if (!density) fail("Invalid density " + quoted(density_text) + " after '@'");
            if (std::isnan(*density)) fail("Density " + quoted(density_text) + " is not a number");
            if (std::isinf(*density)) fail("Density " + quoted(density_text) + " is infinite");
            if (*density < 0.0) fail("Density " + quoted(density_text) + " is negative");
            result.density = *density;
        } else if (list.size() == 1) {
            result.density = list.front().first->density;
        }

        // The formula unit as written must be representable: its mass, atom
        // count and total scattering (coherent length, cross-section).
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
        return result;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;

    void skip_space() {
        while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
    }

    [[noreturn]] void unexpected() const {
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

    static bool is_count_word(std::string_view w) { return w == "nan" || w == "inf" || w == "infinity"; }

    const Element* read_atom() {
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
