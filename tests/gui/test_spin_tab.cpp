// Spin contrast panel: the report at start, the custom pair with each of its
// messages, the label threshold, the filters and "Clear custom pair".
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include "quarnel/gui/panels/panel_utils.h"
#include "quarnel/gui/panels/spin_contrast_tab.h"
#include "widget_lookup.h"

namespace {

// The expected pair counts are built from this number n: n * (n - 1) / 2 unordered pairs in total,
// and n - 1 that contain one given element.
int elements_with_sld() {
    int n = 0;
    for (const auto* e : ELEMENTS) n += e->sld_available() ? 1 : 0;
    return n;
}

// Reads the report as displayed, so the tests check the text a user sees.
QStringList lines_of(const SpinContrastTab& t) {
    return widget<QTextEdit>(t, "result_text")->toPlainText().split('\n');
}

// Lines after the hyphen rule: one per listed pair.
QStringList ranked_lines(const SpinContrastTab& t) {
    const QStringList lines = lines_of(t);
    // Looks for a line of exactly 40 hyphens. Without one the list is empty, so a size check fails
    // instead of taking other lines for pairs.
    const int rule = lines.indexOf(QString(40, '-'));
    return rule < 0 ? QStringList{} : lines.mid(rule + 1);
}

// The values are in the order formula, density, moment for A, then the same for B. value() gives
// an empty string past the end, so a shorter list clears the remaining fields.
void set_custom(SpinContrastTab& t, const QStringList& v) {
    QLineEdit* edits[] = {widget<QLineEdit>(t, "custom_a_formula"), widget<QLineEdit>(t, "custom_a_density"),
                          widget<QLineEdit>(t, "custom_a_moment"),  widget<QLineEdit>(t, "custom_b_formula"),
                          widget<QLineEdit>(t, "custom_b_density"), widget<QLineEdit>(t, "custom_b_moment")};
    for (int i = 0; i < 6; ++i) edits[i]->setText(v.value(i));
}

}  // namespace

// Each slot works on a fresh panel, which has already computed its pairs when constructed. Tests
// change fields, click "calc_btn" and compare the report text with pair_data(), the data meant for
// the plot.
class TestSpinTab : public QObject {
    Q_OBJECT

private slots:
    void report_at_start() {
        SpinContrastTab t;
        const int n = elements_with_sld();
        // Guards the check for 20 listed lines: with at least 21 elements there are 210 pairs or
        // more, and even the pairs of a single element reach 20.
        QVERIFY(n > 20);
        QVERIFY(t.pair_data());
        // Each unordered pair counts once and no element is paired with itself.
        QCOMPARE(int(t.pair_data()->labels.size()), n * (n - 1) / 2);
        QCOMPARE(t.pair_data()->threshold, 3.0);
        QVERIFY(!t.pair_data()->custom_marker);
        const QStringList lines = lines_of(t);
        QCOMPARE(lines.mid(0, 5), (QStringList{"Computed " + QString::number(n * (n - 1) / 2) + " element pairs.", "",
                                               "Most spin-asymmetric pairs (||Δ up| - |Δ down||):",
                                               "Pair          |D_up|  |D_down|     Asym.", QString(40, '-')}));
        const QStringList ranked = ranked_lines(t);
        // The report stops at 20 lines, while pair_data() keeps the full set.
        QCOMPARE(ranked.size(), 20);
        // Each line: label in 10, then three numbers in right 8, two blanks apart.
        static const QRegularExpression row(R"(^\S.{9}(  [ \d.-]{8}){3}$)");
        for (const QString& line : ranked) QVERIFY2(row.match(line).hasMatch(), qPrintable(line));
        // The text cursor is at the start, so a long report opens at its first line.
        QCOMPARE(widget<QTextEdit>(t, "result_text")->textCursor().position(), 0);
    }

    void filters() {
        SpinContrastTab t;
        const int n = elements_with_sld();
        widget<QComboBox>(t, "filter_combo")->setCurrentIndex(2);   // Pairs with Fe
        // Choosing a filter doesn't recompute anything; the count changes with the click that
        // follows.
        QCOMPARE(lines_of(t).first(), "Computed " + QString::number(n * (n - 1) / 2) + " element pairs.");
        widget<QPushButton>(t, "calc_btn")->click();
        // Iron is paired once with each of the other elements.
        QCOMPARE(lines_of(t).first(), "Computed " + QString::number(n - 1) + " element pairs.");
        for (const QString& line : ranked_lines(t)) QVERIFY2(line.contains("Fe"), qPrintable(line));
        widget<QComboBox>(t, "filter_combo")->setCurrentIndex(1);   // Pairs with magnetic element
        widget<QPushButton>(t, "calc_btn")->click();
        // Reads the flags handed to the plot, so the filter is checked on the full set and not
        // just on the 20 listed lines.
        for (bool magnetic : t.pair_data()->has_magnetic) QVERIFY(magnetic);
    }

