// The elements and compounds panel on its own: element and isotope
// selection, the compound fields' automatic filling and the compound
// calculation with its messages and report lines.
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>

#include "quarnel/core/elements.h"
#include "quarnel/core/physics.h"
#include "quarnel/core/wavelength.h"
#include "quarnel/gui/panels/elements_compounds_tab.h"
#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/panel_utils.h"
#include "widget_lookup.h"

namespace {

// Runs the elements and compounds panel without a main window. The panel has two halves: the
// element and isotope boxes, which give the details text and one point for the plot, and the
// compound fields, which fill in density and moment from a formula and add points to a list. The
// element half stays blank until init_selection is called, so tests of that half call it first.
// Rows of the element box follow the order of ELEMENTS, which lets a test use an index into that
// table as a row. Texts set by code do not count as finished editing, so tests emit that signal or
// call its slot themselves.
int element_index(const char* symbol) {
    for (std::size_t i = 0; i < ELEMENTS.size(); ++i)
        if (ELEMENTS[i]->symbol == symbol) return static_cast<int>(i);
    return -1;
}

// Formats the estimate with the same four digits as the density field, so the two texts can be
// compared. The estimate is dereferenced without a check: pass only formulas that have one, which
// astatine, used further down, does not.
QString estimated_density(const char* formula) {
    return format_general4(*physics::_estimate_formula_density(elements::parse_formula(formula)));
}

}  // namespace

// The bodies stand below, but a test runs only if it is declared here as a private slot. A table
// of rows is found by name: the test's own name followed by _data.
class TestElementsTab : public QObject {
    Q_OBJECT

private slots:
    void element_box_and_start();
    void element_and_isotope_selection();
    void element_without_density_has_no_selection();
    void compound_messages_data();
    void compound_messages();
    void compound_report();
    void compound_without_moment_lines_data();
    void compound_without_moment_lines();
    void formula_autofill();
    void clearing_keeps_selection();
    void element_box_finds_what_is_typed_data();
    void element_box_finds_what_is_typed();
    void elements_without_data_are_greyed_and_skipped();
    void density_hint_names_the_source();
    void library_name_computes_at_the_library_density();
    void filled_density_is_used_in_full_data();
    void filled_density_is_used_in_full();
};

void TestElementsTab::element_box_and_start() {
    ElementsCompoundsTab tab;
    QCOMPARE(widget<QComboBox>(tab, "combo")->count(), static_cast<int>(ELEMENTS.size()));
    // The number is right-aligned to three places and the symbol padded to two, so the names line
    // up in a fixed-width font.
    QCOMPARE(widget<QComboBox>(tab, "combo")->itemText(0), QString("  1  H   hydrogen"));
    const int fe = element_index("Fe");
    QCOMPARE(widget<QComboBox>(tab, "combo")->itemText(fe), QString(" 26  Fe  iron"));
    // The bare symbol is kept as item data, so code can identify a row without taking its text
    // apart.
    QCOMPARE(widget<QComboBox>(tab, "combo")->itemData(fe).toString(), QString("Fe"));
    // In a button text && stands for one visible ampersand; a single one would mark a shortcut
    // key.
    QCOMPARE(widget<QPushButton>(tab, "calc_btn")->text(), QString("Calculate && Add to plot"));
    QCOMPARE(widget<QPushButton>(tab, "calc_btn")->property("class").toString(), QString("primary"));
    QCOMPARE(widget<QTextEdit>(tab, "info_text")->font().family(), QString("Consolas"));

    // Before init_selection the isotope box is empty and the details are blank.
    QCOMPARE(widget<QComboBox>(tab, "iso_combo")->count(), 0);
    QVERIFY(widget<QTextEdit>(tab, "info_text")->toPlainText().isEmpty());

    QSignalSpy selection(&tab, &ElementsCompoundsTab::selection_changed);
    tab.init_selection();
    // Filling the isotope box and selecting its first entry must not be reported separately:
    // listeners get one signal for the whole start.
    QCOMPARE(selection.count(), 1);
    QCOMPARE(widget<QComboBox>(tab, "iso_combo")->itemText(0), QString("H (natural)"));
    QVERIFY(widget<QTextEdit>(tab, "info_text")->toPlainText().startsWith("Element: hydrogen (H), Z = 1\n"));
}

