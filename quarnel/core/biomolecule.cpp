/*
 * Reads sequence text into chains and computes how they scatter neutrons and X-rays in mixtures of
 * H2O and D2O. read_chains splits the text into records and sums their residues, make_component
 * adds exchange, deuteration and copies, and scatterer reduces a component to scattering length
 * and mass at the two ends, pure H2O and pure D2O, plus a volume. What follows interpolates
 * linearly between these ends, for the molecule as for the solvent. Input is checked where it is
 * used, and errors are thrown with a sentence for the user.
 */
#include "quarnel/core/biomolecule.h"
#include "quarnel/core/wavelength.h"

#include "quarnel/core/echo_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <sstream>

#include "quarnel/core/constants.h"
#include "quarnel/core/materials.h"
#include "quarnel/core/numeric_text.h"

namespace biomolecule {

namespace {

using physics::InputError;
using physics::number_text;

constexpr double kParallel = 1e-12;             // slopes this close (relative) are parallel

// The lookup runs once, at the first call, and the same object is handed out from then on. The
// result is dereferenced unchecked, so the element table must contain H.
const elements::Element& hydrogen() {
    static const elements::Element& h = *elements::find_element("H");
    return h;
}

const elements::Element& deuterium() {
    static const elements::Element& d = hydrogen().isotope(2);
    return d;
}

std::complex<double> coherent_length(const elements::Element& atom, double wavelength) {
    // Missing data stops the calculation; counting the atom as 0 would give a plausible but wrong
    // SLD.
    if (!atom.neutron || !atom.neutron->scattering_known)
        throw elements::NoNeutronData("No neutron scattering data for " + std::string(atom.formula_symbol));
    return atom.neutron->at(wavelength).b;
}

// Text as a message quotes it (physics::echo): control characters and bytes
// that are no UTF-8 character escaped, cut with "…".
std::string shown(std::string_view text) { return physics::echo(text); }

void check_fraction(std::string_view what, double value) {
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(value >= 0.0 && value <= 1.0))
        throw InputError(std::string(what) + " must be a number from 0 to 1, not " + number_text(value) + ".");
}

void check_d2o_fraction(double x) { check_fraction("The D2O fraction", x); }

// One record of the text before its codes are read.
struct RawRecord {
    std::string name;
    std::string where;                      // how messages name it: "chain 'A'", "the sequence"
    RecordSettings settings;
    // A view into the text given to read_chains, which must stay alive until read_chain has used
    // it.
    std::string_view body;
};

std::string lower_case(std::string_view text) {
    std::string lower;
    // Only A to Z change, whatever the locale; bytes of UTF-8 characters pass through untouched.
    for (const char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower;
}

std::optional<MoleculeType> type_from_word(std::string_view word) {
    const std::string lower = lower_case(word);
    if (lower == "protein") return MoleculeType::protein;
    if (lower == "dna") return MoleculeType::dna;
    if (lower == "rna") return MoleculeType::rna;
    return std::nullopt;
}

// The settings among the header's words (key=value); a key given twice, a
// value that cannot be read or one out of range is an error.
RecordSettings header_settings(std::span<const std::string> words, const std::string& where) {
    RecordSettings s;
    const auto fail = [&](std::string_view key, std::string_view value, std::string_view expected) {
        throw InputError("In " + where + ": " + std::string(key) + " must be " + std::string(expected) + ", not '" +
                         shown(value) + "'.");
    };
    std::vector<std::string_view> seen;
    for (const std::string_view word : words) {
        const std::size_t eq = word.find('=');
        // Words without "=" are taken as description and skipped, and so are unknown keys below:
        // "len=120" in a header is no error.
        if (eq == std::string_view::npos) continue;
        const std::string_view key = word.substr(0, eq);
        const std::string_view value = word.substr(eq + 1);
        if (key != "type" && key != "copies" && key != "exchange" && key != "deuteration") continue;
        // Looked up before the value is read, so a repeated key is an error even when both values
        // agree. Keys are compared with their case, unlike the value of type.
        for (const std::string_view k : seen)
            if (k == key) throw InputError("In " + where + ": " + std::string(key) + " is given twice.");
        seen.push_back(key);
        if (key == "type") {
            s.type = type_from_word(value);
            if (!s.type) fail(key, value, "protein, dna or rna");
        } else if (key == "copies") {
            const std::optional<long long> n = physics::parse_integer(value);
            // The upper bound also guarantees that the cast to int below loses nothing.
            if (!n || *n < 1 || *n > 1'000'000) fail(key, value, "a whole number from 1 to 1000000");
            s.copies = static_cast<int>(*n);
        } else {
            const std::optional<double> v = physics::parse_real(value);
            if (!v || !(*v >= 0.0 && *v <= 1.0)) fail(key, value, "a number from 0 to 1");
            (key == "exchange" ? s.exchange : s.deuteration) = *v;
        }
    }
    return s;
}

// The records of a text: FASTA records from the lines starting with ">"
// (blanks before it allowed), text before the first of them a record of its own.
std::vector<RawRecord> split_records(std::string_view text) {
    std::vector<RawRecord> records;
    bool fasta = false;
    std::size_t body_start = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t line_end = text.find('\n', pos);
        if (line_end == std::string_view::npos) line_end = text.size();
        std::size_t first = pos;
        while (first < line_end && (text[first] == ' ' || text[first] == '\t')) ++first;
        if (first < line_end && text[first] == '>') {
            // The end of a body is known only when the next header turns up, so the previous
            // record is closed here, at the start of the header's line. The last record is closed
            // after the loop.
            if (fasta) {
                records.back().body = text.substr(body_start, pos - body_start);
            } else if (!physics::trimmed(text.substr(0, pos)).empty()) {
                records.push_back({"sequence", "the sequence before the first '>'", {}, text.substr(0, pos)});
            }
            fasta = true;
            std::vector<std::string> words;
            // Splitting at white space also removes the carriage return that a Windows line end
            // leaves on the last word.
            std::istringstream header{std::string(text.substr(first + 1, line_end - first - 1))};
            for (std::string word; header >> word;) words.push_back(std::move(word));
            RawRecord r;
            // The first word is the name whatever it looks like, and settings are read from the
            // second word on. ">chainA copies=2" gives the name chainA and 2 copies, while
            // ">copies=2" gives a chain named "copies=2" without settings.
            r.name = words.empty() ? "sequence" : std::string(words.front());
            // A record without a name is numbered by its place in the text, and text before the
            // first '>' counts as a record.
            r.where = words.empty() ? "record " + std::to_string(records.size() + 1) : "chain '" + shown(r.name) + "'";
            if (!words.empty()) r.settings = header_settings(std::span(words).subspan(1), r.where);
            records.push_back(std::move(r));
            // A header on the last line without a line end would put the start one past the text,
            // where substr throws. For ">A" the start is cut from 3 to 2 and the body is empty.
            body_start = std::min(line_end + 1, text.size());
        }
        pos = line_end + 1;
    }
    // Without a header the whole text is one record, so the result holds at least one record even
    // for empty text.
    if (fasta) records.back().body = text.substr(body_start);
    else records.push_back({"sequence", "the sequence", {}, text});
    return records;
}

Chain read_chain(const RawRecord& record, std::optional<MoleculeType> type) {
    const CodeCounts counts = count_codes(record.body, record.where);
    Chain chain;
    chain.name = record.name;
    chain.settings = record.settings;
    // The header's type wins over the caller's, and the letters decide only when neither is given.
    // The codes are therefore counted first, as detected_type works on the counts.
    chain.type = record.settings.type ? *record.settings.type : type ? *type : detected_type(counts);
    chain.residues = counts.codes;
    ResidueSum sum = sum_residues(chain.type, counts, record.body, record.where);
    chain.composition = std::move(sum.composition);
    chain.volume = sum.volume;
    chain.charge = sum.charge;
    return chain;
}

// The additives a user may pick by name and the formula text each stands
// for: a library name where the library has the material (its density comes
// with it), else the formula.
struct AdditivePreset {
    std::string_view name;
    std::string_view formula;
};
constexpr std::array<AdditivePreset, 5> kAdditivePresets{{
    {"NaCl", "NaCl"},
    {"KCl", "KCl"},
    {"glycerol", "Glycerol"},
    {"sucrose", "Sucrose"},
    {"Tris", "C4H11NO3"},
}};
// Built from the table at compile time, so a new preset is entered in one place and its name
// cannot drift from its formula.
constexpr std::array<std::string_view, kAdditivePresets.size()> kAdditivePresetNames = [] {
    std::array<std::string_view, kAdditivePresets.size()> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = kAdditivePresets[i].name;
    return names;
}();

// The formula text for typed additive text: a preset's name (ignoring case,
// "@density" after it kept) stands for its formula; other text is itself.
std::string additive_formula_text(std::string_view text) {
    const std::size_t at = text.find('@');
    const std::string base = lower_case(physics::trimmed(text.substr(0, at)));
    for (const AdditivePreset& p : kAdditivePresets)
        if (base == lower_case(p.name))
            return std::string(p.formula) + (at == std::string_view::npos ? "" : std::string(text.substr(at)));
    // Returned with its case kept, since case carries meaning in a formula: Co is cobalt, CO is
    // carbon monoxide.
    return std::string(text);
}

void check_additive(const Additive& a) {
    if (!(std::isfinite(a.molar) && a.molar >= 0.0))
        throw InputError("The concentration of the additive '" + shown(a.name) +
                         "' must be a finite number of 0 mol/L or more, not " + number_text(a.molar) + ".");
    if (!(std::isfinite(a.density) && a.density > 0.0))
        throw InputError("The density of the additive '" + shown(a.name) +
                         "' must be a finite number above 0 g/cm³, not " + number_text(a.density) + ".");
}

// Run at each use, because the members of a component can be changed after make_component, as
// run_sequence does. The volume must be above 0 because the SLD divides by it.
void check_component(const Component& c) {
    check_fraction("The exchange of '" + shown(c.name) + "'", c.exchange);
    check_fraction("The deuteration of '" + shown(c.name) + "'", c.deuteration);
    if (!(std::isfinite(c.volume) && c.volume > 0.0))
        throw InputError("The volume of '" + shown(c.name) + "' must be a finite number above 0 Å³, not " +
                         number_text(c.volume) + ".");
}

}  // namespace

