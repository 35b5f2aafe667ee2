// quarnel-sld: the SLD of a chemical formula, or its estimated density and
// moment, on the command line.
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "quarnel/core/materials.h"
#include "quarnel/core/numeric_text.h"
#include "quarnel/core/physics.h"

namespace {

constexpr int kExitBadInput = 2;

constexpr const char* kUsage =
    "Usage: quarnel-sld FORMULA DENSITY [MOMENT]\n"
    "       quarnel-sld FORMULA@DENSITY\n"
    "       quarnel-sld --estimate FORMULA\n"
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
    "\n"
    "Formulas: element symbols with counts (H2O), D and T for deuterium and\n"
    "tritium (D2O), isotopes as symbol and mass number in brackets (B[11]4C),\n"
    "groups in parentheses with counts, also fractional or zero\n"
    "(Fe0.85(B[11]4C)0.15), and an optional density after '@' (H2O@1.0).\n"
    "\n"
    "Exit status: 0 on success; 2 for bad input, with the reason on standard\n"
    "error.\n";

int bad_input(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return kExitBadInput;
}

int usage_error() {
    std::fputs(kUsage, stderr);
    return kExitBadInput;
}

// A finite number from a command-line argument, or no value.
std::optional<double> finite_number(std::string_view text) {
    const std::optional<double> value = physics::parse_real(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::string number_text(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

std::string optional_text(const std::optional<double>& value) { return value ? number_text(*value) : "-"; }

int run_sld(std::string_view formula_text, std::string_view density_text, std::optional<std::string_view> moment_text) {
    const elements::ParsedFormula formula = elements::parse_formula(formula_text);
    const std::optional<double> density = finite_number(density_text);
    if (!density || *density < 0.0)
        return bad_input("Invalid density '" + std::string(density_text) + "': expected a number of 0 or more");
    double moment = 0.0;
    if (moment_text) {
        const std::optional<double> value = finite_number(*moment_text);
        if (!value) return bad_input("Invalid moment '" + std::string(*moment_text) + "': expected a number");
        moment = *value;
    }
    const physics::CompoundSld sld = physics::_compute_compound_sld(formula, *density, moment);
    std::printf("%s\t%s\t%s\t%s\n", number_text(sld.real).c_str(), number_text(sld.imag).c_str(),
                number_text(sld.incoh).c_str(), number_text(sld.magnetic).c_str());
    return 0;
}

// The SLD line at the formula's own density ("@" or a single element's
// tabulated density), for a formula given without DENSITY.
int run_sld_own_density(std::string_view formula_text) {
    const elements::ParsedFormula formula = elements::parse_formula(formula_text);
    if (!formula.density)
        return bad_input("No density for '" + std::string(formula_text) + "': give DENSITY or write FORMULA@DENSITY");
    const physics::CompoundSld sld = physics::_compute_compound_sld(formula, *formula.density);
    std::printf("%s\t%s\t%s\t%s\n", number_text(sld.real).c_str(), number_text(sld.imag).c_str(),
                number_text(sld.incoh).c_str(), number_text(sld.magnetic).c_str());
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
    const int count = argc - 1;
    const std::string_view first = count >= 1 ? argv[1] : "";
    try {
        if (first == "--help" || first == "-h") {
            if (count != 1) return usage_error();
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (first == "--estimate") {
            if (count != 2) return usage_error();
            return run_estimate(argv[2]);
        }
        if (first.starts_with("--") || count < 1 || count > 3) return usage_error();
        if (count == 1) return run_sld_own_density(argv[1]);
        return run_sld(argv[1], argv[2], count == 3 ? std::optional<std::string_view>(argv[3]) : std::nullopt);
    } catch (const std::exception& e) {
        return bad_input(e.what());
    }
}
