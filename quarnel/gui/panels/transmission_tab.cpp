/*
 * Computes how much of a neutron or X-ray beam passes a slab across a band, reports it as text and
 * keeps the numbers for a plot. A click on the compute button reads the fields into an Inputs,
 * which compute hands to the band function of the probe's kind. That function fills a
 * TransmissionRecord point by point and returns the report lines. Record and inputs are stored
 * only after success, and plot_changed is emitted once both are in place. set_probe replays the
 * stored inputs for a new probe, so edits made in the fields since then have no effect until the
 * next click.
 */
#include "quarnel/gui/panels/transmission_tab.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <utility>

#include "quarnel/core/errors.h"
#include "quarnel/core/wavelength.h"
#include "quarnel/core/xray.h"
#include "quarnel/core/xray_band.h"
#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/absorption_text.h"
#include "quarnel/gui/panels/panel_utils.h"

namespace {

const QString ANGSTROM = QStringLiteral("\u212B");
const QString KEV = QStringLiteral("keV");

// Joins number and unit with a plain space; the report lines build on this form, as in "At 1.798 Å
// (λ):".
QString angstrom(double wavelength) { return format_general4(wavelength) + QLatin1Char(' ') + ANGSTROM; }
QString kev(double energy) { return format_general4(energy) + QStringLiteral(" keV"); }

// "X-rays at 8.048 keV (1.5406 Å)", "neutrons at 1.798 Å".
QString probe_words(const physics::Probe& probe) {
    // The 'g' format drops trailing zeros, so 1.7980 shows as "1.798". For X-rays the set energy
    // comes first and the wavelength in brackets is derived from it.
    if (probe.is_xray())
        return QStringLiteral("X-rays at ") + QString::number(probe.value, 'g', 6) + QStringLiteral(" keV (") +
               QString::number(probe.wavelength(), 'g', 5) + QLatin1Char(' ') + ANGSTROM + QLatin1Char(')');
    return QStringLiteral("neutrons at ") + QString::number(probe.value, 'g', 10) + QLatin1Char(' ') + ANGSTROM;
}

// An empty depth is a valid result, not a failure: it means that no 1/e length exists, and the
// table then says "none".
QString penetration_text(const std::optional<double>& cm) {
    return cm ? depth_text(*cm) : QStringLiteral("none");
}

// An X-ray photoabsorption length, "none" when nothing absorbs.
QString attenuation_text(const std::optional<double>& cm) {
    return cm ? xray_length_text(*cm) : QStringLiteral("none");
}

// One row of the band table: where, the transmission, the 1/e length.
QString band_row(const QString& where, double transmission, const QString& length) {
    // The widths 20 and 12 plus three spaces put the length at column 35. head_line repeats the
    // same widths, so a change here must be made there too or the titles drift off their columns.
    return align_left(where, 20) + align_right(transmission_text(transmission), 12) + QStringLiteral("   ") + length;
}

// Joins the symbols with commas in the order given; an empty list gives an empty string, which
// neutron_band avoids by testing for it first.
QString atom_names(const std::vector<const elements::Element*>& atoms) {
    QStringList names;
    for (const elements::Element* atom : atoms) names << to_qstring(atom->formula_symbol);
    return names.join(QStringLiteral(", "));
}

// The four arrays share one index: re[i], im[i] and transmission[i] belong to band[i]. They are
// sized before the loops because those write with operator[], which does not grow a vector.
void size_record(TransmissionRecord& record, qsizetype n) {
    record.band.resize(n);
    record.re.resize(n);
    record.im.resize(n);
    record.transmission.resize(n);
}

QString head_line(const QString& length_title) {
    return align_left(QString(), 20) + align_right(QStringLiteral("Transmission"), 12) + QStringLiteral("   ") +
           length_title;
}

// The neutron record over a band of wavelengths and its report.
QStringList neutron_band(TransmissionRecord& record, const elements::ParsedFormula& formula, double density,
                         double thickness_cm, double from, double to, double wavelength) {
    // Expects from below to, which read_band has checked, so the step is positive. For 1 to 20 Å
    // it is 19 / 1999, about 0.0095 Å: 2000 points have 1999 gaps.
    const int n = TransmissionTab::BAND_POINTS;
    size_record(record, n);
    const double step = (to - from) / (n - 1);
    // The record keeps transmissions but no depths, so the depths at the two ends are held here
    // for the table.
    std::optional<double> first_penetration;
    std::optional<double> last_penetration;
    // The lowest transmission is where the penetration depth is shortest:
    // compared there, slabs too thick for a double's range still rank.
    qsizetype lowest = 0;
    std::optional<double> shortest;
    for (qsizetype i = 0; i < n; ++i) {
        // The last point takes the end itself, as from + 1999 * step may miss it by a rounding
        // error. The report's "At" row for the end is then exact.
        const double at = i + 1 == n ? to : from + static_cast<double>(i) * step;
        const elements::Scattering s = elements::formula_scattering(formula, density, at);
        record.band[i] = at;
        record.re[i] = s.real;
        record.im[i] = s.imag;
        record.transmission[i] = physics::transmission(s.penetration, thickness_cm);
        // A point without a depth cannot win, and on a tie the first point stays. If no point has
        // a depth, lowest stays 0 and the report names the start of the band.
        if (s.penetration && (!shortest || *s.penetration < *shortest)) {
            shortest = s.penetration;
            lowest = i;
        }
        if (i == 0) first_penetration = s.penetration;
        if (i + 1 == n) last_penetration = s.penetration;
    }
    // The probe's wavelength gets a calculation of its own, since it need not fall on a sample or
    // even inside the band: with a band of 1 to 20 Å and a probe at 25 Å the row is still given.
    const elements::Scattering here = elements::formula_scattering(formula, density, wavelength);
    record.transmission_at_probe = physics::transmission(here.penetration, thickness_cm);
    // Asks about the whole band, not the probe's wavelength, so the warning can appear even when
    // the probe lies far from the resonance.
    const auto resonant = elements::atoms_varying_between(formula, from, to);

    QStringList lines;
    lines << QStringLiteral("Band: ") + format_general4(from) + QStringLiteral(" to ") + angstrom(to) +
                 QStringLiteral(" (") + QString::number(n) + QStringLiteral(" wavelengths)");
    lines << QString();
    lines << head_line(QStringLiteral("1/e penetration"));
    lines << band_row(QStringLiteral("At ") + angstrom(from) + QLatin1Char(':'), record.transmission.first(),
                      penetration_text(first_penetration));
    lines << band_row(QStringLiteral("At ") + angstrom(to) + QLatin1Char(':'), record.transmission.last(),
                      penetration_text(last_penetration));
    // The optional can be dereferenced here because it was assigned above without a condition; the
    // X-ray version has to test first.
    lines << band_row(QStringLiteral("At ") + angstrom(wavelength) + QStringLiteral(" (\u03BB):"),
                      *record.transmission_at_probe, penetration_text(here.penetration));
    lines << QStringLiteral("Minimum over the band: ") + transmission_text(record.transmission[lowest]) +
                 QStringLiteral(" at ") + angstrom(record.band[lowest]);
    if (!resonant.empty()) {
        const bool one = resonant.size() == 1;
        lines << QString();
        lines << QStringLiteral("Warning: a resonance lies in the band (") + atom_names(resonant) +
                     (one ? QStringLiteral(": an atom whose table varies there).")
                          : QStringLiteral(": atoms whose tables vary there)."));
    }
    lines << QString();
    lines << QStringLiteral("At the program's wavelength, ") + angstrom(wavelength) + QLatin1Char(':');
    // Indented by two spaces to set these lines apart as details of the probe's wavelength, not of
    // the band.
    for (const QString& line : absorption_lines(here, thickness_cm, formula)) lines << QStringLiteral("  ") + line;
    return lines;
}

// The X-ray record over a band of energies and its report. An energy of the
// probe beyond the tables leaves the record without a transmission there and
// the report with the reason.
QStringList xray_band(TransmissionRecord& record, const elements::ParsedFormula& formula, double density,
                      double thickness_cm, double from, double to, const physics::Probe& probe) {
    // The list holds the evenly spaced energies plus energies from the tables, so its length is
    // taken from the result. With 2012 entries the report says 2000 evenly spaced and 12 table
    // energies.
    const std::vector<double> energies =
        physics::xray_band_energies(formula, from, to, TransmissionTab::BAND_POINTS);
    const auto n = static_cast<qsizetype>(energies.size());
    size_record(record, n);
    std::optional<double> first_length;
    std::optional<double> last_length;
    qsizetype lowest = 0;
    std::optional<double> shortest;
    for (qsizetype i = 0; i < n; ++i) {
        const physics::XraySld x = physics::xray_sld(formula, density, energies[i]);
        record.band[i] = energies[i];
        record.re[i] = x.real;
        record.im[i] = x.imag;
        record.transmission[i] = physics::transmission(x.photoabsorption_length, thickness_cm);
        // As with neutrons, the shortest length marks the minimum, because very thick slabs can
        // all round to a transmission of 0. For lengths of 2 and 1 µm the second wins even if both
        // transmissions are 0.
        if (x.photoabsorption_length && (!shortest || *x.photoabsorption_length < *shortest)) {
            shortest = x.photoabsorption_length;
            lowest = i;
        }
        if (i == 0) first_length = x.photoabsorption_length;
        if (i + 1 == n) last_length = x.photoabsorption_length;
    }
    std::optional<physics::XraySld> here;
    QString beyond;
    // Only the probe's own energy is handled here. An exception from the band loop above or the
    // edge search below goes up to compute, which shows its message and discards the whole record.
    try {
        here = physics::xray_sld(formula, density, probe.value);
        record.transmission_at_probe = physics::transmission(here->photoabsorption_length, thickness_cm);
    } catch (const physics::InputError& e) {
        beyond = QString::fromUtf8(e.what());
    }
    // Edges are looked up between the ends of the band, independently of the sampled points, and
    // are listed in the order returned.
    const auto edges = physics::xray_edges(formula, from, to);

    QStringList lines;
    lines << QStringLiteral("Band: ") + format_general4(from) + QStringLiteral(" to ") + kev(to) +
                 QStringLiteral(" (") + QString::number(TransmissionTab::BAND_POINTS) +
                 QStringLiteral(" evenly spaced energies and ") + QString::number(n - TransmissionTab::BAND_POINTS) +
                 QStringLiteral(" table energies)");
    lines << QString();
    lines << head_line(QStringLiteral("1/e photoabsorption"));
    lines << band_row(QStringLiteral("At ") + kev(from) + QLatin1Char(':'), record.transmission.first(),
                      attenuation_text(first_length));
    lines << band_row(QStringLiteral("At ") + kev(to) + QLatin1Char(':'), record.transmission.last(),
                      attenuation_text(last_length));
    // The probe's row is left out when its energy could not be calculated; the rows for the ends
    // and the minimum do not depend on it.
    if (here)
        lines << band_row(QStringLiteral("At ") + kev(probe.value) + QStringLiteral(" (E):"),
                          *record.transmission_at_probe, attenuation_text(here->photoabsorption_length));
    lines << QStringLiteral("Minimum over the band: ") + transmission_text(record.transmission[lowest]) +
                 QStringLiteral(" at ") + kev(record.band[lowest]);
    lines << QString();
    if (edges.empty()) {
        lines << QStringLiteral("Absorption edges in the band: none");
    } else {
        lines << QStringLiteral("Absorption edges in the band:");
        for (const physics::XrayEdge& edge : edges)
            lines << QStringLiteral("  ") + to_qstring(edge.symbol) + QStringLiteral(" at ") +
                         QString::number(edge.energy, 'g', 5) + QStringLiteral(" keV");
    }
    lines << QString();
    lines << QStringLiteral("At the program's energy, ") + probe_words(probe) + QLatin1Char(':');
    // Ends the report with the reason in place of the SLD lines. This still counts as a success:
    // the band's arrays are complete, so compute stores the record.
    if (!here) {
        lines << QStringLiteral("  ") + beyond;
        return lines;
    }
    const QString unit = QStringLiteral("  (10^-6 \u212B^-2)");
    lines << QStringLiteral("  SLD real:       ") + format_fixed(here->real, 4) + unit;
    lines << QStringLiteral("  SLD imaginary:  ") + format_fixed(here->imag, 6) + unit;
    for (const QString& line : xray_length_lines(*here)) lines << QStringLiteral("  ") + line;
    lines << QStringLiteral("  Transmission of ") + depth_text(thickness_cm) + QStringLiteral(": ") +
                 transmission_text(*record.transmission_at_probe);
    return lines;
}

}  // namespace