double default_exchange(MoleculeType type) { return type == MoleculeType::protein ? 0.90 : 1.00; }

// Chains come back in the order of the text. One bad record throws, so there is no partial result.
std::vector<Chain> read_chains(std::string_view text, std::optional<MoleculeType> type) {
    const std::vector<RawRecord> records = split_records(text);
    std::vector<Chain> chains;
    chains.reserve(records.size());
    for (const RawRecord& r : records) chains.push_back(read_chain(r, type));
    return chains;
}

double volume_from_psv(const Composition& composition, double psv) {
    // As an example of the formula below, 0.73 cm³/g and 10000 g/mol give about 12120 Å³. The
    // protiated mass is used, so the volume does not depend on the deuteration.
    if (!(std::isfinite(psv) && psv > 0.0))
        throw InputError("The partial specific volume must be a finite number above 0 cm³/g, not " + number_text(psv) +
                         ".");
    // cm³/g · g/mol / (1/mol) = cm³ per molecule; 1 cm³ = 1e24 Å³.
    const double volume = psv * composition.protiated_mass() / physics::N_A * 1e24;
    if (!std::isfinite(volume))
        throw InputError("The partial specific volume " + number_text(psv) +
                         " cm³/g gives a volume too large to represent.");
    // A tiny but valid value can underflow to 0 in the product, and the SLD would then divide by
    // it.
    if (!(volume > 0.0))
        throw InputError("The partial specific volume " + number_text(psv) +
                         " cm³/g gives a volume too small to represent.");
    return volume;
}

