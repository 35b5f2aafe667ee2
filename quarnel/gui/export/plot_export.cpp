/*
 * Draws the canvas's plot into a PNG, SVG or PDF file, or onto the clipboard. export_plot opens
 * the target, recolours the live plot if a white background is asked for, renders it in the chosen
 * format, and commits the file only if that worked. The recolouring acts on the plot shown on
 * screen, so PrintColors records an undo step for the colours it changes and runs them when its
 * scope ends. The background is the exception: it comes back through the canvas's theme.
 */
#include "quarnel/gui/export/plot_export.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <qcustomplot.h>

#include <functional>
#include <vector>

#include "quarnel/gui/plot/plot_canvas.h"

namespace {

// Recolours the drawing for print (dark on white) and puts every colour back
// when it goes out of scope.
class PrintColors {
public:
    // Old values are read before the setters run and captured by copy in the undo step. The plot's
    // objects are captured as pointers, so they must not be removed while this object lives. When
    // inactive, restore_ stays empty and the destructor does nothing.
    PrintColors(QCustomPlot* plot, bool active) : plot_(plot) {
        if (!active) return;
        const QColor ink(20, 24, 30);
        const QColor grey(90, 98, 108);
        // The background comes back with the theme (the canvas applies it).
        plot->setBackground(Qt::white);
        for (QCPAxis* axis : {plot->xAxis, plot->yAxis, plot->yAxis2}) {
            const QPen base = axis->basePen(), tick = axis->tickPen(), sub = axis->subTickPen();
            const QColor tick_label = axis->tickLabelColor(), label = axis->labelColor();
            const QPen grid = axis->grid()->pen(), zero = axis->grid()->zeroLinePen();
            restore_.push_back([=] {
                axis->setBasePen(base);
                axis->setTickPen(tick);
                axis->setSubTickPen(sub);
                axis->setTickLabelColor(tick_label);
                axis->setLabelColor(label);
                axis->grid()->setPen(grid);
                axis->grid()->setZeroLinePen(zero);
            });
            axis->setBasePen(QPen(ink, 1));
            axis->setTickPen(QPen(ink, 1));
            axis->setSubTickPen(QPen(ink, 1));
            axis->setTickLabelColor(ink);
            axis->setLabelColor(ink);
            axis->grid()->setPen(QPen(QColor(0, 0, 0, 40), 1));
            axis->grid()->setZeroLinePen(QPen(QColor(0, 0, 0, 40), 1));
        }
        QCPLegend* legend = plot->legend;
        const QColor legend_text = legend->textColor();
        const QBrush legend_brush = legend->brush();
        const QPen legend_border = legend->borderPen();
        restore_.push_back([=] {
            legend->setTextColor(legend_text);
            legend->setBrush(legend_brush);
            legend->setBorderPen(legend_border);
        });
        legend->setTextColor(ink);
        legend->setBrush(QColor(255, 255, 255, 230));
        legend->setBorderPen(QPen(grey, 1));
        // The recursive listing also reaches titles inside nested layouts. Titles take the ink
        // colour whatever they had, unlike the items below, which go through on_white.
        for (auto* element : plot->plotLayout()->elements(true)) {
            if (auto* title = qobject_cast<QCPTextElement*>(element)) {
                const QColor color = title->textColor();
                restore_.push_back([=] { title->setTextColor(color); });
                title->setTextColor(ink);
            }
        }
        // Light greys of the drawing (the theme's text, muted text, guide and
        // element colours: texts, lines, marks and their fills) become dark
        // enough to read on white; coloured marks keep their colour.
        for (int i = 0; i < plot->itemCount(); ++i) {
            QCPAbstractItem* item = plot->item(i);
            if (auto* text = qobject_cast<QCPItemText*>(item)) {
                const QColor color = text->color();
                // A colour that stays the same needs neither a change nor an undo step.
                if (on_white(color) == color) continue;
                restore_.push_back([=] { text->setColor(color); });
                text->setColor(on_white(color));
            } else if (auto* line = qobject_cast<QCPItemStraightLine*>(item)) {
                recolor_pen(line->pen(), [line](const QPen& p) { line->setPen(p); });
            } else if (auto* segment = qobject_cast<QCPItemLine*>(item)) {
                recolor_pen(segment->pen(), [segment](const QPen& p) { segment->setPen(p); });
            }
        }
        for (int i = 0; i < plot->plottableCount(); ++i) {
            QCPAbstractPlottable* plottable = plot->plottable(i);
            recolor_pen(plottable->pen(), [plottable](const QPen& p) { plottable->setPen(p); });
            // Graphs and curves have a scatter style with a pen and brush of its own, which
            // changing the line pen does not reach.
            if (auto* graph = qobject_cast<QCPGraph*>(plottable))
                recolor_scatter(graph->scatterStyle(), [graph](const QCPScatterStyle& s) { graph->setScatterStyle(s); });
            else if (auto* curve = qobject_cast<QCPCurve*>(plottable))
                recolor_scatter(curve->scatterStyle(), [curve](const QCPScatterStyle& s) { curve->setScatterStyle(s); });
        }
    }

