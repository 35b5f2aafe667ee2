// quarnel-sld: the SLD of a chemical formula at any neutron wavelength, its
// cross-sections, penetration depth and transmission, or its estimated density and
// moment, on the command line; also a whole file of materials at once, and the
// X-ray SLD of a formula.
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "quarnel/cli/batch.h"
#include "quarnel/cli/material_sld.h"
#include "quarnel/cli/number_text.h"
#include "quarnel/cli/options.h"
#include "quarnel/cli/reflectivity_report.h"
#include "quarnel/cli/xray_source.h"
#include "quarnel/core/echo_text.h"
#include "quarnel/core/materials.h"
#include "quarnel/core/numeric_text.h"
#include "quarnel/core/physics.h"
#include "quarnel/core/wavelength.h"
#include "quarnel/core/xray.h"

namespace {

// The one failure status of this program's own code: a command line that does not fit, a value
// that is refused and an exception caught in main all end with it. The help text promises this
// number, so the two change together.
constexpr int kExitBadInput = 2;

// Goes to standard error after the reason of a usage error, and to standard output as the first
// part of --help. The options are listed here by hand, so a new one in parse_options needs its
// place here too.
constexpr const char* kUsage =
    "Usage: quarnel-sld FORMULA DENSITY [MOMENT]\n"
    "       quarnel-sld FORMULA@DENSITY\n"
    "       quarnel-sld --scattering [--thickness T] FORMULA DENSITY\n"
    "       quarnel-sld --xray SOURCE FORMULA DENSITY\n"
    "       quarnel-sld --estimate FORMULA\n"
    "       quarnel-sld --batch FILE [--format tsv|csv|json] [--scattering [--thickness T]]\n"
    "       quarnel-sld --sequence TEXT|@FILE|- [--type T] [--exchange E] [--deuteration D]\n"
    "                   [--psv V] [--d2o P [--concentration C]] [--complex]\n"
    "       quarnel-sld --reflectivity STACK [--q FILE | --q-range QMIN QMAX N]\n"
    "                   [--dq-over-q F] [--scale S] [--background B] [--xray SOURCE]\n"
    "       quarnel-sld --help\n"
    "Every form but --xray, --estimate and --sequence takes --wavelength L or --energy E.\n";

// Starts with an empty line because it is printed straight after kUsage. It goes out through
// fputs, not printf, so a percent sign such as the one in "5 %" stands for itself and must not be
// doubled. The column orders and defaults it states are set elsewhere in the code, so a change
// there has to be repeated here.
constexpr const char* kHelp =
    "\n"
    "Neutron scattering length densities of a chemical formula.\n"
    "\n"
    "  FORMULA DENSITY [MOMENT]\n"
    "      Prints one line with the real, imaginary, incoherent and magnetic SLD\n"
    "      in 10^-6 1/A^2, separated by tabs. DENSITY is the mass density in\n"
    "      g/cm3; MOMENT is the magnetic moment in Bohr magnetons per formula\n"
    "      unit (default 0).\n"
    "  FORMULA@DENSITY\n"
    "      The same at the formula's own density: written after '@' (H2O@1.0),\n"
    "      the tabulated density of a single element (Fe), or a library\n"
    "      material's by its name (water). Without one the exit status is 2.\n"
    "  --wavelength L\n"
    "      Computes at the neutron wavelength L in A (default 1.798). The\n"
    "      scattering lengths of the resonant rare earths (Sm, Eu, Gd, Er, Yb,\n"
    "      Lu and some of their isotopes) change with it; absorption grows in\n"
    "      proportion to it for every atom.\n"
    "  --energy E\n"
    "      Computes at the wavelength of neutrons of energy E in meV\n"
    "      (25.3 meV is about 1.798 A). Not together with --wavelength.\n"
    "  --scattering [--thickness T] FORMULA DENSITY\n"
    "      Prints one line with the real, imaginary and incoherent SLD\n"
    "      (10^-6 1/A^2), the coherent, absorption and incoherent macroscopic\n"
    "      cross-sections (1/cm), the 1/e penetration depth of the beam (cm,\n"
    "      from absorption and all scattering) and the transmission of a slab\n"
    "      T cm thick (default 0.1), separated by tabs. A material that does\n"
    "      not attenuate (density 0) has '-' for the penetration depth and\n"
    "      transmission 1. FORMULA@DENSITY works here too.\n"
    "  --xray SOURCE FORMULA DENSITY\n"
    "      Prints one line with the real and imaginary X-ray SLD (10^-6 1/A^2),\n"
    "      the electron density (electrons per A^3), the critical edge\n"
    "      Qc = 4 sqrt(pi Re SLD) (1/A; '-' where Re SLD is not above 0), the\n"
    "      1/e photoabsorption length (cm, from the imaginary SLD) and the 1/e\n"
    "      attenuation length with coherent and incoherent scattering (cm,\n"
    "      from xraylib's total cross-sections, 0.1 to 30 keV), separated by\n"
    "      tabs; '-' for a length without a value (nothing attenuates, or an\n"
    "      energy outside the cross-sections). SOURCE is an anode, whose\n"
    "      K-alpha line is used (Cu, Mo, Ag, Cr, Co, Fe, W, ...), an energy in\n"
    "      keV (8.048keV) or a wavelength in A (1.5406A). The scattering\n"
    "      factors are tabulated for H to U from 0.0293 (H) or more to 30 keV:\n"
    "      an energy outside an atom's table, or an atom without one, exits\n"
    "      with 2 and the reason.\n"
    "      FORMULA@DENSITY works here too.\n"
    "  --estimate FORMULA\n"
    "      Prints the estimated density (g/cm3), the magnetic moment (Bohr\n"
    "      magnetons per formula unit) and where the density comes from,\n"
    "      separated by tabs; '-' where no estimate exists. The source is\n"
    "      'formula' for a density written after '@', 'NIST:' and the name of\n"
    "      a known material of the same element composition (its density;\n"
    "      for isotopes scaled at equal number density, and then followed by\n"
    "      ', scaled by isotope mass'), or 'elements' for the estimate from\n"
    "      the elements' densities.\n"
    "  --batch FILE\n"
    "      Reads one material per line from FILE ('-' for standard input):\n"
    "      FORMULA<TAB>DENSITY[<TAB>MOMENT], or a FORMULA with its own density\n"
    "      alone (water, H2O@1). Blank lines and lines starting with\n"
    "      '#' are skipped. Writes one line per material: the input line, then\n"
    "      the four SLDs as above, all separated by tabs. A material that cannot\n"
    "      be computed (bad formula, density or moment, not two or three fields,\n"
    "      a result that is not a finite number) gets the input line and the\n"
    "      reason instead of the SLDs; the batch goes on. The numbers are the\n"
    "      same as for FORMULA DENSITY [MOMENT]. --wavelength or --energy holds\n"
    "      for every line. With --scattering each line gets the columns of\n"
    "      --scattering instead of the four SLDs (a MOMENT field is checked but\n"
    "      changes none of them), with the transmission of --thickness. A line\n"
    "      longer than 1 MiB gets its first 80 characters and the reason\n"
    "      'line N is longer than 1 MiB'. Each result is written as soon as\n"
    "      the input has to be waited for (a pipe).\n"
    "  --format tsv|csv|json\n"
    "      Output of --batch. tsv: as above (default). csv: RFC 4180 with a\n"
    "      header row; columns formula, density, moment, the four SLDs (or the\n"
    "      scattering columns) and error. json: one object per line with the\n"
    "      input texts \"formula\", \"density\" and \"moment\" (null when not\n"
    "      given), then the numbers \"real\", \"imaginary\", \"incoherent\" and\n"
    "      \"magnetic\" (with --scattering \"real\", \"imaginary\", \"incoherent\",\n"
    "      \"coherent_xs\", \"absorption_xs\", \"incoherent_xs\", \"penetration\",\n"
    "      \"transmission\"), or \"error\". A penetration depth that does not\n"
    "      exist is an empty CSV field and null in JSON. A line that does not\n"
    "      split into two or three fields keeps its whole text as the formula.\n"
    "  --reflectivity STACK\n"
    "      Prints the specular reflectivity of the layer stack in the file\n"
    "      STACK: a header comment line '# Q<TAB>R', then one line per Q with Q\n"
    "      (1/A) and R, separated by tabs, each number at full precision (the\n"
    "      shortest text that reads back to it); for a stack with magnetic\n"
    "      layers and neutrons the four spin channels instead,\n"
    "      '# Q<TAB>Rmm<TAB>Rmp<TAB>Rpm<TAB>Rpp'\n"
    "      (the first sign is the incident spin's; the guide field lies in the\n"
    "      sample plane; X-rays see no magnetic SLD and give one curve). STACK\n"
    "      holds one slab a line, '#' comments; the first\n"
    "      line is the fronting medium the beam comes from, the last the\n"
    "      backing medium. A line is 'thickness SLD iSLD roughness' (A, 10^-6\n"
    "      1/A^2; the roughness of the interface above the slab; the fronting\n"
    "      medium's thickness, iSLD and roughness and the backing medium's\n"
    "      thickness are not used), 'thickness SLD iSLD thetaM SLDm roughness'\n"
    "      for polarised neutrons (thetaM in degrees, 90 along the field), or\n"
    "      'thickness MATERIAL roughness' with a formula and '@density' or a\n"
    "      library name, computed for the probe (--wavelength, --energy or\n"
    "      --xray SOURCE). Fields may follow: density=D, solvent=F (a volume\n"
    "      fraction of H2O), moment=M (Bohr magnetons per formula unit),\n"
    "      sldm=S, thetaM=T, and last name=TEXT.\n"
    "  --q FILE\n"
    "      The Q values: the first column of FILE (white space between\n"
    "      columns, '#' comments); where lines have a fourth column, it is the\n"
    "      resolution dQ (1 sigma, 1/A) of each point.\n"
    "  --q-range QMIN QMAX N\n"
    "      N values of Q from QMIN to QMAX (1/A), evenly spaced; without --q\n"
    "      or --q-range 0.005 to 0.3 in 300 points.\n"
    "  --dq-over-q F\n"
    "      Resolution dQ/Q as a full width at half maximum (0.05 for 5 %): the\n"
    "      curve is averaged over a Gaussian in Q cut at 3.5 sigma.\n"
    "  --scale S, --background B\n"
    "      R is printed as S R + B (default 1 and 0).\n";

// After the options (and cli::kSequenceHelp): formulas and exit status.
constexpr const char* kHelpNotes =
    "\n"
    "Formulas: element symbols with counts (H2O), D and T for deuterium and\n"
    "tritium (D2O), isotopes as symbol and mass number in brackets (B[11]4C),\n"
    "groups in parentheses with counts, also fractional or zero\n"
    "(Fe0.85(B[11]4C)0.15), ion charges (Na{+}Cl{-}), mixtures by weight or\n"
    "volume (10wt% NaCl@2.16 // H2O@1), and an optional density after '@'\n"
    "(H2O@1.0). The name of a library material (\"Water, Liquid\", or \"water\"\n"
    "where it names one material) gives its composition and density. A\n"
    "sequence code aa:SEQ, dna:SEQ or rna:SEQ is that chain as periodictable\n"
    "reads it: its residues summed, the exchangeable hydrogens as H[1], at\n"
    "the density of its mass in its residue volumes ('residue volumes' in\n"
    "--estimate), mixable like any formula (50%wt aa:MKV // H2O@1).\n"
    "\n"
    "Each option may be given once. Input shown in a message has its control\n"
    "characters escaped (\\n, \\t, \\0, \\x1b) and is cut after 80 characters.\n"
    "\n"
    "Exit status: 0 on success; 2 for bad input (also a wavelength, energy,\n"
    "thickness or X-ray source that is not valid), with the reason on standard\n"
    "error. A batch exits with 2 when any of its lines failed or when FILE\n"
    "cannot be read.\n";

// Messages may carry input that a library echoed as it stands: escaped here,
// so that standard error gets one line whatever the input held.
int bad_input(const std::string& message) {
    // The message is an argument of "%s" and not the format itself, since input that it quotes may
    // contain percent signs.
    std::fprintf(stderr, "%s\n", physics::escaped(message).c_str());
    return kExitBadInput;
}

// The reason on the first line, then the usage.
int usage_error(const std::string& message) {
    // The status that bad_input returns is dropped here, as this function returns the same one
    // after the usage text.
    bad_input(message);
    std::fputs(kUsage, stderr);
    return kExitBadInput;
}

// A value that does not exist still fills its column with "-", so a script that splits the line at
// tabs finds the same number of fields for every material.
std::string optional_text(const std::optional<double>& value) { return value ? cli::number_text(*value) : "-"; }

// Used both for a typed density and for the formula's own one, which keeps the two forms identical
// in column order and number format.
void print_sld(const physics::CompoundSld& sld) {
    // Each number_text result is a temporary string that lives until the end of the full
    // expression, so its c_str() is valid while printf runs. Storing these pointers for a later
    // statement would leave them dangling.
    std::printf("%s\t%s\t%s\t%s\n", cli::number_text(sld.real).c_str(), cli::number_text(sld.imag).c_str(),
                cli::number_text(sld.incoh).c_str(), cli::number_text(sld.magnetic).c_str());
}

// The form with a typed density. material_sld gets the operands as typed and reports a material it
// cannot compute through an empty sld and a reason, so the result must be tested before it is
// dereferenced.
int run_sld(const cli::MaterialText& text, double wavelength) {
    const cli::MaterialSld result = cli::material_sld(text, wavelength);
    if (!result.sld) return bad_input(result.reason);
    print_sld(*result.sld);
    return 0;
}

// The transmission is a parameter of its own because it depends on the thickness of the slab,
// while the values in s belong to the material and the wavelength. Of the eight columns only the
// penetration depth can be "-".
void print_scattering(const elements::Scattering& s, double transmission) {
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", cli::number_text(s.real).c_str(), cli::number_text(s.imag).c_str(),
                cli::number_text(s.incoh).c_str(), cli::number_text(s.sigma_coh).c_str(),
                cli::number_text(s.sigma_abs).c_str(), cli::number_text(s.sigma_inc).c_str(),
                optional_text(s.penetration).c_str(), cli::number_text(transmission).c_str());
}

