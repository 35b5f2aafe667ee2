/*
 * Draws two SLD curves over a fraction, stars their crossings and adds a horizontal line whose SLD
 * is turned back into one fraction per curve. The draw function starts the canvas afresh, adds the
 * curves and stars, and fills the caller's DragState only where the curves share a range of SLDs.
 * It then runs the update step once, and each later move of the line runs it again through
 * positionChanged. The state keeps its own copy of the result, so dragging needs nothing more from
 * the caller.
 */
#include "quarnel/gui/plot/contrast_drawing.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QPen>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "quarnel/core/sampling.h"
#include "quarnel/gui/contrast_words.h"
#include "quarnel/gui/number_format.h"
#include "quarnel/gui/plot/drag_line.h"
#include "quarnel/gui/plot/plot_canvas.h"
#include "quarnel/gui/plot/plot_pens.h"

namespace {

// A filled five-pointed star, scaled by the scatter style (size 6 = path scale).
QPainterPath star_path() {
    QPainterPath path;
    constexpr double outer = 3.0;
    constexpr double inner = outer * 0.42;
    // Ten corners, 36 degrees apart, alternate between radius 3 and 1.26. The first angle is -90
    // degrees, which points up because painter y grows downwards.
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const QPointF p(r * std::cos(angle), r * std::sin(angle));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QVector<double> to_qvector(const std::vector<double>& v) { return QVector<double>(v.begin(), v.end()); }

// Smallest and largest finite value; no value when there is none.
std::optional<std::pair<double, double>> finite_extent(const std::vector<double>& v) {
    std::optional<std::pair<double, double>> out;
    for (double d : v) {
        // A NaN taken as the first value would stay in both bounds, since comparisons with it are
        // false.
        if (!std::isfinite(d)) continue;
        if (!out)
            out = std::pair{d, d};
        else
            out = std::pair{std::min(out->first, d), std::max(out->second, d)};
    }
    return out;
}

double fit_text_x(QCustomPlot* plot_widget, QCPItemText* item, double x) {
    // The text stands right of the bridge; near the right end of the view
    // it is moved left just enough to stay readable inside the plot area.
    const QRect area = plot_widget->axisRect()->rect();
    // Before the first layout the area has no width, so there is nothing to fit into.
    if (area.width() <= 0) return x;
    const QFontMetrics metrics(item->font());
    // boundingRect, unlike horizontalAdvance, measures the widest line of a text with line breaks;
    // 4 spare pixels are added.
    const int width = metrics.boundingRect(QRect(), Qt::AlignLeft, item->text()).width() + 4;
    const double px = plot_widget->xAxis->coordToPixel(x);
    if (px + width <= area.right()) return x;
    // With an area from 50 to 450 and a text 120 wide, a start at pixel 400 moves to 330. A text
    // wider than the area starts at its left edge.
    return plot_widget->xAxis->pixelToCoord(std::max<double>(area.left(), area.right() - width));
}

}  // namespace

void draw_contrast_plot(PlotCanvas& canvas, const contrast::ContrastMatchResult& result, DragState& drag) {
    QCustomPlot* plot_widget = canvas.plot();
    const auto colors = canvas.begin_drawing(DrawingKind::Contrast);
    // The previous line was already deleted by begin_drawing, which emptied its state, so the
    // state may be filled only after this point. The result passed in must therefore not be one
    // that only the state keeps alive.
    drag = DragState{};
    const contrast::ContrastMatchResult& r = result;
    // X-rays have no spin channels: the curves are the X-ray SLDs.
    const QString spin = r.probe.is_xray() ? QStringLiteral("X-ray SLD") : spin_channel_text(r.spin);

    canvas.set_title("Contrast Matching (" + spin + ") - " + composition_model_text(r.model));
    canvas.set_axis_titles(r.model == contrast::CompositionModel::two_phase ? "Additive volume fraction"
                                                                           : "Composition fraction",
                           "",
                     "SLD", "10^-6 Å^-2");

    // The shortest of the three lengths bounds every index and copy below: 101, 101 and 99 samples
    // give 99.
    const std::size_t n = std::min({r.x.size(), r.sld_a.size(), r.sld_b.size()});
    const std::vector<double> xs(r.x.begin(), r.x.begin() + n);
    const std::vector<double> sa(r.sld_a.begin(), r.sld_a.begin() + n);
    const std::vector<double> sb(r.sld_b.begin(), r.sld_b.begin() + n);

    const QColor color_a = colors.value("contrast_line_a");
    const QColor color_b = colors.value("contrast_line_b");
    auto* curve_a = plot_widget->addGraph();
    curve_a->setData(to_qvector(xs), to_qvector(sa));
    curve_a->setPen(make_pen(color_a, 2));
    curve_a->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, NO_OUTLINE, QBrush(color_a), 5));
    curve_a->setName(QString::fromStdString(r.label_a) + " (" + spin + ")");
    // The canvas turns automatic legend entries off, so each curve enters by hand and the star
    // graphs stay out.
    curve_a->addToLegend();

    auto* curve_b = plot_widget->addGraph();
    curve_b->setData(to_qvector(xs), to_qvector(sb));
    curve_b->setPen(make_pen(color_b, 2));
    curve_b->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, NO_OUTLINE, QBrush(color_b), 5));
    curve_b->setName(QString::fromStdString(r.label_b));
    curve_b->addToLegend();

    // Crossings: a sign change of sld_a - sld_b between neighbouring samples.
    const QColor text_color = colors.value("text");
    // Size 18 scales the path by 18 / 6, giving an outer radius of 9 pixels.
    const QCPScatterStyle star(star_path(), NO_OUTLINE, QBrush(text_color), 18);
    // Written as i + 1 < n because n - 1 would wrap round for an empty, unsigned n.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double d0 = sa[i] - sb[i];
        const double d1 = sa[i + 1] - sb[i + 1];
        // The negated test also skips a pair whose product is NaN. Opposite signs keep d1 - d0
        // from being zero in the division below.
        if (!(d0 * d1 < 0)) continue;
        // Zero of the straight line through both differences: 0.4 at x = 0.50 and -0.6 at 0.51
        // give 0.504.
        const double xc = xs[i] - d0 * (xs[i + 1] - xs[i]) / (d1 - d0);
        const double sc = sampling::interpolate(xs, sa, xc);
        auto* guide = new QCPItemStraightLine(plot_widget);
        guide->setPen(make_pen(colors.value("guide_pen"), 1, Qt::DashLine));
        guide->setSelectable(false);
        // Two points with the same x make the endless line vertical; their y values only set its
        // direction.
        guide->point1->setCoords(xc, 0.0);
        guide->point2->setCoords(xc, 1.0);
        auto* marker = plot_widget->addGraph();
        marker->setLineStyle(QCPGraph::lsNone);
        marker->setPen(Qt::NoPen);
        marker->setScatterStyle(star);
        marker->setData(QVector<double>{xc}, QVector<double>{sc});
    }

    // The drag line lives only where both curves reach the same SLD values.
    const auto ext_a = finite_extent(sa);
    const auto ext_b = finite_extent(sb);
    if (ext_a && ext_b) {
        const double overlap_min = std::max(ext_a->first, ext_b->first);
        const double overlap_max = std::min(ext_a->second, ext_b->second);
        // Curves covering 1.0 to 6.4 and 3.0 to 8.0 give a line bounded by 3.0 and 6.4. Ranges
        // that are apart or only touch give no line, and the state stays empty.
        if (overlap_max > overlap_min) {
            const double start = std::isfinite(r.sld_a0) ? std::clamp(r.sld_a0, overlap_min, overlap_max) : overlap_min;
            // The view's x range first: the match text is fitted into it.
            canvas.set_x_range(-0.05, 1.05);
            drag.result = std::make_shared<const contrast::ContrastMatchResult>(result);
            drag.line = new DragLine(plot_widget, start, overlap_min, overlap_max,
                                     make_pen(text_color, 1.5, Qt::DashLine));
            // Adopted, the line is deleted at the next begin_drawing before the plottables are
            // cleared. Its destroyed signal thus empties the state while the three segments still
            // exist, and no pointer to a removed segment remains.
            canvas.adopt(drag.line);
            auto make_segment = [&](const QColor& c, double width) {
                auto* seg = new QCPCurve(plot_widget->xAxis, plot_widget->yAxis);
                seg->setPen(make_pen(c, width, Qt::DashLine));
                seg->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
                return seg;
            };
            drag.left = make_segment(text_color, 1);
            drag.middle = make_segment(colors.value("match_bridge"), 2);
            drag.right = make_segment(text_color, 1);
            drag.text = canvas.add_text_item("", text_color, 9, 0.0, 1.0);
            drag.text->setTextAlignment(Qt::AlignLeft);
            drag.prev_x_root = 0.5;
            drag.prev_y_root = 0.5;
            // Both lambdas hold bare pointers, so the state and the canvas must outlive the line.
            DragState* state = &drag;
            PlotCanvas* on = &canvas;
            QObject::connect(drag.line, &DragLine::positionChanged, drag.line,
                             [on, state] { update_drag_match(*on, *state); });
            // The state describes the line's drawing only as long as the line lives.
            QObject::connect(drag.line, &QObject::destroyed, on, [state] { *state = DragState{}; });
            // Shows the match before any drag. It has to come after the segments and the text are
            // set, or the update returns at once.
            update_drag_match(canvas, drag);
        }
    }

    // Needed here too for curves without a drag line. It ends automatic fitting of x, so
    // finish_drawing fits at most the y axis.
    canvas.set_x_range(-0.05, 1.05);
    canvas.finish_drawing();
}

