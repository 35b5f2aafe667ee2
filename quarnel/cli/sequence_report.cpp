/*
 * Turns the typed sequence options into tab-separated lines on standard output. run_sequence first
 * reads the settings out of the options, then fetches the text, and then takes it through chains,
 * components and scatterers to one line for each chain. The helpers report a failure by an empty
 * result and put the reason into the caller's message string. The lines gather in one string that
 * is written only after the last step has succeeded, so a bad last chain leaves no partial table
 * behind.
 */
#include "quarnel/cli/sequence_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "quarnel/cli/number_text.h"
#include "quarnel/core/biomolecule.h"
#include "quarnel/core/echo_text.h"
#include "quarnel/core/numeric_text.h"

namespace cli {

namespace {

// More input than any sequence or FASTA file of molecules is refused.
constexpr std::size_t kMaxInputBytes = 64u * 1024 * 1024;

// Reads a whole stream up to the limit; false when it holds more.
bool read_stream(std::FILE* stream, std::string& text) {
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) {
        // The size is tested before the append, so text never grows past the limit; an input of
        // exactly 64 MiB still passes.
        if (text.size() + n > kMaxInputBytes) return false;
        text.append(buffer, n);
    }
    // fread returns 0 at the end of the stream and on an error alike, so true says only that the
    // limit held. The caller has to ask ferror.
    return true;
}

// The text of TEXT, @FILE or "-" (standard input), or no value with the reason.
std::optional<std::string> input_text(std::string_view input, std::string& message) {
    // Anything else is the sequence itself, the empty text included. A lone "-" always means
    // standard input, never a sequence of one gap.
    if (input != "-" && !input.starts_with('@')) return std::string(input);
    // At least one character is present here, so substr(1) is valid. For "-" the path comes out
    // empty and is not used.
    const std::string path(input.substr(1));
    const std::string source = input == "-" ? "the standard input" : "sequence file " + physics::quoted(path);
    // Binary mode hands over the bytes as they are stored, line ends included.
    std::FILE* stream = input == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!stream) {
        message = "Cannot read " + source + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    const bool whole = read_stream(stream, text);
    // The error flag must be read before fclose, after which the stream may no longer be used.
    // Standard input was not opened here and stays open.
    const bool failed = std::ferror(stream) != 0;
    if (stream != stdin) std::fclose(stream);
    // The size limit is reported ahead of a read error, because reading stopped on purpose there.
    if (!whole) message = "The sequence input is larger than 64 MiB";
    else if (failed) message = "Cannot read " + source;
    if (!whole || failed) return std::nullopt;
    return text;
}

// A number from lowest to highest, or no value with the reason.
std::optional<double> number_from_to(std::string_view text, std::string_view name, double lowest, double highest,
                                     std::string& message) {
    const std::optional<double> value = physics::parse_real(text);
    // Both bounds are allowed values. A NaN fails the comparisons and takes the path to the
    // message.
    if (value && *value >= lowest && *value <= highest) return value;
    message = "Invalid " + std::string(name) + " " + physics::quoted(text) + ": expected a number from " +
              physics::number_text(lowest) + " to " + physics::number_text(highest);
    return std::nullopt;
}

// The settings of the command line, read.
struct Settings {
    std::optional<biomolecule::MoleculeType> type;
    // An empty member means that the option was not typed, which keeps a missing value apart from
    // a typed 0. x is the D2O fraction and not the percentage: --d2o 42 is stored as 0.42.
    std::optional<double> exchange, deuteration, psv, x, concentration;
};

// Checks the options in a fixed order and returns at the first bad one, so message holds a single
// reason.
std::optional<Settings> settings_of(const SequenceOptions& o, std::string& message) {
    Settings s;
    // The name must match exactly here, while type= in a FASTA header ignores case.
    if (o.type) {
        for (const auto t : {biomolecule::MoleculeType::protein, biomolecule::MoleculeType::dna,
                             biomolecule::MoleculeType::rna})
            if (*o.type == biomolecule::type_name(t)) s.type = t;
        if (!s.type) {
            message = "Unknown molecule type " + physics::quoted(*o.type) + ": expected protein, dna or rna";
            return std::nullopt;
        }
    }
    // An option that was not typed counts as success and leaves value empty; false comes only
    // after number_from_to has written the reason.
    const auto fraction = [&](const std::optional<std::string_view>& text, std::string_view name,
                              std::optional<double>& value) {
        if (!text) return true;
        value = number_from_to(*text, name, 0.0, 1.0, message);
        return value.has_value();
    };
    // The || stops at a bad exchange, so its reason is not overwritten by one about the
    // deuteration.
    if (!fraction(o.exchange, "exchange", s.exchange) || !fraction(o.deuteration, "deuteration", s.deuteration))
        return std::nullopt;
    if (o.psv) {
        s.psv = physics::checked_number(*o.psv, {"partial specific volume", physics::Limit::above_zero}, message);
        if (!s.psv) return std::nullopt;
    }
    if (o.d2o) {
        const std::optional<double> percent = number_from_to(*o.d2o, "D2O percentage", 0.0, 100.0, message);
        if (!percent) return std::nullopt;
        s.x = *percent / 100.0;
    }
    // This block must follow the one for --d2o, because it looks at s.x. A concentration that
    // cannot be read is reported before a missing --d2o.
    if (o.concentration) {
        s.concentration =
            physics::checked_number(*o.concentration, {"concentration", physics::Limit::at_least_zero}, message);
        if (!s.concentration) return std::nullopt;
        if (!s.x) {
            message = "Option --concentration needs --d2o: I(0) is computed at that D2O percentage";
            return std::nullopt;
        }
    }
    return s;
}

// One output line: name, mass in H2O, volume, SLD in H2O and D2O, match
// point; at a D2O fraction the SLD and contrast there; with a concentration I(0).
std::string line_of(std::string_view name, const biomolecule::Scatterer& s, const biomolecule::SolventSld& water,
                    const Settings& settings) {
    const std::optional<double> match = biomolecule::match_point(s, water);
    std::string line = physics::escaped(name);
    for (const double value : {s.mass_h2o, s.volume, s.sld(0.0).real, s.sld(1.0).real})
        line += '\t' + number_text(value);
    line += '\t' + (match ? number_text(*match) : std::string("none"));
    // A line has 6 columns, 8 with a D2O fraction and 9 with a concentration as well. The nesting
    // drops nothing, since settings_of refuses a concentration without a D2O fraction.
    if (settings.x) {
        line += '\t' + number_text(s.sld(*settings.x).real);
        line += '\t' + number_text(biomolecule::contrast(s, water, *settings.x));
        if (settings.concentration)
            line += '\t' + number_text(biomolecule::forward_intensity(s, water, *settings.x, *settings.concentration));
    }
    return line + '\n';
}

}  // namespace

