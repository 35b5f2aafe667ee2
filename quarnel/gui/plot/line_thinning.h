#pragma once
// The points of a line in screen pixels that its drawing needs.
#include <QPointF>
#include <QVector>

// The points of `points` without those whose leaving out moves the line by no
// more than `tolerance` pixels (every point left out lies that close to the
// line through the points kept). The ends of every run of points and the gaps
// between runs (points that are not finite numbers) are kept.
QVector<QPointF> thin_line(const QVector<QPointF>& points, double tolerance);

// How far, in pixels, a line may move where points are left out without it
// showing: a tenth of a pixel changes no antialiased pixel by more than a
// tenth of its ink.
constexpr double UNSEEN_DEVIATION = 0.1;
