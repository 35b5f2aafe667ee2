#pragma once
// The interactive plot that every drawing paints on: the plotting widget, the
// plot theme, the crosshair with its coordinate readout, labels that keep their
// place through pan and zoom, and the range policy.
//
// Ownership: the canvas is a widget that owns its QCustomPlot (a child laid out
// to fill it), the crosshair items and the objects a drawing hands it with
// adopt(). A drawing starts with begin_drawing(), which removes every plottable
// and item of the previous drawing (the crosshair stays; text items are kept
// hidden for the new drawing to take up again) and deletes the adopted
// objects, and ends with finish_drawing(), which deletes the text items it did
// not take up. Drawings are free functions
// (one file each, in this folder) that take the canvas and the record they draw.
//
// Range policy: each kind of drawing keeps its own view. Per kind and axis the
// range is fitted to the data automatically until the user pans or zooms that
// axis or the drawing sets a fixed range; a double-click fits the current
// drawing again. Switching to another kind shows that kind's last view.
//
// Kept drawings: the redraw dispatch leaves the key of a drawing it built
// (its kind and a copy of the record it drew) with the canvas. While the
// canvas still shows that drawing under the same title suffix, a redraw of
// an equal record can keep the plot as it is: items, legend and view.
//
// Right axis: a drawing may show a second value axis on the right with a
// range of its own (set_right_axis); every drawing starts without it. The
// wheel or a drag over the right axis zooms or pans that axis alone, and the
// kind's view keeps the user's range of it as it keeps the other two.
#include <QColor>
#include <QFont>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>

class QCustomPlot;
class QCPItemStraightLine;
class QCPItemText;
class QCPLayer;
class QCPRange;
class QCPTextElement;
class StaticTextItem;
class QMouseEvent;

// The kinds of drawing, each with a view of its own.
enum class DrawingKind { Overview, Contrast, PairBars, SpinMap, Transmission, Biomolecule, Reflectivity };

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

class PlotCanvas : public QWidget {
    Q_OBJECT

public:
    explicit PlotCanvas(QWidget* parent = nullptr);
    ~PlotCanvas() override;

    QCustomPlot* plot() const { return plot_; }

    // The fixed plot theme: key -> colour, the same at every call.
    static QMap<QString, QColor> theme_colors();
    // Applies the theme to the widget, the axes, the crosshair and the legend.
    void apply_theme();

    // --- the common start and end of a drawing ---
    // Removes the previous drawing (plottables, items other than the crosshair,
    // adopted objects, dynamic labels, legend entries), puts both axes back to
    // ticks and tick values and switches to the view of `kind`. Returns the
    // theme colours.
    QMap<QString, QColor> begin_drawing(DrawingKind kind);
    // Hides an empty legend, fits the axes whose automatic fitting is on,
    // positions the dynamic labels and queues a replot.
    void finish_drawing();
    DrawingKind kind() const { return kind_; }
    // The object is deleted at the next begin_drawing() or with the canvas,
    // while the plot is still whole (a drag line takes its item off the plot).
    void adopt(QObject* object);

    void set_title(const QString& title);
    QString title() const;   // as set (with the suffix), whatever the wrapping on screen
    // Text added to every title from now on, e.g. the wavelength the drawings
    // were computed at; the current title takes it at once.
    void set_title_suffix(const QString& suffix);
    const QString& title_suffix() const { return title_suffix_; }
    // Axis titles; a non-empty unit is shown after the title in parentheses.
    void set_axis_titles(const QString& bottom, const QString& bottom_unit, const QString& left,
                         const QString& left_unit);
    // A text item in font "Sans" at the given size, anchored at (ax, ay) as
    // fractions of its bounding box from the top-left corner.
    QCPItemText* add_text_item(const QString& text, const QColor& color, int point_size, double ax, double ay,
                               bool bold = false);
    // A text that stays at (x_frac, y_frac) of the plot area, anchored at
    // (ax, ay) of its box, and breaks between words to the plot area's width
    // whenever the plot changes size (a note, not a label of a point).
    QCPItemText* add_note_item(const QString& text, const QColor& color, int point_size, double x_frac,
                               double y_frac, double ax, double ay);
    // The text of a note as set, whatever its line breaks on screen.
    QString note_text(const QCPItemText* item) const;

    // --- dynamic labels ---
    void clear_dynamic_labels();
    void register_data_label(QCPItemText* item, double x, double y, double dx_frac = 0.0, double dy_frac = 0.0);
    void register_view_label(QCPItemText* item, double x_frac, double y_frac, double dx_frac = 0.0,
                             double dy_frac = 0.0);
    void update_dynamic_label_positions();
    const QVector<DynamicLabel>& dynamic_labels() const { return labels_; }