// Asks whether an option was typed, not what it holds, so an empty or invalid value counts too.
bool SequenceOptions::any_setting() const {
    return type || exchange || deuteration || psv || d2o || concentration || complex;
}

// The views are stored without copying the text, so the typed arguments must outlive options. An
// option given again replaces its earlier value.
bool set_sequence_option(SequenceOptions& options, std::string_view name, std::string_view value) {
    if (name == "--sequence") options.input = value;
    else if (name == "--type") options.type = value;
    else if (name == "--exchange") options.exchange = value;
    else if (name == "--deuteration") options.deuteration = value;
    else if (name == "--psv") options.psv = value;
    else if (name == "--d2o") options.d2o = value;
    else if (name == "--concentration") options.concentration = value;
    else if (name == "--complex") options.complex = true;
    else return false;
    return true;
}

int run_sequence(const SequenceOptions& options, std::string& message) {
    constexpr int kBadInput = 2;
    // The settings come before the input, so a bad option is reported without waiting for standard
    // input.
    const std::optional<Settings> settings = settings_of(options, message);
    if (!settings) return kBadInput;
    const std::optional<std::string> text = input_text(options.input.value_or(""), message);
    if (!text) return kBadInput;
    std::string out;
    // Errors from reading chains, building components and computing lines all end in the one
    // handler below, which turns them into the message and the code 2.
    try {
        const std::vector<biomolecule::Chain> chains = biomolecule::read_chains(*text, settings->type);
        const biomolecule::SolventSld water = biomolecule::solvent_sld();
        std::vector<biomolecule::Component> components;
        components.reserve(chains.size());
        for (const biomolecule::Chain& chain : chains) {
            // make_component has already filled in the header's values or the defaults, so the
            // next steps replace only what the header left open. With --exchange 0.5, a record
            // with exchange=0.85 keeps 0.85 and one without gets 0.5.
            biomolecule::Component c = biomolecule::make_component(chain, settings->psv);
            // A header's own settings win over those of the command line.
            if (settings->exchange && !chain.settings.exchange) c.exchange = *settings->exchange;
            if (settings->deuteration && !chain.settings.deuteration) c.deuteration = *settings->deuteration;
            out += line_of(c.name, biomolecule::scatterer(c), water, *settings);
            components.push_back(std::move(c));
        }
        // Copies count only in this line; the lines above describe a single molecule of each
        // chain.
        if (options.complex) out += line_of("complex", biomolecule::complex_scatterer(components), water, *settings);
    } catch (const std::exception& e) {
        message = e.what();
        // The thrown messages may be full sentences, while those composed here have no final
        // period, so one is dropped to keep them alike.
        if (!message.empty() && message.back() == '.') message.pop_back();
        return kBadInput;
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}

// The defaults quoted in this text (exchange 0.90 and 1.00, deuteration 0) repeat those of
// default_exchange and make_component and have to change with them.
const char* const kSequenceHelp =
    "  --sequence TEXT|@FILE|- [--type protein|dna|rna] [--exchange E]\n"
    "             [--deuteration D] [--psv V] [--d2o P [--concentration C]]\n"
    "             [--complex]\n"
    "      Proteins, DNA and RNA from one-letter sequences: TEXT itself, the\n"
    "      text of FILE, or standard input ('-'). Upper or lower case; white\n"
    "      space and digits are ignored, '*' ends a chain, '-' is a gap; FASTA\n"
    "      text gives one chain per '>' record. Prints one line per chain,\n"
    "      separated by tabs: its name (the record's first word, or\n"
    "      'sequence'), the mass in H2O (g/mol), the volume (A^3), the SLD in\n"
    "      H2O and in D2O (10^-6 1/A^2) and the D2O match point (percent; it\n"
    "      may lie outside 0 to 100, or be 'none' when the molecule's SLD runs\n"
    "      parallel to the solvent's). With --d2o P two more: the SLD at P %\n"
    "      D2O and its contrast against the solvent there; with\n"
    "      --concentration C (mg/mL, needs --d2o) one more: the forward\n"
    "      scattering I(0) = (c N_A/M) (contrast V)^2 in 1/cm, M the mass at\n"
    "      P % D2O. --complex adds a line 'complex' for all chains together,\n"
    "      each with its copies. A header may carry settings for its record,\n"
    "      which win over the options: '>chainA type=protein copies=2\n"
    "      exchange=0.85 deuteration=0.75'.\n"
    "      Conventions: a chain is the sum of its residues (periodictable's\n"
    "      tables), no end groups added. The type is --type, else protein\n"
    "      unless every letter is a nucleotide of one kind (DNA with T, RNA\n"
    "      with U). At a D2O fraction x of the solvent a fraction E x of the\n"
    "      hydrogens on N, O and S exchange to D (E default 0.90 for proteins,\n"
    "      1.00 for DNA and RNA) and a fraction D of the others are D (default\n"
    "      0). The volume is the sum of the residue volumes, or with --psv V\n"
    "      (cm3/g) V M_H/N_A, M_H the mass with every hydrogen natural H; it\n"
    "      does not change with deuteration. The solvent is H2O of 0.9982 g/cm3\n"
    "      (20 C) and D2O at the same number density, mixed by volume.\n";

}  // namespace cli
