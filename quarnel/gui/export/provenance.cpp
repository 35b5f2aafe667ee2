/*
 * Builds the text lines that tell where exported numbers come from, one line per fact, for the
 * caller to place in a file.
 */
#include "quarnel/gui/export/provenance.h"

#include "quarnel/core/elements.h"
#include "quarnel/core/physics.h"
#include "quarnel/gui/number_format.h"

#ifndef QUARNEL_VERSION
// Used when the build defines no version; a definition must be a string literal, as QStringLiteral
// takes nothing else.
#define QUARNEL_VERSION "unknown"
#endif

// Tab titles write a literal ampersand as "&&", since Qt reads a single one as a shortcut mark; "A
// && B" is exported as "A & B".
QStringList provenance_lines(const QString& tab_name, const physics::Probe& probe) {
    return {
        QStringLiteral("program: Quarnel ") + QStringLiteral(QUARNEL_VERSION),
        QStringLiteral("element data: ") + QString::fromStdString(std::string(elements::data_source_version())),
        QStringLiteral("Avogadro's number: ") + QString::number(physics::N_A, 'g', 10) + QStringLiteral(" 1/mol"),
        probe.is_xray() ? QStringLiteral("probe: ") + probe_text(probe)
                        : QStringLiteral("neutron wavelength: ") + QString::number(probe.value, 'g', 10) +
                              QStringLiteral(" \u212B"),
        QStringLiteral("tab: ") + QString(tab_name).replace(QStringLiteral("&&"), QStringLiteral("&")),
    };
}

// With 17 digits 0.1 reads 0.10000000000000001, which gives back the same double.
QString density_provenance_line(const QString& what, const physics::ResolvedDensity& density) {
    return QStringLiteral("density of ") + what + QStringLiteral(": ") + QString::number(density.value, 'g', 17) +
           QStringLiteral(" g/cm^3 (") + QString::fromStdString(physics::density_source_text(density)) +
           QLatin1Char(')');
}