    // Undo runs backwards, so if something was changed twice its first saved state wins. The
    // immediate replot brings the old colours back to the screen and is skipped when nothing was
    // changed.
    ~PrintColors() {
        for (auto it = restore_.rbegin(); it != restore_.rend(); ++it) (*it)();
        if (!restore_.empty()) plot_->replot(QCustomPlot::rpImmediateRefresh);
    }

    // A copy would run the same undo steps a second time.
    PrintColors(const PrintColors&) = delete;
    PrintColors& operator=(const PrintColors&) = delete;

private:
    // A grey that is light on the theme's dark background, darkened for white
    // paper (its transparency kept); any other colour as it is.
    static QColor on_white(const QColor& c) {
        // Grey (200, 200, 200) has saturation 0 and lightness 0.78 and becomes the ink colour;
        // (140, 140, 140) with 0.55 becomes the mid grey; red (220, 60, 60) with saturation 0.73
        // stays. Both results map to themselves, the first by its saturation of 0.33 and the
        // second by its lightness of 0.39, so a second pass changes nothing.
        if (c.saturationF() >= 0.25 || c.lightnessF() <= 0.45) return c;
        QColor dark = c.lightnessF() > 0.7 ? QColor(20, 24, 30) : QColor(90, 98, 108);
        dark.setAlpha(c.alpha());
        return dark;
    }

    // The setter is passed in because the item classes and plottables share no common one. It is
    // taken by value, as the undo step keeps it long after this call returns.
    void recolor_pen(const QPen& pen, std::function<void(const QPen&)> set) {
        if (pen.style() == Qt::NoPen || on_white(pen.color()) == pen.color()) return;
        restore_.push_back([=] { set(pen); });
        QPen dark = pen;
        // Works on a copy of the pen, so width and dash pattern stay.
        dark.setColor(on_white(pen.color()));
        set(dark);
    }

    void recolor_scatter(const QCPScatterStyle& style, std::function<void(const QCPScatterStyle&)> set) {
        QCPScatterStyle dark = style;
        // A style without a pen of its own draws with the plottable's pen, which has been dealt
        // with already. Setting one here would end that link.
        if (style.isPenDefined() && style.pen().style() != Qt::NoPen) {
            QPen pen = style.pen();
            pen.setColor(on_white(pen.color()));
            dark.setPen(pen);
        }
        if (style.brush().style() != Qt::NoBrush) {
            QBrush brush = style.brush();
            brush.setColor(on_white(brush.color()));
            dark.setBrush(brush);
        }
        if (dark.pen() == style.pen() && dark.brush() == style.brush()) return;
        restore_.push_back([=] { set(style); });
        set(dark);
    }