Component make_component(const Chain& chain, std::optional<double> psv) {
    Component c;
    c.name = chain.name;
    c.type = chain.type;
    c.composition = chain.composition;
    // A given specific volume replaces the sum of the residue volumes for this chain. The header
    // settings below fall back to the default of the type, to no deuteration and to one copy.
    c.volume = psv ? volume_from_psv(chain.composition, *psv) : chain.volume;
    c.exchange = chain.settings.exchange.value_or(default_exchange(chain.type));
    c.deuteration = chain.settings.deuteration.value_or(0.0);
    c.copies = chain.settings.copies.value_or(1);
    return c;
}

// Linear in the D2O fraction, because the number of exchanged hydrogens is. x is not limited to 0
// to 1: contrast_where_matched extrapolates with it when a match point lies outside.
std::complex<double> Scatterer::b(double x) const { return (1.0 - x) * b_h2o + x * b_d2o; }

double Scatterer::mass(double x) const { return (1.0 - x) * mass_h2o + x * mass_d2o; }

NeutronSld Scatterer::sld(double x) const {
    // fm/Å³ = 1e-5 Å⁻² = 10 · 10^-6 Å^-2.
    const std::complex<double> rho = 10.0 * b(x) / volume;
    // The imaginary part is returned as a magnitude, so callers do not depend on its sign in the
    // scattering lengths.
    return {rho.real(), std::abs(rho.imag())};
}

