#include "quarnel/gui/plot/plot_canvas.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <qcustomplot.h>

#include "quarnel/gui/number_format.h"
#include "quarnel/gui/plot/static_text_item.h"

#include <algorithm>
#include <cmath>

namespace {

// Share of the data span added on each side when the view is fitted.
constexpr double FIT_MARGIN = 0.05;

Qt::Alignment alignment_from_anchor(double ax, double ay) {
    Qt::Alignment horizontal = ax <= 0.25 ? Qt::AlignLeft : (ax >= 0.75 ? Qt::AlignRight : Qt::AlignHCenter);
    Qt::Alignment vertical = ay <= 0.25 ? Qt::AlignTop : (ay >= 0.75 ? Qt::AlignBottom : Qt::AlignVCenter);
    return horizontal | vertical;
}

// The text broken between words into lines no wider than `available`; a line
// break in the text stays, a single word wider than that is shortened with "…".
QString wrap_words(const QString& text, const QFontMetrics& metrics, int available) {
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (line.isEmpty() || metrics.horizontalAdvance(longer) <= available) {
                line = longer;
                continue;
            }
            lines.append(line);
            line = word;
        }
        lines.append(line);
    }
    for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideRight, available);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

PlotCanvas::PlotCanvas(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    plot_ = new QCustomPlot(this);
    plot_->setObjectName(QStringLiteral("main_plot"));
    plot_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(plot_);

    plot_->setAutoAddPlottableToLegend(false);
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot_->axisRect()->setRangeDrag(Qt::Horizontal | Qt::Vertical);
    plot_->axisRect()->setRangeZoom(Qt::Horizontal | Qt::Vertical);
    plot_->setNoAntialiasingOnDrag(true);
    // Solid curves are drawn segment by segment, not as one polyline whose
    // joins the stroker computes: the same look at these pen widths, several
    // times faster for curves of thousands of points.
    plot_->setPlottingHint(QCP::phFastPolylines, true);
    // A replot paints its buffers and asks for a repaint, which the window
    // paints together with the panel that changed, once, after its layout.
    // Repainting at once painted the whole window a second time.
    plot_->setPlottingHint(QCP::phImmediateRefresh, false);

    title_ = new QCPTextElement(plot_, QString());
    plot_->plotLayout()->insertRow(0);
    plot_->plotLayout()->addElement(0, 0, title_);

    // Legend in the top-left corner of the plot area, 10 pixels in from both edges.
    plot_->legend->setVisible(true);
    plot_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    plot_->axisRect()->insetLayout()->setMargins(QMargins(10, 10, 10, 10));

    // The plot draws no selection rectangle, the one user of the overlay's own
    // paint buffer: the overlay shares the axes' buffer, one full-size buffer
    // fewer to clear and copy at every repaint.
    plot_->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);

    create_crosshair();
    // The crosshair shows only while the pointer is over the plot area.
    crosshair_layer_->setVisible(false);

    connect(plot_, &QCustomPlot::mouseMove, this, &PlotCanvas::on_mouse_moved);
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this] { on_axis_range_changed(true); });
    connect(plot_->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this] { on_axis_range_changed(false); });
    connect(plot_->yAxis2, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            &PlotCanvas::on_right_range_changed);
    plot_->installEventFilter(this);
    plot_->setMouseTracking(true);

    apply_theme();
}

PlotCanvas::~PlotCanvas() {
    // Adopted objects (a drag line) take their items off the plot when they
    // go: they must go while the plot is still whole.
    for (const QPointer<QObject>& object : std::as_const(adopted_)) delete object.data();
    adopted_.clear();
}

