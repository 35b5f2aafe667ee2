// Shared panel utilities: the element list, the details text, automatic
// filling of density and moment fields, and the composition-scan formula.
#include <QtTest>

#include <algorithm>
#include <stdexcept>

#include <QAbstractItemView>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "quarnel/core/elements.h"
#include "quarnel/core/errors.h"
#include "quarnel/gui/panels/panel_utils.h"

namespace {

// Looks up a table entry by symbol and returns a reference to it, not a copy. The symbol must
// exist in the table: Q_ASSERT stops on a miss in debug builds only, and the dereference below
// relies on it.
const elements::Element& element(const char* symbol) {
    const auto* found = elements::find_element(symbol);
    Q_ASSERT(found);
    return *found;
}

// The split keeps empty parts, so the blank line between two blocks of the details text arrives as
// an empty entry. The details tests rely on that to see where the magnetic block starts.
QStringList lines_of(const QString& text) {
    return text.split(QLatin1Char('\n'));
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// supplies the rows for the slot of the same name without that ending, so the two names must
// change together.
class TestPanelUtils : public QObject {
    Q_OBJECT

private slots:
    void element_list();
    void details_of_iron();
    void details_of_isotope();
    void details_without_density();
    void details_of_energy_dependent_atoms();
    void details_without_scattering_length();
    void autofill_data();
    void autofill();
    void autofill_runs_on_editing_finished();
    void scan_formula_data();
    void scan_formula();
    void failure_messages();
    void completer_popup_passes_a_click_on();
    void field_hints_keep_their_room();
    void field_reader_data();
    void field_reader();
};

void TestPanelUtils::element_list() {
    QVERIFY(!ELEMENTS.empty());
    QCOMPARE(ELEMENTS.front()->number, 1);
    QCOMPARE(std::string(ELEMENTS.front()->symbol), std::string("H"));
    // The strict comparison demands ascending order and also rules out two entries with the same
    // atomic number.
    for (std::size_t i = 1; i < ELEMENTS.size(); ++i) QVERIFY(ELEMENTS[i - 1]->number < ELEMENTS[i]->number);
    // Elements without density or without a coherent length still belong to it.
    const auto contains = [](const char* symbol) {
        return std::any_of(ELEMENTS.begin(), ELEMENTS.end(), [&](const auto* e) { return e->symbol == symbol; });
    };
    QVERIFY(contains("Ra"));
    QVERIFY(contains("At"));
    QVERIFY(!contains("n"));
}

void TestPanelUtils::details_of_iron() {
    const QStringList expected{
        "Element: iron (Fe), Z = 26",
        "b_c  (coherent scatt. length): 9.45 fm",
        "b_c_i (imaginary part):         n/a",
        "b_c complex: 9.4500 -0.0007j fm",
        "SLD real:      8.0241  (10^-6 Å^-2)",
        "SLD imaginary: 0.0006  (10^-6 Å^-2)",
        "SLD incoherent:1.5110  (10^-6 Å^-2)",
        "",
        "Magnetic moment: 2.22 uB/atom",
        "SLD magnetic:  5.0801  (10^-6 Å^-2)",
        "SLD nuclear+mag: 13.1042  (spin up)",
        "SLD nuclear-mag: 2.9439  (spin down)",
    };
    // The whole list is compared, so an added, missing or moved line fails too. The spin sums must
    // come from unrounded values: 8.0241 + 5.0801 gives 13.1042 as shown, but 8.0241 - 5.0801
    // would give 2.9440, while 2.9439 is expected.
    QCOMPARE(lines_of(_neutron_sld_info(element("Fe"))), expected);
}

void TestPanelUtils::details_of_isotope() {
    // The isotope uses its own density and mass, and iron's moment.
    const QStringList lines = lines_of(_neutron_sld_info(element("Fe").isotope(56)));
    // value() returns an empty string for an index out of range, so a details text that is too
    // short fails the comparison instead of stopping the program.
    QCOMPARE(lines.value(0), QString("Isotope: 56-Fe (Z=26, A=56)"));
    QCOMPARE(lines.value(1), QString("Natural abundance: 91.75%"));
    QCOMPARE(lines.value(2), QString("b_c  (coherent scatt. length): 10.1 fm"));
    // The magnetic block is the last five lines: a blank, the moment, the magnetic SLD and the two
    // spin sums. Counting from the end keeps these checks independent of how many lines come
    // before it.
    QCOMPARE(lines.mid(lines.size() - 5, 2), QStringList({"", "Magnetic moment: 2.22 uB/atom"}));
    // This is the same number as for natural iron. The magnetic SLD follows the atoms per volume,
    // so the isotope's density and mass have to change together.
    QCOMPARE(lines.value(lines.size() - 3), QString("SLD magnetic:  5.0801  (10^-6 Å^-2)"));

    const QStringList he3 = lines_of(_neutron_sld_info(element("He").isotope(3)));
    // A tiny abundance keeps its significant digits; two fixed decimals, enough for the 91.75%
    // above, would show it as 0.00%.
    QCOMPARE(he3.value(1), QString("Natural abundance: 0.000137%"));
    QCOMPARE(he3.value(3), QString("b_c_i (imaginary part):         -1.48 fm"));
    QVERIFY(!he3.contains(""));  // not magnetic
}

void TestPanelUtils::details_of_energy_dependent_atoms() {
    // The tabulated b_c of such an atom is not the b of its SLD: the b at the
    // wavelength shows at every wavelength, the default one included, and
    // for no other atom.
    const struct {
        const elements::Element& item;
        double wavelength;
        // Only the start of the expected line. The first case includes the value of b; the other
        // two stop after the wavelength, so they check that the line is there and that 5.0 is
        // printed as 5.
        const char* line;
    } cases[] = {
        {element("Gd"), 1.798, "b at \u03BB = 1.798 \u00C5: 5.4795 -13.7232j fm"},
        {element("Gd").isotope(157), 1.798, "b at \u03BB = 1.798 \u00C5: "},
        {element("Sm"), 5.0, "b at \u03BB = 5 \u00C5: "},
    };
    for (const auto& c : cases) {
        const QStringList lines = lines_of(_neutron_sld_info(c.item, c.wavelength));
        const QString line = QString::fromUtf8(c.line);
        QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(line); }),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }
    // Iron is tried at both wavelengths, so the line must be absent whether or not the wavelength
    // is the default.
    for (const double wavelength : {1.798, 5.0}) {
        const QStringList iron = lines_of(_neutron_sld_info(element("Fe"), wavelength));
        QVERIFY(std::none_of(iron.begin(), iron.end(), [](const QString& l) { return l.startsWith("b at"); }));
    }
}

