// Contrast plot: curves, crossing markers, the draggable SLD line with its
// bridge and match text, and the real mouse dragging that line.
#include <qcustomplot.h>

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include <cmath>

#include "quarnel/core/sampling.h"
#include "quarnel/gui/plot/contrast_drawing.h"
#include "quarnel/gui/plot/drag_line.h"
#include "quarnel/gui/main_window.h"
#include "quarnel/gui/plot/plot_canvas.h"
#include "quarnel/gui/panels/contrast_tab.h"
#include "widget_lookup.h"

namespace {

// A result with the given curves over 201 fractions, as the panel would store it.
contrast::ContrastMatchResult synthetic(double (*fa)(double), double (*fb)(double),
                                        contrast::CompositionModel model = contrast::CompositionModel::two_phase) {
    contrast::ContrastMatchResult r;
    r.x = sampling::linspace(0.0, 1.0, 201);
    for (double x : r.x) {
        r.sld_a.push_back(fa(x));
        r.sld_b.push_back(fb(x));
    }
    r.label_a = "A + C";
    r.label_b = "B + D";
    r.a_formula = "A";
    r.add_a_formula = "C";
    r.b_formula = "B";
    r.add_b_formula = "D";
    r.sld_a0 = r.sld_a.front();
    r.sld_b0 = r.sld_b.front();
    r.spin = contrast::SpinChannel::up;
    r.model = model;
    return r;
}

// The contrast tab is made current (its panel has no result, so the window
// shows the overview), then the drawing is handed the record.
void show_contrast(MainWindow& w, const contrast::ContrastMatchResult& r) {
    w.tabs->setCurrentIndex(5);
    draw_contrast_plot(*w.canvas, r, w._drag);
}

QString plot_title(QCustomPlot* plot) {
    for (auto* element : plot->plotLayout()->elements(true))
        if (auto* title = qobject_cast<QCPTextElement*>(element)) return title->text();
    return {};
}

QStringList legend_names(QCustomPlot* plot) {
    QStringList names;
    for (int i = 0; i < plot->legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot->legend->item(i)))
            names << item->plottable()->name();
    return names;
}

// Vertical lines of the drawing (the crosshair's own lines left out).
QList<QCPItemStraightLine*> vertical_guides(MainWindow& w) {
    QList<QCPItemStraightLine*> out;
    for (int i = 0; i < w.plot_widget->itemCount(); ++i) {
        auto* line = qobject_cast<QCPItemStraightLine*>(w.plot_widget->item(i));
        if (!line || line == w.canvas->vline() || line == w.canvas->hline()) continue;
        if (line->point1->key() == line->point2->key()) out << line;
    }
    return out;
}

// Graphs drawn as single star-shaped points (the crossing markers).
QList<QCPGraph*> star_markers(QCustomPlot* plot) {
    QList<QCPGraph*> out;
    for (int i = 0; i < plot->graphCount(); ++i) {
        QCPGraph* g = plot->graph(i);
        if (g->scatterStyle().shape() == QCPScatterStyle::ssCustom && g->lineStyle() == QCPGraph::lsNone) out << g;
    }
    return out;
}

// Whether a symbol is painted with an outline: an unset symbol pen falls back to the series' pen.
bool outline_visible(QCPGraph* g) {
    const QPen pen = g->scatterStyle().isPenDefined() ? g->scatterStyle().pen() : g->pen();
    return pen.style() != Qt::NoPen && pen.color().alpha() > 0;
}

QVector<QPointF> curve_points(QCPCurve* curve) {
    QVector<QPointF> pts;
    for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it) pts << QPointF(it->key, it->value);
    return pts;
}

