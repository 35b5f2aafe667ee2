#!/usr/bin/python3
"""Write tests/data/mixture_reference.tsv: reference atom counts, densities and
SLDs of mixtures and other formulas of the full grammar, computed with the
periodictable package, for the formula parser tests.

Usage: /usr/bin/python3 tools/make_mixture_fixture.py [output path]

Each line holds the formula text as typed, the density (g/cm3) the package
gives it, the formula mass (g/mol), the real, imaginary and incoherent SLD
(10^-6 1/A^2) at that density and the package's default wavelength of 1.798 A,
and the atom counts as "Sym:count" or "Sym[A]:count", with an ion's charge
after it ("Na{+}:1.0", "O{2-}:4.0"), separated by spaces. The
package's own Avogadro constant is replaced by the exact SI value
6.02214076e23 that the program uses.
"""
import os
import re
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
formulas.avogadro_number = 6.02214076e23

MIXTURES = [
    # by volume
    "50%vol H2O@1 // D2O@1.1",
    "20%vol D2O@1.107 // H2O@1",
    "8%vol D2O@1.107 // H2O@1",
    "92%vol D2O@1.107 // H2O@1",
    "38%v D2O@1.107 // H2O@1",
    "10%volume C2H6O@0.789 // H2O@1",
    "30%vol D2O@1.107 // 20% C2H6O@0.789 // H2O@1",
    "25%vol D2O@1.107 // 25%vol C6H6@0.877 // 25%vol C6D6@0.95 // H2O@1",
    "50%vol H2O@1n // D2O@1.1n",
    "50%vol D2O@1n // H2O@1i",
    "33.3%vol SiO2@2.65 // Si@2.33",
    "15%vol Fe // Ni",
    "50%vol (CH2)@0.92 // (CD2)@1.0",
    # by weight
    "50%wt Co // Ti",
    "50%w Co // 20% Ni // Ti",
    "10%mass NaCl // H2O",
    "10%wt NaCl@2.16 // H2O@1",
    "5%m Gd2O3@7.41 // SiO2@2.2",
    "2.5%weight B[10]4C@2.4 // Al",
    "40%wt Fe // 30%wt Ni // Co",
    "70%wt C8H8@1.05 // C8D8@1.13",
    "1%wt Li[6]F@2.5 // C2H4@0.93",
    "12.5%wt H2O // D2O",
    "60%wt Au // Ag",
    # absolute amounts
    "5g NaCl@2.16 // 50g H2O@1",
    "5g NaCl@2.16 // 50mL H2O@1",
    "250mg KBr@2.75 // 1mL D2O@1.107",
    "1kg Fe // 20g C@2.2",
    "3ug Au // 2ng Ag",
    "10uL D2O@1.107 // 90uL H2O@1",
    "2nL C2H6O@0.789 // 1mg H2O@1",
    "5 g NaCl@2.16 // 50 mL H2O@1",
    # layers
    "5nm Si // 3nm Ni",
    "10nm SiO2@2.2 // 2nm Ti // 100nm Au",
    "1um Al2O3@3.95 // 1mm Si",
    # natural and isotope densities, '+' between parts, leading counts
    "D2O@1n",
    "D2O@1.0i",
    "C8D8@1.05n",
    "B[10]4C@2.52n",
    "Ni[58]@8.9n",
    "CaCO3+6H2O",
    "CaCO3+6H2O@1.77",
    "6H2O",
    "CuSO4 5H2O@2.286",
    "2H2 O",
    "(CH3)2SO+2D2O@1.2",
    "H2O + D2O@1.05",
    "Fe2O3+3.5SiO2",
    # nested, with isotopes
    "50%wt (20%vol D2O@1.107 // H2O@1) // C2H6O@0.789",
    "(20%vol D2O@1.107 // H2O@1)@1.03",
    "(20%vol D2O@1.107 // H2O@1)@1.03n",
    "10%vol (50%wt B[10]4C@2.4 // Al) // Fe",
    "30%wt (5g NaCl@2.16 // 50mL H2O@1) // (40%vol D2O@1.107 // H2O@1)",
    "5g (50%vol H2O@1 // D2O@1.1) // 1g NaCl@2.16",
    "20%vol (10%wt Gd2O3@7.41 // SiO2@2.2) // (50%vol C8H8@1.05 // C8D8@1.13)",
    "50%vol (50%vol (50%vol H2O@1 // D2O@1.107) // C6H6@0.877) // C6D6@0.95",
    "10%wt Ni[58]@8.9 // Ni[62]@9.1",
    "25%vol He[3]@0.125 // He[4]@0.145",
    "40%wt Fe0.85(B[11]4C)0.15@7.2 // Fe",
    # ions: the charge changes the atom's mass by the electron masses
    "Na{+}Cl{-}",
    "Na{+}Cl{-}@2.16",
    "P{5+}O{2-}4@2.1",
    "Fe{3+}",
    "Fe[56]{2+}O{2-}@5.7",
    "P{5+}O{2-}4@2n",
    "Ca{2+}(C{4+}O{2-}3)@2.71",
    "Al{3+}2O{2-}3 + 6H2O@2.4",
    "10%wt Na{+}Cl{-}@2.16 // H2O@1",
    # percentages written after the number
    "10wt% Fe // 15% Co // Ni",
    "10wt% Fe // 15wt% Co // Ni",
    "20vol% (10wt% NaCl@2.16 // H2O@1) // D2O@1n",
    "38 vol% D2O@1.107 // H2O@1",
    "5weight% Gd2O3@7.41 // SiO2@2.2",
    "30v% D2O@1.107 // 20% C2H6O@0.789 // H2O@1",
    "50mass% (25volume% H2O@1 // D2O@1.1) // (10w% Fe // Ni)",
]

# With "@densityn" the package takes an ion's own atom as the natural one, so
# an ion of an isotope ("D{+}") would keep its isotope: no row has one.

# The package in use reads percentages only before the word ("10%wt"); a
# percentage written after the number ("10wt%") means the same, so those rows
# are computed from their prefix form.
POSTFIX = re.compile(r"([0-9.])(\s*)(weight|volume|mass|wt|vol|w|m|v)%")


def prefix_form(text):
    return POSTFIX.sub(lambda m: m.group(1) + m.group(2) + "%" + m.group(3), text)


def atom_symbol(atom):
    charge = getattr(atom, "charge", 0)
    if charge:
        sign = "+" if charge > 0 else "-"
        return atom_symbol(atom.element) + "{" + (str(abs(charge)) if abs(charge) > 1 else "") + sign + "}"
    if hasattr(atom, "isotope") and atom is not atom.element:
        return "%s[%d]" % (atom.symbol if atom.symbol not in ("D", "T") else "H", atom.isotope)
    return atom.symbol


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "tests", "data", "mixture_reference.tsv")
    lines = ["# formula\tdensity\tmass\treal\timaginary\tincoherent\tatoms  (periodictable %s, N_A = 6.02214076e23)"
             % periodictable.__version__]
    for text in MIXTURES:
        f = formulas.formula(prefix_form(text))
        density = f.density
        (re_sld, im_sld, inc_sld), _, _ = nsf.neutron_scattering(f, density=1.0 if density is None else density)
        atoms = " ".join("%s:%r" % (atom_symbol(atom), float(count)) for atom, count in f.atoms.items())
        density_text = "none" if density is None else repr(float(density))
        lines.append("\t".join([text, density_text, repr(float(f.mass)), repr(float(re_sld)), repr(float(im_sld)),
                                repr(float(inc_sld)), atoms]))
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
