#pragma once
// Element data service: the element and isotope table with neutron data, and
// the SLD and neutron cross-sections of a formula (formula.h) at a mass
// density and a neutron wavelength.
//
// The table is exported from the periodictable package by
// tools/export_elements.py and compiled in; no data file is read at run time.
// The records are constant data: built by the compiler, they hold no pointer
// (texts inside the record, isotopes and b tables as positions in the
// compiled-in arrays), so the table sits in the library's read-only section
// and costs nothing at start-up, neither relocation nor construction.
//
// Scattering at a wavelength λ (Å): an atom with an energy-dependent table
// (the resonant rare earths) has the coherent length b(λ) interpolated
// linearly in its table, held at the end rows beyond them, and the total
// bound cross-section σ_s = 4π|b(λ)|²/100 + σ_inc barn, with its tabulated
// incoherent cross-section σ_inc the same at every wavelength; every other
// atom keeps its values at 1.798 Å. A formula averages b and σ_s over its atoms; from the
// averages come σ_c = 4π|b|²/100, σ_i = max(σ_s − σ_c, 0) and the absorption
// σ_a = 2000·|Im b|·λ (barn), which grows with the wavelength.
#include <complex>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "quarnel/core/constants.h"
#include "quarnel/core/errors.h"
#include "quarnel/core/formula.h"

namespace elements {

// A short text held inside a record, so that constant tables need no pointer.
// N counts the terminating NUL; a longer text is refused (a compile error in a
// constant table).
template <std::size_t N>
class InlineText {
public:
    constexpr InlineText() = default;
    constexpr InlineText(std::string_view text) {
        if (text.size() >= N) throw std::length_error("text too long for its record field");
        for (std::size_t i = 0; i < text.size(); ++i) chars_[i] = text[i];
    }
    constexpr InlineText(const char* text) : InlineText(std::string_view(text)) {}

    constexpr std::string_view view() const { return {chars_, size()}; }
    constexpr operator std::string_view() const { return view(); }
    operator std::string() const { return std::string(view()); }
    constexpr std::size_t size() const { return std::char_traits<char>::length(chars_); }
    constexpr bool empty() const { return chars_[0] == '\0'; }
    constexpr const char* c_str() const { return chars_; }
    constexpr const char* data() const { return chars_; }

    friend constexpr bool operator==(const InlineText& a, std::string_view b) { return a.view() == b; }
    template <class Stream>
    friend auto operator<<(Stream& out, const InlineText& text) -> decltype(out << std::string_view()) {
        return out << text.view();
    }

private:
    char chars_[N] = {};
};

// Real, imaginary and incoherent SLD, in 10^-6 Å^-2.
struct SldTriple {
    double real = 0.0;
    double imag = 0.0;
    double incoh = 0.0;
};

// Neutron scattering of a material at one wavelength.
struct Scattering {
    double real = 0.0;                      // SLDs, 10^-6 Å^-2
    double imag = 0.0;
    double incoh = 0.0;
    double sigma_coh = 0.0;                 // macroscopic cross-sections, 1/cm: coherent,
    double sigma_inc = 0.0;                 // incoherent,
    double sigma_abs = 0.0;                 // absorption,
    double sigma_s = 0.0;                   // total scattering (coherent and incoherent)
    std::optional<double> penetration;      // 1/e penetration depth 1/(Σ_abs + Σ_s), cm;
                                            // no value when nothing attenuates (no atoms, density 0)

    SldTriple sld() const { return {real, imag, incoh}; }
};

// One row of an energy-dependent scattering length table.
struct ScatteringLengthRow {
    double wavelength;      // Å
    double re;              // fm
    double im;              // fm
};

// Coherent scattering length and total bound cross-section of one atom.
struct BoundScattering {
    std::complex<double> b;     // fm
    double sigma_s = 0.0;       // barn
};

// Neutron data of one element or isotope.
struct NeutronData {
    std::optional<double> b_c;                          // tabulated coherent length, fm
    std::optional<double> b_c_i;                        // tabulated imaginary part, fm
    std::optional<std::complex<double>> b_c_complex;    // complex coherent length as reported, fm
    std::complex<double> b_c_sld;                       // complex coherent length at 1.798 Å, fm
    double total_xs = 0.0;                              // total bound scattering cross-section at 1.798 Å, barn
    bool scattering_known = false;                      // b_c_sld and total_xs are known
    std::uint16_t b_table_first = 0;                    // rows of the energy-dependent b in the
    std::uint16_t b_table_count = 0;                    // compiled-in tables; 0 rows: b does not vary
    double b_table_sigma_inc = 0.0;                     // tabulated incoherent cross-section of an atom
                                                        // with a b table, part of σ_s at every λ, barn

