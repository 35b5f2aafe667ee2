#pragma once
// Proteins, DNA and RNA in H2O/D2O mixtures: chains read from one-letter
// sequences or FASTA text, their hydrogens that exchange with the solvent,
// deuteration, SLDs at any D2O fraction, match points, complexes of several
// components, the forward scattering I(0) and the X-ray SLD.
//
// Residues: the tables of residues.h (from the periodictable package's
// sequence tables), ambiguity codes averaged, nucleotides with their sodium
// counter-ion.
//
// A chain is the sum of its residues, with no end groups added. Its volume
// is the sum of the residue volumes, or v̄·M_H/N_A from a partial specific
// volume v̄ (cm³/g), with M_H the mass of the protiated molecule (every
// hydrogen natural H). Deuteration does not change the volume.
//
// Exchange and deuteration. In a solvent of D2O volume fraction x (0 to 1) a
// fraction e·x of the labile hydrogens are D (e, the exchange fraction:
// default 0.90 for proteins, 1.00 for DNA and RNA), a fraction d of the
// non-labile ones are D (d, the deuteration: default 0); every other
// hydrogen is natural H. Σb, the mass and hence the SLD are linear in x. The
// SLD is 10·Σb/V in 10^-6 Å^-2 (b in fm from the element table at the
// neutron wavelength, 1.798 Å unless one is given: of the atoms of a residue
// none changes with it, an atom of a formula component or an additive such as
// Gd or Cd may; V in Å³); the imaginary part is given as a positive number. With e = 1 and
// d = 0 the numbers are those of the package's Sequence.
//
// Solvent: H2O of 0.9982 g/cm³ (20 °C) and D2O at the same number density of
// molecules, mixed linearly by volume. The match point is the D2O percentage
// at which the molecule's SLD equals the solvent's; it may lie outside 0 to
// 100 (the molecule cannot be matched with water alone) and has no value
// when the two lines are parallel.
//
// A complex is several components, each with its own exchange, deuteration
// and number of copies; its Σb, mass and volume are the sums over the
// copies, so its SLD is the volume-weighted mean of the components'.
//
// Failures: text and settings that cannot be used throw physics::InputError
// with a message for the user (the letter and its position for an unknown
// residue; a header setting, exchange, deuteration, v̄, D2O fraction or
// concentration out of range, or one that makes a volume or I(0) too large
// to represent); an SLD that is not finite (a volume too small) throws
// physics::NonFiniteResult.
#include <complex>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quarnel/core/constants.h"
#include "quarnel/core/elements.h"
#include "quarnel/core/errors.h"
#include "quarnel/core/formula.h"
#include "quarnel/core/residues.h"
#include "quarnel/core/xray.h"

namespace biomolecule {

// The exchange fraction a molecule of that type gets unless told otherwise:
// 0.90 for proteins, 1.00 for DNA and RNA.
double default_exchange(MoleculeType type);

// Settings a FASTA header may carry: ">chainA type=protein copies=2
// exchange=0.85 deuteration=0.75". Words of another form are description.
struct RecordSettings {
    std::optional<MoleculeType> type;
    std::optional<double> exchange;         // 0 to 1
    std::optional<double> deuteration;      // 0 to 1
    std::optional<int> copies;              // 1 or more
};

struct Chain {
    std::string name;                       // the FASTA header's first word, else "sequence"
    MoleculeType type = MoleculeType::protein;
    std::size_t residues = 0;               // codes read, gaps included
    Composition composition;
    double volume = 0.0;                    // Å³, the sum of the residue volumes
    double charge = 0.0;                    // e
    RecordSettings settings;                // from the header
};

// The chains of a text: one-letter codes in upper or lower case, white space
// and digits (line numbers) ignored, "*" ending a chain (the rest of the
// record is ignored), "-" a gap. Text with lines starting with ">" is FASTA,
// one chain per record; lines before the first header form a chain of their
// own. The type of a chain is its header's type=, else `type`, else found
// from its letters: DNA when every letter is one of A, C, G, T, N; RNA when
// every letter is one of A, C, G, U, N and there is a U; else protein (a
// sequence of A, C, G and N only is DNA).
// Throws physics::InputError for a text without a chain, a chain without a
// residue or with gaps and masked residues only, a character that is no
// residue code of the chain's type (naming it and its 1-based position among
// the chain's codes), and a header setting that cannot be read or is out of
// range.
std::vector<Chain> read_chains(std::string_view text, std::optional<MoleculeType> type = std::nullopt);

// One kind of molecule in a sample.
struct Component {
    std::string name;
    MoleculeType type = MoleculeType::protein;
    Composition composition;
    double volume = 0.0;                    // Å³ of one molecule
    double exchange = 0.9;                  // e
    double deuteration = 0.0;               // d
    int copies = 1;                         // in a complex
};

// V = v̄·M_H/N_A in Å³ for a partial specific volume v̄ in cm³/g. Throws
// physics::InputError for a v̄ that is not a finite number above 0 or that
// gives a volume too large or too small (0) to represent.
double volume_from_psv(const Composition& composition, double psv);
// A chain as a component: its header's settings, else the defaults of its
// type; its residue volume, or the volume from v̄ when given. Throws as
// volume_from_psv does.
Component make_component(const Chain& chain, std::optional<double> psv = std::nullopt);

// Real and imaginary SLD, 10^-6 Å^-2.
struct NeutronSld {
    double real = 0.0;
    double imag = 0.0;
};

// What a molecule or a complex brings into the solvent, each linear in the
// D2O fraction x between its values in H2O (x = 0) and in D2O (x = 1).
struct Scatterer {
    std::complex<double> b_h2o;             // Σb, fm
    std::complex<double> b_d2o;
    double mass_h2o = 0.0;                  // g/mol, exchanged D included
    double mass_d2o = 0.0;
    double volume = 0.0;                    // Å³

