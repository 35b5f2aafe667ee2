/*
 * Shows the SLD and absorption of a chosen element or isotope, and computes compounds that are
 * added to the plot. A choice in either combo box rewrites the details and emits
 * selection_changed, after which current_plot_selection gives the point to draw. A calculated
 * compound is kept twice at the same index, as a plot point and as the inputs behind it, so that
 * set_probe can compute the points again. The texts report neutrons and X-rays together, using the
 * last wavelength and the last X-ray probe. init_selection writes the first details and isotopes,
 * because the constructor fills the element box before connecting it.
 */
#include "quarnel/gui/panels/elements_compounds_tab.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStringList>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

#include "quarnel/core/physics.h"
#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/absorption_text.h"
#include "quarnel/gui/panels/element_chooser.h"
#include "quarnel/gui/panels/panel_utils.h"

namespace {

QVBoxLayout* group_layout(QGroupBox* box) {
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 12, 10, 10);
    layout->setSpacing(6);
    return layout;
}

// The field takes the spare width. place_hint looks for this row layout inside its parent layout,
// so that a hint lands below the label and field together.
QHBoxLayout* labelled_row(const QString& label, QWidget* field) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(new QLabel(label));
    row->addWidget(field, 1);
    return row;
}

}  // namespace

ElementsCompoundsTab::ElementsCompoundsTab(QWidget* parent) : QWidget(parent) {
    // Scrollable, so that at the window's smallest size nothing is squashed.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto [scroll, content, layout] = _make_scrollable_panel(420);
    outer->addWidget(scroll);

    // Under the style sheet, moving a built widget into another restyles all
    // of it: the boxes and the element choosers are made in the widget that
    // holds them (this panel is built before the window's first paint).

    // Element and isotope browser.
    auto* browser_box = new QGroupBox(QStringLiteral("Element / Isotope browser"), content);
    auto* browser = group_layout(browser_box);
    combo_ = new ElementChooser(browser_box);
    combo_->setObjectName(QStringLiteral("combo"));
    iso_combo_ = new QComboBox(browser_box);
    iso_combo_->setObjectName(QStringLiteral("iso_combo"));
    info_text_ = _make_result_area();
    info_text_->setObjectName(QStringLiteral("info_text"));
    info_text_->setMinimumHeight(210);
    info_text_->setMaximumHeight(250);
    browser->addLayout(labelled_row(QStringLiteral("Element:"), combo_));
    browser->addLayout(labelled_row(QStringLiteral("Isotope:"), iso_combo_));
    thickness_edit_ = _make_line_edit("thickness_edit", QStringLiteral("mm"));
    thickness_edit_->setText(QStringLiteral("1"));
    thickness_edit_->setToolTip(QStringLiteral("Thickness of the slab whose transmission the results give, in mm"));
    browser->addLayout(labelled_row(QStringLiteral("Slab thickness (mm):"), thickness_edit_));
    // The hint can be placed only now: adding the row to the box's layout gave the field its
    // parent widget, where the search for its layout starts.
    _attach_field_hint(thickness_edit_);
    browser->addWidget(info_text_);
    layout->addWidget(browser_box);

    // Compound SLD calculator.
    auto* calc_box = new QGroupBox(QStringLiteral("Compound SLD calculator"), content);
    auto* calc = group_layout(calc_box);
    formula_edit_ = _make_line_edit("formula_edit", QStringLiteral("e.g. H2O, D2O, B[11]4C"));
    density_edit_ = _make_line_edit("density_edit", QStringLiteral("g/cm3"));
    moment_edit_ = _make_line_edit("moment_edit", QStringLiteral("0 = non-magnetic (uB/f.u.)"));
    auto* form = new QFormLayout;
    form->setSpacing(6);
    form->addRow(QStringLiteral("Formula:"), formula_edit_);
    form->addRow(QStringLiteral("Density:"), density_edit_);
    form->addRow(QStringLiteral("Mag. moment:"), moment_edit_);
    calc->addLayout(form);
    _attach_density_hint(density_edit_);
    _attach_field_hint(moment_edit_);
    _offer_known_materials(formula_edit_);

    auto* note = new QLabel(QStringLiteral(
        "Note: a blank density is taken from the material library, else estimated from the elements' densities "
        "(the line under the field and the result say which); the magnetic moment is an estimate. Use "
        "known/measured values when available."));
    note->setWordWrap(true);
    calc->addWidget(note);

    calc_btn_ = new QPushButton(QStringLiteral("Calculate && Add to plot"));
    calc_btn_->setObjectName(QStringLiteral("calc_btn"));
    calc_btn_->setProperty("class", "primary");
    clear_btn_ = new QPushButton(QStringLiteral("Clear compounds"));
    clear_btn_->setObjectName(QStringLiteral("clear_btn"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(calc_btn_);
    buttons->addWidget(clear_btn_);
    buttons->addStretch();
    calc->addLayout(buttons);

    compound_info_ = new QLabel;
    compound_info_->setObjectName(QStringLiteral("compound_info"));
    compound_info_->setWordWrap(true);
    // The report begins with the formula as the user typed it, so the label must not take it for
    // markup.
    compound_info_->setTextFormat(Qt::PlainText);
    _make_selectable(compound_info_);
    calc->addWidget(compound_info_);
    layout->addWidget(calc_box);
    layout->addStretch();

    // The element box is connected only now, so filling it ran no slot.
    connect(combo_, &QComboBox::currentIndexChanged, this, &ElementsCompoundsTab::_on_element_changed);
    connect(iso_combo_, &QComboBox::currentIndexChanged, this, &ElementsCompoundsTab::_on_isotope_changed);
    connect(formula_edit_, &QLineEdit::textChanged, this, &ElementsCompoundsTab::_on_formula_changed);
    connect(formula_edit_, &QLineEdit::editingFinished, this, &ElementsCompoundsTab::_on_formula_edit_finished);
    connect(calc_btn_, &QPushButton::clicked, this, &ElementsCompoundsTab::_on_calc_compound);
    connect(thickness_edit_, &QLineEdit::editingFinished, this, &ElementsCompoundsTab::_on_thickness_changed);
    connect(clear_btn_, &QPushButton::clicked, this, &ElementsCompoundsTab::_on_clear_compounds);
}

// The row of the element box is used as the index into ELEMENTS. The SLD is that of the current
// probe, so the same selection can give a point for one probe and no value for the other.
std::optional<PlotPoint> ElementsCompoundsTab::current_plot_selection() const {
    const int index = combo_->currentIndex();
    if (index < 0 || index >= static_cast<int>(ELEMENTS.size())) return std::nullopt;
    const elements::Element& element = *ELEMENTS[static_cast<std::size_t>(index)];
    const QVariant data = iso_combo_->currentData();
    // The natural element's item carries an empty QVariant, while an isotope's item carries its
    // mass number.
    const bool is_isotope = data.isValid() && !data.isNull();
    const elements::Element& target = is_isotope ? element.isotope(data.toInt()) : element;
    const auto sld = physics::element_probe_sld(target, probe_);
    if (!sld) return std::nullopt;
    const QString label = is_isotope ? isotope_text(target) : to_qstring(element.symbol);
    return PlotPoint{sld->real, sld->imag, label};
}

QList<QWidget*> ElementsCompoundsTab::focus_chain() const {
    return {combo_, iso_combo_, thickness_edit_, formula_edit_, density_edit_, moment_edit_, calc_btn_, clear_btn_};
}

QList<QWidget*> ElementsCompoundsTab::result_areas() const {
    return {info_text_};
}

void ElementsCompoundsTab::init_selection() {
    // Row 0 became current while the box was filled, before the connections existed, so its slot
    // is called by hand.
    _on_element_changed(0);
}

void ElementsCompoundsTab::_populate_isotopes(const elements::Element& element) {
    // Clearing and refilling would otherwise emit currentIndexChanged and run _on_isotope_changed
    // on a half-built list; _on_element_changed updates the details once when the list is
    // complete.
    const QSignalBlocker blocker(iso_combo_);
    iso_combo_->clear();
    iso_combo_->addItem(to_qstring(element.symbol) + QStringLiteral(" (natural)"), QVariant());
    for (const auto& isotope : element.isotopes()) {
        const auto length = isotope.coherent_length();
        // Isotopes without a coherent scattering length are left out of the list, so a list row is
        // not an index into isotopes(); the mass number stored with the item identifies the
        // isotope.
        if (!length) continue;
        iso_combo_->addItem(isotope_text(isotope) + QStringLiteral("  (b_c=") + format_shortest(*length) +
                               QStringLiteral(" fm)"),
                           *isotope.mass_number);
    }
    iso_combo_->setCurrentIndex(0);
}

void ElementsCompoundsTab::_on_element_changed(int index) {
    if (index < 0 || index >= static_cast<int>(ELEMENTS.size())) return;
    const elements::Element& element = *ELEMENTS[static_cast<std::size_t>(index)];
    _populate_isotopes(element);
    _show_details();
    emit selection_changed();
}

void ElementsCompoundsTab::_show_details() {
    const int element_index = combo_->currentIndex();
    if (element_index < 0 || element_index >= static_cast<int>(ELEMENTS.size())) return;
    const elements::Element& element = *ELEMENTS[static_cast<std::size_t>(element_index)];
    const QVariant data = iso_combo_->currentData();
    const bool is_isotope = data.isValid() && !data.isNull();
    const elements::Element& item = is_isotope ? element.isotope(data.toInt()) : element;
    QString text = _neutron_sld_info(item, wavelength_);
    // The item is wrapped as a formula of one atom, so that the absorption and X-ray functions
    // that take a formula can be used for it too.
    elements::ParsedFormula single;
    single.atom_counts = {{&item, 1.0}};
    single.density = item.density;
    if (item.sld_available()) {
        const QStringList lines = _absorption_report(single, *item.density);
        if (!lines.isEmpty()) text += QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
    }
    // The X-ray SLD beside the neutron one, whichever probe is chosen; the
    // chosen probe's numbers come first.
    if (item.density) {
        const QString xray = _xray_sld_lines(single, *item.density, xray_probe_).join(QLatin1Char('\n'));
        if (probe_.is_xray()) {
            // After the name lines, before the neutron data.
            const qsizetype split = text.indexOf(QStringLiteral("\nb_c "));
            // The newline stays with the name lines: after "Element: Iron (Fe), Z = 26" it is
            // found at 26, so the b_c line begins at 27. The marker is the start of a label
            // written by _neutron_sld_info; if that label changes, the X-ray block moves to the
            // top of the text.
            const qsizetype at = split < 0 ? 0 : split + 1;
            text = text.left(at) + xray + QStringLiteral("\n\nNeutrons:\n") + text.mid(at);
        } else {
            text += QStringLiteral("\n\n") + xray;
        }
    }
    info_text_->setPlainText(text);
}

QStringList ElementsCompoundsTab::_absorption_report(const elements::ParsedFormula& formula, double density) const {
    QStringList lines{QStringLiteral("Absorption") + at_wavelength(wavelength_) + QLatin1Char(':')};
    // Reading the field also marks it as refused or clears that mark, so this const method can
    // change how the field looks.
    const auto thickness_mm = _read_field(thickness_edit_, physics::THICKNESS);
    if (!thickness_mm) {
        lines << QStringLiteral("Enter a slab thickness above 0 mm.");
        return lines;
    }
    try {
        const auto scattering = elements::formula_scattering(formula, density, wavelength_);
        // The thickness is typed in mm and passed on in cm: 1 mm becomes 0.1. A failure is added
        // below the heading as a line, so the rest of the report is still written.
        lines += absorption_lines(scattering, *thickness_mm / 10.0, formula);
    } catch (const std::exception& e) {
        lines << _failure_message(e);
    }
    return lines;
}

void ElementsCompoundsTab::_on_thickness_changed() {
    _show_details();
    // The label shows the report of the last compound, so that one alone is written again; without
    // a compound the label keeps its text.
    if (compound_inputs_.isEmpty() || compound_points_.size() != compound_inputs_.size()) return;
    compound_info_->setText(_compound_report(compound_inputs_.back()));
}

void ElementsCompoundsTab::_on_isotope_changed(int index) {
    if (index < 0) return;
    const int element_index = combo_->currentIndex();
    if (element_index < 0 || element_index >= static_cast<int>(ELEMENTS.size())) return;
    _show_details();
    emit selection_changed();
}

void ElementsCompoundsTab::_on_formula_changed(const QString& text) {
    // Acts on an emptied formula alone, while typing goes on; the fields for a changed formula
    // wait for _on_formula_edit_finished.
    if (!text.trimmed().isEmpty()) return;
    density_edit_->clear();
    moment_edit_->clear();
    last_compound_formula_.clear();
}

void ElementsCompoundsTab::_on_formula_edit_finished() {
    const QString formula = formula_edit_->text().trimmed();
    if (formula.isEmpty()) {
        density_edit_->clear();
        moment_edit_->clear();
        last_compound_formula_.clear();
        return;
    }
    // Values that belonged to the previous formula, estimated or typed, are dropped.
    if (formula != last_compound_formula_) {
        // _autofill_properties writes to blank fields alone, so without this a change from H2O to
        // D2O would keep the density of H2O. Leaving the field with the same formula keeps a
        // density the user typed.
        density_edit_->clear();
        moment_edit_->clear();
    }
    _autofill_properties(formula_edit_, density_edit_, moment_edit_);
    // Recorded even when the formula could not be read, so leaving the field again does not empty
    // what was typed since.
    last_compound_formula_ = formula;
}

// Checks formula, density and moment in turn and stops with a message at the first that fails. The
// lists and the plot change only after the calculation has succeeded.
void ElementsCompoundsTab::_on_calc_compound() {
    const QString formula = formula_edit_->text().trimmed();
    if (formula.isEmpty()) {
        compound_info_->setText(QStringLiteral("Enter a formula."));
        return;
    }
    elements::ParsedFormula parsed;
    try {
        parsed = elements::parse_formula(formula.toStdString());
    } catch (const std::exception& e) {
        compound_info_->setText(_failure_message(e));
        return;
    }
    // The density typed or filled in; a blank field takes the formula's
    // density (a library name's, its "@", else the library or the estimate),
    // as the filling would, and the filling then shows it with its source.
    const QString density_text = density_edit_->text().trimmed();
    std::optional<physics::ResolvedDensity> density_used;
    if (density_text.isEmpty()) {
        try {
            density_used = physics::resolve_density(parsed);
        } catch (const std::exception& e) {
            compound_info_->setText(_failure_message(e));
            return;
        }
        // This fills a blank moment field as well, and for neutrons the estimate written there is
        // what the moment is read from below.
        _autofill_properties(formula_edit_, density_edit_, moment_edit_);
    } else {
        density_used = _read_density(density_edit_);
    }
    if (!density_used) {
        compound_info_->setText(QStringLiteral("Enter a valid density (g/cm3)."));
        return;
    }
    const std::optional<double> density = density_used->value;
    // Under X-rays the compound is stored with moment 0, and that value is used when it is
    // computed again for neutrons.
    double moment = 0.0;
    // X-rays have no magnetic SLD: the (disabled) moment field is not read.
    if (!probe_.is_xray()) {
        const auto value = _read_field(moment_edit_, physics::MOMENT, 0.0);
        if (!value) {
            compound_info_->setText(QStringLiteral("Enter a valid magnetic moment."));
            return;
        }
        moment = *value;
    }

    physics::CompoundSld sld;
    try {
        sld = physics::_compute_compound_sld(parsed, *density, moment, probe_);
    } catch (const physics::NonFiniteResult& e) {
        // The inputs passed their own checks, but together they gave a result that is not finite;
        // the quantity tells which field to name in the message.
        compound_info_->setText(e.quantity() == physics::NonFiniteResult::Quantity::magnetic_sld
                                   ? QStringLiteral("Enter a valid magnetic moment.")
                                   : QStringLiteral("Enter a valid density (g/cm3)."));
        return;
    } catch (const std::exception& e) {
        compound_info_->setText(_failure_message(e));
        return;
    }

    // Point and inputs are appended together: set_probe and _on_thickness_changed rely on both
    // lists having the same length and order.
    compound_points_.append(PlotPoint{sld.real, sld.imag, formula});
    compound_inputs_.append(CompoundInput{formula, *density, moment, *density_used});
    compound_info_->setText(_compound_report(compound_inputs_.back()));
    emit plot_changed();
}

// Computes from the stored inputs at the last neutron wavelength, whatever the current probe, so
// the text can be written again after a change of probe or thickness.
QString ElementsCompoundsTab::_compound_report(const CompoundInput& input) const {
    const QString& formula = input.formula;
    const double moment = input.moment;
    const QString unit = QStringLiteral("  (10^-6 Å^-2)");
    QStringList lines;
    lines << formula;
    // Both probes' SLDs, whichever is chosen: the neutron ones first.
    elements::ParsedFormula parsed;
    physics::CompoundSld sld;
    try {
        parsed = elements::parse_formula(formula.toStdString());
        sld = physics::_compute_compound_sld(parsed, input.density, moment, wavelength_);
    } catch (const std::exception& e) {
        lines << QStringLiteral("  Neutrons: ") + _failure_message(e);
        // An empty atom list means the parse itself failed, and then there is nothing to compute
        // for X-rays either. With a readable formula the X-ray lines still follow the neutron
        // failure.
        if (!parsed.atom_counts.empty())
            for (const QString& line : _xray_sld_lines(parsed, input.density, xray_probe_))
                lines << QStringLiteral("  ") + line;
        return lines.join(QLatin1Char('\n'));
    }
    lines << QStringLiteral("  Density:        ") + density_used_text(input.density_used);
    lines << QStringLiteral("  SLD real:       ") + format_fixed(sld.real, 4) + unit;
    lines << QStringLiteral("  SLD imaginary:  ") + format_fixed(sld.imag, 6) + unit;
    lines << QStringLiteral("  SLD incoherent: ") + format_fixed(sld.incoh, 4) + unit;
    // The spin states see the sum and the difference: 8.0 nuclear and 5.0 magnetic give 13.0 for
    // spin up and 3.0 for spin down.
    if (moment != 0.0) {
        lines << QStringLiteral("  Mag. moment:    ") + format_shortest(moment) + QStringLiteral(" uB/f.u.");
        lines << QStringLiteral("  SLD magnetic:   ") + format_fixed(sld.magnetic, 4) + unit;
        lines << QStringLiteral("  SLD nuc+mag:    ") + format_fixed(sld.real + sld.magnetic, 4) +
                     QStringLiteral("  (10^-6 Å^-2, spin up)");
        lines << QStringLiteral("  SLD nuc-mag:    ") + format_fixed(sld.real - sld.magnetic, 4) +
                     QStringLiteral("  (10^-6 Å^-2, spin down)");
    }
    if (!at_wavelength(wavelength_).isEmpty())
        lines << QStringLiteral("  Computed") + at_wavelength(wavelength_) + QLatin1Char('.');
    for (const QString& line : _absorption_report(parsed, input.density)) lines << QStringLiteral("  ") + line;
    lines << QString();
    for (const QString& line : _xray_sld_lines(parsed, input.density, xray_probe_)) lines << QStringLiteral("  ") + line;
    return lines.join(QLatin1Char('\n'));
}

// No signal is emitted here, so a caller that draws the points has to fetch them again itself. An
// unchanged probe returns at once and leaves the texts and points as they are.
void ElementsCompoundsTab::set_probe(const physics::Probe& probe) {
    if (probe == probe_) return;
    probe_ = probe;
    // The details show both probes: each keeps its last value.
    if (probe_.is_xray())
        xray_probe_ = probe_;
    else
        wavelength_ = probe_.value;
    _set_neutron_only(moment_edit_, probe_.is_xray());
    // Every compound again for the new probe; one that no longer computes
    // keeps its inputs, and its point says why it is not drawn.
    for (qsizetype i = 0; i < compound_inputs_.size(); ++i) {
        const CompoundInput& input = compound_inputs_[i];
        try {
            const auto sld = physics::_compute_compound_sld(input.formula.toStdString(), input.density, input.moment,
                                                            probe_);
            compound_points_[i].re = sld.real;
            compound_points_[i].im = sld.imag;
            compound_points_[i].unavailable.clear();
        } catch (const std::exception& e) {
            // The last computed numbers stay in the point beside this text; the branch above
            // clears the text again once the compound computes for a later probe.
            compound_points_[i].unavailable = QString::fromUtf8(e.what());
        }
    }
    // The overview needs the points at once; the texts only when they can be
    // read (a probe change while another tab shows costs no text layout).
    probe_texts_stale_ = true;
    // isVisibleTo asks whether the panel would show once its window does, so a window not yet on
    // screen counts as showing; a panel on a hidden tab waits for event().
    if (!parentWidget() || isVisibleTo(window())) _write_probe_texts();
}

void ElementsCompoundsTab::_write_probe_texts() {
    probe_texts_stale_ = false;
    _show_details();
    if (!compound_inputs_.isEmpty()) compound_info_->setText(_compound_report(compound_inputs_.back()));
}

bool ElementsCompoundsTab::event(QEvent* event) {
    // Sent when the panel is shown, also inside a window not yet on screen.
    if (event->type() == QEvent::ShowToParent && probe_texts_stale_) _write_probe_texts();
    return QWidget::event(event);
}

void ElementsCompoundsTab::_on_clear_compounds() {
    compound_points_.clear();
    compound_inputs_.clear();
    compound_info_->clear();
    formula_edit_->clear();
    // Emptying the formula already cleared these through _on_formula_changed, unless it was empty
    // before: then no signal came, and the fields have to be cleared here.
    density_edit_->clear();
    moment_edit_->clear();
    last_compound_formula_.clear();
    emit plot_changed();
}
