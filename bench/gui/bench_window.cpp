// Building the whole main window (eight panels with their start-up work, the
// plot, the focus chains, the first overview drawing), and the plot services
// that run on every mouse move and every zoom step.
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QMouseEvent>

#include "quarnel/app/theme.h"
#include "quarnel/gui/main_window.h"
#include "quarnel/gui/plot/plot_canvas.h"

namespace {

void BM_MainWindowConstruction(benchmark::State& state) {
    for (auto _ : state) {
        MainWindow w;
        benchmark::DoNotOptimize(w.plot_widget);
    }
}
BENCHMARK(BM_MainWindowConstruction)->Unit(benchmark::kMillisecond);

// One crosshair update: mapping, readout text and the repaint of the
// crosshair layer alone.
void BM_CrosshairMove(benchmark::State& state) {
    MainWindow w;
    w.resize(1400, 900);
    w.show();
    w.plot_widget->replot();
    const QRect area = w.plot_widget->axisRect()->rect();
    int step = 0;
    for (auto _ : state) {
        step = (step + 13) % area.width();
        const QPointF pos(area.left() + step, area.center().y());
        QMouseEvent event(QEvent::MouseMove, pos, w.plot_widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(w.plot_widget, &event);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_CrosshairMove)->Unit(benchmark::kMicrosecond);

// One zoom step on the overview: every element label is repositioned, then
// the plot is painted.
void BM_ZoomStepWithLabels(benchmark::State& state) {
    MainWindow w;
    w.resize(1400, 900);
    w.show();
    bool in = true;
    for (auto _ : state) {
        w.plot_widget->xAxis->scaleRange(in ? 0.8 : 1.25);
        w.plot_widget->yAxis->scaleRange(in ? 0.8 : 1.25);
        in = !in;
        w.plot_widget->replot();
    }
    state.counters["labels"] = static_cast<double>(w.canvas->dynamic_labels().size());
}
BENCHMARK(BM_ZoomStepWithLabels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    MainWindow::_set_program_folder(QStringLiteral(QUARNEL_PROGRAM_DIR));
    apply_selected_theme(application);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
