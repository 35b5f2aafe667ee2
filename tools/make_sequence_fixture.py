#!/usr/bin/python3
"""Write tests/data/sequence_reference.tsv: reference masses, volumes, SLDs and
D2O match points of protein, DNA and RNA chains, computed with the sequence
module of the periodictable package (periodictable.fasta), for the
biomolecule tests.

Usage: /usr/bin/python3 tools/make_sequence_fixture.py [output path]

The chains are the package's beta-casein, a few short real sequences and,
for each type, pseudo-random sequences drawn with a fixed seed from every
code of the package's table, ambiguity codes and gaps included (weighted so
that B, J, Z, X and the nucleotide ambiguity codes appear often). Every
sequence is written in upper case without spaces, as the package reads it.

Lines by their first field:

  solvent   SLD of H2O and of D2O at 20 C (10^-6 1/A^2), the package's
            H2O_SLD and D2O_SLD (H2O at 0.9982 g/cm3, D2O at the same
            number density)
  chain     type (protein, dna, rna), name, sequence, then the package's
            Sequence: mass with the labile hydrogens as natural H and as D
            (g/mol), volume (A^3), real SLD of both forms, imaginary SLD of
            the natural form (10^-6 1/A^2), D2O match point (percent)
  labelled  type, name, sequence, exchange e, deuteration d, D2O fraction x,
            then the mass (g/mol) and the real and imaginary SLD of the
            formula in which a fraction e*x of the labile and a fraction d of
            the non-labile hydrogens are D (the rest natural H), at the
            chain's volume: the package's neutron_sld of that formula at the
            density mass/(N_A volume)
  xray      type, name, sequence, energy (keV), real and imaginary X-ray SLD
            (10^-6 1/A^2) of the natural form at its density, the package's
            xray_sld

  code      formula text with a sequence code ("aa:", "dna:", "rna:"), then
            the mass of its formula (g/mol, "-" for a mixture, whose counts
            the program scales otherwise), its density (g/cm3) and its real
            and imaginary SLD (10^-6 1/A^2): the package's formula() of the
            code (labile hydrogens as H[1], density from the residue
            volumes), mixed with other materials by the package's
            mix_by_weight and mix_by_volume where the text is a mixture

The package's Sequence takes the non-labile hydrogens as natural H and
replaces the labile ones (H[1] in its tables) by natural H or by D. Its
Avogadro constant is replaced, on the modules that compute (formulas, nsf,
xsf), by the exact SI value 6.02214076e23 that the program uses, and the
water SLDs are computed again with it.
"""
import os
import random
import sys

import periodictable
from periodictable import formulas, nsf, xsf

N_A = 6.02214076e23
nsf.avogadro_number = N_A
formulas.avogadro_number = N_A
xsf.avogadro_number = N_A

from periodictable import elements, fasta  # noqa: E402  (after the constant is set)

fasta.H2O_SLD = nsf.neutron_sld("H2O@0.9982n")[0]
fasta.D2O_SLD = nsf.neutron_sld("D2O@0.9982n")[0]

PACKAGE_TYPE = {"protein": "aa", "dna": "dna", "rna": "rna"}

REAL = [
    # (type, name, sequence)
    ("protein", "beta_casein", fasta.beta_casein),
    ("protein", "lysozyme", "KVFGRCELAAAMKRHGLDNYRGYSLGNWVCAAKFESNFNTQATNRNTDGSTDYGILQINSRWWCNDGRTPGSRNLCN"
                            "IPCSALLSSDITASVNCAKKIVSDGNGMNAWVAWRNRCKGTDVQAWIRGCRL"),
    ("protein", "insulin_A", "GIVEQCCTSICSLYQLENYCN"),
    ("protein", "insulin_B", "FVNQHLCGSHLVEALYLVCGERGFFYTPKT"),
    ("protein", "melittin", "GIGAVLKVLTTGLPALISWIKRKRQQ"),
    ("protein", "glycine", "G"),
    ("dna", "dodecamer", "CGCGAATTCGCG"),
    ("dna", "adenine", "A"),
    ("dna", "poly_AT", "ATATATATATATATATATAT"),
    ("rna", "tRNA_Phe", "GCGGAUUUAGCUCAGUUGGGAGAGCGCCAGACUGAAGAUCUGGAGGUCCUGUGUUCGAUCCACAGAAUUCGCACCA"),
    ("rna", "uridine", "U"),
    ("rna", "poly_GC", "GCGCGCGCGCGC"),
]

RANDOM_PER_TYPE = 30
LENGTHS = [1, 2, 3, 7, 20, 50, 120, 300]
AMBIGUOUS = {"protein": "BJZX", "dna": "RYKMSWBDHVNX", "rna": "RYKMSWBDHVNX"}

# (exchange, deuteration, D2O fraction) of the labelled rows.
LABELLING = [(0.9, 0.0, 0.0), (0.9, 0.0, 0.42), (0.9, 0.0, 1.0), (1.0, 0.0, 0.65), (0.75, 0.5, 0.6),
             (1.0, 1.0, 1.0), (0.0, 0.3, 0.8), (0.85, 0.75, 0.25), (0.5, 1.0, 0.0)]
LABELLED_CHAINS = ["beta_casein", "lysozyme", "dodecamer", "tRNA_Phe", "protein_3", "dna_5", "rna_7"]

