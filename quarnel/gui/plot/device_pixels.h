#pragma once
// What the plot's cheaper drawings (cached symbols, thinned and dash-by-dash
// lines) ask of a painter before they take their shortcut.
#include <QPaintEngine>
#include <qcustomplot.h>

#include <cmath>

// True when the painter draws onto raster pixels one to one (the screen or an
// unscaled image), not into a vector device (SVG, PDF, printer) or at a scale
// (a PNG export at a higher resolution).
inline bool paints_device_pixels(QCPPainter* painter) {
    const QPaintEngine* engine = painter->paintEngine();
    return engine && engine->type() == QPaintEngine::Raster && !painter->modes().testFlag(QCPPainter::pmVectorized) &&
           painter->transform().type() <= QTransform::TxTranslate;
}

// A point of a line that is drawn; one that is not a finite number is a gap.
inline bool is_drawn_point(const QPointF& point) { return std::isfinite(point.x()) && std::isfinite(point.y()); }
