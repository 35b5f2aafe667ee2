// The window frame: toolbar with the help actions, tool navigator, panel stack and
// the splitter that holds the panels and the shared plot.
#include "quarnel/gui/main_window.h"
#include "quarnel/gui/wheel_guard.h"
#include "quarnel/gui/export/plot_export.h"
#include "quarnel/gui/export/plot_export_dialog.h"
#include "quarnel/gui/export/provenance.h"
#include "quarnel/gui/plot/plot_canvas.h"

#include <qcustomplot.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "quarnel/gui/panels/bilayer_ranking_tab.h"
#include "quarnel/gui/panels/biomolecule_tab.h"
#include "quarnel/gui/panels/reflectivity_tab.h"
#include "quarnel/gui/panels/bilayer_tab.h"
#include "quarnel/gui/panels/blend_explorer_tab.h"
#include "quarnel/gui/panels/composition_scan_tab.h"
#include "quarnel/gui/panels/contrast_tab.h"
#include "quarnel/gui/panels/elements_compounds_tab.h"
#include "quarnel/gui/panels/search_tab.h"
#include "quarnel/gui/panels/spin_contrast_tab.h"
#include "quarnel/gui/panels/transmission_tab.h"

namespace {

// A function-local static exists from its first use, whatever the order in which other statics are
// set up. It is returned by reference because _set_program_folder assigns through it, and all
// windows share it.
QString& program_folder_override() {
    static QString folder;
    return folder;
}

MainWindow::UrlOpener& url_opener() {
    static MainWindow::UrlOpener opener;
    return opener;
}

}  // namespace

QString MainWindow::_program_folder() {
    const QString& folder = program_folder_override();
    // A relative folder is resolved against the working directory at each call, not once when it
    // was set.
    if (!folder.isEmpty()) return QDir(folder).absolutePath();
    return QCoreApplication::applicationDirPath();
}

void MainWindow::_set_program_folder(const QString& folder) { program_folder_override() = folder; }

void MainWindow::_set_url_opener(UrlOpener opener) { url_opener() = std::move(opener); }

QString MainWindow::_resource_path(std::initializer_list<QString> parts) {
    QString path = _program_folder();
    // The parts "help" and "a.html" give "<program folder>/help/a.html"; an empty list gives the
    // program folder itself.
    for (const QString& part : parts) path += QLatin1Char('/') + part;
    return QDir::cleanPath(path);
}

// The order of the steps matters. The frame makes the panel stack and the splitter, the tabs put a
// page per tool into that stack, and the plot goes into the splitter and sets plot_widget, which
// _configure_focus_traversal dereferences. Panels come after the pages they replace, and the first
// redraw comes last. Both ways of building have made the elements panel before its selection is
// initialised.
MainWindow::MainWindow(PanelBuilding building) {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) install_wheel_guard(*app);
    _build_frame();
    _build_tabs();
    _build_plot();
    _configure_focus_traversal();
    _build_sld_data();
    if (building == PanelBuilding::AtOnce) {
        for (std::size_t index = 0; index < panels_.size(); ++index) panel(static_cast<Tab>(index));
    } else {
        panel(Tab::Elements);
        centralWidget()->installEventFilter(this);   // until its first paint
    }
    {
        // The first element's selection belongs to the first drawing: the
        // overview is drawn once, with it, not once before and once after.
        const QSignalBlocker quiet(elements_tab);
        elements_tab->init_selection();
    }
    _redraw();
}

MainWindow::~MainWindow() {
    // The wavelength field reports "editing finished" when it loses the focus,
    // which the closing window takes from it after this destructor has run.
    if (wavelength_edit) wavelength_edit->disconnect(this);
    if (energy_edit) energy_edit->disconnect(this);
    // The canvases go first, while the drag state that the contrast drawing's
    // drag line empties on deletion still exists.
    for (PlotCanvas*& each : canvases_) {
        // Deleting a canvas also takes it out of its parent, so Qt does not delete it a second
        // time with the window's other children. The loop variable is a reference to the pointer,
        // so that the array slot itself is cleared.
        delete each;
        each = nullptr;
    }
    // These two only point at a canvas deleted above or at its plot; cleared, they cannot lead
    // later code to freed memory.
    canvas = nullptr;
    plot_widget = nullptr;
}

