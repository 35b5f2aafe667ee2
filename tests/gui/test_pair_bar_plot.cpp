// Pair bar plot: bar groups, ranges, labels that follow pan and zoom, and the
// bilayer and blend tabs driving it.
#include <qcustomplot.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include "quarnel/gui/main_window.h"
#include "quarnel/gui/plot/pair_bar_drawing.h"
#include "quarnel/gui/plot/plot_canvas.h"
#include "quarnel/gui/panels/bilayer_tab.h"
#include "quarnel/gui/panels/blend_explorer_tab.h"
#include "widget_lookup.h"

namespace {

// Checks the bar plot of a pair of layers, first through draw_pair_bar_plot with records made by
// hand, then through the bilayer and blend tabs. The helpers read bars, texts and title back from
// the plot, so the tests see what is drawn and not what was asked for. Each layer has one QCPBars
// object with one bar per group: nuclear, and for magnetic records also spin-up and spin-down. The
// tab tests also check when the bars give way to the overview and when they return.
constexpr double kTol = 1e-9;

// Builds a consistent record: only layer 1 has spin-dependent values, and both spin contrasts are
// taken against the nuclear value of layer 2. For 8, 2, up 13 and down 3 the contrasts are 6, 11
// and 1. The initialisers must keep the order in which PairBarRecord declares its fields.
PairBarRecord record(double s1, double s2, bool magnetic = false, double up = 0.0, double down = 0.0) {
    return PairBarRecord{.magnetic = magnetic,
                         .sld1_nuc = s1,
                         .sld2_nuc = s2,
                         .contrast_nuc = std::abs(s1 - s2),
                         .sld1_up = up,
                         .sld1_down = down,
                         .contrast_up = std::abs(up - s2),
                         .contrast_down = std::abs(down - s2),
                         .l1 = QStringLiteral("Fe"),
                         .l2 = QStringLiteral("Si")};
}

// The order is that of the plot's list, and the tests rely on it: index 0 is layer 1 and index 1
// is layer 2.
QList<QCPBars*> bars_of(QCustomPlot* plot) {
    QList<QCPBars*> bars;
    for (int i = 0; i < plot->plottableCount(); ++i)
        if (auto* b = qobject_cast<QCPBars*>(plot->plottable(i))) bars << b;
    return bars;
}

// Bars are stored by ascending key, so the values come from left to right: nuclear, spin-up,
// spin-down.
QList<double> bar_values(QCPBars* bars) {
    QList<double> values;
    for (auto it = bars->data()->constBegin(); it != bars->data()->constEnd(); ++it) values << it->value;
    return values;
}

// Gives the first item whose whole text matches, or null; tests check the pointer before they use
// it.
QCPItemText* text_item(QCustomPlot* plot, const QString& text) {
    for (int i = 0; i < plot->itemCount(); ++i)
        if (auto* t = qobject_cast<QCPItemText*>(plot->item(i)); t && t->text() == text) return t;
    return nullptr;
}

// Keeps the order of the item list, so a test can also check the sequence of the groups' labels.
QStringList texts_starting(QCustomPlot* plot, const QString& prefix) {
    QStringList texts;
    for (int i = 0; i < plot->itemCount(); ++i)
        if (auto* t = qobject_cast<QCPItemText*>(plot->item(i)); t && t->text().startsWith(prefix)) texts << t->text();
    return texts;
}

// Searches the layout with its nested layouts, and takes the first text element as the title.
// Empty cells are null and fall out in the cast.
QString plot_title(QCustomPlot* plot) {
    for (auto* element : plot->plotLayout()->elements(true))
        if (auto* title = qobject_cast<QCPTextElement*>(element)) return title->text();
    return {};
}

// An absolute tolerance, so it also works for an expected value of zero. NaN is near nothing.
bool near(double a, double b) { return std::abs(a - b) < 1e-6; }

}  // namespace

