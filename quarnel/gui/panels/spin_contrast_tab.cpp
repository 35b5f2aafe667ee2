// STUB: replaced by the panel's implementation.
#include "quarnel/gui/panels/spin_contrast_tab.h"

SpinContrastTab::SpinContrastTab(QWidget* parent) : QWidget(parent) {}
void SpinContrastTab::_on_compute() {}
void SpinContrastTab::_on_clear_custom() {}