QMap<QString, QColor> PlotCanvas::theme_colors() {
    return {
        {QStringLiteral("background"), QColor(QStringLiteral("#1e2228"))},
        {QStringLiteral("text"), QColor(QStringLiteral("#eef3f7"))},
        {QStringLiteral("axis_pen"), QColor(QStringLiteral("#d6dde5"))},
        {QStringLiteral("guide_pen"), QColor(QStringLiteral("#8fa1b3"))},
        {QStringLiteral("muted_text"), QColor(196, 204, 212)},
        {QStringLiteral("accent_green"), QColor(QStringLiteral("#7edc8a"))},
        {QStringLiteral("element_brush"), QColor(242, 246, 250, 210)},
        {QStringLiteral("compound_brush"), QColor(80, 190, 90, 230)},
        {QStringLiteral("contrast_line_a"), QColor(QStringLiteral("#4cc9f0"))},
        {QStringLiteral("contrast_line_b"), QColor(QStringLiteral("#ffb703"))},
        {QStringLiteral("match_bridge"), QColor(QStringLiteral("#dc4646"))},
    };
}

void PlotCanvas::apply_theme() {
    const auto colors = theme_colors();
    const QColor text = colors.value(QStringLiteral("text"));
    const QColor axis = colors.value(QStringLiteral("axis_pen"));
    const QColor guide = colors.value(QStringLiteral("guide_pen"));
    const QColor background = colors.value(QStringLiteral("background"));

    plot_->setBackground(background);
    QColor grid = axis;
    grid.setAlphaF(0.3f);
    for (QCPAxis* ax : {plot_->xAxis, plot_->yAxis, plot_->yAxis2}) {
        ax->grid()->setVisible(ax != plot_->yAxis2);   // the right axis draws no grid of its own
        ax->grid()->setPen(QPen(grid, 1, Qt::SolidLine));
        ax->grid()->setZeroLinePen(QPen(grid, 1, Qt::SolidLine));
        ax->setBasePen(QPen(axis, 1));
        ax->setTickPen(QPen(axis, 1));
        ax->setSubTickPen(QPen(axis, 1));
        ax->setTickLabelColor(axis);
        ax->setLabelColor(text);
    }
    const QPen guide_pen(guide, 1, Qt::DashLine);
    if (vline_) vline_->setPen(guide_pen);
    if (hline_) hline_->setPen(guide_pen);
    if (coord_label_) coord_label_->setColor(text);
    if (title_) title_->setTextColor(text);

    QCPLegend* legend = plot_->legend;
    legend->setTextColor(text);
    QColor legend_fill = background;
    legend_fill.setAlpha(215);
    legend->setBrush(legend_fill);
    QColor legend_border = guide;
    legend_border.setAlpha(140);
    legend->setBorderPen(QPen(legend_border, 1));
}

void PlotCanvas::create_crosshair() {
    if (!crosshair_layer_) {
        plot_->addLayer(QStringLiteral("crosshair"), plot_->layer(QStringLiteral("main")), QCustomPlot::limAbove);
        crosshair_layer_ = plot_->layer(QStringLiteral("crosshair"));
        // Hidden, the crosshair shares the plot's one paint buffer; it gets
        // buffers of its own only while it shows (set_crosshair_visible).
        crosshair_layer_->setMode(QCPLayer::lmLogical);
    }
    vline_ = new QCPItemStraightLine(plot_);
    vline_->setLayer(crosshair_layer_);
    vline_->setSelectable(false);
    hline_ = new QCPItemStraightLine(plot_);
    hline_->setLayer(crosshair_layer_);
    hline_->setSelectable(false);
    coord_label_ = new QCPItemText(plot_);
    coord_label_->setLayer(crosshair_layer_);
    coord_label_->setSelectable(false);
    coord_label_->setFont(QFont(QStringLiteral("Sans"), 10));
    // The readout stands inside the top-right corner of the plot area, so
    // that it is never clipped away by the frame.
    coord_label_->position->setType(QCPItemPosition::ptAxisRectRatio);
    coord_label_->position->setCoords(1.0, 0.0);
    coord_label_->setPositionAlignment(Qt::AlignRight | Qt::AlignTop);
    coord_label_->setPadding(QMargins(4, 3, 6, 3));
    coord_label_->setText(cross_text_);
    vline_->point1->setCoords(cross_x_, 0.0);
    vline_->point2->setCoords(cross_x_, 1.0);
    hline_->point1->setCoords(0.0, cross_y_);
    hline_->point2->setCoords(1.0, cross_y_);
}

