// The SLD overview drawing in a whole window: points, labels and legend
// entries after selection, isotope choice, compounds, scans and search hits.
#include <QtTest>

#include <QComboBox>
#include <QLineEdit>

#include <qcustomplot.h>

#include "quarnel/gui/main_window.h"
#include "quarnel/gui/plot/plot_canvas.h"
#include "quarnel/gui/panels/composition_scan_tab.h"
#include "quarnel/gui/panels/elements_compounds_tab.h"
#include "quarnel/gui/panels/panel_utils.h"
#include "quarnel/gui/panels/search_tab.h"
#include "widget_lookup.h"

namespace {

// Drives a whole MainWindow through its tabs and checks what ends up in the overview drawing. The
// helpers read the plot back through the public lists of QCustomPlot: legend entries, text items,
// graphs and curves, found by name or text. Each test builds its own window, so nothing carries
// over between tests, but within a test the steps build on each other, because compounds and scans
// add up until they are cleared. Data points are compared with the tabs' own results, where
// imaginary values are 1000 times smaller than on the plot.
QStringList legend_names(const QCustomPlot* plot) {
    QStringList names;
    for (int i = 0; i < plot->legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot->legend->item(i)))
            names << item->plottable()->name();
    return names;
}

// The drawing's text items, without the crosshair readout.
QList<QCPItemText*> labels(const MainWindow& w) {
    QList<QCPItemText*> out;
    // The crosshair readout is a text item as well and is left out here; otherwise the comparisons
    // with the number of element points would be off by one.
    for (int i = 0; i < w.plot_widget->itemCount(); ++i)
        if (auto* text = qobject_cast<QCPItemText*>(w.plot_widget->item(i)); text && text != w.canvas->coord_label())
            out << text;
    return out;
}

// The whole text must match, so "Fe" finds neither "56-Fe" nor "Fe, x=1.00". A list is returned
// because several tests count labels with equal text.
QList<QCPItemText*> labels_with(const MainWindow& w, const QString& text) {
    QList<QCPItemText*> out;
    for (auto* label : labels(w))
        if (label->text() == text) out << label;
    return out;
}

// Only graphs are searched; scan curves are QCPCurve objects and do not appear in this list. The
// result is null when no graph has the name, so callers check it before use.
QCPGraph* graph_named(const MainWindow& w, const QString& name) {
    for (int i = 0; i < w.plot_widget->graphCount(); ++i)
        if (w.plot_widget->graph(i)->name() == name) return w.plot_widget->graph(i);
    return nullptr;
}

// The curves come in the order of the plot's own list, which lets tests address the second scan as
// curves(w)[1].
QList<QCPCurve*> curves(const MainWindow& w) {
    QList<QCPCurve*> out;
    for (int i = 0; i < w.plot_widget->plottableCount(); ++i)
        if (auto* curve = qobject_cast<QCPCurve*>(w.plot_widget->plottable(i))) out << curve;
    return out;
}

// The result is used as a row of the element box, so the box must list the elements in the order
// of ELEMENTS. An unknown symbol gives -1, which makes QComboBox select nothing.
int element_index(const char* symbol) {
    for (std::size_t i = 0; i < ELEMENTS.size(); ++i)
        if (ELEMENTS[i]->symbol == symbol) return static_cast<int>(i);
    return -1;
}

// Runs a scan from typed components. The preset goes back to row 0 before the texts are set, since
// a preset fills in the components and names the curve. The density fields are emptied so that no
// earlier value is used. Component a is the x=1 end and b the x=0 end: for Fe and Si the labels
// are "Fe, x=1.00" and "Si, x=0.00".
void scan(MainWindow& w, const QString& a, const QString& b, const QString& steps) {
    widget<QComboBox>(*w.comp_scan_tab, "preset_combo")->setCurrentIndex(0);
    widget<QLineEdit>(*w.comp_scan_tab, "comp_a_edit")->setText(a);
    widget<QLineEdit>(*w.comp_scan_tab, "comp_b_edit")->setText(b);
    widget<QLineEdit>(*w.comp_scan_tab, "d0_edit")->clear();
    widget<QLineEdit>(*w.comp_scan_tab, "d1_edit")->clear();
    widget<QLineEdit>(*w.comp_scan_tab, "steps_edit")->setText(steps);
    w.comp_scan_tab->_on_scan();
}

}  // namespace

