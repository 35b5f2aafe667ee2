/*
 * Turns a stack of layers into slabs of scattering length density for one probe and one solvent
 * contrast, and reads and writes such stacks as text. The work is split in two: resolve_stack
 * checks the layers and computes what does not depend on the solvent, and contrast_slabs then
 * mixes a solvent in, so one resolved stack can serve several contrasts. Slabs run from the
 * fronting medium through the layers to the backing medium, and this order decides which lengths
 * count. In the text form a line describes one slab, and errors found in a line name its number.
 */
#include "quarnel/core/layer_stack.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "quarnel/core/echo_text.h"
#include "quarnel/core/errors.h"
#include "quarnel/core/formula.h"
#include "quarnel/core/numeric_text.h"
#include "quarnel/core/physics.h"

namespace reflectivity {

namespace {

// The density of D2O is derived from this value too, so a change moves both waters and their
// mixtures together.
constexpr double kH2oDensity = 0.9982;      // g/cm³, 20 °C
constexpr double kSiliconDensity = 2.33;    // g/cm³

struct Water {
    physics::ProbeSld h2o, d2o;
};

// The formulas are parsed once, on the first call, and reused because they do not depend on the
// probe. With about 18.02 and 20.03 g/mol the D2O density comes to 0.9982 * 20.03 / 18.02, about
// 1.11 g/cm³.
Water water_sld(const physics::Probe& probe) {
    static const elements::ParsedFormula h2o = elements::parse_formula("H2O");
    static const elements::ParsedFormula d2o = elements::parse_formula("D2O");
    // D2O at the number density of the H2O: its mass density in the ratio of the masses.
    const double d2o_density = kH2oDensity * d2o.formula_mass() / h2o.formula_mass();
    return {physics::probe_sld(h2o, kH2oDensity, probe), physics::probe_sld(d2o, d2o_density, probe)};
}

// Without a precision, to_chars gives the shortest text that reads back as the same double, so a
// written stack loses no digits; 20.0 becomes "20". The buffer has room for any double in this
// form.
std::string exact_text(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// "layer 2 ('SiO2')", "the fronting medium".
std::string slab_title(const Layer& layer, std::size_t index, std::size_t count) {
    // Inner layers count from 1 because index 0 is the fronting medium: of four slabs, index 2 is
    // "layer 2" and index 3 the backing medium.
    std::string title = index == 0 ? "the fronting medium"
                        : index + 1 == count ? "the backing medium"
                                             : "layer " + std::to_string(index);
    if (!layer.name.empty()) title += " (" + physics::quoted(layer.name) + ")";
    return title;
}

std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// Refuses the first value out of range with an InputError that names the slab. The ranges are
// tested as "not inside" rather than "outside", because a NaN fails every ordered comparison and
// would slip through the second form.
void check_layer(const Layer& layer, std::size_t index, std::size_t count) {
    const std::string title = slab_title(layer, index, count);
    const auto refuse = [&](const std::string& what, double value, const char* expected) {
        throw physics::InputError(capitalised(title) + ": the " + what + " must be " + expected + ", not " +
                                  physics::number_text(value) + ".");
    };
    const bool fronting = index == 0;
    const bool backing = index + 1 == count;
    const std::string length_range = "a number from 0 to " + physics::number_text(kMaxLength) + " Å";
    // The outer media are skipped because own_slab sets their thickness to 0 whatever the layer
    // holds; the same goes for the roughness of the fronting medium below.
    if (!fronting && !backing && !(layer.thickness >= 0.0 && layer.thickness <= kMaxLength))
        refuse("thickness", layer.thickness, length_range.c_str());
    if (!fronting && !(layer.roughness >= 0.0 && layer.roughness <= kMaxLength))
        refuse("roughness", layer.roughness, length_range.c_str());
    if (!(std::isfinite(layer.solvent) && layer.solvent >= 0.0 && layer.solvent <= 1.0))
        refuse("solvent fraction", layer.solvent, "a number from 0 to 1");
    if (!std::isfinite(layer.sld)) refuse("SLD", layer.sld, "a finite number");
    if (!(std::isfinite(layer.isld) && layer.isld >= 0.0)) refuse("iSLD", layer.isld, "a finite number of 0 or more");
    if (!std::isfinite(layer.magnetic_sld)) refuse("magnetic SLD", layer.magnetic_sld, "a finite number");
    if (!std::isfinite(layer.theta_m)) refuse("angle thetaM", layer.theta_m, "a finite number");
    if (layer.density && !(std::isfinite(*layer.density) && *layer.density >= 0.0))
        refuse("density", *layer.density, "a finite number of 0 or more");
    if (layer.moment && !std::isfinite(*layer.moment)) refuse("moment", *layer.moment, "a finite number");
}

// The slab of a layer without solvent.
Slab own_slab(const Layer& layer, const physics::Probe& probe, std::size_t index, std::size_t count) {
    Slab s;
    const bool fronting = index == 0;
    const bool backing = index + 1 == count;
    // The outer media have no thickness of their own, and the fronting medium has no slab before
    // it to share a rough interface with. Zeroing also keeps out the values that check_layer did
    // not look at.
    s.thickness = fronting || backing ? 0.0 : layer.thickness;
    s.roughness = fronting ? 0.0 : layer.roughness;
    s.theta_m = layer.theta_m;
    // Without a material the SLDs are taken as given. The magnetic SLD is dropped for X-rays, here
    // as well as for a material without a moment.
    if (layer.material.empty()) {
        s.sld = layer.sld;
        s.isld = layer.isld;
        s.magnetic_sld = probe.is_xray() ? 0.0 : layer.magnetic_sld;
        return s;
    }
    const elements::ParsedFormula formula = elements::parse_formula(layer.material);
    // A density given on the layer wins over the one that came with the formula. A density of 0
    // counts as given, since the test is for presence and not for value.
    const std::optional<double> density = layer.density ? layer.density : formula.density;
    if (!density)
        throw physics::InputError("No density for " + physics::quoted(layer.material) + " in " +
                                  slab_title(layer, index, count) + ": write FORMULA@DENSITY or give density=");
    // A moment needs formula units to sit on: matter of no mass has none.
    if (layer.moment && *layer.moment != 0.0 && formula.formula_mass() == 0.0)
        throw physics::InputError(capitalised(slab_title(layer, index, count)) + ": " +
                                  physics::quoted(layer.material) +
                                  " has no mass, so a moment gives it no magnetic SLD.");
    const physics::CompoundSld sld =
        physics::_compute_compound_sld(formula, *density, layer.moment.value_or(0.0), probe);
    s.sld = sld.real;
    s.isld = sld.imag;
    // A moment that is present, even 0, makes the computed magnetic SLD replace the layer's own
    // magnetic_sld.
    s.magnetic_sld = layer.moment ? sld.magnetic : (probe.is_xray() ? 0.0 : layer.magnetic_sld);
    return s;
}

// The pointers refer into the given stack, which must outlive the result and keep its layers in
// place. The order is the slab order that callers index by, and a stack without layers still gives
// two entries.
std::vector<const Layer*> all_layers(const Stack& stack) {
    std::vector<const Layer*> all{&stack.fronting};
    for (const Layer& layer : stack.layers) all.push_back(&layer);
    all.push_back(&stack.backing);
    return all;
}

// ---- The stack file ----

[[noreturn]] void line_error(std::size_t line, const std::string& reason) {
    throw physics::InputError("Line " + std::to_string(line) + ": " + reason);
}

// Splits at blanks without copying: the views point into the given text, and read_line relies on
// this to recover a material that spans several words. Counting '\r' as a blank lets lines ending
// in "\r\n" read like the others.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < text.size() && !(text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
        if (i > start) result.push_back(text.substr(start, i - start));
    }
    return result;
}

// The finiteness test is separate from the parsing, so a text that parses to an infinity or NaN is
// refused as well.
double line_number(std::size_t line, std::string_view text, std::string_view what) {
    const std::optional<double> value = physics::parse_real(text);
    if (!value || !std::isfinite(*value))
        line_error(line, "the " + std::string(what) + " " + physics::quoted(text) + " is not a finite number");
    return *value;
}

// Parses one line from its outer parts inwards: first the name, then the key=value fields from the
// end, and what is left are the positional fields. The ranges are left to read_stack, as some
// depend on the slab's place in the stack.
Layer read_line(std::size_t line, std::string_view text) {
    Layer layer;
    // name= takes the rest of the line.
    const std::size_t name_at = [&] {
        // The key must start a word, so "rename=x" does not match and the search goes on behind
        // it. The name is cut off before the split into words because it may contain blanks and
        // '=' signs.
        std::size_t at = text.find("name=");
        while (at != std::string_view::npos && at > 0 && text[at - 1] != ' ' && text[at - 1] != '\t')
            at = text.find("name=", at + 1);
        return at;
    }();
    if (name_at != std::string_view::npos) {
        layer.name = std::string(physics::trimmed(text.substr(name_at + 5)));
        text = text.substr(0, name_at);
    }
    std::vector<std::string_view> fields = words(text);
    // The optional key=value fields at the end.
    bool magnetic_key = false;
    // Fields are taken from the back until one has no '='. Of a repeated key the leftmost value
    // therefore stays: "solvent=0.1 solvent=0.3" ends with 0.1.
    while (!fields.empty() && fields.back().find('=') != std::string_view::npos) {
        const std::string_view field = fields.back();
        fields.pop_back();
        const std::size_t equals = field.find('=');
        const std::string_view key = field.substr(0, equals);
        if (key != "density" && key != "solvent" && key != "moment" && key != "sldm" && key != "thetaM")
            line_error(line, "unknown field " + physics::quoted(key) +
                                 ": expected density=, solvent=, moment=, sldm=, thetaM= or name=");
        const double value = line_number(line, field.substr(equals + 1), std::string(key));
        if (key == "density") {
            layer.density = value;
        } else if (key == "solvent") {
            layer.solvent = value;
        } else if (key == "moment") {
            layer.moment = value;
            // Giving a magnetic key marks the layer as magnetic whatever its value, so "moment=0"
            // still makes the stack polarised.
            magnetic_key = true;
        } else if (key == "sldm") {
            layer.magnetic_sld = value;
            magnetic_key = true;
        } else {
            layer.theta_m = value;
            magnetic_key = true;
        }
    }
    // A line with nothing but keys or a name has no fields and must not pass as all numbers; it
    // goes to the material branch, which refuses fewer than three fields.
    bool all_numbers = !fields.empty();
    for (const std::string_view f : fields) all_numbers = all_numbers && physics::parse_real(f).has_value();
    const std::string expected =
        "expected 'thickness SLD iSLD roughness', 'thickness SLD iSLD thetaM SLDm roughness' or "
        "'thickness MATERIAL roughness'";
    // Numbers alone never name a material: "20 2.07 3" is refused for its count of three instead
    // of taking "2.07" as a formula.
    if (all_numbers) {
        if (fields.size() == 4) {
            layer.thickness = line_number(line, fields[0], "thickness");
            layer.sld = line_number(line, fields[1], "SLD");
            layer.isld = line_number(line, fields[2], "iSLD");
            layer.roughness = line_number(line, fields[3], "roughness");
        } else if (fields.size() == 6) {
            layer.thickness = line_number(line, fields[0], "thickness");
            layer.sld = line_number(line, fields[1], "SLD");
            layer.isld = line_number(line, fields[2], "iSLD");
            layer.theta_m = line_number(line, fields[3], "thetaM");
            layer.magnetic_sld = line_number(line, fields[4], "SLDm");
            layer.roughness = line_number(line, fields[5], "roughness");
            layer.magnetic = true;
        } else {
            line_error(line, std::to_string(fields.size()) + " numbers; " + expected);
        }
        if (layer.moment || layer.density) line_error(line, "density= and moment= go with a MATERIAL only");
    } else {
        if (fields.size() < 3) line_error(line, expected);
        layer.thickness = line_number(line, fields.front(), "thickness");
        layer.roughness = line_number(line, fields.back(), "roughness");
        // The material is everything between the first and the last field, with its blanks as
        // written: "20 A B 3" gives "A B". Spanning the two pointers is valid because the fields
        // are views into the same text.
        const char* begin = fields[1].data();
        const char* end = fields[fields.size() - 2].data() + fields[fields.size() - 2].size();
        layer.material = std::string(begin, end);
        // The formula is parsed here for its errors and its density, so that they are reported
        // with the line; own_slab parses the stored text again. The InputError of line_error is no
        // FormulaError and passes the handler unchanged.
        try {
            const elements::ParsedFormula formula = elements::parse_formula(layer.material);
            if (!layer.density && !formula.density)
                line_error(line, "no density for " + physics::quoted(layer.material) +
                                     ": write FORMULA@DENSITY or add density=");
        } catch (const elements::FormulaError& e) {
            line_error(line, e.what());
        }
    }
    layer.magnetic = layer.magnetic || magnetic_key;
    return layer;
}

}  // namespace

