// Preloaded (LD_PRELOAD) into a Qt program by the start-up benchmark: when the
// widgets of the program's first main window have been painted, it writes the
// monotonic clock in nanoseconds to the file named by QUARNEL_FIRST_PAINT_FILE
// and ends the process at once. Without that variable it does nothing. The
// program itself is not changed, so the shipped program, an earlier build of
// it and the empty window are all measured the same way.
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace {

class FirstPaintProbe : public QObject {
public:
    explicit FirstPaintProbe(QByteArray path) : path_(std::move(path)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            qobject_cast<QMainWindow*>(static_cast<QWidget*>(watched)->window())) {
            seen_ = true;
            // All widgets of the window are painted and the frame flushed in the
            // same pass; a queued call runs when that pass is over.
            QMetaObject::invokeMethod(this, [this] { report(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void report() const {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (std::FILE* file = std::fopen(path_.constData(), "w")) {
            std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fclose(file);
        }
        std::_Exit(0);
    }

    QByteArray path_;
    bool seen_ = false;
};

void install_probe() {
    const QByteArray path = qgetenv("QUARNEL_FIRST_PAINT_FILE");
    if (path.isEmpty()) return;
    auto* probe = new FirstPaintProbe(path);
    probe->moveToThread(QCoreApplication::instance()->thread());
    QCoreApplication::instance()->installEventFilter(probe);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(install_probe)
