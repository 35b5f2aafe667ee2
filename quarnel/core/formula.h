#pragma once
// Chemical formulas: the parser, the parsed formula and formula arithmetic.
// Atoms are element or isotope records of the element table (elements.h).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quarnel/core/errors.h"

namespace elements {

struct Element;

// A parsed chemical formula: ordered atom counts, each atom an element or
// isotope record of the table (entries keep the order of first appearance,
// repeated atoms are merged).
struct ParsedFormula {
    std::vector<std::pair<const Element*, double>> atom_counts;
    std::optional<double> density;      // g/cm³: "@" in the text, the named library material's,
                                        // or the single atom's density
    // The library material (physics::material_library(), materials.h) whose
    // name the text was, when the density is that material's ("water" gives
    // "Water, Liquid" and density 1); empty for every other text, also for a
    // name with its own "@density" ("water@0.99"), for mixtures and for the
    // results of arithmetic. Points into the library's constant data.
    std::string_view material_name;
    // The density is a sequence code's ("aa:…", "dna:…", "rna:…" without
    // "@density"): its mass in the sum of its residue volumes.
    bool density_from_residues = false;

    double formula_mass() const;        // g/mol
    double unit_mass() const;           // g per formula unit: formula_mass / N_A (constants.h)
    std::string text() const;           // text form, readable back by parse_formula unless
                                        // arithmetic made a count smaller than it accepts
    std::string text_with_density() const;  // text() and "@density" when there is one: a
                                            // mixture written as a plain formula

    // Scaling multiplies every count; the sum adds the counts of both, keeping
    // the order of first appearance. Neither result has a density of its own.
    friend ParsedFormula operator*(double factor, const ParsedFormula& f);
    friend ParsedFormula operator*(const ParsedFormula& f, double factor) { return factor * f; }
    friend ParsedFormula operator+(const ParsedFormula& a, const ParsedFormula& b);
};

// Parses symbols (also D and T) with real counts, isotopes as Sym[A],
// parenthesised groups with counts (fractional and zero allowed), a count
// before a run of atoms ("6H2O"), "+" between atoms and groups
// ("CaCO3+6H2O"), and an optional trailing "@density"; "@densityn" gives the
// density of the same formula with natural isotopes (converted by the mass
// ratio), "@densityi" the density as written. Counts are decimals without
// sign, with an optional exponent written with a lower-case e ("1.5e-3").
// White space may stand at both ends, between atoms and groups and around "@".
//
// Mixtures join parts with "//": by weight "20%wt A // 30%wt B // C" or by
// volume "20%vol A@1 // B@2" (later percentages may be a plain "%"; the last
// part takes the rest), or by absolute amounts "5g A // 50mL B@1" (ng, ug,
// mg, g, kg; nL, uL, mL, L) or layer thicknesses "5nm A@2 // 3nm B@3" (nm,
// um, mm, cm). A part is a formula or a parenthesised mixture, which may carry
// its own "@density". The result's counts scale the parts so that the
// smallest factor is 1; its density assumes that the parts' volumes add up
// (by weight only when every part has a density). Volume parts need a density.
//
// An atom may carry an ion charge in braces right after it, before its count
// ("Na{+}Cl{-}", "P{5+}O{2-}4", "Fe[56]{3+}"): only a charge its element
// takes as an ion is accepted, and the charge changes nothing but the atom's
// mass (less the charge times the electron mass).
//
// Percentages may also be written after the number: "10wt% Fe // 15% Co //
// Ni", "20vol% (10wt% NaCl@2.16 // H2O@1) // D2O@1n".
//
// A material of the library (materials.h) may stand wherever a formula may,
// by its name, compared ignoring case, or by a short form of it that names
// one material ("water" for "Water, Liquid", "bone, compact"; the rule is
// physics::find_material_by_name's), with an optional "@density" of its own:
// "water", "50%vol water // D2O@1.105", "polyethylene@0.93". It gives the
// material's composition and density and sets material_name. Text that reads
// as a formula is a formula: a name never hides one. A name that fits
// several materials is refused with the list of them.
//
// A protein, DNA or RNA chain may stand wherever a formula may, as a
// sequence code: "aa:", "dna:" or "rna:" and its one-letter codes
// ("aa:MKTAYIAK", "50%vol rna:GGCUA // D2O@1.105", "dna:ACGT@1.7"), read as
// the periodictable package reads them: the sum of the residues (residues.h)
// with no end groups, the labile hydrogens as protium H[1] and the rest as
// natural H, at the density of its mass in the sum of its residue volumes
// (density_from_residues) unless an "@density" follows. The codes end where a
// material name ends; case, white space and digits are free, "*" ends the
// chain and "-" is a gap; an unknown code is refused with its position.
//
// Throws FormulaError for anything else, for a count that is not 0 but too
// small to hold at full precision (below about 2.2e-308, also as the product
// of nested group counts), for counts so large that the formula unit's
// mass, atom count, coherent scattering length or cross-section overflows,
// and for mixtures whose percentages reach 100%, whose parts lack a needed
// density or mass, or that nest more than 32 deep.
ParsedFormula parse_formula(std::string_view text);

}  // namespace elements
