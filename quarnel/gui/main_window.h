#pragma once
// The program's one window: tool navigator, panel stack, shared plot, toolbar.
// It owns the panels and the plot canvas, and its redraw dispatch is the one
// place that knows which panel's record feeds which drawing (redraw.cpp).
// The keyboard focus chains are set in focus_order.cpp.
#include <QColor>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>

#include "quarnel/core/probe.h"
#include "quarnel/gui/export/data_export.h"
#include "quarnel/gui/plot/biomolecule_drawing.h"
#include "quarnel/gui/plot/contrast_drawing.h"
#include "quarnel/gui/plot/plot_records.h"
#include "quarnel/gui/tool_navigator.h"

class QAction;
class QComboBox;
class QLabel;
class PlotCanvas;
enum class DrawingKind;
class QCustomPlot;
class QSplitter;
class QStackedWidget;
class QLineEdit;
class QToolBar;
class QUrl;

class ElementsCompoundsTab;
class CompositionScanTab;
class SearchTab;
class BilayerRankingTab;
class BilayerTab;
class ContrastTab;
class BlendExplorerTab;
class SpinContrastTab;
class TransmissionTab;
class BiomoleculeTab;
class ReflectivityTab;

// The tools, by their index in the tool navigator.
enum class Tab {
    Elements,
    CompositionScan,
    Search,
    ElementPairs,
    Bilayer,
    ContrastMatch,
    BlendExplorer,
    SpinContrast,
    Transmission,
    Biomolecules,
    Reflectivity,
};

// When the window builds the panels of its tabs. `AtOnce`: all of them
// before it is first shown. `FirstTabFirst` (the program's start): the first
// tab's panel only, so that the window shows sooner; the others follow one
// per event-loop pass once the window has been painted, and a tab chosen
// before its panel was built builds it then. A panel not built yet is null.
enum class PanelBuilding { AtOnce, FirstTabFirst };

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(PanelBuilding building = PanelBuilding::AtOnce);
    ~MainWindow() override;

    // Program folder followed by the given path components.
    static QString _resource_path(std::initializer_list<QString> parts);
    // The program folder: the executable's folder unless another one was set
    // (tests and benchmarks run from their own folders and point it at the
    // program folder of the build tree).
    static QString _program_folder();
    static void _set_program_folder(const QString& folder);   // empty: the executable's folder
    // What opens a help page in a browser: the desktop's default unless
    // another one was set (tests); it returns whether a browser took the page.
    using UrlOpener = std::function<bool(const QUrl&)>;
    static void _set_url_opener(UrlOpener opener);   // empty: the desktop's default

    QToolBar* toolbar = nullptr;
    QAction* theory_action = nullptr;
    QAction* instructions_action = nullptr;
    QAction* about_action = nullptr;
    QAction* export_plot_action = nullptr;
    QAction* copy_plot_action = nullptr;
    QAction* export_data_action = nullptr;
    // The program's probe in the toolbar: "Neutrons" with the wavelength in Å
    // ("λ"), or "X-rays" with an anode's line or an energy in keV.
    QComboBox* probe_combo = nullptr;
    QLineEdit* wavelength_edit = nullptr;
    QComboBox* xray_line_combo = nullptr;
    QLineEdit* energy_edit = nullptr;
    // The toolbar row that holds the probe's fields, and the reason a value
    // typed there was refused (empty while none was).
    QToolBar* probe_toolbar = nullptr;
    QLabel* probe_reason_label = nullptr;
    QWidget* left_container = nullptr;
    QWidget* right_container = nullptr;

    ToolNavigator* tabs = nullptr;
    QStackedWidget* tab_stack = nullptr;
    QSplitter* body_splitter = nullptr;

    ElementsCompoundsTab* elements_tab = nullptr;
    CompositionScanTab* comp_scan_tab = nullptr;
    SearchTab* search_tab = nullptr;
    BilayerRankingTab* bilayer_ranking_tab = nullptr;
    BilayerTab* bilayer_tab = nullptr;
    ContrastTab* contrast_tab = nullptr;
    BlendExplorerTab* blend_tab = nullptr;
    SpinContrastTab* spin_contrast_tab = nullptr;
    TransmissionTab* transmission_tab = nullptr;
    BiomoleculeTab* biomolecule_tab = nullptr;
    ReflectivityTab* reflectivity_tab = nullptr;

    // One canvas per kind of drawing, stacked: a drawing stays built on its
    // canvas while another kind shows, so that coming back to it only shows it
    // again. `canvas` is the canvas showing now, `plot_widget` its plotting
    // widget; the others are made when their kind is first drawn.
    QStackedWidget* plot_stack = nullptr;
    PlotCanvas* canvas = nullptr;
    QCustomPlot* plot_widget = nullptr;

    // The element points of the overview, built once.
    QVector<PlotPoint> element_points;

    DragState _drag;
    BiomoleculeDrag _biomolecule_drag;

    // The tab shown now.
    Tab current_tab() const;

    // The panel of a tab, built now if it was not.
    QWidget* panel(Tab tab);
    bool all_panels_built() const;

    // --- the program's probe (program_probe.cpp) ---
    // Every SLD the program shows is computed for this probe: the current tab
    // now, the others when they are next shown. Neutrons take a wavelength
    // from 0.1 to 100 Å, X-rays an energy inside the X-ray tables; another
    // value is ignored.
    const physics::Probe& probe() const { return probe_; }
    void set_probe(const physics::Probe& probe);
    // The neutron wavelength (Å), kept while X-rays are chosen; setting it
    // chooses neutrons.
    double wavelength() const { return wavelength_; }
    void set_wavelength(double wavelength);
    // The X-ray probe, kept while neutrons are chosen (Cu K-alpha at first).
    const physics::Probe& xray_probe() const { return xray_probe_; }

    // --- plot services, forwarded to the canvas ---
    QMap<QString, QColor> _plot_theme_colors() const;
    void _apply_plot_theme();
    QMap<QString, QColor> _reset_plot();   // begins an overview drawing
    void _finish_drawing();
    void _fit_view();

    // --- drawings, each fed the record of the panel that owns it ---
    void _build_sld_data();
    void _draw_sld_plot();
    void _draw_contrast_plot();
    void _update_drag_match();
    void _draw_bilayer_plot();
    void _draw_blend_plot();
    void _draw_spin_contrast_plot();
    void _draw_transmission_plot();
    void _draw_biomolecule_plot();
    // Moves the biomolecule drawing's line to the panel's percentage.
    void _show_biomolecule_percent(double percent);
    void _draw_reflectivity_plot();

    // What the current tab computed, as a CSV table; no value while it has
    // computed nothing (data_export.cpp).
    std::optional<CsvTable> _current_data_table() const;
    // The current tab's input fields as "name: value" lines.
    QStringList _current_inputs() const;
    // A maker of the current tab's CSV table; empty while it has computed nothing.
    std::function<CsvTable()> _current_data_source() const;
    // Enables "Export data…" when the current tab has something to export.
    void _update_export_data_action();

    // --- keyboard focus order (focus_order.cpp) ---
    void _set_tab_chain(const QList<QWidget*>& widgets);
    void _configure_focus_traversal();
    // A panel's Tab chain, and its result areas taken out of it.
    void _configure_panel_focus(const QList<QWidget*>& result_areas, const QList<QWidget*>& chain);

