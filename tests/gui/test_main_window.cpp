// The program's start-up and the window frame: exit statuses, theme, splash
// and icon, object names, sizes, tabs, help actions and the About box.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTemporaryDir>
#include <QThread>
#include <QSplashScreen>
#include <QTimer>
#include <QUrl>
#include <QToolBar>
#include <QtTest>

#include <qcustomplot.h>

#include <functional>

#include "quarnel/app/splash.h"
#include "quarnel/app/startup.h"
#include "quarnel/app/theme.h"
#include "quarnel/gui/main_window.h"
#include "quarnel/gui/panels/bilayer_ranking_tab.h"
#include "quarnel/gui/panels/bilayer_tab.h"
#include "quarnel/gui/panels/blend_explorer_tab.h"
#include "quarnel/gui/panels/composition_scan_tab.h"
#include "quarnel/gui/panels/contrast_tab.h"
#include "quarnel/gui/panels/elements_compounds_tab.h"
#include "quarnel/gui/panels/search_tab.h"
#include "quarnel/gui/panels/spin_contrast_tab.h"
#include "quarnel/gui/panels/transmission_tab.h"
#include "quarnel/gui/panels/biomolecule_tab.h"
#include "quarnel/gui/panels/reflectivity_tab.h"
#include "quarnel/gui/plot/plot_canvas.h"

namespace {

// Runs `action`, which opens a modal box, and returns the box's title and
// text; the box is closed as soon as it shows.
std::pair<QString, QString> capture_message_box(const std::function<void()>& action) {
    // Both strings stay empty when the action shows no box, which is how a caller can tell that
    // nothing was said.
    QString title;
    QString text;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The box is opened inside `action`, so the only handle on it is the active modal widget;
        // a tick that comes before the box is up finds no QMessageBox and simply waits for the
        // next one.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            // The texts are copied first because closing the box ends its nested event loop, after
            // which `action` can return and the box may be gone.
            box->done(0);
        }
    });
    // The timer must run before the action starts, since a modal box holds the action up until it
    // is closed; the box's own event loop delivers the ticks.
    poll.start();
    action();
    poll.stop();
    return {title, text};
}

