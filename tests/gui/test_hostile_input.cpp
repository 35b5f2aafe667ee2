// Every panel under hostile input: each text of one shared table goes into
// each field (alone, the others keeping their start values, and into all
// fields at once), every button is pressed, every combo box entry chosen,
// every slider moved to both ends, and the tabs switched through. Nothing may
// crash, no exception may leave a slot, and what the panel shows must be a
// result or a message of its own, never a raw library failure.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

#include <qcustomplot.h>

#include <exception>
#include <functional>

#include "quarnel/core/elements.h"
#include "quarnel/gui/main_window.h"
#include "quarnel/gui/panels/bilayer_tab.h"
#include "quarnel/gui/panels/blend_explorer_tab.h"
#include "quarnel/gui/panels/composition_scan_tab.h"
#include "quarnel/gui/panels/contrast_tab.h"
#include "quarnel/gui/panels/elements_compounds_tab.h"
#include "quarnel/gui/panels/panel_utils.h"
#include "quarnel/gui/panels/search_tab.h"
#include "quarnel/gui/panels/spin_contrast_tab.h"
#include "quarnel/gui/panels/transmission_tab.h"
#include "quarnel/gui/panels/text_table_view.h"
#include "widget_lookup.h"

namespace {

// The numbers sit around the limits of a double: 1e309 is above the largest value, about 1.8e308,
// 1e300 still fits but is far beyond fixed notation, and 1e-320 is below the smallest normal
// value. Others are broken formulas, unusual characters, or valid input that is merely extreme.
// Some are therefore meant to succeed, so a test cannot expect a refusal for each of them.
QStringList hostile_texts() {
    QString long_formula;
    for (int i = 0; i < 2500; ++i) long_formula += QStringLiteral("FeO2");   // 10,000 characters
    QString deep_mixture = QStringLiteral("Fe");
    // Each pass wraps the text once more: two passes give "50%wt (50%wt (Fe) // Si) // Si", forty
    // give forty levels of brackets for the parser to go down.
    for (int i = 0; i < 40; ++i) deep_mixture = QStringLiteral("50%wt (") + deep_mixture + QStringLiteral(") // Si");
    return {
        QString(),
        QStringLiteral("   "),
        QStringLiteral("nan"),
        QStringLiteral("-inf"),
        QStringLiteral("1e309"),
        QStringLiteral("1e300"),
        QStringLiteral("\u22122"),   // typographic minus
        QStringLiteral("\u22121e\u2212300"),
        QStringLiteral("1_000"),
        QStringLiteral("1__0"),
        long_formula,
        QStringLiteral("Fe((("),
        QStringLiteral(")("),
        QStringLiteral("Xx"),
        QStringLiteral("B[999]"),
        QStringLiteral("Fe-1"),
        QStringLiteral("H2O@0"),
        QStringLiteral("Fe1e308O1e308"),
        QStringLiteral("(Fe)0(Si)0"),
        QStringLiteral("Fé₂O₃ 鉄 \U0001F9EA"),
        QStringLiteral("0"),
        QStringLiteral("-1"),
        QStringLiteral("1e-320"),
        QStringLiteral("%wt"),
        QStringLiteral("//"),
        QStringLiteral("100%wt Fe // Si"),
        QStringLiteral("1e400%vol H2O@1 // D2O@1"),
        QStringLiteral("5g"),
        QStringLiteral("20%vol D2O // H2O"),
        QStringLiteral("20%vol D2O@1.107 // H2O@1"),
        deep_mixture,
    };
}

// Texts that only a library failure, never a panel's own message, would put
// on the screen.
const QStringList RAW_FAILURE_MARKS = {
    QStringLiteral("std::"), QStringLiteral("basic_string"), QStringLiteral("stod"), QStringLiteral("stoi"),
    QStringLiteral("bad_alloc"), QStringLiteral("out_of_range"), QStringLiteral("vector::"),
    QStringLiteral("map::at"), QStringLiteral("Unknown exception"),
};

// The parsed value is thrown away; only whether parse_formula() throws matters.
// failed_calculations_keep_earlier_results uses this to leave out texts that may rightly give a
// new result.
bool is_formula(const QString& text) {
    try {
        (void)elements::parse_formula(text.toStdString());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Global because a Qt message handler is a plain function and gets no object to store into. It
// grows over the whole run and is judged in cleanupTestCase().
QStringList g_exception_messages;

void record_exception_messages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Debug output may mention exceptions freely. Messages that do not match are dropped and not
    // passed on to another handler.
    if (type != QtDebugMsg && message.contains(QStringLiteral("exception"), Qt::CaseInsensitive)) {
        g_exception_messages << message;
    }
}

}  // namespace

// One window serves the whole run, and QtTest calls the slots in the order of their declaration,
// so fields, choices and results left by one test are there for the next. A test that depends on a
// certain state has to set it first, as failed_calculations_keep_earlier_results does with its
// combo boxes.
class HostileInputTest : public QObject {
    Q_OBJECT

private:
    // Owned by this class through a plain pointer: made in initTestCase(), deleted in
    // cleanupTestCase().
    MainWindow* window = nullptr;