void TestElementsTab::element_and_isotope_selection() {
    ElementsCompoundsTab tab;
    tab.init_selection();
    widget<QComboBox>(tab, "iso_combo")->setCurrentIndex(1);  // an isotope of hydrogen, to see it reset below
    QSignalSpy selection(&tab, &ElementsCompoundsTab::selection_changed);

    // The spy was created after the isotope was chosen, so the count covers only this change of
    // element.
    widget<QComboBox>(tab, "combo")->setCurrentIndex(element_index("Fe"));
    QCOMPARE(selection.count(), 1);  // the isotope box is rebuilt without a run of its own
    QCOMPARE(widget<QComboBox>(tab, "iso_combo")->currentIndex(), 0);
    QStringList items;
    for (int i = 0; i < widget<QComboBox>(tab, "iso_combo")->count(); ++i)
        items << widget<QComboBox>(tab, "iso_combo")->itemText(i);
    // Only isotopes with a coherent length are offered, in table order.
    QCOMPARE(items, QStringList({"Fe (natural)", "54-Fe  (b_c=4.2 fm)", "56-Fe  (b_c=10.1 fm)",
                                 "57-Fe  (b_c=2.3 fm)", "58-Fe  (b_c=15.0 fm)"}));
    auto point = tab.current_plot_selection();
    QVERIFY(point);
    QCOMPARE(point->label, QString("Fe"));
    QCOMPARE(point->re, ELEMENTS[element_index("Fe")]->element_sld().real);

    // Row 0 is the natural element and row 1 is 54-Fe, so row 2 is 56-Fe. The point then has to
    // carry the isotope's own SLD, not that of natural iron.
    widget<QComboBox>(tab, "iso_combo")->setCurrentIndex(2);
    QCOMPARE(selection.count(), 2);
    QVERIFY(widget<QTextEdit>(tab, "info_text")->toPlainText().startsWith("Isotope: 56-Fe (Z=26, A=56)\n"));
    point = tab.current_plot_selection();
    QVERIFY(point);
    QCOMPARE(point->label, QString("56-Fe"));
    QCOMPARE(point->re, elements::find_element("Fe")->isotope(56).element_sld().real);

    widget<QComboBox>(tab, "iso_combo")->setCurrentIndex(0);
    // Returning to row 0 must bring the element's details back, not leave those of the isotope.
    QVERIFY(widget<QTextEdit>(tab, "info_text")->toPlainText().startsWith("Element: iron (Fe)"));
}

// Without a density there is no SLD. The element can still be chosen and its details read, but it
// gives no point for the plot, so callers of current_plot_selection have to expect an empty
// result.
void TestElementsTab::element_without_density_has_no_selection() {
    ElementsCompoundsTab tab;
    tab.init_selection();
    widget<QComboBox>(tab, "combo")->setCurrentIndex(element_index("Ra"));
    QVERIFY(widget<QTextEdit>(tab, "info_text")->toPlainText().endsWith("SLD: not available (no density data)"));
    QVERIFY(!tab.current_plot_selection());
}

