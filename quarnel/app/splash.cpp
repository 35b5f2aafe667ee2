/*
 * Paints the splash picture and the application icon with QPainter and wraps them for Qt as a
 * QSplashScreen and a QIcon. The outlines are tables of fractions, x from the left and height up
 * from the base line, which the drawing functions scale to pixels. Each picture function clears a
 * pixmap, opens a painter on it and lends that painter to helpers that restore its state before
 * they return. Pixmaps and fonts need the application object, so create_splash and create_app_icon
 * must run after it exists.
 */
#include "quarnel/app/splash.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QSplashScreen>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// Stepped profile of the splash: a base level with three plateaus.
constexpr std::array<std::pair<double, double>, 16> SPLASH_PROFILE = {{
    {0.0, 0.0}, {0.05, 0.0}, {0.05, 0.23}, {0.17, 0.23}, {0.17, 0.89}, {0.31, 0.89}, {0.31, 0.23}, {0.46, 0.23},
    {0.46, 0.89}, {0.61, 0.89}, {0.61, 0.23}, {0.73, 0.23}, {0.73, 0.89}, {0.84, 0.89}, {0.84, 0.23}, {1.0, 0.23},
}};

// Profile of the icon: two raised blocks on a flat line.
constexpr std::array<std::pair<double, double>, 10> ICON_PROFILE = {{
    {0.0, 0.0}, {0.15, 0.0}, {0.15, 0.55}, {0.38, 0.55}, {0.38, 0.0}, {0.62, 0.0}, {0.62, 0.55}, {0.85, 0.55},
    {0.85, 0.0}, {1.0, 0.0},
}};

// Works on its own copy of the colour, so the shared SPLASH_ constants keep their full opacity.
QColor with_alpha(QColor color, int alpha) {
    color.setAlpha(alpha);
    return color;
}

// Mitred joins keep the corners of the steps sharp; QPen's default bevel would cut them off.
QPen mitre_pen(const QColor& color, double width) {
    QPen pen(color, width);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QFont segoe(int points, QFont::Weight weight = QFont::Normal) {
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(points);
    font.setWeight(weight);
    return font;
}

}  // namespace

