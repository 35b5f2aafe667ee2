// STUB: replaced by the drawing's implementation.
#include "quarnel/gui/main_window.h"

void MainWindow::_draw_contrast_plot() {}
void MainWindow::_update_drag_match() {}
