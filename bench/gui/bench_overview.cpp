// The SLD overview and the composition scan: one overview drawing with all
// element points and labels (with and without its repaint), and a 1001-step
// composition scan computed by the panel alone (the scan end to end, with
// the overview redraw, is in bench_responsiveness).
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <cstdlib>

#include "quarnel/gui/main_window.h"
#include "quarnel/gui/panels/composition_scan_tab.h"
#include "tests/gui/widget_lookup.h"

namespace {

void fill_scan(CompositionScanTab* tab, const char* steps) {
    widget<QLineEdit>(*tab, "comp_a_edit")->setText(QStringLiteral("Fe"));
    widget<QLineEdit>(*tab, "comp_b_edit")->setText(QStringLiteral("Si"));
    widget<QLineEdit>(*tab, "steps_edit")->setText(QString::fromLatin1(steps));
}

// Building the drawing: reset, points, about 90 labels registered one by one, fitting.
void BM_DrawSldPlot(benchmark::State& state) {
    MainWindow w;
    w.resize(1400, 900);
    w.show();
    for (auto _ : state) w._draw_sld_plot();
}
BENCHMARK(BM_DrawSldPlot)->Unit(benchmark::kMillisecond);

// The drawing and the repaint the user waits for.
void BM_DrawSldPlotAndRepaint(benchmark::State& state) {
    MainWindow w;
    w.resize(1400, 900);
    w.show();
    for (auto _ : state) {
        w._draw_sld_plot();
        w.plot_widget->replot(QCustomPlot::rpImmediateRefresh);
    }
}
BENCHMARK(BM_DrawSldPlotAndRepaint)->Unit(benchmark::kMillisecond);

// 1001 steps with formula-estimated densities: parse, estimate, SLD, table text.
void BM_CompositionScan1001(benchmark::State& state) {
    CompositionScanTab tab;
    fill_scan(&tab, "1001");
    for (auto _ : state) {
        tab._on_scan();
        // Clearing also empties the fields: refill them outside the measurement.
        state.PauseTiming();
        tab._on_clear_scans();
        fill_scan(&tab, "1001");
        state.ResumeTiming();
    }
    if (widget<QLabel>(tab, "scan_info")->text().startsWith(QStringLiteral("Error")))
        state.SkipWithError("scan failed");
}
BENCHMARK(BM_CompositionScan1001)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
