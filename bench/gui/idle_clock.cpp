#include "idle_clock.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTextEdit>

#include <vector>

namespace {

bool g_honest_clock = true;
bool g_check_idle = false;

// Counts every event that the application delivers, so that the clock can
// tell a pass of the event loop that did work from one that found nothing.
class EventCounter : public QObject {
public:
    using QObject::QObject;
    long long delivered = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* /*event*/) override {
        ++delivered;
        return false;
    }
};
EventCounter* g_events = nullptr;

std::vector<QPointer<QTextEdit>> g_text_areas;

// Lays out every shown text area to its end. A rich-text area lays out a
// long document in slices on a timer after the text was set; asking for the
// document size finishes that work now, as the timer would later. The long
// tables lay out their lines at once.
void finish_text_layout() {
    for (const auto& area : g_text_areas)
        if (area && area->isVisible()) area->document()->documentLayout()->documentSize();
}

// After a measured step: the events that arrive within 100 ms more of event
// processing, which the clock would have missed (0 when it saw everything).
long long late_events() {
    const long long before = g_events->delivered;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return g_events->delivered - before;
}

}  // namespace

void install_idle_clock(QApplication& application) {
    g_honest_clock = qEnvironmentVariable("QUARNEL_BENCH_CLOCK") != QStringLiteral("posted");
    g_check_idle = qEnvironmentVariableIntValue("QUARNEL_BENCH_CHECK_IDLE") != 0;
    // A blinking text cursor would be work of the event loop that no user
    // step caused.
    QApplication::setCursorFlashTime(0);
    g_events = new EventCounter(&application);
    application.installEventFilter(g_events);
}

void watch_text_areas(QWidget* window) {
    for (auto* area : window->findChildren<QTextEdit*>()) g_text_areas.emplace_back(area);
}

void settle() {
    if (!g_honest_clock) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return;
    }
    for (int pass = 0; pass < 100; ++pass) {
        finish_text_layout();
        const long long before = g_events->delivered;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (g_events->delivered == before) break;
    }
}

IdleCheck::~IdleCheck() {
    if (g_check_idle) state_.counters["late_events"] = static_cast<double>(late_);
}

void IdleCheck::after_step() {
    if (!g_check_idle) return;
    state_.PauseTiming();
    late_ += late_events();
    state_.ResumeTiming();
}
