// The program's probe: the toolbar's choice of neutrons or X-rays drives every
// tab, magnetic inputs and spin choices close under X-rays, and energies or
// materials without X-ray values are refused with a message.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QtTest>
#include <qcustomplot.h>

#include "quarnel/core/bilayer.h"
#include "quarnel/core/physics.h"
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
#include "quarnel/gui/panels/panel_utils.h"
#include "quarnel/gui/panels/search_tab.h"
#include "quarnel/gui/panels/spin_contrast_tab.h"
#include "quarnel/gui/panels/text_table_view.h"
#include "quarnel/gui/panels/transmission_tab.h"
#include "quarnel/gui/plot/plot_canvas.h"
#include "widget_lookup.h"

namespace {

// Index 0 of the combo is neutrons and 1 is X-rays. QComboBox signals only a real change of index,
// so choosing the probe that is already set does nothing.
void choose_xrays(MainWindow& w, bool xrays) { w.probe_combo->setCurrentIndex(xrays ? 1 : 0); }

// setText does not emit editingFinished, which Qt sends on Return or loss of focus, so the helper
// emits it by hand. Both steps bypass any input validator, so even text a user could not commit
// reaches the handler.
void type_energy(MainWindow& w, const QString& text) {
    w.energy_edit->setText(text);
    emit w.energy_edit->editingFinished();
}

// A result in every tab, with iron (magnetic) and silicon.
void fill_every_tab(MainWindow& w) {
    widget<QLineEdit>(*w.elements_tab, "formula_edit")->setText("Fe2O3");
    widget<QLineEdit>(*w.elements_tab, "density_edit")->setText("5.24");
    // The slots are called directly instead of clicking buttons, so each result exists before the
    // caller touches the probe. The helper must run while neutrons are chosen, because the callers
    // expect neutron results to start from.
    w.elements_tab->_on_calc_compound();
    widget<QLineEdit>(*w.comp_scan_tab, "comp_a_edit")->setText("Fe");
    widget<QLineEdit>(*w.comp_scan_tab, "comp_b_edit")->setText("Si");
    // shows_xrays reads index 2 of this scan and expects pure iron there, so the 3 typed here and
    // that index have to change together.
    widget<QLineEdit>(*w.comp_scan_tab, "steps_edit")->setText("3");
    w.comp_scan_tab->_on_scan();
    widget<QLineEdit>(*w.search_tab, "min_edit")->setText("0");
    widget<QLineEdit>(*w.search_tab, "max_edit")->setText("3");
    w.search_tab->_on_search();
    widget<QLineEdit>(*w.bilayer_tab, "l1_formula")->setText("Fe");
    widget<QLineEdit>(*w.bilayer_tab, "l1_density")->setText("7.874");
    widget<QLineEdit>(*w.bilayer_tab, "l1_moment")->setText("2.2");
    widget<QLineEdit>(*w.bilayer_tab, "l2_formula")->setText("Si");
    widget<QLineEdit>(*w.bilayer_tab, "l2_density")->setText("2.33");
    w.bilayer_tab->_on_calculate();
    // The contrast and blend tabs name their material fields alike, so one list fills both. Only
    // the contrast tab gets an explicit compute call; the blend tab has to produce its result from
    // the edited fields.
    const std::pair<const char*, const char*> material_fields[] = {
        {"a_formula", "Fe"}, {"a_density", "7.874"}, {"a_moment", "2.2"}, {"c_formula", "Ti"},
        {"c_density", "4.51"}, {"b_formula", "Si"},  {"b_density", "2.33"},
    };
    for (const auto& [name, text] : material_fields) {
        widget<QLineEdit>(*w.contrast_tab, name)->setText(text);
        widget<QLineEdit>(*w.blend_tab, name)->setText(text);
    }
    w.contrast_tab->_on_find_match();
    // Nothing is typed into the spin contrast tab first, so this computes from whatever the tab
    // already holds.
    w.spin_contrast_tab->_on_compute();
    widget<QLineEdit>(*w.transmission_tab, "formula_edit")->setText("Fe");
    widget<QLineEdit>(*w.transmission_tab, "density_edit")->setText("7.874");
    widget<QLineEdit>(*w.transmission_tab, "thickness_edit")->setText("0.01");
    w.transmission_tab->_on_compute();
    // One of each of the twenty standard amino acids. No compute call follows, so the tab has to
    // build its record from the change of text.
    w.biomolecule_tab->sequence_edit->setPlainText("ACDEFGHIKLMNPQRSTVWY");
}

// Whether the tab's record (or its text) is the X-ray one at 8.0415 keV.
bool shows_xrays(MainWindow& w, Tab tab) {
    // The expected values come straight from the core functions at this probe, so a tab passes
    // only if its own number or record agrees with the core.
    const physics::Probe cu = physics::Probe::default_xrays();
    const auto xray_real = [&](const char* formula, double density) {
        return physics::xray_sld(elements::parse_formula(formula), density, cu.value).real;
    };
    // Several cases dereference a tab's result without testing it, so fill_every_tab must have run
    // on the window first. Tabs whose record keeps its probe are asked for it; the others are
    // recognised by a value or by their text.
    switch (tab) {
    case Tab::Elements:
        // The comparison is exact: the plotted point must be the very number the core gives for
        // the formula and density typed in fill_every_tab.
        return w.elements_tab->compound_points().value(0).re == xray_real("Fe2O3", 5.24);
    // Compared within 1e-9, not exactly, which leaves room for rounding where the scan mixes its
    // two components.
    case Tab::CompositionScan:
        return qAbs(w.comp_scan_tab->scan_curves().value(0).re.value(2) -
                    xray_real("Fe", *elements::find_element("Fe")->density)) < 1e-9;
    case Tab::Search:
        return widget<QTextEdit>(*w.search_tab, "result_text")->toPlainText().contains("for X-rays at 8.0415 keV");
    case Tab::ElementPairs: {
        const auto expected = bilayer::build_element_pair_table_data(ELEMENTS, cu);
        // The rows must match the core's table in number, order and value. The size check comes
        // first because the loop indexes both lists with the same i.
        const auto& rows = w.bilayer_ranking_tab->element_pair_rows();
        if (rows.size() != expected.size()) return false;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].nuclear != expected[i].nuclear) return false;
        return true;
    }
    case Tab::Bilayer:
        return w.bilayer_tab->bilayer_result()->probe == cu;
    case Tab::ContrastMatch:
        return w.contrast_tab->match_result()->probe == cu;
    case Tab::BlendExplorer:
        return w.blend_tab->blend_result()->probe == cu;
    // isVisible is true only when every parent is visible too, so this case can hold only while
    // the window is shown and this tab is the current one.
    case Tab::SpinContrast:
        // No spin map for X-rays: the plot is a note.
        return w.canvas->title().startsWith("Spin contrast map") &&
               w.spin_contrast_tab->findChild<QLabel*>("xray_note")->isVisible();
    case Tab::Transmission:
        return w.transmission_tab->transmission_record()->probe == cu;
    case Tab::Biomolecules:
        return w.biomolecule_tab->biomolecule_record()->probe == cu;
    case Tab::Reflectivity:
        return w.reflectivity_tab->reflectivity_record()->probe == cu;
    }
    // Reached only for a tab without a case above. A newly added tab would land here and fail the
    // X-ray check in choice_drives_every_tab until it gets its own case.
    return false;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. Each test builds its own MainWindow, so no probe, text or result carries