// The outer media count as well: a magnetic backing medium alone makes the stack polarised.
bool Stack::polarised() const {
    for (const Layer* layer : all_layers(*this))
        if (layer->magnetic) return true;
    return false;
}

bool Stack::has_solvent() const {
    for (const Layer* layer : all_layers(*this))
        if (layer->solvent > 0.0) return true;
    return false;
}

std::string Contrast::label() const {
    switch (kind) {
        case Kind::h2o: return "H2O";
        case Kind::d2o: return "D2O";
        case Kind::cmsi: return "CMSi";
        case Kind::d2o_percent: return physics::number_text(d2o_percent) + "% D2O";
        case Kind::sld: return "SLD " + physics::number_text(sld);
    }
    return {};
}

// Solves (1 - x) * H2O + x * D2O = Si for x. With neutron SLDs of roughly -0.56, 6.4 and 2.07 in
// 1e-6 Å⁻² this gives 2.63 / 6.96, about 0.38. X-rays see nearly the same electron density in both
// waters, which would leave the denominator near 0, so the fraction is then computed for neutrons.
double cmsi_d2o_fraction(const physics::Probe& probe) {
    const physics::Probe neutrons = probe.is_xray() ? physics::Probe::neutrons() : probe;
    static const elements::ParsedFormula silicon = elements::parse_formula("Si");
    const Water water = water_sld(neutrons);
    const double si = physics::probe_sld(silicon, kSiliconDensity, neutrons).real;
    return (si - water.h2o.real) / (water.d2o.real - water.h2o.real);
}

