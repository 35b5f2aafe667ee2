// Contrast match panel: the report line by line for both composition models,
// the messages of bad input, and Clear.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include "quarnel/gui/panels/contrast_tab.h"
#include "widget_lookup.h"

namespace {

// Drives a ContrastTab through its own widgets, as a user would. A Fields value is written into
// the inputs by fill, the find button is clicked, and the outcome is read from the result text,
// from match_result() and from the plot_changed signal. The test functions that need a panel build
// a new one, so they can run in any order. The two prepared inputs are constants: a test that
// needs a variation copies one first. Signal spies are created at the point from which emissions
// should count, so moving one changes what its count means.
struct Fields {
    QString a{}, a_rho{}, a_mu{}, c{}, c_rho{}, b{}, b_rho{}, d{}, d_rho{};
    int model = 0;
    int spin = 0;
};

// Writes all inputs, the empty ones too, so a member left out of a Fields initializer becomes
// blank text or the first entry of a box. Each density is set after its formula, and the moment
// after A's formula, so the value from Fields is the one that stays. Nothing is computed here: the
// caller still has to click find_btn.
void fill(ContrastTab& t, const Fields& f) {
    widget<QLineEdit>(t, "a_formula")->setText(f.a);
    widget<QLineEdit>(t, "a_density")->setText(f.a_rho);
    widget<QLineEdit>(t, "a_moment")->setText(f.a_mu);
    widget<QLineEdit>(t, "c_formula")->setText(f.c);
    widget<QLineEdit>(t, "c_density")->setText(f.c_rho);
    widget<QLineEdit>(t, "b_formula")->setText(f.b);
    widget<QLineEdit>(t, "b_density")->setText(f.b_rho);
    widget<QLineEdit>(t, "d_formula")->setText(f.d);
    widget<QLineEdit>(t, "d_density")->setText(f.d_rho);
    widget<QComboBox>(t, "model_combo")->setCurrentIndex(f.model);
    widget<QComboBox>(t, "spin_combo")->setCurrentIndex(f.spin);
}

// Iron thinned with titanium against silicon thickened with nickel, volume mixing.
const Fields two_phase{.a = "Fe", .a_rho = "7.874", .a_mu = "", .c = "Ti", .c_rho = "4.506", .b = "Si",
                       .b_rho = "2.33", .d = "Ni", .d_rho = "8.908"};
// Iron with boron-11 carbide against silicon, same additive, estimated densities.
const Fields formula_based{.a = " Fe ", .c = "B[11]4C", .b = "Si", .model = 1};

// Empty parts are kept by split, so a blank line of the report has its own index and positions can
// be compared. A blank report gives a list with one empty string, not an empty list.
QStringList report_lines(const ContrastTab& t) {
    return widget<QTextEdit>(t, "result_text")->toPlainText().split('\n');
}

}  // namespace

// QtTest runs each private slot as a test of its own. A slot whose name ends in _data is not a
// test: it supplies the rows for the slot of the same name, which then runs once per row.
class TestContrastTab : public QObject {
    Q_OBJECT

private slots:
    void starts_empty() {
        ContrastTab t;
        QVERIFY(!t.match_result());
        QCOMPARE(widget<QComboBox>(t, "model_combo")->itemText(1),
                 QString("Formula-based composition (ρ/μ estimates)"));
        // Three entries mean the indexes 0 to 2; the channel test below selects 1 and 2 by number.
        QCOMPARE(widget<QComboBox>(t, "spin_combo")->count(), 3);
        QCOMPARE(widget<QPushButton>(t, "find_btn")->property("class").toString(), QString("primary"));
        QVERIFY(widget<QTextEdit>(t, "result_text")->isReadOnly());
    }

