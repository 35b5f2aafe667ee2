#include "quarnel/gui/panels/bilayer_ranking_tab.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/panel_utils.h"

BilayerRankingTab::BilayerRankingTab(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto [scroll, content, layout] = _make_scrollable_panel(430);
    outer->addWidget(scroll);

    auto* group = new QGroupBox(QStringLiteral("Element-pair contrast ranking"), content);
    auto* group_layout = new QVBoxLayout(group);
    group_layout->setContentsMargins(10, 12, 10, 10);
    group_layout->setSpacing(8);

    auto* note = new QLabel(QStringLiteral("Rank elemental pairs by nuclear, spin-up, or spin-down contrast. "
                                           "This table is independent of the specific bilayer input above."),
                            group);
    note->setWordWrap(true);
    group_layout->addWidget(note);

    auto* controls = new QHBoxLayout();
    controls->setSpacing(8);
    table_sort_combo = new QComboBox(group);
    table_sort_combo->addItems({QStringLiteral("Nuclear"), QStringLiteral("Spin-up"), QStringLiteral("Spin-down")});
    table_limit_spin = new QSpinBox(group);
    controls->addWidget(new QLabel(QStringLiteral("Sort by:"), group));
    controls->addWidget(table_sort_combo);
    controls->addWidget(new QLabel(QStringLiteral("Show top:"), group));
    controls->addWidget(table_limit_spin);
    controls->addStretch();
    group_layout->addLayout(controls);

    table_text = _make_result_area(QTextEdit::WidgetWidth);
    table_text->setMinimumHeight(300);
    group_layout->addWidget(table_text, 1);

    layout->addWidget(group);
    layout->addStretch();

    element_pair_rows = bilayer::build_element_pair_table_data(ELEMENTS);

    // The spin box is a plain int; a table larger than INT_MAX rows cannot occur,
    // but the bound keeps the conversion well defined.
    const int n_rows = static_cast<int>(std::min<std::size_t>(element_pair_rows.size(), INT_MAX));
    table_limit_spin->setMinimum(1);
    table_limit_spin->setMaximum(std::max(1, n_rows));
    table_limit_spin->setValue(std::min(20, std::max(1, n_rows)));

    connect(table_sort_combo, &QComboBox::currentIndexChanged, this,
            &BilayerRankingTab::_update_element_pair_table);
    connect(table_limit_spin, &QSpinBox::valueChanged, this, &BilayerRankingTab::_update_element_pair_table);
    _update_element_pair_table();
}

void BilayerRankingTab::_update_element_pair_table() {
    if (element_pair_rows.empty()) {
        table_text->setPlainText(QStringLiteral("No elemental pair data available."));
        return;
    }
    const int channel = std::clamp(table_sort_combo->currentIndex(), 0, 2);

    // Sort indices rather than rows: the rows stay untouched and the order of
    // equal keys is that of the table.
    std::vector<std::size_t> order(element_pair_rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // A contrast that is not a number sorts last, so the ordering stays strict.
    const auto key = [&](std::size_t i) {
        const double c = element_pair_rows[i].contrast(channel);
        return std::isnan(c) ? -std::numeric_limits<double>::infinity() : c;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t lhs, std::size_t rhs) { return key(lhs) > key(rhs); });

    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(std::max(1, table_limit_spin->value())),
                                                element_pair_rows.size());
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(k) + 4);
    lines << QStringLiteral("Showing %1 of %2 elemental pairs").arg(k).arg(element_pair_rows.size());
    lines << QString();
    const QString gap = QStringLiteral("  ");
    lines << align_left(QStringLiteral("Pair"), 10) + gap + align_right(QStringLiteral("Nuclear"), 10) + gap +
                 align_right(QStringLiteral("Spin-up"), 10) + gap + align_right(QStringLiteral("Spin-down"), 10);
    lines << QString(52, QLatin1Char('-'));
    for (std::size_t i = 0; i < k; ++i) {
        const auto& row = element_pair_rows[order[i]];
        lines << align_left(QString::fromStdString(row.pair), 10) + gap +
                     align_right(format_fixed(row.nuclear, 4), 10) + gap +
                     align_right(format_fixed(row.spin_up, 4), 10) + gap +
                     align_right(format_fixed(row.spin_down, 4), 10);
    }
    table_text->setPlainText(lines.join(QLatin1Char('\n')));
}