    std::complex<double> b(double x) const;
    double mass(double x) const;
    NeutronSld sld(double x) const;
};

// One molecule of a component (copies left aside). Throws physics::InputError
// for an exchange or deuteration outside 0 to 1 and a volume that is not a
// finite number above 0, physics::NonFiniteResult when its SLD would not be
// finite (a volume too small).
Scatterer scatterer(const Component& component, double wavelength = physics::DEFAULT_WAVELENGTH);
// A complex: every component's copies together. Throws as scatterer does,
// and physics::InputError for no component or copies below 1.
Scatterer complex_scatterer(std::span<const Component> components,
                            double wavelength = physics::DEFAULT_WAVELENGTH);

// The component's formula at a D2O fraction: hydrogens as H and D as above
// (zero counts left out). Throws as scatterer does.
elements::ParsedFormula formula_at(const Component& component, double x);

// A buffer additive dissolved in the water. Its volume in the solution is
// that of the pure additive: molar·M/density cm³ per litre of solution (its
// molar volume from its density, volumes adding up). Its formula is taken as
// given: its own hydrogens do not exchange with the solvent, whatever the
// D2O fraction (write D where they should be D).
struct Additive {
    std::string name;                       // as the user gave it: preset, library name or formula
    elements::ParsedFormula formula;
    double molar = 0.0;                     // mol/L in the solution
    double density = 0.0;                   // g/cm³ of the pure additive: the volume it takes is M/density per mole
};

// The solvent: per litre of solution, the additives take their volumes and
// water fills the rest: H2O at its density and D2O at the same number density
// of molecules, mixed by volume. Its SLD is Σb over every molecule of the
// litre divided by the litre, linear in the D2O fraction of the water.
struct Solvent {
    double h2o_density = 0.9982;            // g/cm³, H2O at 20 °C
    std::vector<Additive> additives = {};
};

// The additives a user may pick by name: "NaCl", "KCl", "glycerol", "sucrose",
// "Tris" (tris(hydroxymethyl)aminomethane, C4H11NO3). Glycerol and sucrose
// take the material library's density; NaCl, KCl and Tris have none there and
// need the user's.
std::span<const std::string_view> additive_presets();

// An additive from typed text (a preset name, compared ignoring case; a
// library name; or any formula, "@density" allowed) at a molar concentration
// (mol/L). Its density is physics::resolve_density's from the typed density,
// the formula's "@density" or the library's; the estimate from the elements'
// densities is not taken: without one of the others the additive has no
// density. Throws physics::InputError with a message for the user for text
// that is no formula, a concentration that is not a finite number of 0 or
// more, a typed density that is not a finite number above 0, and no density
// (the message says where to give one).
Additive read_additive(std::string_view text, double molar, std::optional<double> density = std::nullopt);
struct SolventSld {
    double h2o = 0.0;                       // real SLD, 10^-6 Å^-2
    double d2o = 0.0;
    double at(double x) const;
};
// Throws physics::InputError for a water density that is not a finite number
// above 0, an additive whose concentration is not a finite number of 0 or
// more or whose density is not a finite number above 0, and additives that
// together take the whole litre or more (no room for water).
SolventSld solvent_sld(const Solvent& solvent = {}, double wavelength = physics::DEFAULT_WAVELENGTH);
// Each additive's share of the solution's volume (0 to 1), in the order of
// the additives; water fills the rest. Throws as solvent_sld does.
std::vector<double> volume_shares(const Solvent& solvent);

// The D2O percentage at which the real SLDs of molecule and solvent agree,
// or no value when the lines are parallel.
std::optional<double> match_point(const Scatterer& molecule, const SolventSld& solvent);
// Real SLD of the molecule minus the solvent's at a D2O fraction. Throws
// physics::InputError for a fraction outside 0 to 1.
double contrast(const Scatterer& molecule, const SolventSld& solvent, double x);

// The contrast of one molecule where another is matched out.
struct MatchedOut {
    double percent = 0.0;                   // D2O percentage matching `matched`
    double contrast = 0.0;                  // of `seen` there, 10^-6 Å^-2
};
// No value when `matched` has no match point. The percentage may lie outside
// 0 to 100; the contrast there follows the same straight lines.
std::optional<MatchedOut> contrast_where_matched(const Scatterer& seen, const Scatterer& matched,
                                                 const SolventSld& solvent);

// Forward scattering I(0) in cm⁻¹ of a solution of c mg/mL at D2O fraction x:
// (c·N_A/M)·(Δρ·V)², M the mass at x (g/mol), Δρ the contrast (10^-6 Å^-2),
// V the volume (Å³): with c·1e-3 g/cm³, Δρ·1e10 cm⁻² and V·1e-24 cm³,
// I(0) = c·1e-3·N_A/M·(Δρ·V)²·1e-28. Throws physics::InputError for a
// fraction outside 0 to 1, a concentration that is not a finite number of 0
// or more, and one that makes I(0) too large to represent.
double forward_intensity(const Scatterer& molecule, const SolventSld& solvent, double x, double concentration);

// X-ray SLD of a component at an energy (keV), as physics::xray_sld gives it
// for its formula at the density of its mass in its volume; it does not
// depend on the D2O fraction. Throws as scatterer and physics::xray_sld do.
physics::XraySld xray_sld(const Component& component, double energy_keV);

}  // namespace biomolecule