XRAY_ENERGIES = [8.0, 17.5]
XRAY_CHAINS = ["beta_casein", "dodecamer", "tRNA_Phe", "protein_4", "dna_6", "rna_8"]


# (formula text as the program reads it, the same made with the package's formula tools).
CODES = [
    ("aa:" + fasta.beta_casein, lambda: formulas.formula("aa:" + fasta.beta_casein)),
    ("aa:ACDEFGHIKLMNPQRSTVWYBZJX", lambda: formulas.formula("aa:ACDEFGHIKLMNPQRSTVWYBZJX")),
    ("aa:P", lambda: formulas.formula("aa:P")),
    ("dna:CGCGAATTCGCG", lambda: formulas.formula("dna:CGCGAATTCGCG")),
    ("dna:ACGTRYKMSWBDHVN-X", lambda: formulas.formula("dna:ACGTRYKMSWBDHVN-X")),
    ("rna:GCGGAUUUAGCUCAGUUGG", lambda: formulas.formula("rna:GCGGAUUUAGCUCAGUUGG")),
    ("dna:ACGT@1.7", lambda: formulas.formula(formulas.formula("dna:ACGT"), density=1.7)),
    ("50%wt aa:KVFGRCELAAAMKRHGLDNYRGYSLGNW // H2O@0.9982",
     lambda: formulas.mix_by_weight(formulas.formula("aa:KVFGRCELAAAMKRHGLDNYRGYSLGNW"), 50,
                                    formulas.formula("H2O@0.9982"), 50)),
    ("20%vol rna:GGCUAACGUU // D2O@0.9982n",
     lambda: formulas.mix_by_volume(formulas.formula("rna:GGCUAACGUU"), 20,
                                    formulas.formula("D2O@0.9982n"), 80)),
    ("2mg aa:GIVEQCCTSICSLYQLENYCN // 1mL H2O@0.9982",
     lambda: formulas.mix_by_weight(formulas.formula("aa:GIVEQCCTSICSLYQLENYCN"), 0.002,
                                    formulas.formula("H2O@0.9982"), 0.9982)),
]


def random_sequences(rng):
    chains = []
    for kind, package_type in PACKAGE_TYPE.items():
        codes = sorted(fasta.CODE_TABLES[package_type])
        plain = [c for c in codes if c not in AMBIGUOUS[kind] and c != "-"]
        for i in range(RANDOM_PER_TYPE):
            length = LENGTHS[i % len(LENGTHS)]
            pool = plain * 3 + list(AMBIGUOUS[kind]) + ["-"]
            seq = "".join(rng.choice(pool) for _ in range(length))
            # The package needs one residue with a volume.
            seq = rng.choice(plain) + seq[1:]
            chains.append((kind, "%s_%d" % (kind, i), seq))
    return chains


def r(value):
    return repr(float(value))


def labelled_formula(sequence, exchange, deuteration, x):
    """The chain's formula with its hydrogens labelled, and its mass."""
    atoms = dict(sequence.labile_formula.atoms)
    labile = atoms.pop(elements.H[1], 0.0)
    nonlabile = atoms.pop(elements.H, 0.0)
    hydrogen = nonlabile * (1 - deuteration) + labile * (1 - exchange * x)
    deuterium = nonlabile * deuteration + labile * exchange * x
    if hydrogen:
        atoms[elements.H] = hydrogen
    if deuterium:
        atoms[elements.D] = deuterium
    f = formulas.formula(atoms)
    return f, f.mass


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "tests", "data", "sequence_reference.tsv")
    chains = REAL + random_sequences(random.Random(29))
    lines = ["# periodictable %s sequence module, N_A = 6.02214076e23; fields by kind in "
             "tools/make_sequence_fixture.py" % periodictable.__version__,
             "solvent\t%s\t%s" % (r(fasta.H2O_SLD), r(fasta.D2O_SLD))]
    sequences = {}
    for kind, name, seq in chains:
        s = fasta.Sequence(name, seq, type=PACKAGE_TYPE[kind])
        sequences[name] = (kind, seq, s)
        natural = nsf.neutron_sld(s.natural_formula)
        lines.append("\t".join(["chain", kind, name, seq, r(s.mass), r(s.Dmass), r(s.cell_volume),
                                r(s.sld), r(s.Dsld), r(natural[1]), r(s.D2Omatch)]))
    for name in LABELLED_CHAINS:
        kind, seq, s = sequences[name]
        for exchange, deuteration, x in LABELLING:
            f, mass = labelled_formula(s, exchange, deuteration, x)
            density = mass / N_A / s.cell_volume * 1e24
            sld = nsf.neutron_sld(f, density=density)
            lines.append("\t".join(["labelled", kind, name, seq, r(exchange), r(deuteration), r(x),
                                    r(mass), r(sld[0]), r(sld[1])]))
    for name in XRAY_CHAINS:
        kind, seq, s = sequences[name]
        f = s.natural_formula
        density = f.mass / N_A / s.cell_volume * 1e24
        for energy in XRAY_ENERGIES:
            sld = xsf.xray_sld(f, density=density, energy=energy)
            lines.append("\t".join(["xray", kind, name, seq, r(energy), r(sld[0]), r(sld[1])]))
    for text, make in CODES:
        f = make()
        sld = nsf.neutron_sld(f)
        mass = "-" if "//" in text else r(f.mass)
        lines.append("\t".join(["code", text, mass, r(f.density), r(sld[0]), r(sld[1])]))
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
