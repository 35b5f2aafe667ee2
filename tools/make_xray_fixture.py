#!/usr/bin/python3
"""Write the reference tables of X-ray scattering, computed with the
periodictable package, for the X-ray tests:

  tests/data/xray_reference.tsv       X-ray SLDs and electron densities of
                                      formulas at several energies
  tests/data/xray_line_reference.tsv  K-alpha wavelength and energy of each
                                      anode the package lists
  tests/data/xray_edge_reference.tsv  transmission of slabs over 5 to 30 keV
                                      on both sides of their absorption edges

Usage: /usr/bin/python3 tools/make_xray_fixture.py [output folder]

The formulas are the compounds of tools/make_sld_fixture.py whose atoms all
have a scattering factor table, every element with a table at its density,
and polymers, glasses and multilayer materials. Each is evaluated at the Cu
and Mo K-alpha lines (the energy the package takes for the line's
wavelength); absorbers are evaluated as well on both sides of their
absorption edges. Each line of xray_reference.tsv holds the formula, the
density (g/cm3), the energy (keV), the real and imaginary SLD (10^-6 1/A^2) as
the package's xray_sld gives them, and the electron density (electrons per
A^3: the atomic numbers weighted by the counts, times the formula units per
volume). The package's own Avogadro constant is replaced, on the module that
computes, by the exact SI value 6.02214076e23 that the program uses.

Each line of xray_edge_reference.tsv holds a slab (formula, density, thickness
in mm), an energy, its real and imaginary SLD, its transmission, and the
symbol of the element whose absorption edge lies at that energy ("-" for
none). The energies are the band's ends, the Cu K-alpha line and both rows of
every absorption edge of the slab's elements inside the band: two rows of an
element's table less than 0.2 % of their energy apart across which f2 rises
by more than 10 % (the tables mark an edge so); the upper row is the edge.
The transmission is exp(-t mu) with the attenuation coefficient
mu = 4 pi beta / lambda of the package's index_of_refraction n = 1 - delta -
i beta.
"""
import math
import os
import sys

import periodictable
from periodictable import formulas, xsf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_sld_fixture  # noqa: E402  (the compounds of the SLD reference table)

N_A = 6.02214076e23
xsf.avogadro_number = N_A

MORE = [
    # (formula, density): polymers, glasses, water, multilayer and edge materials
    ("C3H6", 0.9), ("C2H4", 0.94), ("C2F4", 2.2), ("C10H8O4", 1.38), ("C22H10N2O5", 1.42),
    ("C6H10O5", 1.5), ("C3H4O2", 1.22), ("H2O", 0.9982), ("SiO2", 2.2), ("Si3N4", 3.17),
    ("Cu", 8.96), ("Fe", 7.874), ("Au", 19.3), ("Ag", 10.49), ("Cr", 7.19), ("Ta", 16.65),
    ("CuO", 6.31), ("Fe3O4", 5.17), ("FeSi", 6.1), ("NiFe", 8.6), ("AuCu3", 12.2),
    ("(C8H8)0.9(C8D8)0.1", 1.06), ("Ge", 5.32), ("Zr", 6.52), ("Cu2O", 6.0),
]

# (formula, density, energies keV) around absorption edges: Cu K 8.98,
# Fe K 7.11, Au L3 11.92, Si K 1.839.
EDGES = [
    ("Cu", 8.96, [8.97, 8.99]), ("CuO", 6.31, [8.97, 8.99]), ("Cu2O", 6.0, [8.97, 8.99]),
    ("Fe", 7.874, [7.10, 7.13]), ("Fe2O3", 5.24, [7.10, 7.13]), ("Fe3O4", 5.17, [7.10, 7.13]),
    ("Au", 19.32, [11.90, 11.93, 11.95]), ("AuCu3", 12.2, [8.97, 8.99, 11.90, 11.95]),
    ("Si", 2.33, [1.80, 1.85, 1.9]), ("SiO2", 2.65, [1.80, 1.85]),
]


def has_tables(formula):
    return all(atom.xray.sftable is not None for atom in formula.atoms)