    // --- range policy of the current kind of drawing ---
    void set_x_range(double lo, double hi);   // exact range, automatic fitting off for x
    void set_y_range(double lo, double hi);   // exact range, automatic fitting off for y
    bool auto_fit_x() const;
    bool auto_fit_y() const;
    // Shows the right axis with that title and the range lo..hi, unless the
    // user has panned or zoomed it in this kind's view (then that range
    // stays); a double-click puts lo..hi back.
    void set_right_axis(const QString& title, double lo, double hi);
    bool right_axis_visible() const;
    bool auto_fit_right() const;
    // Puts the legend in one row below the plot (true), where it hides no
    // line of a drawing whose lines fill the whole frame, or back in the plot
    // area's top-left corner (false, where every drawing starts).
    void set_legend_below(bool below);
    // Below the plot, the legend takes as many entries in a row as fit whole
    // at the plot's width and wraps the rest into further rows; true when
    // that changed the rows.
    bool wrap_legend();
    bool legend_below() const { return legend_below_; }
    void apply_auto_fit();                    // fits the axes whose automatic fitting is on
    void fit_view();                          // fits both axes, automatic fitting on again

    // --- the drawing on the canvas ---
    // True while the canvas shows the drawing of `kind` that was built from a
    // record equal to `record`, under the current title suffix.
    template <class Record>
    bool shows(DrawingKind kind, const Record& record) const {
        return shown_ && shown_->kind == kind && kind_ == kind && shown_->title_suffix == title_suffix_ &&
               *shown_->type == typeid(Record) && *static_cast<const Record*>(shown_->record.get()) == record;
    }
    // Records that the drawing just built shows `record`; the next
    // begin_drawing() forgets it.
    template <class Record>
    void set_shown(DrawingKind kind, Record record) {
        shown_ = Shown{kind, title_suffix_, std::make_shared<const Record>(std::move(record)), &typeid(Record)};
    }

    // --- crosshair: two dashed lines and the readout, kept for the canvas's life ---
    QCPItemStraightLine* vline() const { return vline_; }
    QCPItemStraightLine* hline() const { return hline_; }
    QCPItemText* coord_label() const { return coord_label_; }
    // Puts the crosshair back on the plot if something took its items off.
    void restore_crosshair();
    bool crosshair_visible() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct View {
        bool auto_x = true;
        bool auto_y = true;
        bool has_x = false;
        bool has_y = false;
        double x_lo = 0.0, x_hi = 1.0, y_lo = 0.0, y_hi = 1.0;
        bool auto_right = true;                  // the drawing's range of the right axis
        bool has_right = false;
        double right_lo = 0.0, right_hi = 1.0;   // the right axis's range as last set or chosen
    };
    // Where the pointer is: over the left axis, the bottom axis, the right
    // axis (when shown) or anywhere else (the plot area, the title).
    enum class Region { LeftAxis, BottomAxis, RightAxis, Area };

    struct Shown {
        DrawingKind kind = DrawingKind::Overview;
        QString title_suffix;
        std::shared_ptr<const void> record;
        const std::type_info* type = nullptr;
    };

    View& view() { return views_[static_cast<std::size_t>(kind_)]; }
    const View& view() const { return views_[static_cast<std::size_t>(kind_)]; }
    static void place_label(const DynamicLabel& label, const QCPRange& xr, const QCPRange& yr);
    void create_crosshair();
    void fit_title();
    // The width a note may take: the plot area's, less a margin.
    int note_width() const;
    void wrap_notes();
    void set_crosshair_visible(bool visible, bool repaint = true);
    void on_mouse_moved(QMouseEvent* event);
    void on_axis_range_changed(bool horizontal);
    void on_right_range_changed();
    void fit_axis(bool horizontal);
    Region region_at(const QPointF& pos) const;
    // Points the wheel's zoom or the drag's pan at the axes that a step at
    // this widget position acts on: the axis under the pointer alone, or the
    // bottom and left axes over the plot area.
    void aim_interaction(const QPointF& pos, bool zoom);

    QCustomPlot* plot_ = nullptr;
    QCPTextElement* title_ = nullptr;
    QString full_title_;
    QString title_base_;
    QString title_suffix_;   // the title as set; title_ shows it wrapped to the plot's width
    QCPLayer* crosshair_layer_ = nullptr;
    QCPItemStraightLine* vline_ = nullptr;
    QCPItemStraightLine* hline_ = nullptr;
    QCPItemText* coord_label_ = nullptr;
    double cross_x_ = 0.0;
    double cross_y_ = 0.0;
    QString cross_text_;
    QVector<DynamicLabel> labels_;
    struct Note {
        QCPItemText* item = nullptr;
        QString text;
    };
    QVector<Note> notes_;   // of the current drawing
    QList<QPointer<QObject>> adopted_;
    // Text items of the previous drawing, hidden, that the drawing being
    // built takes up again instead of making new ones (making and deleting
    // hundreds of items is much of the cost of a redraw); what it leaves is
    // deleted when it finishes.
    QList<StaticTextItem*> spare_texts_;
    std::optional<QFont> label_font_;   // the font of the last label made
    std::array<View, 7> views_{};
    bool legend_below_ = false;
    std::optional<Shown> shown_;
    double right_lo_ = 0.0;   // the current drawing's range of the right axis
    double right_hi_ = 1.0;
    DrawingKind kind_ = DrawingKind::Overview;
    // True while the canvas itself sets a range (fitting, or restoring a kind's
    // view), so that the change is not taken for the user's pan or zoom.
    bool setting_range_ = false;
};
