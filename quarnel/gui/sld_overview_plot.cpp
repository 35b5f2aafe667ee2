// The SLD overview: every element with SLD data in the complex SLD plane,
// with the selection, the compounds, the composition scans and the search hits
// of the first three panels on top.
#include <QSet>

#include <qcustomplot.h>

#include "quarnel/gui/main_window.h"
#include "quarnel/gui/panels/composition_scan_tab.h"
#include "quarnel/gui/panels/elements_compounds_tab.h"
#include "quarnel/gui/panels/panel_utils.h"
#include "quarnel/gui/panels/search_tab.h"

namespace {

// The imaginary SLD is drawn in 10^-9 Å^-2 so that absorption values of order
// 10^-3 × 10^-6 Å^-2 read as numbers of order 1.
constexpr double kImagScale = 1000.0;

// Line colours of the scan curves, taken in turn.
const QColor kScanColors[] = {
    QColor(128, 0, 128), QColor(255, 165, 0), QColor(139, 69, 19),
    QColor(0, 128, 128), QColor(255, 0, 255), QColor(128, 128, 0),
};

// Adds a graph that shows only circle markers. addGraph() makes the plot the owner, so callers use
// the pointer to set data and name and never delete it. The outline goes into the scatter style
// because the markers take their pen from there.
QCPGraph* add_points(QCustomPlot* plot, double size, const QPen& outline, const QBrush& fill) {
    QCPGraph* graph = plot->addGraph();
    graph->setLineStyle(QCPGraph::lsNone);
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, outline, fill, size));
    graph->setPen(outline);
    return graph;
}

}  // namespace

// Rebuilds three parallel arrays in ELEMENTS order: index i is the same element in sld_re, sld_im
// and sld_labels. The drawing code relies on that, so an element is either appended to all three
// or, without SLD data, to none.
void MainWindow::_build_sld_data() {
    sld_re.clear();
    sld_im.clear();
    sld_labels.clear();
    for (const auto* element : ELEMENTS) {
        if (!element->sld_available()) continue;
        const auto sld = element->element_sld();
        sld_re.append(sld.real);
        sld_im.append(sld.imag);
        sld_labels.append(QString::fromStdString(element->symbol));
    }
}

