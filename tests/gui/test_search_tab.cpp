// The SLD search panel on its own: bounds, parts, sort orders, the result
// table and clearing.
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>

#include <algorithm>

#include "quarnel/core/elements.h"
#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/panel_utils.h"
#include "quarnel/gui/panels/search_tab.h"
#include "widget_lookup.h"

namespace {

// Takes the expected hit count from the element table itself, so the count checks follow the data
// instead of a fixed number.
int elements_with_sld() {
    return static_cast<int>(
        std::count_if(ELEMENTS.begin(), ELEMENTS.end(), [](const auto* e) { return e->sld_available(); }));
}

// The lookup result is dereferenced directly, so the symbol must be one the table knows. Callers
// pass "Fe" or symbols the search has just returned.
elements::SldTriple sld_of(const QString& symbol) {
    return elements::find_element(symbol.toStdString())->element_sld();
}

}  // namespace

// Each slot builds its own SearchTab, so no bounds, choices or results carry over from one test to
// the next. Searches are started either by clicking the button or by calling _on_search()
// directly, and results are read back from the widgets and matched_symbols().
class TestSearchTab : public QObject {
    Q_OBJECT

private slots:
    void unbounded_search();
    void bounds_are_inclusive();
    void unreadable_bound_clears_the_result();
    void empty_interval();
    void sort_orders();
    void clear_keeps_choices();
};

void TestSearchTab::unbounded_search() {
    SearchTab tab;
    QCOMPARE(widget<QPushButton>(tab, "search_btn")->property("class").toString(), QString("primary"));
    QCOMPARE(widget<QLineEdit>(tab, "min_edit")->placeholderText(),
             QString("e.g. \u22122  (10\u207B\u2076 Å\u207B\u00B2)"));
    // Attached before the click, so the count of 1 below belongs to this one search.
    QSignalSpy highlight(&tab, &SearchTab::highlight_changed);
    widget<QPushButton>(tab, "search_btn")->click();

    // With both bound fields left empty, the hits must be exactly the elements that have an SLD.
    const int n = elements_with_sld();
    QCOMPARE(tab.matched_symbols().size(), n);
    QCOMPARE(highlight.count(), 1);
    // The signal carries the same symbols in the same order as matched_symbols(), so a listener
    // need not ask the panel again.
    QCOMPARE(highlight[0][0].toStringList(), tab.matched_symbols());
    const QStringList lines = widget<QTextEdit>(tab, "result_text")->toPlainText().split('\n');
    // Empty bounds appear in the heading as -1e+30 and 1e+30, not as blanks.
    QCOMPARE(lines[0], "Found " + QString::number(n) + " elements with Real (nuclear) SLD in [-1e+30, 1e+30]:");
    QCOMPARE(lines[1], QString());
    QCOMPARE(lines[2], QString("   Z  Sym  Name             Re(SLD)     Im(SLD)     Incoh"));
    QCOMPARE(lines[3], QString(60, '-'));
    // Heading, blank line, column titles and rule make four lines, then one row per hit. The exact
    // total also rules out a trailing newline.
    QCOMPARE(lines.size(), 4 + n);
    // Elements without SLD are never hits.
    QVERIFY(!tab.matched_symbols().contains("Ra"));
    // Sorted by the real SLD, ascending.
    for (int i = 1; i < n; ++i)
        QVERIFY(sld_of(tab.matched_symbols()[i - 1]).real <= sld_of(tab.matched_symbols()[i]).real);
}

void TestSearchTab::bounds_are_inclusive() {
    SearchTab tab;
    // The value goes out as text and is parsed back by the panel, so this relies on
    // format_shortest giving text that reads back as the same double. With min and max both equal
    // to iron's value, a strict comparison at either end would lose the hit.
    const QString fe = format_shortest(sld_of("Fe").real);
    // The blanks before the minimum and after the maximum must be ignored; the heading checked
    // below shows both bounds without them.
    widget<QLineEdit>(tab, "min_edit")->setText(" " + fe);
    widget<QLineEdit>(tab, "max_edit")->setText(fe + " ");
    tab._on_search();
    // Holds as long as no other element in the table has the same real SLD as iron.
    QCOMPARE(tab.matched_symbols(), QStringList({"Fe"}));
    const QStringList lines = widget<QTextEdit>(tab, "result_text")->toPlainText().split('\n');
    QCOMPARE(lines[0], "Found 1 elements with Real (nuclear) SLD in [" + fe + ", " + fe + "]:");
    // Index 4 is the first row after the four header lines. It pins the column widths and the
    // decimals: four for the real part, six for the imaginary part and four for the incoherent
    // one.
    QCOMPARE(lines[4], QString("  26   Fe  iron              8.0241    0.000604    1.5110"));

    // Integral bounds are shown with one decimal.
    widget<QLineEdit>(tab, "min_edit")->setText("2");
    widget<QLineEdit>(tab, "max_edit")->setText("5");
    tab._on_search();
    QVERIFY(widget<QTextEdit>(tab, "result_text")->toPlainText().contains(" SLD in [2.0, 5.0]:"));
}

