// STUB: replaced by the drawing's implementation.
#include "quarnel/gui/main_window.h"

// The three drawing methods have empty bodies, and both conversions ignore their result and return
// a record built from empty braces.
void MainWindow::_draw_pair_bar_plot(const PairBarRecord&, const QString&) {}
void MainWindow::_draw_bilayer_plot() {}
void MainWindow::_draw_blend_plot() {}
PairBarRecord PairBarRecord::from(const bilayer::BilayerResult&) { return {}; }
PairBarRecord PairBarRecord::from(const blend::BlendResult&) { return {}; }
