#pragma once
// Where exported numbers come from: program and version, the element data and
// its source version, Avogadro's number, the probe (the neutron wavelength, or
// the X-ray energy) and the tab.
#include <QString>
#include <QStringList>

#include "quarnel/core/probe.h"

// One line a fact ("program: Quarnel 1.0.5", …), without comment prefix.
QStringList provenance_lines(const QString& tab_name, const physics::Probe& probe = {});
