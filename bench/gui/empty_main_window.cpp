// The floor of the start-up benchmark: an empty Qt main window, shown
// maximised as the program's window is, then the event loop.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(1300, 800);
    window.showMaximized();
    return QApplication::exec();
}
