// The program's neutron wavelength: the toolbar field drives every tab. The
// current tab computes again at once, the others when they are next shown.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include "quarnel/core/bilayer.h"
#include "quarnel/core/physics.h"
#include "quarnel/gui/main_window.h"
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
#include "quarnel/gui/panels/transmission_tab.h"
#include "quarnel/gui/plot/plot_canvas.h"
#include "widget_lookup.h"

namespace {

// Setting the text alone does not emit editingFinished, so it is emitted here as if the user had
// left the field. Any text gets through this way, including entries meant to be refused.
void type_wavelength(MainWindow& w, const QString& text) {
    w.wavelength_edit->setText(text);
    emit w.wavelength_edit->editingFinished();
}

// A result in every tab, with gadolinium where it can be: its SLD changes with
// the wavelength.
void fill_every_tab(MainWindow& w) {
    // record_wavelength computes its expected values from these same formulas and densities, so a
    // change here has to be made there as well.
    widget<QLineEdit>(*w.elements_tab, "formula_edit")->setText("Gd2O3");
    widget<QLineEdit>(*w.elements_tab, "density_edit")->setText("7.41");
    w.elements_tab->_on_calc_compound();
    widget<QLineEdit>(*w.comp_scan_tab, "comp_a_edit")->setText("Gd");
    widget<QLineEdit>(*w.comp_scan_tab, "comp_b_edit")->setText("Si");
    // Index 2 of the scan is read later as pure gadolinium, which ties that index to the 3 typed
    // here.
    widget<QLineEdit>(*w.comp_scan_tab, "steps_edit")->setText("3");
    w.comp_scan_tab->_on_scan();
    widget<QLineEdit>(*w.search_tab, "min_edit")->setText("0");
    widget<QLineEdit>(*w.search_tab, "max_edit")->setText("3");
    w.search_tab->_on_search();
    widget<QLineEdit>(*w.bilayer_tab, "l1_formula")->setText("Gd");
    widget<QLineEdit>(*w.bilayer_tab, "l1_density")->setText("7.9");
    widget<QLineEdit>(*w.bilayer_tab, "l2_formula")->setText("Si");
    widget<QLineEdit>(*w.bilayer_tab, "l2_density")->setText("2.33");
    w.bilayer_tab->_on_calculate();
    const std::pair<const char*, const char*> contrast_fields[] = {
        {"a_formula", "Gd"}, {"a_density", "7.9"},  {"c_formula", "Ti"},  {"c_density", "4.51"},
        {"b_formula", "Si"}, {"b_density", "2.33"},
    };
    for (const auto& [name, text] : contrast_fields) widget<QLineEdit>(*w.contrast_tab, name)->setText(text);
    w.contrast_tab->_on_find_match();
    // The blend tab gets no compute call. field_drives_every_tab checks in each round that it
    // still has a result.
    widget<QLineEdit>(*w.blend_tab, "a_formula")->setText("Gd");
    widget<QLineEdit>(*w.blend_tab, "a_density")->setText("7.9");
    widget<QLineEdit>(*w.blend_tab, "b_formula")->setText("Si");
    widget<QLineEdit>(*w.blend_tab, "b_density")->setText("2.33");
    widget<QLineEdit>(*w.blend_tab, "c_formula")->setText("Ti");
    widget<QLineEdit>(*w.blend_tab, "c_density")->setText("4.51");
    w.spin_contrast_tab->_on_compute();
    widget<QLineEdit>(*w.transmission_tab, "formula_edit")->setText("Gd2O3");
    widget<QLineEdit>(*w.transmission_tab, "density_edit")->setText("7.41");
    w.transmission_tab->_on_compute();
    // A protein with a gadolinium tag, whose absorption follows the wavelength.
    w.biomolecule_tab->sequence_edit->setPlainText("ACDEFGHIKLMNPQRSTVWY");
    w.biomolecule_tab->formula_edit->setText("Gd@7.9");
    // Typing the formula does not add it; the click does. Without the tag, the record would lack
    // the gadolinium that makes its absorption follow the wavelength.
    w.biomolecule_tab->add_formula_btn->click();
}

// The wavelength at which the tab's record was last computed, as the record says.
double record_wavelength(MainWindow& w, Tab tab) {
    // Some tabs keep no wavelength in their result. For those the value at 5 Å is computed and
    // compared: a match returns 5.0, and anything else counts as the default. The function can
    // therefore tell only these two wavelengths apart, and the test uses no others.
    switch (tab) {
    case Tab::Elements: {
        // This works because gadolinium's SLD at 5 Å differs from that at 1.798 Å. With an element
        // whose SLD stays the same, the two cases would look alike.
        const double at_5 = physics::_compute_compound_sld("Gd2O3", 7.41, 0.0, 5.0).real;
        return w.elements_tab->compound_points().value(0).re == at_5 ? 5.0 : physics::DEFAULT_WAVELENGTH;
    }
    case Tab::CompositionScan: {
        const double at_5 = physics::_compute_compound_sld("Gd", *elements::find_element("Gd")->density, 0.0, 5.0).real;
        return qAbs(w.comp_scan_tab->scan_curves().value(0).re.value(2) - at_5) < 1e-9 ? 5.0
                                                                                       : physics::DEFAULT_WAVELENGTH;
    }
    case Tab::Search:
        // The text names the wavelength only when it is not the default, so a missing phrase is
        // read as 1.798 Å.
        return widget<QTextEdit>(*w.search_tab, "result_text")->toPlainText().contains("at \u03BB = 5 \u00C5")
                   ? 5.0
                   : physics::DEFAULT_WAVELENGTH;
    case Tab::ElementPairs: {
        const auto expected = bilayer::build_element_pair_table_data(ELEMENTS, 5.0);
        const auto& rows = w.bilayer_ranking_tab->element_pair_rows();
        // Rows of elements that do not depend on the wavelength match at either value, so it is
        // the others that decide. One differing row is enough to report the default.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].nuclear != expected[i].nuclear) return physics::DEFAULT_WAVELENGTH;
        return 5.0;
    }
    case Tab::Bilayer:
        return w.bilayer_tab->bilayer_result()->probe.value;
    case Tab::ContrastMatch:
        return w.contrast_tab->match_result()->probe.value;
    case Tab::BlendExplorer:
        return w.blend_tab->blend_result()->probe.value;
    case Tab::SpinContrast:
        // The spin map exists for neutrons only, so its data holds a plain wavelength where the
        // other records hold a probe.
        return w.spin_contrast_tab->pair_data()->wavelength;
    case Tab::Biomolecules:
        return w.biomolecule_tab->biomolecule_record()->probe.value;
    case Tab::Reflectivity:
        return w.reflectivity_tab->reflectivity_record()->probe.value;
    case Tab::Transmission:
        return w.transmission_tab->transmission_record()->probe.value;
    }
    // Reached only for a tab without a case above; 0.0 equals neither expected wavelength, so the
    // test would fail for it.
    return 0.0;
}

}  // namespace

