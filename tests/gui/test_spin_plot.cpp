// Spin contrast map: point series and legend, the diagonal, pair labels
// above the threshold, the custom pair with its perpendicular, and the ranges.
#include <qcustomplot.h>

#include <QtTest>

#include "quarnel/gui/main_window.h"
#include "quarnel/gui/plot/plot_canvas.h"
#include "quarnel/gui/plot/spin_contrast_drawing.h"
#include "quarnel/gui/panels/spin_contrast_tab.h"

namespace {

// The three vectors run in parallel, one entry per pair, and must have equal lengths. Labels are
// made up as P0, P1 and so on, so a test can name a point by its index.
SpinPlotRecord record(std::vector<double> up, std::vector<double> down, std::vector<bool> magnetic,
                      double threshold = 3.0, std::optional<spin::CustomMarker> marker = std::nullopt) {
    SpinPlotRecord r;
    // Has to run before up is moved into the record, since its size can't be relied on after that.
    for (std::size_t i = 0; i < up.size(); ++i) r.labels.push_back("P" + std::to_string(i));
    r.delta_up = std::move(up);
    r.delta_down = std::move(down);
    r.has_magnetic = std::move(magnetic);
    r.threshold = threshold;
    r.custom_marker = std::move(marker);
    return r;
}

// Derives the asymmetry and the distance to the diagonal from the two contrasts, so they always
// agree. For 5 and 1 that is an asymmetry of 4 and a distance of 4 / sqrt(2) = 2.828.
spin::CustomMarker marker(double up, double down) {
    return spin::CustomMarker{.label = "Fe / Si", .delta_up = up, .delta_down = down, .signed_asymmetry = up - down,
                              .distance_diag = std::abs(up - down) / std::sqrt(2.0), .tendency = "x"};
}

// The spin map tab is made current, then the drawing is handed the record.
void show_spin(MainWindow& w, const SpinPlotRecord& r) {
    // Tab index 7 is the spin map. Changing the tab makes the panel draw its own data, so the
    // test's record has to be drawn afterwards to replace it.
    w.tabs->setCurrentIndex(7);
    draw_spin_contrast_plot(*w.canvas, r);
}

// Names come in legend order; items that don't stand for a plottable are skipped.
QStringList legend_names(QCustomPlot* plot) {
    QStringList names;
    for (int i = 0; i < plot->legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot->legend->item(i)))
            names << item->plottable()->name();
    return names;
}

// Graphs and curves keep their data in different containers, hence the two casts. A graph's points
// come back sorted by key, not in the order they were added, while a curve's follow its own
// parameter. Other plottables give an empty list.
QVector<QPointF> points(QCPAbstractPlottable* p) {
    QVector<QPointF> out;
    if (auto* g = qobject_cast<QCPGraph*>(p))
        for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) out << QPointF(it->key, it->value);
    if (auto* c = qobject_cast<QCPCurve*>(p))
        for (auto it = c->data()->constBegin(); it != c->data()->constEnd(); ++it) out << QPointF(it->key, it->value);
    return out;
}

// The point series are graphs and the straight lines are curves, so this picks out the lines, in
// the order they were added: the diagonal first.
QList<QCPCurve*> curves(QCustomPlot* plot) {
    QList<QCPCurve*> out;
    for (int i = 0; i < plot->plottableCount(); ++i)
        if (auto* c = qobject_cast<QCPCurve*>(plot->plottable(i))) out << c;
    return out;
}

// Leaves out the canvas's own coordinate label, which is a text item too but doesn't belong to a
// pair.
QStringList label_texts(MainWindow& w) {
    QStringList out;
    for (int i = 0; i < w.plot_widget->itemCount(); ++i)
        if (auto* t = qobject_cast<QCPItemText*>(w.plot_widget->item(i)); t && t != w.canvas->coord_label()) out << t->text();
    return out;
}

// Whether a symbol is painted with an outline: an unset symbol pen falls back to the series' pen.
bool outline_visible(QCPGraph* g) {
    // A pen counts as invisible if its style is NoPen or its colour is fully transparent; either
    // satisfies the checks.
    const QPen pen = g->scatterStyle().isPenDefined() ? g->scatterStyle().pen() : g->pen();
    return pen.style() != Qt::NoPen && pen.color().alpha() > 0;
}