// Each row gives the three inputs and the one message they must lead to. As the formula is dealt
// with first, a row about density or moment needs a valid formula, and a row about the moment
// needs a valid density as well.
void TestElementsTab::compound_messages_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("density");
    QTest::addColumn<QString>("moment");
    QTest::addColumn<QString>("message");

    const QString density_msg = "Enter a valid density (g/cm3).";
    const QString moment_msg = "Enter a valid magnetic moment.";
    QTest::newRow("empty formula") << "  " << "1.0" << "" << "Enter a formula.";
    // A blank density is normally looked up or estimated from the formula. Astatine has neither,
    // so the user is asked for a number.
    QTest::newRow("blank density without a known or estimated one") << "At" << "  " << "" << density_msg;
    // The formula is read before the density: a name needs none, text that is neither gets the parser's reason.
    QTest::newRow("no name, blank density")
        << "wat" << "" << ""
        << "Error: Unexpected text 'wat' in formula, and 'wat' is no material of the library (similar: Water, Liquid; "
           "Water Vapor)";
    // A name that fits several materials is not settled by picking one: the message lists the
    // candidates.
    QTest::newRow("ambiguous name") << "bone" << "" << ""
                                    << "Error: 'bone' is ambiguous: Bone, Compact (ICRU); Bone, Cortical (ICRP)";
    QTest::newRow("bad formula, bad density") << "Xx" << "abc" << "" << "Error: Unknown element 'Xx'";
    QTest::newRow("density text") << "Fe" << "abc" << "" << density_msg;
    // U+2212 looks like a minus sign but is not the ASCII hyphen that number parsing expects.
    QTest::newRow("typographic minus") << "Fe" << "\u22121" << "" << density_msg;
    QTest::newRow("density nan") << "Fe" << "nan" << "" << density_msg;
    QTest::newRow("density infinity") << "Fe" << "inf" << "" << density_msg;
    // The text is a finite double, so it parses; the overflow appears only when the SLD is
    // calculated, and it is reported as a bad density.
    QTest::newRow("density overflows the SLD") << "Fe" << "1.79e308" << "" << density_msg;
    QTest::newRow("moment text") << "Fe" << "7.874" << "2,2" << moment_msg;
    QTest::newRow("moment infinity") << "Fe" << "7.874" << "-inf" << moment_msg;
    // By the report checked below, iron at this density gains 4.5767 / 2 = 2.288 of magnetic SLD
    // per unit of moment. 1e308 would lead to about 2.3e308, above the largest double of about
    // 1.8e308.
    QTest::newRow("moment overflows") << "Fe" << "7.874" << "1e308" << moment_msg;
}

// Starts with one compound that works, so the test can show that a refused input neither adds a
// point nor removes the earlier one. The spy follows that first calculation and must stay at zero.
void TestElementsTab::compound_messages() {
    QFETCH(QString, formula);
    QFETCH(QString, density);
    QFETCH(QString, moment);
    QFETCH(QString, message);

    ElementsCompoundsTab tab;
    // An earlier compound on the plot.
    widget<QLineEdit>(tab, "formula_edit")->setText("Fe");
    widget<QLineEdit>(tab, "density_edit")->setText("7.874");
    tab._on_calc_compound();
    QCOMPARE(tab.compound_points().size(), 1);
    QSignalSpy plot(&tab, &ElementsCompoundsTab::plot_changed);
    widget<QLineEdit>(tab, "formula_edit")->setText(formula);
    widget<QLineEdit>(tab, "density_edit")->setText(density);
    widget<QLineEdit>(tab, "moment_edit")->setText(moment);
    tab._on_calc_compound();
    QCOMPARE(widget<QLabel>(tab, "compound_info")->text(), message);
    QCOMPARE(tab.compound_points().size(), 1);  // the earlier compound stays, nothing is added
    QCOMPARE(plot.count(), 0);
}

