#!/usr/bin/python3
"""Export the element and isotope table of the periodictable package into
quarnel/core/element_data.inc, which the physics library compiles in, with two
companions: quarnel/core/scattering_length_tables.inc, the energy-dependent
scattering lengths, and quarnel/core/neutron_constants.inc, the factors that
relate a neutron's wavelength to its energy and speed.

Usage: /usr/bin/python3 tools/export_elements.py [output folder]

Every element (atomic number 0 to 118) is written, followed by each isotope
the package lists for it, with the tabulated neutron data and with the complex
coherent scattering length and the total bound scattering cross-section
evaluated at the package's default wavelength (1.798 Å). For the
energy-dependent rare-earth isotopes the evaluated values differ from the
tabulated ones. The package's scattering at a wavelength is taken with the
incoherent mend of tools/incoherent_mend.py: the total cross-section of an atom
with an energy-dependent table includes its tabulated incoherent part.

The atoms whose scattering length the package gives as a table over
wavelength (found in the package, not listed here) get that table: wavelength
(Å), real and imaginary part of b (fm), one row per tabulated energy, and
their tabulated incoherent cross-section (barn). The
export fails when a table is not strictly ascending in wavelength or holds a
value that is not a finite number.
"""
import math
import os
import sys

import periodictable
from periodictable import nsf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import incoherent_mend  # noqa: E402  (the mended scattering of the tabulated atoms)

WAVELENGTH = nsf.ABSORPTION_WAVELENGTH  # 1.798 Å


def num(value):
    """A double literal that reads back as exactly the same value."""
    value = float(value)
    if math.isnan(value):
        return "kNaN"
    if math.isinf(value):
        return "kInf" if value > 0 else "-kInf"
    text = repr(value)
    if "." not in text and "e" not in text and "inf" not in text:
        text += ".0"
    return text


def opt(value):
    return "kNone" if value is None else "Opt{true, %s}" % num(value)


def text(value):
    return '"' + str(value).replace("\\", "\\\\").replace('"', '\\"') + '"'


def scattering_at_wavelength(neutron):
    """(complex b_c in fm, total cross-section in barn) at 1.798 Å, or None."""
    if neutron.nsf_table is None and (neutron.b_c_complex is None or neutron.total is None):
        return None
    b_c, sigma_s = neutron.scattering_by_wavelength(WAVELENGTH)
    return complex(b_c), float(sigma_s)


def safe(item, attr):
    """The attribute, or None when the package cannot give it (an isotope of an
    element without density raises instead of answering None)."""
    try:
        return getattr(item, attr, None)
    except TypeError:
        return None


def record(item, element, is_isotope):
    neutron = getattr(item, "neutron", None)
    fields = [
        str(element.number),
        text(element.symbol),
        text(item.name),
        num(item.mass),
        opt(safe(item, "density")),
        str(item.isotope) if is_isotope else "0",
        opt(getattr(item, "abundance", None)) if is_isotope else "kNone",
        "true" if neutron is not None else "false",
    ]
    if neutron is not None:
        fields += [opt(neutron.b_c), opt(neutron.b_c_i)]
        c = neutron.b_c_complex
        fields.append("kNone" if c is None else "Opt{true, %s}" % num(complex(c).real))
        fields.append("kNone" if c is None else "Opt{true, %s}" % num(complex(c).imag))
        at = scattering_at_wavelength(neutron)
        if at is None:
            fields += ["false", "0.0", "0.0", "0.0"]
        else:
            fields += ["true", num(at[0].real), num(at[0].imag), num(at[1])]
    else:
        fields += ["kNone", "kNone", "kNone", "kNone", "false", "0.0", "0.0", "0.0"]
    fields.append(text(formula_symbol_of(item, element, is_isotope)))
    return "    {" + ", ".join(fields) + "},"


def formula_symbol_of(item, element, is_isotope):
    if not is_isotope:
        return element.symbol
    if item.symbol != element.symbol:  # deuterium and tritium
        return item.symbol
    return "%s[%d]" % (element.symbol, item.isotope)


