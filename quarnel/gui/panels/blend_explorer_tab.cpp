// STUB: replaced by the panel's implementation.
#include "quarnel/gui/panels/blend_explorer_tab.h"

BlendExplorerTab::BlendExplorerTab(QWidget* parent) : QWidget(parent) {}
void BlendExplorerTab::_on_params_changed() {}
void BlendExplorerTab::_on_link_toggled(bool) {}
void BlendExplorerTab::_on_x_slider_changed(int) {}
void BlendExplorerTab::_on_y_slider_changed(int) {}
void BlendExplorerTab::_on_clear_fields() {}