// Absolute tolerance for values near 1 to 10, where rounding may differ between the drawing's sums
// and the literals here.
bool near(double a, double b) { return std::abs(a - b) < 1e-12; }

}  // namespace

class TestSpinPlot : public QObject {
    Q_OBJECT

private slots:
    // The padding is the larger of 0.25 and 8% of the largest value. For 2 the 8% would be 0.16,
    // so 0.25 wins and the axis ends at 2.25; for 10 it is 0.8, giving 10.8.
    void ranges_data() {
        QTest::addColumn<double>("largest");
        QTest::addColumn<double>("upper");
        QTest::newRow("small: pad 0.25") << 2.0 << 2.25;
        QTest::newRow("large: pad 8%") << 10.0 << 10.8;
    }

    void ranges() {
        QFETCH(double, largest);
        QFETCH(double, upper);
        MainWindow w;
        // The largest value is a spin-up contrast, which belongs to the y axis, yet both axes must
        // get the same range.
        show_spin(w, record({0.5, largest}, {0.2, 0.1}, {false, true}));
        for (QCPAxis* axis : {w.plot_widget->xAxis, w.plot_widget->yAxis}) {
            QCOMPARE(axis->range().lower, 0.0);
            QVERIFY(near(axis->range().upper, upper));
        }
        const auto diag = curves(w.plot_widget);
        QCOMPARE(diag.size(), 1);
        const auto ends = points(diag[0]);
        QCOMPARE(ends.size(), 2);
        QCOMPARE(ends[0], QPointF(0, 0));
        // The diagonal's end doesn't follow the padding: for 2 it is at 2.2, inside the range of
        // 2.25, and for 10 at 11, beyond the range of 10.8.
        QVERIFY(near(ends[1].x(), 1.1 * largest) && near(ends[1].y(), 1.1 * largest));
        QCOMPARE(diag[0]->pen().style(), Qt::DashLine);
    }

    void empty_and_zero_cases() {
        MainWindow w;
        show_spin(w, record({}, {}, {}));
        // Without pairs and without a marker not even the diagonal is drawn, and the axes go to 0
        // … 1.
        QCOMPARE(w.plot_widget->plottableCount(), 0);
        QCOMPARE(w.plot_widget->xAxis->range(), QCPRange(0, 1));
        QCOMPARE(w.plot_widget->yAxis->range(), QCPRange(0, 1));
        // A redraw must leave the canvas's own cursor line and coordinate label on the plot.
        QVERIFY(w.plot_widget->hasItem(w.canvas->vline()) && w.plot_widget->hasItem(w.canvas->coord_label()));

        // Everything 0: hi falls back to 1, the diagonal to (1.1, 1.1).
        show_spin(w, record({}, {}, {}, 3.0, marker(0.0, 0.0)));
        // 1 plus the minimum padding of 0.25.
        QVERIFY(near(w.plot_widget->xAxis->range().upper, 1.25));
        QVERIFY(near(w.plot_widget->yAxis->range().upper, 1.25));
        QCOMPARE(points(curves(w.plot_widget).first()).last(), QPointF(1.1, 1.1));
    }

    void series_and_legend() {
        MainWindow w;
        show_spin(w, record({1, 2, 3}, {3, 2, 1}, {false, true, false}));
        QCOMPARE(legend_names(w.plot_widget), (QStringList{"Non-magnetic pairs", "Magnetic pairs"}));
        // Spin-down is x and spin-up is y. Pair 0 (up 1, down 3) becomes (3, 1) and pair 2 (up 3,
        // down 1) becomes (1, 3), which comes first because graphs sort by x.
        QCOMPARE(points(w.plot_widget->graph(0)), (QVector<QPointF>{{1, 3}, {3, 1}}));
        QCOMPARE(points(w.plot_widget->graph(1)), (QVector<QPointF>{{2, 2}}));
        QCOMPARE(w.plot_widget->graph(1)->scatterStyle().size(), 6.0);
        QCOMPARE(w.plot_widget->graph(0)->scatterStyle().brush().color(), QColor(180, 180, 180, 120));
        QCOMPARE(w.plot_widget->graph(1)->scatterStyle().brush().color(), QColor(220, 70, 70, 200));
        QVERIFY(!outline_visible(w.plot_widget->graph(0)));
        QVERIFY(!outline_visible(w.plot_widget->graph(1)));
        QCOMPARE(w.plot_widget->graph(0)->lineStyle(), QCPGraph::lsNone);

        // With no non-magnetic pair that series gets no legend entry, and nothing of the first
        // drawing may remain.
        show_spin(w, record({1, 2}, {3, 2}, {true, true}, 3.0, marker(4, 1)));
        QCOMPARE(legend_names(w.plot_widget), (QStringList{"Magnetic pairs", "Custom pair"}));
    }

