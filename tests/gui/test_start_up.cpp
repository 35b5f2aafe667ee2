// Start-up faults the user meets before the window: no display to open, an
// unreadable style sheet; and the About box, whose text must show whole.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "quarnel/app/display_check.h"
#include "quarnel/app/theme.h"
#include "quarnel/gui/main_window.h"

namespace {

// The result starts empty rather than from the machine's environment, so a check sees just what a
// row lists. The split is at the first equals sign: "A=b=c" gives A the value "b=c", and
// "DISPLAY=" gives a variable that is set but empty, which is a case of its own below.
QProcessEnvironment environment_of(const QStringList& assignments) {
    QProcessEnvironment env;
    for (const QString& assignment : assignments)
        env.insert(assignment.section(QLatin1Char('='), 0, 0), assignment.section(QLatin1Char('='), 1));
    return env;
}

// A listening socket at display `number`'s abstract address, as an X server
// has; -1 when it cannot be made. Non-blocking: accepting where nobody has
// connected fails at once instead of waiting.
int listen_as_display(int number) {
    // Close-on-exec keeps the listener out of the child process that a later test starts.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    // Zeroing matters: the first byte of sun_path must stay 0, which on Linux marks the name as
    // abstract, so no file is made and none has to be removed.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(number);
    // Copying starts at the second byte to keep that leading zero.
    std::memcpy(address.sun_path + 1, path.constData(), static_cast<std::size_t>(path.size()));
    // In an abstract address every byte within the length belongs to the name, so the length must
    // end with the path. For display 5000 the path has 20 characters and the length is 2 + 1 + 20
    // = 23; passing the size of the whole structure would bind a different name, padded with
    // zeros.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    // A bind fails when another process already holds the name; the descriptor is then closed
    // here, because the caller gets -1 and has nothing to close.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Turns the theme's start-up exception into its message, and a success into an empty string.
// Exceptions of other types pass through and fail the test. The program folder must be set before
// the call.
QString apply_theme_failure() {
    try {
        apply_selected_theme(*qApp);
    } catch (const FatalStartupError& error) {
        return QString::fromStdString(error.what());
    }
    return QString();
}

// What a message box gives its text: the text, the size it needs in the
// label's font and wrapping, the room inside the label, and whether the label lies
// inside the box.
struct TextRoom {
    QString text;
    QSize needed;
    QSize room;
    // Starts false so that a box that was never measured fails the test: the two default sizes are
    // both -1 by -1 and would pass the comparison of needed size with room.
    bool label_inside_box = false;
};

// Runs `action`, which opens a modal message box, measures the box once it
// is on screen and closes it.
TextRoom message_box_text_room(const std::function<void()>& action) {
    // The action blocks in the modal box's own event loop, so the measuring has to happen from a
    // timer that fires inside that loop. The result is declared before the timer, so it outlives
    // the callback that writes to it by reference.
    TextRoom result;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The timer may fire before the box exists or is shown; its geometry is not final then, so
        // the next tick tries again.
        if (!box || !box->isVisible()) return;
        // This is the object name Qt gives the text label of a QMessageBox.
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            result.text = label->text();
            result.room = label->contentsRect().size();
            // A box on a narrow screen lets the label break lines at word
            // boundaries; that still shows the whole text.
            const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
            // The width is the label's own, so wrapped text breaks where the label would break it,
            // and the height of 100000 leaves the text free to grow. Without wrapping, a long line
            // makes the needed width exceed the room, which the caller detects.
            result.needed =
                label->fontMetrics().boundingRect(QRect(QPoint(0, 0), QSize(result.room.width(), 100000)), flags,
                                                  result.text).size();
            // The label's rectangle is moved into the box's coordinates first, as its own position
            // is relative to its parent.
            result.label_inside_box = box->rect().contains(QRect(label->mapTo(box, QPoint(0, 0)), label->size()));
        }
        // Closing stands outside the label check: a box without the label must be closed too, or
        // the action would never return.
        box->done(0);
    });
    poll.start();
    action();
    return result;
}

}  // namespace