Scatterer scatterer(const Component& component, double wavelength) {
    check_component(component);
    physics::check_wavelength(wavelength);
    const Composition& comp = component.composition;
    const elements::Element& h = hydrogen();
    const elements::Element& d = deuterium();
    const std::complex<double> b_h = coherent_length(h, wavelength), b_d = coherent_length(d, wavelength);
    const double deuterated = component.deuteration;
    // The fixed part holds what the solvent does not change: the hydrogens on carbon and the like,
    // of which the deuterated fraction counts as D, and the other atoms added in the loop.
    std::complex<double> b_fixed = comp.nonlabile_h * ((1.0 - deuterated) * b_h + deuterated * b_d);
    double m_fixed = comp.nonlabile_h * ((1.0 - deuterated) * h.mass + deuterated * d.mass);
    for (const auto& [atom, count] : comp.others) {
        b_fixed += count * coherent_length(*atom, wavelength);
        m_fixed += count * atom->mass;
    }
    const double e = component.exchange;
    Scatterer s;
    // Only the labile hydrogens differ between the two ends. With 100 of them and an exchange of
    // 0.9, pure H2O leaves 100 H, and pure D2O leaves 10 H and 90 D.
    s.b_h2o = b_fixed + comp.labile_h * b_h;
    s.b_d2o = b_fixed + comp.labile_h * ((1.0 - e) * b_h + e * b_d);
    s.mass_h2o = m_fixed + comp.labile_h * h.mass;
    s.mass_d2o = m_fixed + comp.labile_h * ((1.0 - e) * h.mass + e * d.mass);
    s.volume = component.volume;
    // The SLD is linear in x, so testing both ends covers the mixtures between them.
    for (const double x : {0.0, 1.0}) {
        const NeutronSld sld = s.sld(x);
        if (!std::isfinite(sld.real) || !std::isfinite(sld.imag))
            throw physics::NonFiniteResult("SLD of '" + shown(component.name) + "' in a volume of " +
                                               number_text(component.volume) + " Å³ is not a finite number",
                                           physics::NonFiniteResult::Quantity::nuclear_sld);
    }
    return s;
}

// Lengths, masses and volumes are added up, which makes the SLD of the complex the volume-weighted
// mean of its parts: 2 in 100 Å³ with 4 in 300 Å³ gives 3.5.
Scatterer complex_scatterer(std::span<const Component> components, double wavelength) {
    if (components.empty()) throw InputError("A complex needs at least one component.");
    Scatterer total;
    for (const Component& c : components) {
        // check_component leaves the copies alone, so they are tested here, the one place that
        // multiplies by them.
        if (c.copies < 1)
            throw InputError("The copies of '" + shown(c.name) + "' must be 1 or more, not " +
                             std::to_string(c.copies) + ".");
        const Scatterer one = scatterer(c, wavelength);
        // Converted first, since the product with std::complex<double> does not accept an int.
        const double n = c.copies;
        total.b_h2o += n * one.b_h2o;
        total.b_d2o += n * one.b_d2o;
        total.mass_h2o += n * one.mass_h2o;
        total.mass_d2o += n * one.mass_d2o;
        total.volume += n * one.volume;
    }
    return total;
}

elements::ParsedFormula formula_at(const Component& component, double x) {
    check_component(component);
    check_d2o_fraction(x);
    const Composition& comp = component.composition;
    // The share of labile hydrogens that are D. With exchange 0.9 at x = 0.5 it is 0.45, so 100
    // non-labile and 20 labile hydrogens without deuteration give 111 H and 9 D. Counts need not
    // be whole numbers.
    const double labile_d = component.exchange * x;
    const double h = comp.nonlabile_h * (1.0 - component.deuteration) + comp.labile_h * (1.0 - labile_d);
    const double d = comp.nonlabile_h * component.deuteration + comp.labile_h * labile_d;
    return composition_formula(comp, {{&hydrogen(), h}, {&deuterium(), d}});
}

