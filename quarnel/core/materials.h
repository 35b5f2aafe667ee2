#pragma once
// Library of known materials with measured densities: the NIST compounds and
// mixtures, exported by tools/export_materials.py and compiled in. Used to give
// a formula a real density before falling back to the additive estimate from
// the elements' densities, and to offer materials by name in formula fields.
//
// Stateless for the caller: the library's composition index is built once, on
// first use, and only read afterwards. Units: densities in g/cm³.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quarnel/core/elements.h"

namespace physics {

// One library material: the collection's own name ("Water, Liquid"), a formula
// with its element composition in smallest whole counts ("H2O") or in atom
// fractions for mixtures, and its mass density.
struct Material {
    std::string_view name;
    std::string_view formula;
    double density = 0.0;
};

// Name of the collection, the prefix of a library source text ("NIST: Water, Liquid").
inline constexpr std::string_view MATERIAL_COLLECTION = "NIST";

// Largest absolute difference of any element's atom fraction for a formula to
// match a library material (0.005 = 0.5 %).
inline constexpr double MATERIAL_MATCH_TOLERANCE = 0.005;

// All library materials, in the collection's order.
std::span<const Material> material_library();
// Package and version the library was exported from ("xraylib 4.0.0").
std::string_view material_data_source_version();

// The library material whose composition a formula matches.
struct MaterialMatch {
    const Material* material = nullptr;
    double density = 0.0;       // the material's density times the mass ratio of the formula's isotopes
    double deviation = 0.0;     // largest absolute difference of atom fractions
    bool scaled = false;        // the formula holds isotopes: the density was scaled by their mass
};

// Compares element compositions: isotopes, D and T count as their element;
// atoms with count 0 are left out. A material matches when every element's
// atom fraction differs by at most MATERIAL_MATCH_TOLERANCE; of several, the
// one with the smallest largest difference wins, and of materials with the
// same composition (H2O: liquid water and water vapour) the densest. The
// density is scaled by the formula's mass over the mass of the same counts of
// natural elements, so D2O gets water's density × 20.03/18.02.
// No value when nothing matches, for a formula without atoms, and for a
// negative or non-finite count. The formula's own density is not looked at.
std::optional<MaterialMatch> match_material(const elements::ParsedFormula& f);

// Where the density of a material comes from.
enum class DensitySource {
    typed,      // the number the user typed into a density field or gave as an argument
    formula,    // the formula's own "@density" (a mixture's follows from its parts, a sequence
                // code's from its residue volumes: ResolvedDensity::residues)
    library,    // a library material: named in the formula, or of the same composition
    elements,   // the estimate from additive molar volumes of the elements' tabulated densities
};

// The density a calculation uses, with where it comes from. Every panel and
// the command line take a material's density from resolve_density, and every
// report names the source with it.
struct ResolvedDensity {
    double value = 0.0;                             // g/cm³, used at full precision
    DensitySource source = DensitySource::elements;
    std::string material;                           // library name; empty for the other sources
    bool scaled = false;                            // library density scaled by the isotopes' mass
                                                    // (equal number density: D2O from water)
    bool residues = false;                          // formula source: a sequence code's density, from
                                                    // the sum of its residue volumes
};
using DensityEstimate = ResolvedDensity;

// A density the user typed.
inline ResolvedDensity typed_density(double value) { return {value, DensitySource::typed, {}, false}; }

// The one density source. In this order: the typed density (taken as given;
// the caller has checked that it is a finite number of 0 or more); the
// formula's own "@density"; the library's density of a material named in the
// formula (material_name); the density of the library material of the same
// composition, scaled by the isotopes' mass at equal number density; the
// additive estimate from the elements' densities (a single-atom formula's
// tabulated density counts as that). No value when none of them gives a
// finite number of 0 or more.
std::optional<ResolvedDensity> resolve_density(const elements::ParsedFormula& f,
                                               std::optional<double> typed = std::nullopt);

// "typed", "formula", "elements", "residue volumes" for a sequence code's
// density, or for a library density "NIST: Water, Liquid" and, when scaled,
// ", scaled by isotope mass".
std::string density_source_text(const ResolvedDensity& density);

// Library materials whose name contains every blank-separated word of the
// query, ignoring case: "water" finds "Water, Liquid" and "Water Vapor",
// "kapton" finds "Kapton Polyimide Film". Names that start with the query come
// first, then names in which every word starts a word of the name, then the
// rest; each group in library order. A blank query finds nothing.
std::vector<const Material*> find_materials(std::string_view query);

// The library material a name means, for the formula parser, which reads a
// library name as that material's composition and density. The name is
// compared ignoring case, with runs of blanks read as one and a comma followed
// by one blank ("water,liquid" is "Water, Liquid"), at three levels in turn:
//   1. the whole name ("Water, Liquid", "Polyethylene");
//   2. the name without a trailing parenthesis ("Bone, Compact" for
//      "Bone, Compact (ICRU)", "Polytetrafluoroethylene");
//   3. the name's first part, before its first comma or parenthesis ("Water"
//      for "Water, Liquid", "Air" for "Air, Dry (near sea level)"; "Water
//      Vapor" stays "Water Vapor", so "water" means liquid water);
//   4. one of the comma-separated names in a trailing parenthesis ("Teflon",
//      "Perspex" for "Polymethyl Methacralate (Lucite, Perspex)").
// The first level at which any name matches decides: one match is the
// material, several are `candidates` (library order) and no material.
struct MaterialLookup {
    const Material* material = nullptr;
    std::vector<const Material*> candidates;    // set only when the name is ambiguous
};
MaterialLookup find_material_by_name(std::string_view name);

// The text a formula field takes for a chosen material: formula "@" density ("H2O@1").
std::string material_formula_text(const Material& material);

}  // namespace physics
