// Blend explorer panel: recomputation on every change, the report, slider
// labels, linking of x and y, and clearing.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTextEdit>
#include <QtTest>

#include "quarnel/gui/panels/blend_explorer_tab.h"
#include "widget_lookup.h"

namespace {

// Compared with the whole report text, not searched for in it, so the panel must show this
// sentence and nothing else whenever a test expects it.
const QString kInvalidBulk = QStringLiteral("Enter valid bulk density/moment values.");
const QString kClampNote =
    QStringLiteral("Note: zero-density slider settings are clamped internally to a tiny value for numerical stability.");

// Fe with B[11]4C against Si, moment as given.
void fill_fe_si(BlendExplorerTab& tab, const QString& moment = QString()) {
    widget<QLineEdit>(tab, "a_formula")->setText(QStringLiteral("Fe"));
    widget<QLineEdit>(tab, "a_density")->setText(QStringLiteral("7.87"));
    widget<QLineEdit>(tab, "a_moment")->setText(moment);
    widget<QLineEdit>(tab, "c_formula")->setText(QStringLiteral("B[11]4C"));
    widget<QLineEdit>(tab, "c_density")->setText(QStringLiteral("2.52"));
    widget<QLineEdit>(tab, "b_formula")->setText(QStringLiteral("Si"));
    widget<QLineEdit>(tab, "b_density")->setText(QStringLiteral("2.33"));
}

QStringList report_lines(const BlendExplorerTab& tab) {
    return widget<QTextEdit>(tab, "result_text")->toPlainText().split(QLatin1Char('\n'));
}

// The number after the last blank of a report line.
QString tail(const QString& line) { return line.section(QLatin1Char(' '), -1); }

}  // namespace

// Drives the panel through its widgets as a user would, then reads back the report text, the
// slider labels, blend_result() and the number of plot_changed signals. Each test builds its own
// tab, so none depends on what another left behind or on the order of execution. Signal counts
// matter as much as values here: one user action has to end in one computation, even if it changes
// several widgets.
class TestBlendTab : public QObject {
    Q_OBJECT

private slots:
    // With empty fields there is no result, but the sliders already have their ranges. The density
    // slider counts whole percent and starts at full bulk density, while the fraction slider
    // counts thousandths, so its maximum of 1000 stands for 1.0 and its label carries three
    // decimals.
    void start_state() {
        BlendExplorerTab tab;
        QCOMPARE(widget<QTextEdit>(tab, "result_text")->toPlainText(), kInvalidBulk);
        QVERIFY(!tab.blend_result());
        QCOMPARE(widget<QSlider>(tab, "a_density_scale")->value(), 100);
        QCOMPARE(widget<QSlider>(tab, "a_density_scale")->maximum(), 100);
        QCOMPARE(widget<QSlider>(tab, "x_slider")->maximum(), 1000);
        QCOMPARE(widget<QSlider>(tab, "x_slider")->pageStep(), 10);
        QCOMPARE(widget<QLabel>(tab, "a_density_scale_val")->text(), QStringLiteral("100%"));
        QCOMPARE(widget<QLabel>(tab, "x_slider_val")->text(), QStringLiteral("0.000"));
        QCOMPARE(widget<QLineEdit>(tab, "d_formula")->placeholderText(), QStringLiteral("e.g. B[11]4C (optional)"));
        QCOMPARE(widget<QLineEdit>(tab, "a_moment")->placeholderText(), QStringLiteral("bulk moment (uB/f.u.)"));
        QCOMPARE(widget<QCheckBox>(tab, "link_xy_check")->text(), QStringLiteral("Link x and y fractions"));
        QCOMPARE(widget<QPushButton>(tab, "clear_fields_btn")->text(), QStringLiteral("Clear fields"));
        QCOMPARE(widget<QLabel>(tab, "info_label")->text(),
                 QStringLiteral("Note: This tab is intentionally a two-phase linear SLD mixing explorer.\n"
                                "Density/moment sliders are phenomenological scaling factors (0..bulk)."));
    }

