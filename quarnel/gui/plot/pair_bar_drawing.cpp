/*
 * Turns a bilayer or blend result into one common record and draws it as pairs of bars, one pair
 * per kind of SLD, each with a bracket showing the contrast. The drawing builds a list of groups
 * first, and the ranges, bars, brackets and labels all follow from that list. Labels are
 * registered with the canvas, which moves them whenever the view changes, so they may be added
 * before the final ranges are set.
 */
#include "quarnel/gui/plot/pair_bar_drawing.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "quarnel/gui/number_format.h"
#include "quarnel/gui/plot/plot_canvas.h"

namespace {

constexpr double kBarWidth = 0.3;
constexpr double kGroupSpacing = 1.8;
// Bars reach 0.3 either side of the group's centre, so the bracket stands 0.25 clear of them. The
// next group's bars begin at 1.5, which leaves 0.95 for the contrast text.
constexpr double kBracketOffset = 0.55;
constexpr double kCapHalfWidth = 0.03;
constexpr double kBracketLineWidth = 1.5;
const QColor kMaterial1Color(70, 130, 220);
const QColor kMaterial2Color(220, 70, 70);

struct BarGroup {
    QString name;
    double s1;
    double s2;
    double contrast;
};

}  // namespace

// Spin values are optional in this result; a missing one falls back to its nuclear value, so the
// record always holds a number.
PairBarRecord PairBarRecord::from(const bilayer::BilayerResult& r) {
    return PairBarRecord{
        .magnetic = r.magnetic,
        .sld1_nuc = r.sld1_nuc,
        .sld2_nuc = r.sld2_nuc,
        .contrast_nuc = r.contrast_nuc,
        .sld1_up = r.sld1_up.value_or(r.sld1_nuc),
        .sld1_down = r.sld1_down.value_or(r.sld1_nuc),
        .contrast_up = r.contrast_up.value_or(r.contrast_nuc),
        .contrast_down = r.contrast_down.value_or(r.contrast_nuc),
        .l1 = QString::fromStdString(r.l1),
        .l2 = QString::fromStdString(r.l2),
        .xrays = r.probe.is_xray(),
    };
}

// Spin values are plain numbers in this result and need no fallback.
PairBarRecord PairBarRecord::from(const blend::BlendResult& r) {
    return PairBarRecord{
        .magnetic = r.magnetic,
        .sld1_nuc = r.sld1_nuc,
        .sld2_nuc = r.sld2_nuc,
        .contrast_nuc = r.contrast_nuc,
        .sld1_up = r.sld1_up,
        .sld1_down = r.sld1_down,
        .contrast_up = r.contrast_up,
        .contrast_down = r.contrast_down,
        .l1 = QString::fromStdString(r.l1),
        .l2 = QString::fromStdString(r.l2),
        .xrays = r.probe.is_xray(),
    };
}

