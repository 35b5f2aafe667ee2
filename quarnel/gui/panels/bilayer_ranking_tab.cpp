/*
 * Shows element pairs ranked by one contrast in a text table, with a combo box for the contrast
 * and a spin box for the number of rows. The rows are held in table order; a change of either
 * control ranks indices into them afresh and hands the table its own copy of the rows to show. A
 * new probe replaces the rows themselves, then adjusts the combo index and the row limit with
 * signals blocked, so that a single refresh at the end sees the finished state.
 */
#include "quarnel/gui/panels/bilayer_ranking_tab.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <utility>

#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/panel_utils.h"
#include "quarnel/gui/panels/text_table_view.h"

namespace {

// What the ranking is by: three contrasts a pair with neutrons, one with X-rays.
const QString NEUTRON_NOTE = QStringLiteral("Rank elemental pairs by nuclear, spin-up, or spin-down contrast. "
                                            "This table is independent of the specific bilayer input above.");
const QString XRAY_NOTE = QStringLiteral("Rank elemental pairs by their X-ray SLD contrast. "
                                         "This table is independent of the specific bilayer input above.");

}  // namespace

// Only builds the rows; the constructor below sets up the widgets for both ways in.
BilayerRankingTab::BilayerRankingTab(QWidget* parent)
    : BilayerRankingTab(bilayer::build_element_pair_table_data(ELEMENTS), parent) {}

BilayerRankingTab::BilayerRankingTab(std::vector<bilayer::ElementPairRow> rows, QWidget* parent)
    : QWidget(parent), element_pair_rows_(std::move(rows)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The panel's own layout holds just the scroll area; the group goes into the inner layout of
    // its content widget.
    auto [scroll, content, layout] = _make_scrollable_panel(430);
    outer->addWidget(scroll);

    auto* group = new QGroupBox(QStringLiteral("Element-pair contrast ranking"), content);
    auto* group_layout = new QVBoxLayout(group);
    group_layout->setContentsMargins(10, 12, 10, 10);
    group_layout->setSpacing(8);

    note_ = new QLabel(NEUTRON_NOTE, group);
    note_->setWordWrap(true);
    group_layout->addWidget(note_);

    auto* controls = new QHBoxLayout();
    controls->setSpacing(8);
    table_sort_combo_ = new QComboBox(group);
    table_sort_combo_->setObjectName(QStringLiteral("table_sort_combo"));
    // The item's index is the channel number passed to contrast(), so the order here must match
    // that numbering. set_probe also relies on index 0 being the one used for X-rays.
    table_sort_combo_->addItems({QStringLiteral("Nuclear"), QStringLiteral("Spin-up"), QStringLiteral("Spin-down")});
    table_limit_spin_ = new QSpinBox(group);
    table_limit_spin_->setObjectName(QStringLiteral("table_limit_spin"));
    controls->addWidget(new QLabel(QStringLiteral("Sort by:"), group));
    controls->addWidget(table_sort_combo_);
    controls->addWidget(new QLabel(QStringLiteral("Show top:"), group));
    controls->addWidget(table_limit_spin_);
    controls->addStretch();
    group_layout->addLayout(controls);

    // Created without a parent: adding it to the group's layout makes the group its owner.
    table_text_ = new TextTableView;
    table_text_->setObjectName(QStringLiteral("table_text"));
    table_text_->setMinimumHeight(300);
    group_layout->addWidget(table_text_, 1);

    layout->addWidget(group);
    layout->addStretch();

    // The spin box is a plain int; a table larger than INT_MAX rows cannot occur,
    // but the bound keeps the conversion well defined.
    const int n_rows = static_cast<int>(std::min<std::size_t>(element_pair_rows_.size(), INT_MAX));
    // The range comes before the value because setValue clamps to the range in force. 500 rows
    // start at 20, 12 rows at 12, and an empty table at 1.
    table_limit_spin_->setMinimum(1);
    table_limit_spin_->setMaximum(std::max(1, n_rows));
    table_limit_spin_->setValue(std::min(20, std::max(1, n_rows)));

    // Connected after the controls have their first values, so the setup above triggers no refresh
    // and the call below fills the table once.
    connect(table_sort_combo_, &QComboBox::currentIndexChanged, this,
            &BilayerRankingTab::_update_element_pair_table);
    connect(table_limit_spin_, &QSpinBox::valueChanged, this, &BilayerRankingTab::_update_element_pair_table);
    _update_element_pair_table();
}

QList<QWidget*> BilayerRankingTab::focus_chain() const {
    return {table_sort_combo_, table_limit_spin_};
}

QList<QWidget*> BilayerRankingTab::result_areas() const {
    return {table_text_};
}