    void custom_pair_report() {
        SpinContrastTab t;
        // The blanks around "Fe" must not reach the report, which shows "Fe / Si" below.
        set_custom(t, {" Fe ", "7.874", "2.22", "Si", "2.33", "   "});   // blank moment counts as 0
        QSignalSpy spy(&t, &SpinContrastTab::plot_changed);
        widget<QPushButton>(t, "calc_btn")->click();
        // One click gives one redraw, even though both the element pairs and the custom pair are
        // computed.
        QCOMPARE(spy.count(), 1);
        QVERIFY(t.pair_data()->custom_marker);
        const QStringList lines = lines_of(t);
        // The custom block stands between the pair count and the ranking, set off by a blank line
        // on either side, which is why the indexes run from 1 to 11.
        QCOMPARE(lines.at(1), QString(""));
        QCOMPARE(lines.at(2), QString("Custom material pair:"));
        QCOMPARE(lines.at(3), QString("  Pair: Fe / Si"));
        QVERIFY(lines.at(4).startsWith("  |Delta SLD_up|:   "));
        QVERIFY(lines.at(5).startsWith("  |Delta SLD_down|: "));
        QVERIFY(lines.at(6).startsWith("  Distance to diagonal: "));
        QVERIFY(lines.at(7).startsWith("  Interpretation: "));
        QCOMPARE(lines.at(8), QString("  (Distance to diagonal indicates spin selectivity, not absolute reflectivity.)"));
        // The densities are repeated in the form entered, with a note that they were typed.
        QCOMPARE(lines.at(9), QString("  Density A: 7.874 g/cm\u00B3 (typed)"));
        QCOMPARE(lines.at(10), QString("  Density B: 2.33 g/cm\u00B3 (typed)"));
        QCOMPARE(lines.at(11), QString(""));
        // Spin-up Fe against Si is far from spin-down Fe against Si.
        const auto& m = *t.pair_data()->custom_marker;
        // The report and the plot marker must show the same number, here rounded to four decimals.
        QCOMPARE(lines.at(4), "  |Delta SLD_up|:   " + QString::number(m.delta_up, 'f', 4));
        QVERIFY(m.delta_up > m.delta_down);
    }

