#include "quarnel/core/xray.h"

#include "quarnel/core/numeric_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <span>
#include <stdexcept>
#include <string>

#include "quarnel/core/constants.h"
#include "quarnel/core/elements.h"

namespace physics {

namespace {

// Where an element's rows are in kXrayFactorRows.
struct XrayTableRef {
    int number;
    int first;
    int count;
};

#include "quarnel/core/xray_tables.inc"

// One row of an element's total cross-section table.
struct XrayCrossSectionRow {
    double energy;  // keV
    double barn;    // per atom
};

#include "quarnel/core/xray_cross_sections.inc"

// An element's rows in kXrayFactorRows.
constexpr std::span<const XrayFactorRow> rows_of(const XrayTableRef& ref) {
    return std::span<const XrayFactorRow>(kXrayFactorRows).subspan(ref.first, ref.count);
}

// The rows of the element with that atomic number in a table indexed by
// XrayTableRef entries; empty for an element without them.
template <class Row, std::size_t RowCount, std::size_t RefCount>
std::span<const Row> element_rows(const Row (&rows)[RowCount], const XrayTableRef (&refs)[RefCount],
                                  int atomic_number) {
    const auto ref = std::find_if(std::begin(refs), std::end(refs),
                                  [&](const XrayTableRef& r) { return r.number == atomic_number; });
    if (ref == std::end(refs)) return {};
    return std::span<const Row>(rows).subspan(ref->first, ref->count);
}

// The first row above an energy inside the rows (not above the last one):
// the energy lies in [row before, this row).
template <class Row>
typename std::span<const Row>::iterator row_above(std::span<const Row> rows, double energy_keV) {
    return std::upper_bound(rows.begin(), rows.end(), energy_keV,
                            [](double e, const Row& row) { return e < row.energy; });
}

// Found when the library is compiled: reading the first and last row of every
// table at run time would bring the whole factor table into memory.
constexpr EnergyRange kXrayTablesRange = [] {
    EnergyRange range{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const XrayTableRef& ref : kXrayTables) {
        const auto rows = rows_of(ref);
        range.low = std::min(range.low, rows.front().energy);
        range.high = std::max(range.high, rows.back().energy);
    }
    return range;
}();

// Every element's total cross-sections cover the same energies.
constexpr EnergyRange kCrossSectionRange = [] {
    const XrayTableRef& first = kXrayCrossSectionTables[0];
    const EnergyRange range{kXrayCrossSectionRows[first.first].energy,
                            kXrayCrossSectionRows[first.first + first.count - 1].energy};
    for (const XrayTableRef& ref : kXrayCrossSectionTables)
        if (kXrayCrossSectionRows[ref.first].energy != range.low ||
            kXrayCrossSectionRows[ref.first + ref.count - 1].energy != range.high)
            throw std::logic_error("the total cross-section tables cover different energies");
    return range;
}();

bool positive_finite(double value) { return std::isfinite(value) && value > 0.0; }

std::string symbol_of(int atomic_number) {
    const auto table = elements::element_table();
    if (atomic_number >= 0 && atomic_number < static_cast<int>(table.size())) return table[atomic_number].symbol;
    return "element " + std::to_string(atomic_number);
}

void check_energy(double energy_keV) {
    if (!positive_finite(energy_keV))
        throw InputError("Energy must be a finite number above 0 keV, not " + number_text(energy_keV));
}

}  // namespace

double xray_energy(double wavelength) {
    if (!positive_finite(wavelength))
        throw InputError("Wavelength must be a finite number above 0 Å, not " + number_text(wavelength));
    const double energy = kXrayHc / wavelength;
    if (!std::isfinite(energy))
        throw InputError("Wavelength " + number_text(wavelength) + " Å is too small: its energy is not a finite number");
    return energy;
}

double xray_wavelength(double energy_keV) {
    check_energy(energy_keV);
    const double wavelength = kXrayHc / energy_keV;
    if (!std::isfinite(wavelength))
        throw InputError("Energy " + number_text(energy_keV) + " keV is too small: its wavelength is not a finite number");
    return wavelength;
}

std::span<const XrayLine> xray_lines() { return kKAlphaLines; }

std::optional<double> k_alpha(std::string_view anode) {
    for (const XrayLine& line : kKAlphaLines)
        if (anode == line.anode) return line.wavelength;
    return std::nullopt;
}

std::span<const XrayFactorRow> xray_factor_table(int atomic_number) {
    return element_rows(kXrayFactorRows, kXrayTables, atomic_number);
}

std::optional<EnergyRange> xray_energy_range(int atomic_number) {
    const auto rows = xray_factor_table(atomic_number);
    if (rows.empty()) return std::nullopt;
    return EnergyRange{rows.front().energy, rows.back().energy};
}

EnergyRange xray_tables_range() { return kXrayTablesRange; }

XrayFactors xray_factors(int atomic_number, double energy_keV) {
    check_energy(energy_keV);
    const auto rows = xray_factor_table(atomic_number);
    if (rows.empty()) throw InputError("No X-ray scattering factors for " + symbol_of(atomic_number));
    if (energy_keV < rows.front().energy || energy_keV > rows.back().energy)
        throw InputError("X-ray energy " + number_text(energy_keV) + " keV is outside the range of " +
                         symbol_of(atomic_number) + ", " + number_text(rows.front().energy) + " to " +
                         number_text(rows.back().energy) + " keV");
    if (energy_keV == rows.back().energy) return {rows.back().f1, rows.back().f2};
    // The row pair [lo, hi) holding the energy; linear in between.
    const auto hi = row_above(rows, energy_keV);
    const XrayFactorRow& b = *hi;
    const XrayFactorRow& a = *(hi - 1);
    const double t = energy_keV - a.energy;
    const double width = b.energy - a.energy;
    return {(b.f1 - a.f1) / width * t + a.f1, (b.f2 - a.f2) / width * t + a.f2};
}

std::optional<double> xray_total_cross_section(int atomic_number, double energy_keV) {
    if (!(energy_keV >= kCrossSectionRange.low && energy_keV <= kCrossSectionRange.high)) return std::nullopt;
    const auto rows = element_rows(kXrayCrossSectionRows, kXrayCrossSectionTables, atomic_number);
    if (rows.empty()) return std::nullopt;
    if (energy_keV == rows.back().energy) return rows.back().barn;
    // The row pair [lo, hi) holding the energy; log-log linear in between.
    const auto hi = row_above(rows, energy_keV);
    const XrayCrossSectionRow& b = *hi;
    const XrayCrossSectionRow& a = *(hi - 1);
    const double t = std::log(energy_keV / a.energy) / std::log(b.energy / a.energy);
    return a.barn * std::pow(b.barn / a.barn, t);
}

EnergyRange xray_cross_section_range() { return kCrossSectionRange; }

XraySld xray_sld(const elements::ParsedFormula& formula, double density, double energy_keV) {
    check_energy(energy_keV);
    // Shares relative to the largest count keep the sums near 1 whatever the
    // counts; only proportions enter the results.
    double largest = 0.0;
    for (const auto& [atom, count] : formula.atom_counts) largest = std::max(largest, std::abs(count));
    double mass = 0.0;
    double f1 = 0.0;
    double f2 = 0.0;
    double electrons = 0.0;
    std::optional<double> cross_section = 0.0;      // barn; no value once an atom has none
    for (const auto& [atom, count] : formula.atom_counts) {
        if (count == 0.0) continue;
        const XrayFactors f = xray_factors(atom->number, energy_keV);
        const double share = count / largest;
        mass += atom->mass * share;
        f1 += f.f1 * share;
        f2 += f.f2 * share;
        electrons += atom->number * share;
        const std::optional<double> sigma = xray_total_cross_section(atom->number, energy_keV);
        cross_section = cross_section && sigma ? std::optional<double>(*cross_section + *sigma * share) : std::nullopt;
    }
    XraySld result;
    if (mass * density == 0.0) return result;
    // Formula units per Å³, times r_e in Å (1e10) and 10^6 for the unit of the SLD.
    const double units = density / mass * N_A * 1e-24;
    const double scale = units * kElectronRadius * 1e16;
    result.real = scale * f1;
    result.imag = scale * f2;
    result.electron_density = units * electrons;
    for (const double value : {result.real, result.imag, result.electron_density})
        if (!std::isfinite(value))
            throw NonFiniteResult("X-ray SLD of '" + formula.text() + "' at density " + number_text(density) +
                                      " g/cm3 is not a finite number",
                                  NonFiniteResult::Quantity::nuclear_sld);
    const double wavelength = kXrayHc / energy_keV;
    if (result.real > 0.0) {
        result.qc = 4.0 * std::sqrt(std::numbers::pi * result.real * 1e-6);
        const double sine = *result.qc * wavelength / (4.0 * std::numbers::pi);
        if (sine <= 1.0) result.critical_angle = std::asin(sine) * 180.0 / std::numbers::pi;
    }
    // Linear attenuation 2·λ·Im SLD per Å; 1 cm = 1e8 Å.
    const double mu = 2.0 * wavelength * result.imag * 1e-6 * 1e8;
    if (mu > 0.0 && std::isfinite(1.0 / mu)) result.photoabsorption_length = 1.0 / mu;
    // Formula units per Å³ times barn (1e-8 Å²) per formula unit is per Å;
    // 1 cm = 1e8 Å, so the factors cancel.
    if (cross_section) {
        const double mu_total = units * *cross_section;
        if (mu_total > 0.0 && std::isfinite(1.0 / mu_total)) result.total_attenuation_length = 1.0 / mu_total;
    }
    return result;
}

}  // namespace physics
