#pragma once
// Pens that several drawings share.
#include <QColor>
#include <QPen>

// A pen that draws nothing but counts as set, so that a symbol drawn with it
// has no outline (an unset symbol pen would fall back to the series' own pen).
inline const QPen NO_OUTLINE(QColor(0, 0, 0, 0), 0);

inline QPen make_pen(const QColor& color, double width, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(color);
    pen.setWidthF(width);
    pen.setStyle(style);
    return pen;
}
