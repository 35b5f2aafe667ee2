// Bilayer contrast panel: presets, input checks, the report and Clear.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include "quarnel/core/bilayer.h"
#include "quarnel/gui/panels/bilayer_tab.h"
#include "quarnel/gui/number_format.h"
#include "widget_lookup.h"

namespace {

// Sets the five editors by object name, in the order the tests write a bilayer: layer 1 with its
// moment, then layer 2 without one. setText() does not emit editingFinished, so the autofill that
// signal starts stays out of play and blank fields stay blank. The callers click calc_btn
// afterwards.
void fill(BilayerTab& tab, const QString& f1, const QString& d1, const QString& m1, const QString& f2,
          const QString& d2) {
    widget<QLineEdit>(tab, "l1_formula")->setText(f1);
    widget<QLineEdit>(tab, "l1_density")->setText(d1);
    widget<QLineEdit>(tab, "l1_moment")->setText(m1);
    widget<QLineEdit>(tab, "l2_formula")->setText(f2);
    widget<QLineEdit>(tab, "l2_density")->setText(d2);
}

// split() keeps empty parts, so the blank lines between report sections count as entries of their
// own. An empty report would give a list of one empty string, not an empty list.
QStringList report_lines(const BilayerTab& tab) {
    return widget<QTextEdit>(tab, "result_text")->toPlainText().split(QLatin1Char('\n'));
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test, and each data row, builds its own BilayerTab, so no fields or
// results carry over. QVERIFY leaves the slot on failure, which is why a result is verified before
// it is dereferenced.
class TestBilayerTab : public QObject {
    Q_OBJECT

private slots:
    void widgets_and_texts() {
        BilayerTab tab;
        QCOMPARE(widget<QComboBox>(tab, "preset_combo")->count(), 7);
        QCOMPARE(widget<QComboBox>(tab, "preset_combo")->itemText(0), QStringLiteral("(custom)"));
        // An item added without user data returns an invalid QVariant, which sets "(custom)" apart
        // as an entry that carries no preset values.
        QVERIFY(!widget<QComboBox>(tab, "preset_combo")->itemData(0).isValid());
        QCOMPARE(widget<QComboBox>(tab, "preset_combo")->itemText(2), QStringLiteral("Fe/Si"));
        QCOMPARE(widget<QLineEdit>(tab, "l1_formula")->placeholderText(), QStringLiteral("e.g. Fe, H2O, B[11]4C"));
        QCOMPARE(widget<QLineEdit>(tab, "l1_moment")->placeholderText(), QStringLiteral("0 = non-magnetic (uB/f.u.)"));
        QCOMPARE(widget<QLineEdit>(tab, "l2_formula")->placeholderText(), QStringLiteral("e.g. Si, H2O, B[11]4C"));
        QCOMPARE(widget<QLineEdit>(tab, "l2_density")->placeholderText(), QStringLiteral("g/cm3"));
        QCOMPARE(widget<QPushButton>(tab, "calc_btn")->text(), QStringLiteral("Calculate contrast"));
        // A dynamic property that was never set reads as an empty string, so this also fails if
        // the button loses the property altogether.
        QCOMPARE(widget<QPushButton>(tab, "calc_btn")->property("class").toString(), QStringLiteral("primary"));
        QVERIFY(widget<QTextEdit>(tab, "result_text")->isReadOnly());
        QVERIFY(!tab.bilayer_result());
    }

    // Choosing a preset only writes the fields; neither a report nor a plot signal may follow
    // until the button is clicked. The spy is made before the first choice, so its count of 0 at
    // the end covers all three changes of the combo box.
    void presets_fill_fields_without_calculating() {
        BilayerTab tab;
        QSignalSpy spy(&tab, &BilayerTab::plot_changed);
        // findText() returns -1 for a missing name, which would deselect the box rather than fail
        // here; a renamed preset shows up in the field checks below.
        widget<QComboBox>(tab, "preset_combo")
            ->setCurrentIndex(widget<QComboBox>(tab, "preset_combo")->findText(QStringLiteral("Ti/Zr")));
        QCOMPARE(widget<QLineEdit>(tab, "l1_formula")->text(), QStringLiteral("Ti"));
        QCOMPARE(widget<QLineEdit>(tab, "l1_density")->text(), QStringLiteral("4.51"));
        QCOMPARE(widget<QLineEdit>(tab, "l1_moment")->text(), QString());
        QCOMPARE(widget<QLineEdit>(tab, "l2_formula")->text(), QStringLiteral("Zr"));
        QCOMPARE(widget<QLineEdit>(tab, "l2_density")->text(), QStringLiteral("6.51"));

        // The second choice meets fields that are already filled: the density has to go from 4.51
        // to 8.9. Presets therefore overwrite, unlike the autofill, which leaves a typed density
        // alone.
        widget<QComboBox>(tab, "preset_combo")
            ->setCurrentIndex(widget<QComboBox>(tab, "preset_combo")->findText(QStringLiteral("Co/Cu")));
        QCOMPARE(widget<QLineEdit>(tab, "l1_density")->text(), QStringLiteral("8.9"));
        QCOMPARE(widget<QLineEdit>(tab, "l1_moment")->text(), QStringLiteral("1.72"));
        QCOMPARE(widget<QLineEdit>(tab, "l2_density")->text(), QStringLiteral("8.96"));

        // Back to "(custom)": the fields keep what the last preset wrote.
        widget<QComboBox>(tab, "preset_combo")->setCurrentIndex(0);
        QCOMPARE(widget<QLineEdit>(tab, "l1_formula")->text(), QStringLiteral("Co"));
        QCOMPARE(spy.count(), 0);
        QVERIFY(widget<QTextEdit>(tab, "result_text")->toPlainText().isEmpty());
    }

    void fe_si_report_has_spin_lines() {
        BilayerTab tab;
        QSignalSpy spy(&tab, &BilayerTab::plot_changed);
        widget<QComboBox>(tab, "preset_combo")
            ->setCurrentIndex(widget<QComboBox>(tab, "preset_combo")->findText(QStringLiteral("Fe/Si")));
        widget<QPushButton>(tab, "calc_btn")->click();
        // One click gives exactly one signal, so the plot is not asked to update once per changed
        // value.
        QCOMPARE(spy.count(), 1);
        QVERIFY(tab.bilayer_result());
        const auto& r = *tab.bilayer_result();
        QVERIFY(r.magnetic);
        // Iron is near 8.0 and silicon near 2.07 (10^-6 Å^-2).
        QVERIFY(std::abs(r.sld1_nuc - 8.0) < 0.1);
        // These two checks tie the numbers to known values. The report below is built from the
        // result's own numbers and so proves only the layout and the rounding to four decimals.
        QVERIFY(std::abs(r.sld2_nuc - 2.07) < 0.05);

        const QString unit = QStringLiteral("  (10^-6 Å^-2)");
        // Thirteen entries, the two blank ones included. Only layer 1 has a moment, so layer 2
        // shows its nuclear SLD alone. The labels of each block are padded to one width (16
        // characters for the SLDs, 14 for the contrasts), which is why "SLD spin-down:" has no
        // space after its colon.
        const QStringList expected{
            QStringLiteral("Layer 1: Fe  ρ = 7.87 g/cm³ (typed)"),
            QStringLiteral("  SLD nuclear:  ") + format_fixed(r.sld1_nuc, 4) + unit,
            QStringLiteral("  SLD magnetic: ") + format_fixed(r.mag1, 4),
            QStringLiteral("  SLD spin-up:  ") + format_fixed(*r.sld1_up, 4),
            QStringLiteral("  SLD spin-down:") + format_fixed(*r.sld1_down, 4),
            QString(),
            QStringLiteral("Layer 2: Si  ρ = 2.33 g/cm³ (typed)"),
            QStringLiteral("  SLD nuclear:  ") + format_fixed(r.sld2_nuc, 4) + unit,
            QString(),
            QStringLiteral("=== Contrast (|SLD_1 - SLD_2|) ==="),
            QStringLiteral("  Nuclear:    ") + format_fixed(r.contrast_nuc, 4),
            QStringLiteral("  Spin-up:    ") + format_fixed(*r.contrast_up, 4),
            QStringLiteral("  Spin-down:  ") + format_fixed(*r.contrast_down, 4),
        };
        QCOMPARE(report_lines(tab), expected);
    }

    // The rule is "not zero" rather than "above zero": a negative moment still gives spin lines.
    // Blanks count as an empty field, meaning no moment, and are not refused as a bad number.
    void moment_text_decides_magnetic_lines_data() {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<bool>("magnetic");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks") << QStringLiteral("   ") << false;
        QTest::newRow("zero") << QStringLiteral("0") << false;
        QTest::newRow("negative") << QStringLiteral("-2.22") << true;
    }
    void moment_text_decides_magnetic_lines() {
        QFETCH(QString, moment);
        QFETCH(bool, magnetic);
        BilayerTab tab;
        fill(tab, QStringLiteral("Fe"), QStringLiteral("7.87"), moment, QStringLiteral("Si"), QStringLiteral("2.33"));
        widget<QPushButton>(tab, "calc_btn")->click();
        QVERIFY(tab.bilayer_result());
        QCOMPARE(tab.bilayer_result()->magnetic, magnetic);
        const QStringList lines = report_lines(tab);
        // A non-magnetic report drops five of the 13 lines: the magnetic, spin-up and spin-down
        // SLDs of layer 1 and the two spin contrasts, which leaves 8.
        QCOMPARE(lines.size(), magnetic ? 13 : 8);
        // filter() is case-sensitive by default, so it finds "SLD spin-up:" but not the contrast
        // line "Spin-up:". That is why a magnetic report gives 1 and not 2.
        QCOMPARE(lines.filter(QStringLiteral("spin-up")).size(), magnetic ? 1 : 0);
        if (magnetic) {
            // A negative moment puts spin-up below the nuclear SLD.
            QVERIFY(*tab.bilayer_result()->sld1_up < tab.bilayer_result()->sld1_nuc);
        }
    }

    // Each row holds the five texts in the order fill() takes them, and the one message expected.
    // The rows also fix the order of the checks: formulas, then densities, then the moment.
    void input_failures_keep_the_earlier_result_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("message");
        QTest::newRow("layer 2 formula blank")
            << QStringList{"Fe", "7.87", "", "  ", "2.33"} << QStringLiteral("Enter formulas for both layers.");
        QTest::newRow("layer 2 density empty")
            << QStringList{"Fe", "7.87", "", "Si", ""} << QStringLiteral("Enter valid densities for both layers.");
        QTest::newRow("density garbage")
            << QStringList{"Fe", "abc", "", "Si", "2.33"} << QStringLiteral("Enter valid densities for both layers.");
        QTest::newRow("density typographic minus") << QStringList{"Fe", "\u22122", "", "Si", "2.33"}
                                                   << QStringLiteral("Enter valid densities for both layers.");
        QTest::newRow("density nan")
            << QStringList{"Fe", "nan", "", "Si", "2.33"} << QStringLiteral("Enter valid densities for both layers.");
        QTest::newRow("density infinite")
            << QStringList{"Fe", "7.87", "", "Si", "-inf"} << QStringLiteral("Enter valid densities for both layers.");
        // Every kind of check would fail here: layer 1 has no formula, the densities are "x" and
        // empty, and the moment is "y". Only the formula message may appear.
        QTest::newRow("formulas before densities")
            << QStringList{"", "x", "y", "Si", ""} << QStringLiteral("Enter formulas for both layers.");
        QTest::newRow("moment garbage")
            << QStringList{"Fe", "7.87", "2.2x", "Si", "2.33"} << QStringLiteral("Enter a valid magnetic moment.");
        QTest::newRow("moment infinite")
            << QStringList{"Fe", "7.87", "inf", "Si", "2.33"} << QStringLiteral("Enter a valid magnetic moment.");
        // Finite texts whose SLDs overflow are refused like infinite ones.
        QTest::newRow("density overflows the SLD")
            << QStringList{"Fe", "1.79e308", "", "Si", "2.33"} << QStringLiteral("Enter valid densities for both layers.");
        // The text 1e308 reads as a finite double, so a check of the typed number alone would let
        // it pass. The density of 7.87 is fine by itself, so the message has to blame the moment.
        QTest::newRow("moment overflows the SLD")
            << QStringList{"Fe", "7.87", "1e308", "Si", "2.33"} << QStringLiteral("Enter a valid magnetic moment.");
    }
    // A good calculation comes first, so that there is a result for the refused one to leave
    // untouched. The message takes the place of the whole report, while the stored result stays as
    // it was and no signal goes out.
    void input_failures_keep_the_earlier_result() {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        BilayerTab tab;
        fill(tab, "Fe", "7.87", "2.22", "Si", "2.33");
        widget<QPushButton>(tab, "calc_btn")->click();
        QVERIFY(tab.bilayer_result());
        // Copied as a plain number, because the second click works on the same tab and could
        // replace the result it comes from.
        const double before = tab.bilayer_result()->contrast_nuc;

        // Made after the good click, so the count of 0 below concerns the refused click alone.
        QSignalSpy spy(&tab, &BilayerTab::plot_changed);
        fill(tab, fields[0], fields[1], fields[2], fields[3], fields[4]);
        widget<QPushButton>(tab, "calc_btn")->click();
        QCOMPARE(widget<QTextEdit>(tab, "result_text")->toPlainText(), message);
        QVERIFY(tab.bilayer_result());
        QCOMPARE(tab.bilayer_result()->contrast_nuc, before);
        QCOMPARE(spy.count(), 0);
    }

    // Both densities are valid and both formulas are filled in, so the input checks pass and the
    // failure comes from the calculation itself, on the formula "Qq9". This tab had no earlier
    // result, and none may be stored.
    void calculation_error_is_prefixed() {
        BilayerTab tab;
        fill(tab, "Fe", "7.87", "", "Qq9", "2.33");
        widget<QPushButton>(tab, "calc_btn")->click();
        QVERIFY(widget<QTextEdit>(tab, "result_text")->toPlainText().startsWith(QStringLiteral("Error: ")));
        // "Error: " is 7 characters long, so a longer text means that a reason follows the prefix.
        QVERIFY(widget<QTextEdit>(tab, "result_text")->toPlainText().size() > 7);
        QVERIFY(!tab.bilayer_result());
    }

    void clear_resets_everything_and_signals() {
        BilayerTab tab;
        widget<QComboBox>(tab, "preset_combo")
            ->setCurrentIndex(widget<QComboBox>(tab, "preset_combo")->findText(QStringLiteral("Fe/Si")));
        widget<QPushButton>(tab, "calc_btn")->click();
        QVERIFY(tab.bilayer_result());
        QSignalSpy spy(&tab, &BilayerTab::plot_changed);
        widget<QPushButton>(tab, "clear_btn")->click();
        // Clear resets the combo box, five fields, the report and the result, yet signals once for
        // all of them.
        QCOMPARE(spy.count(), 1);
        QVERIFY(!tab.bilayer_result());
        QCOMPARE(widget<QComboBox>(tab, "preset_combo")->currentIndex(), 0);
        QVERIFY(widget<QTextEdit>(tab, "result_text")->toPlainText().isEmpty());
        for (QLineEdit* field : {widget<QLineEdit>(tab, "l1_formula"), widget<QLineEdit>(tab, "l1_density"),
                                 widget<QLineEdit>(tab, "l1_moment"), widget<QLineEdit>(tab, "l2_formula"),
                                 widget<QLineEdit>(tab, "l2_density")})
            QVERIFY(field->text().isEmpty());
    }

    // Leaving a formula field looks up values for that layer's other fields, but only for the
    // blank ones.
    void autofill_fills_blank_density_and_moment() {
        BilayerTab tab;
        widget<QLineEdit>(tab, "l1_formula")->setText(QStringLiteral("Fe"));
        // setText() does not emit editingFinished, so the test emits it by hand, as leaving the
        // field or pressing Return would.
        emit widget<QLineEdit>(tab, "l1_formula")->editingFinished();
        // Checks only that a readable number was written, so the test does not depend on the
        // tabulated values.
        QVERIFY(read_number(widget<QLineEdit>(tab, "l1_density")->text()).has_value());
        QVERIFY(read_number(widget<QLineEdit>(tab, "l1_moment")->text()).has_value());
        // The density is set before the formula is finished, so the lookup meets a field in use
        // and has to keep 1.5.
        widget<QLineEdit>(tab, "l2_density")->setText(QStringLiteral("1.5"));
        widget<QLineEdit>(tab, "l2_formula")->setText(QStringLiteral("Si"));
        emit widget<QLineEdit>(tab, "l2_formula")->editingFinished();
        QCOMPARE(widget<QLineEdit>(tab, "l2_density")->text(), QStringLiteral("1.5"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestBilayerTab)
#include "test_bilayer_tab.moc"
