#!/usr/bin/python3
"""Write tests/data/solvent_reference.tsv: SLDs of buffered H2O/D2O solvents
(salts, sugars and other additives dissolved in the water), computed with the
formula tools of the periodictable package, for the biomolecule tests.

Usage: /usr/bin/python3 tools/make_solvent_fixture.py [output path]

A solution is built per litre: each additive of concentration c (mol/L),
molar mass M and pure density rho takes the volume c*M/rho (cm3), and water
fills the rest of the litre, as H2O at the given density and D2O at the same
number density (the package's "D2O@0.9982n"), split by volume at the D2O
fraction x. The package's mix_by_volume mixes the parts at those volumes and
its nsf.neutron_sld gives the SLD of the mixture at its density.

Densities: glycerol and sucrose take the NIST density of the xraylib package
(the program's material library is exported from it); the other additives
carry the density a user would type (a number after "@" or in the density
field), written in the row.

Rows: "solution", the water's density (g/cm3), the additives as
"text|mol/L|typed density" joined by ";" (the density empty when the text or
the library brings one; the field "-" for pure water), the D2O fraction x of
the water, the real SLD (10^-6 1/A^2); "xray", the water's density, the
additives as above, an X-ray energy (keV), the real and imaginary X-ray SLD
of the solution in H2O (10^-6 1/A^2) from the package's xsf.xray_sld (D2O
changes no electron).

The package's Avogadro constant is replaced, on the modules that compute, by
the exact SI value 6.02214076e23 that the program uses.
"""
import os
import sys

import periodictable
import xraylib
from periodictable import formulas, nsf, xsf

N_A = 6.02214076e23
nsf.avogadro_number = N_A
formulas.avogadro_number = N_A
xsf.avogadro_number = N_A


def library_density(name):
    return xraylib.GetCompoundDataNISTByName(name)["density"]


# What the user's text stands for: (formula, density or None for the typed one).
ADDITIVES = {
    "NaCl": ("NaCl", None),
    "KCl": ("KCl", None),
    "Tris": ("C4H11NO3", None),
    "glycerol": ("C3H8O3", library_density("Glycerol")),
    "sucrose": ("C12H22O11", library_density("Sucrose")),
    # A formula of the same composition as a library material takes its density.
    "C3H8O3": ("C3H8O3", library_density("Glycerol")),
    # Densities written into the formula.
    "CaCl2@2.15": ("CaCl2", 2.15),
    "C3H5D3O3@1.30": ("C3H5D3O3", 1.30),
    "NaCl@2.165": ("NaCl", 2.165),
}

# (water density, [(text, mol/L, typed density or None)]).
SOLUTIONS = [
    (0.9982, []),
    (0.9982, [("NaCl", 0.15, 2.165)]),
    (0.9982, [("KCl", 0.1, 1.984), ("Tris", 0.05, 1.35)]),
    (0.9982, [("glycerol", 2.0, None)]),
    (0.9982, [("sucrose", 0.5, None)]),
    (0.9982, [("C3H8O3", 1.0, None)]),
    (0.9982, [("NaCl@2.165", 1.0, None), ("glycerol", 1.0, None), ("sucrose", 0.2, None)]),
    (0.9982, [("CaCl2@2.15", 0.5, None)]),
    (0.9982, [("C3H5D3O3@1.30", 3.0, None)]),
    (0.9982, [("glycerol", 13.0, None)]),
    (0.9982, [("NaCl", 1e-6, 2.165)]),
    (0.9970, [("NaCl", 0.5, 2.165), ("sucrose", 0.0, None)]),
]
FRACTIONS = [0.0, 1.0, 0.42]


def r(value):
    return repr(float(value))


def solution_mix(water_density, additives, x):
    parts = []
    volume = 0.0
    for text, molar, typed in additives:
        formula, density = ADDITIVES[text]
        density = typed if density is None else density
        f = formulas.formula(formula, density=density)
        v = molar * f.mass / density
        volume += v
        if v > 0:
            parts += [f, v]
    water = 1000.0 - volume
    h2o = formulas.formula("H2O@%rn" % water_density)
    d2o = formulas.formula("D2O@%rn" % water_density)
    if x < 1:
        parts += [h2o, water * (1 - x)]
    if x > 0:
        parts += [d2o, water * x]
    return formulas.mix_by_volume(*parts)


def solution_sld(water_density, additives, x):
    return nsf.neutron_sld(solution_mix(water_density, additives, x))[0]


# X-ray energies (keV) of the solvent's X-ray SLD: Cu and Mo K-alpha.
ENERGIES = [8.0415, 17.48]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "tests", "data", "solvent_reference.tsv")
    lines = ["# periodictable %s mix_by_volume and nsf, NIST densities of xraylib %s, N_A = 6.02214076e23; "
             "fields in tools/make_solvent_fixture.py" % (periodictable.__version__, xraylib.__version__)]
    for water_density, additives in SOLUTIONS:
        additive_field = ";".join("%s|%s|%s" % (text, r(molar), "" if typed is None else r(typed))
                        for text, molar, typed in additives) or "-"
        for x in FRACTIONS:
            lines.append("\t".join(["solution", r(water_density), additive_field, r(x),
                                    r(solution_sld(water_density, additives, x))]))
        mix = solution_mix(water_density, additives, 0.0)
        for energy in ENERGIES:
            real, imag = xsf.xray_sld(mix, density=mix.density, energy=energy)[:2]
            lines.append("\t".join(["xray", r(water_density), additive_field, r(energy), r(real), r(imag)]))
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
