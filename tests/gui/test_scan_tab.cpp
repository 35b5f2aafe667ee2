// The composition scan panel on its own: messages, the step table, the
// summary, presets, the formula preview and clearing.
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "quarnel/core/elements.h"
#include "quarnel/core/physics.h"
#include "quarnel/gui/panels/composition_scan_tab.h"
#include "quarnel/gui/panels/elements_compounds_tab.h"
#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/text_table_view.h"
#include "widget_lookup.h"

namespace {

// The density at x=1 comes before the one at x=0, matching the components: x is the share of a, so
// d1 belongs to a and d0 to b. Swapped arguments would give each component the other's density.
void fill(CompositionScanTab& tab, const QString& a, const QString& b, const QString& d1, const QString& d0,
          const QString& steps) {
    widget<QLineEdit>(tab, "comp_a_edit")->setText(a);
    widget<QLineEdit>(tab, "comp_b_edit")->setText(b);
    widget<QLineEdit>(tab, "d1_edit")->setText(d1);
    widget<QLineEdit>(tab, "d0_edit")->setText(d0);
    widget<QLineEdit>(tab, "steps_edit")->setText(steps);
}

// The lookup result is used unchecked, so the symbol must be an element that the table holds.
double real_sld(const char* symbol) {
    return elements::find_element(symbol)->element_sld().real;
}

}  // namespace

// Slots ending in _data are not run as tests: Qt Test pairs them by name with the slot without the
// suffix and runs that slot once for each row. Every run starts with a fresh tab.
class TestScanTab : public QObject {
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
    void two_step_scan_with_endpoint_densities();
    void estimated_densities_and_labels();
    void mixtures_as_components();
    void end_points_are_the_compound_calculators();
    void preset_fills_fields_and_names_curve();
    void long_formula_is_cut_in_table();
    void formula_preview_data();
    void formula_preview();
    void clearing();
};

void TestScanTab::messages_data() {
    // The names must match those in QFETCH, and the rows below have to stream their values in this
    // same order.
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("d1");
    QTest::addColumn<QString>("d0");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("message");

    const QString both = "Enter formulas for both components (e.g. Fe and Si).";
    const QString one_density =
        "Provide both density x=0 and x=1, or leave both empty for formula-based estimation.";
    const QString bad_density = "Enter valid densities for x=0 and x=1.";
    const QString bad_steps = "Steps must be an integer >= 2.";
    // Blanks alone count as an empty field, here for a component and two rows down for a density.
    QTest::newRow("no component B") << "Fe" << "  " << "" << "" << "21" << both;
    QTest::newRow("no component A") << "" << "Si" << "" << "" << "21" << both;
    QTest::newRow("only density at x=0") << "Fe" << "Si" << "   " << "2.33" << "21" << one_density;
    QTest::newRow("only density at x=1") << "Fe" << "Si" << "7.87" << "" << "21" << one_density;
    QTest::newRow("density not a number") << "Fe" << "Si" << "7.87" << "abc" << "21" << bad_density;
    // U+2212 looks like a minus sign but is not the ASCII one, so the text is no number.
    QTest::newRow("density typographic minus") << "Fe" << "Si" << "\u22121" << "2.33" << "21" << bad_density;
    // Number parsers can accept "inf", so it needs a refusal of its own.
    QTest::newRow("density infinite") << "Fe" << "Si" << "inf" << "2.33" << "21" << bad_density;
    // 1.79e308 is still a finite double, just under the largest one. It passes as a number, and
    // only the SLD computed from it overflows.
    QTest::newRow("density overflows the SLD") << "Fe" << "Si" << "1.79e308" << "2.33" << "21" << bad_density;
    QTest::newRow("steps 2.5") << "Fe" << "Si" << "" << "" << "2.5" << bad_steps;
    QTest::newRow("steps 1") << "Fe" << "Si" << "" << "" << "1" << bad_steps;
    QTest::newRow("steps abc") << "Fe" << "Si" << "" << "" << "abc" << bad_steps;
    QTest::newRow("steps empty") << "Fe" << "Si" << "" << "" << "" << bad_steps;
    // One above the limit and otherwise a valid integer, so it gets its own message instead of the
    // one for bad steps.
    QTest::newRow("steps beyond the limit") << "Fe" << "Si" << "" << "" << "100001" << "Steps must be at most 100000.";
    // 21 steps lie 1/20 = 0.05 apart. At x=0 the formula is pure Si, whose density is known, so
    // the first point that needs Ra is x=0.05.
    QTest::newRow("no density estimate") << "Ra" << "Si" << "" << "" << "21"
                                         << "Error at x=0.05: could not estimate density from formula.";
}

