#include "quarnel/app/display_check.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

// Whether a Unix socket at `address` (a leading '\0' names an abstract one)
// takes connections. A server whose queue is full is there all the same. A
// connection made is handed to `connection` (one held before is closed).
bool accepts_connections(const std::string& address, int& connection) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return true;   // nothing to learn here: Qt decides
    sockaddr_un peer{};
    peer.sun_family = AF_UNIX;
    const std::size_t length = std::min(address.size(), sizeof peer.sun_path);
    std::memcpy(peer.sun_path, address.data(), length);
    const int result =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length));
    const bool connected = result == 0 || errno == EINPROGRESS;
    const bool taken = connected || errno == EAGAIN;
    if (connected) {
        if (connection >= 0) ::close(connection);
        connection = fd;
    } else {
        ::close(fd);
    }
    return taken;
}

// The X display that xcb would open: the -display option, else DISPLAY.
QString x_display(const QStringList& arguments, const QProcessEnvironment& environment) {
    const std::optional<QString> option = option_value(arguments, QStringLiteral("display"));
    if (option && !option->isEmpty()) return *option;
    return environment.value(QStringLiteral("DISPLAY"));
}

// The display number N of a display on this computer, ":N", ":N.S", "unix:N"
// or "unix:N.S" (N and S decimal digits); no value for any other text.
std::optional<QString> local_display_number(QStringView display) {
    if (display.startsWith(QLatin1String("unix"))) display = display.sliced(4);
    if (!display.startsWith(QLatin1Char(':'))) return std::nullopt;
    display = display.sliced(1);
    const auto digits = [](QStringView text) {
        qsizetype n = 0;
        while (n < text.size() && text[n] >= QLatin1Char('0') && text[n] <= QLatin1Char('9')) ++n;
        return n;
    };
    const qsizetype number = digits(display);
    if (number == 0) return std::nullopt;
    const QStringView screen = display.sliced(number);   // empty, or "." and the screen's digits
    const bool screen_valid = screen.isEmpty() || (screen.size() > 1 && screen[0] == QLatin1Char('.') &&
                                                   digits(screen.sliced(1)) == screen.size() - 1);
    if (!screen_valid) return std::nullopt;
    return display.first(number).toString();
}

// Why a display on this computer (":N", ":N.S" or "unix:N") cannot be reached:
// no X server listens on its socket, abstract or in /tmp/.X11-unix. Qt would
// abort the process there. A display on another host is left to Qt.
std::optional<QString> x_display_problem(const QString& display, int& connection) {
    const QString text = display.trimmed();
    const std::optional<QString> number = local_display_number(text);
    if (!number) return std::nullopt;
    const std::string path = "/tmp/.X11-unix/X" + number->toStdString();
    if (accepts_connections(std::string(1, '\0') + path, connection) || accepts_connections(path, connection))
        return std::nullopt;
    return QStringLiteral("no X server answers at the display %1").arg(text);
}

// Why `platform` (a name with optional ":options") cannot reach a display,
// or no value when it can or when it needs none (offscreen, minimal, vnc,
// linuxfb, eglfs, ...).
std::optional<QString> platform_problem(const QString& platform, const QStringList& arguments,
                                        const QProcessEnvironment& environment, int& connection) {
    const QString name = platform.section(QLatin1Char(':'), 0, 0).trimmed();
    if (name == QLatin1String("xcb")) {
        const QString display = x_display(arguments, environment);
        if (display.isEmpty()) return QStringLiteral("the platform xcb needs DISPLAY, which is not set");
        return x_display_problem(display, connection);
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

std::optional<QString> start_up_error(const QStringList& arguments, const QProcessEnvironment& environment,
                                      int& connection) {
    const QString prefix = QStringLiteral("Cannot open a display: ");
    std::optional<QString> chosen = option_value(arguments, QStringLiteral("platform"));
    if (!chosen) chosen = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    const QStringList platforms = chosen->split(QLatin1Char(';'), Qt::SkipEmptyParts);

    if (platforms.isEmpty()) {
        // Qt's own choice: X11, or Wayland in a Wayland session.
        if (has_value(environment, QStringLiteral("WAYLAND_DISPLAY"))) return std::nullopt;
        const QString display = x_display(arguments, environment);
        if (display.isEmpty()) return prefix + QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
        if (const auto problem = x_display_problem(display, connection)) return prefix + *problem;
        return std::nullopt;
    }

    // A list such as "wayland;xcb" is tried in order: one usable entry is enough.
    QStringList reasons;
    for (const QString& platform : platforms) {
        const std::optional<QString> problem = platform_problem(platform, arguments, environment, connection);
        if (!problem) return std::nullopt;
        reasons << *problem;
    }
    return prefix + reasons.join(QStringLiteral("; "));
}

}  // namespace

DisplayCheck::DisplayCheck(const QStringList& arguments, const QProcessEnvironment& environment)
    : error_(start_up_error(arguments, environment, connection_)) {}

DisplayCheck::~DisplayCheck() { release(); }

void DisplayCheck::release() {
    if (connection_ >= 0) ::close(connection_);
    connection_ = -1;
}