void MainWindow::_build_frame() {
    setObjectName(QStringLiteral("main_window"));
    setWindowTitle(QStringLiteral("Quarnel"));
    // At the smallest width the splitter gets 900 - 16 for the layout margins = 884. The panels'
    // 420, the plot's 320 and the handle's 8 need 748, so both sides keep their minimum widths.
    setMinimumSize(900, 600);

    toolbar = addToolBar(QStringLiteral("Main"));
    toolbar->setObjectName(QStringLiteral("main_toolbar"));
    theory_action = new QAction(QStringLiteral("Theory"), this);
    instructions_action = new QAction(QStringLiteral("Instructions"), this);
    about_action = new QAction(QStringLiteral("About"), this);
    connect(theory_action, &QAction::triggered, this, &MainWindow::_show_theory);
    connect(instructions_action, &QAction::triggered, this, &MainWindow::_show_instructions);
    connect(about_action, &QAction::triggered, this, &MainWindow::_show_about);
    export_plot_action = new QAction(QStringLiteral("Export plot\u2026"), this);
    export_plot_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    export_plot_action->setToolTip(QStringLiteral("Save the plot as PNG, SVG or PDF (Ctrl+E)"));
    copy_plot_action = new QAction(QStringLiteral("Copy plot"), this);
    copy_plot_action->setToolTip(QStringLiteral("Put the plot on the clipboard as an image"));
    connect(export_plot_action, &QAction::triggered, this, &MainWindow::_on_export_plot);
    connect(copy_plot_action, &QAction::triggered, this, &MainWindow::_on_copy_plot);
    export_data_action = new QAction(QStringLiteral("Export data\u2026"), this);
    connect(export_data_action, &QAction::triggered, this, &MainWindow::_on_export_data);
    toolbar->addAction(instructions_action);
    toolbar->addAction(theory_action);
    toolbar->addAction(about_action);
    toolbar->addSeparator();
    toolbar->addAction(export_plot_action);
    toolbar->addAction(copy_plot_action);
    toolbar->addAction(export_data_action);
    _build_probe_field();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("main_central"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    setCentralWidget(central);

    tabs = new ToolNavigator(central);
    tabs->setObjectName(QStringLiteral("main_tabs"));
    layout->addWidget(tabs);

    body_splitter = new QSplitter(Qt::Horizontal, central);
    body_splitter->setChildrenCollapsible(false);
    body_splitter->setHandleWidth(8);
    layout->addWidget(body_splitter, 1);

    left_container = new QWidget(body_splitter);
    left_container->setMinimumWidth(420);
    auto* left_layout = new QVBoxLayout(left_container);
    left_layout->setContentsMargins(0, 0, 0, 0);
    left_layout->setSpacing(0);
    tab_stack = new QStackedWidget(left_container);
    left_layout->addWidget(tab_stack);
    body_splitter->addWidget(left_container);
}

void MainWindow::_build_tabs() {
    // In the order of the Tab values; the navigator shows them by group.
    const QString materials = QStringLiteral("Materials");
    const QString contrast = QStringLiteral("Contrast");
    const QString spin = QStringLiteral("Spin");
    const QString beam = QStringLiteral("Beam");
    // A row's position is used as the navigator index, the stack index and the slot in panels_, so
    // it has to equal the Tab value. The group has no say in it: "Biomolecules" belongs to
    // Contrast but stands after "Transmission", because its value is 9. A new tool needs its row
    // here, its Tab value and its case in panel() at the same position.
    const struct {
        // Refers to the strings above, which live until the function returns, as long as the table
        // does.
        const QString& group;
        QString text;
    } tools[] = {
        {materials, QStringLiteral("Elements && Compounds")},
        {materials, QStringLiteral("Composition scan")},
        {materials, QStringLiteral("SLD Search")},
        {contrast, QStringLiteral("Element pairs")},
        {contrast, QStringLiteral("Bilayer Contrast")},
        {contrast, QStringLiteral("Contrast Match")},
        {contrast, QStringLiteral("Blend Explorer")},
        {spin, QStringLiteral("Spin Contrast")},
        {beam, QStringLiteral("Transmission")},
        {contrast, QStringLiteral("Biomolecules")},
        {beam, QStringLiteral("Reflectivity")},
    };
    // Catches a missing or extra row, but not two rows in the wrong order.
    static_assert(std::size(tools) == std::tuple_size_v<decltype(panels_)>);
    const QSignalBlocker block(tabs);
    for (const auto& tool : tools) {
        tabs->addTab(tool.group, tool.text);
        // An empty page holds the place of each panel, so that stack indices match the Tab values
        // from the start, whichever panel is built first.
        tab_stack->addWidget(new QWidget);
    }
    tabs->setCurrentIndex(0);
    tab_stack->setCurrentIndex(0);
    // The panel is built first, because building it replaces the page at this index. It is brought
    // to the program's probe before the redraw, so that the drawing is not made from values for an
    // earlier probe.
    connect(tabs, &ToolNavigator::currentChanged, this, [this](int index) {
        panel(static_cast<Tab>(index));
        tab_stack->setCurrentIndex(index);
        _refresh_tab(static_cast<Tab>(index));
        _redraw();
    });
}

// Puts a new panel in the place of its empty page and connects it to the window. The panel must
// already be a child of the stack but not yet one of its pages; panel() makes it so.
template <class Panel>
Panel* MainWindow::_adopt_panel(Tab tab, Panel* panel) {
    const int index = static_cast<int>(tab);
    // Recorded first: from here on panel(tab) returns this panel and does not build a second one.
    panels_[static_cast<std::size_t>(index)] = panel;
    // A panel built after the program's probe changed computes for it at once.
    // (Its signals are connected after that: the caller draws.)
    if (stale_tabs_.removeAll(tab) > 0 || tab == Tab::Transmission) panel->set_probe(probe_);
    QWidget* page = tab_stack->widget(index);
    // Asked before the insertion, while the empty page can still be the current one.
    const bool shown = tab_stack->currentWidget() == page;
    // The insertion pushes the empty page up by one and its removal brings the later pages back.
    // For index 4 the panel takes 4 and the page moves to 5; once the page is gone, the next tool
    // is at 5 again. A shown page hands over to the panel before it is removed, as the stack would
    // otherwise pick another current page by itself.
    tab_stack->insertWidget(index, panel);
    if (shown) tab_stack->setCurrentWidget(panel);
    tab_stack->removeWidget(page);
    // removeWidget only takes the page out of the stack and does not delete it.
    delete page;
    _configure_panel_focus(panel->result_areas(), panel->focus_chain());
    // Checked at compile time for each panel type: one without a plot_changed signal still
    // compiles and simply gets no connection.
    if constexpr (requires { &Panel::plot_changed; })
        connect(panel, &Panel::plot_changed, this, &MainWindow::_redraw);
    return panel;
}

// Builds a panel at most once. The typed member, such as search_tab, stays null until the panel's
// case here has run, so code that needs a panel either calls this first or tests the member.
QWidget* MainWindow::panel(Tab tab) {
    if (QWidget* built = panels_[static_cast<std::size_t>(tab)]) return built;
    // Each panel is made in the stack that shows it: moved there afterwards,
    // it would be restyled whole under the style sheet.
    switch (tab) {
    case Tab::Elements:
        elements_tab = _adopt_panel(tab, new ElementsCompoundsTab(tab_stack));
        connect(elements_tab, &ElementsCompoundsTab::selection_changed, this, &MainWindow::_redraw);
        break;
    case Tab::CompositionScan: comp_scan_tab = _adopt_panel(tab, new CompositionScanTab(tab_stack)); break;
    case Tab::Search:
        search_tab = _adopt_panel(tab, new SearchTab(tab_stack));
        connect(search_tab, &SearchTab::highlight_changed, this, &MainWindow::_on_search_highlight);
        break;
    case Tab::ElementPairs: bilayer_ranking_tab = _adopt_panel(tab, new BilayerRankingTab(tab_stack)); break;
    case Tab::Bilayer: bilayer_tab = _adopt_panel(tab, new BilayerTab(tab_stack)); break;
    case Tab::ContrastMatch: contrast_tab = _adopt_panel(tab, new ContrastTab(tab_stack)); break;
    case Tab::BlendExplorer: blend_tab = _adopt_panel(tab, new BlendExplorerTab(tab_stack)); break;
    case Tab::SpinContrast: spin_contrast_tab = _adopt_panel(tab, new SpinContrastTab(tab_stack)); break;
    case Tab::Transmission: transmission_tab = _adopt_panel(tab, new TransmissionTab(tab_stack)); break;
    case Tab::Biomolecules:
        biomolecule_tab = _adopt_panel(tab, new BiomoleculeTab(tab_stack));
        connect(biomolecule_tab, &BiomoleculeTab::percent_changed, this, &MainWindow::_show_biomolecule_percent);
        break;
    case Tab::Reflectivity: reflectivity_tab = _adopt_panel(tab, new ReflectivityTab(tab_stack)); break;
    }
    // Each case has filled this slot through _adopt_panel, so the new panel is returned.
    return panels_[static_cast<std::size_t>(tab)];
}

bool MainWindow::all_panels_built() const {
    return std::all_of(panels_.begin(), panels_.end(), [](const QWidget* each) { return each != nullptr; });
}

void MainWindow::_build_next_panel() {
    const auto next = std::find(panels_.begin(), panels_.end(), nullptr);
    // Tabs chosen by the user between two passes may have built the last panels already, which
    // leaves this call nothing to do.
    if (next == panels_.end()) return;
    // The position in the array is the Tab value. If the user has opened tab 2 early, the passes
    // build 1, then 3, and go on from there.
    panel(static_cast<Tab>(next - panels_.begin()));
    // Queued rather than called directly, so that input and painting get their turn between two
    // panels. A call still waiting when the window is destroyed is dropped with it.
    if (!all_panels_built()) QMetaObject::invokeMethod(this, &MainWindow::_build_next_panel, Qt::QueuedConnection);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Paint) {
        // The window is on the screen when this pass ends: the other panels
        // are built after it, one per pass, between whatever the user does.
        centralWidget()->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &MainWindow::_build_next_panel, Qt::QueuedConnection);
    }
    // The paint event is passed on, not swallowed, so the central widget still paints. With the
    // filter removed above, later paints do not start the chain of builds again.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::_build_plot() {
    right_container = new QWidget(body_splitter);
    right_container->setMinimumWidth(320);
    auto* right_layout = new QVBoxLayout(right_container);
    right_layout->setContentsMargins(0, 0, 0, 0);
    right_layout->setSpacing(0);
    body_splitter->addWidget(right_container);
    // Index 0 is the panel side added by _build_frame, index 1 the plot: when the window grows,
    // the plot takes the extra width.
    body_splitter->setStretchFactor(0, 0);
    body_splitter->setStretchFactor(1, 1);
    // The splitter scales these to the width it really has, so it is their ratio that counts.
    body_splitter->setSizes({480, 820});

    plot_stack = new QStackedWidget(right_container);
    plot_stack->setObjectName(QStringLiteral("plot_stack"));
    right_layout->addWidget(plot_stack);
    // Makes the first canvas, so that canvas and plot_widget are set for the constructor's next
    // steps.
    _show_canvas(DrawingKind::Overview);
}