// Counterpart of run_sld for --scattering. It needs the whole beam, not just the wavelength,
// because the last column is the transmission through beam.thickness.
int run_scattering(const cli::MaterialText& text, const cli::Beam& beam) {
    const cli::MaterialScattering result = cli::material_scattering(text, beam);
    if (!result.scattering) return bad_input(result.reason);
    print_scattering(*result.scattering, result.transmission);
    return 0;
}

// The line at the formula's own density ("@" or a single element's
// tabulated density), for a formula given without DENSITY.
int run_own_density(std::string_view formula_text, bool scattering, const cli::Beam& beam) {
    // The formula is parsed here, and not inside a material_* call as for a typed density, because
    // the density has to be taken from the parse result. An exception thrown from here on is
    // turned into a message by main.
    const elements::ParsedFormula formula = elements::parse_formula(formula_text);
    // Without this test the dereferences of formula.density below would have no value to read. A
    // formula of several elements with neither '@' nor a library name is the usual case that ends
    // here.
    if (!formula.density)
        return bad_input("No density for " + physics::quoted(formula_text) +
                         ": give DENSITY or write FORMULA@DENSITY");
    if (scattering) {
        const elements::Scattering s = elements::formula_scattering(formula, *formula.density, beam.wavelength);
        // The penetration depth is handed on as an optional: a material that does not attenuate
        // has none, and the help text gives such a slab the transmission 1.
        print_scattering(s, physics::transmission(s.penetration, beam.thickness));
    } else {
        // The moment is 0 since this form has a single operand and so no place to type one. A
        // magnetic SLD needs FORMULA DENSITY MOMENT.
        print_sld(physics::_compute_compound_sld(formula, *formula.density, 0.0, beam.wavelength));
    }
    return 0;
}