void TestElementsTab::compound_report() {
    ElementsCompoundsTab tab;
    QSignalSpy plot(&tab, &ElementsCompoundsTab::plot_changed);

    // A formula the parser cannot read is reported after "Error: ".
    widget<QLineEdit>(tab, "formula_edit")->setText("Xq2");
    widget<QLineEdit>(tab, "density_edit")->setText("1");
    tab._on_calc_compound();
    QVERIFY(widget<QLabel>(tab, "compound_info")->text().startsWith("Error: "));
    // "Error: " is 7 characters long, so a longer text means that a reason follows it.
    QVERIFY(widget<QLabel>(tab, "compound_info")->text().size() > 7);
    QCOMPARE(plot.count(), 0);

    // The blanks around the formula must not reach the report or the label of the point.
    widget<QLineEdit>(tab, "formula_edit")->setText(" Fe ");
    widget<QLineEdit>(tab, "density_edit")->setText("7.874");
    widget<QLineEdit>(tab, "moment_edit")->setText("2");
    widget<QPushButton>(tab, "calc_btn")->click();
    // Both spin values are calculated before rounding. The shown 8.0241 and 4.5767 would add up to
    // 12.6008, while the exact sum rounds to 12.6007.
    const QStringList expected{
        "Fe",
        "  Density:        7.874 g/cm³ (typed)",
        "  SLD real:       8.0241  (10^-6 Å^-2)",
        "  SLD imaginary:  0.000604  (10^-6 Å^-2)",
        "  SLD incoherent: 1.5110  (10^-6 Å^-2)",
        "  Mag. moment:    2.0 uB/f.u.",
        "  SLD magnetic:   4.5767  (10^-6 Å^-2)",
        "  SLD nuc+mag:    12.6007  (10^-6 Å^-2, spin up)",
        "  SLD nuc-mag:    3.4474  (10^-6 Å^-2, spin down)",
    };
    const QStringList shown = widget<QLabel>(tab, "compound_info")->text().split('\n');
    QCOMPARE(shown.mid(0, expected.size()), expected);
    // Then the absorption of a slab of the thickness in the browser (1 mm, then 2 mm).
    QCOMPARE(shown.value(expected.size()), QString("  Absorption:"));
    const auto scattering = elements::formula_scattering(elements::parse_formula("Fe"), 7.874);
    // transmission takes the thickness in centimetres, so 1 mm is passed as 0.1 and 2 mm below as
    // 0.2.
    QVERIFY(shown.contains("  Transmission of 1 mm: " + format_general4(physics::transmission(scattering.penetration, 0.1))));
    QVERIFY(shown.contains("  \u03A3_abs: " + format_general4(scattering.sigma_abs) + " 1/cm"));
    widget<QLineEdit>(tab, "thickness_edit")->setText("2");
    // A new thickness rewrites the compound report and the element details at once, without
    // another click on Calculate.
    emit widget<QLineEdit>(tab, "thickness_edit")->editingFinished();
    QVERIFY(widget<QLabel>(tab, "compound_info")->text().contains(
        "  Transmission of 2 mm: " + format_general4(physics::transmission(scattering.penetration, 0.2))));
    QVERIFY(widget<QTextEdit>(tab, "info_text")->toPlainText().contains("Transmission of 2 mm: "));
    // Still one emission: the refused formula gave none, and the change of thickness alters only
    // texts, not the points.
    QCOMPARE(plot.count(), 1);
    QCOMPARE(tab.compound_points().size(), 1);
    QCOMPARE(tab.compound_points()[0].label, QString("Fe"));

    // The same compound again is a second entry.
    widget<QPushButton>(tab, "calc_btn")->click();
    // Points are appended without a search for duplicates, so each click adds one.
    QCOMPARE(tab.compound_points().size(), 2);
    QCOMPARE(plot.count(), 2);
}

// All the ways to write no moment, a negative zero included, have to count as non-magnetic.
void TestElementsTab::compound_without_moment_lines_data() {
    QTest::addColumn<QString>("moment");
    QTest::newRow("blank") << "";
    QTest::newRow("0") << "0";
    QTest::newRow("0.0") << "0.0";
    QTest::newRow("-0") << "-0";
}

void TestElementsTab::compound_without_moment_lines() {
    QFETCH(QString, moment);
    ElementsCompoundsTab tab;
    widget<QLineEdit>(tab, "formula_edit")->setText("H2O");
    widget<QLineEdit>(tab, "density_edit")->setText("1.0");
    widget<QLineEdit>(tab, "moment_edit")->setText(moment);
    tab._on_calc_compound();
    const QString text = widget<QLabel>(tab, "compound_info")->text();
    QVERIFY(!text.contains("Mag. moment"));
    // The formula, the density and three SLD lines take the indexes 0 to 4, so the absorption
    // follows at 5. With a moment, four more lines would push it to 9.
    QCOMPARE(text.split('\n').value(5), QString("  Absorption:"));
    // Water is rich in hydrogen: its absorption lines say that the real transmission is lower.
    QVERIFY(text.contains("underestimates hydrogen's incoherent scattering"));
}