class TestPairBarPlot : public QObject {
    Q_OBJECT

private slots:
    // The expected y limits follow one rule. The span covers zero and the finite values, and the
    // pad is a tenth of it but at least 0.25. The lower limit lies 2.2 pads below the span, the
    // upper one 2 pads above.
    void ranges_data() {
        QTest::addColumn<double>("s1");
        QTest::addColumn<double>("s2");
        QTest::addColumn<double>("y_lo");
        QTest::addColumn<double>("y_hi");
        // The span is 0, so the pad is 0.25: -2.2 * 0.25 = -0.55 and 2 * 0.25 = 0.5.
        QTest::newRow("all zero") << 0.0 << 0.0 << -0.55 << 0.5;
        // The bars start at zero, so the span is 0 to 8 and the pad 0.8: the limits are -1.76 and
        // 8 + 1.6 = 9.6.
        QTest::newRow("8 and 2") << 8.0 << 2.0 << -1.76 << 9.6;
        QTest::newRow("negative") << -3.0 << 1.0 << -3.0 - 2.2 * 0.4 << 1.0 + 2.0 * 0.4;
        // Values that are not finite stay out of the range, which stays usable.
        QTest::newRow("not a number") << std::nan("") << 2.0 << -0.55 << 2.5;
        // Only 2 and zero count here, as in the row above. A tenth of the span would be 0.2, so
        // the minimum pad of 0.25 applies and gives -0.55 and 2.5.
        QTest::newRow("infinite") << HUGE_VAL << 2.0 << -0.55 << 2.5;
    }
    void ranges() {
        QFETCH(double, s1);
        QFETCH(double, s2);
        QFETCH(double, y_lo);
        QFETCH(double, y_hi);
        MainWindow w;
        draw_pair_bar_plot(*w.canvas, record(s1, s2), QStringLiteral("T"));
        // The horizontal range depends on the number of groups, not on the values, so it is the
        // same for each row. A NaN limit would fail these checks, since comparisons with NaN are
        // false.
        QVERIFY(std::abs(w.plot_widget->xAxis->range().lower - -0.8) < kTol);
        QVERIFY(std::abs(w.plot_widget->xAxis->range().upper - 1.55) < kTol);
        QVERIFY(std::abs(w.plot_widget->yAxis->range().lower - y_lo) < kTol);
        QVERIFY(std::abs(w.plot_widget->yAxis->range().upper - y_hi) < kTol);
        // The groups have their own text labels, so numbers along the x axis are turned off. This
        // setting belongs to the axis and outlives the drawing, which is why the overview has to
        // turn it on again.
        QVERIFY(!w.plot_widget->xAxis->tickLabels());
        QCOMPARE(plot_title(w.plot_widget), QStringLiteral("T"));
        // The next drawing starts with tick values on both axes again.
        w._draw_sld_plot();
        QVERIFY(w.plot_widget->xAxis->tickLabels() && w.plot_widget->yAxis->tickLabels());
    }

    void one_group_bars_and_labels() {
        MainWindow w;
        draw_pair_bar_plot(*w.canvas, record(8.0, 2.0), QStringLiteral("T"));
        const auto bars = bars_of(w.plot_widget);
        QCOMPARE(bars.size(), 2);
        QCOMPARE(bars[0]->width(), 0.3);
        QCOMPARE(bars[0]->brush().color(), QColor(70, 130, 220));
        QCOMPARE(bars[1]->brush().color(), QColor(220, 70, 70));
        // Bars 0.3 wide with centres at -0.15 and 0.15 touch at 0, the middle of the group.
        QVERIFY(near(bars[0]->data()->constBegin()->key, -0.15));
        QVERIFY(near(bars[1]->data()->constBegin()->key, 0.15));
        QCOMPARE(bar_values(bars[0]), QList<double>{8.0});
        QCOMPARE(bar_values(bars[1]), QList<double>{2.0});

        QCOMPARE(texts_starting(w.plot_widget, QStringLiteral("Delta=")), QStringList{"Delta=6.0000"});
        QVERIFY(text_item(w.plot_widget, QStringLiteral("Nuclear SLD")));
        // A record that is not magnetic has a single group, and its spin fields are not drawn.
        QVERIFY(!text_item(w.plot_widget, QStringLiteral("Spin-up SLD")));
        QVERIFY(text_item(w.plot_widget, QStringLiteral("8.0000")));
        QVERIFY(text_item(w.plot_widget, QStringLiteral("2.0000")));
        auto* l1 = text_item(w.plot_widget, QStringLiteral("Fe"));
        QVERIFY(l1);
        // The layer name has the colour of its bars and so acts as the legend.
        QCOMPARE(l1->color(), QColor(70, 130, 220));
        QCOMPARE(l1->font().pointSize(), 11);
        QVERIFY(text_item(w.plot_widget, QStringLiteral("Si")));
        // The crosshair stays on the plot.
        QVERIFY(w.plot_widget->hasItem(w.canvas->vline()) && w.plot_widget->hasItem(w.canvas->coord_label()));
    }