    void two_phase_report() {
        ContrastTab t;
        // The spy is in place before the fields are filled, so a count of 1 shows that filling
        // alone emits nothing and that one click emits once.
        QSignalSpy spy(&t, &ContrastTab::plot_changed);
        fill(t, two_phase);
        widget<QPushButton>(t, "find_btn")->click();
        QCOMPARE(spy.count(), 1);
        QVERIFY(t.match_result());
        QCOMPARE(t.match_result()->model, contrast::CompositionModel::two_phase);
        QCOMPARE(t.match_result()->x.size(), std::size_t(201));
        const QStringList lines = report_lines(t);
        const QStringList head{
            "Composition model: Two-phase linear SLD (volume mixing)",
            "SLD Material A  (Fe): 8.0241",
            "SLD Material B  (Si): 2.0737",
            "SLD Additive A  (Ti): -1.9105",
            "SLD Additive B  (Ni): 9.4141",
            "Spin channel: Nuclear only",
            "Density A  (Fe): 7.874 g/cm³ (typed)",
            "Density B  (Si): 2.33 g/cm³ (typed)",
            "Density Additive A  (Ti): 4.506 g/cm³ (typed)",
            "Density Additive B  (Ni): 8.908 g/cm³ (typed)",
            "",
            "=== Different fractions ===",
            "A + x*Ti  vs  B + y*Ni",
            "SLD_A(x) = (1-x)*SLD_A + x*SLD_addA",
            "SLD_B(y) = (1-y)*SLD_B + y*SLD_addB",
            "Match: SLD_A(x) = SLD_B(y)",
            "",
            // (8.0241 - 2.0737) / (9.4141 - 2.0737) and (8.0241 - 2.0737) / (8.0241 + 1.9105)
            "Pure Fe (Nuclear only: 8.0241) matches Si + 81.1% Ni",
            "Pure Si (2.0737) matches Fe + 59.9% Ti",
            "",
            " x(A+addA)   SLD_A_mix   y(B+addB)   SLD_B_mix",
            "      0.00      8.0241      0.8106      8.0241",
        };
        // Cut to the length of head, because lists of different length would fail on their size
        // before a differing line could be named.
        QCOMPARE(lines.mid(0, head.size()), head);
        // Rows for x = 0 .. 0.55 only: beyond that SLD_A drops below pure Si.
        QCOMPARE(lines.size(), head.size() + 11);
        // At x = 0.55 SLD_A is 8.0241 - 0.55 * 9.9346 = 2.5601, which needs y = (2.5601 - 2.0737)
        // / 7.3404 = 0.0663. At x = 0.60 it would be 2.0633, below the 2.0737 of pure Si, and no
        // fraction of Ni could match it. The row for x = 0 is already in head, so 11 more rows in
        // steps of 0.05 end here.
        QCOMPARE(lines.last(), QString("      0.55      2.5601      0.0663      2.5601"));
    }

    // Covers the blanks around " Fe ", which the report drops, and the empty densities, which it
    // fills in and names by source. Additive B is empty as well, so it has no lines of its own and
    // the section for the same additive comes first.
    void formula_based_report() {
        ContrastTab t;
        fill(t, formula_based);
        widget<QPushButton>(t, "find_btn")->click();
        QVERIFY(t.match_result());
        const QStringList lines = report_lines(t);
        const QStringList head{
            "Composition model: Formula-based composition (ρ/μ estimates)",
            "SLD Material A  (Fe): 8.0241",
            "SLD Material B  (Si): 2.0737",
            "SLD Additive A  (B[11]4C): 9.1317",   // periodictable at NIST boron carbide scaled to B-11
            "Spin channel: Nuclear only",
            "Density A  (Fe): 7.874 g/cm³ (estimated from the elements' densities)",
            "Density B  (Si): 2.33 g/cm³ (estimated from the elements' densities)",
            "Density Additive A  (B[11]4C): 2.55618 g/cm³ (NIST: Boron Carbide, scaled by isotope mass)",
            "",
            "=== Same additive, same fraction ===",
        };
        QCOMPARE(lines.mid(0, head.size()), head);
        QVERIFY(lines.contains("SLD_A(x): mixed formula (1-x)A + xAddA, with ρ(x) of their volumes added, μ(x)"));
    }

    void both_models_match_water_mixtures_alike_data() {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("line");
        // (2.0737 + 0.5605) / (6.3639 + 0.5605) by volume; the formula-based
        // model counts D2O molecules, which is the same mixture.
        QTest::newRow("two-phase") << 0 << "Pure Si (2.0737) matches H2O + 38.0% D2O";
        // The two percentages differ because the molecules take up different volumes: 1.105 /
        // 20.028 = 0.05517 mol/cm³ for D2O against 1.0 / 18.015 = 0.05551 for H2O. A volume share
        // of 38.0% is therefore 37.9% of the molecules.
        QTest::newRow("formula-based") << 1 << "Pure Si (2.0737) matches H2O + 37.9% D2O (38.0% by volume)";
    }