// Draws from the arrays that _build_sld_data() filled. The order of the blocks is the stacking
// order, since plottables on one layer are painted in the order they are created: elements first,
// then selection, search hits, compounds and scans.
void MainWindow::_draw_sld_plot() {
    const auto colors = _reset_plot();
    _set_plot_title(QStringLiteral("Neutron SLD: Imaginary vs Real"));
    _set_axis_titles(QStringLiteral("Re(SLD)"), QStringLiteral("10^-6 Å^-2"),
                     QStringLiteral("Im(SLD)  (10\u207B\u2079 \u212B\u207B\u00B2)"), QString());

    // Element points.
    QVector<double> element_y(sld_im.size());
    // Stored values stay unscaled; only this copy is multiplied, so 0.002 is drawn at 2. Every
    // other y below needs the same factor to line up with the elements.
    for (int i = 0; i < sld_im.size(); ++i) element_y[i] = kImagScale * sld_im[i];
    QCPGraph* element_graph = add_points(plot_widget, 6, QPen(Qt::NoPen), QBrush(colors.value("element_brush")));
    // The graph sorts its own copy by x, so sld_re and element_y keep element order and can still
    // be indexed together with sld_labels.
    element_graph->setData(sld_re, element_y);
    element_graph->setName(QStringLiteral("Elements"));
    element_graph->addToLegend();

    const auto selection = elements_tab->current_plot_selection();

    // Element labels; the selected element's own label gives way to the red one.
    const QColor muted = colors.value("muted_text");
    for (int i = 0; i < sld_labels.size(); ++i) {
        // The match is by text, so a selection whose label equals no element symbol hides none of
        // the muted labels.
        if (selection && sld_labels[i] == selection->label) continue;
        QCPItemText* label = _add_text_item(sld_labels[i], muted, 8, 0.0, 1.0);
        _register_data_label(label, sld_re[i], element_y[i], 0.004, 0.006);
    }

    // Selected element or isotope.
    if (selection) {
        const QColor red(255, 0, 0);
        const double y = kImagScale * selection->im;
        QCPGraph* point = add_points(plot_widget, 14, QPen(Qt::NoPen), QBrush(red));
        point->setData(QVector<double>{selection->re}, QVector<double>{y});
        point->setName(selection->label);
        point->addToLegend();
        QCPItemText* label = _add_text_item(selection->label, red, 9, 0.0, 1.0, true);
        _register_data_label(label, selection->re, y, 0.004, 0.008);
    }

    // Search hits, in overview order.
    const QStringList& matched = search_tab->matched_symbols;
    if (!matched.isEmpty()) {
        // The set drops duplicate symbols and makes each lookup in the loop cheap.
        const QSet<QString> wanted(matched.begin(), matched.end());
        QVector<double> hit_x;
        QVector<double> hit_y;
        for (int i = 0; i < sld_labels.size(); ++i) {
            if (!wanted.contains(sld_labels[i])) continue;
            hit_x.append(sld_re[i]);
            hit_y.append(element_y[i]);
        }
        if (!hit_x.isEmpty()) {
            // An unfilled ring of 12 leaves the element's dot of 6 visible inside it, and being
            // added later it also shows on the selection's red disc of 14.
            QCPGraph* hits = add_points(plot_widget, 12, QPen(QColor(255, 165, 0), 2), QBrush(Qt::NoBrush));
            hits->setData(hit_x, hit_y);
            // Counts the rings drawn, not the symbols matched: a hit without SLD data has no point
            // here and is left out.
            hits->setName(QStringLiteral("Search (") + QString::number(hit_x.size()) + QLatin1Char(')'));
            hits->addToLegend();
        }
    }

    // Compounds, without legend entries.
    const QColor compound_fill = colors.value("compound_brush");
    const QColor compound_text = colors.value("accent_green");
    for (const PlotPoint& compound : elements_tab->compound_points) {
        const double y = kImagScale * compound.im;
        QCPGraph* point = add_points(plot_widget, 10, QPen(Qt::NoPen), QBrush(compound_fill));
        point->setData(QVector<double>{compound.re}, QVector<double>{y});
        QCPItemText* label = _add_text_item(compound.label, compound_text, 9, 0.0, 1.0);
        _register_data_label(label, compound.re, y, 0.004, 0.006);
    }

    // Composition scans: the points follow the composition, not the x order.
    const auto& curves = comp_scan_tab->scan_curves;
    for (int c = 0; c < curves.size(); ++c) {
        const ScanCurve& curve = curves[c];
        const int n = static_cast<int>(curve.re.size());
        if (n == 0) continue;
        // The colour follows the curve's position in the list, skipped empty curves included. The
        // seventh curve (c = 6) takes the first colour again; the 6 must equal the length of
        // kScanColors.
        const QColor color = kScanColors[c % 6];
        QVector<double> y(n);
        for (int k = 0; k < n; ++k) y[k] = kImagScale * curve.im.value(k);

        // A QCPCurve joins points in the order given, whereas a QCPGraph would sort them by x. The
        // constructor registers it with the plot of the axes, which then owns it.
        auto* line = new QCPCurve(plot_widget->xAxis, plot_widget->yAxis);
        line->setData(curve.re, y);
        line->setPen(QPen(color, 2));
        line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::NoPen), QBrush(color), 4));
        line->setName(curve.label);
        line->addToLegend();

        // The first point is pure component B, the last pure component A.
        QString first_name;
        QString last_name;
        // Splits at the first hyphen: "H2O - D2O" gives last_name "H2O" and first_name "D2O".
        // Without a hyphen both names stay empty and dash is -1, which point_text checks.
        const int dash = curve.label.indexOf(QLatin1Char('-'));
        if (dash >= 0) {
            last_name = curve.label.left(dash).trimmed();
            first_name = curve.label.mid(dash + 1).trimmed();
        }
        const auto point_text = [&](int k, const QString& name) {
            const QString point_label = curve.point_labels.value(k);
            return dash >= 0 ? name + QStringLiteral(", ") + point_label : point_label;
        };
        // Labels only the start, middle and end of the curve; 21 points give indices 0, 10 and 20.
        // The empty-curve check above keeps n - 1 from being negative.
        const struct {
            int index;
            QString text;
        } labels[] = {
            {0, point_text(0, first_name)},
            {n / 2, curve.point_labels.value(n / 2)},
            {n - 1, point_text(n - 1, last_name)},
        };
        for (const auto& [index, text] : labels) {
            QCPItemText* label = _add_text_item(text, color, 8, 0.0, 1.0);
            _register_data_label(label, curve.re[index], y[index], 0.003, 0.005);
        }
    }

    _finish_drawing();
}
