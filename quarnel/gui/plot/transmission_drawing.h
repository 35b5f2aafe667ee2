#pragma once
// The transmission drawing: against wavelength (neutrons) or energy
// (X-rays), a material's real and imaginary SLD on the left axis and the
// transmission of its slab on the right axis (0 to 1.05), with the program's
// wavelength or energy marked by a vertical line and a label.
#include <QString>

#include "quarnel/gui/plot/plot_records.h"

class PlotCanvas;

// Draws the record on the canvas. Reads only its arguments.
void draw_transmission_plot(PlotCanvas& canvas, const TransmissionRecord& record);

// The plot title of a record: the probe's kind and the material,
// "Neutron transmission: Gd2O3", "X-ray transmission: Cu".
QString transmission_title(const TransmissionRecord& record);