// Reduces the water contrasts to one D2O fraction x and mixes real and imaginary parts with it.
// Mixing linearly works because both waters have the same number density. The waters are computed
// for the given probe even where the CMSi fraction came from neutrons.
SolventSld solvent_sld(const Contrast& contrast, const physics::Probe& probe) {
    physics::check_probe(probe);
    double x = 0.0;
    switch (contrast.kind) {
        case Contrast::Kind::h2o: x = 0.0; break;
        case Contrast::Kind::d2o: x = 1.0; break;
        case Contrast::Kind::cmsi: x = cmsi_d2o_fraction(probe); break;
        case Contrast::Kind::d2o_percent:
            if (!(std::isfinite(contrast.d2o_percent) && contrast.d2o_percent >= 0.0 && contrast.d2o_percent <= 100.0))
                throw physics::InputError("The D2O content must be a number from 0 to 100 %, not " +
                                          physics::number_text(contrast.d2o_percent) + ".");
            x = contrast.d2o_percent / 100.0;
            break;
        // A solvent given by its SLD needs no water and returns directly, after the checks that
        // resolve_stack applies to layers but not to the contrast.
        case Contrast::Kind::sld:
            if (!(std::isfinite(contrast.sld) && std::isfinite(contrast.isld) && contrast.isld >= 0.0))
                throw physics::InputError("The solvent's SLD must be a finite number and its iSLD one of 0 or more.");
            return {contrast.sld, contrast.isld};
    }
    const Water water = water_sld(probe);
    return {(1.0 - x) * water.h2o.real + x * water.d2o.real, (1.0 - x) * water.h2o.imag + x * water.d2o.imag};
}