    QCustomPlot* plot_;
    // Undo steps in the order of the changes; empty means there is nothing to put back.
    std::vector<std::function<void()>> restore_;
};

bool render_svg(QCustomPlot* plot, QIODevice* device, const PlotExportOptions& options) {
    QSvgGenerator svg;
    svg.setOutputDevice(device);
    svg.setSize(plot->size());
    // View box and size are equal, so one SVG unit is one pixel of the widget.
    svg.setViewBox(QRect(QPoint(0, 0), plot->size()));
    svg.setTitle(QStringLiteral("Quarnel plot"));
    svg.setDescription(options.provenance.join(QLatin1Char('\n')));
    QCPPainter painter;
    if (!painter.begin(&svg)) return false;
    plot->toPainter(&painter, plot->width(), plot->height());
    // Ending the painter finishes the output, so its result counts as part of the rendering.
    return painter.end();
}

bool render_pdf(QCustomPlot* plot, QIODevice* device, const PlotExportOptions& options) {
    QPdfWriter pdf(device);
    pdf.setCreator(options.provenance.join(QStringLiteral("; ")));
    pdf.setTitle(QStringLiteral("Quarnel plot"));
    pdf.setResolution(96);
    // Without margins the paint area is the whole page, which the scaling below relies on.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The widget's pixel size is taken as points. The exact match keeps Qt from swapping it for a
    // standard paper size that is nearly the same.
    pdf.setPageSize(QPageSize(QSizeF(plot->width(), plot->height()), QPageSize::Point, QString(),
                              QPageSize::ExactMatch));
    QCPPainter painter;
    if (!painter.begin(&pdf)) return false;
    // Each call switches on one more mode and leaves the other on. Without cached pixmaps, labels
    // go into the PDF as drawing commands.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    // Page points are 1/72 inch, the plot is laid out in 1/96 inch pixels.
    const QRectF page = pdf.pageLayout().paintRectPixels(pdf.resolution());
    // A plot 800 pixels wide gets a page of 800 points, which is about 1067 pixels at 96 dpi, so
    // the factor is about 1.33 and the drawing fills the page.
    painter.scale(page.width() / plot->width(), page.height() / plot->height());
    plot->toPainter(&painter, plot->width(), plot->height());
    return painter.end();
}

}  // namespace

PlotFileFormat plot_format_for(const QString& path) {
    // Only what follows the last dot counts: "fit.v2.PDF" is a PDF, "fit.svg.bak" falls back to
    // PNG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg")) return PlotFileFormat::Svg;
    if (suffix == QLatin1String("pdf")) return PlotFileFormat::Pdf;
    return PlotFileFormat::Png;
}

QString export_plot(PlotCanvas& canvas, const QString& path, const PlotExportOptions& options) {
    QCustomPlot* plot = canvas.plot();
    QSaveFile file(path);
    // Opening comes before any recolouring, so a path that can't be written leaves the plot
    // untouched.
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    bool rendered = false;
    {
        const PrintColors print(plot, options.white_background);
        // Declared after PrintColors and so destroyed before it: the theme is applied first, then
        // the saved colours are put back over it and the plot is redrawn. Swapping the two would
        // change that order.
        const struct Rethemed {
            PlotCanvas& canvas;
            bool active;
            ~Rethemed() {
                if (active) canvas.apply_theme();
            }
        } retheme{canvas, options.white_background};
        switch (options.format) {
        case PlotFileFormat::Png: {
            // Values outside the range are pulled in, so 0 counts as 1 and 9 as 3. An 800 by 600
            // plot at scale 2 gives 1600 by 1200 pixels.
            const int scale = std::clamp(options.png_scale, 1, 3);
            const QPixmap pixmap = plot->toPixmap(plot->width(), plot->height(), scale);
            rendered = pixmap.toImage().save(&file, "PNG");
            break;
        }
        case PlotFileFormat::Svg:
            rendered = render_svg(plot, &file, options);
            break;
        case PlotFileFormat::Pdf:
            rendered = render_pdf(plot, &file, options);
            break;
        }
    }
    if (!rendered) {
        // A painter can fail without a file error. The fixed text covers that case, since the
        // reason must not be empty: an empty string means success.
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                    : QStringLiteral("the drawing could not be rendered");
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

void copy_plot_to_clipboard(PlotCanvas& canvas) {
    // Always at screen size and in the colours shown; the export options play no part here.
    QCustomPlot* plot = canvas.plot();
    QApplication::clipboard()->setImage(plot->toPixmap(plot->width(), plot->height(), 1.0).toImage());
}
