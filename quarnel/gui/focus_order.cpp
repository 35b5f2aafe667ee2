// Keyboard focus order: one Tab chain per panel; the plot and the read-only
// result areas are left out of keyboard traversal.
#include <QWidget>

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

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>

void MainWindow::_set_tab_chain(const QList<QWidget*>& widgets) {
    // A panel that has not built one of its widgets simply leaves it out.
    QList<QWidget*> present;
    for (QWidget* widget : widgets)
        if (widget) present.append(widget);
    for (qsizetype i = 1; i < present.size(); ++i) QWidget::setTabOrder(present[i - 1], present[i]);
}

void MainWindow::_configure_focus_traversal() {
    plot_widget->setFocusPolicy(Qt::NoFocus);

    const QList<QWidget*> result_areas = {
        elements_tab->info_text,      comp_scan_tab->scan_table_text, search_tab->result_text,
        bilayer_tab->result_text,     bilayer_ranking_tab->table_text, contrast_tab->result_text,
        blend_tab->result_text,       spin_contrast_tab->result_text,
    };
    for (QWidget* area : result_areas)
        if (area) area->setFocusPolicy(Qt::NoFocus);

    const auto* e = elements_tab;
    _set_tab_chain({e->combo, e->iso_combo, e->formula_edit, e->density_edit, e->moment_edit, e->calc_btn,
                    e->clear_btn});

    const auto* s = comp_scan_tab;
    _set_tab_chain({s->preset_combo, s->comp_a_edit, s->d1_edit, s->comp_b_edit, s->d0_edit, s->steps_edit,
                    s->scan_btn, s->clear_btn});

    const auto* q = search_tab;
    _set_tab_chain({q->min_edit, q->max_edit, q->comp_combo, q->sort_combo, q->search_btn, q->clear_btn});

    _set_tab_chain({bilayer_ranking_tab->table_sort_combo, bilayer_ranking_tab->table_limit_spin});

    const auto* b = bilayer_tab;
    _set_tab_chain({b->preset_combo, b->l1_formula, b->l1_density, b->l1_moment, b->l2_formula, b->l2_density,
                    b->calc_btn, b->clear_btn});

    const auto* c = contrast_tab;
    _set_tab_chain({c->a_formula, c->a_density, c->a_moment, c->c_formula, c->c_density, c->b_formula,
                    c->b_density, c->d_formula, c->d_density, c->model_combo, c->spin_combo, c->find_btn,
                    c->clear_btn});

    const auto* x = blend_tab;
    _set_tab_chain({x->a_formula, x->a_density, x->a_moment, x->c_formula, x->c_density, x->b_formula,
                    x->b_density, x->d_formula, x->d_density, x->a_density_scale, x->b_density_scale,
                    x->c_density_scale, x->d_density_scale, x->a_moment_scale, x->x_slider, x->y_slider,
                    x->link_xy_check, x->clear_fields_btn});

    const auto* p = spin_contrast_tab;
    _set_tab_chain({p->filter_combo, p->threshold_edit, p->custom_a_formula, p->custom_a_density,
                    p->custom_a_moment, p->custom_b_formula, p->custom_b_density, p->custom_b_moment, p->calc_btn,
                    p->clear_custom_btn});
}
