#include "quarnel/app/display_check.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The value of a Qt option given as "-name value" or "--name value"; the
// last one wins, as in Qt's own parsing.
std::optional<QString> option_value(const QStringList& arguments, const QString& name) {
    std::optional<QString> value;
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        QString arg = arguments[i];
        if (arg.startsWith(QLatin1String("--"))) arg.remove(0, 1);
        if (arg == QLatin1Char('-') + name) value = arguments[++i];
    }
    return value;
}

bool has_value(const QProcessEnvironment& environment, const QString& name) {
    return !environment.value(name).isEmpty();
}

// Why `platform` (a name with optional ":options") cannot reach a display,
// or no value when it can or when it needs none (offscreen, minimal, vnc,
// linuxfb, eglfs, ...).
std::optional<QString> platform_problem(const QString& platform, const QStringList& arguments,
                                        const QProcessEnvironment& environment) {
    const QString name = platform.section(QLatin1Char(':'), 0, 0).trimmed();
    if (name == QLatin1String("xcb")) {
        if (has_value(environment, QStringLiteral("DISPLAY")) || option_value(arguments, QStringLiteral("display")))
            return std::nullopt;
        return QStringLiteral("the platform xcb needs DISPLAY, which is not set");
    }
    if (name.startsWith(QLatin1String("wayland"))) {
        if (has_value(environment, QStringLiteral("WAYLAND_DISPLAY"))) return std::nullopt;
        // Without WAYLAND_DISPLAY a Wayland client connects to the
        // compositor's default socket.
        const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
        if (!runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("wayland-0"))))
            return std::nullopt;
        return QStringLiteral("the platform %1 needs WAYLAND_DISPLAY, which is not set").arg(name);
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> display_start_up_error(const QStringList& arguments, const QProcessEnvironment& environment) {
    const QString prefix = QStringLiteral("Cannot open a display: ");
    std::optional<QString> chosen = option_value(arguments, QStringLiteral("platform"));
    if (!chosen) chosen = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    const QStringList platforms = chosen->split(QLatin1Char(';'), Qt::SkipEmptyParts);

    if (platforms.isEmpty()) {
        // Qt's own choice: X11, or Wayland in a Wayland session.
        if (has_value(environment, QStringLiteral("DISPLAY")) || has_value(environment, QStringLiteral("WAYLAND_DISPLAY")) ||
            option_value(arguments, QStringLiteral("display")))
            return std::nullopt;
        return prefix + QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
    }

    // A list such as "wayland;xcb" is tried in order: one usable entry is enough.
    QStringList reasons;
    for (const QString& platform : platforms) {
        const std::optional<QString> problem = platform_problem(platform, arguments, environment);
        if (!problem) return std::nullopt;
        reasons << *problem;
    }
    return prefix + reasons.join(QStringLiteral("; "));
}
