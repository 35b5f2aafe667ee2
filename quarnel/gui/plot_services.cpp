// Services of the shared plot that every drawing uses: theme colours, the
// common start and end of a drawing, the crosshair with its readout, labels
// that keep their place through pan and zoom, the range policy and the
// redraw dispatch.
#include <QEvent>
#include <QMouseEvent>

#include <qcustomplot.h>

#include "quarnel/gui/drag_line.h"
#include "quarnel/gui/main_window.h"
#include "quarnel/gui/panels/bilayer_tab.h"
#include "quarnel/gui/panels/blend_explorer_tab.h"
#include "quarnel/gui/panels/contrast_tab.h"
#include "quarnel/gui/panels/spin_contrast_tab.h"

#include <cmath>

namespace {

// Share of the data span added on each side when the view is fitted.
constexpr double FIT_MARGIN = 0.05;

// Turns an anchor inside the text box, (0, 0) its top left and (1, 1) its bottom right, into the
// alignment that puts that spot on the item's position. The anchor (0.0, 1.0) gives left and
// bottom, so the text stands above and to the right of its point.
Qt::Alignment alignment_from_anchor(double ax, double ay) {
    Qt::Alignment horizontal = ax <= 0.25 ? Qt::AlignLeft : (ax >= 0.75 ? Qt::AlignRight : Qt::AlignHCenter);
    Qt::Alignment vertical = ay <= 0.25 ? Qt::AlignTop : (ay >= 0.75 ? Qt::AlignBottom : Qt::AlignVCenter);
    return horizontal | vertical;
}

}  // namespace