// The X-ray line: real and imaginary SLD, electron density, Qc, the
// photoabsorption length and the attenuation length with scattering.
int run_xray(std::string_view source, std::string_view formula_text, std::optional<std::string_view> density_text) {
    std::string message;
    // The source is checked before the formula is parsed, so when both are wrong the message is
    // about the source.
    const std::optional<double> energy = cli::xray_source_energy(source, message);
    if (!energy) return bad_input(message);
    const elements::ParsedFormula formula = elements::parse_formula(formula_text);
    double density = 0.0;
    if (density_text) {
        std::string reason;
        // checked_number applies the limits of physics::DENSITY and fills reason when it refuses
        // the text, so reason is read only when value is empty.
        const std::optional<double> value = physics::checked_number(*density_text, physics::DENSITY, reason);
        if (!value) return bad_input(reason);
        density = *value;
    } else if (formula.density) {
        density = *formula.density;
    } else {
        // Reached when neither the command line nor the formula gives a density. Going on with the
        // initial 0.0 would print numbers for a material that nobody described.
        return bad_input("No density for " + physics::quoted(formula_text) +
                         ": give DENSITY or write FORMULA@DENSITY");
    }
    const physics::XraySld x = physics::xray_sld(formula, density, *energy);
    // The first three values always exist. Qc and the two lengths are optional and are printed as
    // "-" on their own, so one of them may be missing while the others have numbers.
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", cli::number_text(x.real).c_str(), cli::number_text(x.imag).c_str(),
                cli::number_text(x.electron_density).c_str(), optional_text(x.qc).c_str(),
                optional_text(x.photoabsorption_length).c_str(), optional_text(x.total_attenuation_length).c_str());
    return 0;
}

