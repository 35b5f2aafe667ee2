// Contrast and spin tabs end to end: one step of dragging the SLD line, one
// "Find match" in the formula-based model, one spin "Compute && plot" over
// all element pairs. Each includes the plot redraw and its repaint.
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <cstdlib>

#include "quarnel/gui/drag_line.h"
#include "quarnel/gui/main_window.h"
#include "quarnel/gui/panels/contrast_tab.h"
#include "quarnel/gui/panels/spin_contrast_tab.h"

namespace {

void fill_formula_based(ContrastTab* tab) {
    tab->a_formula->setText(QStringLiteral("Fe"));
    tab->c_formula->setText(QStringLiteral("B[11]4C"));
    tab->b_formula->setText(QStringLiteral("Si"));
    tab->model_combo->setCurrentIndex(1);
}

// One step of the drag: new level, roots on both curves, bridge, text, repaint.
void BM_DragStep(benchmark::State& state) {
    MainWindow w;
    w.resize(1400, 900);
    w.show();
    fill_formula_based(w.contrast_tab);
    w.tabs->setCurrentIndex(5);
    w.contrast_tab->_on_find_match();
    DragLine* line = w._drag.line;
    if (!line) {
        state.SkipWithError("no drag line");
        return;
    }
    const double lo = line->lower();
    const double span = line->upper() - lo;
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 100;
        line->setValue(lo + span * (step + 0.5) / 100.0);
        w.plot_widget->replot(QCustomPlot::rpImmediateRefresh);
    }
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

// "Find match" with estimated densities: computation, report, plot redraw and repaint.
void BM_FindMatchFormulaBased(benchmark::State& state) {
    MainWindow w;
    w.resize(1400, 900);
    w.show();
    fill_formula_based(w.contrast_tab);
    w.tabs->setCurrentIndex(5);
    for (auto _ : state) {
        w.contrast_tab->find_btn->click();
        w.plot_widget->replot(QCustomPlot::rpImmediateRefresh);
    }
    if (!w.contrast_tab->match_result) state.SkipWithError("no match result");
}
BENCHMARK(BM_FindMatchFormulaBased)->Unit(benchmark::kMillisecond);

// "Compute && plot" for all pairs with a custom pair: pair data, report, map redraw and repaint.
void BM_SpinComputeAllPairs(benchmark::State& state) {
    MainWindow w;
    w.resize(1400, 900);
    w.show();
    SpinContrastTab* tab = w.spin_contrast_tab;
    tab->custom_a_formula->setText(QStringLiteral("Fe"));
    tab->custom_a_density->setText(QStringLiteral("7.874"));
    tab->custom_a_moment->setText(QStringLiteral("2.22"));
    tab->custom_b_formula->setText(QStringLiteral("Si"));
    tab->custom_b_density->setText(QStringLiteral("2.33"));
    w.tabs->setCurrentIndex(7);
    for (auto _ : state) {
        tab->calc_btn->click();
        w.plot_widget->replot(QCustomPlot::rpImmediateRefresh);
    }
}
BENCHMARK(BM_SpinComputeAllPairs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