    void non_magnetic_report() {
        BlendExplorerTab tab;
        fill_fe_si(tab);
        // QVERIFY leaves the test on failure, so the dereference on the next line is reached only
        // with a result present.
        QVERIFY(tab.blend_result());
        QVERIFY(!tab.blend_result()->magnetic);
        const QStringList lines = report_lines(tab);
        // Checked before the indexed reads below, so a shorter report fails here instead of
        // reading past the end of the list.
        QCOMPARE(lines.size(), 23);
        QCOMPARE(lines[0], QStringLiteral("=== Effective slider state ==="));
        QCOMPARE(lines[1], QStringLiteral("A: Fe, density=7.87 g/cm3, moment=0 uB/f.u."));
        QCOMPARE(lines[2], QStringLiteral("Add A: B[11]4C, density=2.52 g/cm3"));
        QCOMPARE(lines[3], QStringLiteral("B: Si, density=2.33 g/cm3"));
        // Empty additive B: the additive-A formula at the additive-A bulk density.
        QCOMPARE(lines[4], QStringLiteral("Add B: B[11]4C, density=2.52 g/cm3"));
        QCOMPARE(lines[5], QStringLiteral("x=0.000, y=0.000"));
        QCOMPARE(lines[7], QStringLiteral("=== Mixed SLD ==="));
        QVERIFY(lines[8].startsWith(QStringLiteral("A mix nuclear: ")));
        // Without a moment the two spin channels must equal the nuclear value. Only the trailing
        // numbers are compared, because the labels in front of them differ.
        QCOMPARE(tail(lines[9]), tail(lines[8]));
        QCOMPARE(tail(lines[10]), tail(lines[8]));
        QVERIFY(std::abs(tail(lines[8]).toDouble() - 8.0) < 0.1);   // pure iron at x = 0
        QVERIFY(lines[11].startsWith(QStringLiteral("B mix nuclear: ")));
        QCOMPARE(lines[13], QStringLiteral("=== Contrast ==="));
        QVERIFY(lines[14].startsWith(QStringLiteral("Nuclear:   ")));
        QVERIFY(lines[15].startsWith(QStringLiteral("Spin-up:   ")));
        QVERIFY(lines[16].startsWith(QStringLiteral("Spin-down: ")));
        // The label shows the density taken over from additive A although additive B's own field
        // is empty. The moment label below has no bulk value to scale, so it stays a bare
        // percentage.
        QCOMPARE(widget<QLabel>(tab, "d_density_scale_val")->text(), QStringLiteral("100% -> 2.52 g/cm3"));
        QCOMPARE(widget<QLabel>(tab, "a_moment_scale_val")->text(), QStringLiteral("100%"));
    }

    void moment_and_its_slider() {
        BlendExplorerTab tab;
        fill_fe_si(tab, QStringLiteral("2.22"));
        QVERIFY(tab.blend_result()->magnetic);
        QVERIFY(tab.blend_result()->sld1_up > tab.blend_result()->sld1_down);
        QCOMPARE(widget<QLabel>(tab, "a_moment_scale_val")->text(), QStringLiteral("100% -> 2.22 uB"));
        // The slider scales the typed moment: 50% of 2.22 is 1.11, and both the label and the
        // report must show the scaled value.
        widget<QSlider>(tab, "a_moment_scale")->setValue(50);
        QCOMPARE(widget<QLabel>(tab, "a_moment_scale_val")->text(), QStringLiteral("50% -> 1.11 uB"));
        QVERIFY(report_lines(tab)[1].endsWith(QStringLiteral("moment=1.11 uB/f.u.")));
        // The field still holds 2.22, but the scaled moment is now 0. The magnetic flag follows
        // the scaled value, so the spin channels fall back to the nuclear number.
        widget<QSlider>(tab, "a_moment_scale")->setValue(0);
        QVERIFY(!tab.blend_result()->magnetic);
        const QStringList lines = report_lines(tab);
        QCOMPARE(tail(lines[9]), tail(lines[8]));
        QCOMPARE(tail(lines[10]), tail(lines[8]));
    }

    void zero_density_slider_adds_clamp_note() {
        BlendExplorerTab tab;
        fill_fe_si(tab);
        // QStringList::contains compares entire entries, so the note has to stand on a line of its
        // own to be found.
        QVERIFY(!report_lines(tab).contains(kClampNote));
        widget<QSlider>(tab, "b_density_scale")->setValue(0);
        const QStringList lines = report_lines(tab);
        QCOMPARE(lines.size(), 25);
        QCOMPARE(lines[17], QString());
        QCOMPARE(lines[18], kClampNote);
        // The report and the label show the 0 that the slider asks for, not the tiny value used in
        // the calculation, and a result still exists.
        QCOMPARE(lines[3], QStringLiteral("B: Si, density=0 g/cm3"));
        QCOMPARE(widget<QLabel>(tab, "b_density_scale_val")->text(), QStringLiteral("0% -> 0 g/cm3"));
        QVERIFY(tab.blend_result());
    }

