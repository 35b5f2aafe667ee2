#!/usr/bin/python3
"""Write the reference table of the solvents and materials of reflectivity
stacks, computed with the periodictable package:

  tests/data/reflectivity_solvent_reference.tsv

Usage: /usr/bin/python3 tools/make_reflectivity_fixture.py [output folder]

Water is H2O of 0.9982 g/cm3 and D2O at the same number density of molecules
(its mass density in the ratio of the formula masses), mixed by volume;
contrast-matched silicon (CMSi) is the D2O fraction of that water whose
neutron SLD equals silicon's at 2.33 g/cm3. Each line holds a probe
("neutrons" with the wavelength in A, or "xrays" with the energy in keV), a
contrast (H2O, D2O, CMSi, or a D2O percentage such as 40), the solvent's
real and imaginary SLD (10^-6 1/A^2) and the D2O fraction. For X-rays the
fraction of CMSi is that of neutrons at 1.798 A: the same liquid.
Lines "material" hold a formula, its density, a moment (Bohr magnetons per
formula unit), the probe, and the real, imaginary and magnetic SLD of a
material layer.
"""
import os
import sys

from periodictable import formulas, nsf, xsf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import incoherent_mend  # noqa: E402,F401  (the export's cross-sections; the SLDs here do not use them)

N_A = 6.02214076e23
nsf.avogadro_number = N_A
xsf.avogadro_number = N_A
H2O_DENSITY = 0.9982
SI_DENSITY = 2.33
MU_B_FM = 2.695   # magnetic scattering length per Bohr magneton, fm


def sld(formula, density, probe, value):
    f = formulas.formula(formula)
    if probe == "neutrons":
        real, imag, _ = nsf.neutron_sld(f, density=density, wavelength=value)
    else:
        real, imag = xsf.xray_sld(f, density=density, energy=value)
    return real, imag


def water(probe, value):
    h2o, d2o = formulas.formula("H2O"), formulas.formula("D2O")
    d2o_density = H2O_DENSITY * d2o.mass / h2o.mass
    return sld("H2O", H2O_DENSITY, probe, value), sld("D2O", d2o_density, probe, value)


def cmsi_fraction(wavelength):
    (h, _), (d, _) = water("neutrons", wavelength)
    si = sld("Si", SI_DENSITY, "neutrons", wavelength)[0]
    return (si - h) / (d - h)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "tests", "data")
    import periodictable
    lines = ["# probe\tvalue\tcontrast\treal\timaginary\td2o_fraction  (periodictable %s, N_A = 6.02214076e23)"
             % periodictable.__version__]
    for probe, value in [("neutrons", 1.798), ("neutrons", 5.0), ("xrays", 8.041522080237366)]:
        (h, hi), (d, di) = water(probe, value)
        cmsi = cmsi_fraction(value if probe == "neutrons" else 1.798)
        for name, x in [("H2O", 0.0), ("D2O", 1.0), ("CMSi", cmsi), ("40", 0.4), ("92.5", 0.925)]:
            values = [(1 - x) * h + x * d, (1 - x) * hi + x * di, x]
            lines.append("\t".join([probe, repr(value), name] + [repr(v) for v in values]))
    for formula, density, moment in [("SiO2", 2.2, 0.0), ("Fe", 7.874, 2.2), ("C32H64NO8P", 1.01, 0.0)]:
        for probe, value in [("neutrons", 1.798), ("xrays", 8.041522080237366)]:
            real, imag = sld(formula, density, probe, value)
            f = formulas.formula(formula)
            magnetic = 0.0
            if probe == "neutrons" and moment:
                # formula units per A^3 times the moment's scattering length, in 10^-6 A^-2
                magnetic = density / f.mass * N_A * 1e-24 * moment * MU_B_FM * 1e-5 * 1e6
            lines.append("\t".join(["material", formula, repr(density), repr(moment), probe, repr(value),
                                    repr(real), repr(imag), repr(magnetic)]))
    with open(os.path.join(out_dir, "reflectivity_solvent_reference.tsv"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
