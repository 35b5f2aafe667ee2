// STUB: replaced by the panel's implementation.
#include "quarnel/gui/panels/bilayer_ranking_tab.h"

BilayerRankingTab::BilayerRankingTab(QWidget* parent) : QWidget(parent) {}
void BilayerRankingTab::_update_element_pair_table() {}
