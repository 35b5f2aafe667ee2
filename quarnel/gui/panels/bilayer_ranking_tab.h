#pragma once
// Tab 3: element pairs ranked by nuclear, spin-up or spin-down contrast.
#include <QList>
#include <QWidget>

#include <vector>

#include "quarnel/core/probe.h"
#include "quarnel/core/bilayer.h"

#include "quarnel/core/constants.h"

class QComboBox;
class QLabel;
class QSpinBox;
class TextTableView;

class BilayerRankingTab : public QWidget {
    Q_OBJECT

public:
    // The probe (neutrons at a wavelength, or X-rays at an energy) of every
    // SLD this panel shows; a panel holding a result computes it again for
    // the new probe.
    void set_probe(const physics::Probe& probe);
    const physics::Probe& probe() const { return probe_; }
    // The table of all element pairs with neutron data.
    explicit BilayerRankingTab(QWidget* parent = nullptr);
    // The table of the given rows, in their given order.
    explicit BilayerRankingTab(std::vector<bilayer::ElementPairRow> rows, QWidget* parent = nullptr);

    // The ranked rows in table order; the ranking never reorders them.
    const std::vector<bilayer::ElementPairRow>& element_pair_rows() const { return element_pair_rows_; }
    QList<QWidget*> focus_chain() const;
    QList<QWidget*> result_areas() const;

public slots:
    void _update_element_pair_table();

private:
    std::vector<bilayer::ElementPairRow> element_pair_rows_;
    QComboBox* table_sort_combo_ = nullptr;
    QLabel* note_ = nullptr;          // what the ranking is by, for the probe
    QSpinBox* table_limit_spin_ = nullptr;
    TextTableView* table_text_ = nullptr;
    physics::Probe probe_;
};