// The drawings look colours up by these names with value(), which returns an invalid colour for an
// unknown name instead of failing. A renamed key must therefore be changed at every use as well.
QMap<QString, QColor> MainWindow::_plot_theme_colors() const {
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

// Colours what outlives a single drawing: background, axes, crosshair, title and legend. Text
// items and series get their colours when they are created and are not touched here. No repaint is
// requested; that is left to the caller.
void MainWindow::_apply_plot_theme() {
    const auto colors = _plot_theme_colors();
    const QColor text = colors.value(QStringLiteral("text"));
    const QColor axis = colors.value(QStringLiteral("axis_pen"));
    const QColor guide = colors.value(QStringLiteral("guide_pen"));
    const QColor background = colors.value(QStringLiteral("background"));

    plot_widget->setBackground(background);
    QColor grid = axis;
    grid.setAlphaF(0.3f);
    for (QCPAxis* ax : {plot_widget->xAxis, plot_widget->yAxis}) {
        ax->grid()->setVisible(true);
        ax->grid()->setPen(QPen(grid, 1, Qt::SolidLine));
        ax->grid()->setZeroLinePen(QPen(grid, 1, Qt::SolidLine));
        ax->setBasePen(QPen(axis, 1));
        ax->setTickPen(QPen(axis, 1));
        ax->setSubTickPen(QPen(axis, 1));
        ax->setTickLabelColor(axis);
        ax->setLabelColor(text);
    }
    const QPen guide_pen(guide, 1, Qt::DashLine);
    // The crosshair and the title are tested for null, so the theme can be applied before they
    // exist.
    if (vline) vline->setPen(guide_pen);
    if (hline) hline->setPen(guide_pen);
    if (coord_label) coord_label->setColor(text);
    if (_title) _title->setTextColor(text);

    QCPLegend* legend = plot_widget->legend;
    legend->setTextColor(text);
    QColor legend_fill = background;
    legend_fill.setAlpha(215);
    legend->setBrush(legend_fill);
    QColor legend_border = guide;
    legend_border.setAlpha(140);
    legend->setBorderPen(QPen(legend_border, 1));
}

// Builds the crosshair at the last stored place and text, so a rebuilt one appears where the old
// one stood. The pens and the text colour are not set here: _apply_plot_theme has to run
// afterwards.
void MainWindow::_create_crosshair() {
    if (!_crosshair_layer) {
        plot_widget->addLayer(QStringLiteral("crosshair"), plot_widget->layer(QStringLiteral("main")),
                              QCustomPlot::limAbove);
        _crosshair_layer = plot_widget->layer(QStringLiteral("crosshair"));
        // Own paint buffer: a mouse move repaints the crosshair alone.
        _crosshair_layer->setMode(QCPLayer::lmBuffered);
    }
    vline = new QCPItemStraightLine(plot_widget);
    vline->setLayer(_crosshair_layer);
    vline->setSelectable(false);
    hline = new QCPItemStraightLine(plot_widget);
    hline->setLayer(_crosshair_layer);
    hline->setSelectable(false);
    coord_label = new QCPItemText(plot_widget);
    coord_label->setLayer(_crosshair_layer);
    coord_label->setSelectable(false);
    coord_label->setFont(QFont(QStringLiteral("Sans"), 10));
    // The readout stands inside the top-right corner of the plot area, so
    // that it is never clipped away by the frame.
    coord_label->position->setType(QCPItemPosition::ptAxisRectRatio);
    // In axis rect ratios (0, 0) is the top left corner and (1, 1) the bottom right, so (1, 0) is
    // the top right one whatever the axis ranges are.
    coord_label->position->setCoords(1.0, 0.0);
    coord_label->setPositionAlignment(Qt::AlignRight | Qt::AlignTop);
    coord_label->setPadding(QMargins(4, 3, 6, 3));
    coord_label->setText(_cross_text);
    // A straight line item runs endlessly through its two points. Equal x values make it vertical,
    // and the 0 and 1 only give the direction, not an extent.
    vline->point1->setCoords(_cross_x, 0.0);
    vline->point2->setCoords(_cross_x, 1.0);
    hline->point1->setCoords(0.0, _cross_y);
    hline->point2->setCoords(1.0, _cross_y);
}

void MainWindow::_restore_crosshair() {
    // The crosshair is kept through every reset; it is created anew only when
    // something took its items off the plot.
    const bool present = vline && hline && coord_label && plot_widget->hasItem(vline) &&
                         plot_widget->hasItem(hline) && plot_widget->hasItem(coord_label);
    // If one of the three items is gone, the remaining ones are removed too and all are rebuilt
    // together. Otherwise a leftover line would stay on the plot beside its replacement.
    if (!present) {
        for (QCPAbstractItem* item : {static_cast<QCPAbstractItem*>(vline), static_cast<QCPAbstractItem*>(hline),
                                      static_cast<QCPAbstractItem*>(coord_label)}) {
            if (item && plot_widget->hasItem(item)) plot_widget->removeItem(item);
        }
        _create_crosshair();
        // New items carry default pens, so the theme is applied again to colour them.
        _apply_plot_theme();
    }
}

// Converts the pointer's pixel position into axis coordinates and moves both lines and the readout
// there. Place and text are also stored in members, from which _create_crosshair restores them.
// The items are used without a null test, so the crosshair must exist before mouse moves are
// delivered.
void MainWindow::_on_mouse_moved(QMouseEvent* event) {
    const QPointF pos = event->position();
    if (!plot_widget->rect().contains(pos.toPoint())) return;
    _cross_x = plot_widget->xAxis->pixelToCoord(pos.x());
    _cross_y = plot_widget->yAxis->pixelToCoord(pos.y());
    vline->point1->setCoords(_cross_x, 0.0);
    vline->point2->setCoords(_cross_x, 1.0);
    hline->point1->setCoords(0.0, _cross_y);
    hline->point2->setCoords(1.0, _cross_y);
    _cross_text = QStringLiteral("(") + QString::number(_cross_x, 'f', 4) + QStringLiteral(", ") +
                  QString::number(_cross_y, 'f', 6) + QStringLiteral(")");
    coord_label->setText(_cross_text);
    if (_crosshair_layer) _crosshair_layer->replot();
}

void MainWindow::_on_axis_range_changed(bool horizontal) {
    // Any range change that the window did not make itself by fitting is the
    // user's pan or zoom or a drawing's fixed range: it ends automatic fitting.
    if (!_fitting) {
        // Only the axis that moved loses its automatic fit: a zoom along x alone leaves y fitted
        // at the next drawing.
        if (horizontal)
            _auto_fit_x = false;
        else
            _auto_fit_y = false;
    }
    // Labels follow in every case, also while fitting, because their offsets depend on the axis
    // spans.
    _on_view_range_changed();
}

void MainWindow::_on_view_range_changed() { _update_dynamic_label_positions(); }

void MainWindow::_clear_dynamic_labels() { _dynamic_labels.clear(); }

// Ties a label to a data point, with an offset given as a share of each axis span, so the gap on
// screen stays the same at any zoom. Each registration places all labels again: 100 labels cost
// 5050 placements in total.
void MainWindow::_register_data_label(QCPItemText* item, double x, double y, double dx_frac, double dy_frac) {
    _dynamic_labels.append({item, DynamicLabel::Mode::Data, x, y, dx_frac, dy_frac});
    _update_dynamic_label_positions();
}

// Ties a label to a place in the view instead: fractions count from the lower end of each axis, so
// it keeps its place in the frame while the data move beneath it.
void MainWindow::_register_view_label(QCPItemText* item, double x_frac, double y_frac, double dx_frac,
                                      double dy_frac) {
    _dynamic_labels.append({item, DynamicLabel::Mode::View, x_frac, y_frac, dx_frac, dy_frac});
    _update_dynamic_label_positions();
}

// Recomputes each label's coordinates from the current ranges. A data label at x = 3 with an
// offset of 0.015 stands at 3.15 in a view from 0 to 10, and at 3.03 once the view is zoomed to 2
// to 4.
void MainWindow::_update_dynamic_label_positions() {
    if (_dynamic_labels.isEmpty()) return;
    const QCPRange xr = plot_widget->xAxis->range();
    const QCPRange yr = plot_widget->yAxis->range();
    const double sx = xr.upper - xr.lower;
    const double sy = yr.upper - yr.lower;
    for (const DynamicLabel& label : std::as_const(_dynamic_labels)) {
        if (!label.item) continue;
        double bx = label.a;
        double by = label.b;
        // For a view label a and b are fractions: a = 0.5 in a view from 2 to 4 gives x = 3.
        if (label.mode == DynamicLabel::Mode::View) {
            bx = xr.lower + label.a * sx;
            by = yr.lower + label.b * sy;
        }
        label.item->position->setCoords(bx + label.dx_frac * sx, by + label.dy_frac * sy);
    }
}

// Empties the plot for the next drawing and hands back the theme colours. Axis ranges and the
// automatic fit flags stay as they are, so a user's zoom survives a redraw unless the drawing sets
// its own range.
QMap<QString, QColor> MainWindow::_reset_plot() {
    // The drag line goes first, while its item is still on the plot.
    if (_drag.line) delete static_cast<QObject*>(_drag.line);
    // The fresh state also drops the pointer to the line just deleted.
    _drag = DragMatchState{};
    plot_widget->clearPlottables();
    // Counting down keeps the remaining indices valid, since removing an item shifts those after
    // it.
    for (int i = plot_widget->itemCount() - 1; i >= 0; --i) {
        QCPAbstractItem* item = plot_widget->item(i);
        if (item != vline && item != hline && item != coord_label) plot_widget->removeItem(item);
    }
    _restore_crosshair();
    // Until this call the list still names items removed above, so no axis range may change
    // between the removal and here: that would place the labels again.
    _clear_dynamic_labels();
    plot_widget->legend->clearItems();
    // Every drawing starts from both axes with ticks and tick values; a drawing
    // that wants fewer (the bar plots' category axis) turns them off itself.
    for (QCPAxis* axis : {plot_widget->xAxis, plot_widget->yAxis}) {
        axis->setTicks(true);
        axis->setTickLabels(true);
    }
    return _plot_theme_colors();
}

// Ends a drawing and must come after all series are added, because the fit reads their data.
// Labels are placed after the fit since they depend on the final ranges.
void MainWindow::_finish_drawing() {
    // A drawing without legend entries (the bar plots) shows no empty legend frame.
    plot_widget->legend->setVisible(plot_widget->legend->itemCount() > 0);
    _apply_auto_fit();
    // Called explicitly because a fit that leaves the ranges unchanged reports no change.
    _update_dynamic_label_positions();
    // Queued, so several requests before the event loop runs again end in a single repaint.
    plot_widget->replot(QCustomPlot::rpQueuedReplot);
}

void MainWindow::_set_plot_title(const QString& title) {
    const auto colors = _plot_theme_colors();
    QFont font = plot_widget->font();
    font.setPointSize(13);
    _title->setFont(font);
    _title->setTextColor(colors.value(QStringLiteral("text")));
    _title->setText(title);
}

void MainWindow::_set_axis_titles(const QString& bottom, const QString& bottom_unit, const QString& left,
                                  const QString& left_unit) {
    const QColor text = _plot_theme_colors().value(QStringLiteral("text"));
    QFont font = plot_widget->font();
    font.setPointSize(12);
    // Without a unit the title stands alone, with no empty brackets.
    const auto title_with_unit = [](const QString& title, const QString& unit) {
        return unit.isEmpty() ? title : title + QStringLiteral(" (") + unit + QStringLiteral(")");
    };
    plot_widget->xAxis->setLabel(title_with_unit(bottom, bottom_unit));
    plot_widget->yAxis->setLabel(title_with_unit(left, left_unit));
    for (QCPAxis* ax : {plot_widget->xAxis, plot_widget->yAxis}) {
        ax->setLabelFont(font);
        ax->setLabelColor(text);
    }
}

// Creates a text item that the plot owns and the next _reset_plot removes. It has no meaningful
// position yet: the caller sets one or registers the item as a data or view label.
QCPItemText* MainWindow::_add_text_item(const QString& text, const QColor& color, int point_size, double ax,
                                        double ay, bool bold) {
    auto* item = new QCPItemText(plot_widget);
    QFont font(QStringLiteral("Sans"), point_size);
    font.setBold(bold);
    item->setFont(font);
    item->setColor(color);
    item->setText(text);
    item->setPositionAlignment(alignment_from_anchor(ax, ay));
    item->setPadding(QMargins(0, 0, 0, 0));
    item->setSelectable(false);
    return item;
}

void MainWindow::_set_x_range(double lo, double hi) {
    // Cleared explicitly, because setting a range equal to the current one emits no signal that
    // would end the automatic fit. The flag stays off until _fit_view sets it again.
    _auto_fit_x = false;
    plot_widget->xAxis->setRange(lo, hi);
}

void MainWindow::_set_y_range(double lo, double hi) {
    _auto_fit_y = false;
    plot_widget->yAxis->setRange(lo, hi);
}

// Fits one axis to the joint range of all visible plottables that use it as key or value axis.
// Items such as texts and straight lines do not count, and neither do series on other axes. The
// fit covers the whole data, not just the part visible along the other axis.
void MainWindow::_fit_axis(bool horizontal) {
    QCPAxis* axis = horizontal ? plot_widget->xAxis : plot_widget->yAxis;
    bool found = false;
    QCPRange total;
    for (int i = 0; i < plot_widget->plottableCount(); ++i) {
        QCPAbstractPlottable* plottable = plot_widget->plottable(i);
        if (!plottable->visible()) continue;
        bool here = false;
        QCPRange range;
        if (plottable->keyAxis() == axis)
            range = plottable->getKeyRange(here);
        else if (plottable->valueAxis() == axis)
            range = plottable->getValueRange(here);
        if (!here) continue;
        // The first range is taken as it is; expanding the default range instead would always pull
        // zero into the view.
        if (!found) {
            total = range;
            found = true;
        } else {
            total.expand(range);
        }
    }
    // Without data the axis keeps its range.
    if (!found) return;
    double span = total.upper - total.lower;
    if (!(span > 0.0) || !std::isfinite(span)) {
        // One value only: a window of one unit (or a tenth of the value) around it.
        const double centre = total.lower;
        // A single value of 3 gives the window 2.5 to 3.5, a value of 20 gives 18 to 22.
        const double half = std::max(0.5, std::abs(centre) * 0.1);
        axis->setRange(centre - half, centre + half);
        return;
    }
    // Data from 2 to 12 have a span of 10 and are shown from 1.5 to 12.5.
    axis->setRange(total.lower - FIT_MARGIN * span, total.upper + FIT_MARGIN * span);
}

void MainWindow::_apply_auto_fit() {
    // While this flag is set, _on_axis_range_changed does not take the new ranges for the user's
    // own. Without it the first fit would switch automatic fitting off.
    _fitting = true;
    if (_auto_fit_x) _fit_axis(true);
    if (_auto_fit_y) _fit_axis(false);
    _fitting = false;
}

void MainWindow::_fit_view() {
    _auto_fit_x = true;
    _auto_fit_y = true;
    _apply_auto_fit();
    _update_dynamic_label_positions();
    plot_widget->replot(QCustomPlot::rpQueuedReplot);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // A double-click on the plot fits the view to the data and turns
    // automatic fitting back on.
    if (watched == plot_widget && event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Returning true consumes the double-click, so the plot widget itself does not handle
            // it; every other event goes on to the base class.
            _fit_view();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Picks the drawing by the current tab's index and by whether that tab holds a result. A tab
// without one, like any tab not listed, shows the SLD overview. The numbers are positions in the
// tab widget, so reordering the tabs means changing them here.
void MainWindow::_redraw() {
    _apply_plot_theme();
    const int index = tabs->currentIndex();
    if (index == 5 && contrast_tab->match_result)
        _draw_contrast_plot();
    else if (index == 4 && bilayer_tab->bilayer_result)
        _draw_bilayer_plot();
    else if (index == 6 && blend_tab->blend_result)
        _draw_blend_plot();
    else if (index == 7 && spin_contrast_tab->pair_data)
        _draw_spin_contrast_plot();
    else
        _draw_sld_plot();
}

// The symbols are not passed on; the current tab's plot is simply drawn anew, which need not be
// the SLD overview.
void MainWindow::_on_search_highlight(const QStringList& /*symbols*/) { _redraw(); }
