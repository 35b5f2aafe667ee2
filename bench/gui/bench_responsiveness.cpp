// What a user feels: each path measured in-process on the real widgets, from
// the input event until the GUI thread is idle again: every posted event
// handled, the text areas laid out to their end and the deferred repaints
// painted. The peak memory after every tab was shown is reported too.
//
// Run: build/bench/bench_responsiveness --benchmark_repetitions=9
//        --benchmark_report_aggregates_only=true
// The interactive paths report medians in milliseconds; idle_clock.h tells
// when the clock stops and how to check that it saw all the work.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <vector>

#include "quarnel/app/theme.h"
#include "quarnel/gui/plot/drag_line.h"
#include "quarnel/gui/main_window.h"
#include "quarnel/gui/panels/bilayer_ranking_tab.h"
#include "quarnel/gui/panels/biomolecule_tab.h"
#include "quarnel/gui/panels/reflectivity_tab.h"
#include "quarnel/gui/panels/blend_explorer_tab.h"
#include "quarnel/gui/panels/composition_scan_tab.h"
#include "quarnel/gui/panels/contrast_tab.h"
#include "quarnel/gui/panels/spin_contrast_tab.h"
#include "tests/gui/widget_lookup.h"

#include "idle_clock.h"

namespace {

QString g_style_sheet;

std::unique_ptr<MainWindow> shown_window() {
    auto window = std::make_unique<MainWindow>();
    window->resize(1600, 1000);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return window;
    watch_text_areas(window.get());
    settle();
    return window;
}

void fill_contrast_fields(ContrastTab* tab, int model) {
    widget<QLineEdit>(*tab, "a_formula")->setText("Fe");
    widget<QLineEdit>(*tab, "a_density")->setText("7.874");
    widget<QLineEdit>(*tab, "a_moment")->setText("2.2");
    widget<QLineEdit>(*tab, "c_formula")->setText("B[11]4C");
    widget<QLineEdit>(*tab, "c_density")->setText("2.52");
    widget<QLineEdit>(*tab, "b_formula")->setText("Si");
    widget<QLineEdit>(*tab, "b_density")->setText("2.33");
    widget<QLineEdit>(*tab, "d_formula")->setText("");
    widget<QLineEdit>(*tab, "d_density")->setText("");
    widget<QComboBox>(*tab, "model_combo")->setCurrentIndex(model);
    widget<QComboBox>(*tab, "spin_combo")->setCurrentIndex(0);
}

// Windows that several repetitions share; closed before the application object goes.
std::vector<std::unique_ptr<MainWindow>> g_windows;

MainWindow* kept_window() {
    g_windows.push_back(shown_window());
    return g_windows.back().get();
}

// Start-up: style sheet parsed, window constructed (panels with their start-up
// calculations, plot, first overview drawing), shown and painted.
void BM_StartupToWindowShown(benchmark::State& state) {
    for (auto _ : state) {
        qApp->setStyleSheet(QString());
        qApp->setStyleSheet(g_style_sheet);
        auto window = shown_window();
        benchmark::DoNotOptimize(window.get());
        state.PauseTiming();
        window.reset();
        settle();
        state.ResumeTiming();
    }
}

// Building the panel of tab i in a shown window that builds its first tab's
// panel first, as the program does: the longest the window stays busy in one
// of the passes that build the other panels after its first paint, and the
// building part of choosing a tab before its panel was built. (The clock
// stops when the panel is built; the layout it asks for runs with the next
// pass.)
void BM_PanelBuild(benchmark::State& state) {
    const auto tab = static_cast<Tab>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<MainWindow>(PanelBuilding::FirstTabFirst);
        window->resize(1600, 1000);
        window->show();
        state.ResumeTiming();
        benchmark::DoNotOptimize(window->panel(tab));
        state.PauseTiming();
        window.reset();
        settle();
        state.ResumeTiming();
    }
}