// The tests rely on the window's start state: hydrogen is selected, so "H" stands in the legend
// until another element is chosen.
class TestOverviewPlot : public QObject {
    Q_OBJECT

private slots:
    void start_state();
    void isotope_keeps_element_label();
    void element_without_sld_gives_no_selection();
    void compounds();
    void search_hits();
    void scan_curves();
    void what_the_probe_cannot_compute_is_left_out();
    void a_probe_change_fits_the_view_again();
};

void TestOverviewPlot::start_state() {
    MainWindow w;
    const QCustomPlot* plot = w.plot_widget;
    QStringList symbols;
    // This list runs parallel to element_points, so the index of a symbol is also the index of its
    // point; the gadolinium check below uses that.
    for (const PlotPoint& p : w.element_points) symbols.append(p.label);
    QVERIFY(!symbols.contains("Ra"));  // no density, no point
    QCOMPARE(symbols.value(0), QString("H"));

    QCOMPARE(legend_names(plot), QStringList({"Elements", "H"}));
    QCPGraph* elements = graph_named(w, "Elements");
    QVERIFY(elements);
    QCOMPARE(elements->dataCount(), w.element_points.size());
    QCOMPARE(elements->lineStyle(), QCPGraph::lsNone);
    QCOMPARE(elements->scatterStyle().size(), 6.0);
    QCOMPARE(elements->scatterStyle().brush().color(), QColor(242, 246, 250, 210));

    // Hydrogen's muted label gives way to the red bold one.
    QCOMPARE(labels(w).size(), w.element_points.size());
    const auto h = labels_with(w, "H");
    QCOMPARE(h.size(), 1);
    QCOMPARE(h[0]->color(), QColor(255, 0, 0));
    QVERIFY(h[0]->font().bold());
    QCOMPARE(h[0]->font().pointSize(), 9);
    const auto fe = labels_with(w, "Fe");
    QCOMPARE(fe.size(), 1);
    QCOMPARE(fe[0]->color(), QColor(196, 204, 212));
    QCOMPARE(fe[0]->font().pointSize(), 8);

    // Imaginary values are drawn in 10^-9 Å^-2.
    const PlotPoint& gd = w.element_points[symbols.indexOf("Gd")];
    // QCustomPlot keeps graph data sorted by key, so the index in element_points does not lead to
    // the same point here. The loop looks for the real part instead, which is copied unchanged and
    // can be compared exactly. Several points may share a key, so one match in the value is
    // enough.
    const auto element_data = elements->data();
    bool found = false;
    for (auto it = element_data->constBegin(); it != element_data->constEnd(); ++it)
        if (it->key == gd.re) found = found || qFuzzyCompare(it->value, 1000.0 * gd.im);
    QVERIFY(found);
    // The escapes spell superscript minus nine and superscript minus two around U+212B, the
    // angstrom sign. QString does not treat that character as equal to the letter U+00C5.
    QVERIFY(w.plot_widget->yAxis->label().startsWith("Im(SLD)  (10\u207B\u2079 \u212B\u207B\u00B2)"));
    QVERIFY(w.plot_widget->xAxis->label().startsWith("Re(SLD)"));
}

void TestOverviewPlot::isotope_keeps_element_label() {
    MainWindow w;
    widget<QComboBox>(*w.elements_tab, "combo")->setCurrentIndex(element_index("Fe"));
    QCOMPARE(legend_names(w.plot_widget), QStringList({"Elements", "Fe"}));
    QCOMPARE(labels_with(w, "Fe").size(), 1);
    QCOMPARE(labels_with(w, "Fe")[0]->color(), QColor(255, 0, 0));

    // The match is by prefix, so text after the nuclide name in the box entry does not matter.
    // Without a match findText gives -1, which would clear the choice.
    widget<QComboBox>(*w.elements_tab, "iso_combo")
        ->setCurrentIndex(widget<QComboBox>(*w.elements_tab, "iso_combo")->findText("56-Fe", Qt::MatchStartsWith));
    QCOMPARE(legend_names(w.plot_widget), QStringList({"Elements", "56-Fe"}));
    // The red label now reads "56-Fe", so the element's own label is drawn again in its muted
    // colour. Selecting the element itself had replaced it.
    QCOMPARE(labels_with(w, "Fe").size(), 1);
    QCOMPARE(labels_with(w, "Fe")[0]->color(), QColor(196, 204, 212));
    QCOMPARE(labels_with(w, "56-Fe").size(), 1);
    QCOMPARE(labels_with(w, "56-Fe")[0]->color(), QColor(255, 0, 0));
    QCPGraph* point = graph_named(w, "56-Fe");
    QVERIFY(point);
    QCOMPARE(point->scatterStyle().size(), 14.0);
    // The selection is a graph with a single point, whose key is the real part that the tab
    // reports.
    QCOMPARE(point->data()->begin()->key, w.elements_tab->current_plot_selection()->re);
}

