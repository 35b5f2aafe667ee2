// Element-pair ranking panel: the table text, sorting, row count and ties.
#include <QComboBox>
#include <QSpinBox>
#include <QtTest>

#include "quarnel/gui/panels/bilayer_ranking_tab.h"
#include "quarnel/gui/panels/text_table_view.h"
#include "widget_lookup.h"

namespace {

// Empty parts are kept, so an index in the list is a line of the panel: 0 the count, 1 blank, 2
// the column titles, 3 the rule, rows from 4 on.
QStringList table_lines(const BilayerRankingTab& tab) {
    return widget<TextTableView>(tab, "table_text")->toPlainText().split(QLatin1Char('\n'));
}

// The column of a table row: 1 nuclear, 2 spin-up, 3 spin-down.
double column(const QString& line, int col) { return line.split(QLatin1Char(' '), Qt::SkipEmptyParts)[col].toDouble(); }

}  // namespace

class TestRankingTab : public QObject {
    Q_OBJECT

private slots:
    void start_shows_top_20_by_nuclear() {
        BilayerRankingTab tab;
        const auto n = tab.element_pair_rows().size();
        QVERIFY(n > 1000);   // thousands of pairs of elements with an SLD
        QCOMPARE(widget<QSpinBox>(tab, "table_limit_spin")->minimum(), 1);
        // The upper limit follows the number of pairs; the cast gives both sides of QCOMPARE the
        // same type.
        QCOMPARE(widget<QSpinBox>(tab, "table_limit_spin")->maximum(), static_cast<int>(n));
        QCOMPARE(widget<QSpinBox>(tab, "table_limit_spin")->value(), 20);
        QCOMPARE(widget<QComboBox>(tab, "table_sort_combo")->count(), 3);
        QCOMPARE(widget<QComboBox>(tab, "table_sort_combo")->itemText(2), QStringLiteral("Spin-down"));

        const QStringList lines = table_lines(tab);
        QCOMPARE(lines.size(), 4 + 20);
        QCOMPARE(lines[0], QStringLiteral("Showing 20 of %1 elemental pairs").arg(n));
        QCOMPARE(lines[1], QString());
        QCOMPARE(lines[2], QStringLiteral("Pair           Nuclear     Spin-up   Spin-down"));
        QCOMPARE(lines[3], QString(52, QLatin1Char('-')));
        for (int i = 5; i < lines.size(); ++i) QVERIFY(column(lines[i - 1], 1) >= column(lines[i], 1));
        // The first row is the largest nuclear contrast of the whole table.
        double best = 0.0;
        for (const auto& row : tab.element_pair_rows()) best = std::max(best, row.nuclear);
        // Cells show four decimals, so the exact maximum is rounded alike: 1.23456 becomes
        // 12345.6, then 12346, then 1.2346.
        QCOMPARE(column(lines[4], 1), std::round(best * 1e4) / 1e4);
    }

    // No redraw is called here: the widgets' own signals have to refresh the text, and the new
    // sort order must not put the limit back to 20.
    void spin_down_sort_keeps_row_count() {
        BilayerRankingTab tab;
        widget<QSpinBox>(tab, "table_limit_spin")->setValue(7);
        widget<QComboBox>(tab, "table_sort_combo")->setCurrentIndex(2);
        const QStringList lines = table_lines(tab);
        QCOMPARE(lines.size(), 4 + 7);
        QVERIFY(lines[0].startsWith(QStringLiteral("Showing 7 of ")));
        for (int i = 5; i < lines.size(); ++i) QVERIFY(column(lines[i - 1], 3) >= column(lines[i], 3));
        double best = 0.0;
        for (const auto& row : tab.element_pair_rows()) best = std::max(best, row.spin_down);
        QCOMPARE(column(lines[4], 3), std::round(best * 1e4) / 1e4);
        // The pair table itself is never reordered.
        QVERIFY(tab.element_pair_rows().front().pair.starts_with("H/"));
    }

    void row_format_and_stable_ties() {
        BilayerRankingTab tab({
            {"Fe/Co", 1.23456, 0.5, 12.0},
            {"LongLabel/Xx", 1.0, 1.0, 1.0},
            {"A/B", 2.0, 2.0, 2.0},
            {"C/D", 1.0, 1.0, 1.0},
        });
        widget<QSpinBox>(tab, "table_limit_spin")->setValue(10);   // more than the rows: all four are shown
        // Called directly because a spin box emits nothing when setValue leaves its value
        // unchanged.
        tab._update_element_pair_table();
        QStringList lines = table_lines(tab);
        QCOMPARE(lines[0], QStringLiteral("Showing 4 of 4 elemental pairs"));
        // Nuclear order is 2.0, 1.2346, 1.0, 1.0, and the two ties keep their input order. Labels
        // are padded to 10 characters and numbers to 12, so the 12 characters of LongLabel/Xx push
        // its numbers two places right instead of being cut.
        QCOMPARE(lines.mid(4), (QStringList{
                                   "A/B             2.0000      2.0000      2.0000",
                                   "Fe/Co           1.2346      0.5000     12.0000",
                                   "LongLabel/Xx      1.0000      1.0000      1.0000",
                                   "C/D             1.0000      1.0000      1.0000",
                               }));
        widget<QComboBox>(tab, "table_sort_combo")->setCurrentIndex(2);
        lines = table_lines(tab);
        QVERIFY(lines[4].startsWith(QStringLiteral("Fe/Co ")));
        // Spin-down order is 12, 2, 1, 1; C/D still comes after LongLabel/Xx, its equal, and so
        // lands on the last line, 4 + 3.
        QVERIFY(lines[7].startsWith(QStringLiteral("C/D ")));
    }

    void empty_table_message() {
        // Naming the vector type picks the constructor that takes rows, here none, and not the
        // default one that brings its own table.
        BilayerRankingTab tab(std::vector<bilayer::ElementPairRow>{});
        tab._update_element_pair_table();
        QCOMPARE(widget<TextTableView>(tab, "table_text")->toPlainText(),
                 QStringLiteral("No elemental pair data available."));
    }
};

QTEST_MAIN(TestRankingTab)
#include "test_ranking_tab.moc"
