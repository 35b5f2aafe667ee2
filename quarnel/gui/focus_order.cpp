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
#include "quarnel/gui/panels/transmission_tab.h"

void MainWindow::_set_tab_chain(const QList<QWidget*>& widgets) {
    // A panel that has not built one of its widgets simply leaves it out.
    QList<QWidget*> present;
    for (QWidget* widget : widgets)
        if (widget) present.append(widget);
    for (qsizetype i = 1; i < present.size(); ++i) QWidget::setTabOrder(present[i - 1], present[i]);
}

void MainWindow::_configure_focus_traversal() {
    plot_widget->setFocusPolicy(Qt::NoFocus);

    // Each panel names its own Tab chain and result areas. A result area takes
    // the focus on a click, so that its selection can be copied with Ctrl+C,
    // but Tab never stops in it.
    const auto configure = [this](const auto* panel) {
        for (QWidget* area : panel->result_areas())
            if (area) area->setFocusPolicy(Qt::ClickFocus);
        _set_tab_chain(panel->focus_chain());
    };
    configure(elements_tab);
    configure(comp_scan_tab);
    configure(search_tab);
    configure(bilayer_ranking_tab);
    configure(bilayer_tab);
    configure(contrast_tab);
    configure(blend_tab);
    configure(spin_contrast_tab);
    configure(transmission_tab);
}
