#include "quarnel/gui/plot/symbol_plottables.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "quarnel/gui/plot/device_pixels.h"
#include "quarnel/gui/plot/line_thinning.h"

namespace {

// One circle symbol drawn into a pixmap with its centre at (c + dx, c + dy)
// device-independent pixels, c the pixmap's half side and dx, dy 0 or 0.5.
struct SymbolPixmap {
    QPixmap pixmap;
    double centre = 0.0;
};

QString style_key(const QCPScatterStyle& style, const QPen& pen, double ratio, int half_x, int half_y) {
    return QString::number(style.size()) + QLatin1Char('|') + QString::number(pen.color().rgba()) +
           QLatin1Char('|') + QString::number(pen.widthF()) + QLatin1Char('|') +
           QString::number(static_cast<int>(pen.style())) + QLatin1Char('|') +
           QString::number(style.brush().color().rgba()) + QLatin1Char('|') +
           QString::number(static_cast<int>(style.brush().style())) + QLatin1Char('|') + QString::number(ratio) +
           QLatin1Char('|') + QString::number(half_x) + QString::number(half_y);
}

SymbolPixmap symbol_pixmap(const QCPScatterStyle& style, const QPen& pen, double ratio, int half_x,
                                  int half_y) {
    static QHash<QString, SymbolPixmap> cache;
    const QString key = style_key(style, pen, ratio, half_x, half_y);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd()) return *found;
    if (cache.size() > 256) cache.clear();   // styles are few; a bound all the same

    const double outline = pen.style() == Qt::NoPen ? 0.0 : std::max(1.0, pen.widthF());
    const int side = static_cast<int>(std::ceil(style.size() + outline)) + 3;
    SymbolPixmap symbol;
    symbol.centre = std::floor(side / 2.0);
    symbol.pixmap = QPixmap(static_cast<int>(std::ceil(side * ratio)), static_cast<int>(std::ceil(side * ratio)));
    symbol.pixmap.setDevicePixelRatio(ratio);
    symbol.pixmap.fill(Qt::transparent);
    QPainter painter(&symbol.pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(pen);
    painter.setBrush(style.brush());
    const double radius = style.size() / 2.0;
    painter.drawEllipse(QPointF(symbol.centre + 0.5 * half_x, symbol.centre + 0.5 * half_y), radius, radius);
    painter.end();
    cache.insert(key, symbol);
    return symbol;
}

// Paints the circles from the pixmaps; false when this painter or symbol
// needs QCustomPlot's own drawing.
bool draw_cached_circles(QCPPainter* painter, const QVector<QPointF>& points, const QCPScatterStyle& style,
                         const QPen& series_pen) {
    if (!paints_device_pixels(painter) || style.shape() != QCPScatterStyle::ssCircle) return false;
    const QPen pen = style.isPenDefined() ? style.pen() : series_pen;
    const double ratio = painter->device()->devicePixelRatioF();
    const QPointF shift(painter->transform().dx(), painter->transform().dy());
    // The four placements of this style's pixmap, fetched as they are needed.
    SymbolPixmap variants[2][2];
    for (const QPointF& point : points) {
        // Whole pixels and the nearest half pixel of the device position.
        const QPointF at = point + shift;
        const double fx = std::floor(at.x() * 2.0 + 0.5) / 2.0;
        const double fy = std::floor(at.y() * 2.0 + 0.5) / 2.0;
        const int half_x = std::floor(fx) != fx ? 1 : 0;
        const int half_y = std::floor(fy) != fy ? 1 : 0;
        SymbolPixmap& symbol = variants[half_x][half_y];
        if (symbol.pixmap.isNull()) symbol = symbol_pixmap(style, pen, ratio, half_x, half_y);
        painter->drawPixmap(QPointF(std::floor(fx) - symbol.centre, std::floor(fy) - symbol.centre) - shift,
                            symbol.pixmap);
    }
    return true;
}

}  // namespace

void SymbolGraph::drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters,
                                  const QCPScatterStyle& style) const {
    if (!draw_cached_circles(painter, scatters, style, mPen)) QCPGraph::drawScatterPlot(painter, scatters, style);
}

void SymbolCurve::drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& points,
                                  const QCPScatterStyle& style) const {
    if (!draw_cached_circles(painter, points, style, mPen)) QCPCurve::drawScatterPlot(painter, points, style);
}

void SymbolCurve::drawCurveLine(QCPPainter* painter, const QVector<QPointF>& lines) const {
    if (!paints_device_pixels(painter) || lines.size() < 3) {
        QCPCurve::drawCurveLine(painter, lines);
        return;
    }
    // The points that do not show are left out: a curve of 100,000 points
    // is stroked as the few thousand that differ.
    QCPCurve::drawCurveLine(painter, thin_line(lines, UNSEEN_DEVIATION));
}
