#!/usr/bin/python3
"""Write the reference tables of neutron scattering at other wavelengths than
1.798 A, computed with the periodictable package, for the scattering tests:

  tests/data/scattering_reference.tsv  SLDs, cross-sections and penetration
                                       depths of formulas at several wavelengths
  tests/data/neutron_energy_reference.tsv  wavelength, energy and speed of a
                                       neutron
  tests/data/incoherent_reference.tsv  the tabulated incoherent cross-section
                                       of every atom with an energy-dependent
                                       scattering length

Usage: /usr/bin/python3 tools/make_scattering_fixture.py [output folder]

The formulas are those of tools/make_sld_fixture.py (every element at its
tabulated density, the compounds and the scaled formulas), every atom that the
package gives an energy-dependent scattering length table (found in the
package) at its density, and further absorbers and their compounds. Each line
of scattering_reference.tsv holds the formula, the density (g/cm3), the
wavelength (A), the real, imaginary and incoherent SLD (10^-6 1/A^2), the
coherent, absorption and incoherent macroscopic cross-sections (1/cm) and the
1/e penetration depth (cm; inf where nothing attenuates), as the package's
neutron_scattering gives them. The package's own Avogadro constant is
replaced by the exact SI value 6.02214076e23 that the program uses.

Each line of incoherent_reference.tsv holds an atom with an energy-dependent
scattering length table and its tabulated incoherent cross-section (barn), the
part of its total scattering cross-section that the mend adds at every
wavelength.

Each line of neutron_energy_reference.tsv holds a wavelength (A), the energy
(meV) of a neutron of that wavelength and its speed (m/s); the rows in the
second half start from the energy and take the package's wavelength for it.
"""
import os
import sys

import periodictable
from periodictable import formulas, nsf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The package gives an atom with an energy-dependent scattering length table
# (Sm, Eu, Gd, Er, Yb, Lu and some isotopes) the total scattering cross-section
# 4*pi*|b_c(lambda)|^2/100 with no incoherent part; importing incoherent_mend
# patches its per-atom scattering to add the tabulated incoherent cross-section,
# as the program does, so that these references hold the mended values.
import incoherent_mend  # noqa: E402
import make_sld_fixture  # noqa: E402  (the formulas of the SLD reference table)

nsf.avogadro_number = 6.02214076e23
formulas.avogadro_number = 6.02214076e23

# Below the start of every table, inside them, at the tabulated wavelength,
# and beyond the end of every table.
WAVELENGTHS = [0.25, 0.5, 1.0, 1.798, 2.5, 4.0, 6.0, 10.0, 20.0]

ABSORBERS = [
    # (formula, density): strong absorbers, resonant isotopes and their compounds
    ("Gd", 7.9), ("Sm", 7.52), ("Eu", 5.24), ("Cd", 8.65), ("B[10]", 2.34), ("Li[6]", 0.46),
    ("He[3]", 0.125), ("He[3]", 0.000125), ("Gd[155]", 7.8), ("Gd[157]", 7.9), ("Sm[149]", 7.6),
    ("Dy[164]", 8.6), ("Lu[176]", 9.9), ("Yb[168]", 6.7), ("Er[167]", 9.1), ("Eu[151]", 5.2),
    ("Gd2O3", 7.41), ("Sm2O3", 8.35), ("Eu2O3", 7.4), ("CdTe", 5.85), ("B[10]4C", 2.4), ("Li[6]F", 2.5),
    ("Gd3Ga5O12", 7.08), ("Dy[164]2O3", 8.2), ("Lu2O3", 9.42), ("Yb2O3", 9.17), ("Er2O3", 8.64),
    ("Sm[149]2O3", 8.3), ("Gd[157]2O3", 7.5), ("Li[6]2CO3", 2.1), ("(Gd2O3)0.01(H2O)0.99", 1.02),
    ("Fe0.99Gd[157]0.01", 7.9), ("CdWO4", 7.9), ("Gd[155]Gd[157]O3", 7.5), ("Cd0.5Gd0.5", 8.3),
]