    // The tests use one index for both the tab bar and the stack page, so the two have to stay in
    // step.
    QWidget* panel(int index) const { return window->tab_stack->widget(index); }

    // Runs one user action; an exception leaving it is a failure of the slot it reached.
    static QString guarded(const std::function<void()>& action) {
        // A directly connected slot runs inside the call that emits the signal, so what it throws
        // arrives here. It is returned as text, empty for success, so that the caller can add the
        // tab, button and input to the failure message.
        try {
            action();
        } catch (const std::exception& error) {
            return QStringLiteral("exception left a slot: ") + QString::fromUtf8(error.what());
        } catch (...) {
            return QStringLiteral("unknown exception left a slot");
        }
        return QString();
    }

    // Gathers the texts below `root` and returns the first one with a sign of failure, cut to 300
    // characters because a text can contain the 10,000-character formula. An empty return means
    // that nothing was found. Hidden widgets are included, since findChildren() does not look at
    // visibility.
    static QString shown_failure(QWidget* root) {
        QStringList shown;
        for (auto* label : root->findChildren<QLabel*>()) shown << label->text();
        for (auto* text : root->findChildren<QTextEdit*>()) shown << text->toPlainText();
        for (auto* text : root->findChildren<TextTableView*>()) shown << text->toPlainText();
        // A number too large for fixed notation written with all its digits, or
        // a zero with a minus sign.
        static const QRegularExpression number_marks(QStringLiteral("\\d{30}|-0\\.0+(?![0-9])|(?<![\\w.])-0(?![\\w.])"));
        // The pattern matches "-0.00" and a "-0" standing alone, but lets "-0.05" through: the
        // digit 5 after the zeros rules out the second alternative, and the point after "-0" rules
        // out the third. "1e-05" passes as well, having a letter before its minus sign.
        for (const QString& text : shown) {
            for (const QString& mark : RAW_FAILURE_MARKS) {
                if (text.contains(mark)) return text.left(300);
            }
            const QRegularExpressionMatch match = number_marks.match(text);
            if (match.hasMatch()) return QStringLiteral("number shown as \"") + match.captured() + QStringLiteral("\" in ") + text.left(300);
        }
        return QString();
    }

    static QList<QPushButton*> buttons_of(QWidget* root) {
        QList<QPushButton*> buttons;
        for (auto* button : root->findChildren<QPushButton*>()) {
            // Clicking a disabled button does nothing. The state is read when this is called, so
            // enter_and_press() asks for the buttons after it has filled the fields, which may
            // have changed what is enabled.
            if (button->isEnabled()) buttons << button;
        }
        return buttons;
    }

