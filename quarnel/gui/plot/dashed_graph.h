#pragma once
// A graph whose dashed line is cut into its dashes along the curve and drawn
// as plain line pieces, instead of having the painter stroke the dash pattern
// over the whole polyline: the same dashes, several times faster for curves of
// thousands of points (the transmission plot's Im(SLD) over 2,000 wavelengths).
//
// A solid pen, painting into a vector device (SVG, PDF, printer) or a scaled
// painter (a PNG export at a higher resolution) take QCustomPlot's own path.
#include <qcustomplot.h>

class DashedGraph : public QCPGraph {
public:
    DashedGraph(QCPAxis* key_axis, QCPAxis* value_axis) : QCPGraph(key_axis, value_axis) {}

protected:
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;
};
