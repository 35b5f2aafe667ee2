#pragma once
// Tab 3: element pairs ranked by nuclear, spin-up or spin-down contrast.
#include <QWidget>

#include <vector>

#include "quarnel/core/bilayer.h"

class QComboBox;
class QSpinBox;
class QTextEdit;

class BilayerRankingTab : public QWidget {
    Q_OBJECT

public:
    explicit BilayerRankingTab(QWidget* parent = nullptr);

    std::vector<bilayer::ElementPairRow> element_pair_rows;
    QComboBox* table_sort_combo = nullptr;
    QSpinBox* table_limit_spin = nullptr;
    QTextEdit* table_text = nullptr;

public slots:
    void _update_element_pair_table();
};
