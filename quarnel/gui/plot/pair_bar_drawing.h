#pragma once
// Grouped bars of two materials per SLD kind (nuclear, and spin-up and
// spin-down when magnetic), with a contrast bracket per group.
#include <QString>

#include "quarnel/gui/plot/plot_records.h"

class PlotCanvas;

// Draws the record with the given title. Reads only its arguments.
void draw_pair_bar_plot(PlotCanvas& canvas, const PairBarRecord& record, const QString& title);
