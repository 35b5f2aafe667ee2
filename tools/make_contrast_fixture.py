#!/usr/bin/python3
"""Write tests/data/contrast_reference.tsv: reference densities and SLDs of two
materials mixed by formula units with their volumes adding up (ideal mixing),
and the fractions at which such mixtures match a third material, computed with
the periodictable package, for the contrast-match tests.

Usage: /usr/bin/python3 tools/make_contrast_fixture.py [output path]

Lines of kind "mix": base formula, its density, additive formula, its density
(g/cm3), the fraction f of formula units of the additive, then the density
of (1 - f) base + f additive (g/cm3) and its real SLD (10^-6 1/A^2) at 1.798 A.
The package mixes by volume ("x%vol A@d // B@d"); the volume fraction of f
formula units is f V_add / ((1 - f) V_base + f V_add), V the molar volume.

Lines of kind "match": base, its density, additive, its density, the matched
material and its density, then the volume fraction of the additive at which
the mixture's SLD equals the matched material's (linear in the volume
fraction under ideal mixing) and the same point as a fraction of formula
units. The package's own Avogadro constant is replaced by the exact SI value
6.02214076e23 that the program uses.
"""
import os
import sys

import periodictable
from periodictable import formulas, nsf

nsf.avogadro_number = 6.02214076e23
formulas.avogadro_number = 6.02214076e23

MIXES = [
    ("H2O", 1.0, "D2O", 1.105, 0.25),
    ("H2O", 1.0, "D2O", 1.105, 0.5),
    ("Fe", 7.874, "Si", 2.33, 0.5),
    ("Fe", 7.87, "B[11]4C", 2.52, 0.3),
    ("Ni", 8.9, "Ti", 4.506, 0.75),
]

MATCHES = [
    ("H2O", 1.0, "D2O", 1.105, "Si", 2.33),
    ("H2O", 1.0, "D2O", 1.105, "SiO2", 2.2),
    ("Ni", 8.9, "Ti", 4.506, "Si", 2.33),
]


def molar_volume(text, density):
    return formulas.formula(text).mass / density


def volume_fraction(base, base_density, additive, add_density, f):
    v_base = (1 - f) * molar_volume(base, base_density)
    v_add = f * molar_volume(additive, add_density)
    return v_add / (v_base + v_add)


def mixture(base, base_density, additive, add_density, phi):
    return formulas.formula("%r%%vol %s@%ri // %s@%ri" % (100 * phi, additive, add_density, base, base_density))


def sld(f, density):
    return nsf.neutron_scattering(f, density=density)[0][0]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "tests", "data", "contrast_reference.tsv")
    lines = ["# mix: base\tdensity\tadditive\tdensity\tf\tmixture density\treal SLD",
             "# match: base\tdensity\tadditive\tdensity\tmatched\tdensity\tvolume fraction\tformula-unit fraction",
             "# (periodictable %s, N_A = 6.02214076e23)" % periodictable.__version__]
    for base, base_density, additive, add_density, f in MIXES:
        phi = volume_fraction(base, base_density, additive, add_density, f)
        m = mixture(base, base_density, additive, add_density, phi)
        lines.append("\t".join(["mix", base, repr(base_density), additive, repr(add_density), repr(f),
                                repr(float(m.density)), repr(float(sld(m, m.density)))]))
    for base, base_density, additive, add_density, matched, matched_density in MATCHES:
        s_base = sld(formulas.formula(base), base_density)
        s_add = sld(formulas.formula(additive), add_density)
        target = sld(formulas.formula(matched), matched_density)
        phi = (target - s_base) / (s_add - s_base)
        # The formula-unit fraction of that volume fraction.
        v_base = molar_volume(base, base_density)
        v_add = molar_volume(additive, add_density)
        f = (phi / v_add) / (phi / v_add + (1 - phi) / v_base)
        lines.append("\t".join(["match", base, repr(base_density), additive, repr(add_density), matched,
                                repr(matched_density), repr(float(phi)), repr(float(f))]))
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