public slots:
    void _redraw();
    void _on_search_highlight(const QStringList& symbols);
    void _show_theory();
    void _show_instructions();
    void _show_about();
    void _on_export_plot();
    void _on_copy_plot();
    void _on_export_data();

private:
    void _build_probe_field();
    void _on_wavelength_edited();
    void _on_energy_edited();
    // Brings a tab's panel (and the overview's panels with it) to the program's probe.
    void _refresh_tab(Tab tab);
    physics::Probe probe_;
    double wavelength_ = physics::DEFAULT_WAVELENGTH;
    physics::Probe xray_probe_ = physics::Probe::default_xrays();
    QList<QAction*> neutron_actions_;
    QList<QAction*> xray_actions_;
    QList<Tab> stale_tabs_;
    bool refreshing_ = false;

    void _build_frame();
    // The navigator's tools, in their groups, and a page per tool in the
    // panel stack: the panel, or an empty page until the panel is built.
    void _build_tabs();
    // Builds the panel of the first tab not built yet, and asks for the next
    // one in the following event-loop pass.
    void _build_next_panel();
    bool eventFilter(QObject* watched, QEvent* event) override;
    template <class Panel>
    Panel* _adopt_panel(Tab tab, Panel* panel);
    std::array<QWidget*, 11> panels_{};
    void _build_plot();
    // Shows the canvas of a kind of drawing, made at its first use, and makes
    // it `canvas`. The spin map's note (under X-rays) has a canvas of its own,
    // so that the map stays built behind it.
    PlotCanvas& _show_canvas(DrawingKind kind, bool note = false);
    std::array<PlotCanvas*, 8> canvases_{};
    void _show_missing_page(const QString& file_name);
    void _open_help_page(const QString& file_name);
};
