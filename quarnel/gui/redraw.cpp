// The redraw dispatch: the one place that knows which panel's record feeds
// which drawing. Drawings themselves live in quarnel/gui/plot/ and read only
// what they are handed.
#include "quarnel/gui/main_window.h"

#include <QTabBar>

#include "quarnel/gui/panels/bilayer_tab.h"
#include "quarnel/gui/panels/blend_explorer_tab.h"
#include "quarnel/gui/panels/composition_scan_tab.h"
#include "quarnel/gui/panels/contrast_tab.h"
#include "quarnel/gui/panels/elements_compounds_tab.h"
#include "quarnel/gui/panels/panel_utils.h"
#include "quarnel/gui/panels/search_tab.h"
#include "quarnel/gui/panels/spin_contrast_tab.h"
#include "quarnel/gui/plot/pair_bar_drawing.h"
#include "quarnel/gui/plot/plot_canvas.h"
#include "quarnel/gui/plot/sld_overview_drawing.h"
#include "quarnel/gui/plot/spin_contrast_drawing.h"

Tab MainWindow::current_tab() const { return static_cast<Tab>(tabs->currentIndex()); }

void MainWindow::_redraw() {
    canvas->apply_theme();
    switch (current_tab()) {
    case Tab::ContrastMatch:
        if (contrast_tab->match_result()) return _draw_contrast_plot();
        break;
    case Tab::Bilayer:
        if (bilayer_tab->bilayer_result()) return _draw_bilayer_plot();
        break;
    case Tab::BlendExplorer:
        if (blend_tab->blend_result()) return _draw_blend_plot();
        break;
    case Tab::SpinContrast:
        if (spin_contrast_tab->pair_data()) return _draw_spin_contrast_plot();
        break;
    case Tab::Elements:
    case Tab::CompositionScan:
    case Tab::Search:
    case Tab::ElementPairs:
        break;
    }
    // The overview: tabs 0 to 3 always, the others while their panel holds no result.
    _draw_sld_plot();
}

void MainWindow::_on_search_highlight(const QStringList& /*symbols*/) { _redraw(); }

void MainWindow::_build_sld_data() {
    element_points.clear();
    for (const auto* element : ELEMENTS) {
        if (!element->sld_available()) continue;
        const auto sld = element->element_sld();
        element_points.append({sld.real, sld.imag, QString::fromStdString(element->symbol)});
    }
}

void MainWindow::_draw_sld_plot() {
    draw_sld_plot(*canvas, {
                               .elements = element_points,
                               .selection = elements_tab->current_plot_selection(),
                               .search_hits = search_tab->matched_symbols(),
                               .compounds = elements_tab->compound_points(),
                               .scans = comp_scan_tab->scan_curves(),
                           });
}

void MainWindow::_draw_contrast_plot() {
    if (contrast_tab->match_result()) draw_contrast_plot(*canvas, *contrast_tab->match_result(), _drag);
}

void MainWindow::_update_drag_match() { update_drag_match(*canvas, _drag); }

void MainWindow::_draw_bilayer_plot() {
    if (bilayer_tab->bilayer_result())
        draw_pair_bar_plot(*canvas, PairBarRecord::from(*bilayer_tab->bilayer_result()),
                           QStringLiteral("Bilayer SLD Contrast"));
}

void MainWindow::_draw_blend_plot() {
    if (blend_tab->blend_result())
        draw_pair_bar_plot(*canvas, PairBarRecord::from(*blend_tab->blend_result()),
                           QStringLiteral("Blend Explorer: Slider-Driven Contrast"));
}

void MainWindow::_draw_spin_contrast_plot() {
    if (spin_contrast_tab->pair_data()) draw_spin_contrast_plot(*canvas, *spin_contrast_tab->pair_data());
}

QMap<QString, QColor> MainWindow::_plot_theme_colors() const { return PlotCanvas::theme_colors(); }
void MainWindow::_apply_plot_theme() { canvas->apply_theme(); }
QMap<QString, QColor> MainWindow::_reset_plot() { return canvas->begin_drawing(DrawingKind::Overview); }
void MainWindow::_finish_drawing() { canvas->finish_drawing(); }
void MainWindow::_fit_view() { canvas->fit_view(); }
