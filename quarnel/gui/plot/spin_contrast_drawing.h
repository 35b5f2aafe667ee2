#pragma once
// The spin contrast map: every element pair at (spin-down contrast, spin-up
// contrast), the diagonal of equal contrasts, labels of the strongly
// spin-asymmetric pairs and the optional custom pair.
#include "quarnel/gui/plot/plot_records.h"

class PlotCanvas;

// Draws the record on the canvas. Reads only its arguments.
void draw_spin_contrast_plot(PlotCanvas& canvas, const SpinPlotRecord& record);