// over.
class TestProgramProbe : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. The folder is set through a static method, so it is in
    // place before any window is built.
    void initTestCase() { MainWindow::_set_program_folder(QStringLiteral(QUARNEL_PROGRAM_DIR)); }

    // Each round starts and ends with neutrons. It switches the probe while the tab is showing,
    // checks that a hidden tab still has its old result, then shows that tab and checks that it
    // caught up. The same is done on the way back.
    void choice_drives_every_tab() {
        MainWindow w;
        w.resize(1300, 800);
        w.show();
        // The window has to be really on screen, because the spin contrast check asks whether a
        // label is visible.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        fill_every_tab(w);
        QVERIFY(!w.probe().is_xray());
        QCOMPARE(w.xray_line_combo->currentText(), QStringLiteral("Cu K\u03B1"));
        for (int index = 0; index < w.tabs->count(); ++index) {
            // The cast relies on the Tab enumerators having the same order as the pages of the tab
            // widget.
            const Tab tab = static_cast<Tab>(index);
            w.tabs->setCurrentIndex(index);
            // Shows that the check can fail: without this, a shows_xrays that returned true for
            // neutrons as well would go unnoticed.
            QVERIFY2(!shows_xrays(w, tab), qPrintable(w.tabs->tabText(index)));
            choose_xrays(w, true);
            QCOMPARE(w.probe(), physics::Probe::default_xrays());
            QVERIFY2(shows_xrays(w, tab), qPrintable(w.tabs->tabText(index)));
            // The spin contrast tab is let off because its canvas holds a note instead of a plot,
            // and shows_xrays has already checked the start of that title.
            QVERIFY2(w.canvas->title().contains(" for X-rays at 8.0415 keV") || tab == Tab::SpinContrast,
                     qPrintable(w.canvas->title()));
            QVERIFY2(!w.canvas->title().contains("Nuclear"), qPrintable(w.canvas->title()));
            // A tab that is not shown waits until it is.
            const Tab other = tab == Tab::ContrastMatch ? Tab::Bilayer : Tab::ContrastMatch;
            // The hidden tab is contrast match, or bilayer when contrast match is itself under
            // test. Both keep a record that names its probe, so they can be read without being
            // shown.
            QVERIFY(!shows_xrays(w, other));
            w.tabs->setCurrentIndex(static_cast<int>(other));
            QVERIFY(shows_xrays(w, other));
            // Back to the tab under test, so that the switch to neutrons happens while it is the
            // current one.
            w.tabs->setCurrentIndex(index);
            choose_xrays(w, false);
            QVERIFY2(!shows_xrays(w, tab), qPrintable(w.tabs->tabText(index)));
            QVERIFY(!w.canvas->title().contains("X-rays"));
            // Showing the other tab once more brings it back to neutrons. If its X-ray record
            // stayed, the check on the hidden tab would fail in the next round.
            w.tabs->setCurrentIndex(static_cast<int>(other));
            QVERIFY(!shows_xrays(w, other));
        }
        // The neutron spin map is back with neutrons, at the wavelength it had.
        QVERIFY(w.spin_contrast_tab->pair_data().has_value());
    }

    void anode_lines_and_energies_set_the_probe() {
        MainWindow w;
        choose_xrays(w, true);
        const int mo = w.xray_line_combo->findText(QStringLiteral("Mo K\u03B1"));
        // findText gives -1 when no entry matches, so a renamed or missing line stops the test
        // here.
        QVERIFY(mo >= 0);
        w.xray_line_combo->setCurrentIndex(mo);
        QCOMPARE(w.probe(), physics::Probe::xrays(physics::xray_energy(*physics::k_alpha("Mo"))));
        QCOMPARE(w.energy_edit->text(), QStringLiteral("17.445"));
        // Leaving the field as shown keeps the line's exact energy.
        emit w.energy_edit->editingFinished();
        // The field shows a rounded 17.445. If the handler parsed that text again, the probe would
        // drop any further digits of the line's energy, so unchanged text has to leave the probe
        // alone.
        QCOMPARE(w.probe(), physics::Probe::xrays(physics::xray_energy(*physics::k_alpha("Mo"))));
        // Every line offered lies inside the tables: choosing it sets the probe.
        for (int i = 0; i + 1 < w.xray_line_combo->count(); ++i) {
            // The loop stops one short of the end, since the last entry is not an anode line. Each
            // line carries its energy in keV as item data, which is compared with the probe.
            w.xray_line_combo->setCurrentIndex(i);
            QCOMPARE(w.probe().value, w.xray_line_combo->itemData(i).toDouble());
        }
        // Tungsten's K-alpha line lies near 59 keV, while bad_energies_are_refused already expects
        // 31 keV to be turned down, so the combo must not offer it.
        QVERIFY(w.xray_line_combo->findText(QStringLiteral("W K\u03B1")) < 0);
        // 8.979 keV belongs to none of the lines, so the combo has to leave the anode and show
        // Energy.
        type_energy(w, "8.979");
        QCOMPARE(w.probe(), physics::Probe::xrays(8.979));
        QCOMPARE(w.xray_line_combo->currentText(), QStringLiteral("Energy"));
        // Neutrons keep their wavelength, X-rays their energy, across the switch.
        w.set_wavelength(4.0);
        // Setting a wavelength from code while X-rays are chosen also switches the program to
        // neutrons.
        QVERIFY(!w.probe().is_xray());
        choose_xrays(w, true);
        // The typed 8.979 keV is remembered while neutrons are in use; the switch does not fall
        // back to the copper line.
        QCOMPARE(w.probe().value, 8.979);
        choose_xrays(w, false);
        QCOMPARE(w.probe(), physics::Probe::neutrons(4.0));
    }

    void bad_energies_are_refused_data() {
        QTest::addColumn<QString>("text");
        // The rows cover zero, a negative value, one above the band, one too large for a double
        // and text that is no number. "nan" and "inf" can parse as numbers, so a successful
        // conversion alone is not enough to accept an entry.
        for (const char* text : {"0", "-8", "31", "1e400", "nan", "inf", "abc", ""})
            QTest::newRow(text) << QString(text);
    }
    void bad_energies_are_refused() {
        QFETCH(QString, text);
        MainWindow w;
        choose_xrays(w, true);
        // 10 keV differs from the default 8.0415 keV, so the check below tells keeping the last
        // valid energy apart from falling back to the default.
        type_energy(w, "10");
        type_energy(w, text);
        QCOMPARE(w.probe(), physics::Probe::xrays(10.0));
        // Only the start and end of the message are compared. The limits between them are left
        // out, so the test does not depend on where the tables begin and end.
        QVERIFY2(w.energy_edit->toolTip().startsWith("Enter an X-ray energy from ") &&
                     w.energy_edit->toolTip().endsWith(" keV; the program stays at 10 keV."),
                 qPrintable(w.energy_edit->toolTip()));
        // The reason shows next to the field, with a red border on it.
        QCOMPARE(w.probe_reason_label->text(), w.energy_edit->toolTip());
        QVERIFY(!w.energy_edit->styleSheet().isEmpty());
        // The probe is already at 10 keV, so this entry changes nothing in it. The message and
        // border must still go, which means the handler may not return early on an equal value
        // before clearing them.
        type_energy(w, "10");
        QVERIFY(w.energy_edit->toolTip().startsWith("X-ray energy 10 keV"));
        QVERIFY(w.probe_reason_label->text().isEmpty());
        QVERIFY(w.energy_edit->styleSheet().isEmpty());
    }

    // Whatever sets a valid value after a refused one clears the border and
    // the reason: the field typed again, an anode line, the probe switched.
    void a_valid_value_clears_the_refusal_data() {
        QTest::addColumn<QString>("how");
        // Each string is both the row's name and the value that picks the branch in the test. The
        // last one is handled by the final else.
        for (const char* how : {"energy typed", "anode line", "neutrons and back", "set by the program"})
            QTest::newRow(how) << QString(how);
    }
    void a_valid_value_clears_the_refusal() {
        QFETCH(QString, how);
        MainWindow w;
        choose_xrays(w, true);
        // 0.0001 keV is below the band, while the 0.02 keV typed in the first branch is accepted,
        // so the lower limit lies between the two.
        type_energy(w, "0.0001");
        QVERIFY(!w.probe_reason_label->text().isEmpty());
        if (how == "energy typed") {
            type_energy(w, "0.02");
            QCOMPARE(w.probe().value, 0.02);
        } else if (how == "anode line") {
            // The combo starts on copper, so molybdenum is a real change of index and the signal
            // is sent.
            w.xray_line_combo->setCurrentIndex(w.xray_line_combo->findText(QStringLiteral("Mo K\u03B1")));
        } else if (how == "neutrons and back") {
            // The reason has to go as soon as neutrons are chosen, and returning to X-rays must
            // not bring it back.
            choose_xrays(w, false);
            QVERIFY(w.probe_reason_label->text().isEmpty());
            choose_xrays(w, true);
        } else {
            w.set_probe(physics::Probe::xrays(12.0));
        }
        QVERIFY(w.probe_reason_label->text().isEmpty());
        QVERIFY(w.energy_edit->styleSheet().isEmpty());
        // A property that was never set also reads as false here, so the check holds whether the
        // program resets the property or never created it.
        QCOMPARE(w.energy_edit->property("invalid").toBool(), false);
        // The field must show the energy in use, not the refused 0.0001 that was typed last.
        QCOMPARE(w.energy_edit->text(), energy_text(w.probe().value));
    }

    void magnetic_inputs_close_under_xrays() {
        MainWindow w;
        QList<QWidget*> neutron_only = {
            widget<QLineEdit>(*w.elements_tab, "moment_edit"),  widget<QLineEdit>(*w.bilayer_tab, "l1_moment"),
            widget<QLineEdit>(*w.contrast_tab, "a_moment"),     widget<QComboBox>(*w.contrast_tab, "spin_combo"),
            widget<QLineEdit>(*w.blend_tab, "a_moment"),        widget<QComboBox>(*w.bilayer_ranking_tab, "table_sort_combo"),
        };
        // Adds each widget in the spin contrast tab's focus chain, as that whole tab works for
        // neutrons only.
        neutron_only += w.spin_contrast_tab->focus_chain();
        QStringList own_tips;
        // The tooltips are saved before the switch because X-rays replace them with the reason;
        // the last loop expects these texts back.
        for (QWidget* field : neutron_only) own_tips << field->toolTip();
        choose_xrays(w, true);
        // Hidden tabs follow the probe only when they are shown, so each one is visited before its
        // fields are checked.
        for (int index = 0; index < w.tabs->count(); ++index) w.tabs->setCurrentIndex(index);
        for (QWidget* field : neutron_only) {
            QVERIFY2(!field->isEnabled(), qPrintable(field->objectName()));
            QVERIFY(field->toolTip().startsWith("Magnetic SLD and spin channels exist for neutrons only"));
        }
        choose_xrays(w, false);
        for (int index = 0; index < w.tabs->count(); ++index) w.tabs->setCurrentIndex(index);
        // Goes by index because each field is paired with the tooltip saved at the same position.
        for (qsizetype i = 0; i < neutron_only.size(); ++i) {
            QVERIFY2(neutron_only[i]->isEnabled(), qPrintable(neutron_only[i]->objectName()));
            QCOMPARE(neutron_only[i]->toolTip(), own_tips[i]);
        }
    }

    void no_magnetic_number_for_xrays() {
        MainWindow w;
        fill_every_tab(w);
        choose_xrays(w, true);
        // Both tabs hold iron with a moment of 2.2, so a magnetic part could appear if the moment
        // were still used under X-rays.
        for (const Tab tab : {Tab::Bilayer, Tab::BlendExplorer}) {
            w.tabs->setCurrentIndex(static_cast<int>(tab));
            // The two panels are different classes, so one side is cast to QWidget* to give the
            // conditional expression a common type.
            const QWidget* panel = tab == Tab::Bilayer ? static_cast<QWidget*>(w.bilayer_tab) : w.blend_tab;
            const QString text = widget<QTextEdit>(*panel, "result_text")->toPlainText();
            // Leaving out the first letter makes "agnetic" match both Magnetic and magnetic.
            QVERIFY2(!text.contains("pin-up") && !text.contains("agnetic"), qPrintable(text));
            QVERIFY2(text.contains("X-ray"), qPrintable(text));
        }
        QVERIFY(!w.bilayer_tab->bilayer_result()->magnetic);
        // The bar plot (the blend's, shown last) has one group, named for X-rays.
        QStringList groups;
        for (int i = 0; i < w.plot_widget->itemCount(); ++i)
            if (auto* text = qobject_cast<QCPItemText*>(w.plot_widget->item(i))) groups << text->text();
        // QStringList::contains compares whole entries, so these are the complete group labels and
        // not parts of longer ones.
        QVERIFY2(groups.contains("X-ray SLD") && !groups.contains("Nuclear SLD") && !groups.contains("Spin-up SLD"),
                 qPrintable(groups.join(" | ")));
        w.tabs->setCurrentIndex(static_cast<int>(Tab::ElementPairs));
        const QString table = widget<TextTableView>(*w.bilayer_ranking_tab, "table_text")->toPlainText();
        QVERIFY2(!table.contains("Spin") && table.contains("for X-rays at"), qPrintable(table));
    }

    // Under X-rays the search speaks of X-ray SLDs and has no incoherent part.
    void search_words_follow_the_probe() {
        MainWindow w;
        widget<QLineEdit>(*w.search_tab, "min_edit")->setText("0");
        widget<QLineEdit>(*w.search_tab, "max_edit")->setText("3");
        auto* component = widget<QComboBox>(*w.search_tab, "comp_combo");
        // Index 2 is the incoherent part, the entry that X-rays disable, so the test starts from a
        // choice that cannot stay.
        component->setCurrentIndex(2);
        w.search_tab->_on_search();
        w.tabs->setCurrentIndex(static_cast<int>(Tab::Search));
        // X-rays come first, so the second pass also shows that the neutron words and the disabled
        // entry come back.
        for (const bool xrays : {true, false}) {
            choose_xrays(w, xrays);
            const QString text = widget<QTextEdit>(*w.search_tab, "result_text")->toPlainText();
            QCOMPARE(text.contains("nuclear"), !xrays);
            QCOMPARE(text.contains("Incoh"), !xrays);
            QVERIFY2(text.contains("Found "), qPrintable(text));
            QCOMPARE(component->itemText(0), xrays ? QStringLiteral("Real (X-ray)") : QStringLiteral("Real (nuclear)"));
            // The default model of a QComboBox is a QStandardItemModel, which is what lets a
            // single entry be disabled and makes this cast work.
            QCOMPARE(qobject_cast<QStandardItemModel*>(component->model())->item(2)->isEnabled(), !xrays);
        }
        QCOMPARE(component->currentIndex(), 0);   // the incoherent part closed under X-rays
    }

    // The element details and the compound result show both probes, whichever is chosen.
    void details_show_both_probes() {
        MainWindow w;
        auto* combo = widget<QComboBox>(*w.elements_tab, "combo");
        // findText matches the whole text by default, so the padding spaces in the entry matter.
        combo->setCurrentIndex(combo->findText(" 26  Fe  iron"));
        for (const bool xrays : {false, true}) {
            choose_xrays(w, xrays);
            const QString details = widget<QTextEdit>(*w.elements_tab, "info_text")->toPlainText();
            QVERIFY2(details.contains("SLD real:") && details.contains("X-rays at 8.0415 keV") &&
                         details.contains("X-ray SLD real:") && details.contains("Electron density:"),
                     qPrintable(details));
            // The text lists both probes, but the plotted value must be that of the chosen probe
            // alone.
            QCOMPARE(w.elements_tab->current_plot_selection()->re,
                     physics::element_probe_sld(*elements::find_element("Fe"), w.probe())->real);
        }
        // The loop ended on X-rays, so this compound is computed under them, and the switch
        // further down is a real change.
        widget<QLineEdit>(*w.elements_tab, "formula_edit")->setText("SiO2");
        widget<QLineEdit>(*w.elements_tab, "density_edit")->setText("2.2");
        w.elements_tab->_on_calc_compound();
        const QString result = widget<QLabel>(*w.elements_tab, "compound_info")->text();
        QVERIFY2(result.contains("SLD real:") && result.contains("X-ray SLD real:"), qPrintable(result));

        // A probe chosen while another tab shows: the points follow at once
        // (the overview shows them), the texts when the panel is shown.
        w.tabs->setCurrentIndex(static_cast<int>(Tab::ElementPairs));
        choose_xrays(w, false);
        QCOMPARE(w.elements_tab->compound_points().value(0).re,
                 physics::_compute_compound_sld("SiO2", 2.2, 0.0, w.probe()).real);
        // "SLD real:" is also the tail of "X-ray SLD real:", six characters in. With the X-ray
        // line first at position 0, the searches give 6 and 0 and the check fails; it passes only
        // when a neutron line stands before it.
        w.tabs->setCurrentIndex(static_cast<int>(Tab::Elements));
        // Neutrons chosen: the neutron numbers come first again.
        for (const QString& text : {widget<QTextEdit>(*w.elements_tab, "info_text")->toPlainText(),
                                    widget<QLabel>(*w.elements_tab, "compound_info")->text()})
            QVERIFY2(text.indexOf("SLD real:") < text.indexOf("X-ray SLD real:"), qPrintable(text));
    }

    // Materials without X-ray values get the reason, never a number.
    void out_of_range_materials_are_named() {
        MainWindow w;
        choose_xrays(w, true);
        // Oxygen is in the formula too, but the message must name only plutonium, the element that
        // lacks the values.
        widget<QLineEdit>(*w.elements_tab, "formula_edit")->setText("PuO2");
        widget<QLineEdit>(*w.elements_tab, "density_edit")->setText("11.5");
        w.elements_tab->_on_calc_compound();
        QCOMPARE(widget<QLabel>(*w.elements_tab, "compound_info")->text(),
                 QStringLiteral("No X-ray scattering factors for Pu"));
        // A refused compound leaves no point behind, so the plot has nothing to draw for it.
        QVERIFY(w.elements_tab->compound_points().isEmpty());

        // An energy inside the program's band (beryllium's table starts lowest)
        // but below iron's table.
        const double energy = (physics::xray_energy_range(4)->low + physics::xray_energy_range(26)->low) / 2;
        // The energy is the mean of the two lower limits, so it lies above beryllium's and below
        // iron's. Seventeen significant digits are enough for a double to survive the trip through
        // text unchanged.
        type_energy(w, QString::number(energy, 'g', 17));
        QCOMPARE(w.probe().value, energy);
        widget<QLineEdit>(*w.bilayer_tab, "l1_formula")->setText("Fe");
        widget<QLineEdit>(*w.bilayer_tab, "l1_density")->setText("7.874");
        widget<QLineEdit>(*w.bilayer_tab, "l2_formula")->setText("Si");
        widget<QLineEdit>(*w.bilayer_tab, "l2_density")->setText("2.33");
        w.tabs->setCurrentIndex(static_cast<int>(Tab::Bilayer));
        w.bilayer_tab->_on_calculate();
        const QString text = widget<QTextEdit>(*w.bilayer_tab, "result_text")->toPlainText();
        // The bilayer has silicon as well, but iron is the one named, and no nan may reach the
        // text in place of an SLD.
        QVERIFY2(text.contains("is outside the range of Fe") && !text.contains("nan"), qPrintable(text));
    }
};

// Supplies main with an application object, which widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestProgramProbe)
#include "test_program_probe.moc"
