// The program's probe: the toolbar's choice of neutrons (with the "λ" field)
// or X-rays (with an anode line or an energy), and bringing the panels to it
// (the current tab at once, the others when next shown).
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolBar>

#include <algorithm>
#include <exception>

#include "quarnel/core/constants.h"
#include "quarnel/core/wavelength.h"
#include "quarnel/core/xray.h"
#include "quarnel/gui/main_window.h"
#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/bilayer_ranking_tab.h"
#include "quarnel/gui/panels/bilayer_tab.h"
#include "quarnel/gui/panels/biomolecule_tab.h"
#include "quarnel/gui/panels/reflectivity_tab.h"
#include "quarnel/gui/panels/blend_explorer_tab.h"
#include "quarnel/gui/panels/composition_scan_tab.h"
#include "quarnel/gui/panels/contrast_tab.h"
#include "quarnel/gui/panels/elements_compounds_tab.h"
#include "quarnel/gui/panels/search_tab.h"
#include "quarnel/gui/panels/spin_contrast_tab.h"
#include "quarnel/gui/panels/transmission_tab.h"
#include "quarnel/gui/plot/plot_canvas.h"

namespace {

constexpr double MIN_WAVELENGTH = 0.1;    // Å
constexpr double MAX_WAVELENGTH = 100.0;  // Å

QString wavelength_tooltip(double wavelength) {
    return QStringLiteral("Neutron wavelength %1 \u00C5: energy %2 meV, speed %3 m/s")
        .arg(QString::number(wavelength, 'g', 10), format_general4(physics::wavelength_to_energy_meV(wavelength)),
             format_general4(physics::neutron_speed(wavelength)));
}

QString energy_tooltip(const physics::Probe& xrays) {
    return QStringLiteral("X-ray energy ") + QString::number(xrays.value, 'g', 10) + QStringLiteral(" keV: \u03BB = ") +
           QString::number(xrays.wavelength(), 'g', 6) + QStringLiteral(" \u00C5");
}

void mark_invalid(QLineEdit* edit, QLabel* reason, const QString& why) {
    edit->setProperty("invalid", true);
    edit->setToolTip(why);
    edit->setStyleSheet(QStringLiteral("border: 1px solid #e05a47;"));
    reason->setText(why);
}

void mark_valid(QLineEdit* edit, QLabel* reason) {
    edit->setProperty("invalid", false);
    edit->setStyleSheet(QString());
    reason->clear();
}

// The anode line item of the X-ray line box whose energy this is, or the
// last item ("Energy") for any other.
int line_index_of(const QComboBox* lines, double energy_keV) {
    for (int i = 0; i + 1 < lines->count(); ++i)
        if (lines->itemData(i).toDouble() == energy_keV) return i;
    return lines->count() - 1;
}

}  // namespace