    void linked_sliders_compute_once() {
        BlendExplorerTab tab;
        fill_fe_si(tab);
        // Linked before the spy exists, because toggling the box also triggers a computation that
        // would otherwise be counted.
        widget<QCheckBox>(tab, "link_xy_check")->setChecked(true);
        QSignalSpy spy(&tab, &BlendExplorerTab::plot_changed);
        widget<QSlider>(tab, "x_slider")->setValue(250);
        // Moving x also moves y. Were each slider to trigger its own computation, the count would
        // be 2 here.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(widget<QSlider>(tab, "y_slider")->value(), 250);
        QCOMPARE(widget<QLabel>(tab, "x_slider_val")->text(), QStringLiteral("0.250"));
        QCOMPARE(widget<QLabel>(tab, "y_slider_val")->text(), QStringLiteral("0.250"));
        QCOMPARE(report_lines(tab)[5], QStringLiteral("x=0.250, y=0.250"));

        // The link works in both directions: moving y to 600 takes x along, again with a single
        // signal.
        widget<QSlider>(tab, "y_slider")->setValue(600);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(widget<QSlider>(tab, "x_slider")->value(), 600);

        // Unlinking leaves both where they are; then they move alone.
        widget<QCheckBox>(tab, "link_xy_check")->setChecked(false);
        // The toggle itself counts as a change and recomputes, even though neither slider moves.
        QCOMPARE(spy.count(), 3);
        widget<QSlider>(tab, "x_slider")->setValue(100);
        QCOMPARE(widget<QSlider>(tab, "y_slider")->value(), 600);
        QCOMPARE(spy.count(), 4);

        // Linking again pulls y to x, with one computation.
        widget<QCheckBox>(tab, "link_xy_check")->setChecked(true);
        QCOMPARE(widget<QSlider>(tab, "y_slider")->value(), 100);
        QCOMPARE(spy.count(), 5);
    }

