#pragma once
// The biomolecule drawing: against the D2O percentage of the solvent, the
// SLDs of the solvent, of every component and of their complex with the match
// points marked, or their forward scattering I(0) (or its square root); the
// chosen percentage is a vertical line the user drags.
#include <functional>

#include "quarnel/gui/plot/plot_records.h"

class DragLine;
class PlotCanvas;
class QCPItemText;

// The drag line of the drawn plot and its label. The drawing fills it; the
// line belongs to the canvas (deleted at its next drawing), and when the line
// goes the state is emptied.
struct BiomoleculeDrag {
    DragLine* line = nullptr;
    QCPItemText* label = nullptr;
};

// Draws the record on the canvas and fills `drag` (which must outlive the
// drawing). While the user drags the line, on_percent gets every new
// percentage. Reads only its arguments.
void draw_biomolecule_plot(PlotCanvas& canvas, const BiomoleculeRecord& record, BiomoleculeDrag& drag,
                           std::function<void(double)> on_percent);

// Puts the drawn line at a percentage chosen elsewhere (the panel's field),
// without calling on_percent.
void show_biomolecule_percent(PlotCanvas& canvas, BiomoleculeDrag& drag, double percent);

// The plot title of a record.
QString biomolecule_title(const BiomoleculeRecord& record);