PlotCanvas& MainWindow::_show_canvas(DrawingKind kind, bool note) {
    // The kind's value is the slot, and the last of the eight, slot 7, is kept for the note
    // whatever the kind. A kind with the value 7 would share the note's canvas, so the array has
    // to grow along with the kinds.
    const std::size_t slot = note ? canvases_.size() - 1 : static_cast<std::size_t>(kind);
    // A reference to the array's own pointer, so that a canvas made below is stored there and
    // found at the next call.
    PlotCanvas*& slot_canvas = canvases_[slot];
    if (!slot_canvas) {
        slot_canvas = new PlotCanvas(plot_stack);
        slot_canvas->plot()->setFocusPolicy(Qt::NoFocus);
        // Null only for the very first canvas, which has no predecessor to take its title suffix
        // and size from.
        if (canvas) {
            slot_canvas->set_title_suffix(canvas->title_suffix());
            // Born at the size of the canvas it replaces: its first drawing
            // is painted at the size it is shown at.
            slot_canvas->setGeometry(canvas->geometry());
        }
        plot_stack->addWidget(slot_canvas);
    }
    slot_canvas->apply_theme();
    if (canvas != slot_canvas) {
        // The current canvas, its plot widget and the page on show change together. Exporting and
        // copying use canvas, so they act on the drawing the user sees.
        canvas = slot_canvas;
        plot_widget = canvas->plot();
        plot_stack->setCurrentWidget(canvas);
    }
    return *canvas;
}

