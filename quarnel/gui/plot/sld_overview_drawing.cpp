/*
 * Draws the SLD overview, with the real part across and the scaled imaginary part upwards.
 * Elements come first, then the selection, search hits, compounds and composition scans, each
 * adding its plottables and registering its text labels with the canvas. The element coordinates
 * are computed once and serve the points, their labels and the search rings. Compounds and scans
 * that have no values for the probe are collected on the way and named in a note at the end.
 */
#include "quarnel/gui/plot/sld_overview_drawing.h"

#include <QSet>

#include <qcustomplot.h>

#include "quarnel/gui/plot/plot_canvas.h"
#include "quarnel/gui/plot/symbol_plottables.h"

namespace {

// Line colours of the scan curves, taken in turn.
const QColor kScanColors[] = {
    QColor(128, 0, 128), QColor(255, 165, 0), QColor(139, 69, 19),
    QColor(0, 128, 128), QColor(255, 0, 255), QColor(128, 128, 0),
};

// Makes a graph of unconnected circles. The QCPGraph constructor registers it with the plot of its
// axes, which owns it from then on, so callers only fill it in and must not delete it.
QCPGraph* add_points(QCustomPlot* plot, double size, const QPen& outline, const QBrush& fill) {
    QCPGraph* graph = new SymbolGraph(plot->xAxis, plot->yAxis);
    graph->setLineStyle(QCPGraph::lsNone);
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, outline, fill, size));
    // QCustomPlot takes a symbol pen of style NoPen as unset and falls back to the graph's pen.
    // Giving the graph the same pen keeps its default one from outlining the circles.
    graph->setPen(outline);
    return graph;
}

}  // namespace

// Number of points left unmarked after each marked one. 100 points give 0; 101 give 1, which marks
// 51; 1000 give 9, which marks every tenth, 100 in all. The whole division keeps the marks at 100
// or fewer.
int scan_scatter_skip(int points) { return points > 100 ? (points - 1) / 100 : 0; }