void TestElementsTab::formula_autofill() {
    ElementsCompoundsTab tab;
    widget<QLineEdit>(tab, "formula_edit")->setText("H2O");
    // setText alone does not finish the editing, so the signal is emitted here to start the
    // filling.
    emit widget<QLineEdit>(tab, "formula_edit")->editingFinished();
    // Water is a known material: its real density, not the additive estimate.
    QCOMPARE(widget<QLineEdit>(tab, "density_edit")->text(), QString("1"));
    // Guards the check above: if the estimate also came out as 1, the field could not show which
    // of the two was used.
    QVERIFY(estimated_density("H2O") != QString("1"));
    QCOMPARE(widget<QLineEdit>(tab, "moment_edit")->text(), QString());  // no magnetic atom
    QCOMPARE(tab.last_compound_formula(), QString("H2O"));

    // A new formula replaces the previous estimate.
    widget<QLineEdit>(tab, "formula_edit")->setText("D2O");
    emit widget<QLineEdit>(tab, "formula_edit")->editingFinished();
    QCOMPARE(widget<QLineEdit>(tab, "density_edit")->text(), QString("1.112"));   // water's, scaled by mass

    // Leaving the field again with the same formula keeps the user's edit.
    widget<QLineEdit>(tab, "density_edit")->setText("1.107");
    // The filling depends on the formula having changed, not on the field being left, so the 1.107
    // survives.
    emit widget<QLineEdit>(tab, "formula_edit")->editingFinished();
    QCOMPARE(widget<QLineEdit>(tab, "density_edit")->text(), QString("1.107"));

    // A typed value for a new formula is dropped in favour of the new estimate.
    widget<QLineEdit>(tab, "formula_edit")->setText("Fe");
    widget<QLineEdit>(tab, "moment_edit")->setText("9");
    emit widget<QLineEdit>(tab, "formula_edit")->editingFinished();
    QCOMPARE(widget<QLineEdit>(tab, "density_edit")->text(), QString("7.874"));
    // The typed 9 belonged to the earlier formula. Iron's own moment replaces it, just as its
    // density replaces the old one.
    QCOMPARE(widget<QLineEdit>(tab, "moment_edit")->text(), QString("2.22"));

    // Erasing the formula clears both fields at once.
    widget<QLineEdit>(tab, "formula_edit")->clear();
    // No editingFinished is sent here: an emptied formula takes effect as the text changes.
    QCOMPARE(widget<QLineEdit>(tab, "density_edit")->text(), QString());
    QCOMPARE(widget<QLineEdit>(tab, "moment_edit")->text(), QString());
    QCOMPARE(tab.last_compound_formula(), QString());
}

// Clear concerns only the compound half: its points, report and fields go, and the plot is told
// once. The element chosen in the other half, and its point, must stay.
void TestElementsTab::clearing_keeps_selection() {
    ElementsCompoundsTab tab;
    tab.init_selection();
    widget<QComboBox>(tab, "combo")->setCurrentIndex(element_index("Ni"));
    widget<QLineEdit>(tab, "formula_edit")->setText("Fe");
    widget<QLineEdit>(tab, "density_edit")->setText("7.874");
    tab._on_calc_compound();
    QSignalSpy plot(&tab, &ElementsCompoundsTab::plot_changed);
    widget<QPushButton>(tab, "clear_btn")->click();
    QCOMPARE(plot.count(), 1);
    QVERIFY(tab.compound_points().isEmpty());
    QVERIFY(widget<QLabel>(tab, "compound_info")->text().isEmpty());
    QVERIFY(widget<QLineEdit>(tab, "formula_edit")->text().isEmpty());
    QVERIFY(widget<QLineEdit>(tab, "density_edit")->text().isEmpty());
    QCOMPARE(widget<QComboBox>(tab, "combo")->currentIndex(), element_index("Ni"));
    QCOMPARE(tab.current_plot_selection()->label, QString("Ni"));
}

// The box accepts a symbol, a name or an atomic number in either case. Several rows pass through
// other elements on the way: "Ga" is gallium until the d leads to gadolinium, and "7" is nitrogen
// until the 9 leads to gold.
void TestElementsTab::element_box_finds_what_is_typed_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("symbol") << "Fe" << "Fe";
    QTest::newRow("symbol, lower case") << "fe" << "Fe";
    QTest::newRow("name") << "Iron" << "Fe";
    QTest::newRow("atomic number") << "26" << "Fe";
    QTest::newRow("one letter symbol") << "C" << "C";
    QTest::newRow("name past a symbol") << "Gad" << "Gd";
    QTest::newRow("two digits, other element") << "79" << "Au";
}

void TestElementsTab::element_box_finds_what_is_typed() {
    QFETCH(QString, typed);
    QFETCH(QString, symbol);
    ElementsCompoundsTab tab;
    tab.init_selection();
    auto* combo = widget<QComboBox>(tab, "combo");
    // The keys arrive one at a time, as from a keyboard, so the search has to extend the text
    // typed so far instead of starting afresh with each letter.
    QTest::keyClicks(combo, typed);
    QCOMPARE(combo->currentData().toString(), symbol);
    // The details are checked as well, since the row found by typing must be selected in full,
    // with the rest of the panel following it.
    QVERIFY(widget<QTextEdit>(tab, "info_text")->toPlainText().contains("(" + symbol + ")"));
}