void TestPanelUtils::details_without_density() {
    // Radium has a scattering length but no density; it is no key of the moment table.
    const QStringList expected{
        "Element: radium (Ra), Z = 88",
        "b_c  (coherent scatt. length): 10.0 fm",
        "b_c_i (imaginary part):         n/a",
        "b_c complex: 10.0000 -0.0036j fm",
        "SLD: not available (no density data)",
    };
    // The complex b_c needs no density and is still printed. Everything that depends on density
    // shrinks to the one closing message, and no magnetic block follows it.
    QCOMPARE(lines_of(_neutron_sld_info(element("Ra"))), expected);
}

void TestPanelUtils::details_without_scattering_length() {
    const QStringList lines = lines_of(_neutron_sld_info(element("At")));
    // With both values missing, the complex b_c line is dropped and the closing message names the
    // density as the reason.
    QCOMPARE(lines, QStringList({"Element: astatine (At), Z = 85", "b_c  (coherent scatt. length): n/a",
                                 "b_c_i (imaginary part):         n/a", "SLD: not available (no density data)"}));
}

// The "before" columns hold what the fields contain when autofill runs, the "after" columns what
// they must contain then. An empty "after" means that nothing was filled in.
void TestPanelUtils::autofill_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("density_before");
    QTest::addColumn<QString>("moment_before");
    QTest::addColumn<bool>("with_moment_field");
    QTest::addColumn<QString>("density_after");
    QTest::addColumn<QString>("moment_after");

    // Known materials first: haematite's real density, not the additive
    // estimate (2.837) that takes oxygen's gas density.
    QTest::newRow("known material") << " Fe2O3 " << "" << "" << true << "5.2" << "4.44";
    QTest::newRow("water") << "H2O" << "" << "" << true << "1" << "";
    // Heavy water takes up the volume of water, so the density grows with the molar mass: 1 x
    // 20.03 / 18.02 = 1.112.
    QTest::newRow("heavy water, scaled by mass") << "D2O" << "" << "" << true << "1.112" << "";
    // A density written after @ goes before the known value of 1 for water.
    QTest::newRow("formula's own density") << "H2O@0.9" << "" << "" << true << "0.9" << "";
    // No known material: additive molar volumes of the elements' densities.
    QTest::newRow("both estimated") << "Fe3Si" << "" << "" << true << "5.869" << "6.66";
    QTest::newRow("no magnetic atom") << "Si" << "" << "" << true << "2.33" << "";
    // A moment field with nothing but spaces counts as empty and is filled.
    QTest::newRow("typed density wins") << "Fe" << "7.0" << "  " << true << "7.0" << "2.22";
    QTest::newRow("typed moment wins") << "Fe" << "" << "1.5" << true << "7.874" << "1.5";
    QTest::newRow("without moment field") << "Fe" << "" << "" << false << "7.874" << "";
    // A formula that cannot be parsed leaves both fields empty, and no exception may reach the
    // caller.
    QTest::newRow("unparsable formula") << "Xx2" << "" << "" << true << "" << "";
    QTest::newRow("blank formula") << "   " << "" << "" << true << "" << "";
    QTest::newRow("element without density") << "Ra" << "" << "" << true << "" << "";
}

