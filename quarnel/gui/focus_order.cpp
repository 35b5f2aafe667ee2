// Keyboard focus order: one Tab chain per panel; the plot and the read-only
// result areas are left out of keyboard traversal.
#include <QWidget>

#include <qcustomplot.h>

#include "quarnel/gui/main_window.h"

void MainWindow::_set_tab_chain(const QList<QWidget*>& widgets) {
    // A panel that has not built one of its widgets simply leaves it out.
    QList<QWidget*> present;
    for (QWidget* widget : widgets)
        if (widget) present.append(widget);
    for (qsizetype i = 1; i < present.size(); ++i) QWidget::setTabOrder(present[i - 1], present[i]);
}

void MainWindow::_configure_focus_traversal() { plot_widget->setFocusPolicy(Qt::NoFocus); }

void MainWindow::_configure_panel_focus(const QList<QWidget*>& result_areas, const QList<QWidget*>& chain) {
    // Each panel names its own Tab chain and result areas. A result area takes
    // the focus on a click, so that its selection can be copied with Ctrl+C,
    // but Tab never stops in it.
    for (QWidget* area : result_areas)
        if (area) area->setFocusPolicy(Qt::ClickFocus);
    _set_tab_chain(chain);
}