    static QList<QLineEdit*> edits_of(QWidget* root) {
        QList<QLineEdit*> edits;
        for (auto* edit : root->findChildren<QLineEdit*>()) {
            // The line edit inside an editable combo box belongs to the combo box.
            if (qobject_cast<QComboBox*>(edit->parentWidget()) == nullptr && !edit->isReadOnly()) edits << edit;
        }
        return edits;
    }

    // Types the text as a user would finish a field: text set, editing finished
    // (which runs the automatic filling), then every button pressed.
    void enter_and_press(int index, const QList<QLineEdit*>& targets, const QString& text) {
        // A failed QVERIFY2 returns from this function only, not from the test. Callers therefore
        // look at QTest::currentTestFailed() after each call and stop there. With no targets the
        // fields stay as they are and just the buttons are pressed.
        QWidget* root = panel(index);
        for (QLineEdit* edit : targets) {
            const QString failure = guarded([&] {
                edit->setText(text);
                // setText() does not emit editingFinished, so the signal is sent by hand; without
                // it, whatever hangs on finishing a field would go untested.
                emit edit->editingFinished();
            });
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        for (QPushButton* button : buttons_of(root)) {
            // A button that opens a file dialog would wait for the user; what
            // it reads or writes is tried in its tab's own tests.
            static const QStringList file_buttons = {"open_btn", "save_btn", "q_file_btn"};
            // Recognised by object name, so a changed caption does not bring a dialog into the
            // run.
            if (file_buttons.contains(button->objectName())) continue;
            const QString failure = guarded([&] { button->click(); });
            QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("tab %1, button \"%2\", text \"%3\": %4")
                                                       .arg(index)
                                                       .arg(button->text(), text.left(40), failure)));
            // Looked at after each click, not once at the end: a later button may replace the
            // text, and the message can name the button that caused it.
            const QString shown = shown_failure(root);
            QVERIFY2(shown.isEmpty(), qPrintable(QStringLiteral("tab %1, button \"%2\", text \"%3\" shows: %4")
                                                     .arg(index)
                                                     .arg(button->text(), text.left(40), shown)));
        }
    }

private slots:
    void initTestCase() {
        // Installed before the window is built, so that messages from its construction are
        // recorded too.
        qInstallMessageHandler(record_exception_messages);
        window = new MainWindow;
        window->resize(1400, 900);
        window->show();
    }

    void cleanupTestCase() {
        // The window goes first, so messages from its destruction still reach the list. Qt's
        // default handler is then back in place before the result is judged.
        delete window;
        qInstallMessageHandler(nullptr);
        QVERIFY2(g_exception_messages.isEmpty(), qPrintable(g_exception_messages.join('\n')));
    }

    void every_field_every_button_data() {
        QTest::addColumn<int>("tab");
        // One row per tab, read from the window itself, so an added tab is covered without a
        // change here. This works because initTestCase() has run before QtTest asks for the rows.
        for (int i = 0; i < window->tabs->count(); ++i)
            QTest::newRow(qPrintable(QStringLiteral("tab %1").arg(i))) << i;
    }

    void every_field_every_button() {
        QFETCH(int, tab);
        window->tabs->setCurrentIndex(tab);
        QWidget* root = panel(tab);
        const QList<QLineEdit*> edits = edits_of(root);
        QStringList start_texts;
        // Same index as `edits`; both are used in pairs for putting the texts back.
        for (QLineEdit* edit : edits) start_texts << edit->text();

        // A panel with 3 editable fields gets 4 rounds per text: one with the text in all three,
        // then one for each field.
        for (const QString& text : hostile_texts()) {
            // All fields at once.
            enter_and_press(tab, edits, text);
            if (QTest::currentTestFailed()) return;
            // One field at a time, the others back at their start values.
            for (int i = 0; i < edits.size(); ++i) {
                // All fields are put back, not just the previous one, because a button pressed in
                // the last round may have changed any of them. Field i is then overwritten by
                // enter_and_press().
                for (int j = 0; j < edits.size(); ++j) edits[j]->setText(start_texts[j]);
                enter_and_press(tab, {edits[i]}, text);
                if (QTest::currentTestFailed()) return;
            }
        }
        // The window is shared, so the last text must not stay behind for the following tests.
        for (int j = 0; j < edits.size(); ++j) edits[j]->setText(start_texts[j]);
        QVERIFY(window->isVisible());
    }

