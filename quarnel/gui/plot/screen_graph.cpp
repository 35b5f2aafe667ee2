#include "quarnel/gui/plot/screen_graph.h"

#include <algorithm>
#include <cmath>

#include "quarnel/gui/plot/device_pixels.h"
#include "quarnel/gui/plot/line_thinning.h"

namespace {

// The dashes of a dash pattern laid along a polyline, as the painter's dash
// stroker lays them: lengths in pixels, starting at the pattern's offset,
// going on across the polyline's corners (a dash that turns a corner is one
// polyline, joined there as the pen joins) and starting again after a gap (a
// point that is not a finite number).
QVector<QPolygonF> dashes_along(const QVector<QPointF>& points, const QVector<qreal>& pattern, double offset) {
    QVector<QPolygonF> dashes;
    double period = 0.0;
    for (const qreal length : pattern) period += length;
    if (pattern.size() < 2 || !(period > 0.0)) return dashes;

    int element = 0;
    double left = 0.0;   // what remains of the current pattern element
    bool on = true;
    bool open = false;   // the last dash goes on at the next point
    const auto restart = [&] {
        open = false;
        element = 0;
        on = true;
        left = pattern[0];
        // Step through the offset, as the stroker starts a subpath.
        double skip = std::fmod(offset, period);
        while (skip > 0.0) {
            if (skip < left) {
                left -= skip;
                break;
            }
            skip -= left;
            element = (element + 1) % static_cast<int>(pattern.size());
            on = element % 2 == 0;
            left = pattern[element];
        }
    };
    restart();
    const auto add = [&](const QPointF& from, const QPointF& to) {
        if (open) {
            dashes.last().append(to);
        } else {
            dashes.append(QPolygonF{from, to});
            open = true;
        }
    };
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF a = points[i - 1];
        const QPointF b = points[i];
        if (!is_drawn_point(a) || !is_drawn_point(b)) {
            if (!is_drawn_point(b)) restart();
            continue;
        }
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        const auto at = [&](double t) { return length > 0.0 ? a + (b - a) * (t / length) : a; };
        double t = 0.0;
        while (length - t > left) {
            if (on && left > 0.0) add(at(t), at(t + left));
            open = false;   // the element ends inside this segment
            t += left;
            element = (element + 1) % static_cast<int>(pattern.size());
            on = element % 2 == 0;
            left = pattern[element];
        }
        if (on && length > t) add(at(t), b);
        left -= length - t;
    }
    return dashes;
}

}  // namespace

void ScreenGraph::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const {
    const QPen pen = painter->pen();
    if (pen.style() == Qt::NoPen || pen.color().alpha() == 0 || !paints_device_pixels(painter)) {
        QCPGraph::drawLinePlot(painter, lines);
        return;
    }
    if (pen.style() == Qt::SolidLine) {
        QCPGraph::drawLinePlot(painter, thin_line(lines, UNSEEN_DEVIATION));
        return;
    }
    // The dashes are laid along every point (leaving points out would
    // shorten the line and shift them), then each is drawn through the
    // points of it that show. The pattern is in units of the pen's width (a
    // cosmetic pen counts as 1).
    const double unit = std::max(1.0, pen.widthF());
    QVector<qreal> pattern = pen.dashPattern();
    for (qreal& length : pattern) length *= unit;
    QPen solid = pen;
    solid.setStyle(Qt::SolidLine);
    applyDefaultAntialiasingHint(painter);
    painter->setPen(solid);
    for (const QPolygonF& dash : dashes_along(lines, pattern, pen.dashOffset() * unit))
        painter->drawPolyline(thin_line(dash, UNSEEN_DEVIATION));
    painter->setPen(pen);
}
