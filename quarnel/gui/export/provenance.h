#pragma once
// Where exported numbers come from: program and version, the element data and
// its source version, Avogadro's number, the neutron wavelength and the tab.
#include <QString>
#include <QStringList>

// One line a fact ("program: Quarnel 1.0.5", …), without comment prefix.
QStringList provenance_lines(const QString& tab_name, double wavelength = 1.798);
