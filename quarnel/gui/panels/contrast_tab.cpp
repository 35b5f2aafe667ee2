// STUB: replaced by the panel's implementation.
#include "quarnel/gui/panels/contrast_tab.h"

ContrastTab::ContrastTab(QWidget* parent) : QWidget(parent) {}
void ContrastTab::_on_find_match() {}
void ContrastTab::_on_clear() {}
