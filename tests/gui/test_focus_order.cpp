// Keyboard focus order: Tab walks each panel's chain in order and never
// lands on the plot or a read-only result area; a click does, so that what
// is selected there can be copied.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTextEdit>
#include <QStringList>
#include <QLineEdit>
#include <QStackedWidget>
#include <QtTest>

#include <qcustomplot.h>

#include "quarnel/gui/main_window.h"
#include "quarnel/gui/panels/bilayer_ranking_tab.h"
#include "quarnel/gui/panels/bilayer_tab.h"
#include "quarnel/gui/panels/blend_explorer_tab.h"
#include "quarnel/gui/panels/composition_scan_tab.h"
#include "quarnel/gui/panels/contrast_tab.h"
#include "quarnel/gui/panels/elements_compounds_tab.h"
#include "quarnel/gui/panels/search_tab.h"
#include "quarnel/gui/panels/spin_contrast_tab.h"
#include "quarnel/gui/panels/text_table_view.h"
#include "quarnel/gui/panels/transmission_tab.h"
#include "widget_lookup.h"

namespace {

// Whether the focus is on `widget` itself or on a part of it (an editable
// combo box hands its focus to its line edit).
bool holds_focus(QWidget* widget) {
    // focusWidget() is null while no window of the application has the focus, so it is tested
    // before being read through. Both proxy directions are tried because a widget and its focus
    // proxy need not be ancestor and descendant.
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus) || focus->focusProxy() == widget ||
                     widget->focusProxy() == focus);
}

// The named widgets of one panel, in the given order.
QList<QWidget*> named(const QObject& panel, const QStringList& names) {
    QList<QWidget*> out;
    // One entry is added per name whatever the lookup returns, so positions here match positions
    // in `names`. tab_walks_each_chain_in_order tests the entries for null before it uses them.
    for (const QString& name : names) out << widget<QWidget>(panel, qPrintable(name));
    return out;
}

// The expected order, written out by hand so that it does not depend on the panels' own
// focus_chain(). The position in the outer list doubles as the tab index in
// tab_walks_each_chain_in_order: entry 3 is the ranking panel, entry 4 the bilayer panel. A new
// panel therefore has to go in at its tab's position.
QList<QList<QWidget*>> chains(MainWindow& w) {
    return {
        named(*w.elements_tab,
              {"combo", "iso_combo", "thickness_edit", "formula_edit", "density_edit", "moment_edit", "calc_btn",
               "clear_btn"}),
        named(*w.comp_scan_tab, {"preset_combo", "comp_a_edit", "d1_edit", "comp_b_edit", "d0_edit", "steps_edit",
                                 "scan_btn", "clear_btn"}),
        named(*w.search_tab, {"min_edit", "max_edit", "comp_combo", "sort_combo", "search_btn", "clear_btn"}),
        named(*w.bilayer_ranking_tab, {"table_sort_combo", "table_limit_spin"}),
        named(*w.bilayer_tab, {"preset_combo", "l1_formula", "l1_density", "l1_moment", "l2_formula", "l2_density",
                               "calc_btn", "clear_btn"}),
        named(*w.contrast_tab, {"a_formula", "a_density", "a_moment", "c_formula", "c_density", "b_formula",
                                "b_density", "d_formula", "d_density", "model_combo", "spin_combo", "find_btn",
                                "clear_btn"}),
        named(*w.blend_tab, {"a_formula", "a_density", "a_moment", "c_formula", "c_density", "b_formula",
                             "b_density", "d_formula", "d_density", "a_density_scale", "b_density_scale",
                             "c_density_scale", "d_density_scale", "a_moment_scale", "x_slider", "y_slider",
                             "link_xy_check", "clear_fields_btn"}),
        named(*w.spin_contrast_tab, {"filter_combo", "threshold_edit", "custom_a_formula", "custom_a_density",
                                     "custom_a_moment", "custom_b_formula", "custom_b_density", "custom_b_moment",
                                     "calc_btn", "clear_custom_btn"}),
        named(*w.transmission_tab, {"formula_edit", "density_edit", "thickness_edit", "band_from_edit",
                                    "band_to_edit", "calc_btn", "clear_btn"}),
    };
}

// Unlike chains(), the position here is not a tab index: bilayer_tab comes before
// bilayer_ranking_tab. reported_result_areas() has to keep this same order, because the two lists
// are compared entry by entry.
QList<QWidget*> result_areas(MainWindow& w) {
    return {widget<QWidget>(*w.elements_tab, "info_text"),      widget<QWidget>(*w.comp_scan_tab, "scan_table_text"),
            widget<QWidget>(*w.search_tab, "result_text"),      widget<QWidget>(*w.bilayer_tab, "result_text"),
            widget<QWidget>(*w.bilayer_ranking_tab, "table_text"), widget<QWidget>(*w.contrast_tab, "result_text"),
            widget<QWidget>(*w.blend_tab, "result_text"),       widget<QWidget>(*w.spin_contrast_tab, "result_text"),
            widget<QWidget>(*w.transmission_tab, "result_text")};
}

