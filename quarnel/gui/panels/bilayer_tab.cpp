// STUB: replaced by the panel's implementation.
#include "quarnel/gui/panels/bilayer_tab.h"

BilayerTab::BilayerTab(QWidget* parent) : QWidget(parent) {}
void BilayerTab::_on_preset_changed(int) {}
void BilayerTab::_on_calculate() {}
void BilayerTab::_on_clear() {}