ENERGY_WAVELENGTHS = [0.1, 0.5, 1.0, 1.798, 2.5, 4.0, 6.0, 10.0, 20.0, 100.0]
ENERGIES = [0.01, 0.8, 5.0, 14.7, 25.3, 81.8, 1000.0]


def tabulated_items():
    """(formula symbol, element or isotope) of every atom with an energy-dependent table."""
    items = []
    for element in periodictable.elements:
        for item, is_isotope in [(element, False)] + [(iso, True) for iso in element]:
            if getattr(item.neutron, "nsf_table", None) is None:
                continue
            symbol = "%s[%d]" % (element.symbol, item.isotope) if is_isotope else element.symbol
            items.append((symbol, item))
    return items


def tabulated_atoms():
    """(formula symbol, density) of every atom with an energy-dependent table."""
    return [(symbol, item.density) for symbol, item in tabulated_items()]


def scattering_line(text, density, wavelength, sld_formula):
    (re_sld, im_sld, inc_sld), (coh_xs, abs_xs, inc_xs), penetration = nsf.neutron_scattering(
        sld_formula, density=density, wavelength=wavelength)
    values = [density, wavelength, re_sld, im_sld, inc_sld, coh_xs, abs_xs, inc_xs, penetration]
    return "\t".join([text] + [repr(float(v)) for v in values])


def materials():
    """(text, density, formula that the package computes) of every row, each
    formula and density once."""
    rows = []
    for el in periodictable.elements:
        if el.number == 0 or not el.neutron.has_sld():
            continue
        rows.append((el.symbol, el.density, formulas.formula(el.symbol)))
    for text, density in make_sld_fixture.COMPOUNDS + tabulated_atoms() + ABSORBERS:
        rows.append((text, density, formulas.formula(text)))
    for text, base, factor, density in make_sld_fixture.SCALED:
        _, normalised = make_sld_fixture.scaled_formula(base, factor)
        rows.append((text, density, normalised))
    seen = set()
    unique = []
    for text, density, formula in rows:
        if (text, density) not in seen:
            seen.add((text, density))
            unique.append((text, density, formula))
    return unique


def write_scattering(out):
    lines = ["# formula\tdensity\twavelength\treal\timaginary\tincoherent\tcoherent_xs\tabsorption_xs"
             "\tincoherent_xs\tpenetration  (periodictable %s, N_A = 6.02214076e23)" % periodictable.__version__]
    for text, density, formula in materials():
        for wavelength in WAVELENGTHS:
            lines.append(scattering_line(text, density, wavelength, formula))
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def write_energies(out):
    lines = ["# wavelength\tenergy_meV\tspeed_m_s  (periodictable %s)" % periodictable.__version__]
    wavelengths = [(w, float(nsf.neutron_energy(w))) for w in ENERGY_WAVELENGTHS]
    wavelengths += [(float(nsf.neutron_wavelength(e)), e) for e in ENERGIES]
    for wavelength, energy in wavelengths:
        speed = nsf.VELOCITY_FACTOR / wavelength
        # The package's own inverse of the speed gives the wavelength back.
        assert abs(nsf.neutron_wavelength_from_velocity(speed) - wavelength) <= 1e-12 * wavelength
        lines.append("\t".join(repr(float(v)) for v in (wavelength, energy, speed)))
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def write_incoherent(out):
    lines = ["# formula\tincoherent_barn  (periodictable %s, tabulated)" % periodictable.__version__]
    for symbol, item in tabulated_items():
        lines.append("%s\t%r" % (symbol, incoherent_mend.tabulated_incoherent(item.neutron)))
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "tests", "data")
    write_scattering(os.path.join(folder, "scattering_reference.tsv"))
    write_energies(os.path.join(folder, "neutron_energy_reference.tsv"))
    write_incoherent(os.path.join(folder, "incoherent_reference.tsv"))


if __name__ == "__main__":
    main()