// Builds the fields with a neutron band, matching the probe's default kind, and parks the X-ray
// band in other_band_. The two must start out matching, since set_probe merely swaps them.
TransmissionTab::TransmissionTab(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto [scroll, content, layout] = _make_scrollable_panel(420);
    outer->addWidget(scroll);

    title_label_ = new QLabel;
    title_label_->setTextFormat(Qt::RichText);
    layout->addWidget(title_label_);
    description_label_ = new QLabel;
    description_label_->setWordWrap(true);
    layout->addWidget(description_label_);

    formula_edit_ = _make_line_edit("formula_edit", QStringLiteral("e.g. Gd2O3, H2O, B[10]4C"));
    density_edit_ = _make_line_edit("density_edit", QStringLiteral("g/cm3"));
    thickness_edit_ = _make_line_edit("thickness_edit", QStringLiteral("mm"));
    thickness_edit_->setText(QStringLiteral("1"));
    band_from_edit_ = _make_line_edit("band_from_edit");
    band_from_edit_->setText(QStringLiteral("1"));
    band_to_edit_ = _make_line_edit("band_to_edit");
    band_to_edit_->setText(QStringLiteral("20"));
    // The X-ray band until X-rays are chosen.
    other_band_ = {QStringLiteral("5"), QStringLiteral("30")};

    // Created without a parent: addRow below makes it part of the form, so both ends and the unit
    // share one row.
    auto* band = new QHBoxLayout;
    band->setSpacing(6);
    band->addWidget(band_from_edit_, 1);
    band->addWidget(new QLabel(QStringLiteral("to")));
    band->addWidget(band_to_edit_, 1);
    band_unit_label_ = new QLabel;
    band_unit_label_->setObjectName(QStringLiteral("band_unit_label"));
    band->addWidget(band_unit_label_);

    auto* form = _configure_form_layout(new QFormLayout);
    form->addRow(QStringLiteral("Formula:"), formula_edit_);
    form->addRow(QStringLiteral("Density (g/cm3):"), density_edit_);
    form->addRow(QStringLiteral("Thickness (mm):"), thickness_edit_);
    form->addRow(QStringLiteral("Band:"), band);
    layout->addLayout(form);
    _connect_autofill(formula_edit_, density_edit_);
    _attach_field_hint(thickness_edit_);

    // The doubled ampersand shows as a single one; Qt would take a lone "&" as the mark of a
    // shortcut key.
    calc_btn_ = new QPushButton(QStringLiteral("Compute && plot"));
    calc_btn_->setObjectName(QStringLiteral("calc_btn"));
    calc_btn_->setProperty("class", "primary");
    clear_btn_ = new QPushButton(QStringLiteral("Clear"));
    clear_btn_->setObjectName(QStringLiteral("clear_btn"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(calc_btn_);
    buttons->addWidget(clear_btn_);
    buttons->addStretch();
    layout->addLayout(buttons);

    result_text_ = _make_result_area(QTextEdit::WidgetWidth);
    result_text_->setObjectName(QStringLiteral("result_text"));
    result_text_->setMinimumHeight(320);
    layout->addWidget(result_text_, 1);

    // Needs the labels and band fields to exist, as it writes to them, so it comes after they are
    // all created.
    show_kind();
    connect(calc_btn_, &QPushButton::clicked, this, &TransmissionTab::_on_compute);
    connect(clear_btn_, &QPushButton::clicked, this, &TransmissionTab::_on_clear);
}

// Reads probe_, so set_probe assigns the new probe before calling it. It changes titles, units and
// placeholders only; swapping the band texts is left to set_probe.
void TransmissionTab::show_kind() {
    const bool xray = probe_.is_xray();
    title_label_->setText(xray ? QStringLiteral("<b>X-ray transmission over an energy band</b>")
                               : QStringLiteral("<b>Transmission over a wavelength band</b>"));
    description_label_->setText(
        xray ? QStringLiteral("How much of an X-ray beam a slab of the material lets through, with its SLDs, from "
                              "one energy to another; absorption edges show as steps. The program's energy is "
                              "marked.")
             : QStringLiteral("How much of the beam a slab of the material lets through, with its SLDs, from one "
                              "wavelength to another. The program's wavelength is marked."));
    const QString unit = xray ? KEV : ANGSTROM;
    band_unit_label_->setText(unit);
    band_from_edit_->setPlaceholderText(unit);
    band_to_edit_->setPlaceholderText(unit);
}

// The order follows the layout from top to bottom, with the buttons last.
QList<QWidget*> TransmissionTab::focus_chain() const {
    return {formula_edit_, density_edit_, thickness_edit_, band_from_edit_, band_to_edit_, calc_btn_, clear_btn_};
}

QList<QWidget*> TransmissionTab::result_areas() const { return {result_text_}; }

// Works on texts instead of the fields, so that compute can also use a stored band that is no
// longer shown. The message is written only on a refusal and otherwise keeps its old content.
std::optional<TransmissionTab::Band> TransmissionTab::read_band(bool xray, const BandTexts& texts, QString& message) {
    const auto from = read_finite_number(texts.from);
    const auto to = read_finite_number(texts.to);
    if (!from || !to) {
        message = xray ? QStringLiteral("Enter both ends of the band as numbers (keV).")
                       : QStringLiteral("Enter both ends of the band as numbers (\u212B).");
        return std::nullopt;
    }
    // The ends of the range are allowed themselves: 0.1 and 100 Å pass, 0.09 does not. The
    // messages below spell the limits out, so they must change together with the constants.
    const double low = xray ? XRAY_BAND_MIN : BAND_MIN;
    const double high = xray ? XRAY_BAND_MAX : BAND_MAX;
    if (*from < low || *from > high || *to < low || *to > high) {
        message = xray ? QStringLiteral("The band must lie within 0.03 to 30 keV.")
                       : QStringLiteral("The band must lie within 0.1 to 100 \u212B.");
        return std::nullopt;
    }
    // Equal ends are refused too: 5 to 5 would give a step of 0 and the same point 2000 times.
    if (*from >= *to) {
        message = QStringLiteral("The band must start below its end.");
        return std::nullopt;
    }
    return Band{*from, *to};
}

// Stops at the first problem in the order formula, density, thickness, band, and reports just that
// one. It changes no member, so a refusal leaves the stored record and inputs as they were.
std::optional<TransmissionTab::Inputs> TransmissionTab::read_inputs(QString& message) const {
    Inputs in;
    in.material = formula_edit_->text().trimmed();
    if (in.material.isEmpty()) {
        message = QStringLiteral("Enter a formula.");
        return std::nullopt;
    }
    try {
        in.formula = elements::parse_formula(in.material.toStdString());
    } catch (const std::exception& e) {
        message = _failure_message(e);
        return std::nullopt;
    }
    // A slab needs matter: its density is above 0, not only 0 or more. A blank
    // field takes the density the formula brings (a library name's, its "@").
    const physics::Quantity slab_density{physics::DENSITY.name, physics::Limit::above_zero};
    std::optional<double> density;
    std::optional<physics::ResolvedDensity> source;
    // A typed density wins over the formula's. The formula's is taken only if it is finite and
    // above 0; otherwise the blank field goes through _read_field and ends in the density message.
    if (density_edit_->text().trimmed().isEmpty() && in.formula.density && std::isfinite(*in.formula.density) &&
        *in.formula.density > 0.0) {
        density = in.formula.density;
        source = physics::resolve_density(in.formula);
    } else {
        density = _read_field(density_edit_, slab_density);
        source = read_density_field(density_edit_);
    }
    // Without a source the text stays empty, and compute then writes the plain number with its
    // unit.
    if (source) in.density_source = density_used_text(*source);
    // Read before the density is judged, so both fields pass through _read_field even when the
    // density is refused.
    const auto thickness = _read_field(thickness_edit_, physics::THICKNESS);
    if (!density) {
        message = QStringLiteral("Enter a valid density above 0 (g/cm3).");
        return std::nullopt;
    }
    if (!thickness) {
        message = QStringLiteral("Enter a valid thickness above 0 (mm).");
        return std::nullopt;
    }
    const BandTexts shown{band_from_edit_->text(), band_to_edit_->text()};
    // Checks only the band on show and drops the numbers, since the texts are what is stored. The
    // other kind's band may still be bad; compute finds that out when the probe changes to it.
    if (!read_band(probe_.is_xray(), shown, message)) return std::nullopt;
    in.density = *density;
    in.thickness_mm = *thickness;
    // Sorts the two bands by kind, whichever is on show. With X-rays chosen and the starting
    // texts, the fields hold 5 to 30 and other_band_ holds 1 to 20, so neutron_band gets 1 to 20.
    in.neutron_band = probe_.is_xray() ? other_band_ : shown;
    in.xray_band = probe_.is_xray() ? shown : other_band_;
    return in;
}

// Picks the band by the current probe_, not by the kind that was on show when the inputs were
// read. This is what lets set_probe reuse the same inputs after a change of kind.
bool TransmissionTab::compute(const Inputs& in) {
    QString message;
    const bool xray = probe_.is_xray();
    const std::optional<Band> band = read_band(xray, xray ? in.xray_band : in.neutron_band, message);
    if (!band) {
        result_text_->setPlainText(message);
        return false;
    }
    // The calculations take centimetres while the field and the record hold millimetres: 1 mm
    // becomes 0.1 cm.
    const double thickness_cm = in.thickness_mm / 10.0;
    TransmissionRecord record;
    QStringList lines;
    // Everything that can throw fills local variables, so an exception halfway leaves record_
    // untouched.
    try {
        physics::check_thickness(thickness_cm);
        record.probe = probe_;
        record.material = in.material;
        record.thickness_mm = in.thickness_mm;
        lines << QStringLiteral("Material: ") + in.material;
        lines << QStringLiteral("Density: ") +
                     (in.density_source.isEmpty() ? format_general4(in.density) + QStringLiteral(" g/cm\u00B3")
                                                  : in.density_source);
        lines << QStringLiteral("Thickness: ") + format_general4(in.thickness_mm) + QStringLiteral(" mm");
        lines << QStringLiteral("Probe: ") + probe_words(probe_);
        lines << (xray ? xray_band(record, in.formula, in.density, thickness_cm, band->from, band->to, probe_)
                       : neutron_band(record, in.formula, in.density, thickness_cm, band->from, band->to,
                                      probe_.value));
    } catch (const std::exception& e) {
        result_text_->setPlainText(_failure_message(e));
        return false;
    }
    // The record is replaced only here, once the calculation and the report are both complete.
    // Telling the plot is left to the callers, which first bring inputs_ in line.
    record_ = std::move(record);
    result_text_->setPlainText(lines.join(QLatin1Char('\n')));
    result_text_->moveCursor(QTextCursor::Start);
    return true;
}

void TransmissionTab::_on_compute() {
    QString message;
    std::optional<Inputs> in = read_inputs(message);
    if (!in) {
        result_text_->setPlainText(message);
        return;
    }
    // The inputs are stored after compute succeeds. Stored earlier, a failed calculation would
    // pair the old record with new inputs, and the next probe change would recompute from the ones
    // that failed.
    if (!compute(*in)) return;
    inputs_ = std::move(in);
    emit plot_changed();
}

// Thickness and both bands stay as typed. Dropping inputs_ also keeps a later set_probe from
// bringing the cleared record back.
void TransmissionTab::_on_clear() {
    record_.reset();
    inputs_.reset();
    result_text_->clear();
    formula_edit_->clear();
    density_edit_->clear();
    emit plot_changed();
}

void TransmissionTab::set_probe(const physics::Probe& probe) {
    // isfinite also turns away NaN, which the comparison with 0 would let through. A refused probe
    // changes nothing and emits nothing.
    if (!std::isfinite(probe.value) || probe.value <= 0.0) return;
    try {
        // Called only to see whether it throws; the value is not used. Checking before any member
        // changes keeps the old probe intact on a refusal.
        probe.wavelength();
    } catch (const std::exception&) {
        return;
    }
    // Compares with the old probe_, so it must come before the assignment. Going from neutrons to
    // X-rays with the starting texts, the fields change from 1 and 20 to 5 and 30, and 1 and 20
    // wait in other_band_.
    if (probe.kind != probe_.kind) {
        // The fields take the new kind's band; the old kind's waits.
        BandTexts shown{band_from_edit_->text(), band_to_edit_->text()};
        band_from_edit_->setText(other_band_.from);
        band_to_edit_->setText(other_band_.to);
        other_band_ = std::move(shown);
    }
    probe_ = probe;
    show_kind();
    // With nothing computed there is no record to renew, so no signal is sent.
    if (!inputs_) return;
    // A record that cannot be computed for the new probe goes: it would show
    // the old one.
    if (!compute(*inputs_)) {
        record_.reset();
        inputs_.reset();
    }
    emit plot_changed();
}
