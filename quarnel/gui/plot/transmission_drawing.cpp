#include "quarnel/gui/plot/transmission_drawing.h"

#include <qcustomplot.h>

#include <algorithm>
#include <optional>

#include "quarnel/gui/number_format.h"
#include "quarnel/gui/plot/plot_canvas.h"
#include "quarnel/gui/plot/plot_pens.h"
#include "quarnel/gui/plot/screen_graph.h"

namespace {

// The right axis runs a little above full transmission, so that a slab that
// lets nearly everything through is not drawn on the frame.
constexpr double RIGHT_AXIS_TOP = 1.05;

// "λ = 1.798 Å" or "E = 8.048 keV".
QString probe_label(const physics::Probe& probe) {
    if (probe.is_xray()) return QStringLiteral("E = ") + format_general4(probe.value) + QStringLiteral(" keV");
    return QStringLiteral("\u03BB = ") + format_general4(probe.value) + QStringLiteral(" \u212B");
}

}  // namespace

// The canvas's title suffix adds where the record was computed, as for every
// drawing.
QString transmission_title(const TransmissionRecord& record) {
    const QString kind =
        record.probe.is_xray() ? QStringLiteral("X-ray transmission: ") : QStringLiteral("Neutron transmission: ");
    return kind + record.material;
}

void draw_transmission_plot(PlotCanvas& canvas, const TransmissionRecord& record) {
    QCustomPlot* plot = canvas.plot();
    const auto colors = canvas.begin_drawing(DrawingKind::Transmission);
    canvas.set_title(transmission_title(record));
    const bool xray = record.probe.is_xray();
    canvas.set_axis_titles(xray ? QStringLiteral("Energy") : QStringLiteral("Wavelength"),
                           xray ? QStringLiteral("keV") : QStringLiteral("\u212B"), QStringLiteral("SLD"),
                           QStringLiteral("10^-6 \u212B^-2"));
    canvas.set_right_axis(QStringLiteral("Transmission"), 0.0, RIGHT_AXIS_TOP);

    const qsizetype n =
        std::min({record.band.size(), record.re.size(), record.im.size(), record.transmission.size()});
    const QVector<double> x = record.band.first(n);

    QCPGraph* re = new ScreenGraph(plot->xAxis, plot->yAxis);
    re->setData(x, record.re.first(n), true);
    re->setPen(make_pen(colors.value("contrast_line_a"), 2));
    re->setName(QStringLiteral("Re(SLD)"));
    re->addToLegend();

    QCPGraph* im = new ScreenGraph(plot->xAxis, plot->yAxis);
    im->setData(x, record.im.first(n), true);
    im->setPen(make_pen(colors.value("contrast_line_b"), 2, Qt::DashLine));
    im->setName(QStringLiteral("Im(SLD)"));
    im->addToLegend();

    const QColor transmission_color = colors.value("accent_green");
    QCPGraph* t = new ScreenGraph(plot->xAxis, plot->yAxis2);
    t->setData(x, record.transmission.first(n), true);
    t->setPen(make_pen(transmission_color, 2.5));
    t->setName(QStringLiteral("Transmission (t = ") + format_general4(record.thickness_mm) + QStringLiteral(" mm)"));
    t->addToLegend();

    // The program's wavelength or energy: a vertical line, the transmission
    // there as a point on its curve, and a label beside that point, on a
    // backing of the plot's background so that it reads over any line. The
    // label of a probe outside the band stands at the band's nearer end, in
    // the middle of the right axis where the tables give no transmission.
    const double here = record.probe.value;
    const QColor marker_color = colors.value("match_bridge");
    auto* line = new QCPItemStraightLine(plot);
    line->setPen(make_pen(marker_color, 1.5));
    line->setSelectable(false);
    line->point1->setCoords(here, 0.0);
    line->point2->setCoords(here, 1.0);

    const double from = n > 0 ? x.first() : here;
    const double to = n > 0 ? x.last() : here;
    const bool inside = here >= from && here <= to;
    const std::optional<double> t_here = record.transmission_at_probe;
    if (inside && t_here) {
        QCPGraph* point = plot->addGraph(plot->xAxis, plot->yAxis2);
        point->setLineStyle(QCPGraph::lsNone);
        point->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssCircle, NO_OUTLINE, QBrush(marker_color), 9));
        point->setData(QVector<double>{here}, QVector<double>{*t_here});
    }
    QString text = probe_label(record.probe);
    if (t_here)
        text += QStringLiteral(", T = ") + (*t_here < 1e-300 ? QStringLiteral("< 1e-300") : format_general4(*t_here));
    if (!inside) text += QStringLiteral(" (outside the band)");
    const double label_x = std::clamp(here, from, to);
    const double label_y = t_here.value_or(0.5);
    const bool right_half = to > from && label_x > from + 0.6 * (to - from);
    // Below the point when it lies high, above it when low.
    const bool high = label_y > 0.5;
    QCPItemText* label =
        canvas.add_text_item(text, marker_color.lighter(140), 9, right_half ? 1.0 : 0.0, high ? 0.0 : 1.0);
    QColor backing = colors.value("background");
    backing.setAlpha(220);
    label->setBrush(backing);
    label->position->setAxes(plot->xAxis, plot->yAxis2);
    label->position->setCoords(label_x, label_y);
    // The box's padding keeps the text a few pixels off the point and the line.
    label->setPadding(QMargins(right_half ? 4 : 10, high ? 8 : 2, right_half ? 10 : 4, high ? 2 : 8));

    // The three lines may run anywhere across the frame: the legend goes below it.
    canvas.set_legend_below(true);
    canvas.finish_drawing();
}
