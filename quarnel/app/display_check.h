#pragma once
// Whether Qt will find a display to open, decided from the command line and
// the environment before the application object exists: Qt aborts the
// process inside the QApplication constructor when its platform cannot
// connect, so a missing display has to be caught first.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// "Cannot open a display: " and the reason when none of the platforms that
// Qt would try can reach its display; no value when start-up may go on.
// `arguments` is the whole command line, program name first.
std::optional<QString> display_start_up_error(const QStringList& arguments, const QProcessEnvironment& environment);