    void magnetic_three_groups() {
        MainWindow w;
        draw_pair_bar_plot(*w.canvas, record(8.0, 2.0, true, 13.0, 3.0), QStringLiteral("T"));
        const auto bars = bars_of(w.plot_widget);
        QCOMPARE(bars.size(), 2);
        // The first value is nuclear, then spin-up and spin-down. Layer 2 repeats its one value in
        // each group so that each pair can be compared side by side.
        QCOMPARE(bar_values(bars[0]), (QList<double>{8.0, 13.0, 3.0}));
        QCOMPARE(bar_values(bars[1]), (QList<double>{2.0, 2.0, 2.0}));
        // Each further group adds 1.8 to the upper limit: 1.55 + 2 * 1.8 = 5.15.
        QVERIFY(near(w.plot_widget->xAxis->range().upper, 5.15));
        QCOMPARE(texts_starting(w.plot_widget, QStringLiteral("Delta=")),
                 (QStringList{"Delta=6.0000", "Delta=11.0000", "Delta=1.0000"}));
        QVERIFY(text_item(w.plot_widget, QStringLiteral("Spin-down SLD")));
    }

    void labels_keep_their_places_through_pan_and_zoom() {
        MainWindow w;
        // One negative and one positive value put a label on either side of its bar end in the
        // same drawing.
        draw_pair_bar_plot(*w.canvas, record(-3.0, 1.0), QStringLiteral("T"));
        auto* x = w.plot_widget->xAxis;
        auto* y = w.plot_widget->yAxis;
        // The pointers are fetched once and read again after the zoom, so the labels have to be
        // moved, not deleted and made anew.
        auto* value1 = text_item(w.plot_widget, QStringLiteral("-3.0000"));
        auto* value2 = text_item(w.plot_widget, QStringLiteral("1.0000"));
        auto* delta = text_item(w.plot_widget, QStringLiteral("Delta=4.0000"));
        auto* category = text_item(w.plot_widget, QStringLiteral("Nuclear SLD"));
        auto* legend2 = text_item(w.plot_widget, QStringLiteral("Si"));
        QVERIFY(value1 && value2 && delta && category && legend2);

        // Offsets are fractions of the visible range, which keeps the gaps equal on screen at any
        // zoom. With x from 2 to 10 and y from -50 to 70, sy is 120: the label of -3 sits at -4.8,
        // that of 1 at 2.8, and the category at -6.6. Delta stays halfway between the bar ends at
        // -1, while the layer name is tied to the corner of the view, at 2.24 and 54.4. A failed
        // QVERIFY leaves only the lambda.
        const auto check = [&] {
            const double sx = x->range().size();
            const double sy = y->range().size();
            // The negative value's label sits below its bar end, the positive one above.
            QVERIFY(near(value1->position->key(), -0.15));
            QVERIFY(near(value1->position->value(), -3.0 - 0.015 * sy));
            QVERIFY(near(value2->position->value(), 1.0 + 0.015 * sy));
            QVERIFY(near(delta->position->key(), 0.55 + 0.015 * sx));
            QVERIFY(near(delta->position->value(), -1.0));
            // Below the negative bar, not below zero.
            QVERIFY(near(category->position->value(), -3.0 - 0.03 * sy));
            QVERIFY(near(legend2->position->key(), x->range().lower + 0.03 * sx));
            QVERIFY(near(legend2->position->value(), y->range().lower + 0.87 * sy));
        };
        check();
        x->setRange(2.0, 10.0);
        y->setRange(-50.0, 70.0);
        // The positions are read after a replot, when the labels have been laid out for the new
        // ranges.
        w.plot_widget->replot();
        check();
    }