void TestPanelUtils::autofill() {
    QFETCH(QString, formula);
    QFETCH(QString, density_before);
    QFETCH(QString, moment_before);
    QFETCH(bool, with_moment_field);
    QFETCH(QString, density_after);
    QFETCH(QString, moment_after);

    QLineEdit formula_edit(formula);
    QLineEdit density_edit(density_before);
    QLineEdit moment_edit(moment_before);
    // A panel without a moment field passes a null pointer. In that case moment_edit is never
    // handed over, so its text must stay as it was.
    _autofill_properties(&formula_edit, &density_edit, with_moment_field ? &moment_edit : nullptr);
    QCOMPARE(density_edit.text(), density_after);
    QCOMPARE(moment_edit.text().trimmed(), moment_after);
}

void TestPanelUtils::autofill_runs_on_editing_finished() {
    QLineEdit formula_edit;
    QLineEdit density_edit;
    QLineEdit moment_edit;
    _connect_autofill(&formula_edit, &density_edit, &moment_edit);
    formula_edit.setText("Fe");
    QCOMPARE(density_edit.text(), QString());  // typing alone fills nothing
    // setText() does not emit editingFinished, so the test emits it by hand in place of the user
    // leaving the field.
    emit formula_edit.editingFinished();
    QCOMPARE(density_edit.text(), QString("7.874"));
    QCOMPARE(moment_edit.text(), QString("2.22"));

    // The density field says where its value came from.
    formula_edit.setText("H2O");
    // The density has to be emptied before each new formula, because text already in the field can
    // win over the formula's density.
    density_edit.clear();
    emit formula_edit.editingFinished();
    QCOMPARE(density_edit.toolTip(), QString("1 g/cm\u00B3 from NIST: Water, Liquid"));
    formula_edit.setText("Fe3Si");
    density_edit.clear();
    emit formula_edit.editingFinished();
    QVERIFY(density_edit.toolTip().endsWith("estimated from the elements' densities: check it"));

    // Typing a name offers the known materials, each of which the parser
    // reads; choosing one keeps the name and fills the density with its source.
    QCompleter* completer = formula_edit.completer();
    QVERIFY(completer);
    const QAbstractItemModel* offered = completer->model();
    // An exact count: adding or removing an offered material means changing this number as well.
    QCOMPARE(offered->rowCount(), 180);
    for (int row = 0; row < offered->rowCount(); ++row) {
        const QString name = offered->index(row, 0).data().toString();
        // The name must come back unchanged as material_name. A name read as an ordinary formula
        // or as another material would fail here.
        QCOMPARE(QString::fromStdString(std::string(elements::parse_formula(name.toStdString()).material_name)), name);
    }
    completer->setCompletionPrefix("kapton");
    QVERIFY(completer->completionCount() >= 1);
    const QString kapton = completer->currentCompletion();
    QVERIFY(kapton.contains("Kapton", Qt::CaseInsensitive));
    formula_edit.setText(kapton);
    density_edit.clear();
    emit completer->activated(kapton);
    // QTRY_COMPARE keeps the event loop running while it waits, so the fill may happen after the
    // activated signal has returned.
    QTRY_COMPARE(density_edit.text(), QString("1.42"));
    QCOMPARE(formula_edit.text(), kapton);
    QCOMPARE(density_edit.toolTip(), QString("1.42 g/cm\u00B3 from NIST: Kapton Polyimide Film"));
}

