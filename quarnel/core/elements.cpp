#include "quarnel/core/elements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <utility>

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

// Where an atom's rows are in kScatteringLengthRows, and its tabulated
// incoherent cross-section.
struct ScatteringLengthTableRef {
    const char* formula_symbol;
    std::size_t first;
    std::size_t count;
    double sigma_inc;       // barn
};

#include "quarnel/core/scattering_length_tables.inc"

static_assert(kTableWavelength == physics::DEFAULT_WAVELENGTH,
              "the element table's scattering values belong to the default wavelength");
static_assert(std::string_view(QUARNEL_SCATTERING_LENGTH_TABLES_SOURCE) == QUARNEL_ELEMENT_DATA_SOURCE,
              "the scattering length tables come from the same export as the element table");

constexpr double k4Pi100 = 4.0 * std::numbers::pi / 100.0;   // barn per fm²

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

constexpr std::optional<double> to_optional(Opt o) {
    return o.present ? std::optional<double>(o.value) : std::nullopt;
}

// Whether a value is a finite number, usable while the compiler builds the table.
constexpr bool finite(double value) { return value == value && value != kInf && value != -kInf; }

// An atom's entry of the energy-dependent b tables; no rows for an atom without one.
constexpr ScatteringLengthTableRef scattering_length_table(std::string_view formula_symbol) {
    for (const ScatteringLengthTableRef& ref : kScatteringLengthTables)
        if (formula_symbol == ref.formula_symbol) return ref;
    return {"", 0, 0, 0.0};
}

// Narrows a table position to its record field; a table too large for the
// field stops the build.
constexpr std::uint16_t position(std::size_t value) {
    if (value > std::numeric_limits<std::uint16_t>::max()) throw std::length_error("table too large for its index");
    return static_cast<std::uint16_t>(value);
}

constexpr Element make_record(const RawRecord& raw) {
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
        n.scattering_known = raw.scattering_known && finite(raw.b_sld_re) && finite(raw.b_sld_im) &&
                             finite(raw.total_xs);
        n.b_c_sld = {raw.b_sld_re, raw.b_sld_im};
        n.total_xs = raw.total_xs;
        const ScatteringLengthTableRef table = scattering_length_table(raw.formula_symbol);
        n.b_table_first = position(table.first);
        n.b_table_count = position(table.count);
        n.b_table_sigma_inc = table.sigma_inc;
        e.neutron = n;
    }
    e.formula_symbol = raw.formula_symbol;
    return e;
}

constexpr std::size_t count_records(bool isotopes) {
    std::size_t n = 0;
    for (const RawRecord& raw : kRawRecords) n += (raw.mass_number != 0) == isotopes ? 1 : 0;
    return n;
}

constexpr std::size_t kElementCount = count_records(false);
constexpr std::size_t kIsotopeCount = count_records(true);

// Every isotope record, element by element in table order. Most are read
// only when asked for: the section .rodata1 follows all other read-only data,
// so the element records read at start-up do not bring this table along.
[[gnu::section(".rodata1")]] constexpr std::array<Element, kIsotopeCount> kIsotopes = [] {
    std::array<Element, kIsotopeCount> out{};
    std::size_t next = 0;
    for (const RawRecord& raw : kRawRecords)
        if (raw.mass_number != 0) out[next++] = make_record(raw);
    return out;
}();

// Every element record, index = atomic number, each naming its isotopes in kIsotopes.
constexpr std::array<Element, kElementCount> kElements = [] {
    std::array<Element, kElementCount> out{};
    std::size_t element = 0;
    std::size_t isotopes = 0;
    bool first = true;
    for (const RawRecord& raw : kRawRecords) {
        if (raw.mass_number != 0) {
            if (first) throw std::logic_error("the table starts with an isotope");
            ++out[element - 1].isotope_count;
            ++isotopes;
            continue;
        }
        first = false;
        out[element] = make_record(raw);
        out[element].isotope_first = position(isotopes);
        ++element;
    }
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i].number != static_cast<int>(i)) throw std::logic_error("the elements are not in atomic number order");
    return out;
}();

