// STUB: replaced by the drawing's implementation.
#include "quarnel/gui/main_window.h"

void MainWindow::_draw_spin_contrast_plot() {}