    void labels_above_threshold() {
        MainWindow w;
        // |up - down|: 2, 3 (exactly the threshold), 4.
        show_spin(w, record({3, 4, 5}, {1, 1, 1}, {false, false, false}, 3.0));
        // The comparison is strict: 3 is not above the threshold 3, so just the pair with a
        // difference of 4 is labelled.
        QCOMPARE(label_texts(w), QStringList{"P2"});
        // A negative threshold is used as it stands, so even a difference of 0 is labelled, here
        // for two pairs at the same point.
        show_spin(w, record({1, 1}, {1, 1}, {false, false}, -0.5));
        QCOMPARE(label_texts(w), (QStringList{"P0", "P1"}));
        // Labels keep their offset from their point when the view changes.
        w.plot_widget->xAxis->setRange(0, 20);
        QCPItemText* label = nullptr;
        for (int i = 0; i < w.plot_widget->itemCount(); ++i)
            if (auto* t = qobject_cast<QCPItemText*>(w.plot_widget->item(i)); t && t->text() == "P0") label = t;
        QVERIFY(label);
        // The offset is 0.004 of the visible width. At a width of 20 that is 0.08, so the label of
        // the point at x = 1 sits at 1.08; an offset fixed when drawing would have kept the
        // narrower width.
        QVERIFY(near(label->position->key(), 1 + 0.004 * 20));
    }

    void custom_pair() {
        MainWindow w;
        show_spin(w, record({}, {}, {}, 3.0, marker(5.0, 1.0)));
        QCOMPARE(legend_names(w.plot_widget), QStringList{"Custom pair"});
        // The marker uses the same axes as the pairs: up 5 and down 1 give (1, 5).
        QCOMPARE(points(w.plot_widget->graph(0)), (QVector<QPointF>{{1, 5}}));
        QCOMPARE(w.plot_widget->graph(0)->scatterStyle().size(), 11.0);
        QCOMPARE(w.plot_widget->graph(0)->scatterStyle().pen().color(), QColor(20, 110, 30));
        QCOMPARE(w.plot_widget->graph(0)->scatterStyle().pen().widthF(), 1.5);
        const auto lines = curves(w.plot_widget);
        QCOMPARE(lines.size(), 2);   // diagonal, perpendicular
        const auto perp = points(lines[1]);
        // The line runs from the marker to its foot on the diagonal, where both coordinates are
        // the mean: (1 + 5) / 2 = 3.
        QCOMPARE(perp, (QVector<QPointF>{{1, 5}, {3, 3}}));
        // The drawn length equals the distance printed in the label: steps of 2 and -2 give 2.828.
        QVERIFY(near(std::hypot(perp[1].x() - perp[0].x(), perp[1].y() - perp[0].y()), 4 / std::sqrt(2.0)));
        QCOMPARE(label_texts(w), QStringList{"Fe / Si\n|Delta|_perp=2.828"});
        // hi = 5 → pad 0.4: 0 … 5.4
        QVERIFY(near(w.plot_widget->yAxis->range().upper, 5.4));
    }

    // Goes through the real window without a click on the panel: making the tab current is enough
    // to draw the panel's own pairs, with labels.
    void drawn_from_panel() {
        MainWindow w;
        w.tabs->setCurrentIndex(7);
        QVERIFY(w.spin_contrast_tab->pair_data());
        QCOMPARE(legend_names(w.plot_widget), (QStringList{"Non-magnetic pairs", "Magnetic pairs"}));
        QVERIFY(label_texts(w).contains("Mn/Dy"));
    }
};

QTEST_MAIN(TestSpinPlot)
#include "test_spin_plot.moc"
