// Entry point: the command line goes to Qt unchanged.
#include <QApplication>
#include <QProcessEnvironment>
#include <QStringList>

#include "quarnel/app/display_check.h"
#include "quarnel/app/startup.h"

int main(int argc, char** argv) {
    // Qt aborts inside the application object's constructor when it cannot
    // open a display, so that case is a fatal start-up error decided here.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    DisplayCheck display(arguments, QProcessEnvironment::systemEnvironment());
    if (const auto& error = display.error()) {
        write_error_line(*error);
        return 1;
    }
    QApplication application(argc, argv);
    display.release();
    return run_quarnel(application);
}
