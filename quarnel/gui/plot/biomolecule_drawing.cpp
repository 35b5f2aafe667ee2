/*
 * Draws a BiomoleculeRecord against the percentage of D₂O, as SLD lines or as forward scattering,
 * and marks the match points. If a callback is given, a draggable vertical line is added whose
 * moves update its label and then reach the caller. The line and label are kept in a
 * BiomoleculeDrag owned by the caller, which must outlive the line because the connections hold a
 * pointer to it. show_biomolecule_percent moves the same line from outside without calling back.
 */
#include "quarnel/gui/plot/biomolecule_drawing.h"

#include <QSignalBlocker>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "quarnel/gui/number_format.h"
#include "quarnel/gui/plot/drag_line.h"
#include "quarnel/gui/plot/plot_canvas.h"
#include "quarnel/gui/plot/plot_pens.h"

namespace {

using View = BiomoleculeRecord::View;

// Colours of the components in order; the complex is drawn in the text colour.
QColor component_color(const QMap<QString, QColor>& colors, qsizetype index) {
    // Three more colours, repeated from the seventh component on: index 3 and index 6 both give
    // the first of them.
    static const QColor more[] = {QColor(0xc7, 0x7d, 0xff), QColor(0xff, 0x8f, 0xa3), QColor(0x9a, 0xd1, 0xd4)};
    switch (index) {
    case 0: return colors.value("contrast_line_a");
    case 1: return colors.value("contrast_line_b");
    case 2: return colors.value("accent_green");
    default: return more[(index - 3) % 3];
    }
}

// Linear between the two pure solvents: with -0.56 and 6.36, 50 % gives 2.90. The solvent's graph
// is a straight line between the same ends, so match points land on it.
double solvent_at(const BiomoleculeRecord& r, double percent) {
    return r.solvent_h2o + (r.solvent_d2o - r.solvent_h2o) * percent / 100.0;
}

QString percent_label(double percent) { return format_fixed(percent, 1) + QStringLiteral(" % D\u2082O"); }

// Does nothing once the drag state has been emptied, so a late call does no harm.
void place_label(PlotCanvas& canvas, BiomoleculeDrag& drag) {
    if (!drag.line || !drag.label) return;
    drag.label->setText(QLatin1Char(' ') + percent_label(drag.line->value()));
    drag.label->position->setType(QCPItemPosition::ptPlotCoords);
    // setType sets both axes, so the y type must be changed after it. The label then follows the
    // line in x but stays 2 % below the top edge whatever the y range is.
    drag.label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    drag.label->position->setCoords(drag.line->value(), 0.02);
    // Queued, so several moves in a row during a drag share one repaint.
    canvas.plot()->replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace

QString biomolecule_title(const BiomoleculeRecord& record) {
    if (record.view != View::Sld)
        return QStringLiteral("Biomolecules: forward scattering at ") + format_general4(record.concentration) +
               QStringLiteral(" mg/mL");
    return record.xrays ? QStringLiteral("Biomolecules: X-ray SLD (no D\u2082O dependence)")
                        : QStringLiteral("Biomolecules: SLD and match points");
}

void draw_biomolecule_plot(PlotCanvas& canvas, const BiomoleculeRecord& record, BiomoleculeDrag& drag,
                           std::function<void(double)> on_percent) {
    QCustomPlot* plot = canvas.plot();
    const auto colors = canvas.begin_drawing(DrawingKind::Biomolecule);
    // Clears what the previous drawing left, so without a callback the state stays empty and
    // show_biomolecule_percent does nothing.
    drag = BiomoleculeDrag{};
    canvas.set_title(biomolecule_title(record));
    switch (record.view) {
    case View::Sld: canvas.set_axis_titles("D\u2082O in the solvent", "%", "SLD", "10^-6 \u212B^-2"); break;
    case View::Intensity: canvas.set_axis_titles("D\u2082O in the solvent", "%", "I(0)", "cm^-1"); break;
    case View::RootIntensity: canvas.set_axis_titles("D\u2082O in the solvent", "%", "\u221AI(0)", "cm^-1/2"); break;
    }
    const QColor text = colors.value("text");
    const QVector<double> ends{0.0, 100.0};

    if (record.view == View::Sld) {
        auto* solvent = plot->addGraph();
        // Two points are enough for a straight line; the final true tells QCustomPlot that the
        // keys are already sorted.
        solvent->setData(ends, {record.solvent_h2o, record.solvent_d2o}, true);
        solvent->setPen(make_pen(colors.value("guide_pen"), 2.5));
        solvent->setName(QStringLiteral("Solvent"));
        solvent->addToLegend();
    }
    qsizetype index = 0;
    for (const BiomoleculeLine& m : record.molecules) {
        // The index advances only for components, so a complex between two of them does not use up
        // a colour.
        const QColor color = m.complex ? text : component_color(colors, index++);
        auto* graph = plot->addGraph();
        graph->setPen(make_pen(color, m.complex ? 2.5 : 2.0, m.complex ? Qt::DashLine : Qt::SolidLine));
        graph->setName(m.name);
        graph->addToLegend();
        if (record.view == View::Sld) {
            graph->setData(ends, {m.sld_h2o, m.sld_d2o}, true);
        } else {
            // A copy, as the roots must not alter the record. Values below 0 are raised to 0
            // first, since their root would be NaN.
            QVector<double> values = m.intensity;
            if (record.view == View::RootIntensity)
                for (double& v : values) v = std::sqrt(std::max(0.0, v));
            // Both vectors are cut to the shorter length, so each percentage keeps its own value.
            graph->setData(record.percents.first(std::min(record.percents.size(), values.size())),
                           values.first(std::min(record.percents.size(), values.size())), true);
        }
        // The match point where it lies in the range drawn: on the solvent's
        // line in the SLD view, at zero intensity in the others.
        if (!m.match_percent || *m.match_percent < 0.0 || *m.match_percent > 100.0) continue;
        const double at = *m.match_percent;
        const double y = record.view == View::Sld ? solvent_at(record, at) : 0.0;
        auto* point = plot->addGraph();
        point->setLineStyle(QCPGraph::lsNone);
        point->setPen(Qt::NoPen);
        point->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(text, 1.5), QBrush(color), 9));
        point->setData(QVector<double>{at}, QVector<double>{y}, true);
        // Beside the point, on the side that keeps it inside the plot, and a
        // little below it, where the line it matches has passed.
        const bool left = at > 80.0;
        QCPItemText* label = canvas.add_text_item(format_fixed(at, 1) + QStringLiteral(" %"), color, 9,
                                                  left ? 1.0 : 0.0, 0.0);
        canvas.register_data_label(label, at, y, left ? -0.015 : 0.015, -0.01);
    }