void TestOverviewPlot::element_without_sld_gives_no_selection() {
    MainWindow w;
    widget<QComboBox>(*w.elements_tab, "combo")->setCurrentIndex(element_index("Ra"));
    QCOMPARE(legend_names(w.plot_widget), QStringList({"Elements"}));
    // Radium has no point, so no muted label gives way and the count matches without a red label
    // making up for one.
    QCOMPARE(labels(w).size(), w.element_points.size());  // no label skipped, none red
    for (auto* label : labels(w)) QVERIFY(label->color() != QColor(255, 0, 0));
}

void TestOverviewPlot::compounds() {
    MainWindow w;
    // The count serves twice: as the base for the number of added plottables and as the index of
    // the first one added, because new plottables go to the end of the list.
    const int before = w.plot_widget->plottableCount();
    // The same compound is entered twice on purpose: equal entries are not merged, and each gets
    // its own point and label.
    for (int i = 0; i < 2; ++i) {
        widget<QLineEdit>(*w.elements_tab, "formula_edit")->setText("B4C");
        widget<QLineEdit>(*w.elements_tab, "density_edit")->setText("2.52");
        w.elements_tab->_on_calc_compound();
    }
    // Two points, two overlapping green labels, no legend entries.
    QCOMPARE(w.plot_widget->plottableCount(), before + 2);
    QCOMPARE(legend_names(w.plot_widget), QStringList({"Elements", "H"}));
    const auto green = labels_with(w, "B4C");
    QCOMPARE(green.size(), 2);
    QCOMPARE(green[0]->color(), QColor(QStringLiteral("#7edc8a")));
    const PlotPoint& compound = w.elements_tab->compound_points()[0];
    auto* point = qobject_cast<QCPGraph*>(w.plot_widget->plottable(before));
    QVERIFY(point);
    QCOMPARE(point->scatterStyle().size(), 10.0);
    QCOMPARE(point->data()->begin()->value, 1000.0 * compound.im);

    // Clearing the compounds keeps the red selection.
    w.elements_tab->_on_clear_compounds();
    // Back to the old count means that both compound points are gone and nothing else was removed.
    QCOMPARE(w.plot_widget->plottableCount(), before);
    QCOMPARE(labels_with(w, "H")[0]->color(), QColor(255, 0, 0));
}

void TestOverviewPlot::search_hits() {
    MainWindow w;
    widget<QLineEdit>(*w.search_tab, "min_edit")->setText("9");
    w.search_tab->_on_search();
    const int hits = static_cast<int>(w.search_tab->matched_symbols().size());
    // With more than one hit, the number of points shows that a single graph holds them all.
    QVERIFY(hits > 1);
    const QString entry = "Search (" + QString::number(hits) + ")";
    QCOMPARE(legend_names(w.plot_widget), QStringList({"Elements", "H", entry}));
    QCPGraph* rings = graph_named(w, entry);
    QVERIFY(rings);
    // The hits share one graph, so the legend gets one entry however many there are, with the
    // number in its name.
    QCOMPARE(rings->dataCount(), hits);
    QCOMPARE(rings->scatterStyle().size(), 12.0);
    QCOMPARE(rings->scatterStyle().pen().color(), QColor(255, 165, 0));
    QCOMPARE(rings->scatterStyle().pen().widthF(), 2.0);
    QCOMPARE(rings->scatterStyle().brush().style(), Qt::NoBrush);

    // The circles stay on the other tabs that show the overview.
    w.tabs->setCurrentIndex(3);
    QVERIFY(legend_names(w.plot_widget).contains(entry));
    w.tabs->setCurrentIndex(5);
    QVERIFY(legend_names(w.plot_widget).contains(entry));

    // Clearing the search must remove the rings together with their legend entry, and leave the
    // selected element alone.
    w.search_tab->_on_clear();
    QCOMPARE(legend_names(w.plot_widget), QStringList({"Elements", "H"}));

    // A long scan marks every eleventh of its points; its line joins them all.
    scan(w, "Fe", "Si", "1001");
    QCOMPARE(curves(w).size(), 1);
    QCOMPARE(curves(w)[0]->dataCount(), 1001);
    // scatterSkip is the number of points left out between two marks: 10 skipped means indices 0,
    // 11, 22 up to 990, so 91 marks for 1001 points. The number of data points stays at 1001, so
    // the line loses no detail.
    QCOMPARE(curves(w)[0]->scatterSkip(), 10);
}

