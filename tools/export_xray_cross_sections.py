#!/usr/bin/python3
"""Export the total X-ray attenuation cross-section of the elements from the
xraylib package into quarnel/core/xray_cross_sections.inc, which the physics
library compiles in, and write tests/data/xray_attenuation_reference.tsv with
the package's own attenuation lengths of compounds for the tests.

Usage: /usr/bin/python3 tools/export_xray_cross_sections.py [table path [reference path]]

The table holds, for every element from H to U (the elements with a scattering
factor table), the package's total cross-section CSb_Total (barn per atom:
photoabsorption, coherent (Rayleigh) and incoherent (Compton) scattering) over
0.1 to 30 keV, the energies the package covers within those of the scattering
factor tables.

Why the total and not the scattering parts alone: the photoabsorption of the
scattering factor tables (f2) and the package's own photoabsorption are two
tabulations that differ by a few percent above 1 keV (water at 17.48 keV: 3 %)
and by up to 30 % below it. A total made of the f2 photoabsorption and the
package's scattering would miss the package's total by as much; the total taken
whole from one tabulation is the sum of its three parts, as that tabulation
gives them. The photoabsorption length of the f2 tables stays what it is.

Rows: the cross-section is smooth in log-log between absorption edges, where
it jumps. The package's edges are found by a scan of 200,000 energies (a rise
of more than 0.3 % from one to the next) and each is narrowed by bisection to
two rows less than 1e-9 of their energy apart. Between them, rows are added to
an even logarithmic grid (6 per decade) until log-log interpolation agrees with
the package to 0.2 % at a quarter, half and three quarters of each interval
(intervals narrower than 1e-4 of their energy are left as they are). The export
checks the result against the package on 3,000 energies per element, away from
the edges by 0.5 % of their energy, and fails beyond 0.5 %.

The reference file holds compounds at densities and energies at least 1 % of
the energy away from every edge of their elements: formula, density (g/cm3),
energy (keV) and the 1/e attenuation length 1/(rho * CS_Total_CP) in cm.
"""
import bisect
import math
import os
import sys

import numpy
import xraylib

LOW, HIGH = 0.1, 30.0           # keV
LAST_ELEMENT = 92               # U
SCAN_POINTS = 200001
EDGE_RISE = 0.003
EDGE_WIDTH = 1e-9
GRID_PER_DECADE = 6
TOLERANCE = 0.002
NARROWEST = 1e-4
CHECK_POINTS = 3000
CHECK_DISTANCE = 5e-3
CHECK_TOLERANCE = 0.005

REFERENCE_MATERIALS = [
    # (formula, density): water, polymers, a gas, oxides, metals and absorbers
    ("H2O", 1.0), ("C2H4", 0.94), ("C8H8", 1.05), ("C5H8O2", 1.18), ("H", 0.0708), ("SiO2", 2.2),
    ("Al2O3", 3.95), ("CaCO3", 2.71), ("NaCl", 2.165), ("Si", 2.33), ("Fe2O3", 5.24), ("Cu", 8.96),
    ("Gd2O3", 7.41), ("W", 19.25), ("Au", 19.32), ("Pb", 11.34), ("UO2", 10.97),
]
REFERENCE_ENERGIES = [0.2, 0.5, 1.0, 2.0, 5.0, 8.0415, 12.0, 17.4794, 22.1629, 30.0]
REFERENCE_EDGE_DISTANCE = 0.01


def cross_section(z, energy):
    return xraylib.CSb_Total(z, float(energy))


def loglog(a, b, energy):
    t = math.log(energy / a[0]) / math.log(b[0] / a[0])
    return math.exp(math.log(a[1]) + t * (math.log(b[1]) - math.log(a[1])))


def edges(z):
    """[(below, above)]: the two energies, EDGE_WIDTH apart, around each jump."""
    energies = numpy.geomspace(LOW, HIGH, SCAN_POINTS)
    values = [cross_section(z, e) for e in energies]
    found = []
    for i in range(1, len(energies)):
        if abs(values[i] / values[i - 1] - 1.0) <= EDGE_RISE:
            continue
        lo, hi, v_lo, v_hi = float(energies[i - 1]), float(energies[i]), values[i - 1], values[i]
        while hi / lo - 1.0 > EDGE_WIDTH:
            mid = math.sqrt(lo * hi)
            v_mid = cross_section(z, mid)
            if abs(v_mid / v_lo - 1.0) < abs(v_hi / v_mid - 1.0):
                lo, v_lo = mid, v_mid
            else:
                hi, v_hi = mid, v_mid
        found.append((lo, hi))
    return found


