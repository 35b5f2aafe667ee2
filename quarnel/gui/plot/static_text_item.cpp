#include "quarnel/gui/plot/static_text_item.h"

#include <QHash>
#include <QPaintEngine>
#include <QStaticText>

#include <cmath>

namespace {

// A laid-out text and the rectangle that the plain item computes for it.
struct LaidOutText {
    QStaticText text;
    QRect rect;
};

// Layouts by text, font, alignment and resolution. Labels repeat between
// drawings (element symbols, pair names), so the cache is kept across them;
// it is emptied when it grows past a bound that no drawing reaches.
constexpr qsizetype kMaxCachedTexts = 20000;

QHash<QString, LaidOutText>& layout_cache() {
    static QHash<QString, LaidOutText> cache;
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
    const QString key = mText + QChar(0) + font.key() + QChar(0) + QString::number(flags) + QChar(0) +
                        QString::number(painter->device()->logicalDpiY());
    QHash<QString, LaidOutText>& cache = layout_cache();
    auto found = cache.constFind(key);
    if (found == cache.constEnd()) {
        if (cache.size() >= kMaxCachedTexts) cache.clear();
        LaidOutText laid_out;
        laid_out.rect = painter->fontMetrics().boundingRect(0, 0, 0, 0, flags, mText);
        laid_out.text.setText(mText);
        laid_out.text.setTextFormat(Qt::PlainText);
        laid_out.text.setPerformanceHint(QStaticText::AggressiveCaching);
        laid_out.text.prepare(QTransform(), font);
        found = cache.insert(key, laid_out);
    }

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

    const QTransform previous = painter->transform();
    painter->setTransform(transform);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(mainColor()));
    painter->drawStaticText(text_rect.topLeft(), found->text);
    painter->setTransform(previous);
}
