#pragma once
// A graph whose line is drawn on screen through the points that show: the
// points within a tenth of a pixel of the line through the others are left
// out (a smooth curve of 2,000 points is stroked as a few hundred), and a
// dashed line is cut into its dashes along the curve and drawn as plain line
// pieces, instead of having the painter stroke the dash pattern over the
// whole polyline: the same line and dashes, several times faster for the
// transmission plot's curves over 2,000 wavelengths.
//
// Painting into a vector device (SVG, PDF, printer) or a scaled painter (a
// PNG export at a higher resolution) takes QCustomPlot's own path.
#include <qcustomplot.h>

class ScreenGraph : public QCPGraph {
public:
    ScreenGraph(QCPAxis* key_axis, QCPAxis* value_axis) : QCPGraph(key_axis, value_axis) {}

protected:
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;
};