    // Each row gives the six fields in set_custom() order and the single message expected for
    // them.
    void custom_pair_messages_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("message");
        QTest::newRow("only A") << QStringList{"Fe", "7.874", "", "", "", ""}
                                << "Custom pair skipped: enter both A and B formulas.";
        // A formula made of blanks counts as missing.
        QTest::newRow("only B") << QStringList{"  ", "", "", "Si", "2.33", ""}
                                << "Custom pair skipped: enter both A and B formulas.";
        QTest::newRow("B density empty") << QStringList{"Fe", "7.874", "", "Si", "", ""}
                                         << "Custom pair skipped: enter valid densities for A and B.";
        QTest::newRow("A density text") << QStringList{"Fe", "heavy", "", "Si", "2.33", ""}
                                        << "Custom pair skipped: enter valid densities for A and B.";
        // "inf" names a floating-point value, but a density has to be finite.
        QTest::newRow("A density infinite") << QStringList{"Fe", "inf", "", "Si", "2.33", ""}
                                            << "Custom pair skipped: enter valid densities for A and B.";
        // 1.79e308 is still below the largest double, about 1.798e308, so the text itself reads as
        // a finite number. The case covers a density that overflows once it is used in the
        // calculation, which must give the same message.
        QTest::newRow("B density overflowing") << QStringList{"Fe", "7.874", "", "Ni", "1.79e308", ""}
                                               << "Custom pair skipped: enter valid densities for A and B.";
        // A number followed by a unit is refused as a whole; the leading 2.2 isn't used.
        QTest::newRow("A moment") << QStringList{"Fe", "7.874", "2.2 uB", "Si", "2.33", ""}
                                  << "Custom pair skipped: invalid A magnetic moment.";
        // "nan" is refused as a moment, although a blank moment is accepted as 0.
        QTest::newRow("B moment") << QStringList{"Fe", "7.874", "", "Si", "2.33", "nan"}
                                  << "Custom pair skipped: invalid B magnetic moment.";
        // With two bad moments just the first is reported, and A is checked before B.
        QTest::newRow("A moment before B moment") << QStringList{"Fe", "7.874", "x", "Si", "2.33", "y"}
                                                  << "Custom pair skipped: invalid A magnetic moment.";
    }

    void custom_pair_messages() {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        SpinContrastTab t;
        set_custom(t, fields);
        widget<QPushButton>(t, "calc_btn")->click();
        const QStringList lines = lines_of(t);
        QCOMPARE(lines.at(1), QString(""));
        // The message takes the place of the custom block, between the same two blank lines.
        QCOMPARE(lines.at(2), message);
        QCOMPARE(lines.at(3), QString(""));
        // A skipped pair leaves no marker, so the plot can't show a pair the report refused.
        QVERIFY(!t.pair_data()->custom_marker);
        // Skipping the custom pair doesn't stop the element pairs from being computed and ranked.
        QCOMPARE(ranked_lines(t).size(), 20);
    }

    // Here the formula itself can't be read. The test fixes the prefix and requires the offending
    // symbol in the reason, but leaves the rest of the wording open.
    void unparsable_formula_message() {
        SpinContrastTab t;
        set_custom(t, {"Fe", "7.874", "", "Qq", "2.0", ""});
        widget<QPushButton>(t, "calc_btn")->click();
        const QString line = lines_of(t).at(2);
        QVERIFY2(line.startsWith("Custom pair skipped: ") && line.contains("Qq"), qPrintable(line));
        QVERIFY(!t.pair_data()->custom_marker);
    }

    // Blanks around the number are ignored and negative values are accepted. Text, an empty field
    // and "nan" fall back to 3.0, the same value the panel starts with.
    void threshold_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("threshold");
        QTest::newRow("number") << " 1.5 " << 1.5;
        QTest::newRow("negative") << "-1" << -1.0;
        QTest::newRow("text") << "three" << 3.0;
        QTest::newRow("empty") << "" << 3.0;
        QTest::newRow("nan") << "nan" << 3.0;
    }

    void threshold() {
        QFETCH(QString, text);
        QFETCH(double, threshold);
        SpinContrastTab t;
        widget<QLineEdit>(t, "threshold_edit")->setText(text);
        widget<QPushButton>(t, "calc_btn")->click();
        QCOMPARE(t.pair_data()->threshold, threshold);
        // The field keeps what was typed, blanks included, even when the fallback was used.
        QCOMPARE(widget<QLineEdit>(t, "threshold_edit")->text(), text);
    }

    void clear_custom_pair() {
        SpinContrastTab t;
        // A filter and a threshold other than those at the start, so a reset of either would be
        // noticed at the end.
        widget<QComboBox>(t, "filter_combo")->setCurrentIndex(3);
        widget<QLineEdit>(t, "threshold_edit")->setText("5");
        set_custom(t, {"Fe", "7.874", "2.22", "Si", "2.33", "0"});
        widget<QPushButton>(t, "calc_btn")->click();
        // Makes sure there is a marker to remove.
        QVERIFY(t.pair_data()->custom_marker);
        QSignalSpy spy(&t, &SpinContrastTab::plot_changed);
        widget<QPushButton>(t, "clear_custom_btn")->click();
        // Clearing recomputes and redraws at once, with a single signal and no click on
        // "calc_btn".
        QCOMPARE(spy.count(), 1);
        QVERIFY(!t.pair_data()->custom_marker);
        QVERIFY(!widget<QTextEdit>(t, "result_text")->toPlainText().contains("Custom"));
        for (QLineEdit* e : {widget<QLineEdit>(t, "custom_a_formula"), widget<QLineEdit>(t, "custom_a_density"),
                             widget<QLineEdit>(t, "custom_a_moment"), widget<QLineEdit>(t, "custom_b_formula"),
                             widget<QLineEdit>(t, "custom_b_density"), widget<QLineEdit>(t, "custom_b_moment")})
            QVERIFY(e->text().isEmpty());
        QCOMPARE(widget<QComboBox>(t, "filter_combo")->currentIndex(), 3);
        // The recomputation reads the threshold field again or keeps its value; either way 5 must
        // survive, as must the filter choice.
        QCOMPARE(t.pair_data()->threshold, 5.0);
    }
};

// Provides main() with an application object, which the panel's widgets need before they can be
// constructed.
QTEST_MAIN(TestSpinTab)
#include "test_spin_tab.moc"
