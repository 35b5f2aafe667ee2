#pragma once
// The clock of the GUI benchmarks: a measured step ends only when the GUI
// thread is idle again, with every posted event handled (queued replots,
// layout requests, repaints) and the text areas laid out to their end.
//
// With the environment variable QUARNEL_BENCH_CLOCK=posted the clock stops as
// soon as the posted events are handled, as it once did: text layout and
// repaints that the widgets defer are then left outside the figure.
// QUARNEL_BENCH_CHECK_IDLE=1 waits after every measured step and counts the
// events that still arrived (counter late_events): 0 shows that the clock saw
// all the work.
#include <benchmark/benchmark.h>

class QApplication;
class QWidget;

// Reads the two settings and starts counting the application's events;
// call once, after the application is made.
void install_idle_clock(QApplication& application);

// The text areas of a window that settle() lays out when they are shown.
void watch_text_areas(QWidget* window);

// The clock's stop: handles posted events and finishes text layout until a
// pass of the event loop finds nothing left to do.
void settle();

// Counts the late events of every step when asked to; outside the clock.
class IdleCheck {
public:
    explicit IdleCheck(benchmark::State& state) : state_(state) {}
    ~IdleCheck();
    void after_step();

private:
    benchmark::State& state_;
    long long late_ = 0;
};
