/*
 * Turns computed scattering values into the text lines of a result, without keeping any state. Two
 * line builders sit on top of small formatters that choose a unit by magnitude, so lengths arrive
 * in cm and are scaled only when they become text. The neutron lines also need the slab's
 * thickness and the formula; the X-ray lines need only the computed lengths.
 */
#include "quarnel/gui/panels/absorption_text.h"

#include "quarnel/core/wavelength.h"
#include "quarnel/core/xray.h"
#include "quarnel/gui/number_format.h"

namespace {

// Share of hydrogen atoms above which the warning applies.
constexpr double HYDROGEN_SHARE = 0.05;

QString per_cm(double value) { return format_general4(value) + QStringLiteral(" 1/cm"); }

}  // namespace

QString depth_text(double cm) {
    // The unit is chosen before rounding: 0.25 reads "2.5 mm", and 0.99999 stays on the mm side
    // and reads "10 mm".
    if (cm >= 1.0) return format_general4(cm) + QStringLiteral(" cm");
    return format_general4(10.0 * cm) + QStringLiteral(" mm");
}

QString xray_length_text(double cm) {
    if (cm >= 0.1) return depth_text(cm);
    return format_general4(cm * 1e4) + QStringLiteral(" \u00B5m");
}

QString transmission_text(double transmission) {
    // An exact zero lands here too, so the text never says that nothing at all gets through.
    if (transmission < 1e-300) return QStringLiteral("< 1e-300");
    return format_general4(transmission);
}

bool hydrogen_rich(const elements::ParsedFormula& formula) {
    double hydrogen = 0.0;
    double total = 0.0;
    for (const auto& [atom, count] : formula.atom_counts) {
        total += count;
        // Matching by atomic number takes in the isotopes. An entry without an atom counts towards
        // the total only.
        if (atom && atom->number == 1) hydrogen += count;
    }
    // The share must be exceeded: one hydrogen in 20 atoms gives no warning, one in 19 does (1 >
    // 0.95). An empty formula gives false.
    return total > 0.0 && hydrogen > HYDROGEN_SHARE * total;
}

QString hydrogen_warning() {
    return QStringLiteral(
        "Note: the bound-atom model underestimates hydrogen's incoherent scattering for liquids and soft "
        "matter, so the real transmission is lower.");
}

QStringList absorption_lines(const elements::Scattering& s, double thickness_cm,
                             const elements::ParsedFormula& formula) {
    const double t = physics::transmission(s.penetration, thickness_cm);
    QStringList lines;
    lines << QStringLiteral("\u03A3_coh: ") + per_cm(s.sigma_coh);
    lines << QStringLiteral("\u03A3_inc: ") + per_cm(s.sigma_inc);
    lines << QStringLiteral("\u03A3_abs: ") + per_cm(s.sigma_abs);
    lines << QStringLiteral("1/e penetration depth: ") +
                 (s.penetration ? depth_text(*s.penetration) : QStringLiteral("none (nothing attenuates)"));
    lines << QStringLiteral("Transmission of ") + depth_text(thickness_cm) + QStringLiteral(": ") +
                 transmission_text(t);
    if (hydrogen_rich(formula)) lines << hydrogen_warning();
    return lines;
}

QStringList xray_length_lines(const physics::XraySld& x) {
    QStringList lines;
    if (x.photoabsorption_length)
        lines << QStringLiteral("1/e photoabsorption length: ") + xray_length_text(*x.photoabsorption_length);
    if (x.total_attenuation_length) {
        lines << QStringLiteral("1/e attenuation length:     ") + xray_length_text(*x.total_attenuation_length) +
                     QStringLiteral(" (with scattering)");
    } else if (x.photoabsorption_length) {
        // A photoabsorption length shows that the material attenuates, so a missing total means
        // the energy lies outside the scattering table. With both missing the list stays empty.
        const physics::EnergyRange range = physics::xray_cross_section_range();
        lines << QStringLiteral("1/e attenuation length:     n/a (scattering is tabulated from ") +
                     format_general4(range.low) + QStringLiteral(" to ") + format_general4(range.high) +
                     QStringLiteral(" keV)");
    }
    return lines;
}
