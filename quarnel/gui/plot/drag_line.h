#pragma once
// An infinite line on the plot that the user drags with the mouse, bounded to
// a value range; reports every position change. A horizontal line holds a
// value of the left axis and moves up and down, a vertical one a value of the
// bottom axis and moves left and right.
//
// The line is a QCPItemStraightLine of the plot. The DragLine watches the
// plot's mouse events: a press within a few pixels of the line grabs it (the
// plot then does not pan), moves follow the pointer's height, the release lets
// go. The item belongs to the plot: clearing the plot's items removes it, and
// the DragLine then stays inert until it is deleted. Deleting the DragLine
// removes its item from the plot when the item still exists.
#include <QObject>
#include <QPointer>

class QCustomPlot;
class QCPItemStraightLine;
class QMouseEvent;
class QPen;

class DragLine : public QObject {
    Q_OBJECT

public:
    // The DragLine becomes a child of the plot, so it never outlives it.
    DragLine(QCustomPlot* plot, double value, double lower, double upper, const QPen& pen,
             Qt::Orientation orientation = Qt::Horizontal);
    ~DragLine() override;

    double value() const;
    void setValue(double value);   // clamped to the bounds; emits positionChanged when it moves
    double lower() const;
    double upper() const;
    QCPItemStraightLine* item() const;
    bool dragging() const { return dragging_; }
    Qt::Orientation orientation() const { return orientation_; }

    // Distance in pixels from the line within which a press grabs it.
    static constexpr double grab_distance_px = 6.0;

signals:
    void positionChanged(double value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool _near_line(const QMouseEvent* event) const;
    // The value of the line's axis at the pointer, and the cursor that moves it.
    double _pointer_value(const QMouseEvent* event) const;
    Qt::CursorShape _cursor() const;
    void _place_item();

    QPointer<QCustomPlot> plot_;
    QPointer<QCPItemStraightLine> item_;
    Qt::Orientation orientation_;
    double value_;
    double lower_;
    double upper_;
    bool dragging_ = false;
    bool hover_cursor_ = false;
    double grab_offset_ = 0.0;   // line value minus pointer value at the press
};