class TestProgramWavelength : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { MainWindow::_set_program_folder(QStringLiteral(QUARNEL_PROGRAM_DIR)); }

    // Each round takes one tab from 1.798 to 5 Å and back while it is showing. A second, hidden
    // tab must keep its old record after each change until it is shown.
    void field_drives_every_tab() {
        MainWindow w;
        w.resize(1300, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        fill_every_tab(w);
        QCOMPARE(w.wavelength_edit->text(), QStringLiteral("1.798"));
        for (int index = 0; index < w.tabs->count(); ++index) {
            const Tab tab = static_cast<Tab>(index);
            w.tabs->setCurrentIndex(index);
            QVERIFY(w.blend_tab->blend_result().has_value());
            QCOMPARE(record_wavelength(w, tab), physics::DEFAULT_WAVELENGTH);
            type_wavelength(w, "5");
            QCOMPARE(w.wavelength(), 5.0);
            QVERIFY2(record_wavelength(w, tab) == 5.0, qPrintable(w.tabs->tabText(index)));
            QVERIFY(w.canvas->title().endsWith(" at \u03BB = 5 \u00C5"));
            // A tab that is not shown waits until it is.
            const Tab other = static_cast<Tab>(index) == Tab::SpinContrast ? Tab::ContrastMatch : Tab::SpinContrast;
            // Spin contrast serves as the hidden tab, or contrast match when spin contrast is
            // itself under test. Each keeps its wavelength in its record, so it can be read while
            // hidden.
            QCOMPARE(record_wavelength(w, other), physics::DEFAULT_WAVELENGTH);
            w.tabs->setCurrentIndex(static_cast<int>(other));
            QCOMPARE(record_wavelength(w, other), 5.0);
            w.tabs->setCurrentIndex(index);
            // The typed 1.798 has to count as the default again, because the title check below
            // expects the wavelength to be left out.
            type_wavelength(w, "1.798");
            QCOMPARE(record_wavelength(w, tab), physics::DEFAULT_WAVELENGTH);
            QVERIFY(!w.canvas->title().contains(QStringLiteral("\u03BB")));
            // This visit also prepares the next round, which expects the hidden tab to be at the
            // default when it starts.
            w.tabs->setCurrentIndex(static_cast<int>(other));   // back at 1.798 Å too
            QCOMPARE(record_wavelength(w, other), physics::DEFAULT_WAVELENGTH);
        }
        // A neutron of 1.798 Å has an energy of about 81.8 / 1.798², or 25.3 meV; the tooltip must
        // give a value in that unit.
        QVERIFY(w.wavelength_edit->toolTip().contains(" meV"));
    }

    void bad_wavelengths_are_refused_data() {
        QTest::addColumn<QString>("text");
        // 0.09 and 101 lie just outside the accepted 0.1 to 100 Å. 1e400 is too large for a
        // double, and nan and inf can parse as numbers, so the range check has to stop them.
        for (const char* text : {"0", "-2", "0.09", "101", "1e400", "nan", "inf", "abc", ""})
            QTest::newRow(text) << QString(text);
    }
    void bad_wavelengths_are_refused() {
        QFETCH(QString, text);
        MainWindow w;
        // 4 Å is not the default, so the check below shows that a refused entry keeps the last
        // valid wavelength and does not reset it.
        type_wavelength(w, "4");
        type_wavelength(w, text);
        QCOMPARE(w.wavelength(), 4.0);
        QVERIFY(w.wavelength_edit->toolTip().startsWith("Enter a wavelength from 0.1 to 100 \u00C5"));
        // The reason also shows next to the field, not only in its tooltip.
        QCOMPARE(w.probe_reason_label->text(), w.wavelength_edit->toolTip());
        // The wavelength is still 4 Å, so nothing changes in the probe, yet the entry must restore
        // the normal tooltip and clear the reason.
        type_wavelength(w, "4");
        QVERIFY2(w.wavelength_edit->toolTip().startsWith("Neutron wavelength 4 \u00C5"),
                 qPrintable(w.wavelength_edit->toolTip()));
        QVERIFY(w.probe_reason_label->text().isEmpty());
    }
};

QTEST_MAIN(TestProgramWavelength)
#include "test_program_wavelength.moc"
