#include "quarnel/gui/export/provenance.h"

#include "quarnel/core/elements.h"
#include "quarnel/core/physics.h"

#ifndef QUARNEL_VERSION
#define QUARNEL_VERSION "unknown"
#endif

QStringList provenance_lines(const QString& tab_name, double wavelength) {
    return {
        QStringLiteral("program: Quarnel ") + QStringLiteral(QUARNEL_VERSION),
        QStringLiteral("element data: ") + QString::fromStdString(std::string(elements::data_source_version())),
        QStringLiteral("Avogadro's number: ") + QString::number(physics::N_A, 'g', 10) + QStringLiteral(" 1/mol"),
        QStringLiteral("neutron wavelength: ") + QString::number(wavelength, 'g', 10) + QStringLiteral(" \u212B"),
        QStringLiteral("tab: ") + QString(tab_name).replace(QStringLiteral("&&"), QStringLiteral("&")),
    };
}