// Switching to tab i from the tab before it (tab 0 from the last), each panel
// holding a result where it has one.
void BM_TabSwitch(benchmark::State& state) {
    static MainWindow* window = nullptr;
    if (window == nullptr) {
        window = kept_window();
        fill_contrast_fields(window->contrast_tab, 1);
        widget<QPushButton>(*window->contrast_tab, "find_btn")->click();
        widget<QLineEdit>(*window->blend_tab, "a_formula")->setText("Fe");
        widget<QLineEdit>(*window->blend_tab, "b_formula")->setText("Si");
        settle();
    }
    const int to = static_cast<int>(state.range(0));
    const int count = window->tabs->count();
    const int from = (to + count - 1) % count;
    IdleCheck idle(state);
    for (auto _ : state) {
        state.PauseTiming();
        window->tabs->setCurrentIndex(from);
        settle();
        state.ResumeTiming();
        window->tabs->setCurrentIndex(to);
        settle();
        idle.after_step();
    }
}

struct BlendFixture {
    MainWindow* window = nullptr;
    BlendExplorerTab* tab = nullptr;
    BlendFixture() {
        window = kept_window();
        window->tabs->setCurrentIndex(6);
        tab = window->blend_tab;
        widget<QLineEdit>(*tab, "a_formula")->setText("Fe");
        widget<QLineEdit>(*tab, "a_density")->setText("7.874");
        widget<QLineEdit>(*tab, "a_moment")->setText("2.2");
        widget<QLineEdit>(*tab, "c_formula")->setText("B[11]4C");
        widget<QLineEdit>(*tab, "c_density")->setText("2.52");
        widget<QLineEdit>(*tab, "b_formula")->setText("Si");
        widget<QLineEdit>(*tab, "b_density")->setText("2.33");
        widget<QLineEdit>(*tab, "d_formula")->setText("D2O");
        widget<QLineEdit>(*tab, "d_density")->setText("1.107");
        settle();
    }
};