double lin_down(double x) { return 4.0 - 6.0 * x; }    // 4 .. -2
double lin_up(double x) { return 1.0 + 2.0 * x; }      // 1 .. 3
double high_band(double x) { return 10.0 + x; }        // 10 .. 11
double low_band(double x) { return 2.0 * x; }          // 0 .. 2
double touching(double x) { return 2.0 + x; }          // 2 .. 3: touches low_band at 2 only
double constant_one(double) { return 1.0; }
double dip(double x) { return 4.0 * (x - 0.5) * (x - 0.5); }   // 1 .. 0 .. 1, symmetric about 0.5
double steps(double x) { return x < 0.5 ? 0.0 : (x == 0.5 ? 1.0 : 0.0); }   // meets 1 only at x = 0.5
double rising(double x) { return x; }

}  // namespace

class TestContrastPlot : public QObject {
    Q_OBJECT

private slots:
    void tab_without_result_shows_overview() {
        MainWindow w;
        QString overview = plot_title(w.plot_widget);
        w.tabs->setCurrentIndex(5);
        QCOMPARE(plot_title(w.plot_widget), overview);
        QVERIFY(!w._drag.line);
    }

    void curves_titles_legend_and_range() {
        MainWindow w;
        show_contrast(w, synthetic(lin_down, lin_up));
        QCOMPARE(plot_title(w.plot_widget), QString("Contrast Matching (Spin up) - Two-phase linear SLD (volume mixing)"));
        QCOMPARE(w.plot_widget->xAxis->label(), QString("Additive volume fraction"));
        QCOMPARE(w.plot_widget->yAxis->label(), QString("SLD (10^-6 Å^-2)"));
        QCOMPARE(legend_names(w.plot_widget), (QStringList{"A + C (Spin up)", "B + D"}));
        QCOMPARE(w.plot_widget->xAxis->range().lower, -0.05);
        QCOMPARE(w.plot_widget->xAxis->range().upper, 1.05);
        QCOMPARE(w.plot_widget->graph(0)->dataCount(), 201);
        QCOMPARE(w.plot_widget->graph(0)->scatterStyle().shape(), QCPScatterStyle::ssCircle);
        QCOMPARE(w.plot_widget->graph(1)->scatterStyle().shape(), QCPScatterStyle::ssSquare);
        QVERIFY(!outline_visible(w.plot_widget->graph(0)));
        QVERIFY(!outline_visible(w.plot_widget->graph(1)));

        show_contrast(w, synthetic(lin_down, lin_up, contrast::CompositionModel::formula_based));
        QCOMPARE(w.plot_widget->xAxis->label(), QString("Composition fraction"));
    }

    void crossing_markers() {
        // Crossing between samples: 4 - 6x = 1 + 2x at x = 0.375, which is
        // a sample; shift B a little so that the crossing falls between samples.
        MainWindow w;
        auto r = synthetic(lin_down, lin_up);
        for (double& v : r.sld_b) v += 0.001;
        show_contrast(w, r);
        auto guides = vertical_guides(w);
        auto stars = star_markers(w.plot_widget);
        QCOMPARE(guides.size(), 1);
        QCOMPARE(stars.size(), 1);
        const double xc = (3.0 - 0.001) / 8.0;
        QVERIFY(std::abs(guides[0]->point1->key() - xc) < 1e-9);
        QVERIFY(std::abs(stars[0]->data()->constBegin()->key - xc) < 1e-9);
        QVERIFY(std::abs(stars[0]->data()->constBegin()->value - lin_down(xc)) < 1e-9);
        QCOMPARE(guides[0]->pen().style(), Qt::DashLine);
        QCOMPARE(stars[0]->scatterStyle().brush().color(), w._plot_theme_colors().value("text"));
        QVERIFY(!outline_visible(stars[0]));

        // Meeting only at a sample without a sign change: no marker.
        show_contrast(w, synthetic(steps, constant_one));
        QCOMPARE(vertical_guides(w).size(), 0);
        QCOMPARE(star_markers(w.plot_widget).size(), 0);
    }

