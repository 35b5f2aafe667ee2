/*
 * Keeps a bounded value, shows it as an endless line on the plot and lets the mouse move it. The
 * object filters the plot's events: a press near the line starts a drag, moves go through
 * setValue, and the release ends it. setValue clamps, moves the item and then emits the signal,
 * for drags and for callers alike. The plot and the item are held by guarded pointers, as either
 * can go first.
 */
#include "quarnel/gui/plot/drag_line.h"

#include <QMouseEvent>
#include <QPen>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

DragLine::DragLine(QCustomPlot* plot, double value, double lower, double upper, const QPen& pen,
                   Qt::Orientation orientation)
    : QObject(plot),
      plot_(plot),
      orientation_(orientation),
      value_(value),
      lower_(std::min(lower, upper)),
      upper_(std::max(lower, upper)) {
    // The bounds were put in order above, which std::clamp requires.
    value_ = std::clamp(value_, lower_, upper_);
    item_ = new QCPItemStraightLine(plot);
    item_->setPen(pen);
    item_->setSelectable(false);
    _place_item();
    // Qt asks the filter installed last first, so this one sees events before the canvas's own
    // filter.
    plot->installEventFilter(this);
    // Without tracking, moves with no button held would not arrive and the hover cursor could not
    // change.
    plot->setMouseTracking(true);
}

DragLine::~DragLine() {
    // Clearing the plot's items may have removed this one already.
    if (plot_ && item_ && plot_->hasItem(item_)) plot_->removeItem(item_);
    if (plot_ && hover_cursor_) plot_->unsetCursor();
}

double DragLine::value() const { return value_; }
double DragLine::lower() const { return lower_; }
double DragLine::upper() const { return upper_; }
QCPItemStraightLine* DragLine::item() const { return item_; }

void DragLine::setValue(double value) {
    // A NaN would pass through the clamp and become the line's value.
    if (std::isnan(value)) return;
    const double v = std::clamp(value, lower_, upper_);
    // An unchanged value emits nothing, so a listener that sets the same value again causes no
    // loop.
    if (v == value_) return;
    value_ = v;
    _place_item();
    emit positionChanged(value_);
}

void DragLine::_place_item() {
    if (!item_) return;
    if (orientation_ == Qt::Vertical) {
        item_->point1->setCoords(value_, 0.0);
        item_->point2->setCoords(value_, 1.0);
    } else {
        item_->point1->setCoords(0.0, value_);
        item_->point2->setCoords(1.0, value_);
    }
}

double DragLine::_pointer_value(const QMouseEvent* event) const {
    return orientation_ == Qt::Vertical ? plot_->xAxis->pixelToCoord(event->position().x())
                                        : plot_->yAxis->pixelToCoord(event->position().y());
}

Qt::CursorShape DragLine::_cursor() const {
    return orientation_ == Qt::Vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

bool DragLine::_near_line(const QMouseEvent* event) const {
    if (!plot_ || !item_) return false;
    QCPAxisRect* rect = plot_->axisRect();
    if (!rect) return false;
    const QPointF pos = event->position();
    const QRect area = rect->rect();
    if (orientation_ == Qt::Vertical) {
        if (pos.y() < area.top() || pos.y() > area.bottom()) return false;
        return std::abs(pos.x() - plot_->xAxis->coordToPixel(value_)) <= grab_distance_px;
    }
    if (pos.x() < area.left() || pos.x() > area.right()) return false;
    // Measured in pixels, the grab zone is equally wide at every zoom.
    const double line_px = plot_->yAxis->coordToPixel(value_);
    return std::abs(pos.y() - line_px) <= grab_distance_px;
}

bool DragLine::eventFilter(QObject* watched, QEvent* event) {
    if (watched != plot_ || !item_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() != Qt::LeftButton || !_near_line(me)) break;
            dragging_ = true;
            // Keeps the line from jumping to the pointer: grabbed at 2.95 with the line at 3.00,
            // it stands at 4.05 when the pointer reaches 4.00.
            grab_offset_ = value_ - _pointer_value(me);
            plot_->setCursor(_cursor());
            hover_cursor_ = true;
            return true;   // the plot must not start panning
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (dragging_) {
                setValue(_pointer_value(me) + grab_offset_);
                plot_->replot(QCustomPlot::rpQueuedReplot);
                break;   // the plot still sees the move (crosshair readout)
            }
            const bool near = _near_line(me);
            // The cursor is touched only when the pointer enters or leaves the grab zone.
            if (near != hover_cursor_) {
                if (near)
                    plot_->setCursor(_cursor());
                else
                    plot_->unsetCursor();
                hover_cursor_ = near;
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (!dragging_ || me->button() != Qt::LeftButton) break;
            dragging_ = false;
            return true;
        }
        case QEvent::MouseButtonDblClick:
            // Swallowed near the line, so that the canvas does not fit the view.
            if (dragging_ || _near_line(static_cast<QMouseEvent*>(event))) return true;
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}