// One keystroke in a density field of the blend explorer: report and bar plot
// recomputed and redrawn.
void BM_BlendKeystroke(benchmark::State& state) {
    static BlendFixture fixture;
    QLineEdit* edit = widget<QLineEdit>(*fixture.tab, "a_density");
    edit->setFocus();
    edit->setText("7.87");
    edit->end(false);
    settle();
    bool add = true;
    IdleCheck idle(state);
    for (auto _ : state) {
        if (add) {
            QTest::keyClick(edit, Qt::Key_4);
        } else {
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
        add = !add;
        settle();
        idle.after_step();
    }
}

// A slider stepped by one from its minimum to its maximum and round again,
// each step timed until the window is idle.
void step_slider(benchmark::State& state, QSlider* slider) {
    int value = slider->minimum();
    IdleCheck idle(state);
    for (auto _ : state) {
        value = value >= slider->maximum() ? slider->minimum() : value + 1;
        slider->setValue(value);
        settle();
        idle.after_step();
    }
}

// One step of the mixing fraction slider of side A (linking off).
void BM_BlendSliderStep(benchmark::State& state) {
    static BlendFixture fixture;
    QSlider* slider = widget<QSlider>(*fixture.tab, "x_slider");
    widget<QCheckBox>(*fixture.tab, "link_xy_check")->setChecked(false);
    settle();
    step_slider(state, slider);
}

// The lipid bilayer on silicon of the reflectivity tab in four contrasts
// (H2O, D2O, CMSi and a % D2O) at 1,000 Q points each, with a resolution of
// 5 % dQ/Q that applies when the steps stop.
struct ReflectivityFixture {
    MainWindow* window = nullptr;
    ReflectivityTab* tab = nullptr;
    ReflectivityFixture() {
        window = kept_window();
        window->tabs->setCurrentIndex(static_cast<int>(Tab::Reflectivity));
        tab = window->reflectivity_tab;
        tab->points_edit->setText(QStringLiteral("1000"));
        tab->dq_edit->setText(QStringLiteral("5"));
        for (QCheckBox* check : {tab->h2o_check, tab->d2o_check, tab->cmsi_check, tab->percent_check})
            check->setChecked(true);
        settle();
    }
};

// One step of the tail layer's thickness spin box: slabs, four curves, drawing.
void BM_ReflectivityThicknessStep(benchmark::State& state) {
    static ReflectivityFixture fixture;
    QDoubleSpinBox* box = fixture.tab->spin_box(3, ReflectivityTab::ThicknessColumn);
    bool up = true;
    IdleCheck idle(state);
    for (auto _ : state) {
        if (up)
            box->stepUp();
        else
            box->stepDown();
        up = !up;
        settle();
        idle.after_step();
    }
}

// One step of the % D2O slider: that contrast's slabs, four curves, drawing.
void BM_ReflectivityD2OStep(benchmark::State& state) {
    static ReflectivityFixture fixture;
    step_slider(state, fixture.tab->percent_slider);
}

// "Find match" in either composition model, report and contrast plot included.
void BM_FindMatch(benchmark::State& state) {
    static MainWindow* window = kept_window();
    window->tabs->setCurrentIndex(5);
    fill_contrast_fields(window->contrast_tab, static_cast<int>(state.range(0)));
    settle();
    IdleCheck idle(state);
    for (auto _ : state) {
        widget<QPushButton>(*window->contrast_tab, "find_btn")->click();
        settle();
        idle.after_step();
    }
}

// One step of the dragged SLD line on the contrast plot: roots, bridge, text, replot.
void BM_DragStep(benchmark::State& state) {
    static MainWindow* window = kept_window();
    window->tabs->setCurrentIndex(5);
    fill_contrast_fields(window->contrast_tab, 1);
    widget<QPushButton>(*window->contrast_tab, "find_btn")->click();
    settle();
    DragLine* line = window->_drag.line;
    if (line == nullptr) {
        state.SkipWithError("the contrast plot has no drag line");
        return;
    }
    const double lo = line->lower();
    const double hi = line->upper();
    const double step = (hi - lo) / 200.0;
    double value = lo;
    IdleCheck idle(state);
    for (auto _ : state) {
        value += step;
        if (value > hi) value = lo;
        line->setValue(value);
        settle();
        idle.after_step();
    }
}

// A protein–DNA complex of 5,000 residues in the biomolecules tab: a
// 4,000-residue protein, deuterated, and two copies of a 500-base DNA chain.
struct BiomoleculeFixture {
    MainWindow* window = nullptr;
    BiomoleculeTab* tab = nullptr;
    BiomoleculeFixture() {
        window = kept_window();
        window->tabs->setCurrentIndex(static_cast<int>(Tab::Biomolecules));
        tab = window->biomolecule_tab;
        // Letters from a fixed linear congruential sequence: the same text every run.
        unsigned seed = 29;
        const auto letters = [&seed](const char* alphabet, int size, int n) {
            QString text;
            for (int i = 0; i < n; ++i) {
                seed = seed * 1103515245u + 12345u;
                text += QLatin1Char(alphabet[(seed >> 16) % static_cast<unsigned>(size)]);
                if (i % 60 == 59) text += QLatin1Char('\n');
            }
            return text;
        };
        tab->sequence_edit->setPlainText(QStringLiteral(">protein deuteration=0.75\n") +
                                         letters("ACDEFGHIKLMNPQRSTVWY", 20, 4000) +
                                         QStringLiteral("\n>dna type=dna copies=2\n") + letters("ACGT", 4, 500) +
                                         QLatin1Char('\n'));
        settle();
    }
};

// One keystroke at the end of the sequence box of the 5,000-residue complex:
// chains read, table, report, record and drawing.
void BM_BiomoleculeKeystroke(benchmark::State& state) {
    static BiomoleculeFixture fixture;
    QPlainTextEdit* edit = fixture.tab->sequence_edit;
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    settle();
    bool add = true;
    IdleCheck idle(state);
    for (auto _ : state) {
        QTest::keyClick(edit, add ? Qt::Key_A : Qt::Key_Backspace);
        add = !add;
        settle();
        idle.after_step();
    }
}

// One step of the dragged %D2O line of the biomolecule drawing: report, label, replot.
void BM_BiomoleculeDragStep(benchmark::State& state) {
    static BiomoleculeFixture fixture;
    DragLine* line = fixture.window->_biomolecule_drag.line;
    if (line == nullptr) {
        state.SkipWithError("the biomolecule drawing has no drag line");
        return;
    }
    double value = 0.0;
    IdleCheck idle(state);
    for (auto _ : state) {
        value = value >= 100.0 ? 0.0 : value + 0.5;
        line->setValue(value);
        settle();
        idle.after_step();
    }
}

// "Compute && plot" of the spin contrast tab over all element pairs.
void BM_SpinComputeAndPlot(benchmark::State& state) {
    static MainWindow* window = kept_window();
    window->tabs->setCurrentIndex(7);
    widget<QComboBox>(*window->spin_contrast_tab, "filter_combo")->setCurrentIndex(0);
    settle();
    IdleCheck idle(state);
    for (auto _ : state) {
        widget<QPushButton>(*window->spin_contrast_tab, "calc_btn")->click();
        settle();
        idle.after_step();
    }
}

// Changing the program's wavelength with the spin map showing: all 4005 pairs
// computed again at the new wavelength and the map redrawn (alternately 5 Å
// and 1.798 Å).
void BM_WavelengthChangeSpinMap(benchmark::State& state) {
    static MainWindow* window = kept_window();
    window->tabs->setCurrentIndex(7);
    widget<QPushButton>(*window->spin_contrast_tab, "calc_btn")->click();
    settle();
    bool longer = false;
    IdleCheck idle(state);
    for (auto _ : state) {
        longer = !longer;
        window->set_wavelength(longer ? 5.0 : 1.798);
        settle();
        idle.after_step();
    }
}

// Switching the probe between neutrons and X-rays (Cu K-alpha) with the spin
// map (tab 7) or the pair ranking (tab 3) showing: the tab brought to the new
// probe (the spin map becomes a note under X-rays, the 4005 pairs are ranked
// again) and the plot redrawn.
void BM_ProbeSwitch(benchmark::State& state) {
    static MainWindow* window = kept_window();
    window->set_wavelength(1.798);
    window->tabs->setCurrentIndex(static_cast<int>(state.range(0)));
    if (state.range(0) == 7) widget<QPushButton>(*window->spin_contrast_tab, "calc_btn")->click();
    settle();
    bool xrays = false;
    IdleCheck idle(state);
    for (auto _ : state) {
        xrays = !xrays;
        window->probe_combo->setCurrentIndex(xrays ? 1 : 0);
        settle();
        idle.after_step();
    }
    window->probe_combo->setCurrentIndex(0);
    settle();
}

// A composition scan between Fe and Si with linear densities (1001 or 100,000
// steps), table, summary and overview redraw included; the scans are cleared
// between runs.
void BM_CompositionScan(benchmark::State& state) {
    static MainWindow* window = kept_window();
    window->tabs->setCurrentIndex(1);
    CompositionScanTab* tab = window->comp_scan_tab;
    const int steps = static_cast<int>(state.range(0));
    // "Clear" also empties the fields, so they are filled before every scan.
    const auto fill = [tab, steps] {
        widget<QLineEdit>(*tab, "comp_a_edit")->setText("Fe");
        widget<QLineEdit>(*tab, "comp_b_edit")->setText("Si");
        widget<QLineEdit>(*tab, "steps_edit")->setText(QString::number(steps));
        widget<QLineEdit>(*tab, "d1_edit")->setText("7.874");
        widget<QLineEdit>(*tab, "d0_edit")->setText("2.33");
        settle();
    };
    fill();
    IdleCheck idle(state);
    for (auto _ : state) {
        widget<QPushButton>(*tab, "scan_btn")->click();
        settle();
        idle.after_step();
        state.PauseTiming();
        if (tab->scan_curves().isEmpty() || tab->scan_curves().back().re.size() != steps) {
            state.SkipWithError("the scan did not run");
            break;
        }
        widget<QPushButton>(*tab, "clear_btn")->click();
        settle();
        fill();
        state.ResumeTiming();
    }
}

// "Show top" of the element pairs tab set to all 4005 pairs (alternately one
// fewer), the table written again.
void BM_ShowTopAllPairs(benchmark::State& state) {
    static MainWindow* window = kept_window();
    window->tabs->setCurrentIndex(3);
    auto* spin = widget<QSpinBox>(*window->bilayer_ranking_tab, "table_limit_spin");
    settle();
    const int all = spin->maximum();
    IdleCheck idle(state);
    for (auto _ : state) {
        // Every step changes the row count, whatever the previous one left.
        spin->setValue(spin->value() == all ? all - 1 : all);
        settle();
        idle.after_step();
    }
    state.counters["rows"] = all;
}

// Peak resident memory of this process after a window visited every tab with results.
void BM_PeakMemoryAfterAllTabs(benchmark::State& state) {
    for (auto _ : state) {
        auto window = shown_window();
        fill_contrast_fields(window->contrast_tab, 1);
        widget<QPushButton>(*window->contrast_tab, "find_btn")->click();
        widget<QLineEdit>(*window->blend_tab, "a_formula")->setText("Fe");
        widget<QLineEdit>(*window->blend_tab, "b_formula")->setText("Si");
        for (int i = 0; i < 9; ++i) {
            window->tabs->setCurrentIndex(i);
            settle();
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setStyle("Fusion");
    install_idle_clock(application);
    QFile qss(project_resource_path({"themes", THEME_QSS}));
    if (qss.open(QIODevice::ReadOnly)) g_style_sheet = QString::fromUtf8(qss.readAll());

    benchmark::Initialize(&argc, argv);
    // Memory first, so that the figure is the program's own and not the sum of
    // the windows that the other measurements keep.
    benchmark::RegisterBenchmark("PeakMemoryAfterAllTabs", BM_PeakMemoryAfterAllTabs)->Iterations(1)->Repetitions(1);
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("StartupToWindowShown", BM_StartupToWindowShown)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("PanelBuild", BM_PanelBuild)->DenseRange(1, 10)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("TabSwitch", BM_TabSwitch)->DenseRange(0, 10)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("BlendKeystroke", BM_BlendKeystroke)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("BlendSliderStep", BM_BlendSliderStep)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("DragStep", BM_DragStep)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("BiomoleculeKeystroke", BM_BiomoleculeKeystroke)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("BiomoleculeDragStep", BM_BiomoleculeDragStep)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("ReflectivityThicknessStep", BM_ReflectivityThicknessStep)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("ReflectivityD2OStep", BM_ReflectivityD2OStep)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("FindMatch", BM_FindMatch)->Arg(0)->Arg(1)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("SpinComputeAndPlot", BM_SpinComputeAndPlot)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("CompositionScan", BM_CompositionScan)->Arg(1001)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("CompositionScan", BM_CompositionScan)->Arg(100000)->Iterations(1)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("ShowTopAllPairs", BM_ShowTopAllPairs)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("WavelengthChangeSpinMap", BM_WavelengthChangeSpinMap)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("ProbeSwitch", BM_ProbeSwitch)->Arg(7)->Arg(3)->Unit(ms)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_windows.clear();
    return 0;
}
