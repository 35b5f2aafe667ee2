#pragma once
// The one fixed theme, Graphite: Fusion style, the style sheet from the
// program folder and the application font.
#include <QString>

#include <initializer_list>
#include <stdexcept>
#include <string>

class QApplication;

inline const QString THEME_NAME = QStringLiteral("graphite");
inline const QString THEME_LABEL = QStringLiteral("Graphite");
inline const QString THEME_QSS = QStringLiteral("quarnel_theme_graphite.qss");
inline constexpr int FONT_SIZE = 9;

// A failure that ends start-up with exit status 1.
class FatalStartupError : public std::runtime_error {
public:
    explicit FatalStartupError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Program folder followed by the given path components, whether or not the file exists.
QString project_resource_path(std::initializer_list<QString> parts);

// Applies the theme and returns its key; throws FatalStartupError when the
// style sheet is missing, unreadable or not UTF-8 text.
QString apply_selected_theme(QApplication& application);
