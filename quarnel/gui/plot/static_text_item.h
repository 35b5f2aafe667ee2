#pragma once
// A text item of the plot that lays its text out once and paints it from
// that layout, instead of shaping the text again at every repaint. It is
// drawn exactly where and as the plain text item would be drawn.
//
// The layout is shared by every item with the same text, font and alignment
// (a drawing rebuilt with the same labels reuses it). Painting into a vector
// device (SVG, PDF, printer), a scaled painter (a PNG export at a higher
// resolution), a rotated, boxed or multi-line text takes the plain item's
// own path.
#include <qcustomplot.h>

class StaticTextItem : public QCPItemText {
public:
    explicit StaticTextItem(QCustomPlot* plot) : QCPItemText(plot) {}

protected:
    void draw(QCPPainter* painter) override;
};
