// STUB: replaced by the panel's implementation.
#include "quarnel/gui/panels/search_tab.h"

SearchTab::SearchTab(QWidget* parent) : QWidget(parent) {}
void SearchTab::_on_search() {}
void SearchTab::_on_clear() {}