// A bound that is not a number gives its reason, under the field and in the
// result area, and the earlier result and highlight go; the typographic minus
// sign of the field's own placeholder is a minus sign.
void TestSearchTab::unreadable_bound_clears_the_result() {
    SearchTab tab;
    auto* min_edit = widget<QLineEdit>(tab, "min_edit");
    auto* max_edit = widget<QLineEdit>(tab, "max_edit");
    auto* result = widget<QTextEdit>(tab, "result_text");
    QSignalSpy highlight(&tab, &SearchTab::highlight_changed);
    // Texts for the two fields and the complete result text expected. A decimal comma is refused,
    // and "1e999", which is beyond the range of a double, is refused like plain text. The last row
    // has two bad bounds, and both reasons appear, the minimum first.
    const struct {
        const char* min;
        const char* max;
        const char* shown;
    } cases[] = {
        {"abc", "", "Invalid SLD min 'abc': expected a number"},
        {"1,5", "", "Invalid SLD min '1,5': expected a number"},
        {"", "NaN", "Invalid SLD max 'NaN': expected a number"},
        {"x", "1e999", "Invalid SLD min 'x': expected a number\nInvalid SLD max '1e999': expected a number"},
    };
    for (const auto& c : cases) {
        // A good search comes first in every round, so that the empty result checked afterwards
        // shows a real clearing. It also replaces the bad texts left by the previous case.
        min_edit->setText("7");
        max_edit->clear();
        tab._on_search();
        QVERIFY(!tab.matched_symbols().isEmpty());
        // Drops the signal of the good search, so the count below belongs to the refused one.
        highlight.clear();

        min_edit->setText(QString::fromUtf8(c.min));
        max_edit->setText(QString::fromUtf8(c.max));
        tab._on_search();
        QCOMPARE(result->toPlainText(), QString::fromUtf8(c.shown));
        QVERIFY(tab.matched_symbols().isEmpty());
        // A refused search still emits once, with an empty list; without that signal listeners
        // would keep showing the old highlight.
        QCOMPARE(highlight.count(), 1);
        QVERIFY(highlight.first().first().toStringList().isEmpty());
        for (QLineEdit* edit : {min_edit, max_edit}) {
            // A field that was read correctly has no reason to show, so just the marked ones are
            // compared with the result text.
            if (!edit->property("invalid").toBool()) continue;
            QVERIFY(result->toPlainText().contains(_field_hint(edit)->text()));
            // The tab is never shown, so isVisible() would be false here in any case.
            // isVisibleTo() asks whether the hint would appear if the tab were shown.
            QVERIFY(_field_hint(edit)->isVisibleTo(&tab));
        }
    }

    min_edit->setText("\u22122");
    max_edit->setText("\u22121");
    tab._on_search();
    QVERIFY(result->toPlainText().contains(" SLD in [-2.0, -1.0]:"));
    // The last case above had two bad bounds, so this also checks that no mark outlives a
    // successful search.
    QVERIFY(!min_edit->property("invalid").toBool() && !max_edit->property("invalid").toBool());
}

// A minimum above the maximum is neither refused nor swapped: it is a normal search without hits,
// and the heading repeats the bounds in the order typed.
void TestSearchTab::empty_interval() {
    SearchTab tab;
    widget<QLineEdit>(tab, "min_edit")->setText("5");
    widget<QLineEdit>(tab, "max_edit")->setText("-5");
    QSignalSpy highlight(&tab, &SearchTab::highlight_changed);
    tab._on_search();
    // The signal is emitted even without hits, so an earlier highlight can be removed.
    QCOMPARE(highlight.count(), 1);
    QVERIFY(highlight[0][0].toStringList().isEmpty());
    // The four header lines remain, with no row after them.
    QCOMPARE(widget<QTextEdit>(tab, "result_text")->toPlainText().split('\n').size(), 4);
    QVERIFY(widget<QTextEdit>(tab, "result_text")
                ->toPlainText()
                .startsWith("Found 0 elements with Real (nuclear) SLD in [5.0, -5.0]:"));
}