    // The same rows, one per tab.
    void every_choice_and_slider_data() { every_field_every_button_data(); }

    void every_choice_and_slider() {
        QFETCH(int, tab);
        window->tabs->setCurrentIndex(tab);
        QWidget* root = panel(tab);
        for (auto* combo : root->findChildren<QComboBox*>()) {
            for (int i = 0; i < combo->count(); ++i) {
                // Choosing the entry that is already current emits no change signal; the buttons
                // are pressed for it all the same.
                const QString failure = guarded([&] { combo->setCurrentIndex(i); });
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
                // No fields are targeted, so the empty text appears only in failure messages.
                enter_and_press(tab, {}, QString());
                if (QTest::currentTestFailed()) return;
            }
        }
        for (auto* check : root->findChildren<QCheckBox*>()) {
            // Toggled twice, so both states are passed through and the box ends as it began.
            for (int k = 0; k < 2; ++k) {
                const QString failure = guarded([&] { check->toggle(); });
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
            }
        }
        // Sliders at both ends, with the fields empty and with hostile texts.
        const QList<QLineEdit*> edits = edits_of(root);
        for (const QString& text : {QString(), QStringLiteral("nan"), QStringLiteral("1e309"), QStringLiteral("0")}) {
            // Set without editingFinished, so the slider moves meet the raw texts just as they
            // stand.
            for (QLineEdit* edit : edits) edit->setText(text);
            for (auto* slider : root->findChildren<QSlider*>()) {
                // setValue() emits a change only for a new value. A slider already at its minimum
                // ignores the first step, so the third one makes sure that the minimum is also
                // reached by a real move.
                for (int value : {slider->minimum(), slider->maximum(), slider->minimum()}) {
                    const QString failure = guarded([&] { slider->setValue(value); });
                    QVERIFY2(failure.isEmpty(), qPrintable(failure));
                    const QString shown = shown_failure(root);
                    QVERIFY2(shown.isEmpty(), qPrintable(shown));
                }
            }
        }
    }