// QtTest runs initTestCase first, so the data functions can already use the display names it sets.
// The program folder is shared by the whole process; a test that changes it has to put it back
// before its first check that can fail, because a failed check leaves the function at once.
class TestStartUp : public QObject {
    Q_OBJECT

    // A display that answers: an X server's abstract socket, listened on and
    // never served. `silent_display` is the next number, where nobody listens.
    int display_socket_ = -1;
    // Both names have the form ":N"; tests take the number back by dropping the first character.
    QString served_display_;
    QString silent_display_;

private slots:
    void initTestCase() {
        MainWindow::_set_program_folder(QStringLiteral(QUARNEL_PROGRAM_DIR));
        // Derived from the process id so that test runs side by side rarely meet. The step of 3
        // reserves three displays for a process: the served one, the silent one after it, and a
        // third for the connection test. Process 12345 gets 5000 + 345 * 3 = 6035, and with it
        // 6036 and 6037.
        const int number = 5000 + static_cast<int>(::getpid() % 4000) * 3;
        display_socket_ = listen_as_display(number);
        QVERIFY(display_socket_ >= 0);
        served_display_ = QStringLiteral(":%1").arg(number);
        silent_display_ = QStringLiteral(":%1").arg(number + 1);
    }

    void cleanupTestCase() {
        if (display_socket_ >= 0) ::close(display_socket_);
    }

    // A row holds the full command line with the program name first, the complete environment, and
    // the exact message expected.
    void display_decision_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("error");   // empty: start-up goes on

        const QString none = QStringLiteral("Cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set");
        const QString xcb = QStringLiteral("Cannot open a display: the platform xcb needs DISPLAY, which is not set");
        QTest::newRow("nothing set") << QStringList{"quarnel"} << QStringList{} << none;
        // A variable that is set but empty counts as not set, so the message is the same as with
        // no variables.
        QTest::newRow("empty variables") << QStringList{"quarnel"}
                                         << QStringList{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="} << none;
        const QString served = served_display_;
        const QString silent = silent_display_;
        const QString unanswered = QStringLiteral("Cannot open a display: no X server answers at the display ") + silent;
        QTest::newRow("X display") << QStringList{"quarnel"} << QStringList{"DISPLAY=" + served} << QString();
        QTest::newRow("X display with screen") << QStringList{"quarnel"} << QStringList{"DISPLAY=" + served + ".0"}
                                               << QString();
        QTest::newRow("X display nobody answers") << QStringList{"quarnel"} << QStringList{"DISPLAY=" + silent}
                                                  << unanswered;
        // The message repeats the display as it was given, with the "unix" prefix and the screen
        // number.
        QTest::newRow("unix: display nobody answers")
            << QStringList{"quarnel"} << QStringList{"DISPLAY=unix" + silent + ".1"}
            << QStringLiteral("Cannot open a display: no X server answers at the display unix") + silent + ".1";
        // The variable names a display that answers, so the error can come only from the option
        // having won.
        QTest::newRow("-display option beats DISPLAY") << QStringList{"quarnel", "-display", silent}
                                                       << QStringList{"DISPLAY=" + served} << unanswered;
        QTest::newRow("display on another host is left to Qt")
            << QStringList{"quarnel"} << QStringList{"DISPLAY=otherhost:0"} << QString();
        // Only ":N", ":N.S", "unix:N" and "unix:N.S" name a display of this
        // computer; anything else is Qt's to judge.
        const QStringList not_local{silent + ".", silent + ".x", silent + "x", ":", ":.0", "unix", "unix" + silent.mid(1)};
        for (const QString& text : not_local)
            QTest::addRow("not a local display: %s", qPrintable(text))
                << QStringList{"quarnel"} << QStringList{"DISPLAY=" + text} << QString();
        QTest::newRow("xcb, display nobody answers")
            << QStringList{"quarnel"} << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=" + silent}
            << QStringLiteral("Cannot open a display: no X server answers at the display ") + silent;
        // No Wayland socket is made for this row: the variable being set is enough to go on.
        QTest::newRow("Wayland display") << QStringList{"quarnel"} << QStringList{"WAYLAND_DISPLAY=wayland-1"}
                                         << QString();
        QTest::newRow("-display option") << QStringList{"quarnel", "-display", served} << QStringList{} << QString();
        QTest::newRow("offscreen variable") << QStringList{"quarnel"} << QStringList{"QT_QPA_PLATFORM=offscreen"}
                                            << QString();
        QTest::newRow("platform option") << QStringList{"quarnel", "-platform", "offscreen"} << QStringList{}
                                         << QString();
        QTest::newRow("--platform option") << QStringList{"quarnel", "--platform", "minimal"} << QStringList{}
                                           << QString();
        // Had the variable won, offscreen would need no display and there would be no error.
        QTest::newRow("option beats variable") << QStringList{"quarnel", "-platform", "xcb"}
                                               << QStringList{"QT_QPA_PLATFORM=offscreen"} << xcb;
        // Once the platform is fixed as xcb, a Wayland display does not help.
        QTest::newRow("xcb without DISPLAY") << QStringList{"quarnel"}
                                             << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-1"} << xcb;
        // What follows the colon are options of the platform plugin and must not be taken as part
        // of its name.
        QTest::newRow("xcb with options") << QStringList{"quarnel"}
                                          << QStringList{"QT_QPA_PLATFORM=xcb:nomitshm", "DISPLAY=" + served} << QString();
        // When every platform in the list fails, the reasons are joined in list order; the next
        // list row shows that one usable entry is enough.
        QTest::newRow("list, none usable")
            << QStringList{"quarnel"} << QStringList{"QT_QPA_PLATFORM=wayland;xcb"}
            << QStringLiteral("Cannot open a display: the platform wayland needs WAYLAND_DISPLAY, which is not set; "
                              "the platform xcb needs DISPLAY, which is not set");
        QTest::newRow("list, second usable") << QStringList{"quarnel"}
                                             << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=" + served} << QString();
        // An option without a value is passed over, and the decision falls back to the variables.
        QTest::newRow("option name as last argument") << QStringList{"quarnel", "-platform"} << QStringList{}
                                                      << none;
    }