// QCustomPlot paints later plottables of a layer over earlier ones, so the order of the blocks
// below also decides what covers what.
void draw_sld_plot(PlotCanvas& canvas, const OverviewRecord& record) {
    QCustomPlot* plot = canvas.plot();
    const auto colors = canvas.begin_drawing(DrawingKind::Overview);
    canvas.set_title(record.xrays ? QStringLiteral("X-ray SLD: Imaginary vs Real")
                                  : QStringLiteral("Neutron SLD: Imaginary vs Real"));
    canvas.set_axis_titles(QStringLiteral("Re(SLD)"), QStringLiteral("10^-6 Å^-2"),
                           QStringLiteral("Im(SLD)  (10\u207B\u2079 \u212B\u207B\u00B2)"), QString());

    // Element points.
    const QVector<PlotPoint>& elements = record.elements;
    QVector<double> element_x(elements.size());
    QVector<double> element_y(elements.size());
    for (qsizetype i = 0; i < elements.size(); ++i) {
        element_x[i] = elements[i].re;
        // The record holds 10^-6 Å^-2 and the axis is titled in a smaller unit. Every imaginary
        // value drawn here needs this factor, labels included, or it would land at another height
        // than its neighbours.
        element_y[i] = OVERVIEW_IMAG_SCALE * elements[i].im;
    }
    QCPGraph* element_graph = add_points(plot, 6, QPen(Qt::NoPen), QBrush(colors.value("element_brush")));
    // Without the sorted flag the graph sorts its own copy by x; the two arrays keep the element
    // order, which the labels and search hits index by.
    element_graph->setData(element_x, element_y);
    element_graph->setName(QStringLiteral("Elements"));
    element_graph->addToLegend();

    const auto& selection = record.selection;

    // Element labels; the selected element's own label gives way to the red one.
    const QColor muted = colors.value("muted_text");
    for (qsizetype i = 0; i < elements.size(); ++i) {
        // The match is by label text, so a selection whose label equals no element's hides none of
        // them.
        if (selection && elements[i].label == selection->label) continue;
        QCPItemText* label = canvas.add_text_item(elements[i].label, muted, 8, 0.0, 1.0);
        canvas.register_data_label(label, element_x[i], element_y[i], 0.004, 0.006);
    }

    // Selected element or isotope.
    if (selection) {
        const QColor red(255, 0, 0);
        const double y = OVERVIEW_IMAG_SCALE * selection->im;
        QCPGraph* point = add_points(plot, 14, QPen(Qt::NoPen), QBrush(red));
        point->setData(QVector<double>{selection->re}, QVector<double>{y});
        point->setName(selection->label);
        point->addToLegend();
        QCPItemText* label = canvas.add_text_item(selection->label, red, 9, 0.0, 1.0, true);
        canvas.register_data_label(label, selection->re, y, 0.004, 0.008);
    }

    // Search hits, in overview order.
    if (!record.search_hits.isEmpty()) {
        // The set makes each lookup cheap and merges repeated hits; a hit that matches no element
        // is dropped by the loop.
        const QSet<QString> wanted(record.search_hits.begin(), record.search_hits.end());
        QVector<double> hit_x;
        QVector<double> hit_y;
        for (qsizetype i = 0; i < elements.size(); ++i) {
            if (!wanted.contains(elements[i].label)) continue;
            hit_x.append(element_x[i]);
            hit_y.append(element_y[i]);
        }
        if (!hit_x.isEmpty()) {
            // Without a fill the ring leaves the element's own point visible inside it.
            QCPGraph* hits = add_points(plot, 12, QPen(QColor(255, 165, 0), 2), QBrush(Qt::NoBrush));
            hits->setData(hit_x, hit_y);
            // Counts the rings drawn, not the hits passed in: with Fe, Fe and Co as hits and one
            // element point for each symbol, it reads "Search (2)".
            hits->setName(QStringLiteral("Search (") + QString::number(hit_x.size()) + QLatin1Char(')'));
            hits->addToLegend();
        }
    }

    // What cannot be computed for the probe is left out, and named in a note.
    QStringList left_out;

    // Compounds, without legend entries.
    const QColor compound_fill = colors.value("compound_brush");
    const QColor compound_text = colors.value("accent_green");
    for (const PlotPoint& compound : record.compounds) {
        // The reason text doubles as the flag. Leaving here keeps the stale numbers off the plot
        // and puts a line such as "label: reason" in the note.
        if (!compound.unavailable.isEmpty()) {
            left_out.append(compound.label + QStringLiteral(": ") + compound.unavailable);
            continue;
        }
        const double y = OVERVIEW_IMAG_SCALE * compound.im;
        QCPGraph* point = add_points(plot, 10, QPen(Qt::NoPen), QBrush(compound_fill));
        point->setData(QVector<double>{compound.re}, QVector<double>{y});
        QCPItemText* label = canvas.add_text_item(compound.label, compound_text, 9, 0.0, 1.0);
        canvas.register_data_label(label, compound.re, y, 0.004, 0.006);
    }

    // Composition scans: the points follow the composition, not the x order.
    for (qsizetype c = 0; c < record.scans.size(); ++c) {
        const ScanCurve& curve = record.scans[c];
        if (!curve.unavailable.isEmpty()) {
            left_out.append(curve.label + QStringLiteral(": ") + curve.unavailable);
            continue;
        }
        // The shorter list sets the length, so no index below runs past either; an empty scan is
        // skipped because its last index would be -1.
        const int n = static_cast<int>(std::min(curve.re.size(), curve.im.size()));
        if (n == 0) continue;
        // The position counts scans that are left out too, so the others keep their colours when
        // one drops out. The seventh scan starts the six colours again.
        const QColor color = kScanColors[c % 6];
        QVector<double> y(n);
        for (int k = 0; k < n; ++k) y[k] = OVERVIEW_IMAG_SCALE * curve.im[k];

        // A graph would sort the points by x and join them wrongly where the real SLD turns back;
        // a curve numbers them in the order given.
        auto* line = new SymbolCurve(plot->xAxis, plot->yAxis);
        line->setData(curve.re.first(n), y);
        line->setPen(QPen(color, 2));
        line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::NoPen), QBrush(color), 4));
        // A long scan marks about a hundred of its points; the line joins them all.
        line->setScatterSkip(scan_scatter_skip(n));
        line->setName(curve.label);
        line->addToLegend();

        // The first point is pure component B, the last pure component A.
        const auto point_text = [&](int k, const QString& name) {
            // value() returns an empty string past the end of the list, so a scan with too few
            // labels does not fail.
            const QString point_label = curve.point_labels.value(k);
            return name.isEmpty() ? point_label : name + QStringLiteral(", ") + point_label;
        };
        // Start, middle and end are labelled: steps 0, 5 and 10 of an 11-step scan. Only the ends
        // carry a component's name, and only if one was typed.
        const struct {
            int index;
            QString text;
        } labels[] = {
            {0, point_text(0, curve.name_b)},
            {n / 2, curve.point_labels.value(n / 2)},
            {n - 1, point_text(n - 1, curve.name_a)},
        };
        for (const auto& [index, text] : labels) {
            QCPItemText* label = canvas.add_text_item(text, color, 8, 0.0, 1.0);
            canvas.register_data_label(label, curve.re[index], y[index], 0.003, 0.005);
        }
    }

    if (!left_out.isEmpty()) {
        // On a backing of its own, readable over the points behind it.
        QCPItemText* note = canvas.add_note_item(QStringLiteral("Not drawn for this probe:\n") +
                                                     left_out.join(QLatin1Char('\n')),
                                                 colors.value("muted_text"), 9, 0.5, 0.98, 0.5, 1.0);
        QColor backing = colors.value("background");
        // 230 of 255 is about 90 % opaque, so points behind the note show only faintly.
        backing.setAlpha(230);
        note->setBrush(QBrush(backing));
        note->setPen(QPen(colors.value("guide_pen")));
        note->setPadding(QMargins(6, 4, 6, 4));
    }

    canvas.finish_drawing();
}
