#pragma once
// Whether Qt will find a display to open, decided from the command line and
// the environment before the application object exists: Qt aborts the
// process inside the QApplication constructor when its platform cannot
// connect, so a missing display has to be caught first.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

class DisplayCheck {
public:
    // Checks the platforms that Qt would try; `arguments` is the whole
    // command line, program name first.
    DisplayCheck(const QStringList& arguments, const QProcessEnvironment& environment);
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    // "Cannot open a display: " and the reason when none of those platforms
    // can reach its display; no value when start-up may go on.
    const std::optional<QString>& error() const { return error_; }

    // Closes the connection that the check made to an X server, to be called
    // once the application object holds its own. Closed before, it could be
    // the server's last client leaving: a server that runs one program at a
    // time (xvfb-run) then resets itself, and the program's own connection
    // waits for that (tens of milliseconds).
    void release();

private:
    int connection_ = -1;   // before error_: the check that sets error_ fills it
    std::optional<QString> error_;
};
