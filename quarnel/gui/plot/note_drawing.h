#pragma once
// A drawing that is a note instead of a plot: a title and a short text in the
// middle of an empty frame, for a drawing that does not exist for the current
// choice (the spin map under X-rays).
#include <QString>

#include "quarnel/gui/plot/plot_canvas.h"

void draw_note(PlotCanvas& canvas, DrawingKind kind, const QString& title, const QString& note);