void TestPanelUtils::completer_popup_passes_a_click_on() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* formula_edit = new QLineEdit;
    auto* button = new QPushButton("Calculate");
    layout->addWidget(formula_edit);
    // The stretch pushes the button to the bottom of the tall window, away from the popup that
    // opens under the line edit.
    layout->addStretch();
    layout->addWidget(button);
    window.resize(300, 500);
    _offer_known_materials(formula_edit);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCompleter* completer = formula_edit->completer();
    completer->setCompletionPrefix("wat");
    completer->complete();
    QWidget* popup = completer->popup();
    QVERIFY(popup->isVisible());
    const QPointF global = button->mapToGlobal(QPointF(button->rect().center()));
    // A precondition of the test: if the popup covered the button, the press would belong to the
    // popup and prove nothing.
    QVERIFY(!popup->geometry().contains(global.toPoint()));
    // A press on the button while the popup is open closes the popup and presses the button.
    QMouseEvent press(QEvent::MouseButtonPress, popup->mapFromGlobal(global), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // An open popup receives the mouse events of the whole application, so the press is sent to it
    // and not to the button. Its local position lies outside the popup; the global one points at
    // the button.
    QApplication::sendEvent(popup, &press);
    QVERIFY(!popup->isVisible());
    // The press may reach the button only once the event loop runs, hence the wait. No release is
    // sent, so the button stays down.
    QTRY_VERIFY(button->isDown());
}

// x is the share of a, and b gets 1 - x, both written with two decimals: x = 0.25 gives
// (Fe)0.25(Si)0.75. Spaces around either formula are dropped.
void TestPanelUtils::scan_formula_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("expected");

    QTest::newRow("quarter") << "Fe" << "Si" << 0.25 << "(Fe)0.25(Si)0.75";
    QTest::newRow("half, water") << "H2O" << "D2O" << 0.5 << "(H2O)0.50(D2O)0.50";
    // A part with coefficient zero stays in the formula instead of being left out, so the steps of
    // a scan share one form.
    QTest::newRow("pure B") << " Fe " << "Si" << 0.0 << "(Fe)0.00(Si)1.00";
    QTest::newRow("pure A") << "Fe" << "Si " << 1.0 << "(Fe)1.00(Si)0.00";
    // The parentheses make the coefficient apply to the whole of B[11]4C and keep it apart from
    // the digits inside.
    QTest::newRow("isotope") << "B[11]4C" << "Ti" << 0.05 << "(B[11]4C)0.05(Ti)0.95";
}

void TestPanelUtils::scan_formula() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(double, x);
    QFETCH(QString, expected);
    QCOMPARE(_build_composition_scan_formula(a, b, x), expected);
    // The parser reads every step formula, zero coefficients included.
    const auto parsed = elements::parse_formula(expected.toStdString());
    QVERIFY(!parsed.atom_counts.empty());
}

// An input error is meant for the user as it stands; any other failure is
// marked as one.
void TestPanelUtils::failure_messages() {
    QCOMPARE(_failure_message(physics::InputError("Enter a density.")), QStringLiteral("Enter a density."));
    QCOMPARE(_failure_message(std::runtime_error("Unknown element 'Xx'")),
             QStringLiteral("Error: Unknown element 'Xx'"));
}

