#pragma once
// A horizontal infinite line on the plot that the user drags up and down with
// the mouse, bounded to a value range; reports every position change.
#include <QObject>

class QCustomPlot;
class QCPItemStraightLine;
class QMouseEvent;
class QPen;

class DragLine : public QObject {
    Q_OBJECT

public:
    DragLine(QCustomPlot* plot, double value, double lower, double upper, const QPen& pen);
    ~DragLine() override;

    double value() const;
    void setValue(double value);   // clamped to the bounds; emits positionChanged when it moves
    double lower() const;
    double upper() const;
    QCPItemStraightLine* item() const;

signals:
    void positionChanged(double value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCustomPlot* plot_;
    QCPItemStraightLine* item_;
    double value_;
    double lower_;
    double upper_;
    bool dragging_ = false;
};