void draw_pair_bar_plot(PlotCanvas& canvas, const PairBarRecord& r, const QString& title) {
    QCustomPlot* plot_widget = canvas.plot();
    const auto colors = canvas.begin_drawing(DrawingKind::PairBars);
    const QColor text_color = colors.value(QStringLiteral("text"));
    canvas.set_title(title);
    canvas.set_axis_titles(QString(), QString(), QStringLiteral("SLD"), QStringLiteral("10^-6 Å^-2"));

    std::vector<BarGroup> groups{{r.xrays ? QStringLiteral("X-ray SLD") : QStringLiteral("Nuclear SLD"), r.sld1_nuc,
                                  r.sld2_nuc, r.contrast_nuc}};
    // Only the first material's SLD differs between the spin groups; the second keeps its nuclear
    // value in both.
    if (r.magnetic) {
        groups.push_back({QStringLiteral("Spin-up SLD"), r.sld1_up, r.sld2_nuc, r.contrast_up});
        groups.push_back({QStringLiteral("Spin-down SLD"), r.sld1_down, r.sld2_nuc, r.contrast_down});
    }
    // Group centres lie at 0, 1.8 and 3.6.
    const auto group_x = [](std::size_t i) { return kGroupSpacing * static_cast<double>(i); };

    // Ranges: zero always visible, room below the lowest value for the category
    // labels and above the highest for the value labels. Values that are not
    // finite are drawn as they come but left out of the range, so the view stays usable.
    double y_min = 0.0;
    double y_max = 0.0;
    for (const auto& g : groups) {
        for (double v : {g.s1, g.s2}) {
            if (!std::isfinite(v)) continue;
            y_min = std::min(y_min, v);
            y_max = std::max(y_max, v);
        }
    }
    double span = std::max(1e-06, y_max - y_min);
    // The difference of two huge finite values can overflow to infinity, which would make the
    // padding infinite too.
    if (!std::isfinite(span)) span = 1e-06;
    // Values of 6.36 and -0.56 give a span of 6.92 and a pad of 0.692, so y runs from about -2.08
    // to 7.74. Below a span of 2.5 the pad stays at 0.25.
    const double pad = std::max(0.25, 0.1 * span);
    const double x_lo = -0.8;
    // Leaves one unit right of the last bracket for its contrast text: the view ends at 1.55 with
    // one group and at 5.15 with three.
    const double x_hi = group_x(groups.size() - 1) + kBracketOffset + 1.0;
    const double y_lo = std::min(y_min - 2.2 * pad, -1.2 * pad);
    const double y_hi = y_max + 2.0 * pad;

    QVector<double> keys1, keys2, values1, values2;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Shifted by half a bar each way, the two bars meet at the group's centre: 1.65 and 1.95
        // for the second group.
        keys1 << group_x(i) - kBarWidth / 2;
        keys2 << group_x(i) + kBarWidth / 2;
        values1 << groups[i].s1;
        values2 << groups[i].s2;
    }
    const auto add_bars = [plot_widget](const QVector<double>& keys, const QVector<double>& values, const QColor& color) {
        auto* bars = new QCPBars(plot_widget->xAxis, plot_widget->yAxis);
        bars->setWidth(kBarWidth);
        bars->setBaseValue(0.0);
        bars->setBrush(color);
        // The last argument tells QCustomPlot that the keys are already sorted, which holds
        // because group_x grows with the index.
        bars->setData(keys, values, true);
    };
    add_bars(keys1, values1, kMaterial1Color);
    add_bars(keys2, values2, kMaterial2Color);

    QPen bracket_pen(text_color);
    bracket_pen.setWidthF(kBracketLineWidth);
    const auto add_line = [&](double x0, double y0, double x1, double y1) {
        auto* line = new QCPItemLine(plot_widget);
        line->setPen(bracket_pen);
        line->start->setCoords(x0, y0);
        line->end->setCoords(x1, y1);
    };
    // A value label sits centred above a non-negative bar end and below a negative one.
    const auto add_value_label = [&](double x, double value, const QColor& color) {
        // Written as a negation so that a NaN counts as above.
        const bool above = !(value < 0.0);
        auto* item = canvas.add_text_item(format_fixed(value, 4), color, 9, 0.5, above ? 1.0 : 0.0);
        // The offset is a share of the visible y range, so the gap to the bar end looks the same
        // at every zoom.
        canvas.register_data_label(item, x, value, 0.0, above ? 0.015 : -0.015);
    };

    for (std::size_t i = 0; i < groups.size(); ++i) {
        const auto& g = groups[i];
        const double xi = group_x(i);
        add_value_label(xi - kBarWidth / 2, g.s1, kMaterial1Color);
        add_value_label(xi + kBarWidth / 2, g.s2, kMaterial2Color);

        // Sorted, since either material may have the higher SLD and the bracket runs from the
        // lower to the higher.
        const double lo = std::min(g.s1, g.s2);
        const double hi = std::max(g.s1, g.s2);
        const double xd = xi + kBracketOffset;
        add_line(xd, lo, xd, hi);
        add_line(xd - kCapHalfWidth, lo, xd + kCapHalfWidth, lo);
        add_line(xd - kCapHalfWidth, hi, xd + kCapHalfWidth, hi);

        // The number is the record's own contrast, not the bracket's length recomputed.
        auto* delta = canvas.add_text_item(QStringLiteral("Delta=") + format_fixed(g.contrast, 4), text_color, 10, 0.0, 0.5);
        canvas.register_data_label(delta, xd, (lo + hi) / 2.0, 0.015, 0.0);

        auto* category = canvas.add_text_item(g.name, text_color, 10, 0.5, 1.0);
        // Tied to the lower bar end, or to zero when both bars are positive, and 3% of the y range
        // below it.
        canvas.register_data_label(category, xi, std::min(lo, 0.0), 0.0, -0.03);
    }

    // The bars have no legend entries, so the material names are texts in the bars' colours. As
    // view labels they keep their place in the frame during a pan or zoom.
    auto* legend1 = canvas.add_text_item(r.l1, kMaterial1Color, 11, 0.0, 1.0);
    canvas.register_view_label(legend1, 0.03, 0.95);
    auto* legend2 = canvas.add_text_item(r.l2, kMaterial2Color, 11, 0.0, 1.0);
    canvas.register_view_label(legend2, 0.03, 0.87);

    // The category axis shows no tick values: its groups are named by the
    // category labels.
    plot_widget->xAxis->setTickLabels(false);
    // Setting the ranges ends automatic fitting, so finish_drawing keeps them, and each change
    // moves the labels registered above.
    canvas.set_x_range(x_lo, x_hi);
    canvas.set_y_range(y_lo, y_hi);
    canvas.finish_drawing();
}