// Density and moment are looked up independently: either may be "-" while the other has a value. A
// missing estimate is an answer and not an error, so the status is 0 even then.
int run_estimate(std::string_view formula_text) {
    const elements::ParsedFormula formula = elements::parse_formula(formula_text);
    const std::optional<physics::ResolvedDensity> density = physics::resolve_density(formula);
    std::string source = "-";
    if (density) {
        // For a library material the text has a colon and a blank after the collection's name.
        // With a name of four letters the colon is at index 4 and the blank at index 5, which is
        // size() + 1, so "NIST: Water, Liquid" loses just that blank. The erase depends on this
        // layout of density_source_text; other sources are printed unchanged.
        source = physics::density_source_text(*density);
        // A column of its own: the collection's name without the blank ("NIST:Water, Liquid").
        if (density->source == physics::DensitySource::library)
            source.erase(physics::MATERIAL_COLLECTION.size() + 1, 1);
    }
    // The density is wrapped in an optional<double> so that both arms of the conditional give one
    // type that optional_text accepts. With no density, the first and the last column are both
    // "-".
    std::printf("%s\t%s\t%s\n", optional_text(density ? std::optional<double>(density->value) : std::nullopt).c_str(),
                optional_text(physics::_estimate_formula_moment(formula)).c_str(), source.c_str());
    return 0;
}

}  // namespace

