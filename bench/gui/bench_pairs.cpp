// The pair panels' own costs: a blend slider step without the repaint (the
// step end to end is in bench_responsiveness) and a re-sort of the pair table.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QSlider>

#include <cstdlib>

#include "quarnel/gui/main_window.h"
#include "quarnel/gui/panels/bilayer_ranking_tab.h"
#include "quarnel/gui/panels/blend_explorer_tab.h"
#include "tests/gui/widget_lookup.h"

namespace {

void fill_blend(BlendExplorerTab* tab) {
    widget<QLineEdit>(*tab, "a_formula")->setText(QStringLiteral("Fe"));
    widget<QLineEdit>(*tab, "a_density")->setText(QStringLiteral("7.87"));
    widget<QLineEdit>(*tab, "a_moment")->setText(QStringLiteral("2.22"));
    widget<QLineEdit>(*tab, "c_formula")->setText(QStringLiteral("B[11]4C"));
    widget<QLineEdit>(*tab, "c_density")->setText(QStringLiteral("2.52"));
    widget<QLineEdit>(*tab, "b_formula")->setText(QStringLiteral("Si"));
    widget<QLineEdit>(*tab, "b_density")->setText(QStringLiteral("2.33"));
}

// A blend slider step without the repaint: computation, report and rebuild of
// the plot items (the step end to end is in bench_responsiveness).
void BM_BlendSliderStepNoPaint(benchmark::State& state) {
    MainWindow w;
    fill_blend(w.blend_tab);
    w.tabs->setCurrentIndex(6);
    int value = 0;
    for (auto _ : state) {
        value = (value + 7) % 1001;
        widget<QSlider>(*w.blend_tab, "x_slider")->setValue(value);
    }
}
BENCHMARK(BM_BlendSliderStepNoPaint)->Unit(benchmark::kMillisecond);

// A re-sort of the element-pair table, as a change of the sort choice does.
void BM_RankingResort(benchmark::State& state) {
    BilayerRankingTab tab;
    for (auto _ : state) tab._update_element_pair_table();
}
BENCHMARK(BM_RankingResort)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
