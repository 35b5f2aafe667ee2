#include "quarnel/gui/plot/line_thinning.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "quarnel/gui/plot/device_pixels.h"

namespace {

// The square of the distance of `p` from the segment from `a` to `b`.
double squared_distance_to_segment(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF d = b - a;
    const QPointF v = p - a;
    const double length2 = QPointF::dotProduct(d, d);
    const double t = length2 > 0.0 ? std::clamp(QPointF::dotProduct(v, d) / length2, 0.0, 1.0) : 0.0;
    const QPointF off = v - d * t;
    return QPointF::dotProduct(off, off);
}

}  // namespace

QVector<QPointF> thin_line(const QVector<QPointF>& points, double tolerance) {
    const qsizetype n = points.size();
    if (n <= 2) return points;   // nothing between two ends (most dashes)
    const double tolerance2 = tolerance * tolerance;
    std::vector<char> keep(static_cast<size_t>(n), 0);
    std::vector<std::pair<qsizetype, qsizetype>> pending;
    qsizetype start = 0;
    while (start < n) {
        if (!is_drawn_point(points[start])) {
            keep[start] = 1;
            ++start;
            continue;
        }
        qsizetype end = start;
        while (end + 1 < n && is_drawn_point(points[end + 1])) ++end;
        keep[start] = keep[end] = 1;
        // Each piece between two kept points keeps the point farthest from
        // the segment joining them, if it lies beyond the tolerance, and is
        // split there.
        pending.emplace_back(start, end);
        while (!pending.empty()) {
            const auto [a, b] = pending.back();
            pending.pop_back();
            double farthest = tolerance2;
            qsizetype at = -1;
            for (qsizetype i = a + 1; i < b; ++i) {
                const double distance2 = squared_distance_to_segment(points[i], points[a], points[b]);
                if (distance2 > farthest) {
                    farthest = distance2;
                    at = i;
                }
            }
            if (at < 0) continue;
            keep[at] = 1;
            pending.emplace_back(a, at);
            pending.emplace_back(at, b);
        }
        start = end + 1;
    }
    QVector<QPointF> kept;
    kept.reserve(static_cast<qsizetype>(std::count(keep.begin(), keep.end(), 1)));
    for (qsizetype i = 0; i < n; ++i)
        if (keep[i]) kept.append(points[i]);
    return kept;
}