void TestOverviewPlot::scan_curves() {
    MainWindow w;
    w.tabs->setCurrentIndex(1);
    scan(w, "Fe", "Si", "2");
    QCOMPARE(curves(w).size(), 1);
    QCOMPARE(legend_names(w.plot_widget), QStringList({"Elements", "H", "Fe-Si"}));
    // Two points: the middle label sits on the last point, beside the named one.
    QCOMPARE(labels_with(w, "Si, x=0.00").size(), 1);
    // Labels are matched as a whole, so the bare "x=1.00" of the middle label and "Fe, x=1.00" of
    // the end label are counted apart. With two points, index 2/2 = 1 is already the last one.
    QCOMPARE(labels_with(w, "x=1.00").size(), 1);
    QCOMPARE(labels_with(w, "Fe, x=1.00").size(), 1);
    QCOMPARE(labels_with(w, "x=1.00")[0]->color(), QColor(128, 0, 128));

    // A preset names the curve; 21 points put the middle label on x=0.50.
    widget<QComboBox>(*w.comp_scan_tab, "preset_combo")
        ->setCurrentIndex(widget<QComboBox>(*w.comp_scan_tab, "preset_combo")->findText("H2O-D2O"));
    // Only the number of steps is typed here; the components come from the preset. 21 points lie
    // 0.05 apart, so index 10 has x = 0.50.
    widget<QLineEdit>(*w.comp_scan_tab, "steps_edit")->setText("21");
    w.comp_scan_tab->_on_scan();
    // A new scan is added to the earlier ones, so the legend grows in the order of the scans.
    QCOMPARE(legend_names(w.plot_widget), QStringList({"Elements", "H", "Fe-Si", "H2O-D2O"}));
    QCOMPARE(labels_with(w, "D2O, x=0.00").size(), 1);
    QCOMPARE(labels_with(w, "x=0.50").size(), 1);
    QCOMPARE(labels_with(w, "H2O, x=1.00").size(), 1);
    QCOMPARE(labels_with(w, "x=0.50")[0]->color(), QColor(255, 165, 0));
    // Index 1 fits both lists because each scan so far is drawn. When the probe leaves a scan out,
    // the lists no longer line up.
    const ScanCurve& water = w.comp_scan_tab->scan_curves()[1];
    QCPCurve* water_curve = curves(w)[1];
    QCOMPARE(water_curve->dataCount(), 21);
    QCOMPARE(water_curve->pen().width(), 2);
    QCOMPARE(water_curve->scatterStyle().size(), 4.0);
    // Index 20 is the last of 21 points, the x=1 end, which is pure H2O.
    QCOMPARE(water_curve->data()->at(20)->value, 1000.0 * water.im[20]);
    QCOMPARE(water_curve->scatterSkip(), 0);   // every point of a short scan is marked


    // The end labels name the components as typed, whatever characters they hold.
    scan(w, "Fe1e-1", "Si", "3");
    // One of the two labels belongs to the first Fe-Si scan, which is still drawn.
    QCOMPARE(labels_with(w, "Si, x=0.00").size(), 2);
    QCOMPARE(labels_with(w, "Fe1e-1, x=1.00").size(), 1);
    QCOMPARE(legend_names(w.plot_widget).last(), QString("Fe1e-1-Si"));

    // The colours cycle after six curves: the seventh is purple again.
    for (int i = 0; i < 4; ++i) scan(w, "Fe", "Si", "2");
    // The seven are Fe-Si, the water preset, Fe1e-1-Si and the four scans just added. Index 6
    // takes the colour of index 0, and index 5 is the last colour before the cycle starts over.
    QCOMPARE(curves(w).size(), 7);
    QCOMPARE(curves(w)[6]->pen().color(), QColor(128, 0, 128));
    QCOMPARE(curves(w)[5]->pen().color(), QColor(128, 128, 0));

    w.comp_scan_tab->_on_clear_scans();
    QCOMPARE(curves(w).size(), 0);
    QCOMPARE(legend_names(w.plot_widget), QStringList({"Elements", "H"}));
}