// The result keeps the slab without solvent and the solvent fraction side by side, in the order of
// all_layers. A layer is checked before own_slab uses it, so an out-of-range value is reported
// under the slab's title before any SLD is computed from it.
ResolvedStack resolve_stack(const Stack& stack, const physics::Probe& probe) {
    physics::check_probe(probe);
    const std::vector<const Layer*> all = all_layers(stack);
    ResolvedStack resolved;
    resolved.polarised = stack.polarised();
    resolved.slabs.reserve(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        check_layer(*all[i], i, all.size());
        resolved.slabs.push_back({own_slab(*all[i], probe, i, all.size()), all[i]->solvent});
    }
    return resolved;
}

// Overwrites out, which the caller must size to the number of slabs; a different size throws
// before anything is written. The stack is left unchanged, so calls for other contrasts can
// follow.
void contrast_slabs(const ResolvedStack& stack, const SolventSld& solvent, std::span<Slab> out) {
    if (out.size() != stack.slabs.size()) throw std::invalid_argument("contrast_slabs: out has the wrong size");
    for (std::size_t i = 0; i < out.size(); ++i) {
        const ResolvedSlab& r = stack.slabs[i];
        Slab s = r.own;
        if (r.solvent > 0.0) {
            // The solvent replaces a share of the slab's volume: an own SLD of 4 with a fraction
            // of 0.25 of a solvent of 6 becomes 0.75 * 4 + 0.25 * 6 = 4.5. The solvent adds no
            // magnetism, so a magnetic SLD of 2 is merely diluted to 1.5. Thickness, roughness and
            // thetaM stay.
            const double keep = 1.0 - r.solvent;
            s.sld = keep * s.sld + r.solvent * solvent.sld;
            s.isld = keep * s.isld + r.solvent * solvent.isld;
            s.magnetic_sld = keep * s.magnetic_sld;
        }
        out[i] = s;
    }
}