void PlotCanvas::restore_crosshair() {
    const bool present = vline_ && hline_ && coord_label_ && plot_->hasItem(vline_) && plot_->hasItem(hline_) &&
                         plot_->hasItem(coord_label_);
    if (present) return;
    for (QCPAbstractItem* item : {static_cast<QCPAbstractItem*>(vline_), static_cast<QCPAbstractItem*>(hline_),
                                  static_cast<QCPAbstractItem*>(coord_label_)}) {
        if (item && plot_->hasItem(item)) plot_->removeItem(item);
    }
    const bool visible = crosshair_layer_ ? crosshair_layer_->visible() : true;
    create_crosshair();
    apply_theme();
    set_crosshair_visible(visible, false);
}

bool PlotCanvas::crosshair_visible() const { return crosshair_layer_ && crosshair_layer_->visible(); }

void PlotCanvas::set_crosshair_visible(bool visible, bool repaint) {
    if (!crosshair_layer_ || crosshair_layer_->visible() == visible) return;
    // While it shows, the crosshair has its own paint buffer, so that a mouse
    // move repaints the crosshair alone. Hidden, it shares the drawing's
    // buffer: every full repaint then clears and copies one full-size buffer
    // instead of three. The first move over the plot after a change of mode
    // repaints the whole plot once.
    if (visible) crosshair_layer_->setMode(QCPLayer::lmBuffered);
    crosshair_layer_->setVisible(visible);
    if (repaint) crosshair_layer_->replot();
    if (!visible) crosshair_layer_->setMode(QCPLayer::lmLogical);
}

void PlotCanvas::on_mouse_moved(QMouseEvent* event) {
    const QPointF pos = event->position();
    // Outside the plot area the crosshair and readout hide: they only ever
    // show values of the area under the pointer.
    if (!plot_->axisRect()->rect().contains(pos.toPoint())) {
        set_crosshair_visible(false);
        return;
    }
    cross_x_ = plot_->xAxis->pixelToCoord(pos.x());
    cross_y_ = plot_->yAxis->pixelToCoord(pos.y());
    vline_->point1->setCoords(cross_x_, 0.0);
    vline_->point2->setCoords(cross_x_, 1.0);
    hline_->point1->setCoords(0.0, cross_y_);
    hline_->point2->setCoords(1.0, cross_y_);
    cross_text_ = QStringLiteral("(") + format_fixed(cross_x_, 4) + QStringLiteral(", ") + format_fixed(cross_y_, 6) +
                  QStringLiteral(")");
    // With a right axis the readout also gives its value at the pointer's height.
    if (right_axis_visible())
        cross_text_ += QStringLiteral("  right: ") + format_fixed(plot_->yAxis2->pixelToCoord(pos.y()), 4);
    coord_label_->setText(cross_text_);
    if (crosshair_layer_->visible())
        crosshair_layer_->replot();
    else
        set_crosshair_visible(true);
}

void PlotCanvas::on_axis_range_changed(bool horizontal) {
    // The current kind of drawing remembers its view. A change that the
    // canvas did not make itself is the user's pan or zoom or a drawing's
    // fixed range: it ends automatic fitting of that axis.
    View& v = view();
    const QCPRange range = horizontal ? plot_->xAxis->range() : plot_->yAxis->range();
    if (horizontal) {
        if (!setting_range_) v.auto_x = false;
        v.has_x = true;
        v.x_lo = range.lower;
        v.x_hi = range.upper;
    } else {
        if (!setting_range_) v.auto_y = false;
        v.has_y = true;
        v.y_lo = range.lower;
        v.y_hi = range.upper;
    }
    update_dynamic_label_positions();
}

void PlotCanvas::on_right_range_changed() {
    View& v = view();
    if (!setting_range_) v.auto_right = false;
    v.has_right = true;
    v.right_lo = plot_->yAxis2->range().lower;
    v.right_hi = plot_->yAxis2->range().upper;
}

void PlotCanvas::clear_dynamic_labels() { labels_.clear(); }

// Registering a label places it for the current view; the labels registered
// before it keep their places, which the same view gives them (a change of the
// view moves them all).
void PlotCanvas::register_data_label(QCPItemText* item, double x, double y, double dx_frac, double dy_frac) {
    labels_.append({item, DynamicLabel::Mode::Data, x, y, dx_frac, dy_frac});
    place_label(labels_.constLast(), plot_->xAxis->range(), plot_->yAxis->range());
}