void MainWindow::_build_probe_field() {
    // The probe has a toolbar row of its own, under the actions: its fields
    // and the reason a value is refused always have room, at any window width.
    addToolBarBreak();
    probe_toolbar = addToolBar(QStringLiteral("Probe"));
    probe_toolbar->setObjectName(QStringLiteral("probe_toolbar"));
    probe_toolbar->setMovable(false);
    // The widgets are made without a parent: the toolbar's widget actions take
    // each from its parent and then give it to the toolbar, and under the
    // style sheet every such move restyles the widget.
    probe_combo = new QComboBox;
    probe_combo->setObjectName(QStringLiteral("probe_combo"));
    probe_combo->addItems({QStringLiteral("Neutrons"), QStringLiteral("X-rays")});
    probe_combo->setToolTip(QStringLiteral("The radiation every SLD of the program is computed for"));
    probe_toolbar->addWidget(probe_combo);

    // Neutrons: the wavelength.
    auto* label = new QLabel(QStringLiteral(" \u03BB "));
    label->setObjectName(QStringLiteral("wavelength_label"));
    wavelength_edit = new QLineEdit(QString::number(wavelength_, 'g', 10));
    wavelength_edit->setObjectName(QStringLiteral("wavelength_edit"));
    wavelength_edit->setFixedWidth(64);
    wavelength_edit->setToolTip(wavelength_tooltip(wavelength_));
    label->setBuddy(wavelength_edit);
    neutron_actions_ = {probe_toolbar->addWidget(label), probe_toolbar->addWidget(wavelength_edit),
                        probe_toolbar->addWidget(new QLabel(QStringLiteral(" \u00C5 ")))};

    // X-rays: an anode's K-alpha line, or any energy.
    xray_line_combo = new QComboBox;
    xray_line_combo->setObjectName(QStringLiteral("xray_line_combo"));
    // Only the lines inside the X-ray tables: a heavy anode's line lies above them.
    const physics::EnergyRange band = physics::xray_tables_range();
    for (const physics::XrayLine& line : physics::xray_lines()) {
        const double energy = physics::xray_energy(line.wavelength);
        if (energy >= band.low && energy <= band.high)
            xray_line_combo->addItem(QString::fromLatin1(line.anode) + QStringLiteral(" K\u03B1"), energy);
    }
    xray_line_combo->addItem(QStringLiteral("Energy"));
    xray_line_combo->setToolTip(QStringLiteral("An anode's K\u03B1 line, or \"Energy\" for the energy typed"));
    energy_edit = new QLineEdit;
    energy_edit->setObjectName(QStringLiteral("energy_edit"));
    energy_edit->setFixedWidth(72);
    xray_actions_ = {probe_toolbar->addWidget(xray_line_combo), probe_toolbar->addWidget(energy_edit),
                     probe_toolbar->addWidget(new QLabel(QStringLiteral(" keV ")))};
    {
        const QSignalBlocker blocker(xray_line_combo);
        xray_line_combo->setCurrentIndex(line_index_of(xray_line_combo, xray_probe_.value));
    }
    energy_edit->setText(energy_text(xray_probe_.value));
    energy_edit->setToolTip(energy_tooltip(xray_probe_));
    for (QAction* action : std::as_const(xray_actions_)) action->setVisible(false);
    // Why the value typed was refused, next to the field.
    probe_reason_label = new QLabel;
    probe_reason_label->setObjectName(QStringLiteral("probe_reason_label"));
    probe_reason_label->setStyleSheet(QStringLiteral("color: #e05a47;"));
    probe_toolbar->addWidget(probe_reason_label);

    connect(probe_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        set_probe(index == 1 ? xray_probe_ : physics::Probe::neutrons(wavelength_));
    });
    connect(wavelength_edit, &QLineEdit::editingFinished, this, &MainWindow::_on_wavelength_edited);
    connect(energy_edit, &QLineEdit::editingFinished, this, &MainWindow::_on_energy_edited);
    connect(xray_line_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant energy = xray_line_combo->itemData(index);
        if (energy.isValid()) set_probe(physics::Probe::xrays(energy.toDouble()));
    });
}

void MainWindow::_on_wavelength_edited() {
    const auto value = read_finite_number(wavelength_edit->text());
    if (!value || *value < MIN_WAVELENGTH || *value > MAX_WAVELENGTH) {
        // The program stays at its wavelength; the field says why.
        mark_invalid(wavelength_edit, probe_reason_label, QStringLiteral("Enter a wavelength from 0.1 to 100 \u00C5; the program stays at ") +
                                          QString::number(wavelength_, 'g', 10) + QStringLiteral(" \u00C5."));
        return;
    }
    mark_valid(wavelength_edit, probe_reason_label);
    set_wavelength(*value);
}

void MainWindow::_on_energy_edited() {
    // The field shows the energy to five digits: its own text, left as it
    // was, keeps the exact energy of the anode line.
    if (energy_edit->text().trimmed() == energy_text(xray_probe_.value) && probe_.is_xray()) {
        mark_valid(energy_edit, probe_reason_label);
        energy_edit->setToolTip(energy_tooltip(xray_probe_));
        return;
    }
    const physics::EnergyRange band = physics::xray_tables_range();
    const auto value = read_finite_number(energy_edit->text());
    if (!value || *value < band.low || *value > band.high) {
        // The program stays at its energy; the field says why.
        mark_invalid(energy_edit, probe_reason_label, QStringLiteral("Enter an X-ray energy from ") + format_general4(band.low) +
                                      QStringLiteral(" to ") + format_general4(band.high) +
                                      QStringLiteral(" keV; the program stays at ") +
                                      QString::number(xray_probe_.value, 'g', 10) + QStringLiteral(" keV."));
        return;
    }
    mark_valid(energy_edit, probe_reason_label);
    set_probe(physics::Probe::xrays(*value));
}

