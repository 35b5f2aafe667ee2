/*
 * Draws a title and a centred note in a frame without ticks; the ticks switched off here come back
 * at the next begin_drawing, so nothing has to be undone.
 */
#include "quarnel/gui/plot/note_drawing.h"

#include <qcustomplot.h>

void draw_note(PlotCanvas& canvas, DrawingKind kind, const QString& title, const QString& note) {
    const auto colors = canvas.begin_drawing(kind);
    canvas.set_title(title);
    canvas.set_axis_titles(QString(), QString(), QString(), QString());
    QCustomPlot* plot = canvas.plot();
    for (QCPAxis* axis : {plot->xAxis, plot->yAxis}) {
        axis->setTicks(false);
        axis->setTickLabels(false);
    }
    canvas.add_note_item(note, colors.value(QStringLiteral("text")), 12, 0.5, 0.5, 0.5, 0.5);
    canvas.finish_drawing();
}
