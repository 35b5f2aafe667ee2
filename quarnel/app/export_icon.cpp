// Build-time helper: writes the drawn application icon as PNG files
// (quarnel_<size>.png) into the given folder, for the desktop icon theme.
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

#include "quarnel/app/splash.h"

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc < 2) {
        std::fputs("usage: quarnel_export_icon <folder>\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int size : {16, 32, 48, 128, 256}) {
        const QString path = folder.filePath(QStringLiteral("quarnel_%1.png").arg(size));
        if (!_make_icon_pixmap(size).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