void MainWindow::set_wavelength(double wavelength) { set_probe(physics::Probe::neutrons(wavelength)); }

void MainWindow::set_probe(const physics::Probe& probe) {
    if (probe.is_xray()) {
        const physics::EnergyRange band = physics::xray_tables_range();
        if (!(probe.value >= band.low && probe.value <= band.high)) return;
        xray_probe_ = probe;
    } else {
        if (!(probe.value >= MIN_WAVELENGTH && probe.value <= MAX_WAVELENGTH)) return;
        wavelength_ = probe.value;
    }
    // The toolbar shows the probe, whoever set it.
    if (probe_combo) {
        const QSignalBlocker b1(probe_combo);
        const QSignalBlocker b2(xray_line_combo);
        probe_combo->setCurrentIndex(probe.is_xray() ? 1 : 0);
        for (QAction* action : std::as_const(neutron_actions_)) action->setVisible(!probe.is_xray());
        for (QAction* action : std::as_const(xray_actions_)) action->setVisible(probe.is_xray());
        // The field shows the program's value from here on: whatever was
        // refused before is no longer in it.
        mark_valid(probe.is_xray() ? energy_edit : wavelength_edit, probe_reason_label);
        if (probe.is_xray()) {
            if (read_finite_number(energy_edit->text()) != probe.value &&
                energy_edit->text().trimmed() != energy_text(probe.value))
                energy_edit->setText(energy_text(probe.value));
            energy_edit->setToolTip(energy_tooltip(probe));
            xray_line_combo->setCurrentIndex(line_index_of(xray_line_combo, probe.value));
        } else {
            if (read_finite_number(wavelength_edit->text()) != probe.value)
                wavelength_edit->setText(QString::number(probe.value, 'g', 10));
            wavelength_edit->setToolTip(wavelength_tooltip(probe.value));
        }
    }
    if (probe == probe_) return;
    probe_ = probe;
    _build_sld_data();
    // Every number drawn changes with the probe: each drawing fits its new
    // values, whatever view the old ones had.
    for (PlotCanvas* each : canvases_)
        if (each) {
            each->set_title_suffix(at_probe(probe_));
            each->fit_view();
        }
    stale_tabs_ = {Tab::Elements,      Tab::CompositionScan, Tab::Search,       Tab::ElementPairs, Tab::Bilayer,
                   Tab::ContrastMatch, Tab::BlendExplorer,   Tab::SpinContrast, Tab::Transmission,
                   Tab::Biomolecules,  Tab::Reflectivity};
    _refresh_tab(current_tab());
    _redraw();
}

void MainWindow::_refresh_tab(Tab tab) {
    if (!stale_tabs_.contains(tab)) return;
    // The panels' own signals would each redraw; one redraw follows instead.
    refreshing_ = true;
    // A panel not built yet computes for the probe when it is built.
    const auto refresh = [this](Tab which, auto* panel) {
        if (panel && stale_tabs_.removeAll(which) > 0) panel->set_probe(probe_);
    };
    switch (tab) {
    case Tab::Elements:
    case Tab::CompositionScan:
    case Tab::Search:
        // These three feed the overview together.
        refresh(Tab::Elements, elements_tab);
        refresh(Tab::CompositionScan, comp_scan_tab);
        refresh(Tab::Search, search_tab);
        break;
    case Tab::ElementPairs:
        refresh(Tab::ElementPairs, bilayer_ranking_tab);
        break;
    case Tab::Bilayer:
        refresh(Tab::Bilayer, bilayer_tab);
        break;
    case Tab::ContrastMatch:
        refresh(Tab::ContrastMatch, contrast_tab);
        break;
    case Tab::BlendExplorer:
        refresh(Tab::BlendExplorer, blend_tab);
        break;
    case Tab::SpinContrast:
        refresh(Tab::SpinContrast, spin_contrast_tab);
        break;
    case Tab::Transmission:
        refresh(Tab::Transmission, transmission_tab);
        break;
    case Tab::Biomolecules:
        refresh(Tab::Biomolecules, biomolecule_tab);
        break;
    case Tab::Reflectivity:
        refresh(Tab::Reflectivity, reflectivity_tab);
        break;
    }
    refreshing_ = false;
}