void TestSearchTab::sort_orders() {
    SearchTab tab;
    // Imaginary part, by value: the hits follow the imaginary SLD.
    widget<QComboBox>(tab, "comp_combo")->setCurrentIndex(1);
    // Sort index 0 means by value, and the value is that of the component chosen above, not always
    // the real part.
    widget<QComboBox>(tab, "sort_combo")->setCurrentIndex(0);
    tab._on_search();
    QVERIFY(widget<QTextEdit>(tab, "result_text")->toPlainText().contains("with Imaginary (absorption) SLD in"));
    const QStringList by_imag = tab.matched_symbols();
    for (int i = 1; i < by_imag.size(); ++i) QVERIFY(sld_of(by_imag[i - 1]).imag <= sld_of(by_imag[i]).imag);

    // Changing the sort choice changes nothing until the next search.
    const QString table = widget<QTextEdit>(tab, "result_text")->toPlainText();
    // Sort index 2 is by symbol; the table and the hits must stay as they were until _on_search()
    // runs again.
    widget<QComboBox>(tab, "sort_combo")->setCurrentIndex(2);
    QCOMPARE(widget<QTextEdit>(tab, "result_text")->toPlainText(), table);
    QCOMPARE(tab.matched_symbols(), by_imag);

    // By symbol in character-code order: B, Ba, Be.
    tab._on_search();
    // The component is still the imaginary one, but the symbol order no longer depends on it.
    const QStringList by_symbol = tab.matched_symbols();
    QVERIFY(std::is_sorted(by_symbol.begin(), by_symbol.end()));
    QVERIFY(by_symbol.indexOf("B") < by_symbol.indexOf("Ba"));
    QVERIFY(by_symbol.indexOf("Ba") < by_symbol.indexOf("Be"));

    // By atomic number.
    widget<QComboBox>(tab, "comp_combo")->setCurrentIndex(2);
    // Sort index 1 is by atomic number, whatever component is chosen.
    widget<QComboBox>(tab, "sort_combo")->setCurrentIndex(1);
    tab._on_search();
    QVERIFY(widget<QTextEdit>(tab, "result_text")->toPlainText().contains("with Incoherent SLD in"));
    // value() returns an empty string for a missing index, so a list that is too short fails the
    // comparison instead of being read out of range.
    QCOMPARE(tab.matched_symbols().value(0), QString("H"));
    QCOMPARE(tab.matched_symbols().value(1), QString("He"));
}

void TestSearchTab::clear_keeps_choices() {
    SearchTab tab;
    // Choices other than index 0, so a reset to the first entry would be noticed at the end.
    widget<QComboBox>(tab, "comp_combo")->setCurrentIndex(2);
    widget<QComboBox>(tab, "sort_combo")->setCurrentIndex(1);
    widget<QLineEdit>(tab, "min_edit")->setText("1");
    widget<QLineEdit>(tab, "max_edit")->setText("3");
    tab._on_search();
    // There must be hits before the click, or the emptiness checks below would prove nothing.
    QVERIFY(!tab.matched_symbols().isEmpty());

    // Created after the search, so it records just the signal sent by clearing.
    QSignalSpy highlight(&tab, &SearchTab::highlight_changed);
    widget<QPushButton>(tab, "clear_btn")->click();
    QCOMPARE(highlight.count(), 1);
    QVERIFY(highlight[0][0].toStringList().isEmpty());
    QVERIFY(tab.matched_symbols().isEmpty());
    QVERIFY(widget<QLineEdit>(tab, "min_edit")->text().isEmpty());
    QVERIFY(widget<QLineEdit>(tab, "max_edit")->text().isEmpty());
    QVERIFY(widget<QTextEdit>(tab, "result_text")->toPlainText().isEmpty());
    // Clearing empties the bounds and the results, while the component and sort choices stay for
    // the next search.
    QCOMPARE(widget<QComboBox>(tab, "comp_combo")->currentIndex(), 2);
    QCOMPARE(widget<QComboBox>(tab, "sort_combo")->currentIndex(), 1);
}

// Supplies main() with an application object. The class is declared in a .cpp file, so its moc
// output has to be included after it.
QTEST_MAIN(TestSearchTab)
#include "test_search_tab.moc"
