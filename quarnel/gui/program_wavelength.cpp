// The program's neutron wavelength: the "λ" field in the toolbar, and bringing
// the panels to it (the current tab at once, the others when next shown).
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>

#include <exception>

#include "quarnel/core/constants.h"
#include "quarnel/core/wavelength.h"
#include "quarnel/gui/main_window.h"
#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/bilayer_ranking_tab.h"
#include "quarnel/gui/panels/bilayer_tab.h"
#include "quarnel/gui/panels/blend_explorer_tab.h"
#include "quarnel/gui/panels/composition_scan_tab.h"
#include "quarnel/gui/panels/contrast_tab.h"
#include "quarnel/gui/panels/elements_compounds_tab.h"
#include "quarnel/gui/panels/search_tab.h"
#include "quarnel/gui/panels/spin_contrast_tab.h"
#include "quarnel/gui/panels/transmission_tab.h"
#include "quarnel/gui/plot/plot_canvas.h"

namespace {

// Both bounds are inclusive. The edit handler and the setter test against the same pair, so a
// value accepted from the field is not dropped by the setter afterwards. The refusal message
// spells the range out as text and has to change along with them.
constexpr double MIN_WAVELENGTH = 0.1;    // Å
constexpr double MAX_WAVELENGTH = 100.0;  // Å

// Energy and speed are worked out from the wavelength at the time of the call, so the tooltip has
// to be set again whenever the wavelength changes. For 1.8 Å they are about 25.2 meV and 2200 m/s.
QString wavelength_tooltip(double wavelength) {
    return QStringLiteral("Neutron wavelength %1 \u00C5: energy %2 meV, speed %3 m/s")
        .arg(QString::number(wavelength, 'g', 10), format_general4(physics::wavelength_to_energy_meV(wavelength)),
             format_general4(physics::neutron_speed(wavelength)));
}

}  // namespace

void MainWindow::_build_wavelength_field() {
    toolbar->addSeparator();
    auto* label = new QLabel(QStringLiteral(" \u03BB "), toolbar);
    label->setObjectName(QStringLiteral("wavelength_label"));
    toolbar->addWidget(label);
    // Ten significant digits without trailing zeros: 1.8 shows as "1.8", not as "1.800000000".
    wavelength_edit = new QLineEdit(QString::number(wavelength_, 'g', 10), toolbar);
    wavelength_edit->setObjectName(QStringLiteral("wavelength_edit"));
    wavelength_edit->setFixedWidth(64);
    wavelength_edit->setToolTip(wavelength_tooltip(wavelength_));
    toolbar->addWidget(wavelength_edit);
    auto* unit = new QLabel(QStringLiteral(" \u00C5 "), toolbar);
    toolbar->addWidget(unit);
    label->setBuddy(wavelength_edit);
    // editingFinished comes from Return or loss of focus, not from setText, so set_wavelength can
    // rewrite the field without calling the handler again.
    connect(wavelength_edit, &QLineEdit::editingFinished, this, &MainWindow::_on_wavelength_edited);
}

void MainWindow::_on_wavelength_edited() {
    const auto value = read_finite_number(wavelength_edit->text());
    if (!value || *value < MIN_WAVELENGTH || *value > MAX_WAVELENGTH) {
        // The program stays at its wavelength; the field says why.
        wavelength_edit->setProperty("invalid", true);
        // This replaces the energy and speed tooltip. The next accepted value brings that one back
        // through set_wavelength, even if it equals the current wavelength.
        wavelength_edit->setToolTip(QStringLiteral("Enter a wavelength from 0.1 to 100 \u00C5; the program stays at ") +
                                    QString::number(wavelength_, 'g', 10) + QStringLiteral(" \u00C5."));
        wavelength_edit->setStyleSheet(QStringLiteral("border: 1px solid #e05a47;"));
        return;
    }
    // The error mark is cleared here because set_wavelength touches only the field's text and
    // tooltip.
    wavelength_edit->setProperty("invalid", false);
    wavelength_edit->setStyleSheet(QString());
    set_wavelength(*value);
}

void MainWindow::set_wavelength(double wavelength) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(wavelength >= MIN_WAVELENGTH && wavelength <= MAX_WAVELENGTH)) return;
    // Compared as numbers, so "1.80" stays as typed when 1.8 is set. Text that is no number
    // differs from any wavelength and is replaced.
    if (wavelength_edit && read_finite_number(wavelength_edit->text()) != wavelength)
        wavelength_edit->setText(QString::number(wavelength, 'g', 10));
    if (wavelength_edit) wavelength_edit->setToolTip(wavelength_tooltip(wavelength));
    // Placed after the field's update, so that an unchanged wavelength still restores the text and
    // tooltip but costs no recomputing.
    if (wavelength == wavelength_) return;
    wavelength_ = wavelength;
    _build_sld_data();
    canvas->set_title_suffix(at_wavelength(wavelength_));
    // The whole list is assigned, not appended to, so two changes in a row leave no tab in it
    // twice.
    stale_tabs_ = {Tab::Elements,      Tab::CompositionScan, Tab::Search,       Tab::ElementPairs, Tab::Bilayer,
                   Tab::ContrastMatch, Tab::BlendExplorer,   Tab::SpinContrast, Tab::Transmission};
    _refresh_tab(current_tab());
    _redraw();
}

void MainWindow::_refresh_tab(Tab tab) {
    if (!stale_tabs_.contains(tab)) return;
    // The panels' own signals would each redraw; one redraw follows instead.
    refreshing_ = true;
    // removeAll returns how many entries it removed, so a panel is recomputed only if it was still
    // stale, and a second call for the same tab does nothing.
    const auto refresh = [this](Tab which, auto* panel) {
        if (stale_tabs_.removeAll(which) > 0) panel->set_wavelength(wavelength_);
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
        // This panel takes a probe, not a bare wavelength, so it cannot go through the helper
        // above.
        if (stale_tabs_.removeAll(Tab::Transmission) > 0) transmission_tab->set_probe(physics::Probe::neutrons(wavelength_));
        break;
    }
    // Cleared only after the panels are done, since _redraw returns at once while the flag is set.
    // The redraw is left to the caller.
    refreshing_ = false;
}
