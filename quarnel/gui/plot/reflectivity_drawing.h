#pragma once
// The reflectivity drawing: R against Q on a logarithmic axis (or R·Q⁴) with
// one curve per contrast and spin channel, or the SLD profile of the stack
// against depth for every contrast and spin state; the view is the record's.
#include <QString>

#include "quarnel/gui/plot/plot_records.h"

class PlotCanvas;

// Draws the record on the canvas. Reads only its arguments.
void draw_reflectivity_plot(PlotCanvas& canvas, const ReflectivityRecord& record);

// The plot title of a record.
QString reflectivity_title(const ReflectivityRecord& record);
