#include "quarnel/gui/plot/static_text_item.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QStaticText>

#include <cmath>
#include <utility>

namespace {

using LaidOutText = StaticTextItem::LaidOut;

// Layouts by text, font, alignment and resolution. Labels repeat between
// drawings (element symbols, pair names), so the cache is kept across them;
// it is emptied when it grows past a bound that no drawing reaches.
constexpr qsizetype kMaxCachedTexts = 20000;

// Room around a text's box in its image for glyphs that reach past the box.
constexpr int kInkMargin = 2;
// Glyphs are placed across to a quarter of a pixel.
constexpr int kQuarters = 4;

using LayoutKey = StaticTextItem::LayoutKey;

QHash<LayoutKey, LaidOutText>& layout_cache() {
    static QHash<LayoutKey, LaidOutText> cache;
    return cache;
}

bool paints_plainly(QCPPainter* painter) {
    const QPaintEngine* engine = painter->paintEngine();
    return engine && engine->type() == QPaintEngine::Raster && !painter->modes().testFlag(QCPPainter::pmVectorized) &&
           painter->transform().type() <= QTransform::TxTranslate;
}

bool draws_box(const QPen& pen, const QBrush& brush) {
    return (brush.style() != Qt::NoBrush && brush.color().alpha() != 0) ||
           (pen.style() != Qt::NoPen && pen.color().alpha() != 0);
}

}  // namespace

void StaticTextItem::draw(QCPPainter* painter) {
    if (!paints_plainly(painter) || !qFuzzyIsNull(mRotation) || mText.contains(QLatin1Char('\n')) ||
        draws_box(mainPen(), mainBrush())) {
        QCPItemText::draw(painter);
        return;
    }
    const QFont font = mainFont();
    painter->setFont(font);
    const int flags = Qt::TextDontClip | static_cast<int>(mTextAlignment);
    const int dpi = painter->device()->logicalDpiY();
    const qreal pixel_ratio = painter->device()->devicePixelRatioF();
    const QColor color = mainColor();
    LayoutKey key{mText, font, flags, dpi, pixel_ratio, color.rgba()};
    if (!drawn_ || drawn_->key != key) {
        QHash<LayoutKey, LaidOutText>& cache = layout_cache();
        auto found = cache.constFind(key);
        if (found == cache.constEnd()) {
            if (cache.size() >= kMaxCachedTexts) cache.clear();
            LaidOutText laid_out;
            laid_out.rect = painter->fontMetrics().boundingRect(0, 0, 0, 0, flags, mText);
            laid_out.text.setText(mText);
            laid_out.text.setTextFormat(Qt::PlainText);
            laid_out.text.setPerformanceHint(QStaticText::AggressiveCaching);
            laid_out.text.prepare(QTransform(), font);
            laid_out.ascent = QFontMetricsF(font, painter->device()).ascent();
            found = cache.insert(key, laid_out);
        }
        drawn_ = Drawn{std::move(key), *found};
    }
    LaidOutText* found = &drawn_->laid_out;

    // The same geometry as the plain item: the text box placed by the
    // position's alignment around the item's position.
    const QPointF pos = position->pixelPosition();
    QTransform transform = painter->transform();
    transform.translate(pos.x(), pos.y());
    QRect text_rect = found->rect;
    QRect box = text_rect.adjusted(-mPadding.left(), -mPadding.top(), mPadding.right(), mPadding.bottom());
    const QPointF box_pos = getTextDrawPoint(QPointF(0, 0), box, mPositionAlignment);
    text_rect.moveTopLeft(box_pos.toPoint() + QPoint(mPadding.left(), mPadding.top()));
    box.moveTopLeft(box_pos.toPoint());
    const int clip_pad = static_cast<int>(std::ceil(mainPen().widthF()));
    const QRect bounds = box.adjusted(-clip_pad, -clip_pad, clip_pad, clip_pad);
    if (!transform.mapRect(bounds).intersects(painter->transform().mapRect(clipRect()))) return;

    // Where the text would be drawn: across, glyphs are placed to a quarter
    // of a pixel, so the image holds the text at the quarter that this place
    // needs; down, the baseline lands on the row that drawing the text there
    // would round it to.
    const QPointF at = transform.map(QPointF(text_rect.topLeft()));
    const double quarters = std::round(at.x() * kQuarters);
    const double column = std::floor(quarters / kQuarters);
    const auto quarter = static_cast<std::size_t>(quarters - column * kQuarters);
    QImage& ink = found->ink[quarter];
    if (ink.isNull()) {
        // The text painted once at this quarter, at the device's pixel ratio.
        const QSize size = found->rect.size() + QSize(2 * kInkMargin + 1, 2 * kInkMargin);
        ink = QImage(size * pixel_ratio, QImage::Format_ARGB32_Premultiplied);
        ink.setDevicePixelRatio(pixel_ratio);
        ink.fill(Qt::transparent);
        QPainter ink_painter(&ink);
        ink_painter.setFont(font);
        ink_painter.setPen(QPen(color));
        ink_painter.drawStaticText(QPointF(kInkMargin + static_cast<double>(quarter) / kQuarters, kInkMargin),
                                   found->text);
        ink_painter.end();
        // The shared layout keeps the image for the other items with this text.
        auto shared = layout_cache().find(drawn_->key);
        if (shared != layout_cache().end()) shared->ink[quarter] = ink;
    }
    const double row = std::round(at.y() + found->ascent) - std::round(kInkMargin + found->ascent);
    const QTransform previous = painter->transform();
    painter->resetTransform();
    painter->drawImage(QPointF(column - kInkMargin, row), ink);
    painter->setTransform(previous);
}