def electron_density(formula, density):
    mass = sum(atom.mass * count for atom, count in formula.atoms.items())
    electrons = sum(atom.number * count for atom, count in formula.atoms.items())
    if mass == 0 or density == 0:
        return 0.0
    return density / mass * N_A * 1e-24 * electrons


def line(text, density, energy):
    formula = formulas.formula(text)
    rho, irho = xsf.xray_sld(formula, density=density, energy=energy)
    values = [density, energy, rho, irho, electron_density(formula, density)]
    if not all(math.isfinite(float(v)) for v in values):
        sys.exit("%s at %r keV: not a finite number" % (text, energy))
    return "\t".join([text] + [repr(float(v)) for v in values])


# (formula, density, thickness mm) of the slabs over the band BAND keV.
SLABS = [("Cu", 8.96, 0.01), ("Fe", 7.874, 0.01), ("Au", 19.32, 0.002), ("GaAs", 5.32, 0.05),
         ("Gd2O3", 7.407, 0.01)]
BAND = (5.0, 30.0)


def edge_rows(formula, low, high):
    """(energy, symbol of the edge or '-') of both rows of each edge in the band."""
    out = []
    for atom in formula.atoms:
        table = atom.xray.sftable
        for a, b in zip(table.T[:-1], table.T[1:]):
            if not (low <= b[0] <= high and b[0] - a[0] < 2e-3 * a[0] and b[2] > 1.1 * a[2]):
                continue
            out += [(float(a[0]), "-"), (float(b[0]), atom.symbol)]
    return out


def slab_line(text, density, thickness_mm, energy, edge):
    formula = formulas.formula(text)
    rho, irho = xsf.xray_sld(formula, density=density, energy=energy)
    n = xsf.index_of_refraction(formula, density=density, energy=energy)
    wavelength = float(xsf.xray_wavelength(energy))
    mu = 4 * math.pi * abs(float(n.imag)) / wavelength * 1e8    # 1/cm
    transmission = math.exp(-thickness_mm / 10 * mu)
    values = [density, thickness_mm, energy, rho, irho, transmission]
    if not all(math.isfinite(float(v)) for v in values):
        sys.exit("%s at %r keV: not a finite number" % (text, energy))
    return "\t".join([text] + [repr(float(v)) for v in values] + [edge])


def materials():
    rows = []
    for el in periodictable.elements:
        if el.number > 0 and el.xray.sftable is not None and el.density:
            rows.append((el.symbol, el.density))
    rows += [(t, d) for t, d in make_sld_fixture.COMPOUNDS if has_tables(formulas.formula(t))]
    rows += MORE
    seen = set()
    return [r for r in rows if not (r in seen or seen.add(r))]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "tests", "data")
    version = periodictable.__version__
    cu = float(xsf.xray_energy(periodictable.Cu.K_alpha))
    mo = float(xsf.xray_energy(periodictable.Mo.K_alpha))
    lines = ["# formula\tdensity\tenergy_keV\treal\timaginary\telectron_density"
             "  (periodictable %s, N_A = 6.02214076e23)" % version]
    for text, density in materials():
        for energy in (cu, mo):
            lines.append(line(text, density, energy))
    for text, density, energies in EDGES:
        for energy in energies:
            lines.append(line(text, density, energy))
    with open(os.path.join(folder, "xray_reference.tsv"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")

    lines = ["# anode\twavelength_A\tenergy_keV  (periodictable %s)" % version]
    for el in periodictable.elements:
        if el.number > 0 and getattr(el, "K_alpha", None) is not None:
            lines.append("%s\t%r\t%r" % (el.symbol, float(el.K_alpha), float(xsf.xray_energy(el.K_alpha))))
    with open(os.path.join(folder, "xray_line_reference.tsv"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")

    lines = ["# formula\tdensity\tthickness_mm\tenergy_keV\treal\timaginary\ttransmission\tedge"
             "  (periodictable %s, N_A = 6.02214076e23)" % version]
    for text, density, thickness in SLABS:
        rows = [(BAND[0], "-"), (cu, "-"), (BAND[1], "-")] + edge_rows(formulas.formula(text), *BAND)
        for energy, edge in sorted(rows):
            lines.append(slab_line(text, density, thickness, energy, edge))
    with open(os.path.join(folder, "xray_edge_reference.tsv"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