    canvas.set_x_range(0.0, 100.0);
    if (on_percent) {
        drag.line = new DragLine(plot, record.percent, 0.0, 100.0, make_pen(colors.value("match_bridge"), 1.5),
                                 Qt::Vertical);
        canvas.adopt(drag.line);
        drag.label = canvas.add_text_item(QString(), colors.value("match_bridge"), 9, 0.0, 0.0);
        drag.label->setTextAlignment(Qt::AlignLeft);
        BiomoleculeDrag* state = &drag;
        PlotCanvas* on = &canvas;
        // The line is the context object, so the connection ends with it. on_percent is moved into
        // the lambda and is empty afterwards.
        QObject::connect(drag.line, &DragLine::positionChanged, drag.line,
                         [on, state, on_percent = std::move(on_percent)](double percent) {
                             place_label(*on, *state);
                             on_percent(percent);
                         });
        // The state describes the line's drawing only as long as the line lives.
        QObject::connect(drag.line, &QObject::destroyed, on, [state] { *state = BiomoleculeDrag{}; });
        // The line got its first value before the signal was connected, so the label is placed by
        // hand once.
        place_label(canvas, drag);
    }
    canvas.set_legend_below(true);
    canvas.finish_drawing();
}

void show_biomolecule_percent(PlotCanvas& canvas, BiomoleculeDrag& drag, double percent) {
    // A value from outside does not pull the line away while the user drags it.
    if (!drag.line || drag.line->dragging() || drag.line->value() == percent) return;
    {
        // Without this block, setValue could call on_percent and send the value back to where it
        // came from. The blocked signal would also have moved the label, so place_label is called
        // directly below.
        const QSignalBlocker quiet(drag.line);
        drag.line->setValue(percent);
    }
    place_label(canvas, drag);
}