// Both help pages are opened here. A missing file is reported by name and nothing is launched; a
// file that exists but is not opened is reported with its full path.
void MainWindow::_open_help_page(const QString& file_name) {
    const QString path = _resource_path({file_name});
    if (!QFileInfo(path).isFile()) {
        _show_missing_page(file_name);
        return;
    }
    // The viewer runs on its own. When no application can open the page the
    // user is told where the file is, to open it another way.
    const QUrl url = QUrl::fromLocalFile(path);
    // An opener that was set replaces the desktop's. True from the desktop service means that the
    // request was accepted, not that a page is showing.
    const bool opened = url_opener() ? url_opener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        QMessageBox::warning(this, QStringLiteral("No browser found"),
                             QStringLiteral("No web browser could open ") + file_name +
                                 QStringLiteral(". The page is at:\n") + QDir::toNativeSeparators(path));
}

void MainWindow::_show_missing_page(const QString& file_name) {
    QMessageBox::warning(this, QStringLiteral("File not found"),
                         file_name + QStringLiteral(" was not found in the program folder."));
}

void MainWindow::_show_theory() { _open_help_page(QStringLiteral("theory.html")); }

void MainWindow::_show_instructions() { _open_help_page(QStringLiteral("instructions.html")); }

void MainWindow::_show_about() {
    // The empty string gives the blank line between the version and the description.
    const QStringList lines = {
        QStringLiteral("Quarnel"),
        QStringLiteral("Version 1.0.5"),
        QString(),
        QStringLiteral("Quarnel is a scientific software tool for calculating and"),
        QStringLiteral("exploring scattering length density (SLD) values for elements,"),
        QStringLiteral("isotopes, compounds, and alloys."),
    };
    QMessageBox::about(this, QStringLiteral("About Quarnel"), lines.join(QLatin1Char('\n')));
}