void BilayerRankingTab::_update_element_pair_table() {
    // Without this exit an empty table would show column headings under "Showing 0 of 0 elemental
    // pairs".
    if (element_pair_rows_.empty()) {
        table_text_->setPlainText(QStringLiteral("No elemental pair data available."));
        return;
    }
    // currentIndex() is -1 when nothing is selected; the clamp turns that into the nuclear
    // channel.
    const int channel = std::clamp(table_sort_combo_->currentIndex(), 0, 2);

    // k lies between 1 and the number of rows. The upper bound matters for partial_sort, whose
    // middle iterator must not pass the end: asking for 20 of 12 rows gives 12.
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(std::max(1, table_limit_spin_->value())),
                                                element_pair_rows_.size());
    // Rank indices rather than rows: the rows stay untouched. Only the k rows
    // shown are put in order; equal keys keep the order of the table.
    std::vector<std::size_t> order(element_pair_rows_.size());
    // One key per row, worked out before sorting, so the comparator only reads doubles and does
    // not call contrast() for each comparison.
    std::vector<double> keys(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
        // A contrast that is not a number sorts last, so the ordering stays strict.
        const double c = element_pair_rows_[i].contrast(channel);
        keys[i] = std::isnan(c) ? -std::numeric_limits<double>::infinity() : c;
    }
    // Largest contrast first. partial_sort is not stable, so the index decides between equal keys:
    // keys 2.0, 5.0, 5.0 with k = 2 give the rows 1, 2.
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(k), order.end(),
                      [&](std::size_t lhs, std::size_t rhs) {
                          return keys[lhs] > keys[rhs] || (keys[lhs] == keys[rhs] && lhs < rhs);
                      });
    // The shown rows in their order; each line is made when the table shows it.
    std::vector<bilayer::ElementPairRow> shown(k);
    for (std::size_t i = 0; i < k; ++i) shown[i] = element_pair_rows_[order[i]];
    QStringList heading;
    heading << QStringLiteral("Showing %1 of %2 elemental pairs").arg(k).arg(element_pair_rows_.size()) +
                   at_probe(probe_);
    heading << QString();
    const QString gap = QStringLiteral("  ");
    if (probe_.is_xray()) {
        // X-rays see no spin: one contrast a pair.
        heading << align_left(QStringLiteral("Pair"), 10) + gap + align_right(QStringLiteral("X-ray"), 10);
        // The rule spans both columns and the gap: 10 + 2 + 10 = 22.
        heading << QString(22, QLatin1Char('-'));
        // The row function owns its rows and the gap text because it runs after this method has
        // returned: references to the locals would dangle, and element_pair_rows_ may have been
        // replaced by then.
        table_text_->set_table(std::move(heading), static_cast<qsizetype>(k),
                               [shown = std::move(shown), gap](qsizetype i) {
                                   const auto& row = shown[static_cast<std::size_t>(i)];
                                   // For an X-ray probe the single contrast is held in the nuclear
                                   // field.
                                   return align_left(to_qstring(row.pair), 10) + gap +
                                          align_right(format_fixed(row.nuclear, 4), 10);
                               });
        return;
    }
    heading << align_left(QStringLiteral("Pair"), 10) + gap + align_right(QStringLiteral("Nuclear"), 10) + gap +
                   align_right(QStringLiteral("Spin-up"), 10) + gap + align_right(QStringLiteral("Spin-down"), 10);
    heading << QString(52, QLatin1Char('-'));
    table_text_->set_table(std::move(heading), static_cast<qsizetype>(k), [shown = std::move(shown), gap](qsizetype i) {
        const auto& row = shown[static_cast<std::size_t>(i)];
        return align_left(to_qstring(row.pair), 10) + gap + align_right(format_fixed(row.nuclear, 4), 10) + gap +
               align_right(format_fixed(row.spin_up, 4), 10) + gap + align_right(format_fixed(row.spin_down, 4), 10);
    });
}

// Replaces the whole table, including rows that were handed to the constructor, with the element
// pairs for the new probe. The rows are built in a local first, so a failure leaves the probe,
// rows and labels in step. The caller is not told of it, but probe() then still returns the old
// one.
void BilayerRankingTab::set_probe(const physics::Probe& probe) {
    if (probe == probe_) return;
    std::vector<bilayer::ElementPairRow> rows;
    try {
        rows = bilayer::build_element_pair_table_data(ELEMENTS, probe);
    } catch (const std::exception&) {
        return;   // the table stays for the probe it was computed for
    }
    probe_ = probe;
    element_pair_rows_ = std::move(rows);
    // X-rays have one contrast a pair: the ranking is by it.
    if (probe_.is_xray()) {
        // Without the blocker, moving from Spin-up to index 0 would refresh the table here and
        // again at the end. A later return to neutrons stays at Nuclear; the earlier choice is not
        // restored.
        const QSignalBlocker blocker(table_sort_combo_);
        table_sort_combo_->setCurrentIndex(0);
    }
    _set_neutron_only(table_sort_combo_, probe_.is_xray());
    table_sort_combo_->setItemText(0, probe_.is_xray() ? QStringLiteral("X-ray") : QStringLiteral("Nuclear"));
    note_->setText(probe_.is_xray() ? XRAY_NOTE : NEUTRON_NOTE);
    const int n_rows = static_cast<int>(std::min<std::size_t>(element_pair_rows_.size(), INT_MAX));
    {
        // Lowering the maximum below the current value makes the spin box clamp it and emit
        // valueChanged: 300 with only 200 rows becomes 200. The value does not rise again when the
        // table grows.
        const QSignalBlocker blocker(table_limit_spin_);
        table_limit_spin_->setMaximum(std::max(1, n_rows));
    }
    // Comes last because the refresh reads the probe, the rows, the combo index and the row limit
    // set above.
    _update_element_pair_table();
}
