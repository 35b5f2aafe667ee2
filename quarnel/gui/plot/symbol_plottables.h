#pragma once
// Point series whose circle symbols are painted from a small pixmap drawn
// once per style, instead of an antialiased ellipse per point. The pixmap is
// drawn at the nearest half pixel of each point, so the circles look the
// same as the ellipses would.
//
// Painting into a vector device (SVG, PDF, printer) or a scaled painter (a
// PNG export at a higher resolution) and every symbol other than a circle
// take QCustomPlot's own path, so exports keep true circles and every point.
#include <qcustomplot.h>

// A graph (points in key order, or without a line) with cached symbols.
class SymbolGraph : public QCPGraph {
public:
    SymbolGraph(QCPAxis* key_axis, QCPAxis* value_axis) : QCPGraph(key_axis, value_axis) {}

protected:
    void drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters,
                         const QCPScatterStyle& style) const override;
};

// A parametric curve (points in their own order) with cached symbols. On
// screen its line leaves out the points that lie within a tenth of a pixel of
// the line through the others (line_thinning.h), which cost a stroke each.
class SymbolCurve : public QCPCurve {
public:
    SymbolCurve(QCPAxis* key_axis, QCPAxis* value_axis) : QCPCurve(key_axis, value_axis) {}

protected:
    void drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& points,
                         const QCPScatterStyle& style) const override;
    void drawCurveLine(QCPPainter* painter, const QVector<QPointF>& lines) const override;
};