void TestElementsTab::elements_without_data_are_greyed_and_skipped() {
    ElementsCompoundsTab tab;
    tab.init_selection();
    auto* combo = widget<QComboBox>(tab, "combo");
    // The first element without an SLD is looked up instead of named, so the test does not depend
    // on which elements lack data. It needs at least one.
    int without = -1;
    for (std::size_t i = 0; i < ELEMENTS.size() && without < 0; ++i)
        if (!ELEMENTS[i]->sld_available()) without = static_cast<int>(i);
    QVERIFY(without >= 0);
    QVERIFY(combo->itemData(without, Qt::ForegroundRole).isValid());
    QVERIFY(!combo->itemData(without, Qt::ToolTipRole).toString().isEmpty());
    // Elements that have data carry no tooltip, so the hint marks only the greyed ones.
    QVERIFY(!combo->itemData(element_index("Fe"), Qt::ToolTipRole).isValid());
    // Typing its symbol selects nothing new; choosing it with the mouse still works.
    QTest::keyClicks(combo, combo->itemData(without).toString());
    QVERIFY(combo->currentIndex() != without);
    combo->setCurrentIndex(without);
    QCOMPARE(combo->currentIndex(), without);
}

// The field shows four significant digits, while the report and the calculation go further. Equal
// volumes at 1 and 1.105 give 1.0525, shown as 1.052; heavy water's 1.1117009 is shown as 1.112.
// An empty value in the column shown means that the field is cleared again before the calculation.
void TestElementsTab::filled_density_is_used_in_full_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("shown");         // what the density field shows
    QTest::addColumn<QString>("density_line");  // the density the report names
    QTest::addColumn<double>("used");
    // periodictable: formula("50%vol H2O@1 // D2O@1.105").density, and D2O at water's number density.
    QTest::newRow("mixture") << "50%vol H2O@1 // D2O@1.105" << "1.052"
                             << "1.0525 g/cm³ (the formula's own density)" << 1.0525;
    QTest::newRow("heavy water") << "D2O" << "1.112"
                                 << "1.1117 g/cm³ (NIST: Water, Liquid, scaled by isotope mass)"
                                 << 1.1117009314315403;
    QTest::newRow("blank field") << "D2O" << ""
                                 << "1.1117 g/cm³ (NIST: Water, Liquid, scaled by isotope mass)"
                                 << 1.1117009314315403;
}

void TestElementsTab::filled_density_is_used_in_full() {
    // The field shows four digits of the filled-in density; the SLD is that
    // of the full value, as on the command line, and the report says which.
    QFETCH(QString, formula);
    QFETCH(QString, shown);
    QFETCH(QString, density_line);
    QFETCH(double, used);
    ElementsCompoundsTab tab;
    widget<QLineEdit>(tab, "formula_edit")->setText(formula);
    tab._on_formula_edit_finished();
    // For the blank row the filled value is removed again, so the calculation has to find the
    // density by itself and arrive at the same full value.
    if (shown.isEmpty()) widget<QLineEdit>(tab, "density_edit")->clear();
    QCOMPARE(widget<QLineEdit>(tab, "density_edit")->text(), shown);
    widget<QPushButton>(tab, "calc_btn")->click();
    const QStringList lines = widget<QLabel>(tab, "compound_info")->text().split('\n');
    QCOMPARE(lines.value(1), "  Density:        " + density_line);
    // The expected SLD comes from the full density, so a calculation that read the rounded field
    // would fail.
    const double sld = physics::_compute_compound_sld(formula.toStdString(), used).real;
    QCOMPARE(lines.value(2), "  SLD real:       " + format_fixed(sld, 4) + "  (10^-6 Å^-2)");
    // The mixture also has a fixed number to meet. SLD grows in proportion to density, so the
    // shown 1.052 would give 2.9017 * 1.052 / 1.0525, about 2.9003.
    if (formula.startsWith("50"))
        QCOMPARE(lines.value(2), QString("  SLD real:       2.9017  (10^-6 Å^-2)"));

    // Typing over the shown digits makes them the density used.
    if (shown.isEmpty()) return;
    // The key goes to the end of the text and turns 1.052 into 1.0520. The value is unchanged, but
    // the density now counts as typed, so the full value behind the field must no longer be used.
    QTest::keyClicks(widget<QLineEdit>(tab, "density_edit"), "0");
    widget<QPushButton>(tab, "calc_btn")->click();
    QCOMPARE(widget<QLabel>(tab, "compound_info")->text().split('\n').value(1),
             "  Density:        " + shown + " g/cm³ (typed)");   // "1.0520" is 1.052
}

