#pragma once
// The program's one window: tab bar, panel stack, shared plot, toolbar.
// Its methods are spread over one file per concern: main_window.cpp (frame,
// help actions), plot_services.cpp (theme, crosshair, labels, range policy,
// redraw dispatch), one file per drawing, and focus_order.cpp.
#include <QColor>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <initializer_list>

#include "quarnel/gui/plot_records.h"

class QAction;
class QCustomPlot;
class QCPItemStraightLine;
class QCPLayer;
class QCPTextElement;
class QCPItemText;
class QCPCurve;
class QMouseEvent;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QToolBar;

class DragLine;
class ElementsCompoundsTab;
class CompositionScanTab;
class SearchTab;
class BilayerRankingTab;
class BilayerTab;
class ContrastTab;
class BlendExplorerTab;
class SpinContrastTab;

// A label that keeps its place relative to a data point ("data") or to the
// visible frame ("view") while the user pans and zooms.
struct DynamicLabel {
    enum class Mode { Data, View };
    QCPItemText* item = nullptr;
    Mode mode = Mode::Data;
    double a = 0.0;
    double b = 0.0;
    double dx_frac = 0.0;
    double dy_frac = 0.0;
};

// Drag-match state of the contrast plot, created afresh by every drawing of it.
struct DragMatchState {
    DragLine* line = nullptr;
    QCPCurve* left = nullptr;
    QCPCurve* middle = nullptr;
    QCPCurve* right = nullptr;
    QCPItemText* text = nullptr;
    double prev_x_root = 0.5;
    double prev_y_root = 0.5;
};

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    // Program folder followed by the given path components.
    static QString _resource_path(std::initializer_list<QString> parts);
    // The program folder: the executable's folder unless another one was set
    // (tests and benchmarks run from their own folders and point it at the
    // program folder of the build tree).
    static QString _program_folder();
    static void _set_program_folder(const QString& folder);   // empty: the executable's folder

    QToolBar* toolbar = nullptr;
    QAction* theory_action = nullptr;
    QAction* instructions_action = nullptr;
    QAction* about_action = nullptr;
    QWidget* left_container = nullptr;
    QWidget* right_container = nullptr;

    QTabBar* tabs = nullptr;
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

    QCustomPlot* plot_widget = nullptr;
    QCPItemStraightLine* vline = nullptr;
    QCPItemStraightLine* hline = nullptr;
    QCPItemText* coord_label = nullptr;
    QVector<DynamicLabel> _dynamic_labels;

    QVector<double> sld_re;
    QVector<double> sld_im;
    QStringList sld_labels;

    DragMatchState _drag;

    // --- plot services (plot_services.cpp) ---
    QMap<QString, QColor> _plot_theme_colors() const;
    void _apply_plot_theme();
    void _restore_crosshair();
    void _on_mouse_moved(QMouseEvent* event);
    void _on_view_range_changed();
    void _clear_dynamic_labels();
    void _register_data_label(QCPItemText* item, double x, double y, double dx_frac = 0.0, double dy_frac = 0.0);
    void _register_view_label(QCPItemText* item, double x_frac, double y_frac, double dx_frac = 0.0,
                              double dy_frac = 0.0);
    void _update_dynamic_label_positions();
    // The common start of every drawing: removes every plottable and item
    // (and the drag-match state with its DragLine), puts the crosshair back,
    // forgets the dynamic labels, empties the legend; returns the theme colours.
    // Plottables get no legend entry by themselves: a drawing names a
    // plottable and calls addToLegend() for the entries it wants.
    QMap<QString, QColor> _reset_plot();
    // The common end of every drawing: fits the axes whose automatic fitting
    // is on, positions the dynamic labels and queues a replot.
    void _finish_drawing();
    void _set_plot_title(const QString& title);
    // Axis title; a non-empty unit is shown after it in parentheses.
    void _set_axis_titles(const QString& bottom, const QString& bottom_unit, const QString& left,
                          const QString& left_unit);
    // Creates a text item in font "Sans" at the given size with the anchor
    // (ax, ay) as fractions of its bounding box from the top-left corner.
    QCPItemText* _add_text_item(const QString& text, const QColor& color, int point_size, double ax, double ay,
                                bool bold = false);

    // Range policy: automatic fitting per axis, on at start, off after the
    // user pans or zooms or a drawing sets a range; double-click fits again.
    bool _auto_fit_x = true;
    bool _auto_fit_y = true;
    void _set_x_range(double lo, double hi);   // exact range, automatic fitting off for x
    void _set_y_range(double lo, double hi);   // exact range, automatic fitting off for y
    void _apply_auto_fit();                    // fits the axes whose automatic fitting is on
    void _fit_view();                          // fits both axes and turns automatic fitting on

    // --- drawings ---
    void _build_sld_data();                    // sld_overview_plot.cpp
    void _draw_sld_plot();                     // sld_overview_plot.cpp
    void _draw_contrast_plot();                // contrast_plot.cpp
    void _update_drag_match();                 // contrast_plot.cpp
    void _draw_pair_bar_plot(const PairBarRecord& r, const QString& title);   // pair_bar_plot.cpp
    void _draw_bilayer_plot();                 // pair_bar_plot.cpp
    void _draw_blend_plot();                   // pair_bar_plot.cpp
    void _draw_spin_contrast_plot();           // spin_contrast_plot.cpp

    // --- keyboard focus order (focus_order.cpp) ---
    void _set_tab_chain(const QList<QWidget*>& widgets);
    void _configure_focus_traversal();

public slots:
    void _redraw();
    void _on_search_highlight(const QStringList& symbols);
    void _show_theory();
    void _show_instructions();
    void _show_about();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _build_frame();
    void _build_panels();
    void _connect_panels();
    void _build_plot();
    void _create_crosshair();
    void _fit_axis(bool horizontal);
    void _on_axis_range_changed(bool horizontal);
    void _show_missing_page(const QString& file_name);
    void _open_help_page(const QString& file_name);

    QCPTextElement* _title = nullptr;
    QCPLayer* _crosshair_layer = nullptr;
    // Last crosshair state, so that the crosshair can be put back with it
    // even if its items were taken off the plot.
    double _cross_x = 0.0;
    double _cross_y = 0.0;
    QString _cross_text;
    // True while the window itself fits the view, so that the range change
    // is not taken for the user's pan or zoom.
    bool _fitting = false;
};