void update_drag_match(PlotCanvas& canvas, DragState& drag) {
    // An empty state is normal: the curves share no range, or the line has been deleted.
    if (!drag.line || !drag.left || !drag.middle || !drag.right || !drag.text || !drag.result) return;
    const contrast::ContrastMatchResult& r = *drag.result;
    QCustomPlot* plot_widget = canvas.plot();

    // Empties the segments and the text but keeps the objects, so that the next step with a match
    // can fill them again.
    auto clear_match = [&] {
        drag.left->data()->clear();
        drag.middle->data()->clear();
        drag.right->data()->clear();
        drag.text->setText("");
        plot_widget->replot(QCustomPlot::rpQueuedReplot);
    };

    const double target = drag.line->value();
    const std::size_t n = std::min({r.x.size(), r.sld_a.size(), r.sld_b.size()});
    const std::span<const double> xs(r.x.data(), n);
    const auto roots_a = contrast::roots_from_curve(xs, std::span<const double>(r.sld_a.data(), n), target);
    const auto roots_b = contrast::roots_from_curve(xs, std::span<const double>(r.sld_b.data(), n), target);
    // The fraction chosen at the previous step goes in with the candidates, as a curve may reach
    // one SLD at several fractions.
    const auto x_frac = contrast::pick_root(roots_a, drag.prev_x_root);
    const auto y_frac = contrast::pick_root(roots_b, drag.prev_y_root);
    if (!x_frac || !y_frac) {
        clear_match();
        return;
    }
    // Stored before the range check, so a root outside 0 to 1 also becomes the reference for the
    // next step. A step without roots leaves both references as they were.
    drag.prev_x_root = *x_frac;
    drag.prev_y_root = *y_frac;
    const bool inside = *x_frac >= 0 && *x_frac <= 1 && *y_frac >= 0 && *y_frac <= 1;
    if (!inside) {
        clear_match();
        return;
    }

    // Fractions 0.25 and 0.60 give side pieces from 0 to 0.25 and from 0.60 to 1, with the bridge
    // between them.
    const double x0 = std::min(*x_frac, *y_frac);
    const double x1 = std::max(*x_frac, *y_frac);
    drag.left->setData(QVector<double>{0.0, x0}, QVector<double>{target, target});
    drag.middle->setData(QVector<double>{x0, x1}, QVector<double>{target, target});
    drag.right->setData(QVector<double>{x1, 1.0}, QVector<double>{target, target});

    // The percentages come from the unsorted fractions: x0 and x1 no longer tell which curve they
    // belong to.
    const QString text = QString::fromStdString(r.a_formula) + " + " + format_fixed(*x_frac * 100, 1) + "% " +
                         QString::fromStdString(r.add_a_formula) + "\nmatches " +
                         QString::fromStdString(r.b_formula) + " + " + format_fixed(*y_frac * 100, 1) + "% " +
                         QString::fromStdString(r.add_b_formula) + "\nSLD = " + format_fixed(target, 4);
    // Set before the position, because fit_text_x measures the text the item holds.
    drag.text->setText(text);
    drag.text->position->setCoords(fit_text_x(plot_widget, drag.text, std::min(x1 + 0.02, 0.98)), target);
    plot_widget->replot(QCustomPlot::rpQueuedReplot);
}