void PlotCanvas::register_view_label(QCPItemText* item, double x_frac, double y_frac, double dx_frac,
                                     double dy_frac) {
    labels_.append({item, DynamicLabel::Mode::View, x_frac, y_frac, dx_frac, dy_frac});
    place_label(labels_.constLast(), plot_->xAxis->range(), plot_->yAxis->range());
}

void PlotCanvas::place_label(const DynamicLabel& label, const QCPRange& xr, const QCPRange& yr) {
    if (!label.item) return;
    const double sx = xr.upper - xr.lower;
    const double sy = yr.upper - yr.lower;
    double bx = label.a;
    double by = label.b;
    if (label.mode == DynamicLabel::Mode::View) {
        bx = xr.lower + label.a * sx;
        by = yr.lower + label.b * sy;
    }
    label.item->position->setCoords(bx + label.dx_frac * sx, by + label.dy_frac * sy);
}

void PlotCanvas::update_dynamic_label_positions() {
    if (labels_.isEmpty()) return;
    const QCPRange xr = plot_->xAxis->range();
    const QCPRange yr = plot_->yAxis->range();
    for (const DynamicLabel& label : std::as_const(labels_)) place_label(label, xr, yr);
}

void PlotCanvas::adopt(QObject* object) { adopted_.append(object); }

QMap<QString, QColor> PlotCanvas::begin_drawing(DrawingKind kind) {
    shown_.reset();
    for (const QPointer<QObject>& object : std::as_const(adopted_)) delete object.data();
    adopted_.clear();
    plot_->clearPlottables();
    spare_texts_.clear();
    for (int i = plot_->itemCount() - 1; i >= 0; --i) {
        QCPAbstractItem* item = plot_->item(i);
        if (item == vline_ || item == hline_ || item == coord_label_) continue;
        if (auto* text = dynamic_cast<StaticTextItem*>(item)) {
            text->setVisible(false);
            spare_texts_.append(text);   // the last one first: taken from the back, the first comes first
        } else {
            plot_->removeItem(item);
        }
    }
    restore_crosshair();
    clear_dynamic_labels();
    notes_.clear();
    plot_->legend->clearItems();
    // Every drawing starts from both axes with ticks and tick values; a drawing
    // that wants fewer (the bar plots' category axis) turns them off itself.
    for (QCPAxis* axis : {plot_->xAxis, plot_->yAxis}) {
        axis->setTicks(true);
        axis->setTickLabels(true);
    }
    set_legend_below(false);
    // Only a drawing that sets a right axis shows one.
    plot_->yAxis2->setVisible(false);
    plot_->yAxis2->setLabel(QString());
    if (kind != kind_) {
        kind_ = kind;
        // The crosshair measured the other drawing's axes: it hides until the
        // pointer moves over this one.
        set_crosshair_visible(false, false);   // the drawing's replot shows it
        const View v = view();
        setting_range_ = true;
        if (!v.auto_x && v.has_x) plot_->xAxis->setRange(v.x_lo, v.x_hi);
        if (!v.auto_y && v.has_y) plot_->yAxis->setRange(v.y_lo, v.y_hi);
        setting_range_ = false;
    }
    return theme_colors();
}

