#pragma once
// The layer stack as the user describes it: layers of materials or SLD pairs,
// with solvent in them, between a fronting and a backing medium; the
// contrasts (solvents) it is measured in; and the plain-text stack file.
//
// A material layer's SLDs are those of its formula (or library material) at
// its density for the program's probe (physics::probe_sld: neutrons at a
// wavelength, X-rays at an energy, imaginary part included); its magnetic
// SLD follows from its moment as for any compound (X-rays: none). A layer
// holding a volume fraction φ of solvent has SLD (1 − φ)·own + φ·solvent, and
// (1 − φ) of its magnetic SLD.
//
// The solvents are water: H2O of 0.9982 g/cm³ (20 °C) and D2O at the same
// number density of molecules, mixed by volume; contrast-matched silicon
// (CMSi) is the D2O fraction whose neutron SLD equals that of silicon
// (2.33 g/cm³) at the probe's wavelength (for X-rays at the default neutron
// wavelength: the mixture is the same liquid whatever looks at it).
//
// Stack file: one slab a line, '#' starts a comment, blank lines are skipped;
// the first slab is the fronting medium, the last the backing medium. A line
// is one of
//   thickness SLD iSLD roughness                  (four numbers)
//   thickness SLD iSLD thetaM SLDm roughness      (six numbers: polarised neutrons)
//   thickness MATERIAL roughness                  (a formula with @density or a library name)
// with Å, 10^-6 Å^-2 and degrees; the roughness is that of the interface above
// the slab; the fronting medium's thickness, iSLD and roughness and the
// backing medium's thickness are not used (but must be numbers). Optional
// fields may follow, in any order: density=D (g/cm³, for a material),
// solvent=F (volume fraction 0 to 1), moment=M (μB per formula unit, for a
// material: polarised), sldm=S and thetaM=T (polarised), and last
// name=TEXT, which takes the rest of the line.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quarnel/core/probe.h"
#include "quarnel/core/reflectivity.h"

namespace reflectivity {

struct Layer {
    std::string name;                   // may be empty
    std::string material;               // formula or library name; empty: the SLD pair below
    std::optional<double> density;      // g/cm³; none: the material's own (@density, library, element)
    double sld = 0.0;                   // 10^-6 Å^-2, when material is empty
    double isld = 0.0;
    double thickness = 0.0;             // Å
    double roughness = 0.0;             // Å, interface above
    double solvent = 0.0;               // volume fraction of solvent, 0 to 1
    std::optional<double> moment;       // μB per formula unit, material layers: the magnetic SLD from it
    double magnetic_sld = 0.0;          // 10^-6 Å^-2, when there is no moment
    double theta_m = 90.0;              // degrees
    bool magnetic = false;              // given with magnetic fields: the stack is polarised
};

struct Stack {
    Layer fronting;
    std::vector<Layer> layers;
    Layer backing;

    // Any slab given with magnetic fields: four spin channels, not one curve.
    bool polarised() const;
    // Any slab holding solvent: one curve per contrast.
    bool has_solvent() const;
};

// The solvent of a measurement.
struct Contrast {
    enum class Kind { h2o, d2o, cmsi, d2o_percent, sld };
    Kind kind = Kind::h2o;
    double d2o_percent = 0.0;           // Kind::d2o_percent: 0 to 100
    double sld = 0.0;                   // Kind::sld: a solvent given by its SLDs, 10^-6 Å^-2
    double isld = 0.0;

    // "H2O", "D2O", "CMSi", "40% D2O", "SLD 2.07".
    std::string label() const;
};

struct SolventSld {
    double sld = 0.0;                   // 10^-6 Å^-2
    double isld = 0.0;
};

// D2O volume fraction (0 to 1) of water whose neutron SLD matches silicon's.
double cmsi_d2o_fraction(const physics::Probe& probe);

// The solvent's SLDs for the probe. Throws physics::InputError for a D2O
// percentage outside 0 to 100 or SLDs that are not finite, and as
// physics::check_probe.
SolventSld solvent_sld(const Contrast& contrast, const physics::Probe& probe);

// The stack with each slab's own SLDs for a probe: material layers computed
// once, so that a new contrast or thickness needs no formula work.
struct ResolvedSlab {
    Slab own;                           // the slab without solvent
    double solvent = 0.0;
};
struct ResolvedStack {
    std::vector<ResolvedSlab> slabs;    // fronting, layers, backing
    bool polarised = false;
};

// Throws physics::InputError naming the slab (with its name when it has one)
// for a thickness or roughness that is not a finite number of 0 or more, a
// solvent fraction outside 0 to 1, a material without a density, and the
// errors of the formula and its SLD.
ResolvedStack resolve_stack(const Stack& stack, const physics::Probe& probe);

// The slabs in a solvent (out.size() == stack.slabs.size(), else
// std::invalid_argument). Allocates nothing.
void contrast_slabs(const ResolvedStack& stack, const SolventSld& solvent, std::span<Slab> out);

// resolve_stack, solvent_sld and contrast_slabs in one.
std::vector<Slab> stack_slabs(const Stack& stack, const Contrast& contrast, const physics::Probe& probe);

// The stack of a stack file's text. Throws physics::InputError "Line N: …"
// for a line that is none of the forms above (with the reason), a number that
// is not finite or out of its range, a material that cannot be read or has no
// density; and for fewer than two slabs.
Stack read_stack(std::string_view text);

// The stack file of a stack, read back by read_stack as the same stack
// (numbers written exactly).
std::string write_stack(const Stack& stack);

}  // namespace reflectivity