std::span<const std::string_view> additive_presets() { return kAdditivePresetNames; }

Additive read_additive(std::string_view text, double molar, std::optional<double> density) {
    Additive a;
    a.name = std::string(physics::trimmed(text));
    if (a.name.empty()) throw InputError("Enter an additive: a name such as NaCl or glycerol, or a formula.");
    // A typed density is tested before the formula is parsed, so it is reported first when both
    // are bad.
    if (density && !(std::isfinite(*density) && *density > 0.0))
        throw InputError("The density of the additive '" + shown(a.name) +
                         "' must be a finite number above 0 g/cm³, not " + number_text(*density) + ".");
    try {
        a.formula = elements::parse_formula(additive_formula_text(a.name));
    } catch (const elements::FormulaError& e) {
        throw InputError("The additive '" + shown(a.name) + "' is no name or formula known here: " + e.what());
    }
    a.molar = molar;
    // Typed, the formula's own "@density" or the library's; the estimate from
    // the elements' densities is too rough for the volume a solute takes.
    const std::optional<physics::ResolvedDensity> resolved = physics::resolve_density(a.formula, density);
    // The hint in this message cuts the name at '@', so that a text which already carries a
    // density is not shown with two.
    if (!resolved || resolved->source == physics::DensitySource::elements || !(resolved->value > 0.0))
        throw InputError("The additive '" + shown(a.name) +
                         "' needs a density: the material library has none for it. Enter the density of the pure "
                         "substance (g/cm³), or write it after the formula as '" +
                         shown(a.name.substr(0, a.name.find('@'))) + "@density'.");
    a.density = resolved->value;
    // The concentration is first tested here, after name and density have been settled.
    check_additive(a);
    return a;
}

double SolventSld::at(double x) const { return (1.0 - x) * h2o + x * d2o; }

std::vector<double> volume_shares(const Solvent& solvent) {
    if (!(std::isfinite(solvent.h2o_density) && solvent.h2o_density > 0.0))
        throw InputError("The density of water must be a finite number above 0 g/cm³, not " +
                         number_text(solvent.h2o_density) + ".");
    // Per litre of solution (1000 cm³) each additive takes molar·M/density cm³.
    std::vector<double> shares;
    shares.reserve(solvent.additives.size());
    double additive_volume = 0.0;           // cm³ per litre
    for (const Additive& a : solvent.additives) {
        check_additive(a);
        // For 1 mol/L of a salt with 58.44 g/mol and 2.16 g/cm³ this is about 27.1 cm³ per litre,
        // a share of 0.027.
        const double volume = a.molar * a.formula.formula_mass() / a.density;
        additive_volume += volume;
        // The running total must stay below the whole litre, so some water always remains.
        // Dividing cm³ per litre by 10 gives the percentage in the message.
        if (!(std::isfinite(additive_volume) && additive_volume < 1000.0))
            throw InputError("The additives take " +
                             (std::isfinite(additive_volume) ? number_text(additive_volume / 10.0) + " %"
                                                             : std::string("more than all")) +
                             " of the solution's volume (the additive '" + shown(a.name) + "' " +
                             number_text(volume / 10.0) + " %): no room is left for water.");
        shares.push_back(volume / 1000.0);
    }
    // The shares stand in the order of solvent.additives, and solvent_sld pairs them by index.
    return shares;
}

