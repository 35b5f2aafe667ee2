#include "quarnel/app/startup.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSplashScreen>

#include <cstdio>
#include <exception>
#include <memory>
#include <unistd.h>

#include "quarnel/app/splash.h"
#include "quarnel/app/theme.h"
#include "quarnel/gui/main_window.h"

namespace {

// A terminal on standard error means somebody reads it; on a platform
// without a screen no message box could be seen either.
bool wants_message_box() {
    if (::isatty(STDERR_FILENO)) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

void write_error_line(const QString& message) {
    const QByteArray line = (message + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

void report_fatal_error(const QString& message) {
    write_error_line(message);
    if (wants_message_box()) QMessageBox::critical(nullptr, QStringLiteral("Quarnel"), message);
}

int run_quarnel(QApplication& application) {
    std::unique_ptr<QSplashScreen> splash(create_splash());
    splash->show();
    QApplication::processEvents();

    try {
        apply_selected_theme(application);
    } catch (const std::exception& error) {
        splash->close();
        report_fatal_error(QString::fromStdString(error.what()));
        return 1;
    }

    QApplication::setWindowIcon(create_app_icon());

    MainWindow window(PanelBuilding::FirstTabFirst);
    // The size the window returns to when it is restored from maximised, and
    // the size it keeps where no window manager maximises it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.resize(QSize(1300, 800).boundedTo(screen->availableGeometry().size()).expandedTo(window.minimumSize()));
    window.showMaximized();
    splash->finish(&window);
    // Closed now: its picture is not kept for as long as the program runs.
    splash.reset();
    return QApplication::exec();
}
