#include "quarnel/core/elements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "quarnel/core/wavelength.h"

namespace elements {

namespace {

struct Opt {
    bool present;
    double value;
};

constexpr Opt kNone{false, 0.0};
[[maybe_unused]] constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
[[maybe_unused]] constexpr double kInf = std::numeric_limits<double>::infinity();

// One line of the exported table.
struct RawRecord {
    int number;
    const char* symbol;
    const char* name;
    double mass;
    Opt density;
    int mass_number;            // 0 for an element record
    Opt abundance;
    bool has_neutron;
    Opt b_c;
    Opt b_c_i;
    Opt b_c_complex_re;
    Opt b_c_complex_im;
    bool scattering_known;
    double b_sld_re;
    double b_sld_im;
    double total_xs;
    const char* formula_symbol;
};

#include "quarnel/core/element_data.inc"

// Where an atom's rows are in kScatteringLengthRows.
struct ScatteringLengthTableRef {
    const char* formula_symbol;
    std::size_t first;
    std::size_t count;
};

#include "quarnel/core/scattering_length_tables.inc"

static_assert(kTableWavelength == physics::DEFAULT_WAVELENGTH,
              "the element table's scattering values belong to the default wavelength");
static_assert(std::string_view(QUARNEL_SCATTERING_LENGTH_TABLES_SOURCE) == QUARNEL_ELEMENT_DATA_SOURCE,
              "the scattering length tables come from the same export as the element table");

constexpr double k4Pi100 = 4.0 * std::numbers::pi / 100.0;   // barn per fm²

std::span<const ScatteringLengthRow> scattering_length_table(std::string_view formula_symbol) {
    for (const ScatteringLengthTableRef& ref : kScatteringLengthTables)
        if (formula_symbol == ref.formula_symbol)
            return std::span<const ScatteringLengthRow>(kScatteringLengthRows).subspan(ref.first, ref.count);
    return {};
}

std::complex<double> value_of(const ScatteringLengthRow& row) { return {row.re, row.im}; }

// b at a wavelength: linear between rows, the end rows' values beyond them.
// The steps are those of the package the tables come from (the slope as the
// difference times the inverse of the row spacing), so that the values agree
// with it to the last bit.
std::complex<double> interpolate(std::span<const ScatteringLengthRow> rows, double wavelength) {
    if (wavelength < rows.front().wavelength) return value_of(rows.front());
    if (wavelength >= rows.back().wavelength) return value_of(rows.back());
    const auto after = std::upper_bound(rows.begin(), rows.end(), wavelength,
                                        [](double w, const ScatteringLengthRow& row) { return w < row.wavelength; });
    const ScatteringLengthRow& lo = *(after - 1);
    const ScatteringLengthRow& hi = *after;
    if (lo.wavelength == wavelength) return value_of(lo);
    const double inverse_spacing = 1.0 / (hi.wavelength - lo.wavelength);
    const double offset = wavelength - lo.wavelength;
    return {(hi.re - lo.re) * inverse_spacing * offset + lo.re, (hi.im - lo.im) * inverse_spacing * offset + lo.im};
}

std::optional<double> to_optional(Opt o) { return o.present ? std::optional<double>(o.value) : std::nullopt; }

Element make_record(const RawRecord& raw) {
    Element e;
    e.number = raw.number;
    e.symbol = raw.symbol;
    e.name = raw.name;
    e.mass = raw.mass;
    e.density = to_optional(raw.density);
    if (raw.mass_number != 0) {
        e.mass_number = raw.mass_number;
        e.abundance = to_optional(raw.abundance);
    }
    if (raw.has_neutron) {
        NeutronData n;
        n.b_c = to_optional(raw.b_c);
        n.b_c_i = to_optional(raw.b_c_i);
        if (raw.b_c_complex_re.present)
            n.b_c_complex = std::complex<double>(raw.b_c_complex_re.value, raw.b_c_complex_im.value);
        // The source table gives Kr-84 a coherent length that is not a number:
        // that is no scattering data an SLD can be computed from.
        n.scattering_known = raw.scattering_known && std::isfinite(raw.b_sld_re) && std::isfinite(raw.b_sld_im) &&
                             std::isfinite(raw.total_xs);
        n.b_c_sld = {raw.b_sld_re, raw.b_sld_im};
        n.total_xs = raw.total_xs;
        n.b_table = scattering_length_table(raw.formula_symbol);
        e.neutron = n;
    }
    e.formula_symbol = raw.formula_symbol;
    return e;
}

struct Table {
    std::vector<Element> elements;      // index = atomic number
    // Symbol lookup: (first letter - 'A') * 27 + (second letter - 'a' + 1, or 0).
    std::array<std::int16_t, 26 * 27> by_symbol{};

