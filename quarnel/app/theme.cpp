/*
 * Finds the style sheet, reads and decodes it completely, and only then applies it, so a damaged
 * file never takes partial effect. Failures to find, read or decode it leave as FatalStartupError,
 * which run_quarnel reports before it returns 1.
 */
#include "quarnel/app/theme.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QStringDecoder>

#include <cstdio>

#include "quarnel/gui/main_window.h"

QString project_resource_path(std::initializer_list<QString> parts) { return MainWindow::_resource_path(parts); }

QString apply_selected_theme(QApplication& application) {
    const QString path = project_resource_path({QStringLiteral("themes"), THEME_QSS});
    // A folder of that name fails this test too and is reported as not found.
    if (!QFileInfo(path).isFile()) throw FatalStartupError(QStringLiteral("Theme file not found: ") + path);

    application.setProperty("quarnelTheme", THEME_NAME);
    application.setProperty("quarnelThemeLabel", THEME_LABEL);
    QApplication::setStyle(QStringLiteral("Fusion"));

    // The system's reason alone ("Permission denied") would not say which file.
    const auto unreadable = [&path](const QFile& file) {
        return FatalStartupError(QStringLiteral("Theme file cannot be read: ") + path + QStringLiteral(" (") +
                                 file.errorString() + QLatin1Char(')'));
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw unreadable(file);
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own: after an error it returns whatever was read, so a
    // cut-off sheet would pass unnoticed without this test.
    if (file.error() != QFileDevice::NoError) throw unreadable(file);
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    // The decoder does its work during the conversion to QString, so hasError means something only
    // after this line.
    const QString sheet = decoder.decode(bytes);
    if (decoder.hasError())
        throw FatalStartupError(QStringLiteral("Theme file is not valid UTF-8 text: ") + path);
    application.setStyleSheet(sheet);

    QApplication::setFont(QFont(QStringLiteral("Segoe UI"), FONT_SIZE));

    // Without a standard output (a windowed start) the line is simply lost.
    const QByteArray line = (QStringLiteral("Theme loaded: ") + QFileInfo(path).fileName() + QLatin1Char('\n')).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fflush(stdout);
    return THEME_NAME;
}