// Plutonium has no X-ray scattering factors: under X-rays PuO2 and the
// plutonium scan have no numbers. They leave the plot and a note names them,
// and come back with neutrons.
void TestOverviewPlot::what_the_probe_cannot_compute_is_left_out() {
    // The window starts with neutrons, which can compute plutonium, so the compound and both scans
    // are drawn first. Their number is kept to prove later that everything returned.
    MainWindow w;
    widget<QLineEdit>(*w.elements_tab, "formula_edit")->setText("PuO2");
    widget<QLineEdit>(*w.elements_tab, "density_edit")->setText("11.5");
    w.elements_tab->_on_calc_compound();
    scan(w, "Pu", "Si", "3");
    scan(w, "H2O", "D2O", "3");
    const int neutron_plottables = w.plot_widget->plottableCount();
    // Finds the note by the start of its label, but takes the wording from the canvas through
    // note_text. Without a note the result is an empty string.
    const auto note = [&w] {
        for (QCPItemText* label : labels(w))
            if (label->text().startsWith("Not drawn")) return w.canvas->note_text(label);
        return QString();
    };
    QVERIFY(note().isEmpty());

    w.set_probe(physics::Probe::default_xrays());
    QVERIFY(w.canvas->title().contains("for X-rays at"));
    // The compound stays in the tab's list with a reason in unavailable, and is not deleted. That
    // is what lets it come back when the probe changes again.
    QVERIFY(!w.elements_tab->compound_points()[0].unavailable.isEmpty());
    // Scan names join their components with a hyphen, while "Elements" and the selected element
    // have none, so the filter counts scans only.
    QCOMPARE(legend_names(w.plot_widget).filter("-").size(), 1);   // the water scan stays
    QCOMPARE(curves(w).size(), 1);
    QCOMPARE(curves(w)[0]->name(), QStringLiteral("H2O-D2O"));
    QVERIFY(labels_with(w, "PuO2").isEmpty());
    QVERIFY(labels_with(w, "Si, x=0.00").isEmpty());
    const QString text = note();
    // The note must name both entries that are left out and must not mention the water scan, which
    // is still drawn.
    QVERIFY2(text.contains("PuO2: No X-ray scattering factors for Pu") && text.contains("Pu-Si: ") &&
                 !text.contains("H2O"),
             qPrintable(text));
    // Nothing stale is exported either.
    const std::optional<CsvTable> exported = w._current_data_table();
    for (const QStringList& row : exported->rows) QVERIFY(!row.join(',').contains("PuO2"));
    // The exported table follows the current tab. Both scans have three points, so three rows
    // instead of six show that only the water scan is exported.
    w.tabs->setCurrentIndex(static_cast<int>(Tab::CompositionScan));
    QCOMPARE(w._current_data_table()->rows.size(), 3);

    // Setting a wavelength puts the window back on neutrons, and the full number of plottables
    // returns without a new calculation.
    w.set_wavelength(1.798);
    QCOMPARE(w.plot_widget->plottableCount(), neutron_plottables);
    QCOMPARE(labels_with(w, "PuO2").size(), 1);
    QVERIFY(note().isEmpty());
}

// The view fits the points of the new probe, even after the user zoomed in.
void TestOverviewPlot::a_probe_change_fits_the_view_again() {
    MainWindow w;
    // The window gets a real size and is waited for until it is exposed, so the view is fitted
    // with a laid-out plot.
    w.resize(1300, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.plot_widget->xAxis->setRange(-1, 1);   // the user's zoom
    w.plot_widget->yAxis->setRange(-1, 1);
    // Setting a range from outside must switch automatic fitting off; without this check the loop
    // could pass without a zoom to undo.
    QVERIFY(!w.canvas->auto_fit_x());
    // Two X-ray probes in a row cover a change of energy or wavelength within one kind of probe,
    // and the last step covers the change back to neutrons.
    for (const physics::Probe& probe : {physics::Probe::default_xrays(), physics::Probe::xrays(0.5),
                                        physics::Probe::neutrons(1.798)}) {
        w.set_probe(probe);
        QVERIFY(w.canvas->auto_fit_x() && w.canvas->auto_fit_y());
        const QCPRange x = w.plot_widget->xAxis->range();
        const QCPRange y = w.plot_widget->yAxis->range();
        // The points are read again after each change, as their values depend on the probe. The y
        // range holds drawn values, hence the factor 1000.
        for (const PlotPoint& point : w.element_points) {
            QVERIFY2(x.contains(point.re), qPrintable(point.label));
            QVERIFY2(y.contains(1000.0 * point.im), qPrintable(point.label));
        }
    }
}

QTEST_MAIN(TestOverviewPlot)
#include "test_overview_plot.moc"