    void no_overlap_means_no_drag_line() {
        MainWindow w;
        for (auto fb : {high_band, touching}) {
            show_contrast(w, synthetic(low_band, fb));
            QVERIFY(!w._drag.line);
            QCOMPARE(w.plot_widget->graphCount(), 2);   // the two curves only
            for (int i = 0; i < w.plot_widget->itemCount(); ++i) {
                auto* text = qobject_cast<QCPItemText*>(w.plot_widget->item(i));
                QVERIFY(!text || text == w.canvas->coord_label());
            }
        }
    }

    void initial_match_and_text() {
        MainWindow w;
        show_contrast(w, synthetic(lin_down, lin_up));
        QVERIFY(w._drag.line);
        // Overlap of [-2, 4] and [1, 3]; the line starts at pure A's 4.0, clamped to 3.
        QCOMPARE(w._drag.line->lower(), 1.0);
        QCOMPARE(w._drag.line->upper(), 3.0);
        QCOMPARE(w._drag.line->value(), 3.0);
        // SLD 3: A at x = 1/6, B at y = 1.
        QCOMPARE(w._drag.text->text(), QString("A + 16.7% C\nmatches B + 100.0% D\nSLD = 3.0000"));
        QCOMPARE(curve_points(w._drag.left), (QVector<QPointF>{{0, 3}, {1.0 / 6, 3}}));
        QCOMPARE(curve_points(w._drag.middle), (QVector<QPointF>{{1.0 / 6, 3}, {1, 3}}));
        QCOMPARE(curve_points(w._drag.right), (QVector<QPointF>{{1, 3}, {1, 3}}));
        QVERIFY(w._drag.text->position->key() <= 0.98);

        w._drag.line->setValue(2.0);   // A at 1/3, B at 0.5
        QCOMPARE(w._drag.text->text(), QString("A + 33.3% C\nmatches B + 50.0% D\nSLD = 2.0000"));
        QVERIFY(std::abs(w._drag.text->position->key() - 0.52) < 1e-12);
        QCOMPARE(w._drag.text->position->value(), 2.0);

        w._drag.line->setValue(-10.0);   // clamped to the overlap
        QCOMPARE(w._drag.line->value(), 1.0);
    }

    void bridge_stays_on_branch() {
        // B reaches every level in (0, 1) twice; starting at 0.5 the nearest
        // root is kept, so moving the level keeps the bridge on one side.
        MainWindow w;
        show_contrast(w, synthetic(rising, dip));
        QVERIFY(w._drag.line);
        w._drag.line->setValue(0.25);            // B roots 0.25 and 0.75, both 0.25 from 0.5
        const double first = w._drag.prev_y_root;
        w._drag.line->setValue(0.64);            // B roots 0.1 and 0.9
        const double expected = first < 0.5 ? 0.1 : 0.9;
        QVERIFY(std::abs(w._drag.prev_y_root - expected) < 1e-9);
        w._drag.line->setValue(0.16);            // B roots 0.3 and 0.7
        QVERIFY(std::abs(w._drag.prev_y_root - (first < 0.5 ? 0.3 : 0.7)) < 1e-9);
    }

    void redraw_resets_the_line() {
        MainWindow w;
        const auto result = synthetic(lin_down, lin_up);
        show_contrast(w, result);
        w._drag.line->setValue(2.0);
        draw_contrast_plot(*w.canvas, result, w._drag);   // drawn afresh
        QCOMPARE(w._drag.line->value(), 3.0);
        QCOMPARE(w._drag.prev_x_root, 1.0 / 6);
    }

