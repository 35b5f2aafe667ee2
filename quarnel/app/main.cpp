// Entry point: the command line goes to Qt unchanged.
#include <QApplication>

#include "quarnel/app/startup.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return run_quarnel(application);
}