// Follows the source note through the life of a density: absent at first, naming the library or
// the estimate once filled in, gone as soon as the user edits the number. The label and the
// tooltip of the field have to agree at each stage.
void TestElementsTab::density_hint_names_the_source() {
    ElementsCompoundsTab tab;
    auto* formula = widget<QLineEdit>(tab, "formula_edit");
    auto* density = widget<QLineEdit>(tab, "density_edit");
    auto* hint = widget<QLabel>(tab, "density_edit_hint");
    QVERIFY(hint->text().isEmpty());

    const auto finish = [&](const char* text) {
        // Sets the text and then calls the slot for finished editing, because setText does not
        // trigger it.
        formula->setText(text);
        tab._on_formula_edit_finished();
    };
    finish("D2O");
    QVERIFY(!hint->text().isEmpty());
    QVERIFY(hint->text().endsWith("from NIST: Water, Liquid, scaled by isotope mass"));
    QCOMPARE(hint->text(), density->toolTip());
    finish("Fe3Si");
    QVERIFY(hint->text().endsWith("estimated from the elements' densities: check it"));

    // A typed density is the user's own: no source is claimed for it.
    QTest::keyClick(density, Qt::Key_Backspace);
    // A key press counts as an edit by the user, unlike setText, so removing one digit is enough
    // to drop the source.
    QVERIFY(hint->text().isEmpty());
    QVERIFY(density->toolTip().isEmpty());
    finish("Fe3Si");  // the same formula again keeps the typed value
    // With the formula unchanged nothing is filled in again, so the note must not return beside a
    // number it does not describe.
    QVERIFY(hint->text().isEmpty());
    finish("");
    QVERIFY(hint->text().isEmpty() && density->text().isEmpty());

    // The formula field offers the known materials by name.
    QVERIFY(formula->completer());
}

// Compares two panels: one is given H2O with a typed density of 1.0, the other only the name
// water. The second never receives the signal for finished editing, so the calculation itself has
// to resolve the name and find the density.
void TestElementsTab::library_name_computes_at_the_library_density() {
    ElementsCompoundsTab by_formula;
    widget<QLineEdit>(by_formula, "formula_edit")->setText("H2O");
    widget<QLineEdit>(by_formula, "density_edit")->setText("1.0");
    by_formula._on_calc_compound();
    const QStringList expected = widget<QLabel>(by_formula, "compound_info")->text().split('\n');

    ElementsCompoundsTab tab;
    auto* density = widget<QLineEdit>(tab, "density_edit");
    widget<QLineEdit>(tab, "formula_edit")->setText("water");
    tab._on_calc_compound();
    QCOMPARE(tab.compound_points().size(), 1);
    QCOMPARE(tab.compound_points().front().re, by_formula.compound_points().front().re);
    const QStringList shown = widget<QLabel>(tab, "compound_info")->text().split('\n');
    // The report keeps the name as typed and does not replace it with the formula behind it.
    QCOMPARE(shown.front(), QString("water"));
    // The same density from the library instead of typed, and every number as for H2O at 1 g/cm³.
    QCOMPARE(shown.value(1), QString("  Density:        1 g/cm\u00B3 (NIST: Water, Liquid)"));
    // The first two lines differ by design, in name and in source of the density, so the
    // comparison starts at the third.
    QCOMPARE(shown.mid(2), expected.mid(2));
    // The density used is filled in with its source.
    QCOMPARE(density->text(), QString("1"));
    // The calculation writes the density it found into the blank field, with the same kind of
    // source note that leaving the formula field gives.
    QCOMPARE(density->toolTip(), QString("1 g/cm\u00B3 from NIST: Water, Liquid"));
}

QTEST_MAIN(TestElementsTab)
#include "test_elements_tab.moc"