    void both_models_match_water_mixtures_alike() {
        QFETCH(int, model);
        QFETCH(QString, line);
        ContrastTab t;
        fill(t, {.a = "H2O", .a_rho = "1.0", .c = "D2O", .c_rho = "1.105", .b = "Si", .b_rho = "2.33", .model = model});
        widget<QPushButton>(t, "find_btn")->click();
        const QStringList lines = report_lines(t);
        // The whole report is passed as the failure message, since a failed contains alone would
        // not show which line came instead.
        QVERIFY2(lines.contains(line), qPrintable(lines.join('\n')));
        QVERIFY(lines.contains("SLD Material A  (H2O): -0.5605"));
        QVERIFY(lines.contains("SLD Additive A  (D2O): 6.3639"));
    }

    void empty_densities_come_from_the_library() {
        ContrastTab t;
        fill(t, {.a = "H2O", .c = "D2O", .b = "Si", .b_rho = "2.33", .model = 1});
        widget<QPushButton>(t, "find_btn")->click();
        const QStringList lines = report_lines(t);
        QVERIFY2(lines.contains("Density A  (H2O): 1 g/cm³ (NIST: Water, Liquid)"), qPrintable(lines.join('\n')));
        // The density of ordinary water times the ratio of the molar masses: 1 * 20.0276 / 18.0153
        // = 1.1117.
        QVERIFY(lines.contains("Density Additive A  (D2O): 1.1117 g/cm³ (NIST: Water, Liquid, scaled by isotope mass)"));
        // The two models share the end members.
        const double add_a = t.match_result()->sld_addA;
        widget<QComboBox>(t, "model_combo")->setCurrentIndex(0);
        widget<QPushButton>(t, "find_btn")->click();
        // QCOMPARE allows doubles a tiny relative difference, so this asks for the same density
        // and SLD in both models, not for identical bits.
        QCOMPARE(t.match_result()->sld_addA, add_a);
    }

    void empty_moment_gives_same_values_in_every_channel() {
        ContrastTab t;
        fill(t, two_phase);
        widget<QPushButton>(t, "find_btn")->click();
        // auto makes a copy here, so the later clicks, which replace the result, leave the
        // reference curve as it was.
        const auto nuclear = t.match_result()->sld_a;
        for (int spin : {1, 2}) {
            widget<QComboBox>(t, "spin_combo")->setCurrentIndex(spin);
            widget<QPushButton>(t, "find_btn")->click();
            QCOMPARE(t.match_result()->sld_a, nuclear);
            // Index 5 holds only because this input has an additive B of its own: the model line
            // and four SLD lines come first. Without that additive the spin line moves up to index
            // 4.
            QCOMPARE(report_lines(t).at(5), "Spin channel: " + widget<QComboBox>(t, "spin_combo")->currentText());
        }
        // A moment makes the channels differ.
        widget<QLineEdit>(t, "a_moment")->setText("2.2");
        widget<QPushButton>(t, "find_btn")->click();
        // The loop left the spin box at index 2, the channel in which a moment lowers the SLD of
        // A. Its value for pure A must now lie below the first point of the nuclear curve.
        QVERIFY(t.match_result()->sld_a0 < nuclear.front());
    }

    void additive_b_defaults() {
        ContrastTab t;
        Fields f = two_phase;
        f.d = "";
        f.d_rho = "4.506";   // additive B = Ti at the typed density
        fill(t, f);
        widget<QPushButton>(t, "find_btn")->click();
        QVERIFY(t.match_result());
        // An empty formula for B takes over the formula of additive A, and the density typed for B
        // equals the 4.506 of A, so the two count as one additive.
        QVERIFY(t.match_result()->same_additive);
        QCOMPARE(t.match_result()->add_b_formula, std::string("Ti"));
        QVERIFY(!widget<QTextEdit>(t, "result_text")->toPlainText().contains("SLD Additive B"));
        QVERIFY(widget<QTextEdit>(t, "result_text")->toPlainText().contains("=== Same additive, same fraction ===\n"));
    }

