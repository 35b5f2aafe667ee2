// Keyboard focus order: Tab walks each panel's chain in order and never
// lands on the plot or a read-only result area.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTextEdit>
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

namespace {

// Whether the focus is on `widget` itself or on a part of it (an editable
// combo box hands its focus to its line edit).
bool holds_focus(QWidget* widget) {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus) || focus->focusProxy() == widget ||
                     widget->focusProxy() == focus);
}

QList<QList<QWidget*>> chains(MainWindow& w) {
    const auto* e = w.elements_tab;
    const auto* s = w.comp_scan_tab;
    const auto* q = w.search_tab;
    const auto* r = w.bilayer_ranking_tab;
    const auto* b = w.bilayer_tab;
    const auto* c = w.contrast_tab;
    const auto* x = w.blend_tab;
    const auto* p = w.spin_contrast_tab;
    return {
        {e->combo, e->iso_combo, e->formula_edit, e->density_edit, e->moment_edit, e->calc_btn, e->clear_btn},
        {s->preset_combo, s->comp_a_edit, s->d1_edit, s->comp_b_edit, s->d0_edit, s->steps_edit, s->scan_btn,
         s->clear_btn},
        {q->min_edit, q->max_edit, q->comp_combo, q->sort_combo, q->search_btn, q->clear_btn},
        {r->table_sort_combo, r->table_limit_spin},
        {b->preset_combo, b->l1_formula, b->l1_density, b->l1_moment, b->l2_formula, b->l2_density, b->calc_btn,
         b->clear_btn},
        {c->a_formula, c->a_density, c->a_moment, c->c_formula, c->c_density, c->b_formula, c->b_density,
         c->d_formula, c->d_density, c->model_combo, c->spin_combo, c->find_btn, c->clear_btn},
        {x->a_formula, x->a_density, x->a_moment, x->c_formula, x->c_density, x->b_formula, x->b_density,
         x->d_formula, x->d_density, x->a_density_scale, x->b_density_scale, x->c_density_scale,
         x->d_density_scale, x->a_moment_scale, x->x_slider, x->y_slider, x->link_xy_check,
         x->clear_fields_btn},
        {p->filter_combo, p->threshold_edit, p->custom_a_formula, p->custom_a_density, p->custom_a_moment,
         p->custom_b_formula, p->custom_b_density, p->custom_b_moment, p->calc_btn, p->clear_custom_btn},
    };
}

QList<QWidget*> result_areas(MainWindow& w) {
    return {w.elements_tab->info_text, w.comp_scan_tab->scan_table_text, w.search_tab->result_text,
            w.bilayer_tab->result_text, w.bilayer_ranking_tab->table_text, w.contrast_tab->result_text,
            w.blend_tab->result_text, w.spin_contrast_tab->result_text};
}

}  // namespace

class TestFocusOrder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { MainWindow::_set_program_folder(QStringLiteral(QUARNEL_PROGRAM_DIR)); }

    void plot_and_result_areas_take_no_focus() {
        MainWindow w;
        QCOMPARE(w.plot_widget->focusPolicy(), Qt::NoFocus);
        for (QWidget* area : result_areas(w)) {
            QVERIFY(area);
            QCOMPARE(area->focusPolicy(), Qt::NoFocus);
        }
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
                for (QWidget* area : areas) QVERIFY(focus != area && !area->isAncestorOf(focus));
            }
        }
    }

    void short_chains_set_nothing() {
        MainWindow w;
        QWidget form;
        auto* a = new QLineEdit(&form);
        auto* middle = new QLineEdit(&form);
        auto* b = new QLineEdit(&form);
        QCOMPARE(a->nextInFocusChain(), static_cast<QWidget*>(middle));
        w._set_tab_chain({a});
        w._set_tab_chain({});
        QCOMPARE(a->nextInFocusChain(), static_cast<QWidget*>(middle));
        w._set_tab_chain({a, nullptr, b});   // a missing widget is left out
        QCOMPARE(a->nextInFocusChain(), static_cast<QWidget*>(b));
    }
};

QTEST_MAIN(TestFocusOrder)
#include "test_focus_order.moc"
