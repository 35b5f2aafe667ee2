/*
 * Draws reflectivity curves or SLD depth profiles on a canvas, one graph per curve, with a short
 * way for records that differ from the last one only in their numbers. A layout key kept as a
 * property of the plot tells the two cases apart. When it matches, the existing graphs get new
 * data and keep their pens, legend and axes; otherwise the drawing is built between begin_drawing
 * and finish_drawing. Both ways take their values from curve_values by index, so graph i has to
 * stand for curve i.
 */
#include "quarnel/gui/plot/reflectivity_drawing.h"

#include <qcustomplot.h>

#include <cmath>
#include <limits>
#include <memory>

#include "quarnel/gui/plot/plot_canvas.h"
#include "quarnel/gui/plot/plot_pens.h"

namespace {

using View = ReflectivityRecord::View;
using Channel = ReflectivityCurve::Channel;

// The colour of a contrast, by its place among those shown.
QColor contrast_color(const QMap<QString, QColor>& colors, int index) {
    // Contrasts from the fifth on take these in turn: index 4 gives the first, 6 the last and 7
    // the first again. The index must not be negative, as its remainder would be too.
    static const QColor more[] = {QColor(0xc7, 0x7d, 0xff), QColor(0xff, 0x8f, 0xa3), QColor(0x9a, 0xd1, 0xd4)};
    switch (index) {
    case 0: return colors.value("contrast_line_a");
    case 1: return colors.value("match_bridge");
    case 2: return colors.value("accent_green");
    case 3: return colors.value("contrast_line_b");
    default: return more[(index - 4) % 3];
    }
}

// Spin channels of one contrast share its colour and differ in their line.
Qt::PenStyle channel_style(Channel channel) {
    switch (channel) {
    case Channel::Unpolarised:
    case Channel::PlusPlus: return Qt::SolidLine;
    case Channel::MinusMinus: return Qt::DashLine;
    case Channel::PlusMinus: return Qt::DotLine;
    case Channel::MinusPlus: return Qt::DashDotLine;
    }
    return Qt::SolidLine;
}

// Puts the value axis on a logarithmic or a linear scale; true when it changed.
bool use_log_axis(QCustomPlot* plot, bool log) {
    QCPAxis* axis = plot->yAxis;
    const bool is_log = axis->scaleType() == QCPAxis::stLogarithmic;
    // The result tells the caller whether the visible range must be fitted again, so an axis
    // already on the right scale reports false and keeps its ticker.
    if (is_log == log) return false;
    axis->setScaleType(log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    if (log) {
        auto ticker = QSharedPointer<QCPAxisTickerLog>::create();
        ticker->setLogBase(10);
        // Eight subticks between two powers of ten fall on their multiples 2 to 9.
        ticker->setSubTickCount(8);
        axis->setTicker(ticker);
        // Exponent format with typeset powers; precision 0 drops the mantissa, so a tick reads 10
        // to a power, not 1 times it.
        axis->setNumberFormat(QStringLiteral("eb"));
        axis->setNumberPrecision(0);
    } else {
        // The logarithmic ticker and format would stay on the axis otherwise; these are
        // QCustomPlot's defaults.
        axis->setTicker(QSharedPointer<QCPAxisTicker>::create());
        axis->setNumberFormat(QStringLiteral("gb"));
        axis->setNumberPrecision(6);
    }
    return true;
}

}  // namespace

QString reflectivity_title(const ReflectivityRecord& record) {
    QString title;
    switch (record.view) {
    case View::Reflectivity: title = QStringLiteral("Reflectivity"); break;
    case View::RQ4: title = QStringLiteral("Reflectivity \u00D7 Q\u2074"); break;
    case View::Profile: title = QStringLiteral("SLD profile"); break;
    }
    if (record.xrays) title = QStringLiteral("X-ray ") + title.at(0).toLower() + title.mid(1);
    if (record.polarised && !record.xrays) title += QStringLiteral(" (polarised neutrons)");
    if (record.view != View::Profile && !record.resolution_pending) {
        // Resolution per point takes precedence over the common fraction. A fraction of 0.025 adds
        // ", dQ/Q 2.5 %", and zero adds nothing.
        if (record.dq_per_point)
            title += QStringLiteral(", dQ of each point");
        else if (record.dq_over_q > 0.0)
            title += QStringLiteral(", dQ/Q ") + QString::number(record.dq_over_q * 100.0, 'g', 4) + QStringLiteral(" %");
    }
    return title;
}

namespace {

// What the plottables of a drawing stand for: the view and the curves' names.
// A record with the same layout is drawn by giving the graphs new data.
QString layout_key(const ReflectivityRecord& record) {
    // The unit separator that joins the parts keeps neighbouring names from running together. Pens
    // are not part of the key: a record with equal names keeps those of the last full drawing.
    QStringList key{QString::number(static_cast<int>(record.view)), record.xrays ? QStringLiteral("x") : QStringLiteral("n")};
    if (record.view == View::Profile)
        for (const SldProfileCurve& c : record.profiles) key << c.name;
    else
        for (const ReflectivityCurve& c : record.curves) key << c.name;
    return key.join(QChar(0x1f));
}

// Until it is first set, the property reads as an empty string, which equals no key because each
// key starts with the view's number.
const char* const LAYOUT_PROPERTY = "reflectivity_layout";

// The values a graph shows: R, R·Q⁴, or the SLD; on a logarithmic axis the
// values that are not positive leave a gap.
void curve_values(const ReflectivityRecord& record, qsizetype index, QVector<double>& values) {
    // The profile's axis is linear, so zero and negative SLDs are passed on as they are.
    if (record.view == View::Profile) {
        values = record.profiles[index].sld;
        return;
    }
    // QCustomPlot breaks a graph's line at NaN, whereas zero or a negative value has no place on a
    // logarithmic axis.
    constexpr double gap = std::numeric_limits<double>::quiet_NaN();
    const QVector<double>& r = record.curves[index].r;
    values.resize(r.size());
    for (qsizetype i = 0; i < r.size() && i < record.q.size(); ++i) {
        double v = r[i];
        // At Q = 0.1 the factor is 0.0001, so R = 0.01 becomes 0.000001; at Q = 0 the product is 0
        // and leaves a gap.
        if (record.view == View::RQ4) v *= std::pow(record.q[i], 4);
        values[i] = v > 0.0 ? v : gap;
    }
}

}  // namespace

void draw_reflectivity_plot(PlotCanvas& canvas, const ReflectivityRecord& record) {
    QCustomPlot* plot = canvas.plot();
    const QString key = layout_key(record);
    const int count = static_cast<int>(record.view == View::Profile ? record.profiles.size() : record.curves.size());
    // The drawing kind guards against a key left from before another drawing, and the two counts
    // ensure that the plot holds these graphs and no other plottable, so graph(i) below exists.
    if (canvas.kind() == DrawingKind::Reflectivity && plot->property(LAYOUT_PROPERTY).toString() == key &&
        plot->graphCount() == count && plot->plottableCount() == count) {
        // A step of a drag: the same curves with new values.
        const QVector<double>& x = record.view == View::Profile ? record.depth : record.q;
        // One buffer serves all the curves, since setData copies the values into the graph.
        QVector<double> values;
        for (int i = 0; i < count; ++i) {
            curve_values(record, i, values);
            // The last argument declares the keys sorted and spares a sort on each step; it relies
            // on q and depth being ascending.
            plot->graph(i)->setData(x, values, true);
        }
        if (canvas.title() != reflectivity_title(record) + canvas.title_suffix()) canvas.set_title(reflectivity_title(record));
        canvas.apply_auto_fit();
        // A queued replot runs once from the event loop, however many steps of the drag asked for
        // it before.
        plot->replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    const auto colors = canvas.begin_drawing(DrawingKind::Reflectivity);
    plot->setProperty(LAYOUT_PROPERTY, key);
    canvas.set_title(reflectivity_title(record));
    const bool profile = record.view == View::Profile;
    // The change is remembered here but acted on only after finish_drawing, when the graphs have
    // their data.
    const bool rescaled = use_log_axis(plot, !profile);
    const QString sld_axis = record.xrays ? QStringLiteral("X-ray SLD") : QStringLiteral("SLD");
    switch (record.view) {
    case View::Reflectivity: canvas.set_axis_titles("Q", "\u212B^-1", "R", ""); break;
    case View::RQ4: canvas.set_axis_titles("Q", "\u212B^-1", "R\u00B7Q\u2074", "\u212B^-4"); break;
    case View::Profile: canvas.set_axis_titles("Depth", "\u212B", sld_axis, "10^-6 \u212B^-2"); break;
    }

    QVector<double> values;
    for (qsizetype i = 0; i < (profile ? record.profiles.size() : record.curves.size()); ++i) {
        auto* graph = plot->addGraph();
        curve_values(record, i, values);
        if (profile) {
            const SldProfileCurve& curve = record.profiles[i];
            // Nuclear and "+" profiles are solid and "−" profiles dashed, so spin states of one
            // contrast share a colour.
            graph->setPen(make_pen(contrast_color(colors, curve.contrast), 2.0,
                                   curve.spin < 0 ? Qt::DashLine : Qt::SolidLine));
            graph->setName(curve.name);
            graph->setData(record.depth, values, true);
        } else {
            const ReflectivityCurve& curve = record.curves[i];
            graph->setPen(make_pen(contrast_color(colors, curve.contrast), 2.0, channel_style(curve.channel)));
            graph->setName(curve.name);
            graph->setData(record.q, values, true);
        }
        graph->addToLegend();
    }
    canvas.set_legend_below(true);
    canvas.finish_drawing();
    // A new scale moves the axis's range as a pan would: the view is fitted anew.
    if (rescaled) canvas.fit_view();
}
