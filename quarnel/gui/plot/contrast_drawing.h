#pragma once
// The contrast plot: both SLD curves of a contrast match against the fraction,
// their crossings, and a horizontal line that the user drags to read off the
// pair of fractions that gives one SLD.
#include <memory>

#include "quarnel/core/contrast.h"

class DragLine;
class PlotCanvas;
class QCPCurve;
class QCPItemText;

// What the drag match of the drawn contrast plot keeps between drag steps. The
// drawing fills it; the line belongs to the canvas (deleted at its next
// drawing), and when the line goes the state is emptied.
struct DragState {
    DragLine* line = nullptr;
    QCPCurve* left = nullptr;
    QCPCurve* middle = nullptr;
    QCPCurve* right = nullptr;
    QCPItemText* text = nullptr;
    double prev_x_root = 0.5;
    double prev_y_root = 0.5;
    // The drawn result, shared so that drag steps read what was drawn.
    std::shared_ptr<const contrast::ContrastMatchResult> result;
};

// Draws the result on the canvas and fills `drag` (which must outlive the
// drawing). Reads only its arguments.
void draw_contrast_plot(PlotCanvas& canvas, const contrast::ContrastMatchResult& result, DragState& drag);

// One drag step: the roots at the line's SLD, the bridge and the match text.
void update_drag_match(PlotCanvas& canvas, DragState& drag);