// A hint that appears under a field (the density's source when the formula
// field is left, a refused text's reason) moves nothing below it.
void TestPanelUtils::field_hints_keep_their_room() {
    QWidget panel;
    // Line edits framed by the style sheet, as the program's theme frames them:
    // a refused field's red frame changes only the colour.
    panel.setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid gray; padding: 2px; }"));
    auto* form = _configure_form_layout(new QFormLayout(&panel));
    auto* formula = _make_line_edit("formula");
    auto* density = _make_line_edit("density");
    auto* moment = _make_line_edit("moment");
    auto* thickness = _make_line_edit("thickness");
    form->addRow(QStringLiteral("Formula:"), formula);
    form->addRow(QStringLiteral("Density:"), density);
    form->addRow(QStringLiteral("Moment:"), moment);
    // Thickness sits in a nested layout that fills a whole form row, so the form does not know it
    // as the field of that row. The hint has to find its place another way, which is checked
    // further down.
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Thickness:")));
    row->addWidget(thickness);
    form->addRow(row);
    auto* below = new QLabel(QStringLiteral("below"));
    form->addRow(below);
    _connect_autofill(formula, density, moment);
    panel.resize(420, 400);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Handles pending events and forces the layout before reading the positions; otherwise stale
    // coordinates could hide a shift. The three widgets all stand below the density field.
    const auto place = [&] {
        QCoreApplication::processEvents();
        panel.layout()->activate();
        return QList<int>{moment->y(), thickness->y(), below->y()};
    };
    // Taken after _connect_autofill, so that anything it adds to the form is already part of the
    // reference positions.
    const QList<int> before = place();

    formula->setText(QStringLiteral("H2O"));
    emit formula->editingFinished();
    QVERIFY(_field_hint(density)->isVisible());
    QVERIFY(!_field_hint(density)->text().isEmpty());
    QCOMPARE(place(), before);

    moment->setText(QStringLiteral("x"));
    // The fallback of 0.0 stands in for a blank field only; text that is no number is still
    // refused.
    QVERIFY(!_read_field(moment, physics::MOMENT, 0.0));
    QVERIFY(_field_hint(moment)->isVisible());
    QCOMPARE(place(), before);
    // A field outside a form layout: its hint goes under the row that holds it.
    QVERIFY(_attach_field_hint(thickness) != nullptr);
    // Attaching a hint may itself change the layout, so the positions are measured afresh. Only
    // showing its text must move nothing.
    const QList<int> with_thickness_hint = place();
    thickness->setText(QStringLiteral("-1"));
    // -1 is a number but outside the allowed range, so the hint quotes the text and states the
    // limit.
    QVERIFY(!_read_field(thickness, physics::THICKNESS));
    QCOMPARE(_field_hint(thickness)->text(), QStringLiteral("Invalid thickness '-1': expected a number above 0"));
    QVERIFY(_field_hint(thickness)->y() > thickness->y());
    QCOMPARE(place(), with_thickness_hint);
}

// "taken" says whether a value is returned, and "value" is compared only then. "hint" is the full
// text under the field, empty when the input is accepted.
void TestPanelUtils::field_reader_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("optional");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("hint");

    QTest::newRow("number") << "2.5" << false << true << 2.5 << "";
    // The typographic minus U+2212, as found in pasted text, is read like the ASCII one.
    QTest::newRow("typographic minus") << "\u22120.5" << false << true << -0.5 << "";
    QTest::newRow("blank optional") << "  " << true << true << 0.0 << "";
    // A blank required field is reported as missing, not as invalid, and no empty text is quoted.
    QTest::newRow("blank required") << "" << false << false << 0.0 << "Missing moment: expected a number";
    QTest::newRow("letters") << "abc" << true << false << 0.0 << "Invalid moment 'abc': expected a number";
    // NaN can pass as a floating-point number, so it needs its own refusal; here it gets the same
    // message as letters.
    QTest::newRow("nan") << "NaN" << false << false << 0.0 << "Invalid moment 'NaN': expected a number";
}

void TestPanelUtils::field_reader() {
    QFETCH(QString, text);
    QFETCH(bool, optional);
    QFETCH(bool, taken);
    QFETCH(double, value);
    QFETCH(QString, hint);

    QWidget panel;
    auto* form = new QFormLayout(&panel);
    auto* edit = _make_line_edit("moment");
    form->addRow(QStringLiteral("Moment:"), edit);
    QVERIFY(_attach_field_hint(edit) != nullptr);
    edit->setText(text);
    QStringList reasons;
    // An empty optional as fallback makes the field required. With a fallback, a blank field
    // yields that value.
    const auto read = _read_field(edit, physics::MOMENT, optional ? std::optional<double>(0.0) : std::nullopt, &reasons);
    QCOMPARE(read.has_value(), taken);
    if (taken) QCOMPARE(*read, value);
    QCOMPARE(_field_hint(edit)->text(), hint);
    // A property that was never set reads as false, so this also holds for a field that was never
    // refused.
    QCOMPARE(edit->property("invalid").toBool(), !taken);
    // Each refusal adds the same text to the list as it shows under the field; an accepted value
    // adds nothing.
    QCOMPARE(reasons, taken ? QStringList() : QStringList{hint});
    // The reason goes with the text it was given for.
    edit->setText(QStringLiteral("1"));
    QVERIFY(_field_hint(edit)->text().isEmpty());
    QVERIFY(!edit->property("invalid").toBool());
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// below it.
QTEST_MAIN(TestPanelUtils)
#include "test_panel_utils.moc"
