// The transmission tab on the real widgets: "Compute && plot" over the default
// band of 2,000 wavelengths (scattering at each, report, drawing with its
// right axis, painted), and the same record followed to a new program
// wavelength; each of these runs from the click or the call until the GUI
// thread is idle, the plot painted (idle_clock.h). Apart from them, the
// computation with the report and the building of the drawing alone, without
// the paint. The same with X-rays: Cu, 10 µm,
// over 5 to 30 keV (2,000 energies and the tables' energies between) at
// 8.048 keV, computed and painted, and the drawing alone.
//
// Run: build/bench/bench_transmission --benchmark_repetitions=9
//        --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "quarnel/app/theme.h"
#include "quarnel/core/probe.h"
#include "quarnel/gui/main_window.h"
#include "quarnel/gui/panels/transmission_tab.h"
#include "quarnel/gui/plot/plot_canvas.h"
#include "quarnel/gui/plot/transmission_drawing.h"
#include "tests/gui/widget_lookup.h"

#include "idle_clock.h"

namespace {

// A shown window on the transmission tab with Gd2O3, 1 mm, 1 to 20 Å in its fields.
std::unique_ptr<MainWindow> transmission_window() {
    auto window = std::make_unique<MainWindow>();
    window->resize(1600, 1000);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return window;
    watch_text_areas(window.get());
    window->tabs->setCurrentIndex(static_cast<int>(Tab::Transmission));
    TransmissionTab& tab = *window->transmission_tab;
    widget<QLineEdit>(tab, "formula_edit")->setText("Gd2O3");
    widget<QLineEdit>(tab, "density_edit")->setText("7.407");
    settle();
    return window;
}

void BM_TransmissionComputeAndPlot(benchmark::State& state) {
    auto window = transmission_window();
    QPushButton* button = widget<QPushButton>(*window->transmission_tab, "calc_btn");
    IdleCheck idle(state);
    for (auto _ : state) {
        button->click();
        settle();
        idle.after_step();
    }
    if (!window->transmission_tab->transmission_record()) state.SkipWithError("nothing was computed");
}

void BM_TransmissionNewWavelength(benchmark::State& state) {
    auto window = transmission_window();
    widget<QPushButton>(*window->transmission_tab, "calc_btn")->click();
    settle();
    bool at_five = false;
    IdleCheck idle(state);
    for (auto _ : state) {
        at_five = !at_five;
        window->transmission_tab->set_probe(physics::Probe::neutrons(at_five ? 5.0 : 1.798));
        settle();
        idle.after_step();
    }
}

void BM_TransmissionComputeAndDrawNoPaint(benchmark::State& state) {
    TransmissionTab tab;
    widget<QLineEdit>(tab, "formula_edit")->setText("Gd2O3");
    widget<QLineEdit>(tab, "density_edit")->setText("7.407");
    PlotCanvas canvas;
    for (auto _ : state) {
        tab._on_compute();
        draw_transmission_plot(canvas, *tab.transmission_record());
    }
}

// The window's tab in X-ray mode with Cu, 10 µm, over the default 5 to 30 keV.
std::unique_ptr<MainWindow> xray_window() {
    auto window = transmission_window();
    TransmissionTab& tab = *window->transmission_tab;
    tab.set_probe(physics::Probe::xrays(8.048));
    widget<QLineEdit>(tab, "formula_edit")->setText("Cu");
    widget<QLineEdit>(tab, "density_edit")->setText("8.96");
    widget<QLineEdit>(tab, "thickness_edit")->setText("0.01");
    settle();
    return window;
}

void BM_XrayTransmissionComputeAndPlot(benchmark::State& state) {
    auto window = xray_window();
    QPushButton* button = widget<QPushButton>(*window->transmission_tab, "calc_btn");
    IdleCheck idle(state);
    for (auto _ : state) {
        button->click();
        settle();
        idle.after_step();
    }
    const auto& record = window->transmission_tab->transmission_record();
    if (!record || !record->probe.is_xray()) state.SkipWithError("nothing was computed");
}

void BM_XrayTransmissionComputeAndDrawNoPaint(benchmark::State& state) {
    TransmissionTab tab;
    tab.set_probe(physics::Probe::xrays(8.048));
    widget<QLineEdit>(tab, "formula_edit")->setText("Cu");
    widget<QLineEdit>(tab, "density_edit")->setText("8.96");
    widget<QLineEdit>(tab, "thickness_edit")->setText("0.01");
    PlotCanvas canvas;
    for (auto _ : state) {
        tab._on_compute();
        draw_transmission_plot(canvas, *tab.transmission_record());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setStyle("Fusion");
    install_idle_clock(application);
    QFile qss(project_resource_path({"themes", THEME_QSS}));
    if (qss.open(QIODevice::ReadOnly)) application.setStyleSheet(QString::fromUtf8(qss.readAll()));

    benchmark::Initialize(&argc, argv);
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("TransmissionComputeAndPlot", BM_TransmissionComputeAndPlot)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("TransmissionNewWavelength", BM_TransmissionNewWavelength)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("TransmissionComputeAndDrawNoPaint", BM_TransmissionComputeAndDrawNoPaint)
        ->Unit(ms)
        ->UseRealTime();
    benchmark::RegisterBenchmark("XrayTransmissionComputeAndPlot", BM_XrayTransmissionComputeAndPlot)
        ->Unit(ms)
        ->UseRealTime();
    benchmark::RegisterBenchmark("XrayTransmissionComputeAndDrawNoPaint", BM_XrayTransmissionComputeAndDrawNoPaint)
        ->Unit(ms)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
