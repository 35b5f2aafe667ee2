#pragma once
// X-ray scattering of a formula: the scattering factors f1 and f2 of each
// element over energy, the X-ray SLD of a formula at a mass density and an
// energy, its electron density, critical edge, critical angle, photoabsorption
// length and total attenuation length, and the K-alpha lines of the common
// anodes. Energies in keV, wavelengths in Å.
//
// The factor tables and the lines are exported from the periodictable package
// by tools/export_xray.py (xray_tables.inc) and compiled in. f1 and f2 are
// interpolated linearly in an element's table; there is no value outside it.
// f1 is taken as tabulated (it already holds the element's electrons). The
// SLD is r_e · N · Σ count·(f1 + i f2), with r_e the classical electron
// radius and N the number of formula units per volume.
//
// Two lengths tell how deep a beam gets. The photoabsorption length comes
// from f2 (Im SLD) and leaves scattering out. The attenuation length counts
// coherent (Rayleigh) and incoherent (Compton) scattering as well: it comes
// from the elements' total cross-sections of the xraylib package, exported by
// tools/export_xray_cross_sections.py (xray_cross_sections.inc), log-log
// linear between rows and within 0.5 % of the package away from absorption
// edges. The total is taken whole from that one tabulation rather than as f2's
// photoabsorption plus the package's scattering, since the two tabulations of
// photoabsorption differ by a few percent above 1 keV and more below it: the
// sum would miss the package's total by as much. Where they differ, the
// attenuation length can come out longer than the photoabsorption length.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "quarnel/core/errors.h"
#include "quarnel/core/formula.h"

namespace physics {

// X-ray scattering of a material at one energy.
struct XraySld {
    double real = 0.0;                          // SLD, 10^-6 Å^-2
    double imag = 0.0;
    double electron_density = 0.0;              // electrons per Å³ (Σ count·Z · N)
    std::optional<double> qc;                   // critical edge 4·sqrt(π·Re SLD), Å^-1;
                                                // no value for Re SLD ≤ 0
    std::optional<double> critical_angle;       // θc with sin θc = Qc·λ/(4π), degrees;
                                                // no value without Qc or beyond 90°
    std::optional<double> photoabsorption_length;   // 1/e depth 1/(2·λ·Im SLD), cm;
                                                    // no value when nothing absorbs
    std::optional<double> total_attenuation_length; // 1/e depth with scattering, 1/(N·Σ count·σ_total),
                                                    // cm; no value when nothing attenuates or an
                                                    // atom has no total cross-section there
};

// f1 and f2 of one element at one energy.
struct XrayFactors {
    double f1 = 0.0;
    double f2 = 0.0;
};

// One row of an element's factor table.
struct XrayFactorRow {
    double energy;  // keV
    double f1;
    double f2;
};

// An anode and its K-alpha line.
struct XrayLine {
    const char* anode;      // element symbol, "Cu"
    double wavelength;      // Å
};

// Energy (keV) of an X-ray of that wavelength (Å), E = hc/λ, and back.
// Throw InputError ("Wavelength must be a finite number above 0 Å, not 0",
// "Energy must be a finite number above 0 keV, not 0") for a value that is
// not a finite number above 0, or whose result would not be finite.
double xray_energy(double wavelength);
double xray_wavelength(double energy_keV);

// The K-alpha lines of the anodes, in ascending atomic number.
std::span<const XrayLine> xray_lines();
// The K-alpha wavelength (Å) of an anode given by its symbol ("Cu"), or no value.
std::optional<double> k_alpha(std::string_view anode);

// The factor table of the element with that atomic number, energies strictly
// ascending; empty for an element without one.
std::span<const XrayFactorRow> xray_factor_table(int atomic_number);

// The energy range (keV, first and last row) of an element's factor table, or
// no value for an element without one.
struct EnergyRange {
    double low;
    double high;
};
std::optional<EnergyRange> xray_energy_range(int atomic_number);
// The energies (keV) that some element's factor table covers: from the lowest
// first row to the highest last row of all the tables.
EnergyRange xray_tables_range();

// f1 and f2 of the element with that atomic number at an energy (keV).
// Throws InputError for an energy that is not a finite number above 0, for an
// element without a table ("No X-ray scattering factors for Pu") and for an
// energy outside its table ("X-ray energy 40 keV is outside the range of Fe,
// 0.0293 to 30 keV").
XrayFactors xray_factors(int atomic_number, double energy_keV);

// The total X-ray attenuation cross-section (barn per atom: photoabsorption,
// coherent and incoherent scattering) of the element with that atomic number
// at an energy (keV); no value for an element without a table or an energy
// outside xray_cross_section_range().
std::optional<double> xray_total_cross_section(int atomic_number, double energy_keV);
// The energies (keV) that the total cross-sections cover, the same for every
// element that has them.
EnergyRange xray_cross_section_range();

// X-ray SLD and what follows from it for a formula at a mass density (g/cm³)
// and an energy (keV). Isotopes count as their element, with their own mass.
// A formula of zero mass, or a density of zero, gives zeros and no values.
// Throws InputError as xray_factors does, naming the first atom that has no
// value, and NonFiniteResult when a number would not be finite.
XraySld xray_sld(const elements::ParsedFormula& formula, double density, double energy_keV);

}  // namespace physics