    // A failed calculation leaves the earlier result, and its drawing, in place.
    void failed_calculations_keep_earlier_results() {
        ContrastTab* contrast = window->contrast_tab;
        // Page 5 is the contrast panel, page numbers being those of the tab bar.
        window->tabs->setCurrentIndex(5);
        // The two-phase model and the nuclear channel, whatever earlier tests chose: the
        // kept result below is one whose curves share a range, so that it has a drag line.
        widget<QComboBox>(*contrast, "model_combo")->setCurrentIndex(0);
        widget<QComboBox>(*contrast, "spin_combo")->setCurrentIndex(0);
        widget<QLineEdit>(*contrast, "a_formula")->setText(QStringLiteral("Fe"));
        widget<QLineEdit>(*contrast, "a_density")->setText(QStringLiteral("7.874"));
        widget<QLineEdit>(*contrast, "a_moment")->setText(QStringLiteral("2.2"));
        widget<QLineEdit>(*contrast, "c_formula")->setText(QStringLiteral("B[11]4C"));
        widget<QLineEdit>(*contrast, "c_density")->setText(QStringLiteral("2.52"));
        widget<QLineEdit>(*contrast, "b_formula")->setText(QStringLiteral("Si"));
        widget<QLineEdit>(*contrast, "b_density")->setText(QStringLiteral("2.33"));
        widget<QLineEdit>(*contrast, "d_formula")->setText(QString());
        widget<QLineEdit>(*contrast, "d_density")->setText(QString());
        widget<QPushButton>(*contrast, "find_btn")->click();
        QVERIFY(contrast->match_result().has_value());
        // A copy of the number, since a later click could replace the result it is read from.
        const double a_sld = contrast->match_result()->sld_a0;

        BilayerTab* bilayer = window->bilayer_tab;
        widget<QLineEdit>(*bilayer, "l1_formula")->setText(QStringLiteral("Fe"));
        widget<QLineEdit>(*bilayer, "l1_density")->setText(QStringLiteral("7.874"));
        widget<QLineEdit>(*bilayer, "l1_moment")->setText(QStringLiteral("2.2"));
        widget<QLineEdit>(*bilayer, "l2_formula")->setText(QStringLiteral("Si"));
        widget<QLineEdit>(*bilayer, "l2_density")->setText(QStringLiteral("2.33"));
        widget<QPushButton>(*bilayer, "calc_btn")->click();
        QVERIFY(bilayer->bilayer_result().has_value());
        const double bilayer_contrast = bilayer->bilayer_result()->contrast_nuc;

        ElementsCompoundsTab* compounds = window->elements_tab;
        // The shared window may already hold points from earlier tests, so the count is compared
        // with this one and not with 0.
        const auto points_before = compounds->compound_points().size();

        for (const QString& text : hostile_texts()) {
            // Some of the texts are valid formulas (Fe2500O5000, H2O@0, (Fe)0(Si)0): those may succeed.
            if (is_formula(text)) continue;
            widget<QLineEdit>(*contrast, "a_formula")->setText(text);
            widget<QPushButton>(*contrast, "find_btn")->click();
            QVERIFY(contrast->match_result().has_value());
            // Compared with ==, without tolerance: a kept result holds the identical double. The
            // bilayer contrast below goes through QCOMPARE, which allows doubles a tiny relative
            // difference.
            QVERIFY2(contrast->match_result()->sld_a0 == a_sld, qPrintable(text.left(40)));
            // Put back before the density is tried, so that only one field at a time holds a
            // hostile text.
            widget<QLineEdit>(*contrast, "a_formula")->setText(QStringLiteral("Fe"));
            widget<QLineEdit>(*contrast, "b_density")->setText(text);
            widget<QPushButton>(*contrast, "find_btn")->click();
            // Some of the texts are valid numbers, and with those the search may succeed and store
            // a new result. Only the presence of a result is therefore required here, not its
            // value.
            QVERIFY(contrast->match_result().has_value());
            widget<QLineEdit>(*contrast, "b_density")->setText(QStringLiteral("2.33"));

            widget<QLineEdit>(*bilayer, "l2_formula")->setText(text);
            widget<QPushButton>(*bilayer, "calc_btn")->click();
            QVERIFY(bilayer->bilayer_result().has_value());
            QCOMPARE(bilayer->bilayer_result()->contrast_nuc, bilayer_contrast);
            widget<QLineEdit>(*bilayer, "l2_formula")->setText(QStringLiteral("Si"));

            // The same text goes into both fields, so a new point would need it to pass as a
            // formula and as a density at once.
            widget<QLineEdit>(*compounds, "formula_edit")->setText(text);
            widget<QLineEdit>(*compounds, "density_edit")->setText(text);
            widget<QPushButton>(*compounds, "calc_btn")->click();
        }
        // Only texts that are a formula with a usable density may add a point:
        // "0" and "(Fe)0(Si)0" are not among them, so none of the table's texts is.
        QCOMPARE(compounds->compound_points().size(), points_before);
        window->tabs->setCurrentIndex(5);
        // The kept result has a drag line, so a null pointer here would mean that its drawing was
        // lost along the way.
        QVERIFY(window->_drag.line != nullptr);
    }

    // Every panel refuses a negative density, with the command line's message
    // under the field; the typographic minus sign is a minus sign there too.
    void negative_density_refused_in_every_panel_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("fields");   // object name, text, object name, text, ...
        QTest::addColumn<QString>("density_field");
        QTest::addColumn<QString>("density");
        QTest::addColumn<QString>("button");       // empty: the panel computes as the user types
        QTest::addColumn<QString>("reason");