// Heights are subtracted from the bottom edge because y grows downwards in Qt. In the splash's
// rectangle (308, 158, 292, 142) the bottom is 300, so the entry {0.17, 0.89} lands at x 357.64, y
// 173.62.
void _draw_sld_profile(QPainter& painter, const QRectF& rect) {
    const double x0 = rect.left();
    const double y_b = rect.top() + rect.height();
    const double w = rect.width();
    const double h = rect.height();
    QPainterPath path;
    for (std::size_t i = 0; i < SPLASH_PROFILE.size(); ++i) {
        const QPointF p(x0 + SPLASH_PROFILE[i].first * w, y_b - SPLASH_PROFILE[i].second * h);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // The wide faint stroke goes first as a glow; the narrow, stronger one must follow to lie on
    // top of it.
    painter.setPen(mitre_pen(with_alpha(SPLASH_ACCENT, 28), 7.0));
    painter.drawPath(path);
    painter.setPen(mitre_pen(with_alpha(SPLASH_ACCENT, 175), 1.8));
    painter.drawPath(path);
    // Only this copy is closed along the bottom. The strokes use the open path, so the right and
    // bottom edges of the area get no outline.
    QPainterPath area = path;
    area.lineTo(x0 + w, y_b);
    area.lineTo(x0, y_b);
    area.closeSubpath();
    painter.fillPath(area, with_alpha(SPLASH_ACCENT, 10));
    painter.restore();
}

QPixmap _make_splash_pixmap() {
    QPixmap pixmap(SPLASH_W, SPLASH_H);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    QLinearGradient gradient(0, 0, 0, SPLASH_H);
    gradient.setColorAt(0.0, SPLASH_BG_TOP);
    gradient.setColorAt(1.0, SPLASH_BG_BOT);
    painter.fillRect(QRect(0, 0, SPLASH_W, SPLASH_H), gradient);

    painter.fillRect(QRect(0, 0, SPLASH_W, 4), SPLASH_ACCENT);

    painter.setPen(QPen(QColor(255, 255, 255, 5), 1));
    for (int x = 40; x <= 600; x += 40) painter.drawLine(QPointF(x, 4), QPointF(x, SPLASH_H));

    _draw_sld_profile(painter, QRectF(308, 158, 292, 142));

    const QFont bold = segoe(54, QFont::Bold);
    const QFont light = segoe(54, QFont::Light);
    const QString first = QString::fromUtf8(SPLASH_TITLE_FIRST_RUN);
    const QString second = QString::fromUtf8(SPLASH_TITLE_SECOND_RUN);
    painter.setFont(bold);
    painter.setPen(SPLASH_ACCENT);
    painter.drawText(QPointF(48, 156), first);
    // Measured with the bold font at the pixmap's own resolution, because the second run starts
    // where the first one ends: at 48 + advance + SPLASH_TITLE_GAP.
    const double advance = QFontMetricsF(bold, &pixmap).horizontalAdvance(first);
    painter.setFont(light);
    painter.setPen(SPLASH_TEXT_MAIN);
    painter.drawText(QPointF(48 + advance + SPLASH_TITLE_GAP, 156), second);

    painter.setPen(QPen(with_alpha(SPLASH_ACCENT, 65), 1));
    painter.drawLine(QPointF(48, 169), QPointF(284, 169));

    painter.setFont(segoe(11));
    painter.setPen(SPLASH_TEXT_DIM);
    painter.drawText(QPointF(50, 197), QStringLiteral("Neutron scattering length density calculator"));

    painter.setFont(segoe(9));
    painter.setPen(SPLASH_TEXT_DIM2);
    painter.drawText(QPointF(48, 324), QStringLiteral("Version 1.0.5"));
    painter.end();
    return pixmap;
}

void _draw_icon_background(QPainter& painter, int size) {
    const double radius = std::max(2.0, 0.14 * size);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(SPLASH_ICON_BG);
    painter.drawRoundedRect(QRectF(0, 0, size, size), radius, radius);
    painter.restore();
}

// Sizes are rounded down to whole pixels. For size 32 and ratio 0.82 the base is 26, the amplitude
// 4 and the margin 2, which leaves a span of 28; a raised block then lies at y 23.8.
void _draw_icon_profile_line(QPainter& painter, int size, double base_ratio) {
    const int base = static_cast<int>(std::floor(base_ratio * size));
    const int amplitude = static_cast<int>(std::floor(0.13 * size));
    const int margin = static_cast<int>(std::floor(0.09 * size));
    const int span = size - 2 * margin;
    QPainterPath path;
    for (std::size_t i = 0; i < ICON_PROFILE.size(); ++i) {
        const QPointF p(margin + ICON_PROFILE[i].first * span, base - ICON_PROFILE[i].second * amplitude);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(mitre_pen(with_alpha(SPLASH_ACCENT, 170), std::max(1.0, 0.025 * size)));
    painter.drawPath(path);
    painter.restore();
}

QPixmap _make_icon_pixmap(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, and the rounded background leaves the corners
    // unpainted, so they have to be cleared here.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    _draw_icon_background(painter, size);

    const QFont font = segoe(std::max(5, static_cast<int>(std::floor(0.37 * size))), QFont::Bold);
    const QString text = QStringLiteral("SLD");
    const int width = QFontMetrics(font, &pixmap).horizontalAdvance(text);
    // Negative when the text is wider than the icon, which then cuts it about equally on both
    // sides.
    const int left = static_cast<int>(std::floor((size - width) / 2.0));
    painter.setFont(font);
    painter.setPen(SPLASH_ACCENT);
    painter.drawText(QPoint(left, static_cast<int>(std::floor(0.6 * size))), text);

    // At 16 pixels the amplitude would be 2 and the blocks would rise only 1.1 pixels, so that
    // size goes without the line.
    if (size >= 32) _draw_icon_profile_line(painter, size, 0.82);
    painter.end();
    return pixmap;
}

QIcon create_app_icon() {
    QIcon icon;
    for (int size : {16, 32, 48, 128, 256}) icon.addPixmap(_make_icon_pixmap(size));
    return icon;
}

// The splash has no parent, so the caller owns it and must delete it.
QSplashScreen* create_splash() {
    auto* splash = new QSplashScreen(_make_splash_pixmap(), Qt::WindowStaysOnTopHint);
    // A splash has no title bar and no taskbar entry: the application icon,
    // installed while it shows, is not sent to the display for it.
    splash->setAttribute(Qt::WA_SetWindowIcon);
    return splash;
}
