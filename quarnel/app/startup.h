#pragma once
// The start-up sequence after the application object exists: splash, theme,
// icon, main window, event loop.
#include <QString>

class QApplication;

// Runs the program on an existing application object and returns the exit
// status: the event loop's result, or 1 after a fatal start-up error.
int run_quarnel(QApplication& application);

// Reports a fatal start-up error on standard error and, when nobody would
// see standard error, in a message box as well. Needs the application object.
void report_fatal_error(const QString& message);

// Writes `message` as one line on standard error; usable before the
// application object exists.
void write_error_line(const QString& message);