    // Each row spoils one field of an input that otherwise works. Two blanks are refused as a
    // moment although an empty moment is accepted, and a decimal comma is refused too. Additive B
    // has a message of its own. The formula-based rows show that the checks hold for both models.
    void bad_fields_keep_previous_result_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("message");
        const QString fill_in = "Fill in all density fields (and valid moment for A).";
        QTest::newRow("B density text") << "b_density" << "abc" << 0 << fill_in;
        QTest::newRow("B density text, formula-based model") << "b_density" << "abc" << 1 << fill_in;
        QTest::newRow("moment blanks") << "a_moment" << "  " << 0 << fill_in;
        QTest::newRow("moment text") << "a_moment" << "2,2" << 0 << fill_in;
        QTest::newRow("density infinite") << "a_density" << "inf" << 0 << fill_in;
        QTest::newRow("density nan") << "b_density" << "NaN" << 0 << fill_in;
        // 1.79e308 still fits into a double, so reading the text succeeds; it has to be refused
        // for what it leads to, not as malformed text.
        QTest::newRow("density overflowing") << "a_density" << "1.79e308" << 0 << fill_in;
        QTest::newRow("additive B density") << "d_density" << "x" << 0 << "Enter a valid density for additive B.";
        QTest::newRow("additive B density infinite")
            << "d_density" << "-inf" << 0 << "Enter a valid density for additive B.";
        QTest::newRow("additive B density overflowing")
            << "d_density" << "1.79e308" << 0 << "Enter a valid density for additive B.";
        QTest::newRow("formula missing") << "b_formula" << "" << 1 << "Fill in formulas for A, B and additive A.";
    }

    // First makes a good result, then spoils one field and clicks again. The message replaces the
    // report text, while the stored result stays as it was and no redraw is asked for. The spy
    // starts after the first click, so that click is not counted, but the change of model is.
    void bad_fields_keep_previous_result() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, model);
        QFETCH(QString, message);
        ContrastTab t;
        fill(t, two_phase);
        widget<QPushButton>(t, "find_btn")->click();
        QVERIFY(t.match_result());
        const auto previous = t.match_result()->sld_b;
        QSignalSpy spy(&t, &ContrastTab::plot_changed);
        widget<QComboBox>(t, "model_combo")->setCurrentIndex(model);
        // Any name not listed ends at b_formula, so a data row for another field needs a branch of
        // its own here.
        QLineEdit* edit = field == "a_density"   ? widget<QLineEdit>(t, "a_density")
                          : field == "b_density" ? widget<QLineEdit>(t, "b_density")
                          : field == "c_density" ? widget<QLineEdit>(t, "c_density")
                          : field == "d_density" ? widget<QLineEdit>(t, "d_density")
                          : field == "a_moment"  ? widget<QLineEdit>(t, "a_moment")
                                                 : widget<QLineEdit>(t, "b_formula");
        edit->setText(text);
        widget<QPushButton>(t, "find_btn")->click();
        QCOMPARE(widget<QTextEdit>(t, "result_text")->toPlainText(), message);
        QCOMPARE(spy.count(), 0);
        QVERIFY(t.match_result());
        QCOMPARE(t.match_result()->sld_b, previous);
    }

    // The numbers are all valid, so the run gets past the field checks and fails on the formula
    // itself. With no earlier run there is no result to keep.
    void unknown_formula_is_reported() {
        ContrastTab t;
        Fields f = two_phase;
        f.b = "Qx";
        fill(t, f);
        widget<QPushButton>(t, "find_btn")->click();
        QVERIFY(!t.match_result());
        const QString text = widget<QTextEdit>(t, "result_text")->toPlainText();
        // The formula service's own failure, shown after "Error: ".
        QVERIFY2(text.startsWith("Error: ") && text.contains("Qx") && !text.contains('\n'), qPrintable(text));
    }

    void clear_forgets_result() {
        ContrastTab t;
        fill(t, formula_based);
        widget<QPushButton>(t, "find_btn")->click();
        // Created after the find click, so the one emission counted belongs to Clear.
        QSignalSpy spy(&t, &ContrastTab::plot_changed);
        widget<QPushButton>(t, "clear_btn")->click();
        QCOMPARE(spy.count(), 1);
        QVERIFY(!t.match_result());
        QVERIFY(widget<QTextEdit>(t, "result_text")->toPlainText().isEmpty());
        // Clear leaves the inputs alone. The blanks are still there, so the calculation trimmed
        // only its own copy of the text.
        QCOMPARE(widget<QLineEdit>(t, "a_formula")->text(), QString(" Fe "));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc file has to be included here,
// after the class.
QTEST_MAIN(TestContrastTab)
#include "test_contrast_tab.moc"