    // Each row replaces one field of an otherwise valid input and names the message expected for
    // it. The text must differ from what the field already holds, since QLineEdit sends no change
    // signal for equal text and the signal count would stay 0. A moment of one blank is refused,
    // whereas an empty moment is accepted as non-magnetic.
    void failures_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("moment one blank") << "a_moment" << " " << kInvalidBulk;
        QTest::newRow("moment garbage") << "a_moment" << "abc" << kInvalidBulk;
        QTest::newRow("density nan") << "a_density" << "nan" << kInvalidBulk;
        QTest::newRow("density infinite") << "b_density" << "1e999" << kInvalidBulk;
        QTest::newRow("additive density empty") << "c_density" << "" << kInvalidBulk;
        QTest::newRow("B formula blank") << "b_formula" << "  " << QStringLiteral("Enter formulas for A, B and additive A.");
        QTest::newRow("additive B density garbage")
            << "d_density" << "2,5" << QStringLiteral("Enter a valid density for additive B.");
        QTest::newRow("additive B density infinite")
            << "d_density" << "inf" << QStringLiteral("Enter a valid density for additive B.");
        // Finite texts whose mixed SLDs overflow are refused like infinite ones.
        QTest::newRow("density overflows the SLD") << "a_density" << "1e307" << kInvalidBulk;
        QTest::newRow("moment overflows the SLD") << "a_moment" << "1e308" << kInvalidBulk;
        QTest::newRow("additive B density overflows the SLD") << "d_density" << "1e308" << kInvalidBulk;
        // Only the prefix is given, which makes failures() check the start of the message instead
        // of its full text.
        QTest::newRow("unknown element") << "a_formula" << "Qq" << QStringLiteral("Error: ");
    }
    void failures() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        BlendExplorerTab tab;
        fill_fe_si(tab);
        widget<QSlider>(tab, "x_slider")->setValue(300);
        QVERIFY(tab.blend_result());
        // Created after the valid input and the slider move, so that it counts only the edit under
        // test.
        QSignalSpy spy(&tab, &BlendExplorerTab::plot_changed);
        const QMap<QString, QLineEdit*> fields{
            {"a_formula", widget<QLineEdit>(tab, "a_formula")}, {"a_density", widget<QLineEdit>(tab, "a_density")},
            {"a_moment", widget<QLineEdit>(tab, "a_moment")},   {"b_formula", widget<QLineEdit>(tab, "b_formula")},
            {"b_density", widget<QLineEdit>(tab, "b_density")}, {"c_density", widget<QLineEdit>(tab, "c_density")},
            {"d_density", widget<QLineEdit>(tab, "d_density")}};
        // A field name missing from the map yields a null pointer, which the next check turns into
        // a failure. A new row for another field needs an entry in the map as well.
        QLineEdit* edit = fields.value(field);
        QVERIFY(edit);
        edit->setText(text);
        // A failed computation must also announce itself once, so that listeners learn the earlier
        // result is gone.
        QCOMPARE(spy.count(), 1);
        QVERIFY(!tab.blend_result());
        // The prefix "Error: " is 7 characters long, so a size above 7 means some explanation
        // follows it.
        if (message == QStringLiteral("Error: "))
            QVERIFY(widget<QTextEdit>(tab, "result_text")->toPlainText().startsWith(message) &&
                    widget<QTextEdit>(tab, "result_text")->toPlainText().size() > 7);
        else
            QCOMPARE(widget<QTextEdit>(tab, "result_text")->toPlainText(), message);
        // Refused input leaves the slider and the typed text as they were, ready to be corrected.
        QCOMPARE(widget<QSlider>(tab, "x_slider")->value(), 300);
        QCOMPARE(edit->text(), text);
    }

    void explicit_additive_b() {
        BlendExplorerTab tab;
        fill_fe_si(tab);
        widget<QLineEdit>(tab, "d_formula")->setText(QStringLiteral("SiO2"));
        // Blanks around the number are accepted. At 50% the effective density is 1.1, while the
        // last report line keeps the unscaled 2.2 and tells where it came from.
        widget<QLineEdit>(tab, "d_density")->setText(QStringLiteral(" 2.2 "));
        widget<QSlider>(tab, "d_density_scale")->setValue(50);
        QCOMPARE(report_lines(tab)[4], QStringLiteral("Add B: SiO2, density=1.1 g/cm3"));
        QCOMPARE(widget<QLabel>(tab, "d_density_scale_val")->text(), QStringLiteral("50% -> 1.1 g/cm3"));
        QCOMPARE(tab.blend_result()->l2.find("SiO2") != std::string::npos, true);
        QCOMPARE(report_lines(tab).last(), QStringLiteral("Add B: 2.2 g/cm³ (typed)"));
        // Left blank, additive B's density comes from its own formula.
        widget<QLineEdit>(tab, "d_formula")->setText(QStringLiteral("D2O"));
        widget<QLineEdit>(tab, "d_density")->clear();
        QCOMPARE(report_lines(tab).last(),
                 QStringLiteral("Add B: 1.1117 g/cm³ (NIST: Water, Liquid, scaled by isotope mass)"));
    }

    void clear_fields_keeps_sliders_and_reproduces_report() {
        BlendExplorerTab tab;
        fill_fe_si(tab, QStringLiteral("2.22"));
        widget<QSlider>(tab, "x_slider")->setValue(120);
        widget<QSlider>(tab, "a_density_scale")->setValue(80);
        // Linking pulls y to 120 as well. The report is captured only after this, so it describes
        // the state that clearing has to preserve.
        widget<QCheckBox>(tab, "link_xy_check")->setChecked(true);
        const QString before = widget<QTextEdit>(tab, "result_text")->toPlainText();

        QSignalSpy spy(&tab, &BlendExplorerTab::plot_changed);
        widget<QPushButton>(tab, "clear_fields_btn")->click();
        // Several fields are emptied by the click, yet only one computation may result.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(widget<QTextEdit>(tab, "result_text")->toPlainText(), kInvalidBulk);
        QVERIFY(!tab.blend_result());
        QVERIFY(widget<QLineEdit>(tab, "a_formula")->text().isEmpty() &&
                widget<QLineEdit>(tab, "d_density")->text().isEmpty());
        QCOMPARE(widget<QSlider>(tab, "x_slider")->value(), 120);
        QCOMPARE(widget<QSlider>(tab, "a_density_scale")->value(), 80);
        QVERIFY(widget<QCheckBox>(tab, "link_xy_check")->isChecked());

        fill_fe_si(tab, QStringLiteral("2.22"));
        // An identical report also covers what is not checked one by one above, such as the
        // position of the y slider and the moment scale.
        QCOMPARE(widget<QTextEdit>(tab, "result_text")->toPlainText(), before);
    }
};

QTEST_MAIN(TestBlendTab)
#include "test_blend_tab.moc"