// Parses the options, works out the beam, then runs one mode whose result is the exit status. The
// try block encloses all of it, so the functions above can let exceptions pass.
int main(int argc, char** argv) {
    try {
        std::string message;
        // argv[0], the program's name, is left out. The options hold string_views of what was
        // typed, which works because the text of argv lasts as long as the program.
        const std::optional<cli::Options> options =
            cli::parse_options(std::span<char* const>(argv + 1, static_cast<std::size_t>(argc - 1)), message);
        // Only a command line of the wrong shape brings up the usage text. A well-formed option
        // with a bad value, such as a wavelength of 0, gets just its reason through bad_input
        // below.
        if (!options) return usage_error(message);
        // Done before the mode is looked at, so a bad wavelength, energy or thickness stops the
        // program before any file is opened or formula parsed. Without these options the defaults
        // come back and this step succeeds.
        const std::optional<cli::Beam> beam = cli::beam_of(*options, message);
        if (!beam) return bad_input(message);
        const std::vector<std::string_view>& operands = options->operands;
        // Each Mode has its case and there is no default, so a compiler that warns about unhandled
        // enumerators can point here when a mode is added.
        switch (options->mode) {
            case cli::Mode::help:
                // Requested help is normal output: standard output and status 0, unlike the usage
                // after an error. The order of the four texts matters, as kHelpNotes is written to
                // follow the sequence options.
                std::fputs(kUsage, stdout);
                std::fputs(kHelp, stdout);
                std::fputs(cli::kSequenceHelp, stdout);
                std::fputs(kHelpNotes, stdout);
                return 0;
            case cli::Mode::sequence:
                // A result other than 0 means that message holds the reason; whatever its value,
                // the exit status becomes that of bad_input.
                return cli::run_sequence(options->sequence, message) == 0 ? 0 : bad_input(message);
            case cli::Mode::estimate:
                // Indexing without a check relies on parse_options, which refuses a command line
                // with too few operands for its mode.
                return run_estimate(operands[0]);
            case cli::Mode::batch:
                // run_batch gives the exit status itself, since single lines may fail while the
                // batch goes on. An absent --format is resolved to tsv only here; until then the
                // optional tells "not given" from "tsv".
                return cli::run_batch(options->batch_path, options->format.value_or(cli::BatchFormat::tsv),
                                      options->scattering ? cli::BatchColumns::scattering : cli::BatchColumns::sld,
                                      *beam);
            case cli::Mode::reflectivity: {
                // Neutrons at the beam's wavelength are the default probe; --xray replaces it as a
                // whole, after which the wavelength plays no part.
                physics::Probe probe = physics::Probe::neutrons(beam->wavelength);
                if (options->xray) {
                    const std::optional<double> energy = cli::xray_source_energy(*options->xray, message);
                    if (!energy) return bad_input(message);
                    probe = physics::Probe::xrays(*energy);
                }
                // The report is complete before anything is printed, so an unreadable stack or a
                // refused value leaves standard output empty instead of cut off after some points.
                std::fputs(cli::reflectivity_report(options->reflectivity, probe).c_str(), stdout);
                return 0;
            }
            case cli::Mode::sld:
                // Tested first because X-rays have columns of their own whatever the number of
                // operands. A second operand is the density; without one, run_xray falls back on
                // the formula's own.
                if (options->xray)
                    return run_xray(*options->xray, operands[0],
                                    operands.size() == 2 ? std::optional(operands[1]) : std::nullopt);
                // One operand means that no density was typed. This comes before the --scattering
                // test because run_own_density serves both kinds of output, and because the code
                // below reads operands[1].
                if (operands.size() == 1) return run_own_density(operands[0], options->scattering, *beam);
                // No moment is passed: the scattering columns have no magnetic SLD that it could
                // change.
                if (options->scattering)
                    return run_scattering({.formula = operands[0], .density = operands[1], .moment = std::nullopt},
                                          *beam);
                // Two or three operands are left at this point. "Fe 7.87 2.2" passes 2.2 as the
                // moment, while "Fe 7.87" passes none, which the help text defines as 0.
                return run_sld({.formula = operands[0],
                                .density = operands[1],
                                .moment = operands.size() == 3 ? std::optional(operands[2]) : std::nullopt},
                               beam->wavelength);
        }
        // Not reached for a valid Mode, since each case returns; it gives main a defined failure
        // status for any other value.
        return kExitBadInput;
    } catch (const std::exception& e) {
        // The exception's text may quote input, which is why it takes the same escaping route as
        // the other messages.
        return bad_input(e.what());
    }
}
