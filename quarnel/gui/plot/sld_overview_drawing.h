#pragma once
// The SLD overview: every element with SLD data in the complex SLD plane, with
// the selection, the search hits, the compounds and the composition scans on top.
#include "quarnel/gui/plot/plot_records.h"

class PlotCanvas;

// The imaginary SLD is drawn in 10^-9 Å^-2 so that absorption values of order
// 10^-3 × 10^-6 Å^-2 read as numbers of order 1.
inline constexpr double OVERVIEW_IMAG_SCALE = 1000.0;

// Points left out between two marked points of a scan curve of that many
// points: every point up to 100 points, about 100 of them beyond.
int scan_scatter_skip(int points);

// Draws the overview on the canvas. Reads only its arguments.
void draw_sld_plot(PlotCanvas& canvas, const OverviewRecord& record);