def wavelength_tables():
    """[(formula symbol, [(wavelength, Re b, Im b), ...], incoherent cross-section)]
    for every atom with a table, in the order of the element table; fails on a
    bad table."""
    tables = []
    for element in periodictable.elements:
        for item, is_isotope in [(element, False)] + [(iso, True) for iso in element]:
            neutron = getattr(item, "neutron", None)
            table = getattr(neutron, "nsf_table", None) if neutron is not None else None
            if table is None:
                continue
            symbol = formula_symbol_of(item, element, is_isotope)
            rows = [(float(w), complex(b).real, complex(b).imag) for w, b in zip(table[0], table[1])]
            if len(rows) < 2:
                sys.exit("%s: a wavelength table needs at least two rows" % symbol)
            for row in rows:
                if not all(math.isfinite(v) for v in row):
                    sys.exit("%s: row %r holds a value that is not a finite number" % (symbol, row))
            for before, after in zip(rows, rows[1:]):
                if not after[0] > before[0]:
                    sys.exit("%s: wavelengths %r and %r are not strictly ascending" % (symbol, before[0], after[0]))
            incoherent = incoherent_mend.tabulated_incoherent(neutron)
            if not math.isfinite(incoherent) or incoherent < 0.0:
                sys.exit("%s: incoherent cross-section %r is not a finite number of 0 or more" % (symbol, incoherent))
            tables.append((symbol, rows, incoherent))
    if not tables:
        sys.exit("the package gives no energy-dependent scattering lengths")
    return tables


def write_wavelength_tables(out):
    version = periodictable.__version__
    tables = wavelength_tables()
    lines = [
        "// Generated by tools/export_elements.py from periodictable %s; do not edit." % version,
        "// Energy-dependent coherent scattering lengths: for each atom that has one",
        "// (written as the formula parser writes it), rows of wavelength (A, strictly",
        "// ascending), real and imaginary part of b (fm). Between rows b is linear in",
        "// the wavelength; outside the table it keeps the first or last row's value.",
        "// Each atom's index entry also holds its tabulated incoherent cross-section",
        "// (barn), part of its total scattering cross-section at every wavelength.",
        "#define QUARNEL_SCATTERING_LENGTH_TABLES_SOURCE \"periodictable %s\"" % version,
        "// Wavelength (A) at which element_data.inc gives b and the total cross-section.",
        "constexpr double kTableWavelength = %s;" % num(WAVELENGTH),
        "constexpr ScatteringLengthRow kScatteringLengthRows[] = {",
    ]
    index = []
    first = 0
    for symbol, rows, incoherent in tables:
        lines.append("    // %s" % symbol)
        for w, re_b, im_b in rows:
            lines.append("    {%s, %s, %s}," % (num(w), num(re_b), num(im_b)))
        index.append((symbol, first, len(rows), incoherent))
        first += len(rows)
    lines.append("};")
    lines.append("constexpr ScatteringLengthTableRef kScatteringLengthTables[] = {")
    for symbol, start, count, incoherent in index:
        lines.append("    {%s, %d, %d, %s}," % (text(symbol), start, count, num(incoherent)))
    lines.append("};")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def write_neutron_constants(out):
    from periodictable import constants
    version = periodictable.__version__
    lines = [
        "// Generated by tools/export_elements.py from periodictable %s; do not edit." % version,
        "// A neutron of wavelength L (A) has the energy kEnergyFactor / L^2 (meV) and the",
        "// speed kVelocityFactor / L (m/s). The factors come from the package's constants:",
        "// Planck constant %r eV s, electron volt %r J, neutron mass %r u," % (
            constants.plancks_constant, constants.electron_volt, constants.neutron_mass),
        "// atomic mass constant %r kg." % constants.atomic_mass_constant,
        "#define QUARNEL_NEUTRON_CONSTANTS_SOURCE \"periodictable %s\"" % version,
        "constexpr double kEnergyFactor = %s;     // meV A^2" % num(nsf.ENERGY_FACTOR),
        "constexpr double kVelocityFactor = %s;   // m/s A" % num(nsf.VELOCITY_FACTOR),
    ]
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "quarnel", "core")
    out = os.path.join(folder, "element_data.inc")
    lines = [
        "// Generated by tools/export_elements.py from periodictable %s; do not edit." % periodictable.__version__,
        "// Fields: number, symbol, name, mass (g/mol), density (g/cm3), mass number (0 for an",
        "// element), abundance (%), neutron data present, b_c (fm), b_c_i (fm), complex b_c",
        "// real and imaginary parts (fm), evaluated data present, complex b_c at 1.798 A",
        "// (real, imaginary, fm), total bound scattering cross-section at 1.798 A (barn),",
        "// formula symbol. Each element is followed by its isotopes.",
        "#define QUARNEL_ELEMENT_DATA_SOURCE \"periodictable %s\"" % periodictable.__version__,
        "constexpr RawRecord kRawRecords[] = {",
    ]
    for element in periodictable.elements:
        lines.append(record(element, element, False))
        for iso in element:
            lines.append(record(iso, element, True))
    lines.append("};")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    write_wavelength_tables(os.path.join(folder, "scattering_length_tables.inc"))
    write_neutron_constants(os.path.join(folder, "neutron_constants.inc"))


if __name__ == "__main__":
    main()