    Table() {
        by_symbol.fill(-1);
        for (const RawRecord& raw : kRawRecords) {
            if (raw.mass_number == 0) {
                elements.push_back(make_record(raw));
            } else {
                elements.back().isotope_records.push_back(make_record(raw));
            }
        }
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const int key = symbol_key(elements[i].symbol);
            if (key >= 0) by_symbol[static_cast<std::size_t>(key)] = static_cast<std::int16_t>(i);
        }
    }

    static int symbol_key(std::string_view s) {
        if (s.empty() || s.size() > 2 || s[0] < 'A' || s[0] > 'Z') return -1;
        int second = 0;
        if (s.size() == 2) {
            if (s[1] < 'a' || s[1] > 'z') return -1;
            second = s[1] - 'a' + 1;
        }
        return (s[0] - 'A') * 27 + second;
    }
};

const Table& table() {
    static const Table t;
    return t;
}

const NeutronData& neutron_of(const Element& e) {
    if (!e.neutron) throw NoNeutronData("No neutron data for " + e.formula_symbol);
    return *e.neutron;
}

}  // namespace

BoundScattering NeutronData::at(double wavelength) const {
    if (b_table.empty()) return {b_c_sld, total_xs};
    const std::complex<double> b = interpolate(b_table, wavelength);
    const double modulus = std::abs(b);
    return {b, k4Pi100 * (modulus * modulus)};
}

bool NeutronData::varies_between(double wavelength1, double wavelength2) const {
    if (b_table.empty()) return false;
    const double lo = std::min(wavelength1, wavelength2);
    const double hi = std::max(wavelength1, wavelength2);
    // b is linear between rows, so it is constant on the band exactly when
    // its values at both ends and at every row inside are equal.
    const std::complex<double> first = interpolate(b_table, lo);
    if (interpolate(b_table, hi) != first) return true;
    for (const ScatteringLengthRow& row : b_table)
        if (row.wavelength > lo && row.wavelength < hi && value_of(row) != first) return true;
    return false;
}

bool Element::sld_available() const {
    return neutron && neutron->scattering_known && density.has_value();
}

namespace {

ParsedFormula single_atom(const Element& e) {
    if (!e.sld_available()) throw NoNeutronData("No SLD data for " + e.formula_symbol);
    ParsedFormula f;
    f.atom_counts.emplace_back(&e, 1.0);
    f.density = e.density;
    return f;
}

}  // namespace

SldTriple Element::element_sld(double wavelength) const {
    const ParsedFormula f = single_atom(*this);
    return formula_sld(f, *f.density, wavelength);
}

Scattering Element::element_scattering(double wavelength) const {
    const ParsedFormula f = single_atom(*this);
    return formula_scattering(f, *f.density, wavelength);
}

std::optional<double> Element::coherent_length() const { return neutron_of(*this).b_c; }
std::optional<double> Element::coherent_length_imag() const { return neutron_of(*this).b_c_i; }
std::optional<std::complex<double>> Element::coherent_length_complex() const {
    // The source table gives some energy-dependent isotopes (Eu-151) a complex
    // length with a real part that is not a number: that is no usable value.
    const auto& value = neutron_of(*this).b_c_complex;
    if (value && (!std::isfinite(value->real()) || !std::isfinite(value->imag()))) return std::nullopt;
    return value;
}

const Element& Element::isotope(int wanted) const {
    for (const Element& iso : isotope_records)
        if (iso.mass_number == wanted) return iso;
    throw std::out_of_range("No isotope " + std::to_string(wanted) + " of " + symbol);
}

std::span<const Element> element_table() { return table().elements; }

const Element* find_element(std::string_view symbol) {
    const Table& t = table();
    const int key = Table::symbol_key(symbol);
    if (key < 0) return nullptr;
    const int index = t.by_symbol[static_cast<std::size_t>(key)];
    return index < 0 ? nullptr : &t.elements[static_cast<std::size_t>(index)];
}

const std::vector<const Element*>& neutron_elements() {
    static const std::vector<const Element*> list = [] {
        std::vector<const Element*> out;
        for (const Element& element : table().elements)
            if (element.number != 0 && element.neutron) out.push_back(&element);
        return out;
    }();
    return list;
}

std::string_view data_source_version() { return QUARNEL_ELEMENT_DATA_SOURCE; }

std::vector<const Element*> atoms_varying_between(const ParsedFormula& formula, double wavelength1,
                                                  double wavelength2) {
    physics::check_wavelength(wavelength1);
    physics::check_wavelength(wavelength2);
    std::vector<const Element*> atoms;
    for (const auto& [atom, count] : formula.atom_counts)
        if (count != 0.0 && atom->neutron && atom->neutron->varies_between(wavelength1, wavelength2))
            atoms.push_back(atom);
    return atoms;
}

}  // namespace elements
