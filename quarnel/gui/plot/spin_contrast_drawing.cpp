/*
 * Draws the spin contrast of element pairs as a scatter map, spin-down across and spin-up upwards,
 * using the services of a PlotCanvas between begin_drawing and finish_drawing. The record's
 * parallel lists are split into magnetic and plain points, each added as its own graph. The
 * largest finite value, the custom pair included, then sets the length of the dashed diagonal and
 * the extent of the view. Labels of strongly asymmetric pairs and the custom pair come after the
 * point clouds.
 */
#include "quarnel/gui/plot/spin_contrast_drawing.h"

#include <QPen>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "quarnel/gui/number_format.h"
#include "quarnel/gui/plot/plot_canvas.h"
#include "quarnel/gui/plot/plot_pens.h"
#include "quarnel/gui/plot/symbol_plottables.h"

void draw_spin_contrast_plot(PlotCanvas& canvas, const SpinPlotRecord& d) {
    QCustomPlot* plot_widget = canvas.plot();
    const auto colors = canvas.begin_drawing(DrawingKind::SpinMap);
    canvas.set_title("Spin Contrast Map: all element pairs");
    canvas.set_axis_titles("|Δ SLD spin-down|", "10^-6 Å^-2", "|Δ SLD spin-up|", "10^-6 Å^-2");

    // The lists are read by a common index, so the shortest one bounds every loop below.
    const std::size_t n =
        std::min({d.delta_up.size(), d.delta_down.size(), d.labels.size(), d.has_magnetic.size()});

    QVector<double> plain_x, plain_y, mag_x, mag_y;
    for (std::size_t i = 0; i < n; ++i) {
        if (d.has_magnetic[i]) {
            mag_x.append(d.delta_down[i]);
            mag_y.append(d.delta_up[i]);
        } else {
            plain_x.append(d.delta_down[i]);
            plain_y.append(d.delta_up[i]);
        }
    }
    // The constructor registers the graph with the plot, which then owns it; nothing here deletes
    // it.
    auto add_points = [&](const QVector<double>& xs, const QVector<double>& ys, const QColor& fill, double size,
                          const QPen& outline, const QString& name) {
        auto* graph = new SymbolGraph(plot_widget->xAxis, plot_widget->yAxis);
        graph->setLineStyle(QCPGraph::lsNone);
        graph->setPen(Qt::NoPen);
        graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, outline, QBrush(fill), size));
        graph->setData(xs, ys);
        graph->setName(name);
        graph->addToLegend();
    };
    // An empty series is skipped, or the legend would name points that are not there.
    if (!plain_x.isEmpty())
        add_points(plain_x, plain_y, QColor(180, 180, 180, 120), 4, NO_OUTLINE, "Non-magnetic pairs");
    if (!mag_x.isEmpty()) add_points(mag_x, mag_y, QColor(220, 70, 70, 200), 6, NO_OUTLINE, "Magnetic pairs");

    // Scale of the view: the largest value over both contrasts and the custom pair.
    // Values that are not finite take no part (they cannot be shown anyway).
    bool any_value = false;
    double hi = 0.0;
    auto collect = [&](double v) {
        if (!std::isfinite(v)) return;
        hi = any_value ? std::max(hi, v) : v;
        any_value = true;
    };
    for (std::size_t i = 0; i < n; ++i) collect(d.delta_down[i]);
    for (std::size_t i = 0; i < n; ++i) collect(d.delta_up[i]);
    if (d.custom_marker) {
        collect(d.custom_marker->delta_down);
        collect(d.custom_marker->delta_up);
    }
    const QColor text_color = colors.value("text");
    if (any_value) {
        // When every contrast is zero the diagonal would shrink to a point; a scale of 1 keeps it
        // visible.
        if (hi <= 0) hi = 1.0;
        auto* diagonal = new QCPCurve(plot_widget->xAxis, plot_widget->yAxis);
        diagonal->setPen(make_pen(colors.value("guide_pen"), 1, Qt::DashLine));
        diagonal->setData(QVector<double>{0.0, 1.1 * hi}, QVector<double>{0.0, 1.1 * hi});
    } else {
        hi = 1.0;
    }

    for (std::size_t i = 0; i < n; ++i) {
        // The negated test also skips pairs whose difference is NaN. A difference equal to the
        // threshold gets no label.
        if (!(std::abs(d.delta_up[i] - d.delta_down[i]) > d.threshold)) continue;
        QCPItemText* label = canvas.add_text_item(QString::fromStdString(d.labels[i]), text_color, 7, 0.0, 1.0);
        canvas.register_data_label(label, d.delta_down[i], d.delta_up[i], 0.004, 0.006);
    }

    if (d.custom_marker) {
        const spin::CustomMarker& m = *d.custom_marker;
        const double cx = m.delta_down;
        const double cy = m.delta_up;
        add_points({cx}, {cy}, QColor(70, 190, 80, 230), 11, make_pen(QColor(20, 110, 30), 1.5), "Custom pair");
        // The foot of the perpendicular on the diagonal is (p, p), p the mean of both contrasts:
        // (4, 2) gives (3, 3).
        const double p = (cx + cy) / 2;
        auto* perpendicular = new QCPCurve(plot_widget->xAxis, plot_widget->yAxis);
        perpendicular->setPen(make_pen(text_color, 1, Qt::DashLine));
        perpendicular->setData(QVector<double>{cx, p}, QVector<double>{cy, p});
        QCPItemText* text = canvas.add_text_item(
            QString::fromStdString(m.label) + "\n|Delta|_perp=" + format_fixed(m.distance_diag, 3), text_color, 9,
            0.0, 1.0);
        canvas.register_data_label(text, cx, cy, 0.015, 0.02);
    }

    if (any_value) {
        // The margin is 8 % of the scale but at least 0.25: a scale of 5 ends the view at 5.4, a
        // scale of 2 at 2.25.
        const double pad = std::max(0.25, 0.08 * hi);
        canvas.set_x_range(0.0, hi + pad);
        canvas.set_y_range(0.0, hi + pad);
    } else {
        canvas.set_x_range(0.0, 1.0);
        canvas.set_y_range(0.0, 1.0);
    }
    canvas.finish_drawing();
}