// What the panels report as their chains and result areas, in the same shape.
QList<QList<QWidget*>> reported_chains(MainWindow& w) {
    // Panel order as in chains(); the nested lists are compared position by position.
    return {w.elements_tab->focus_chain(),      w.comp_scan_tab->focus_chain(), w.search_tab->focus_chain(),
            w.bilayer_ranking_tab->focus_chain(), w.bilayer_tab->focus_chain(),   w.contrast_tab->focus_chain(),
            w.blend_tab->focus_chain(),         w.spin_contrast_tab->focus_chain(), w.transmission_tab->focus_chain()};
}

// The panels' lists are joined into one, so a panel that reports no area, or one too many, changes
// the length and fails the comparison.
QList<QWidget*> reported_result_areas(MainWindow& w) {
    return w.elements_tab->result_areas() + w.comp_scan_tab->result_areas() + w.search_tab->result_areas() +
           w.bilayer_tab->result_areas() + w.bilayer_ranking_tab->result_areas() + w.contrast_tab->result_areas() +
           w.blend_tab->result_areas() + w.spin_contrast_tab->result_areas() + w.transmission_tab->result_areas();
}

}  // namespace

// Each test function builds its own MainWindow, so no focus, tab choice or field text carries over
// from one to the next. The clipboard belongs to the application and does carry over.
class TestFocusOrder : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test function, so the folder is set before a
    // MainWindow is constructed.
    void initTestCase() { MainWindow::_set_program_folder(QStringLiteral(QUARNEL_PROGRAM_DIR)); }

    void result_areas_take_focus_by_click_only() {
        MainWindow w;
        QCOMPARE(w.plot_widget->focusPolicy(), Qt::NoFocus);
        // ClickFocus accepts the mouse and is passed over by Tab; NoFocus, as on the plot, accepts
        // neither.
        for (QWidget* area : result_areas(w)) {
            QVERIFY(area);
            QCOMPARE(area->focusPolicy(), Qt::ClickFocus);
        }
    }

    // Select with the mouse, Ctrl+C: the selection is on the clipboard, from
    // every result area and from the result labels.
    void results_are_copied_with_ctrl_c() {
        MainWindow w;
        w.resize(1300, 900);
        w.show();
        // Focus and key handling need an active window: until then focusWidget() can be null. The
        // wait turns a window that never becomes active into a clear failure here.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const auto areas = result_areas(w);
        for (int tab = 0; tab < areas.size(); ++tab) {
            // An area can be clicked and focused only on the visible page. The page is searched
            // for because the index into `areas` is not a tab index.
            for (int page = 0; page < w.tab_stack->count(); ++page)
                if (w.tab_stack->widget(page)->isAncestorOf(areas[tab])) w.tabs->setCurrentIndex(page);
            // Short results are rich-text areas, long tables line tables.
            auto* rich = qobject_cast<QTextEdit*>(areas[tab]);
            auto* table = qobject_cast<TextTableView*>(areas[tab]);
            QVERIFY(rich || table);
            // The cast is unchecked and relies on the test above: the area is one of the two known
            // types, both used here as scroll areas. The common type gives access to the viewport,
            // the child that receives the mouse events.
            auto* area = static_cast<QAbstractScrollArea*>(areas[tab]);
            // Cleared so that text copied in the previous round cannot satisfy the comparison. The
            // number in the text differs per round as well, and its tab and line break must
            // survive the copying.
            QApplication::clipboard()->clear();
            const QString text = QStringLiteral("result %1\t1.2345\nsecond line").arg(tab);
            if (rich) rich->setPlainText(text);
            if (table) table->setPlainText(text);
            // The click comes before the selection, since a plain click would drop a selection
            // made earlier. It is also what has to bring the focus, through the policy tested
            // above.
            QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            QVERIFY(holds_focus(area));
            if (rich) rich->selectAll();
            // The table view is selected by keystroke, so its own handling of Ctrl+A is tested
            // along with the copying.
            if (table) QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(QApplication::clipboard()->text(), text);
        }

        w.tabs->setCurrentIndex(0);
        widget<QLineEdit>(*w.elements_tab, "formula_edit")->setText("Fe");
        widget<QLineEdit>(*w.elements_tab, "density_edit")->setText("7.874");
        w.elements_tab->_on_calc_compound();
        auto* label = widget<QLabel>(*w.elements_tab, "compound_info");
        QCOMPARE(label->focusPolicy(), Qt::ClickFocus);
        // Characters 0 and 1 are selected, so "Fe" on the clipboard also means that the report
        // begins with the formula.
        label->setSelection(0, 2);
        label->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Fe"));
        QVERIFY(label->text().contains(QStringLiteral("(10^-6 Å^-2)")));
    }

    void panels_report_their_chains_and_result_areas() {
        MainWindow w;
        // The entries are pointers: the panels must report the very same widgets in the same
        // order, not merely as many.
        QCOMPARE(reported_chains(w), chains(w));
        QCOMPARE(reported_result_areas(w), result_areas(w));
    }

    void tab_walks_each_chain_in_order() {
        MainWindow w;
        w.resize(1300, 900);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const auto all = chains(w);
        const auto areas = result_areas(w);
        for (int tab = 0; tab < all.size(); ++tab) {
            w.tabs->setCurrentIndex(tab);
            const QList<QWidget*>& chain = all[tab];
            for (QWidget* widget : chain) QVERIFY2(widget, qPrintable(QStringLiteral("tab %1").arg(tab)));
            chain.first()->setFocus(Qt::TabFocusReason);
            QVERIFY(holds_focus(chain.first()));
            for (int i = 1; i < chain.size(); ++i) {
                // The key goes to whatever holds the focus now, which may be a part of chain[i -
                // 1] and not that widget itself.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QVERIFY2(holds_focus(chain[i]),
                         qPrintable(QStringLiteral("tab %1, step %2: focus on %3")
                                        .arg(tab)
                                        .arg(i)
                                        .arg(QApplication::focusWidget()->metaObject()->className())));
            }
            // Going on round the whole window never reaches the plot or a result area.
            for (int i = 0; i < 60; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget* focus = QApplication::focusWidget();
                QVERIFY(focus != w.plot_widget);
                // The ancestor test also catches a focus that lands inside an area, such as on its
                // viewport.
                for (QWidget* area : areas) QVERIFY(focus != area && !area->isAncestorOf(focus));
            }
        }
    }

    // Tab goes round the window through the current tool's button, once per
    // round and through no other tool's; the keys that switch tools work from
    // a panel's field.
    void tools_are_reached_by_keyboard() {
        MainWindow w;
        w.resize(1300, 900);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.tabs->setCurrentIndex(static_cast<int>(Tab::Bilayer));
        // A field outside the tool buttons, so that coming back to it marks one complete round.
        QWidget* start = w.wavelength_edit;
        start->setFocus(Qt::TabFocusReason);
        int stops = 0;
        int steps = 0;
        // The loop normally ends at the break. Reaching 200 means that Tab never came back to
        // `start`, for instance because it was caught in a smaller circle, and the check after the
        // loop reports that.
        for (; steps < 200; ++steps) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            if (focus == start) break;
            if (w.tabs->isAncestorOf(focus)) {
                QCOMPARE(focus, static_cast<QWidget*>(w.tabs->button(static_cast<int>(Tab::Bilayer))));
                ++stops;
            }
        }
        QVERIFY(steps < 200);
        // Without the count, a round that passed by the tool buttons altogether would succeed too.
        QCOMPARE(stops, 1);

        QWidget* field = widget<QWidget>(*w.bilayer_tab, "l1_formula");
        // The targets are neighbours of the bilayer tool: ContrastMatch follows it and
        // ElementPairs precedes it. Shift+Tab reaches widgets as Key_Backtab, hence that key in
        // the last entry.
        const struct {
            QKeyCombination keys;
            Tab to;
        } presses[] = {
            {Qt::CTRL | Qt::Key_PageDown, Tab::ContrastMatch},
            {Qt::CTRL | Qt::Key_PageUp, Tab::ElementPairs},
            {Qt::CTRL | Qt::Key_Tab, Tab::ContrastMatch},
            {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, Tab::ElementPairs},
        };
        for (const auto& press : presses) {
            field->setFocus(Qt::TabFocusReason);
            QTest::keyClick(field, press.keys.key(), press.keys.keyboardModifiers());
            QCOMPARE(w.current_tab(), press.to);
            QCOMPARE(w.tab_stack->currentIndex(), static_cast<int>(press.to));
            // Back to the bilayer tool, because each target is given relative to it.
            w.tabs->setCurrentIndex(static_cast<int>(Tab::Bilayer));
        }
        // Round at the ends.
        w.tabs->setCurrentIndex(static_cast<int>(Tab::Reflectivity));
        QTest::keyClick(w.tabs->button(static_cast<int>(Tab::Reflectivity)), Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(w.current_tab(), Tab::Elements);
    }

    void short_chains_set_nothing() {
        MainWindow w;
        QWidget form;
        auto* a = new QLineEdit(&form);
        auto* middle = new QLineEdit(&form);
        auto* b = new QLineEdit(&form);
        // New widgets join the focus chain in order of creation, so it starts as a, middle, b.
        // With a lone widget or an empty list there is no pair to link, and this order must stay.
        QCOMPARE(a->nextInFocusChain(), static_cast<QWidget*>(middle));
        w._set_tab_chain({a});
        w._set_tab_chain({});
        QCOMPARE(a->nextInFocusChain(), static_cast<QWidget*>(middle));
        w._set_tab_chain({a, nullptr, b});   // a missing widget is left out
        QCOMPARE(a->nextInFocusChain(), static_cast<QWidget*>(b));
    }
};

// QTEST_MAIN supplies main() and the QApplication. The .moc file is included because the Q_OBJECT
// class is defined in a source file; its meta-object code would otherwise be missing.
QTEST_MAIN(TestFocusOrder)
#include "test_focus_order.moc"
