#pragma once
// Element data service: the element and isotope table with neutron data, the
// chemical formula parser and the SLD of a formula at a mass density.
//
// The table is exported from the periodictable package by
// tools/export_elements.py and compiled in; no data file is read at run time.
#include <complex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace elements {

// Real, imaginary and incoherent SLD, in 10^-6 Å^-2.
struct SldTriple {
    double real = 0.0;
    double imag = 0.0;
    double incoh = 0.0;
};

// Raised when a query needs neutron data that the table does not have.
class NoNeutronData : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised by parse_formula for text it cannot read; the message names the
// offending text.
class FormulaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Neutron data of one element or isotope.
struct NeutronData {
    std::optional<double> b_c;                          // tabulated coherent length, fm
    std::optional<double> b_c_i;                        // tabulated imaginary part, fm
    std::optional<std::complex<double>> b_c_complex;    // complex coherent length as reported, fm
    std::complex<double> b_c_sld;                       // complex coherent length at 1.798 Å, fm
    double total_xs = 0.0;                              // total bound scattering cross-section at 1.798 Å, barn
    bool scattering_known = false;                      // b_c_sld and total_xs are known
};

// An element record, or an isotope record when mass_number has a value.
// Isotope records carry their element's symbol and number.
struct Element {
    int number = 0;
    std::string symbol;
    std::string name;
    double mass = 0.0;                      // g/mol
    std::optional<double> density;          // g/cm³
    std::optional<int> mass_number;         // isotopes only
    std::optional<double> abundance;        // isotopes only, percent
    std::optional<NeutronData> neutron;     // no value: no neutron data
    std::vector<Element> isotope_records;   // elements only, in table order
    std::string formula_symbol;             // how the parser writes it: "Fe", "Fe[56]", "D", "T"

    bool is_isotope() const { return mass_number.has_value(); }

    // Whether an SLD can be given: neutron data and a density.
    bool sld_available() const;
    // Real, imaginary and incoherent SLD at the record's own density.
    // Throws NoNeutronData when sld_available() is false.
    SldTriple element_sld() const;

    // Coherent scattering lengths in fm; each may be empty.
    // Reading them throws NoNeutronData for a record without neutron data.
    std::optional<double> coherent_length() const;
    std::optional<double> coherent_length_imag() const;
    std::optional<std::complex<double>> coherent_length_complex() const;

    // The element's isotope records in table order (empty for an isotope).
    std::span<const Element> isotopes() const { return isotope_records; }
    // The isotope with that mass number; throws std::out_of_range if unknown.
    const Element& isotope(int mass_number) const;
};

// All element records, index = atomic number, 0 (the free neutron) to 118.
std::span<const Element> element_table();
// The element with that symbol, or nullptr.
const Element* find_element(std::string_view symbol);
// Version of the periodictable package the table was exported from.
std::string_view data_source_version();

// A parsed chemical formula: ordered atom counts, each atom an element or
// isotope record of the table (entries keep the order of first appearance,
// repeated atoms are merged).
struct ParsedFormula {
    std::vector<std::pair<const Element*, double>> atom_counts;
    std::optional<double> density;      // g/cm³: "@" in the text, or the single atom's density

    double formula_mass() const;        // g/mol
    double unit_mass() const;           // g per formula unit: formula_mass / 6.02214076e23
    std::string text() const;           // text form, readable back by parse_formula

    // Scaling multiplies every count; the sum adds the counts of both, keeping
    // the order of first appearance. Neither result has a density of its own.
    friend ParsedFormula operator*(double factor, const ParsedFormula& f);
    friend ParsedFormula operator*(const ParsedFormula& f, double factor) { return factor * f; }
    friend ParsedFormula operator+(const ParsedFormula& a, const ParsedFormula& b);
};

// Parses symbols (also D and T) with real counts, isotopes as Sym[A],
// parenthesised groups with counts (fractional and zero allowed), and an
// optional trailing "@density". Counts are decimals without sign, with an
// optional exponent written with a lower-case e ("1.5e-3"). White space may
// stand at both ends, between atoms and groups and around "@".
// Throws FormulaError for anything else.
ParsedFormula parse_formula(std::string_view text);

// Real, imaginary and incoherent SLD of a formula at a mass density (g/cm³).
// A formula of zero mass, or a density of zero, gives (0, 0, 0).
// Throws NoNeutronData naming an atom that has no scattering data.
SldTriple formula_sld(const ParsedFormula& formula, double density);

}  // namespace elements