// Symbol lookup: (first letter - 'A') * 27 + (second letter - 'a' + 1, or 0).
constexpr int symbol_key(std::string_view s) {
    if (s.empty() || s.size() > 2 || s[0] < 'A' || s[0] > 'Z') return -1;
    int second = 0;
    if (s.size() == 2) {
        if (s[1] < 'a' || s[1] > 'z') return -1;
        second = s[1] - 'a' + 1;
    }
    return (s[0] - 'A') * 27 + second;
}

constexpr std::array<std::int16_t, 26 * 27> kBySymbol = [] {
    std::array<std::int16_t, 26 * 27> out{};
    out.fill(-1);
    for (std::size_t i = 0; i < kElements.size(); ++i) {
        const int key = symbol_key(kElements[i].symbol);
        if (key >= 0) out[static_cast<std::size_t>(key)] = static_cast<std::int16_t>(i);
    }
    return out;
}();

constexpr std::size_t kNeutronElementCount = [] {
    std::size_t n = 0;
    for (const Element& element : kElements) n += element.number != 0 && element.neutron ? 1 : 0;
    return n;
}();

constexpr std::array<const Element*, kNeutronElementCount> kNeutronElements = [] {
    std::array<const Element*, kNeutronElementCount> out{};
    std::size_t next = 0;
    for (const Element& element : kElements)
        if (element.number != 0 && element.neutron) out[next++] = &element;
    return out;
}();

const NeutronData& neutron_of(const Element& e) {
    if (!e.neutron) throw NoNeutronData("No neutron data for " + std::string(e.formula_symbol));
    return *e.neutron;
}

}  // namespace

std::span<const ScatteringLengthRow> NeutronData::b_table() const {
    return std::span<const ScatteringLengthRow>(kScatteringLengthRows).subspan(b_table_first, b_table_count);
}

BoundScattering NeutronData::at(double wavelength) const {
    if (b_table_count == 0) return {b_c_sld, total_xs};
    const std::complex<double> b = interpolate(b_table(), wavelength);
    const double modulus = std::abs(b);
    return {b, k4Pi100 * (modulus * modulus) + b_table_sigma_inc};
}

bool NeutronData::varies_between(double wavelength1, double wavelength2) const {
    if (b_table_count == 0) return false;
    const std::span<const ScatteringLengthRow> rows = b_table();
    const double lo = std::min(wavelength1, wavelength2);
    const double hi = std::max(wavelength1, wavelength2);
    // b is linear between rows, so it is constant on the band exactly when
    // its values at both ends and at every row inside are equal.
    const std::complex<double> first = interpolate(rows, lo);
    if (interpolate(rows, hi) != first) return true;
    for (const ScatteringLengthRow& row : rows)
        if (row.wavelength > lo && row.wavelength < hi && value_of(row) != first) return true;
    return false;
}

bool Element::sld_available() const {
    return neutron && neutron->scattering_known && density.has_value();
}

namespace {

ParsedFormula single_atom(const Element& e) {
    if (!e.sld_available()) throw NoNeutronData("No SLD data for " + std::string(e.formula_symbol));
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

std::span<const Element> Element::isotopes() const {
    return std::span<const Element>(kIsotopes).subspan(isotope_first, isotope_count);
}

const Element& Element::isotope(int wanted) const {
    for (const Element& iso : isotopes())
        if (iso.mass_number == wanted) return iso;
    throw std::out_of_range("No isotope " + std::to_string(wanted) + " of " + std::string(symbol));
}

std::span<const Element> element_table() { return kElements; }

const Element* find_element(std::string_view symbol) {
    const int key = symbol_key(symbol);
    if (key < 0) return nullptr;
    const int index = kBySymbol[static_cast<std::size_t>(key)];
    return index < 0 ? nullptr : &kElements[static_cast<std::size_t>(index)];
}

std::span<const Element* const> neutron_elements() { return kNeutronElements; }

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