void TestScanTab::messages() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, d1);
    QFETCH(QString, d0);
    QFETCH(QString, steps);
    QFETCH(QString, message);

    CompositionScanTab tab;
    // Earlier text is put in so that the check below proves the refusal clears the table; an empty
    // one would pass either way.
    widget<TextTableView>(tab, "scan_table_text")->setPlainText("earlier table");
    QSignalSpy plot(&tab, &CompositionScanTab::plot_changed);
    fill(tab, a, b, d1, d0, steps);
    tab._on_scan();
    QCOMPARE(widget<QLabel>(tab, "scan_info")->text(), message);
    QVERIFY(tab.scan_curves().isEmpty());
    QVERIFY(widget<TextTableView>(tab, "scan_table_text")->toPlainText().isEmpty());
    // Nothing was added to the curves, so a refused scan must not ask for a new drawing.
    QCOMPARE(plot.count(), 0);
}

void TestScanTab::two_step_scan_with_endpoint_densities() {
    CompositionScanTab tab;
    QSignalSpy plot(&tab, &CompositionScanTab::plot_changed);
    // Two is the smallest scan allowed and gives just the ends, x=0 and x=1. The blanks around it
    // must be ignored.
    fill(tab, "Fe", "Si", "7.874", "2.33", " 2 ");
    widget<QPushButton>(tab, "scan_btn")->click();
    QCOMPARE(plot.count(), 1);
    QCOMPARE(tab.scan_curves().size(), 1);
    const ScanCurve& curve = tab.scan_curves()[0];
    QCOMPARE(curve.label, QString("Fe-Si"));
    QCOMPARE(curve.point_labels, QStringList({"x=0.00", "x=1.00"}));
    // The endpoints are the pure components at the given densities.
    QCOMPARE(format_fixed(curve.re[1], 6), format_fixed(real_sld("Fe"), 6));

    const QStringList summary = widget<QLabel>(tab, "scan_info")->text().split('\n');
    QCOMPARE(summary.size(), 4);
    QCOMPARE(summary[0], QString("Fe-Si: 2 points"));
    // The range runs from the smaller SLD to the larger. Silicon at x=0 is the lower end here, so
    // curve.re[0] comes first and iron's 8.0241 second.
    QCOMPARE(summary[1], "  SLD range: " + format_fixed(curve.re[0], 4) + " .. 8.0241  (10^-6 Å^-2)");
    QCOMPARE(summary[2], QString("  Density mode: linear endpoints"));
    QCOMPARE(summary[3], QString("  Density x=1: 7.874 g/cm³ (typed); x=0: 2.33 g/cm³ (typed)"));

    const QStringList table = widget<TextTableView>(tab, "scan_table_text")->toPlainText().split('\n');
    // A title line, a rule and one line for each of the two points.
    QCOMPARE(table.size(), 4);
    QCOMPARE(table[0], QString("   x  Formula                Re(SLD)     Im(SLD)       Incoh"));
    QCOMPARE(table[1], QString(58, '-'));
    QVERIFY(table[2].startsWith("0.00  (Fe)0.00(Si)1.00    "));
    // The formula column is 18 characters wide and the SLD column 12: the 16 characters of the
    // formula get two blanks, then 8.0241 gets six in front.
    QCOMPARE(table[3], QString("1.00  (Fe)1.00(Si)0.00        8.0241    0.000604      1.5110"));
}

void TestScanTab::estimated_densities_and_labels() {
    CompositionScanTab tab;
    fill(tab, "Fe", "Si", "", "", "21");
    tab._on_scan();
    // value(0) returns a copy, or an empty curve if the scan failed, so the size check reports the
    // failure instead of an index out of range. The copy also stays as it is when the second scan
    // is added.
    const ScanCurve& curve = tab.scan_curves().value(0);
    QCOMPARE(curve.re.size(), 21);
    // Point i lies at x = i/20, so index 10 is 0.50 and index 20 is 1.00.
    QCOMPARE(curve.point_labels.value(10), QString("x=0.50"));
    QCOMPARE(curve.point_labels.value(20), QString("x=1.00"));
    QVERIFY(widget<QLabel>(tab, "scan_info")
                ->text()
                .endsWith("  Density mode: end members' densities, volumes added\n"
                          "  Density x=1: 7.874 g/cm³ (estimated from the elements' densities); "
                          "x=0: 2.33 g/cm³ (estimated from the elements' densities)"));
    // Pure iron is estimated at its own density.
    QCOMPARE(format_fixed(curve.re.value(20), 6), format_fixed(real_sld("Fe"), 6));

    // A second scan accumulates and replaces the summary and table.
    fill(tab, "Co", "Ti", "", "", "3");
    tab._on_scan();
    QCOMPARE(tab.scan_curves().size(), 2);
    QVERIFY(widget<QLabel>(tab, "scan_info")->text().startsWith("Co-Ti: 3 points"));
    // Title, rule and three points: the table holds the latest scan alone, while the curves of
    // both are kept.
    QCOMPARE(widget<TextTableView>(tab, "scan_table_text")->toPlainText().split('\n').size(), 5);
}

