#pragma once
// Where exported numbers come from: program and version, the element data and
// its source version, Avogadro's number, the probe (the neutron wavelength, or
// the X-ray energy) and the tab.
#include <QString>
#include <QStringList>

#include "quarnel/core/materials.h"
#include "quarnel/core/probe.h"

// One line a fact ("program: Quarnel 1.0.5", …), without comment prefix.
QStringList provenance_lines(const QString& tab_name, const physics::Probe& probe = {});

// A density a result used, at full precision, and where it came from:
// "density of A (H2O): 1 g/cm^3 (NIST: Water, Liquid)".
QString density_provenance_line(const QString& what, const physics::ResolvedDensity& density);