void MainWindow::_on_export_plot() {
    PlotExportDialog dialog(this);
    // Cancelling here, or in the file dialog below, ends the export before anything is written.
    if (dialog.exec() != QDialog::Accepted) return;
    PlotExportOptions options = dialog.options();
    const struct {
        PlotFileFormat format;
        const char* filter;
        const char* suffix;
    } kinds[] = {
        {PlotFileFormat::Png, "PNG image (*.png)", "png"},
        {PlotFileFormat::Svg, "SVG vector image (*.svg)", "svg"},
        {PlotFileFormat::Pdf, "PDF document (*.pdf)", "pdf"},
    };
    QString filter;
    QString suffix;
    // Picks the file filter and the suffix for the chosen format: SVG leads to the proposed name
    // "quarnel-plot.svg".
    for (const auto& kind : kinds) {
        if (kind.format != options.format) continue;
        filter = QString::fromLatin1(kind.filter);
        suffix = QString::fromLatin1(kind.suffix);
    }
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export plot"),
                                                QStringLiteral("quarnel-plot.") + suffix, filter);
    if (path.isEmpty()) return;
    // A name typed as "film" becomes "film.svg" when SVG was chosen; a name that has a suffix is
    // left as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + suffix;
    // The dialog's options are completed here with the tab's name and the probe, followed by the
    // tab's input fields, so that the file records what the plot was computed from.
    options.provenance = provenance_lines(tabs->tabText(tabs->currentIndex()), probe_) + _current_inputs();
    // An empty result means success; other text is the reason shown to the user.
    const QString failure = export_plot(*canvas, path, options);
    if (!failure.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Export failed"),
                             QStringLiteral("Could not write ") + QDir::toNativeSeparators(path) +
                                 QStringLiteral(":\n") + failure);
}

void MainWindow::_on_copy_plot() { copy_plot_to_clipboard(*canvas); }

void MainWindow::_on_export_data() {
    // Fetched before the file dialog opens, so that a tab that has computed nothing returns
    // without asking for a name.
    const std::optional<CsvTable> table = _current_data_table();
    if (!table) return;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export data"),
                                                QStringLiteral("quarnel-data.csv"),
                                                QStringLiteral("CSV table (*.csv)"));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
    const QStringList provenance = provenance_lines(tabs->tabText(tabs->currentIndex()), probe_) + _current_inputs();
    // The table is known to hold a value here, since the function has returned otherwise. The
    // provenance goes into the same text as the data.
    const QString failure = write_text_file(path, csv_text(provenance, *table));
    if (!failure.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Export failed"),
                             QStringLiteral("Could not write ") + QDir::toNativeSeparators(path) +
                                 QStringLiteral(":\n") + failure);
}