SolventSld solvent_sld(const Solvent& solvent, double wavelength) {
    const std::vector<double> shares = volume_shares(solvent);
    // Both formulas are parsed once and kept for later calls.
    static const elements::ParsedFormula h2o = elements::parse_formula("H2O");
    static const elements::ParsedFormula d2o = elements::parse_formula("D2O");
    // Each additive brings molar·N_A molecules per litre, i.e. its volume share
    // times the SLD of the pure additive; water fills the rest.
    double water = 1.0;
    double additive_sld = 0.0;              // volume-weighted, 10^-6 Å^-2
    for (std::size_t i = 0; i < shares.size(); ++i) {
        const Additive& a = solvent.additives[i];
        water -= shares[i];
        additive_sld += shares[i] * elements::formula_sld(a.formula, a.density, wavelength).real;
    }
    // D2O at the number density of the H2O: its mass density in the ratio of the masses.
    const double d2o_density = solvent.h2o_density * d2o.formula_mass() / h2o.formula_mass();
    // The additives contribute the same amount at both ends, as none of their hydrogens are
    // exchanged here. H2O at 0.9982 g/cm³ puts the D2O at about 1.11 g/cm³.
    return {water * elements::formula_sld(h2o, solvent.h2o_density, wavelength).real + additive_sld,
            water * elements::formula_sld(d2o, d2o_density, wavelength).real + additive_sld};
}

std::optional<double> match_point(const Scatterer& molecule, const SolventSld& solvent) {
    const double m0 = molecule.sld(0.0).real;
    const double m1 = molecule.sld(1.0).real;
    const double solvent_slope = solvent.d2o - solvent.h2o;
    // Setting the two straight lines equal gives x = (h2o - m0) / denominator. A molecule going
    // from 2 to 3 in a solvent going from -0.56 to 6.36 has the denominator 1 - 6.92 = -5.92 and
    // matches at about 43.2 %.
    const double denominator = (m1 - m0) - solvent_slope;
    // Nearly parallel lines would meet at a huge, meaningless percentage. The negated test also
    // returns nothing when an SLD is NaN or both slopes are 0.
    if (!(std::abs(denominator) > kParallel * std::abs(solvent_slope))) return std::nullopt;
    return 100.0 * (solvent.h2o - m0) / denominator;
}

// The sign is kept, so the result is negative where the solvent has the higher SLD. x is a
// fraction here, while match_point returns a percentage.
double contrast(const Scatterer& molecule, const SolventSld& solvent, double x) {
    check_d2o_fraction(x);
    return molecule.sld(x).real - solvent.at(x);
}

std::optional<MatchedOut> contrast_where_matched(const Scatterer& seen, const Scatterer& matched,
                                                 const SolventSld& solvent) {
    const std::optional<double> percent = match_point(matched, solvent);
    if (!percent) return std::nullopt;
    const double x = *percent / 100.0;
    // The difference is formed directly, because contrast() would throw for a match point outside
    // 0 to 100 %.
    return MatchedOut{*percent, seen.sld(x).real - solvent.at(x)};
}

double forward_intensity(const Scatterer& molecule, const SolventSld& solvent, double x, double concentration) {
    check_d2o_fraction(x);
    if (!(std::isfinite(concentration) && concentration >= 0.0))
        throw InputError("The concentration must be a finite number of 0 mg/mL or more, not " +
                         number_text(concentration) + ".");
    // For 1 mg/mL of a molecule of 10000 g/mol and 12000 Å³ at a contrast of 2, this product is
    // 24000 and I(0) comes to about 0.00347 1/cm. Squaring drops the sign of the contrast.
    const double delta_rho_v = contrast(molecule, solvent, x) * molecule.volume;   // 10^-6 Å^-2 · Å³
    // Molecules per cm³ (c mg/mL = c·1e-3 g/cm³) times (Δρ·V)² in cm² (10^-6 Å^-2 · Å³ = 1e-14 cm).
    const double i0 = concentration * 1e-3 * physics::N_A / molecule.mass(x) * (delta_rho_v * delta_rho_v) * 1e-28;
    // The square can overflow even when each input is finite.
    if (!std::isfinite(i0))
        throw InputError("The concentration " + number_text(concentration) +
                         " mg/mL gives an I(0) too large to represent.");
    return i0;
}

physics::XraySld xray_sld(const Component& component, double energy_keV) {
    // Taken in pure H2O, so no labile hydrogen is D while the component's own deuteration stays.
    // formula_at also checks the component, which ensures a volume above 0 before the division
    // below; 10000 g/mol in 12000 Å³ gives about 1.38 g/cm³.
    const elements::ParsedFormula f = formula_at(component, 0.0);
    // g/mol / (1/mol) / Å³ · 1e24 Å³/cm³ = g/cm³.
    const double density = f.formula_mass() / physics::N_A / component.volume * 1e24;
    return physics::xray_sld(f, density, energy_keV);
}

}  // namespace biomolecule