std::vector<Slab> stack_slabs(const Stack& stack, const Contrast& contrast, const physics::Probe& probe) {
    const ResolvedStack resolved = resolve_stack(stack, probe);
    // Sized beforehand because contrast_slabs fills a span and cannot grow it.
    std::vector<Slab> slabs(resolved.slabs.size());
    contrast_slabs(resolved, solvent_sld(contrast, probe), slabs);
    return slabs;
}

// Works in two passes: the first parses the lines and checks what holds for any slab, the second
// checks the lengths once it is known which slab is the last.
Stack read_stack(std::string_view text) {
    std::vector<Layer> slabs;
    std::vector<std::size_t> lines;     // the line of each slab
    std::size_t line = 0;
    std::size_t start = 0;
    // With "<=" the text after the last newline is read too, even when empty; then start becomes
    // size + 1 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // Blank and comment lines are counted before they are skipped, so that messages give the
        // line as an editor shows it. Because of the skipping, a slab's index does not tell its
        // line and lines has to record it.
        ++line;
        std::string_view content = text.substr(start, end - start);
        start = end + 1;
        const std::size_t hash = content.find('#');
        if (hash != std::string_view::npos) content = content.substr(0, hash);
        if (physics::trimmed(content).empty()) continue;
        Layer layer = read_line(line, content);
        // check_layer tests these ranges again for stacks built in code; testing them here lets
        // the message name the line.
        if (!(layer.solvent >= 0.0 && layer.solvent <= 1.0))
            line_error(line, "the solvent fraction must be a number from 0 to 1, not " +
                                 physics::number_text(layer.solvent));
        if (layer.isld < 0.0)
            line_error(line, "the iSLD must be 0 or more, not " + physics::number_text(layer.isld));
        if (layer.density && *layer.density < 0.0)
            line_error(line, "the density must be 0 or more, not " + physics::number_text(*layer.density));
        // Which thicknesses and roughnesses count is known only at the end.
        slabs.push_back(std::move(layer));
        lines.push_back(line);
    }
    // Two slabs are the least that can be split into a fronting and a backing medium; with one,
    // front() and back() below would be the same element.
    if (slabs.size() < 2)
        throw physics::InputError(
            "The stack has no layers: it needs a line for the fronting medium and one for the backing medium.");
    for (std::size_t i = 0; i < slabs.size(); ++i) {
        const bool fronting = i == 0;
        const bool backing = i + 1 == slabs.size();
        const auto check = [&](const char* what, double value) {
            if (!(value >= 0.0 && value <= kMaxLength))
                line_error(lines[i], std::string("the ") + what + " must be from 0 to " +
                                         physics::number_text(kMaxLength) + " Å, not " + physics::number_text(value));
        };
        if (!fronting && !backing) check("thickness", slabs[i].thickness);
        if (!fronting) check("roughness", slabs[i].roughness);
    }
    Stack stack;
    stack.fronting = std::move(slabs.front());
    stack.backing = std::move(slabs.back());
    // Moves what lies between the outer two, which were moved from above and must not be used
    // again. With exactly two slabs the range is empty.
    stack.layers.assign(std::make_move_iterator(slabs.begin() + 1), std::make_move_iterator(slabs.end() - 1));
    return stack;
}

