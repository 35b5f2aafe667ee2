// STUB: replaced by the panel's implementation.
#include "quarnel/gui/panels/composition_scan_tab.h"

CompositionScanTab::CompositionScanTab(QWidget* parent) : QWidget(parent) {}
void CompositionScanTab::_update_formula_preview() {}
void CompositionScanTab::_on_preset_changed(int) {}
void CompositionScanTab::_on_scan() {}
void CompositionScanTab::_on_clear_scans() {}
