#include "quarnel/gui/plot/transmission_drawing.h"

#include <qcustomplot.h>

#include "quarnel/gui/number_format.h"
#include "quarnel/gui/plot/plot_canvas.h"
#include "quarnel/gui/plot/plot_pens.h"

namespace {

// The right axis runs a little above full transmission, so that a slab that
// lets nearly everything through is not drawn on the frame.
constexpr double RIGHT_AXIS_TOP = 1.05;

QString angstrom(double wavelength) { return format_general4(wavelength) + QStringLiteral(" \u212B"); }

}  // namespace

QString transmission_title(const TransmissionRecord& record) {
    QString title = QStringLiteral("Transmission: ") + record.material;
    if (record.wavelength != physics::DEFAULT_WAVELENGTH)
        title += QStringLiteral(" at ") + angstrom(record.wavelength);
    return title;
}

void draw_transmission_plot(PlotCanvas& canvas, const TransmissionRecord& record) {
    QCustomPlot* plot = canvas.plot();
    const auto colors = canvas.begin_drawing(DrawingKind::Transmission);
    canvas.set_title(transmission_title(record));
    canvas.set_axis_titles(QStringLiteral("Wavelength"), QStringLiteral("\u212B"), QStringLiteral("SLD"),
                           QStringLiteral("10^-6 \u212B^-2"));
    canvas.set_right_axis(QStringLiteral("Transmission"), 0.0, RIGHT_AXIS_TOP);

    const qsizetype n = std::min({record.wavelengths.size(), record.re.size(), record.im.size(),
                                  record.transmission.size()});
    const QVector<double> x = record.wavelengths.first(n);

    QCPGraph* re = plot->addGraph(plot->xAxis, plot->yAxis);
    re->setData(x, record.re.first(n), true);
    re->setPen(make_pen(colors.value("contrast_line_a"), 2));
    re->setName(QStringLiteral("Re(SLD)"));
    re->addToLegend();

    QCPGraph* im = plot->addGraph(plot->xAxis, plot->yAxis);
    im->setData(x, record.im.first(n), true);
    im->setPen(make_pen(colors.value("contrast_line_b"), 2, Qt::DashLine));
    im->setName(QStringLiteral("Im(SLD)"));
    im->addToLegend();

    const QColor transmission_color = colors.value("accent_green");
    QCPGraph* t = plot->addGraph(plot->xAxis, plot->yAxis2);
    t->setData(x, record.transmission.first(n), true);
    t->setPen(make_pen(transmission_color, 2.5));
    t->setName(QStringLiteral("Transmission (t = ") + format_general4(record.thickness_mm) + QStringLiteral(" mm)"));
    t->addToLegend();

    // The program's wavelength: a vertical line, the transmission there as a
    // point on its curve, and a label near the bottom of the frame. The label
    // of a wavelength outside the band stands at the band's nearer end.
    const QColor marker_color = colors.value("match_bridge");
    auto* line = new QCPItemStraightLine(plot);
    line->setPen(make_pen(marker_color, 1.5));
    line->setSelectable(false);
    line->point1->setCoords(record.wavelength, 0.0);
    line->point2->setCoords(record.wavelength, 1.0);

    const double from = n > 0 ? x.first() : record.wavelength;
    const double to = n > 0 ? x.last() : record.wavelength;
    const bool inside = record.wavelength >= from && record.wavelength <= to;
    if (inside) {
        QCPGraph* point = plot->addGraph(plot->xAxis, plot->yAxis2);
        point->setLineStyle(QCPGraph::lsNone);
        point->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssCircle, NO_OUTLINE, QBrush(marker_color), 9));
        point->setData(QVector<double>{record.wavelength}, QVector<double>{record.transmission_at_wavelength});
    }
    QString text = QStringLiteral("\u03BB = ") + angstrom(record.wavelength) + QStringLiteral(", T = ") +
                   format_general4(record.transmission_at_wavelength);
    if (!inside) text += QStringLiteral(" (outside the band)");
    const double label_x = std::clamp(record.wavelength, from, to);
    const bool right_half = to > from && label_x > from + 0.6 * (to - from);
    QCPItemText* label = canvas.add_text_item(text, colors.value("text"), 9, right_half ? 1.0 : 0.0, 1.0);
    label->setPadding(right_half ? QMargins(0, 0, 6, 0) : QMargins(6, 0, 0, 0));
    label->setColor(marker_color.lighter(140));
    label->position->setTypeX(QCPItemPosition::ptPlotCoords);
    label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    label->position->setCoords(label_x, 0.97);

    canvas.finish_drawing();
}
