#!/usr/bin/python3
"""Write tests/data/formula_sld_reference.tsv: reference formula masses and SLDs
computed with the periodictable package, for the formula SLD tests.

Usage: /usr/bin/python3 tools/make_sld_fixture.py [output path]

Each line holds a formula, the density (g/cm3) it is evaluated at, the formula
mass (g/mol) and the real, imaginary and incoherent SLD (10^-6 1/A^2) at the
package's default wavelength of 1.798 A. The package's own Avogadro constant
(6.02214179e23) is replaced by the exact SI value 6.02214076e23 that the
program uses, so the references differ from the package's output by that
factor only.
"""
import os
import sys

import periodictable
from periodictable import formulas, nsf

# The package gives an atom with an energy-dependent scattering length table
# (Sm, Eu, Gd, Er, Yb, Lu and some isotopes) the total scattering cross-section
# 4*pi*|b_c(lambda)|^2/100 with no incoherent part; importing incoherent_mend
# patches its per-atom scattering to add the tabulated incoherent cross-section,
# as the program does, so that these references hold the mended values.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import incoherent_mend  # noqa: E402,F401

nsf.avogadro_number = 6.02214076e23

COMPOUNDS = [
    # (formula, density)
    ("H2O", 1.0), ("D2O", 1.107), ("H2O", 0.997), ("HDO", 1.05), ("T2O", 1.2),
    ("(H2O)0.50(D2O)0.50", 1.0525), ("(H2O)0.08(D2O)0.92", 1.1), ("H[1]2O", 1.0),
    ("Fe2O3", 5.24), ("Fe3O4", 5.17), ("SiO2", 2.65), ("Si", 2.33), ("Al2O3", 3.95),
    ("TiO2", 4.23), ("MgO", 3.58), ("CaCO3", 2.71), ("NaCl", 2.165), ("KBr", 2.75),
    ("C8H8", 1.05), ("C8D8", 1.13), ("C5H8O2", 1.18), ("C5D8O2", 1.28), ("C2H6OSi", 0.97),
    ("Au", 19.32), ("Pt", 21.45), ("Pb", 11.34), ("U", 19.1), ("UO2", 10.97), ("Bi", 9.78),
    ("W", 19.25), ("Ta2O5", 8.2), ("Th", 11.7), ("Pu", 19.8),
    ("B[10]", 2.34), ("B[11]", 2.34), ("B", 2.34), ("B[11]4C", 2.52), ("B[10]4C", 2.4), ("B4C", 2.52),
    ("Fe0.85(B[11]4C)0.15", 7.2), ("Fe0.85(B4C)0.15", 7.2), ("Cd", 8.65), ("CdTe", 5.85), ("Cd[113]", 8.7),
    ("Sm", 7.52), ("Sm2O3", 8.35), ("Sm[149]", 7.6), ("Gd", 7.9), ("Gd2O3", 7.41), ("Gd[155]", 7.8),
    ("Gd[157]", 7.9), ("Gd[158]", 7.93), ("Eu", 5.24), ("Eu[151]", 5.2), ("Eu2O3", 7.4),
    ("Yb[168]", 6.7), ("Hg[196]", 13.5), ("Hg[199]", 13.5), ("He[3]", 0.125), ("Li[6]F", 2.5),
    ("Li[7]", 0.53), ("Ni[58]", 8.9), ("Ni[62]", 9.1), ("Ti[48]", 4.5), ("Fe[57]", 7.9), ("Fe[56]", 7.87),
    ("Gd[157]2O3", 7.5), ("(Gd[155]0.5Gd[157]0.5)2O3", 7.5), ("SmCo5", 8.3), ("Nd2Fe14B", 7.6),
    ("((Fe2O3)2(SiO2)3)0.5", 3.9), ("(((H2O)2)3)4", 1.0), ("Ca10(PO4)6(OH)2", 3.16),
    ("CuSO4(H2O)5", 2.286), ("(CH3)2SO", 1.1), ("Mo0.4Si0.6", 5.0), ("(Mo)0.25(Si)0.75", 4.3),
    ("(Fe)0.00(Si)1.00", 2.33), ("(Fe)1.00(Si)0.00", 7.87), ("Fe(Si)0.0", 7.87), ("Fe0.0Si", 2.33),
    ("Fe0.5Co0.5", 8.3), ("Ni0.8Fe0.2", 8.7), ("Co0.9Fe0.1", 8.8), ("Fe0.123456789Ni0.876543211", 8.8),
    ("La0.7Sr0.3MnO3", 6.4), ("YBa2Cu3O7", 6.38), ("GaAs", 5.32), ("InP", 4.81), ("C60", 1.65),
    ("Fe2O3", 0.0), ("H2O", 0.0), ("V", 6.0), ("VNb", 7.0), ("Mn", 7.21), ("Cr", 7.19), ("Co", 8.9),
    ("Ni", 8.9), ("Dy", 8.55), ("Tb", 8.23), ("Ho", 8.8), ("Er", 9.07), ("Ar", 0.0017),
    ("Xe", 0.0059), ("Kr", 0.0037), ("LiNbO3", 4.65), ("BaTiO3", 6.02), ("SrTiO3", 5.12),
]

# Formulas with every count scaled by an extreme factor: (text as written,
# formula, factor, density). The package reads no exponents in counts, so the
# scaled formula is built from the atom counts. Its SLD computation also
# underflows for formula units as small as Fe1e-300 (it gives 9.5635 for iron
# at 7.874 g/cm3), so the SLDs of these rows come from the same formula
# normalised to a largest count of 1, which has the same proportions and hence
# the same SLD; the mass is that of the scaled formula.
SCALED = [
    ("Fe1e-300", "Fe", 1e-300, 7.874),
    ("(Fe2O3)1e-200", "Fe2O3", 1e-200, 5.24),
    ("(H2O)1e200", "H2O", 1e200, 1.0),
]


def write_line(lines, text, density, f=None, sld_formula=None):
    f = f if f is not None else formulas.formula(text)
    sld_formula = sld_formula if sld_formula is not None else f
    (re_sld, im_sld, inc_sld), _, _ = nsf.neutron_scattering(sld_formula, density=density)
    lines.append("\t".join([text, repr(float(density)), repr(float(f.mass)),
                            repr(float(re_sld)), repr(float(im_sld)), repr(float(inc_sld))]))


def scaled_formula(text, factor):
    atoms = formulas.formula(text).atoms
    largest = max(atoms.values())
    return (formulas.formula({atom: count * factor for atom, count in atoms.items()}),
            formulas.formula({atom: count / largest for atom, count in atoms.items()}))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "tests", "data", "formula_sld_reference.tsv")
    lines = ["# formula\tdensity\tmass\treal\timaginary\tincoherent  (periodictable %s, N_A = 6.02214076e23)"
             % periodictable.__version__]
    # Every element that the package can give an SLD for, at its tabulated density.
    for el in periodictable.elements:
        if el.number == 0 or not el.neutron.has_sld():
            continue
        write_line(lines, el.symbol, el.density)
    for text, density in COMPOUNDS:
        write_line(lines, text, density)
    for text, base, factor, density in SCALED:
        scaled, normalised = scaled_formula(base, factor)
        write_line(lines, text, density, scaled, normalised)
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