// Writes the form that read_stack parses, with the slabs in the same order. The heading starts
// with '#', so reading drops it as a comment.
std::string write_stack(const Stack& stack) {
    std::string text = "# thickness SLD iSLD roughness | thickness SLD iSLD thetaM SLDm roughness | "
                       "thickness MATERIAL roughness; then density= solvent= moment= sldm= thetaM= name=\n";
    for (const Layer* layer : all_layers(stack)) {
        std::string line = exact_text(layer->thickness) + ' ';
        if (!layer->material.empty()) {
            line += layer->material;
        } else {
            line += exact_text(layer->sld) + ' ' + exact_text(layer->isld);
            // The two extra columns give the line its six-number form, which read_line takes as
            // the sign of a magnetic layer, so the flag survives even when both values are 0.
            if (layer->magnetic) line += ' ' + exact_text(layer->theta_m) + ' ' + exact_text(layer->magnetic_sld);
        }
        line += ' ' + exact_text(layer->roughness);
        if (!layer->material.empty()) {
            if (layer->density) line += " density=" + exact_text(*layer->density);
            if (layer->moment) line += " moment=" + exact_text(*layer->moment);
            // With a moment the layer's own magnetic SLD has no effect in own_slab, so it is
            // written only without one.
            if (layer->magnetic && !layer->moment)
                line += " sldm=" + exact_text(layer->magnetic_sld);
            if (layer->magnetic) line += " thetaM=" + exact_text(layer->theta_m);
        }
        if (layer->solvent != 0.0) line += " solvent=" + exact_text(layer->solvent);
        // The name has to come last, since read_line takes everything after "name=" as part of it.
        if (!layer->name.empty()) line += " name=" + layer->name;
        text += line + '\n';
    }
    return text;
}

}  // namespace reflectivity