        const QString refused = QStringLiteral("Invalid density '%1': expected a number of 0 or more");
        const QStringList contrast{"a_formula", "Fe", "a_density", "7.874", "c_formula", "B[11]4C", "c_density", "2.52",
                                   "b_formula", "Si", "b_density", "2.33", "d_formula", "", "d_density", ""};
        // Fields are applied in order, so a later pair overrides an earlier one: "contrast
        // additive B" first empties d_formula and then sets it to D2O. "blend additive B" leaves
        // that formula empty, so there the density has to be refused even without a formula beside
        // it.
        const struct {
            const char* name;
            int tab;
            QStringList fields;
            const char* density_field;
            const char* button;
        } panels[] = {
            {"compounds", 0, {"formula_edit", "H2O", "moment_edit", ""}, "density_edit", "calc_btn"},
            {"scan", 1, {"comp_a_edit", "D2O", "comp_b_edit", "H2O", "d1_edit", "1.1"}, "d0_edit", "scan_btn"},
            {"bilayer layer 2", 4, {"l1_formula", "Fe", "l1_density", "7.874", "l2_formula", "Si"}, "l2_density",
             "calc_btn"},
            {"contrast material B", 5, contrast, "b_density", "find_btn"},
            {"contrast additive B", 5, contrast + QStringList{"d_formula", "D2O"}, "d_density", "find_btn"},
            {"blend material A", 6, contrast, "a_density", ""},
            {"blend additive B", 6, contrast, "d_density", ""},
            {"spin custom B", 7, {"custom_a_formula", "Fe", "custom_a_density", "7.874", "custom_b_formula", "Si"},
             "custom_b_density", "calc_btn"},
        };
        for (const auto& p : panels) {
            // Eight panels times three densities give 24 rows, named like "scan, -1". The value
            // -1e-300 is so close to 0 that rounding or a tolerance would take it for 0, yet it
            // must be refused.
            for (const QString& density : {QStringLiteral("-1"), QStringLiteral("\u22120.5"), QStringLiteral("-1e-300")})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(p.name, density)))
                    << p.tab << p.fields << p.density_field << density << p.button << refused.arg(density);
        }
        // A slab needs matter: its density is above 0.
        QTest::newRow("transmission, 0") << 8 << QStringList{"formula_edit", "H2O", "thickness_edit", "1"}
                                         << "density_edit" << "0" << "calc_btn"
                                         << "Invalid density '0': expected a number above 0";
        // Zero is allowed by the other panels but not here, so the expected wording ends in "above
        // 0" and not in "0 or more".
        QTest::newRow("transmission, \u22121")
            << 8 << QStringList{"formula_edit", "H2O", "thickness_edit", "1"} << "density_edit" << "\u22121"
            << "calc_btn" << "Invalid density '\u22121': expected a number above 0";
    }

    void negative_density_refused_in_every_panel() {
        QFETCH(int, tab);
        QFETCH(QStringList, fields);
        QFETCH(QString, density_field);
        QFETCH(QString, density);
        QFETCH(QString, button);
        QFETCH(QString, reason);

        window->tabs->setCurrentIndex(tab);
        QWidget* root = panel(tab);
        // The densities are read by the two-phase model of the contrast panel.
        if (tab == 5) widget<QComboBox>(*root, "model_combo")->setCurrentIndex(0);
        // Steps over name and text pairs; the condition i + 1 < size keeps a list of odd length
        // from being read past its end.
        for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
            widget<QLineEdit>(*root, qPrintable(fields[i]))->setText(fields[i + 1]);
        auto* edit = widget<QLineEdit>(*root, qPrintable(density_field));
        // Counted before the density is entered, so that anything added by entering it or by the
        // button shows up as a difference.
        const auto points_before = window->elements_tab->compound_points().size();
        const auto scans_before = window->comp_scan_tab->scan_curves().size();
        // The density comes last, with the other fields already valid. For the blend panel this
        // call alone sets off the calculation, since its row names no button.
        edit->setText(density);
        if (!button.isEmpty()) widget<QPushButton>(*root, qPrintable(button))->click();

        // "invalid" is a dynamic property of the field; toBool() gives false if it was never set.
        QVERIFY(edit->property("invalid").toBool());
        QLabel* hint = _field_hint(edit);
        QVERIFY(hint != nullptr);
        // Visible relative to the panel: the hint itself is not hidden, whatever the state of the
        // window on the screen.
        QVERIFY(hint->isVisibleTo(root));
        QCOMPARE(hint->text(), reason);
        // Nothing was computed from it.
        QCOMPARE(window->elements_tab->compound_points().size(), points_before);
        QCOMPARE(window->comp_scan_tab->scan_curves().size(), scans_before);
        // These panels must have no result after a refusal, and the spin panel no custom marker.
        // An earlier row may have left one when it ended with density 2, so a stale result fails
        // here as well.
        if (tab == 6) QVERIFY(!window->blend_tab->blend_result().has_value());
        if (tab == 7) QVERIFY(!window->spin_contrast_tab->pair_data()->custom_marker.has_value());
        if (tab == 8) QVERIFY(!window->transmission_tab->transmission_record().has_value());

        // A text that is taken removes the reason.
        edit->setText(QStringLiteral("2"));
        if (!button.isEmpty()) widget<QPushButton>(*root, qPrintable(button))->click();
        QVERIFY(!edit->property("invalid").toBool());
        QVERIFY(hint->text().isEmpty());
        // Emptied for the next row, which may use the same panel with other fields.
        for (qsizetype i = 0; i + 1 < fields.size(); i += 2) widget<QLineEdit>(*root, qPrintable(fields[i]))->clear();
        edit->clear();
    }

    // Numbers typed with the typographic minus sign, and numbers too large for
    // fixed notation, in the compound calculator.
    void compound_numbers() {
        window->tabs->setCurrentIndex(0);
        ElementsCompoundsTab* tab = window->elements_tab;
        widget<QLineEdit>(*tab, "formula_edit")->setText(QStringLiteral("Fe"));
        widget<QLineEdit>(*tab, "density_edit")->setText(QStringLiteral("7.874"));
        widget<QLineEdit>(*tab, "moment_edit")->setText(QStringLiteral("\u22122.2"));
        widget<QPushButton>(*tab, "calc_btn")->click();
        const QString report = widget<QLabel>(*tab, "compound_info")->text();
        // Entered with the typographic minus sign, reported with the plain one.
        QVERIFY2(report.contains(QStringLiteral("Mag. moment:    -2.2 uB/f.u.")), qPrintable(report));

        widget<QLineEdit>(*tab, "formula_edit")->setText(QStringLiteral("H2O"));
        widget<QLineEdit>(*tab, "density_edit")->setText(QStringLiteral("1e300"));
        widget<QLineEdit>(*tab, "moment_edit")->clear();
        widget<QPushButton>(*tab, "calc_btn")->click();
        const QStringList lines = widget<QLabel>(*tab, "compound_info")->text().split('\n');
        // Water at density 1 has about -0.56 in units of 10^-6 Å^-2, and the value grows in
        // proportion to the density, so 1e300 gives about -5.6e+299. value(2) is the third line
        // and yields an empty string if the report is shorter, so a short report fails the test
        // without an index error.
        QVERIFY2(lines.value(2).startsWith(QStringLiteral("  SLD real:       -5.6")) &&
                     lines.value(2).contains(QStringLiteral("e+299  (10^-6")),
                 qPrintable(lines.join('\n')));
        // Written out in full, that number would have about 300 digits, which the 30-digit pattern
        // in shown_failure() would catch.
        QVERIFY(shown_failure(tab).isEmpty());
        widget<QPushButton>(*tab, "clear_btn")->click();
    }

    // A bound that is not a number says why, under its field and in the result
    // area, and the earlier result goes with its highlight.
    void search_bounds_data() {
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("shown");   // the first line of the result area
        QTest::addColumn<bool>("found");

        QTest::newRow("min abc") << "abc" << "" << "Invalid SLD min 'abc': expected a number" << false;
        QTest::newRow("min nan") << "nan" << "2" << "Invalid SLD min 'nan': expected a number" << false;
        QTest::newRow("max 1e309") << "" << "1e309" << "Invalid SLD max '1e309': expected a number" << false;
        QTest::newRow("max -inf") << "-2" << "-inf" << "Invalid SLD max '-inf': expected a number" << false;
        // Both bounds are wrong, but the first line names the minimum; the loop in search_bounds()
        // then requires the area to quote the maximum as well.
        QTest::newRow("both refused") << "x" << "y" << "Invalid SLD min 'x': expected a number" << false;
        QTest::newRow("typographic minus from the placeholder")
            << "\u22122" << "\u22120.5" << "Found 3 elements with Real (nuclear) SLD in [-2.0, -0.5]:" << true;
        // Bounds in the wrong order are both valid numbers, so neither field is refused and the
        // search simply finds nothing.
        QTest::newRow("min above max") << "2" << "1" << "Found 0 elements with Real (nuclear) SLD in [2.0, 1.0]:" << false;
    }

    void search_bounds() {
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(QString, shown);
        QFETCH(bool, found);

        window->tabs->setCurrentIndex(2);
        SearchTab* tab = window->search_tab;
        widget<QComboBox>(*tab, "comp_combo")->setCurrentIndex(0);
        auto* min_edit = widget<QLineEdit>(*tab, "min_edit");
        auto* max_edit = widget<QLineEdit>(*tab, "max_edit");
        auto* result = widget<QTextEdit>(*tab, "result_text");
        // An earlier search with hits.
        min_edit->setText(QStringLiteral("0"));
        max_edit->setText(QStringLiteral("10"));
        // This search must have hits: otherwise an empty list after the second search would not
        // show that the old result had gone.
        tab->_on_search();
        QVERIFY(!tab->matched_symbols().isEmpty());

        min_edit->setText(min);
        max_edit->setText(max);
        widget<QPushButton>(*tab, "search_btn")->click();
        QCOMPARE(result->toPlainText().split('\n').first(), shown);
        QCOMPARE(!tab->matched_symbols().isEmpty(), found);
        for (QLineEdit* edit : {min_edit, max_edit}) {
            const bool refused = edit->property("invalid").toBool();
            // The field is marked exactly when the result area quotes its text in apostrophes. For
            // "min abc" the area holds 'abc', so the minimum is marked and the empty maximum is
            // not.
            QCOMPARE(refused, result->toPlainText().contains(QLatin1Char('\'') + edit->text() + QLatin1Char('\'')));
            if (refused) QVERIFY(result->toPlainText().contains(_field_hint(edit)->text()));
        }
        widget<QPushButton>(*tab, "clear_btn")->click();
        QVERIFY(!min_edit->property("invalid").toBool() && !max_edit->property("invalid").toBool());
    }

    void switching_through_all_tabs() {
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < window->tabs->count(); ++i) {
                const QString failure = guarded([&] { window->tabs->setCurrentIndex(i); });
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
                // Lets the posted layout and paint events of this page run before the next switch
                // hides it.
                QCoreApplication::processEvents();
            }
            // Downwards from 8 to 0, so that pages are also entered from the one after them, with
            // its drawing in the plot beforehand.
            for (int i = 8; i >= 0; --i) {
                const QString failure = guarded([&] { window->tabs->setCurrentIndex(i); });
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
                QCoreApplication::processEvents();
            }
        }
        // Draws once more with what the last switch left in the plot, so a dangling item would
        // show up here.
        window->plot_widget->replot();
        QVERIFY(window->isVisible());
    }
};

QTEST_MAIN(HostileInputTest)
#include "test_hostile_input.moc"