def table(z):
    """[(energy, barn)] of an element, strictly ascending, and its edges."""
    steps = int(round(GRID_PER_DECADE * math.log10(HIGH / LOW)))
    energies = {LOW, HIGH} | {LOW * (HIGH / LOW) ** (i / steps) for i in range(1, steps)}
    jumps = edges(z)
    for pair in jumps:
        energies.update(pair)
    rows = [(e, cross_section(z, e)) for e in sorted(energies)]
    below_edge = {pair[0] for pair in jumps}
    changed = True
    while changed:
        changed = False
        refined = [rows[0]]
        for a, b in zip(rows, rows[1:]):
            if a[0] not in below_edge and b[0] / a[0] > 1.0 + NARROWEST:
                inside = (a[0] * (b[0] / a[0]) ** f for f in (0.25, 0.5, 0.75))
                if any(abs(loglog(a, b, e) / cross_section(z, e) - 1.0) > TOLERANCE for e in inside):
                    middle = math.sqrt(a[0] * b[0])
                    refined.append((middle, cross_section(z, middle)))
                    changed = True
            refined.append(b)
        rows = refined
    # Twelve digits of energy keep the rows of an edge apart; seven of the
    # cross-section are far below the tolerance.
    rows = [(float("%.12g" % e), float("%.7g" % barn)) for e, barn in rows]
    for a, b in zip(rows, rows[1:]):
        if not b[0] > a[0]:
            sys.exit("Z=%d: energies %r and %r are not strictly ascending" % (z, a[0], b[0]))
    return rows, jumps


def interpolate(rows, energy):
    i = bisect.bisect_right([r[0] for r in rows], energy)
    if i >= len(rows):
        return rows[-1][1]
    return loglog(rows[i - 1], rows[i], max(energy, rows[0][0]))


def check(z, rows, jumps):
    for i in range(CHECK_POINTS + 1):
        energy = LOW * (HIGH / LOW) ** (i / CHECK_POINTS)
        if any(abs(energy / pair[0] - 1.0) < CHECK_DISTANCE for pair in jumps):
            continue
        error = abs(interpolate(rows, energy) / cross_section(z, energy) - 1.0)
        if error > CHECK_TOLERANCE:
            sys.exit("Z=%d: interpolation off by %.3g %% at %r keV" % (z, 100 * error, energy))


def write_table(out, tables):
    version = xraylib.__version__
    lines = [
        "// Generated by tools/export_xray_cross_sections.py from xraylib %s; do not edit." % version,
        "// Total X-ray attenuation cross-section (photoabsorption, coherent and incoherent",
        "// scattering) of the elements H to U: rows of energy (keV, strictly ascending) and",
        "// cross-section (barn per atom), log-log linear between rows; an absorption edge is",
        "// two rows less than 1e-9 of their energy apart. No value outside %r to %r keV." % (LOW, HIGH),
        "#define QUARNEL_XRAY_CROSS_SECTIONS_SOURCE \"xraylib %s\"" % version,
        "constexpr XrayCrossSectionRow kXrayCrossSectionRows[] = {",
    ]
    index = []
    first = 0
    for z, rows in tables:
        lines.append("    // %s" % xraylib.AtomicNumberToSymbol(z))
        for energy, barn in rows:
            lines.append("    {%r, %r}," % (energy, barn))
        index.append((z, first, len(rows)))
        first += len(rows)
    lines.append("};")
    lines.append("constexpr XrayTableRef kXrayCrossSectionTables[] = {")
    lines.extend("    {%d, %d, %d}," % entry for entry in index)
    lines.append("};")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def write_reference(out, edges_of):
    lines = ["# formula\tdensity\tenergy_keV\tattenuation_length_cm  (xraylib %s CS_Total_CP, energies at least "
             "1 %% away from the elements' edges)" % xraylib.__version__]
    for formula, density in REFERENCE_MATERIALS:
        elements = xraylib.CompoundParser(formula)["Elements"]
        near = [pair[1] for z in elements for pair in edges_of[z]]
        for energy in REFERENCE_ENERGIES:
            if any(abs(energy / edge - 1.0) < REFERENCE_EDGE_DISTANCE for edge in near):
                continue
            length = 1.0 / (density * xraylib.CS_Total_CP(formula, energy))
            lines.append("%s\t%r\t%r\t%r" % (formula, density, energy, length))
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    table_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "quarnel", "core", "xray_cross_sections.inc")
    reference_path = (sys.argv[2] if len(sys.argv) > 2
                      else os.path.join(root, "tests", "data", "xray_attenuation_reference.tsv"))
    tables = []
    edges_of = {}
    for z in range(1, LAST_ELEMENT + 1):
        rows, jumps = table(z)
        check(z, rows, jumps)
        tables.append((z, rows))
        edges_of[z] = jumps
    write_table(table_path, tables)
    write_reference(reference_path, edges_of)


if __name__ == "__main__":
    main()
