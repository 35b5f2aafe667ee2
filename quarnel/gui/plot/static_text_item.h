#pragma once
// A text item of the plot that lays its text out once and paints it from
// that layout, instead of shaping the text again at every repaint. It is
// drawn exactly where and as the plain text item would be drawn.
//
// The layout, and the text painted once into an image, are shared by every
// item with the same text, font, colour and alignment (a drawing rebuilt with
// the same labels reuses them); a repaint copies the image. Painting into a vector
// device (SVG, PDF, printer), a scaled painter (a PNG export at a higher
// resolution), a rotated, boxed or multi-line text takes the plain item's
// own path.
#include <qcustomplot.h>

#include <QImage>
#include <QStaticText>

#include <array>
#include <optional>

class StaticTextItem : public QCPItemText {
public:
    explicit StaticTextItem(QCustomPlot* plot) : QCPItemText(plot) {}

    // What a layout and its images are made for.
    struct LayoutKey {
        QString text;
        QFont font;
        int flags = 0;
        int dpi = 0;
        qreal pixel_ratio = 1.0;
        QRgb color = 0;

        bool operator==(const LayoutKey&) const = default;
        friend size_t qHash(const LayoutKey& key, size_t seed = 0) {
            return qHashMulti(seed, key.text, key.font, key.flags, key.dpi, key.pixel_ratio, key.color);
        }
    };

    // A laid-out text, the rectangle that the plain item computes for it and
    // the text painted once in its colour (with a margin for the glyphs'
    // overhang), which every repaint copies.
    struct LaidOut {
        QStaticText text;
        QRect rect;
        std::array<QImage, 4> ink;   // made when first needed, one for each quarter of a pixel across
        qreal ascent = 0.0;   // from the top of the text to its baseline
    };

protected:
    void draw(QCPPainter* painter) override;

private:
    // The layout this item drew last and what it was made for: a repaint of
    // the same text skips even the shared cache's lookup.
    struct Drawn {
        LayoutKey key;
        LaidOut laid_out;
    };
    std::optional<Drawn> drawn_;
};