void PlotCanvas::finish_drawing() {
    for (StaticTextItem* text : std::as_const(spare_texts_)) plot_->removeItem(text);
    spare_texts_.clear();
    // A drawing without legend entries (the bar plots) shows no empty legend frame.
    plot_->legend->setVisible(plot_->legend->itemCount() > 0);
    wrap_legend();
    apply_auto_fit();
    update_dynamic_label_positions();
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void PlotCanvas::set_title(const QString& title) {
    QFont font = plot_->font();
    font.setPointSize(13);
    title_->setFont(font);
    title_->setTextColor(theme_colors().value(QStringLiteral("text")));
    title_base_ = title;
    full_title_ = title + title_suffix_;
    fit_title();
}

void PlotCanvas::set_title_suffix(const QString& suffix) {
    title_suffix_ = suffix;
    full_title_ = title_base_ + title_suffix_;
    fit_title();
}

QString PlotCanvas::title() const { return full_title_; }

void PlotCanvas::fit_title() {
    // A title wider than the plot breaks between words onto further lines; a
    // single word wider than the plot is shortened with "…".
    const QFontMetrics metrics(title_->font());
    const int available = std::max(plot_->width() - 16, 80);
    // A plot not yet on screen has no width of its own to wrap to.
    if (!plot_->isVisible() || metrics.horizontalAdvance(full_title_) <= available) {
        title_->setText(full_title_);
        return;
    }
    title_->setText(wrap_words(full_title_, metrics, available));
}

int PlotCanvas::note_width() const {
    // The plot area is the plot less its axes' margins, which stay as they
    // were at the last layout while the plot changes size.
    const int margins = std::max(plot_->viewport().width() - plot_->axisRect()->width(), 0);
    return std::max(plot_->width() - margins - 24, 120);
}

void PlotCanvas::wrap_notes() {
    const int available = note_width();
    for (const Note& note : std::as_const(notes_))
        note.item->setText(wrap_words(note.text, QFontMetrics(note.item->font()), available));
}

QCPItemText* PlotCanvas::add_note_item(const QString& text, const QColor& color, int point_size, double x_frac,
                                       double y_frac, double ax, double ay) {
    QCPItemText* item = add_text_item(text, color, point_size, ax, ay);
    item->position->setType(QCPItemPosition::ptAxisRectRatio);
    item->position->setCoords(x_frac, y_frac);
    item->setTextAlignment(Qt::AlignCenter);
    notes_.append({item, text});
    item->setText(wrap_words(text, QFontMetrics(item->font()), note_width()));
    return item;
}

QString PlotCanvas::note_text(const QCPItemText* item) const {
    for (const Note& note : notes_)
        if (note.item == item) return note.text;
    return item->text();
}

void PlotCanvas::set_axis_titles(const QString& bottom, const QString& bottom_unit, const QString& left,
                                 const QString& left_unit) {
    const QColor text = theme_colors().value(QStringLiteral("text"));
    QFont font = plot_->font();
    font.setPointSize(12);
    const auto title_with_unit = [](const QString& title, const QString& unit) {
        return unit.isEmpty() ? title : title + QStringLiteral(" (") + unit + QStringLiteral(")");
    };
    plot_->xAxis->setLabel(title_with_unit(bottom, bottom_unit));
    plot_->yAxis->setLabel(title_with_unit(left, left_unit));
    for (QCPAxis* ax : {plot_->xAxis, plot_->yAxis}) {
        ax->setLabelFont(font);
        ax->setLabelColor(text);
    }
}

QCPItemText* PlotCanvas::add_text_item(const QString& text, const QColor& color, int point_size, double ax,
                                       double ay, bool bold) {
    StaticTextItem* item = spare_texts_.isEmpty() ? new StaticTextItem(plot_) : spare_texts_.takeLast();
    if (item->visible() == false) {
        // Taken up from the previous drawing: everything a drawing may have
        // set goes back to what a new item has, and the item moves to the end
        // of its layer, so that it is drawn above what was made before it.
        QCPAxisRect* rect = plot_->xAxis->axisRect();   // the plot's one axis rect, without a search of the layout
        item->setLayer(plot_->currentLayer());
        item->setVisible(true);
        item->setSelected(false);
        item->setAntialiased(true);
        item->setClipToAxisRect(true);
        item->setClipAxisRect(rect);
        item->position->setParentAnchor(nullptr);
        item->position->setType(QCPItemPosition::ptPlotCoords);
        item->position->setAxisRect(rect);
        item->position->setAxes(plot_->xAxis, plot_->yAxis);
        item->position->setCoords(0.0, 0.0);
        item->setTextAlignment(Qt::AlignTop | Qt::AlignHCenter);
        item->setRotation(0.0);
        item->setPen(Qt::NoPen);
        item->setSelectedPen(Qt::NoPen);
        item->setBrush(Qt::NoBrush);
        item->setSelectedBrush(Qt::NoBrush);
        item->setSelectedColor(Qt::blue);
        item->setSelectedFont(QFont());
    }
    // Labels of a drawing mostly share one size: the font is made again only when it changes.
    if (!label_font_ || label_font_->pointSize() != point_size || label_font_->bold() != bold) {
        label_font_.emplace(QStringLiteral("Sans"), point_size);
        label_font_->setBold(bold);
    }
    item->setFont(*label_font_);
    item->setColor(color);
    item->setText(text);
    item->setPositionAlignment(alignment_from_anchor(ax, ay));
    item->setPadding(QMargins(0, 0, 0, 0));
    item->setSelectable(false);
    return item;
}

void PlotCanvas::set_x_range(double lo, double hi) {
    View& v = view();
    v.auto_x = false;
    plot_->xAxis->setRange(lo, hi);
    v.has_x = true;
    v.x_lo = plot_->xAxis->range().lower;
    v.x_hi = plot_->xAxis->range().upper;
}

void PlotCanvas::set_y_range(double lo, double hi) {
    View& v = view();
    v.auto_y = false;
    plot_->yAxis->setRange(lo, hi);
    v.has_y = true;
    v.y_lo = plot_->yAxis->range().lower;
    v.y_hi = plot_->yAxis->range().upper;
}

void PlotCanvas::set_right_axis(const QString& title, double lo, double hi) {
    QCPAxis* axis = plot_->yAxis2;
    QFont font = plot_->font();
    font.setPointSize(12);
    axis->setLabelFont(font);
    axis->setLabel(title);
    axis->setVisible(true);
    axis->setTicks(true);
    axis->setTickLabels(true);
    right_lo_ = lo;
    right_hi_ = hi;
    const View v = view();
    setting_range_ = true;
    if (v.auto_right || !v.has_right)
        axis->setRange(lo, hi);
    else
        axis->setRange(v.right_lo, v.right_hi);
    setting_range_ = false;
}

void PlotCanvas::set_legend_below(bool below) {
    if (below == legend_below_) return;
    legend_below_ = below;
    QCPLegend* legend = plot_->legend;
    QCPLayoutInset* inset = plot_->axisRect()->insetLayout();
    QCPLayoutGrid* layout = plot_->plotLayout();
    if (below) {
        inset->take(legend);
        inset->simplify();
        layout->addElement(layout->rowCount(), 0, legend);
        layout->setRowStretchFactor(layout->rowCount() - 1, 0.001);
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
        wrap_legend();
    } else {
        layout->take(legend);
        layout->simplify();
        legend->setWrap(0);
        legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
        inset->addElement(legend, Qt::AlignTop | Qt::AlignLeft);
    }
}

bool PlotCanvas::wrap_legend() {
    if (!legend_below_) return false;
    QCPLegend* legend = plot_->legend;
    int widest = 1;
    for (int i = 0; i < legend->itemCount(); ++i)
        widest = std::max(widest, legend->item(i)->minimumOuterSizeHint().width());
    // As many entries in a row as fit whole beside each other; the rest wrap.
    const int width = std::max(1, plot_->width() - 20);
    const int columns = std::clamp(width / widest, 1, std::max(1, legend->itemCount()));
    if (legend->wrap() == columns) return false;
    legend->setWrap(columns);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
    return true;
}

bool PlotCanvas::right_axis_visible() const { return plot_->yAxis2->visible(); }
bool PlotCanvas::auto_fit_right() const { return view().auto_right; }

bool PlotCanvas::auto_fit_x() const { return view().auto_x; }
bool PlotCanvas::auto_fit_y() const { return view().auto_y; }

void PlotCanvas::fit_axis(bool horizontal) {
    QCPAxis* axis = horizontal ? plot_->xAxis : plot_->yAxis;
    // A logarithmic axis fits the positive values, with margins by factors.
    const bool log = axis->scaleType() == QCPAxis::stLogarithmic;
    const QCP::SignDomain domain = log ? QCP::sdPositive : QCP::sdBoth;
    bool found = false;
    QCPRange total;
    for (int i = 0; i < plot_->plottableCount(); ++i) {
        QCPAbstractPlottable* plottable = plot_->plottable(i);
        if (!plottable->visible()) continue;
        bool here = false;
        QCPRange range;
        if (plottable->keyAxis() == axis)
            range = plottable->getKeyRange(here, domain);
        else if (plottable->valueAxis() == axis)
            range = plottable->getValueRange(here, domain);
        if (!here) continue;
        if (!found) {
            total = range;
            found = true;
        } else {
            total.expand(range);
        }
    }
    if (!found) return;
    if (log) {
        const double ratio = total.upper / total.lower;
        const double margin = std::isfinite(ratio) && ratio > 1.0 ? std::pow(ratio, FIT_MARGIN) : 2.0;
        axis->setRange(total.lower / margin, total.upper * margin);
        return;
    }
    double span = total.upper - total.lower;
    if (!(span > 0.0) || !std::isfinite(span)) {
        // One value only: a window of one unit (or a tenth of the value) around it.
        const double centre = total.lower;
        const double half = std::max(0.5, std::abs(centre) * 0.1);
        axis->setRange(centre - half, centre + half);
        return;
    }
    axis->setRange(total.lower - FIT_MARGIN * span, total.upper + FIT_MARGIN * span);
}

void PlotCanvas::apply_auto_fit() {
    const View v = view();
    setting_range_ = true;
    if (v.auto_x) fit_axis(true);
    if (v.auto_y) fit_axis(false);
    setting_range_ = false;
}

void PlotCanvas::fit_view() {
    View& v = view();
    v.auto_x = true;
    v.auto_y = true;
    v.auto_right = true;
    apply_auto_fit();
    if (right_axis_visible()) {
        setting_range_ = true;
        plot_->yAxis2->setRange(right_lo_, right_hi_);
        setting_range_ = false;
    }
    update_dynamic_label_positions();
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

PlotCanvas::Region PlotCanvas::region_at(const QPointF& pos) const {
    const QRect area = plot_->axisRect()->rect();
    const bool beside = pos.y() >= area.top() && pos.y() <= area.bottom();
    const bool below_or_above = pos.x() >= area.left() && pos.x() <= area.right();
    if (beside && pos.x() < area.left()) return Region::LeftAxis;
    if (beside && pos.x() > area.right() && right_axis_visible()) return Region::RightAxis;
    if (below_or_above && pos.y() > area.bottom()) return Region::BottomAxis;
    return Region::Area;
}

void PlotCanvas::aim_interaction(const QPointF& pos, bool zoom) {
    QCPAxisRect* rect = plot_->axisRect();
    const Region region = region_at(pos);
    QCPAxis* vertical = region == Region::RightAxis ? plot_->yAxis2 : plot_->yAxis;
    Qt::Orientations orientations = Qt::Horizontal | Qt::Vertical;
    if (region == Region::LeftAxis || region == Region::RightAxis) orientations = Qt::Vertical;
    if (region == Region::BottomAxis) orientations = Qt::Horizontal;
    if (zoom) {
        rect->setRangeZoomAxes(plot_->xAxis, vertical);
        rect->setRangeZoom(orientations);
    } else {
        rect->setRangeDragAxes(plot_->xAxis, vertical);
        rect->setRangeDrag(orientations);
    }
}

bool PlotCanvas::eventFilter(QObject* watched, QEvent* event) {
    if (watched != plot_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick: {
        // A double-click fits the current drawing and turns automatic fitting back on.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            fit_view();
            return true;
        }
        break;
    }
    case QEvent::Wheel:
        // The wheel over an axis zooms that axis alone; over the plot area both.
        aim_interaction(static_cast<QWheelEvent*>(event)->position(), true);
        break;
    case QEvent::MouseButtonPress:
        // Dragging an axis pans that axis alone; dragging the plot area pans both.
        aim_interaction(static_cast<QMouseEvent*>(event)->position(), false);
        break;
    case QEvent::Leave:
        set_crosshair_visible(false);
        break;
    case QEvent::Resize:
        fit_title();
        wrap_notes();
        if (wrap_legend()) plot_->replot(QCustomPlot::rpQueuedReplot);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
