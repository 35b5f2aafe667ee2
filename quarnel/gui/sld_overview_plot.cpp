// STUB: replaced by the drawing's implementation.
#include "quarnel/gui/main_window.h"

void MainWindow::_build_sld_data() {}
void MainWindow::_draw_sld_plot() {}
