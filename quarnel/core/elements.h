#pragma once
// Element data service: the element and isotope table with neutron data, and
// the SLD of a formula (formula.h) at a mass density.
//
// The table is exported from the periodictable package by
// tools/export_elements.py and compiled in; no data file is read at run time.
#include <complex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quarnel/core/errors.h"
#include "quarnel/core/formula.h"

namespace elements {

// Real, imaginary and incoherent SLD, in 10^-6 Å^-2.
struct SldTriple {
    double real = 0.0;
    double imag = 0.0;
    double incoh = 0.0;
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
// The elements with neutron data, in ascending atomic number, without the
// free neutron: the element list of the pair tables and the overview.
const std::vector<const Element*>& neutron_elements();
// Version of the periodictable package the table was exported from.
std::string_view data_source_version();

// Real, imaginary and incoherent SLD of a formula at a mass density (g/cm³).
// Only the proportions of the counts matter: scaling every count by the same
// factor gives the same SLD. A formula of zero mass, or a density of zero,
// gives (0, 0, 0). Throws NoNeutronData naming an atom that has no scattering
// data, and physics::NonFiniteResult (naming formula and density) when an SLD
// would not be a finite number.
SldTriple formula_sld(const ParsedFormula& formula, double density);

}  // namespace elements