// Components that are mixtures or carry their own density: the ends are the
// components themselves, at their own densities in the estimate mode.
void TestScanTab::mixtures_as_components() {
    const char* mixture = "20%vol D2O@1.107 // H2O@1";
    CompositionScanTab tab;
    fill(tab, mixture, "H2O@1", "", "", "3");
    tab._on_scan();
    QCOMPARE(tab.scan_curves().size(), 1);
    const ScanCurve& curve = tab.scan_curves()[0];
    // The parsed mixture brings its own density, which the expected value uses: 0.2 · 1.107 + 0.8
    // · 1 = 1.0214 by volume.
    const auto parsed = elements::parse_formula(mixture);
    const double mixture_sld = physics::_compute_compound_sld(parsed, *parsed.density).real;
    const double water_sld = physics::_compute_compound_sld("H2O", 1.0).real;
    QVERIFY(qAbs(curve.re[2] - mixture_sld) < 1e-12 * qAbs(mixture_sld));
    // Water's SLD is negative, so the tolerance needs qAbs; without it the bound would be below 0
    // and could not be met.
    QVERIFY(qAbs(curve.re[0] - water_sld) < 1e-12 * qAbs(water_sld));
    // Halfway the SLD must lie strictly between the ends. The smaller and larger are picked first,
    // so the check does not depend on which component has the higher SLD.
    QVERIFY(curve.re[1] > qMin(water_sld, mixture_sld) && curve.re[1] < qMax(water_sld, mixture_sld));
    QCOMPARE(curve.formulas[1], QString("(20%vol D2O@1.107 // H2O@1)0.50(H2O@1)0.50"));

    // With end densities given, the mixture scans like any formula.
    fill(tab, mixture, "Si", "1.2", "2.33", "2");
    tab._on_scan();
    QCOMPARE(tab.scan_curves().size(), 2);
    // With two steps, index 1 is x=1, the mixture. The typed 1.2 must take the place of the
    // density written in the formula.
    QVERIFY(qAbs(tab.scan_curves()[1].re[1] - physics::_compute_compound_sld(parsed, 1.2).real) < 1e-12);
}

// H2O to D2O with empty densities: both ends take the library's densities
// (D2O's scaled by isotope mass), so they equal what the compound calculator
// gives for the same formulas with its filled-in densities.
void TestScanTab::end_points_are_the_compound_calculators() {
    CompositionScanTab tab;
    fill(tab, "H2O", "D2O", "", "", "21");
    tab._on_scan();
    const ScanCurve& curve = tab.scan_curves().value(0);
    QCOMPARE(curve.re.size(), 21);
    // H2O is component a, so it sits at x=1, index 20, and D2O at x=0, index 0.
    for (const auto& [formula, sld] : {std::pair{"H2O", curve.re[20]}, std::pair{"D2O", curve.re[0]}}) {
        ElementsCompoundsTab compound;
        widget<QLineEdit>(compound, "formula_edit")->setText(formula);
        // setText() does not emit editingFinished, so the slot is called by hand. It has to run
        // before the click, because it fills in the density that the calculation uses.
        compound._on_formula_edit_finished();
        widget<QPushButton>(compound, "calc_btn")->click();
        QCOMPARE(compound.compound_points().size(), 1);
        QVERIFY2(qAbs(compound.compound_points()[0].re - sld) < 1e-12, formula);
    }
    QVERIFY(widget<QLabel>(tab, "scan_info")
                ->text()
                .contains("  Density x=1: 1 g/cm³ (NIST: Water, Liquid); "
                          "x=0: 1.1117 g/cm³ (NIST: Water, Liquid, scaled by isotope mass)"));
    // Halfway the volumes add up: periodictable's density of the same mixture.
    QCOMPARE(format_fixed(curve.re[10], 4),
             format_fixed(physics::_compute_compound_sld("HDO", (1.0 + 1.1117009314315403) / 2.0).real, 4));
}