// Reads the title from the top left cell of the plot layout. A first cell that holds something
// other than a text element gives an empty string, so a test that compares titles first checks
// that the title is not empty.
QString plot_title(MainWindow& w) {
    auto* title = qobject_cast<QCPTextElement*>(w.plot_widget->plotLayout()->element(0, 0));
    return title ? title->text() : QString();
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, all in one process. The program
// folder, the URL opener and the application's style sheet are shared by all of them, so a slot
// that swaps one has to put it back, and does so before its checks: a failing QCOMPARE or QVERIFY
// returns from the slot at once and would skip a later restore.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots, so they find the themes and help pages under
    // QUARNEL_PROGRAM_DIR unless they set another folder.
    void initTestCase() { MainWindow::_set_program_folder(QStringLiteral(QUARNEL_PROGRAM_DIR)); }

    // Copies the executable alone into an empty folder and runs it there as a process of its own,
    // because the exit status and the output streams belong to a whole process.
    void missing_style_sheet_ends_start_up_with_status_1() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString exe = dir.filePath(QStringLiteral("quarnel"));
        QVERIFY(QFile::copy(QStringLiteral(QUARNEL_PROGRAM_DIR "/quarnel"), exe));
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the child start on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(exe, {});
        QVERIFY(process.waitForFinished(30000));
        // An exit code means something only after a normal exit, so a crash is ruled out first.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        // The expected path lies in the temporary folder, which shows that the program looks for
        // its theme beside its own executable and not in the working directory or the build
        // folder.
        const QString expected =
            QStringLiteral("Theme file not found: ") + dir.path() + QStringLiteral("/themes/quarnel_theme_graphite.qss");
        QVERIFY2(QString::fromLocal8Bit(process.readAllStandardError()).contains(expected), qPrintable(expected));
        QVERIFY(!process.readAllStandardOutput().contains("Theme loaded"));
    }

    void theme_forces_fusion_and_the_application_font() {
        // Starts from a different style, so that finding Fusion afterwards proves the call set it.
        QApplication::setStyle(QStringLiteral("Windows"));
        QCOMPARE(apply_selected_theme(*qApp), QStringLiteral("graphite"));
        // While an application style sheet is set, Qt wraps the style in one of its own that
        // handles the sheet. Clearing the sheet for a moment exposes the style underneath, whose
        // name is wanted; the sheet is then set again for the checks below and for later tests.
        const QString sheet = qApp->styleSheet();
        qApp->setStyleSheet(QString());
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
        qApp->setStyleSheet(sheet);
        QCOMPARE(qApp->property("quarnelTheme").toString(), QStringLiteral("graphite"));
        QCOMPARE(qApp->property("quarnelThemeLabel").toString(), QStringLiteral("Graphite"));
        QVERIFY(!qApp->styleSheet().isEmpty());
        QCOMPARE(QApplication::font().family(), QStringLiteral("Segoe UI"));
        QCOMPARE(QApplication::font().pointSize(), 9);
    }

    void unusable_style_sheets_are_fatal() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("themes")));
        const QString path = dir.filePath(QStringLiteral("themes/quarnel_theme_graphite.qss"));
        const QString sheet_before = qApp->styleSheet();
        MainWindow::_set_program_folder(dir.path());
        // Turns the outcome into a string: the error's message when start-up is refused, empty
        // when the theme loads.
        const auto failure = [] {
            try {
                apply_selected_theme(*qApp);
            } catch (const FatalStartupError& error) {
                return QString::fromStdString(error.what());
            }
            return QString();
        };
        // The first call has to come before the file is written, as the folder holds only an empty
        // themes directory at this point; the second call meets a file that exists but cannot be
        // decoded.
        const QString missing = failure();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes ff and fe never occur in UTF-8, and c3 opens a two-byte sequence that 28
        // cannot complete. The readable rule in front shows that a partly valid sheet is refused
        // as a whole.
        file.write("QWidget { color: #fff; } /* \xff\xfe */ \xc3\x28");
        file.close();
        const QString not_utf8 = failure();
        MainWindow::_set_program_folder(QStringLiteral(QUARNEL_PROGRAM_DIR));
        QCOMPARE(missing, QStringLiteral("Theme file not found: ") + path);
        QVERIFY(!not_utf8.isEmpty() && !not_utf8.startsWith(QStringLiteral("Theme file not found")));
        // A refused theme leaves the sheet that was in force before untouched.
        QCOMPARE(qApp->styleSheet(), sheet_before);
    }

    // run_quarnel blocks until the program ends, so the window is closed from a timer started
    // beforehand.
    void closing_the_window_ends_with_status_0() {
        QTimer closer;
        closer.setInterval(20);
        bool splash_kept = false;
        QObject::connect(&closer, &QTimer::timeout, [&splash_kept] {
            // The user closes the window once the event loop runs; the splash
            // is gone by then, its picture with it.
            if (QThread::currentThread()->loopLevel() == 0) return;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                // The flag only ever turns true, so a splash seen on one tick is not forgotten on
                // the next. The list of top-level widgets includes hidden ones, so the splash has
                // to be destroyed, not just hidden.
                splash_kept = splash_kept || qobject_cast<QSplashScreen*>(top);
                if (auto* window = qobject_cast<MainWindow*>(top); window && window->isVisible()) window->close();
            }
        });
        // Status 99 differs from the expected 0, so a run that had to be stopped fails the
        // comparison below.
        QTimer::singleShot(30000, [] { QApplication::exit(99); });   // guard against a hang
        closer.start();
        QCOMPARE(run_quarnel(*qApp), 0);
        QVERIFY(!QApplication::windowIcon().isNull());
        QVERIFY(!splash_kept);
    }

    void frame_names_sizes_and_splitter() {
        MainWindow w;
        QCOMPARE(w.objectName(), QStringLiteral("main_window"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Quarnel"));
        QCOMPARE(w.minimumSize(), QSize(900, 600));
        QCOMPARE(w.centralWidget()->objectName(), QStringLiteral("main_central"));
        QCOMPARE(w.tabs->objectName(), QStringLiteral("main_tabs"));
        QCOMPARE(w.plot_widget->objectName(), QStringLiteral("main_plot"));
        QCOMPARE(w.toolbar->objectName(), QStringLiteral("main_toolbar"));
        QCOMPARE(w.toolbar->windowTitle(), QStringLiteral("Main"));

        QStringList actions;
        // A separator is an action with empty text, which is the empty entry in the expected list.
        for (QAction* a : w.toolbar->actions()) actions << a->text();
        // The help actions, then (after a separator) the export actions.
        QCOMPARE(actions, (QStringList{"Instructions", "Theory", "About", "", "Export plot\u2026", "Copy plot",
                                       "Export data\u2026"}));
        // Under them, a row of its own: the probe choice, the wavelength field
        // with its label and unit, the X-ray line, energy field and unit, and
        // the reason a value typed was refused.
        QCOMPARE(w.toolBarArea(w.probe_toolbar), Qt::TopToolBarArea);
        QVERIFY(w.toolBarBreak(w.probe_toolbar));
        QList<QWidget*> probe_widgets;
        for (QAction* a : w.probe_toolbar->actions()) probe_widgets << w.probe_toolbar->widgetForAction(a);
        // The count is checked before the list is indexed. Places 1, 3 and 6 hold the wavelength
        // label and the two units, which are covered by the count alone.
        QCOMPARE(probe_widgets.size(), 8);
        QCOMPARE(probe_widgets[0], w.probe_combo);
        QCOMPARE(probe_widgets[2], w.wavelength_edit);
        QCOMPARE(probe_widgets[4], w.xray_line_combo);
        QCOMPARE(probe_widgets[5], w.energy_edit);
        QCOMPARE(probe_widgets[7], w.probe_reason_label);
        QCOMPARE(w.wavelength_edit->text(), QStringLiteral("1.798"));
        QCOMPARE(w.export_plot_action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));

        QStringList texts;
        QStringList groups;
        for (int i = 0; i < w.tabs->count(); ++i) {
            texts << w.tabs->tabText(i);
            groups << w.tabs->tabGroup(i);
        }
        // A doubled ampersand in a tab text is shown as a single one; a lone one would mark a
        // keyboard shortcut.
        QCOMPARE(texts, (QStringList{"Elements && Compounds", "Composition scan", "SLD Search", "Element pairs",
                                     "Bilayer Contrast", "Contrast Match", "Blend Explorer", "Spin Contrast",
                                     "Transmission", "Biomolecules", "Reflectivity"}));
        // Groups do not follow the tab order: Biomolecules at index 9 belongs to Contrast although
        // Transmission, a Beam tab, comes before it.
        QCOMPARE(groups, (QStringList{"Materials", "Materials", "Materials", "Contrast", "Contrast", "Contrast",
                                      "Contrast", "Spin", "Beam", "Contrast", "Beam"}));
        const QList<QWidget*> panels = {w.elements_tab, w.comp_scan_tab, w.search_tab,
                                        w.bilayer_ranking_tab, w.bilayer_tab, w.contrast_tab,
                                        w.blend_tab, w.spin_contrast_tab, w.transmission_tab, w.biomolecule_tab,
                                        w.reflectivity_tab};
        QCOMPARE(w.tab_stack->count(), 11);
        // Page i of the stack must be the panel of tab i, because switching tabs relies on the two
        // indices being the same.
        for (int i = 0; i < 11; ++i) QCOMPARE(w.tab_stack->widget(i), panels[i]);
        QCOMPARE(w.tabs->currentIndex(), 0);
        QCOMPARE(w.tab_stack->currentIndex(), 0);

        QCOMPARE(w.body_splitter->orientation(), Qt::Horizontal);
        QVERIFY(!w.body_splitter->childrenCollapsible());
        QCOMPARE(w.body_splitter->handleWidth(), 8);
        QCOMPARE(w.body_splitter->count(), 2);
        // The two minimum widths and the handle add up to 420 + 8 + 320 = 748, which fits within
        // the window's minimum width of 900.
        QCOMPARE(w.body_splitter->widget(0)->minimumWidth(), 420);
        QCOMPARE(w.body_splitter->widget(1)->minimumWidth(), 320);
        QVERIFY(w.body_splitter->widget(1)->isAncestorOf(w.plot_widget));

        // Squeezing the splitter stops at the minimum widths of both sides.
        w.resize(1300, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Asking for 10 pixels gives the left side its minimum of 420 instead, because children
        // that cannot collapse are held at their minimum width; the second call does the same to
        // the right side with 320.
        w.body_splitter->setSizes({10, 5000});
        QVERIFY(w.body_splitter->sizes()[0] >= 420);
        w.body_splitter->setSizes({5000, 10});
        QVERIFY(w.body_splitter->sizes()[1] >= 320);
        w.resize(100, 100);
        QVERIFY(w.width() >= 900 && w.height() >= 600);
    }

    void tab_change_switches_the_stack_and_keeps_an_unchanged_plot() {
        MainWindow w;
        const QString overview = plot_title(w);
        QVERIFY(!overview.isEmpty());
        // A stray item shows whether the plot was rebuilt.
        new QCPItemText(w.plot_widget);
        const int items = w.plot_widget->itemCount();
        // The spin map has its pair data from the start; the other panels
        // hold no result yet, so each of these tabs shows the same overview.
        for (int index : {3, 4, 5, 6, 1}) {
            w.tabs->setCurrentIndex(index);
            QCOMPARE(w.tab_stack->currentIndex(), index);
            QCOMPARE(plot_title(w), overview);
            QCOMPARE(w.plot_widget->itemCount(), items);
        }
        // The spin map shows on a canvas of its own; the overview stays built
        // behind it and shows again as it was.
        QCustomPlot* overview_plot = w.plot_widget;
        w.tabs->setCurrentIndex(7);
        QVERIFY(w.plot_widget != overview_plot);
        QCOMPARE(w.plot_stack->currentWidget(), w.canvas);
        w.tabs->setCurrentIndex(0);
        QCOMPARE(w.plot_widget, overview_plot);
        QCOMPARE(plot_title(w), overview);
        QCOMPARE(w.plot_widget->itemCount(), items);
    }

    void first_tab_first_builds_the_other_panels_after_the_first_paint() {
        MainWindow w(PanelBuilding::FirstTabFirst);
        QVERIFY(w.elements_tab);
        QVERIFY(!w.comp_scan_tab && !w.search_tab && !w.spin_contrast_tab && !w.transmission_tab);
        // The stack has all its 11 pages from the start, though most panels are still null, so tab
        // indices are valid before the panels exist.
        QCOMPARE(w.tab_stack->count(), 11);
        QCOMPARE(w.tab_stack->currentWidget(), w.elements_tab);
        QVERIFY(!plot_title(w).isEmpty());

        // A probe chosen before a panel is built is the one it computes for;
        // a tab chosen before its panel is built builds it then.
        w.set_wavelength(5.0);
        w.tabs->setCurrentIndex(static_cast<int>(Tab::SpinContrast));
        // No events are processed between choosing the tab and this check, so the panel has to be
        // built within the tab change itself.
        QVERIFY(w.spin_contrast_tab);
        QCOMPARE(w.tab_stack->currentWidget(), w.spin_contrast_tab);
        QCOMPARE(w.tab_stack->indexOf(w.spin_contrast_tab), static_cast<int>(Tab::SpinContrast));
        QCOMPARE(w.spin_contrast_tab->probe(), physics::Probe::neutrons(5.0));
        QVERIFY(w.spin_contrast_tab->pair_data());
        QCOMPARE(w.plot_stack->currentWidget(), w.canvas);

        // The rest follow once the window has been painted, each in its own page.
        w.resize(1300, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The splitter sizes of the exposed window are the baseline for the comparison once every
        // panel is in place.
        const QList<int> sizes = w.body_splitter->sizes();
        // QTRY_VERIFY keeps the event loop running while it waits, which lets the window go on
        // building panels in the background.
        QTRY_VERIFY(w.all_panels_built());
        // Nothing moves on the screen when they arrive.
        QCoreApplication::processEvents();
        QCOMPARE(w.body_splitter->sizes(), sizes);
        const QList<QWidget*> panels = {w.elements_tab, w.comp_scan_tab, w.search_tab,
                                        w.bilayer_ranking_tab, w.bilayer_tab, w.contrast_tab,
                                        w.blend_tab, w.spin_contrast_tab, w.transmission_tab, w.biomolecule_tab,
                                        w.reflectivity_tab};
        for (int i = 0; i < 11; ++i) QCOMPARE(w.tab_stack->widget(i), panels[i]);
        // Putting panels into their pages must not move the user off the tab chosen earlier.
        QCOMPARE(w.tab_stack->currentWidget(), w.spin_contrast_tab);
        // These two panels were built after the wavelength was set, so they must take up the
        // current probe on creation and not start from the default.
        QCOMPARE(w.transmission_tab->probe(), physics::Probe::neutrons(5.0));
        QCOMPARE(w.bilayer_tab->probe(), physics::Probe::neutrons(5.0));
    }

    void about_box_text() {
        MainWindow w;
        const auto [title, text] = capture_message_box([&] { w.about_action->trigger(); });
        QCOMPARE(title, QStringLiteral("About Quarnel"));
        QCOMPARE(text, QStringLiteral("Quarnel\nVersion 1.0.5\n\n"
                                      "Quarnel is a scientific software tool for calculating and\n"
                                      "exploring scattering length density (SLD) values for elements,\n"
                                      "isotopes, compounds, and alloys."));
    }

    void missing_help_pages_show_a_warning() {
        QTemporaryDir empty;
        // The window is made while the real program folder is still set; only the help actions
        // meet the empty one.
        MainWindow w;
        MainWindow::_set_program_folder(empty.path());
        const int tab = w.tabs->currentIndex();
        const auto theory = capture_message_box([&] { w.theory_action->trigger(); });
        const auto instructions = capture_message_box([&] { w.instructions_action->trigger(); });
        MainWindow::_set_program_folder(QStringLiteral(QUARNEL_PROGRAM_DIR));
        QCOMPARE(theory.first, QStringLiteral("File not found"));
        QCOMPARE(theory.second, QStringLiteral("theory.html was not found in the program folder."));
        QCOMPARE(instructions.first, QStringLiteral("File not found"));
        QCOMPARE(instructions.second, QStringLiteral("instructions.html was not found in the program folder."));
        QCOMPARE(w.tabs->currentIndex(), tab);
    }

    // With no browser to open a page, the user learns where the page is.
    void help_pages_without_a_browser_name_the_file() {
        MainWindow w;
        QList<QUrl> asked;
        // Returning false stands for a system that could not open the page, and the list records
        // which addresses were asked for, in order.
        MainWindow::_set_url_opener([&asked](const QUrl& url) {
            asked << url;
            return false;
        });
        const auto theory = capture_message_box([&] { w.theory_action->trigger(); });
        const auto instructions = capture_message_box([&] { w.instructions_action->trigger(); });
        // The opener holds a reference to the local list, so it is taken out before the slot can
        // return through a failed check.
        MainWindow::_set_url_opener({});
        QCOMPARE(asked, (QList<QUrl>{QUrl::fromLocalFile(MainWindow::_resource_path({"theory.html"})),
                                     QUrl::fromLocalFile(MainWindow::_resource_path({"instructions.html"}))}));
        QCOMPARE(theory.first, QStringLiteral("No browser found"));
        QCOMPARE(theory.second, "No web browser could open theory.html. The page is at:\n" +
                                    QDir::toNativeSeparators(MainWindow::_resource_path({"theory.html"})));
        QVERIFY(instructions.second.startsWith("No web browser could open instructions.html."));
        // A browser that takes the page leaves nothing to say.
        MainWindow::_set_url_opener([](const QUrl&) { return true; });
        const auto opened = capture_message_box([&] { w.theory_action->trigger(); });
        MainWindow::_set_url_opener({});
        // An empty title means that no message box appeared.
        QVERIFY(opened.first.isEmpty());
    }

    void resource_paths_join_onto_the_program_folder() {
        QCOMPARE(MainWindow::_resource_path({"themes", "x.qss"}),
                 QDir::cleanPath(QStringLiteral(QUARNEL_PROGRAM_DIR "/themes/x.qss")));
        // The start-up code's helper and the window's must resolve a name to the same path, so
        // that both follow a change of the program folder.
        QCOMPARE(project_resource_path({"theory.html"}), MainWindow::_resource_path({"theory.html"}));
    }

    void icon_sizes_and_profile_line() {
        const QIcon icon = create_app_icon();
        QCOMPARE(icon.availableSizes(),
                 (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {128, 128}, {256, 256}}));
        // The profile line runs along the base row between the blocks: amber
        // there from 32 pixels on, plain background at 16 pixels.
        const auto amber_at_base = [](int s) {
            const QImage image = _make_icon_pixmap(s).toImage();
            // The product is cut to a whole row: 0.82 * 16 = 13.12 gives row 13, and 0.82 * 256 =
            // 209.92 gives row 209.
            const int base = static_cast<int>(0.82 * s);
            const QColor c = image.pixelColor(s / 2, base);
            // Amber has far more red than blue, so a margin of 60 tells the line from the
            // background without fixing an exact shade, which smoothing may alter.
            return c.red() > c.blue() + 60;
        };
        QVERIFY(!amber_at_base(16));
        for (int s : {32, 48, 128, 256}) QVERIFY2(amber_at_base(s), qPrintable(QString::number(s)));
        // Corners stay transparent outside the rounded square.
        QCOMPARE(_make_icon_pixmap(128).toImage().pixelColor(0, 0).alpha(), 0);
    }

    void splash_is_opaque_with_accent_bar() {
        const QImage image = _make_splash_pixmap().toImage();
        QCOMPARE(image.size(), QSize(640, 340));
        // Every seventh pixel in both directions is enough to find a see-through area: 92 columns
        // by 49 rows, 4508 samples in all.
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7) QCOMPARE(image.pixelColor(x, y).alpha(), 255);
        QCOMPARE(image.pixelColor(320, 1), SPLASH_ACCENT);
        const QColor bottom = image.pixelColor(5, 339);
        // Red and blue may each differ by up to 2, as the bottom row needs only to come close to
        // the end colour of the background.
        QVERIFY(std::abs(bottom.red() - SPLASH_BG_BOT.red()) <= 2 && std::abs(bottom.blue() - SPLASH_BG_BOT.blue()) <= 2);
    }
};

// Supplies main() with a QApplication, the qApp used above. The moc file has to be included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
