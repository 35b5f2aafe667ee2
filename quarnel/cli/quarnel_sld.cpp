// quarnel-sld: the SLD of a chemical formula, or its estimated density and
// moment, on the command line; also a whole file of materials at once.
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
#include "quarnel/core/materials.h"
#include "quarnel/core/physics.h"

namespace {

constexpr int kExitBadInput = 2;

constexpr const char* kUsage =
    "Usage: quarnel-sld FORMULA DENSITY [MOMENT]\n"
    "       quarnel-sld FORMULA@DENSITY\n"
    "       quarnel-sld --estimate FORMULA\n"
    "       quarnel-sld --batch FILE [--format tsv|csv|json]\n"
    "       quarnel-sld --help\n";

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
    "      or the tabulated density of a single element (Fe). Without one the\n"
    "      exit status is 2.\n"
    "  --estimate FORMULA\n"
    "      Prints the estimated density (g/cm3), the magnetic moment (Bohr\n"
    "      magnetons per formula unit) and where the density comes from,\n"
    "      separated by tabs; '-' where no estimate exists. The source is\n"
    "      'formula' for a density written after '@', 'NIST:' and the name of\n"
    "      a known material of the same element composition (its density,\n"
    "      scaled for isotopes), or 'elements' for the estimate from the\n"
    "      elements' densities.\n"
    "  --batch FILE\n"
    "      Reads one material per line from FILE ('-' for standard input):\n"
    "      FORMULA<TAB>DENSITY[<TAB>MOMENT]. Blank lines and lines starting with\n"
    "      '#' are skipped. Writes one line per material: the input line, then\n"
    "      the four SLDs as above, all separated by tabs. A material that cannot\n"
    "      be computed (bad formula, density or moment, not two or three fields,\n"
    "      a result that is not a finite number) gets the input line and the\n"
    "      reason instead of the SLDs; the batch goes on. The numbers are the\n"
    "      same as for FORMULA DENSITY [MOMENT].\n"
    "  --format tsv|csv|json\n"
    "      Output of --batch. tsv: as above (default). csv: RFC 4180 with a\n"
    "      header row; columns formula, density, moment, the four SLDs and\n"
    "      error. json: one object per line with the input texts \"formula\",\n"
    "      \"density\" and \"moment\" (null when not given), then the numbers\n"
    "      \"real\", \"imaginary\", \"incoherent\" and \"magnetic\", or \"error\".\n"
    "      A line that does not split into two or three fields keeps its whole\n"
    "      text as the formula.\n"
    "\n"
    "Formulas: element symbols with counts (H2O), D and T for deuterium and\n"
    "tritium (D2O), isotopes as symbol and mass number in brackets (B[11]4C),\n"
    "groups in parentheses with counts, also fractional or zero\n"
    "(Fe0.85(B[11]4C)0.15), and an optional density after '@' (H2O@1.0).\n"
    "\n"
    "Exit status: 0 on success; 2 for bad input, with the reason on standard\n"
    "error. A batch exits with 2 when any of its lines failed or when FILE\n"
    "cannot be read.\n";

int bad_input(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return kExitBadInput;
}

int usage_error(const std::string& message) {
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    std::fputs(kUsage, stderr);
    return kExitBadInput;
}

std::string optional_text(const std::optional<double>& value) { return value ? cli::number_text(*value) : "-"; }

int run_sld(const cli::MaterialText& text) {
    const cli::MaterialSld result = cli::material_sld(text);
    if (!result.sld) return bad_input(result.reason);
    const physics::CompoundSld& sld = *result.sld;
    std::printf("%s\t%s\t%s\t%s\n", cli::number_text(sld.real).c_str(), cli::number_text(sld.imag).c_str(),
                cli::number_text(sld.incoh).c_str(), cli::number_text(sld.magnetic).c_str());
    return 0;
}

// The SLD line at the formula's own density ("@" or a single element's
// tabulated density), for a formula given without DENSITY.
int run_sld_own_density(std::string_view formula_text) {
    const elements::ParsedFormula formula = elements::parse_formula(formula_text);
    if (!formula.density)
        return bad_input("No density for '" + std::string(formula_text) + "': give DENSITY or write FORMULA@DENSITY");
    const physics::CompoundSld sld = physics::_compute_compound_sld(formula, *formula.density);
    std::printf("%s\t%s\t%s\t%s\n", cli::number_text(sld.real).c_str(), cli::number_text(sld.imag).c_str(),
                cli::number_text(sld.incoh).c_str(), cli::number_text(sld.magnetic).c_str());
    return 0;
}

int run_estimate(std::string_view formula_text) {
    const elements::ParsedFormula formula = elements::parse_formula(formula_text);
    const std::optional<physics::DensityEstimate> density = physics::estimate_density(formula);
    std::string source = "-";
    if (density) {
        source = density->source == physics::DensitySource::library
                     ? std::string(physics::MATERIAL_COLLECTION) + ":" + density->material
                     : physics::density_source_text(*density);
    }
    std::printf("%s\t%s\t%s\n", optional_text(density ? std::optional<double>(density->value) : std::nullopt).c_str(),
                optional_text(physics::_estimate_formula_moment(formula)).c_str(), source.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::string message;
        const std::optional<cli::Options> options =
            cli::parse_options(std::span<char* const>(argv + 1, static_cast<std::size_t>(argc - 1)), message);
        if (!options) return usage_error(message);
        const std::vector<std::string_view>& operands = options->operands;
        switch (options->mode) {
            case cli::Mode::help:
                std::fputs(kUsage, stdout);
                std::fputs(kHelp, stdout);
                return 0;
            case cli::Mode::estimate:
                return run_estimate(operands[0]);
            case cli::Mode::batch:
                return cli::run_batch(options->batch_path, options->format.value_or(cli::BatchFormat::tsv));
            case cli::Mode::sld:
                if (operands.size() == 1) return run_sld_own_density(operands[0]);
                return run_sld({.formula = operands[0],
                                .density = operands[1],
                                .moment = operands.size() == 3 ? std::optional(operands[2]) : std::nullopt});
        }
        return kExitBadInput;
    } catch (const std::exception& e) {
        return bad_input(e.what());
    }
}