    void bilayer_tab_drives_the_plot() {
        MainWindow w;
        BilayerTab* tab = w.bilayer_tab;
        w.tabs->setCurrentIndex(4);
        // Before a calculation tab 4 still shows the overview; its title is kept to recognise the
        // overview later.
        const QString overview = plot_title(w.plot_widget);
        QVERIFY(overview != QStringLiteral("Bilayer SLD Contrast"));

        widget<QComboBox>(*tab, "preset_combo")
            ->setCurrentIndex(widget<QComboBox>(*tab, "preset_combo")->findText(QStringLiteral("Fe/Si")));
        widget<QPushButton>(*tab, "calc_btn")->click();
        QCOMPARE(plot_title(w.plot_widget), QStringLiteral("Bilayer SLD Contrast"));
        // Three contrasts mean that the preset gives a magnetic result with all three groups.
        QCOMPARE(texts_starting(w.plot_widget, QStringLiteral("Delta=")).size(), 3);
        const auto values = bar_values(bars_of(w.plot_widget)[0]);

        // A failed calculation keeps the earlier bar plot.
        widget<QLineEdit>(*tab, "l2_formula")->setText(QStringLiteral("Qq9"));
        widget<QPushButton>(*tab, "calc_btn")->click();
        QVERIFY(widget<QTextEdit>(*tab, "result_text")->toPlainText().startsWith(QStringLiteral("Error: ")));
        // A forced redraw shows that the tab still holds its earlier record; without it the old
        // bars might just not have been repainted.
        w._redraw();
        QCOMPARE(plot_title(w.plot_widget), QStringLiteral("Bilayer SLD Contrast"));
        QCOMPARE(bar_values(bars_of(w.plot_widget)[0]), values);

        // Another tab shows the overview; back on tab 4 the bars return.
        w.tabs->setCurrentIndex(0);
        QCOMPARE(plot_title(w.plot_widget), overview);
        w.tabs->setCurrentIndex(4);
        QCOMPARE(plot_title(w.plot_widget), QStringLiteral("Bilayer SLD Contrast"));

        // Clearing drops the record, so the same tab goes back to the overview and no bars are
        // left.
        widget<QPushButton>(*tab, "clear_btn")->click();
        QCOMPARE(plot_title(w.plot_widget), overview);
        QVERIFY(bars_of(w.plot_widget).isEmpty());
    }

    void blend_tab_drives_the_plot() {
        MainWindow w;
        BlendExplorerTab* tab = w.blend_tab;
        w.tabs->setCurrentIndex(6);
        const QString overview = plot_title(w.plot_widget);
        QVERIFY(overview != QStringLiteral("Blend Explorer: Slider-Driven Contrast"));

        // No button is pressed in this test: editing the fields is enough to calculate. The moment
        // of 2.22 makes the result magnetic, hence three contrasts below.
        widget<QLineEdit>(*tab, "a_formula")->setText(QStringLiteral("Fe"));
        widget<QLineEdit>(*tab, "a_density")->setText(QStringLiteral("7.87"));
        widget<QLineEdit>(*tab, "a_moment")->setText(QStringLiteral("2.22"));
        widget<QLineEdit>(*tab, "c_formula")->setText(QStringLiteral("B[11]4C"));
        widget<QLineEdit>(*tab, "c_density")->setText(QStringLiteral("2.52"));
        widget<QLineEdit>(*tab, "b_formula")->setText(QStringLiteral("Si"));
        widget<QLineEdit>(*tab, "b_density")->setText(QStringLiteral("2.33"));
        QCOMPARE(plot_title(w.plot_widget), QStringLiteral("Blend Explorer: Slider-Driven Contrast"));
        QCOMPARE(texts_starting(w.plot_widget, QStringLiteral("Delta=")).size(), 3);

        // The slider's signal is handled before setValue returns, so the result read next already
        // belongs to the new position. Index 0 of the first bars is the nuclear value.
        widget<QSlider>(*tab, "x_slider")->setValue(400);
        const double expected = tab->blend_result()->sld1_nuc;
        QVERIFY(near(bar_values(bars_of(w.plot_widget)[0])[0], expected));

        // Any failure drops the record, and the overview comes back.
        widget<QLineEdit>(*tab, "b_density")->setText(QStringLiteral("x"));
        // This differs from the bilayer tab, which keeps its last good bars after an error.
        QCOMPARE(plot_title(w.plot_widget), overview);
    }
};

QTEST_MAIN(TestPairBarPlot)
#include "test_pair_bar_plot.moc"