    // The energy-dependent b, ascending in wavelength; empty for an atom whose
    // b does not vary.
    std::span<const ScatteringLengthRow> b_table() const;
    constexpr bool wavelength_dependent() const { return b_table_count != 0; }
    // b and σ_s at a wavelength (Å), as the header comment says. Meaningful
    // only when scattering_known; the wavelength is not checked.
    BoundScattering at(double wavelength) const;
    // Whether b takes more than one value between the two wavelengths (Å,
    // either order, both included): a resonance lies in that band.
    bool varies_between(double wavelength1, double wavelength2) const;
};

// An element record, or an isotope record when mass_number has a value.
// Isotope records carry their element's symbol and number.
struct Element {
    int number = 0;
    InlineText<3> symbol;
    InlineText<14> name;
    double mass = 0.0;                      // g/mol
    std::optional<double> density;          // g/cm³
    std::optional<int> mass_number;         // isotopes only
    std::optional<double> abundance;        // isotopes only, percent
    std::optional<NeutronData> neutron;     // no value: no neutron data
    std::uint16_t isotope_first = 0;        // elements only: the isotope records in the
    std::uint16_t isotope_count = 0;        // compiled-in table, in table order
    InlineText<12> formula_symbol;          // how the parser writes it: "Fe", "Fe[56]", "D", "T", "Fe{3+}"

    constexpr bool is_isotope() const { return mass_number.has_value(); }

    // Whether an SLD can be given: neutron data and a density.
    bool sld_available() const;
    // Real, imaginary and incoherent SLD at the record's own density and a
    // wavelength (Å). Throws NoNeutronData when sld_available() is false, and
    // as formula_sld does.
    SldTriple element_sld(double wavelength = physics::DEFAULT_WAVELENGTH) const;
    // SLDs, cross-sections and penetration depth at the record's own density,
    // as formula_scattering gives them; throws as element_sld does.
    Scattering element_scattering(double wavelength = physics::DEFAULT_WAVELENGTH) const;

    // Coherent scattering lengths in fm; each may be empty.
    // Reading them throws NoNeutronData for a record without neutron data.
    std::optional<double> coherent_length() const;
    std::optional<double> coherent_length_imag() const;
    std::optional<std::complex<double>> coherent_length_complex() const;

    // The element's isotope records in table order (empty for an isotope).
    std::span<const Element> isotopes() const;
    // The isotope with that mass number; throws std::out_of_range if unknown.
    const Element& isotope(int mass_number) const;
};

// All element records, index = atomic number, 0 (the free neutron) to 118.
std::span<const Element> element_table();
// The element with that symbol, or nullptr.
const Element* find_element(std::string_view symbol);
// The elements with neutron data, in ascending atomic number, without the
// free neutron: the element list of the pair tables and the overview.
std::span<const Element* const> neutron_elements();
// Version of the periodictable package the table was exported from.
std::string_view data_source_version();

// Real, imaginary and incoherent SLD of a formula at a mass density (g/cm³)
// and a neutron wavelength (Å). Only the proportions of the counts matter:
// scaling every count by the same factor gives the same SLD. A formula of zero
// mass, or a density of zero, gives (0, 0, 0). Throws physics::InputError for
// a wavelength that is not a finite number above 0, NoNeutronData naming an
// atom that has no scattering data, and physics::NonFiniteResult (naming
// formula and density) when an SLD would not be a finite number.
SldTriple formula_sld(const ParsedFormula& formula, double density,
                      double wavelength = physics::DEFAULT_WAVELENGTH);

// SLDs (the same numbers as formula_sld), macroscopic cross-sections and the
// 1/e penetration depth of a formula at a mass density (g/cm³) and a neutron
// wavelength (Å). A formula of zero mass, or a density of zero, gives zeros and no
// penetration depth. Throws as formula_sld does, physics::InputError for a negative
// density, and physics::NonFiniteResult (quantity cross_section) when a
// cross-section or the penetration depth would not be a finite number.
Scattering formula_scattering(const ParsedFormula& formula, double density,
                              double wavelength = physics::DEFAULT_WAVELENGTH);

// The atoms of a formula (those with a count other than 0, in formula order)
// whose scattering length varies between the two wavelengths (Å, either
// order): the atoms with a resonance in that band. Throws physics::InputError
// for a wavelength that is not a finite number above 0.
std::vector<const Element*> atoms_varying_between(const ParsedFormula& formula, double wavelength1,
                                                  double wavelength2);

}  // namespace elements