    void display_decision() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(QString, error);
        const DisplayCheck check(arguments, environment_of(environment));
        QCOMPARE(check.error().value_or(QString()), error);
    }

    // An X server whose last client leaves resets itself, and the program's
    // own connection would wait for that: the check's connection stays open
    // until the program has made its own.
    void display_check_holds_its_connection_until_released() {
        // The shared listener is not used here, because its queue may still hold connections from
        // earlier rows and accepting could return one of those.
        const int number = served_display_.mid(1).toInt() + 2;
        const int listener = listen_as_display(number);
        QVERIFY(listener >= 0);
        DisplayCheck check({QStringLiteral("quarnel")}, environment_of({QStringLiteral("DISPLAY=:%1").arg(number)}));
        QVERIFY(!check.error());
        // The check has already connected, so its connection waits in the queue and a non-blocking
        // accept gets it at once.
        const int server_side = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        ::close(listener);
        QVERIFY(server_side >= 0);
        char byte = 0;
        const ssize_t before = ::recv(server_side, &byte, 1, 0);
        // Saved immediately, since the calls that follow may overwrite errno.
        const int before_errno = errno;
        check.release();
        const ssize_t after = ::recv(server_side, &byte, 1, 0);
        ::close(server_side);
        // The comparisons wait until the descriptor is closed, because a failing one returns from
        // the function. On a non-blocking socket -1 with EAGAIN means open but silent, while 0
        // means that the other end has closed.
        QCOMPARE(before, ssize_t(-1));   // open: nothing to read yet
        QCOMPARE(before_errno, EAGAIN);
        QCOMPARE(after, ssize_t(0));     // closed
    }

    void display_faults_end_start_up_with_status_1_data() {
        QTest::addColumn<QString>("display");   // empty: DISPLAY not set
        QTest::addColumn<QString>("error");
        QTest::newRow("no display") << QString()
                                    << QStringLiteral("Cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set");
        // Qt itself would abort the process there.
        QTest::newRow("no X server answers")
            << silent_display_ << QStringLiteral("Cannot open a display: no X server answers at the display ") + silent_display_;
    }

    // Runs the real program as a child process, so the exit status and the output streams are
    // tested along with the decision.
    void display_faults_end_start_up_with_status_1() {
        QFETCH(QString, display);
        QFETCH(QString, error);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The rest of the environment is kept; only what could choose a display or platform is
        // taken out, so the outcome does not depend on the desktop the test runs on.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
        if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUARNEL_PROGRAM_DIR "/quarnel"), {});
        QVERIFY(process.waitForFinished(30000));
        // An abort would count as a crash, so this tells an orderly exit from Qt's own abort.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        // The whole stream is compared, so an additional warning line also fails the test.
        QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), error + QLatin1Char('\n'));
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }

    void unreadable_style_sheet_names_the_file() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("themes")));
        const QString path = dir.filePath(QStringLiteral("themes/quarnel_theme_graphite.qss"));
        // Permissions do not stop root from reading a file, but a write-only
        // kernel setting refuses reading even to root.
        if (::geteuid() == 0) {
            QVERIFY(QFile::link(QStringLiteral("/proc/sys/vm/compact_memory"), path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            // Write permission for the owner alone: the file exists and can be found, but opening
            // it for reading is denied.
            QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
        }
        // If the file can be read after all, the fault cannot be produced on this machine and the
        // test is skipped instead of failing.
        if (QFile probe(path); probe.open(QIODevice::ReadOnly)) QSKIP("no unreadable file available here");

        const QString sheet_before = qApp->styleSheet();
        MainWindow::_set_program_folder(dir.path());
        // The message is kept and the real folder restored before anything is compared; otherwise
        // a failure here would leave later tests with the temporary folder.
        const QString failure = apply_theme_failure();
        MainWindow::_set_program_folder(QStringLiteral(QUARNEL_PROGRAM_DIR));
        QCOMPARE(failure, QStringLiteral("Theme file cannot be read: ") + path + QStringLiteral(" (Permission denied)"));
        // A theme that fails to load must leave the style sheet in force untouched.
        QCOMPARE(qApp->styleSheet(), sheet_before);
    }

    void dialogs_show_their_whole_text() {
        // The theme comes first because it can change fonts and margins, and the labels are to be
        // measured as the user sees them.
        QCOMPARE(apply_selected_theme(*qApp), QStringLiteral("graphite"));
        MainWindow w;
        const TextRoom about = message_box_text_room([&] { w.about_action->trigger(); });
        // An empty program folder has no theory.html, so the action opens its message box about
        // the missing file.
        QTemporaryDir empty;
        MainWindow::_set_program_folder(empty.path());
        const TextRoom missing = message_box_text_room([&] { w.theory_action->trigger(); });
        MainWindow::_set_program_folder(QStringLiteral(QUARNEL_PROGRAM_DIR));

        QVERIFY(about.text.startsWith(QStringLiteral("Quarnel\nVersion")));
        QVERIFY(missing.text.startsWith(QStringLiteral("theory.html")));
        for (const TextRoom& box : {about, missing}) {
            QVERIFY2(box.needed.width() <= box.room.width() && box.needed.height() <= box.room.height(),
                     qPrintable(QStringLiteral("text of %1x%2 px in a label of %3x%4 px")
                                    .arg(box.needed.width())
                                    .arg(box.needed.height())
                                    .arg(box.room.width())
                                    .arg(box.room.height())));
            QVERIFY(box.label_inside_box);
        }
    }
};

QTEST_MAIN(TestStartUp)
#include "test_start_up.moc"