void TestScanTab::preset_fills_fields_and_names_curve() {
    CompositionScanTab tab;
    QCOMPARE(widget<QComboBox>(tab, "preset_combo")->itemText(0), QString("(custom)"));
    // The preset is looked up by its text, so the order of the list may change. A missing name
    // gives -1, and the field checks below then fail.
    widget<QComboBox>(tab, "preset_combo")
        ->setCurrentIndex(widget<QComboBox>(tab, "preset_combo")->findText("H2O-D2O"));
    QCOMPARE(widget<QLineEdit>(tab, "comp_a_edit")->text(), QString("H2O"));
    QCOMPARE(widget<QLineEdit>(tab, "comp_b_edit")->text(), QString("D2O"));
    // D2O is component b, so its density belongs in the x=0 field, and water's 1.0 in the x=1
    // field.
    QCOMPARE(widget<QLineEdit>(tab, "d0_edit")->text(), QString("1.105"));
    QCOMPARE(widget<QLineEdit>(tab, "d1_edit")->text(), QString("1.0"));
    QCOMPARE(widget<QLabel>(tab, "_formula_preview")->text(), QString("Formula: (H2O){x}(D2O){1-x}"));

    // The preset's name stays the curve label after editing a component.
    widget<QLineEdit>(tab, "comp_a_edit")->setText("H2O2");
    tab._on_scan();
    QCOMPARE(tab.scan_curves().value(0).label, QString("H2O-D2O"));
    // The steps field was not touched, so the scan has the 21 points the tab starts with.
    QVERIFY(widget<QLabel>(tab, "scan_info")->text().startsWith("H2O-D2O: 21 points\n"));
}

void TestScanTab::long_formula_is_cut_in_table() {
    CompositionScanTab tab;
    fill(tab, "B[11]4C", "Ti", "2.52", "4.51", "21");
    tab._on_scan();
    const QStringList table = widget<TextTableView>(tab, "scan_table_text")->toPlainText().split('\n');
    QCOMPARE(table.size(), 23);
    // "(B[11]4C)0.05(Ti)0.95" has 21 characters: 15 are kept.
    QVERIFY(table[3].startsWith("0.05  (B[11]4C)0.05(T...  "));
}

// Blanks around a formula are trimmed, a missing component drops out together with its share, and
// with neither the label is empty, without the word Formula.
void TestScanTab::formula_preview_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("preview");
    QTest::newRow("both") << " Fe " << "Si" << "Formula: (Fe){x}(Si){1-x}";
    QTest::newRow("only A") << "Fe" << "  " << "Formula: (Fe){x}";
    QTest::newRow("only B") << "" << "Si" << "Formula: (Si){1-x}";
    QTest::newRow("neither") << " " << "" << "";
}

void TestScanTab::formula_preview() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, preview);
    CompositionScanTab tab;
    widget<QLineEdit>(tab, "comp_a_edit")->setText(a);
    widget<QLineEdit>(tab, "comp_b_edit")->setText(b);
    // No scan is started: setting the text alone must bring the preview up to date.
    QCOMPARE(widget<QLabel>(tab, "_formula_preview")->text(), preview);
}

void TestScanTab::clearing() {
    CompositionScanTab tab;
    widget<QComboBox>(tab, "preset_combo")->setCurrentIndex(widget<QComboBox>(tab, "preset_combo")->findText("Fe-Si"));
    // Set away from 21, so that the check after clearing can tell a restored value from an
    // untouched one.
    widget<QLineEdit>(tab, "steps_edit")->setText("5");
    tab._on_scan();
    // There has to be a curve at this point, or the empty list after clearing would prove nothing.
    QCOMPARE(tab.scan_curves().size(), 1);

    // Created after the scan, so the signal of the scan is not counted and exactly one must come
    // from clearing.
    QSignalSpy plot(&tab, &CompositionScanTab::plot_changed);
    widget<QPushButton>(tab, "clear_btn")->click();
    QCOMPARE(plot.count(), 1);
    QVERIFY(tab.scan_curves().isEmpty());
    QVERIFY(widget<QLabel>(tab, "scan_info")->text().isEmpty());
    QVERIFY(widget<TextTableView>(tab, "scan_table_text")->toPlainText().isEmpty());
    // The preset has to return to the first entry as well, or the combo box would name a preset
    // whose fields are empty.
    QCOMPARE(widget<QComboBox>(tab, "preset_combo")->currentIndex(), 0);
    for (QLineEdit* edit : {widget<QLineEdit>(tab, "comp_a_edit"), widget<QLineEdit>(tab, "comp_b_edit"),
                            widget<QLineEdit>(tab, "d0_edit"), widget<QLineEdit>(tab, "d1_edit")})
        QVERIFY(edit->text().isEmpty());
    // Unlike the other fields, the number of steps goes back to its starting value, so a new scan
    // needs just the components.
    QCOMPARE(widget<QLineEdit>(tab, "steps_edit")->text(), QString("21"));
    QVERIFY(widget<QLabel>(tab, "_formula_preview")->text().isEmpty());
}

QTEST_MAIN(TestScanTab)
#include "test_scan_tab.moc"