    void mouse_drag_moves_line_to_bound() {
        MainWindow w;
        w.resize(1400, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        ContrastTab* tab = w.contrast_tab;
        widget<QLineEdit>(*tab, "a_formula")->setText("Fe");
        widget<QLineEdit>(*tab, "c_formula")->setText("B[11]4C");
        widget<QLineEdit>(*tab, "b_formula")->setText("Si");
        widget<QComboBox>(*tab, "model_combo")->setCurrentIndex(1);
        w.tabs->setCurrentIndex(5);
        tab->_on_find_match();
        QVERIFY(tab->match_result());
        DragLine* line = w._drag.line;
        QVERIFY(line);
        w.plot_widget->replot();
        const QString before = w._drag.text->text();
        QVERIFY(before.startsWith("Fe + 0.0% B[11]4C\nmatches Si + "));

        QCustomPlot* plot = w.plot_widget;
        const int x = plot->axisRect()->center().x();
        const auto pixel = [&](double v) { return int(std::lround(plot->yAxis->coordToPixel(v))); };
        const double mid = (line->lower() + line->upper()) / 2;
        QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(x, pixel(line->value())));
        QVERIFY(line->dragging());
        QTest::mouseMove(plot, QPoint(x, pixel(mid)));
        QVERIFY(std::abs(line->value() - mid) < 0.05 * (line->upper() - line->lower()));
        QVERIFY(w._drag.text->text() != before);
        QVERIFY(w._drag.text->text().endsWith("SLD = " + QString::number(line->value(), 'f', 4)));
        QCOMPARE(w._drag.middle->dataCount(), 2);
        QCOMPARE(w._drag.middle->data()->constBegin()->value, line->value());

        // Far above the plot: the line stops at the top of the overlap.
        QTest::mouseMove(plot, QPoint(x, plot->axisRect()->top() - 200));
        QCOMPARE(line->value(), line->upper());
        // The match text is kept inside the plot area, also near its right edge.
        plot->replot();
        QVERIFY(w._drag.text->bottomRight->pixelPosition().x() <= plot->axisRect()->right());
        QVERIFY(w._drag.text->bottomLeft->pixelPosition().x() >= plot->axisRect()->left());
        QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(x, plot->axisRect()->top() - 200));
        QVERIFY(!line->dragging());

        // A press away from the line does not grab it.
        const double kept = line->value();
        QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(x, pixel(kept) + 60));
        QVERIFY(!line->dragging());
        QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(x, pixel(kept) + 60));
        QCOMPARE(line->value(), kept);
    }

    void huge_inputs_do_not_break_the_plot() {
        MainWindow w;
        w.tabs->setCurrentIndex(5);
        ContrastTab* tab = w.contrast_tab;
        for (const char* big : {"1e308", "1e-300", "-5"}) {
            widget<QLineEdit>(*tab, "a_formula")->setText("Fe");
            widget<QLineEdit>(*tab, "a_density")->setText(big);
            widget<QLineEdit>(*tab, "a_moment")->setText(big);
            widget<QLineEdit>(*tab, "c_formula")->setText("Ti");
            widget<QLineEdit>(*tab, "c_density")->setText("4.5");
            widget<QLineEdit>(*tab, "b_formula")->setText("Si");
            widget<QLineEdit>(*tab, "b_density")->setText(big);
            widget<QPushButton>(*tab, "find_btn")->click();
            QVERIFY(!widget<QTextEdit>(*tab, "result_text")->toPlainText().isEmpty());
            for (QCPAxis* axis : {w.plot_widget->xAxis, w.plot_widget->yAxis}) {
                QVERIFY(std::isfinite(axis->range().lower) && std::isfinite(axis->range().upper));
            }
            if (w._drag.line) {
                w._drag.line->setValue(w._drag.line->lower());
                w._drag.line->setValue(w._drag.line->upper());
            }
        }
    }

    void clear_falls_back_to_overview() {
        MainWindow w;
        const QString overview = plot_title(w.plot_widget);
        show_contrast(w, synthetic(lin_down, lin_up));
        QVERIFY(plot_title(w.plot_widget).startsWith("Contrast Matching"));
        w.contrast_tab->_on_clear();
        QCOMPARE(plot_title(w.plot_widget), overview);
        QVERIFY(!w._drag.line);
    }
};

QTEST_MAIN(TestContrastPlot)
#include "test_contrast_plot.moc"
