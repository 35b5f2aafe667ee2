#pragma once
// Tab 10: the specular reflectivity of a layer stack in every chosen contrast.
// The layer table holds the fronting medium (first row), the layers and the
// backing medium (last row); a layer is a material (formula or library name
// with a density; blank: the material's own) or an SLD pair "SLD, iSLD", with
// its thickness, roughness (of the interface above it), a volume fraction of
// solvent, and for polarised neutrons a moment (μB per formula unit, or ρM for
// an SLD pair) and an in-plane angle θM. Each checked contrast (H2O, D2O,
// CMSi, a chosen % D2O) is a curve; a polarised stack gives the four spin
// channels per contrast. The record feeds the reflectivity drawing (R, R·Q⁴
// or the SLD profiles).
//
// Everything is computed as the user types. The materials' SLDs are computed
// once per change of the table or the probe; a thickness, roughness or
// solvent step and a % D2O step only rebuild the slabs and run the kernel.
// While the user steps a spin box or drags the % D2O slider, the curves are
// the exact ones; the instrument's resolution is applied when the steps stop
// (SETTLE_MS after the last one), with the report, so that every step
// redraws at once.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

#include "quarnel/core/layer_stack.h"
#include "quarnel/core/probe.h"
#include "quarnel/gui/plot/plot_records.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTableWidget;
class QTextEdit;
class QTimer;

class ReflectivityTab : public QWidget {
    Q_OBJECT

public:
    // Columns of the layer table.
    enum Column {
        NameColumn,
        MaterialColumn,
        DensityColumn,
        ThicknessColumn,
        RoughnessColumn,
        SolventColumn,
        MomentColumn,
        ThetaColumn,
        ColumnCount
    };
    // The largest stack or data file the panel opens.
    static constexpr qint64 MAX_FILE_BYTES = 16LL * 1024 * 1024;
    // Quiet time after the last spin or slider step before the resolution is applied.
    static constexpr int SETTLE_MS = 250;

    // One row of the table as typed.
    struct RowText {
        QString name;
        QString material;   // formula, library name, or "SLD" / "SLD, iSLD"
        QString density;    // g/cm³; blank: the material's own
        double thickness = 0.0;
        double roughness = 0.0;
        double solvent = 0.0;
        QString moment;     // μB per formula unit (material) or ρM (SLD pair); blank: not magnetic
        QString theta;      // degrees; blank: 90
    };

    explicit ReflectivityTab(QWidget* parent = nullptr);

    // The record of the last computation; no value while nothing could be computed.
    const std::optional<ReflectivityRecord>& reflectivity_record() const { return record_; }
    // The stack of the table as last read without error.
    const reflectivity::Stack& stack() const { return stack_; }
    // The contrasts of the curves, in curve order.
    const std::vector<reflectivity::Contrast>& contrasts() const { return contrasts_; }
    // The Q values of the curves.
    const std::vector<double>& q() const { return q_; }

    // The table's rows, and a new table from rows (at least two: the media).
    std::vector<RowText> rows() const;
    void set_rows(const std::vector<RowText>& rows);
    // Reads a stack file into the table; an empty text on success, else the reason.
    QString open_stack(const QString& path);
    // Writes the table's stack as a stack file; an empty text on success, else the reason.
    QString save_stack(const QString& path);
    // Takes the curves' Q values (and, from a fourth column, the resolution
    // of each point) from a data file instead of the range; an empty text on
    // success, else the reason, and the Q values stay as they were.
    QString open_q_file(const QString& path);
    // The curves' Q values from the range fields again.
    void use_q_range();
    // The Q values come from a file.
    bool q_from_file() const { return q_file_.has_value(); }
    // The spin boxes of a row's thickness, roughness and solvent fraction.
    QDoubleSpinBox* spin_box(int row, Column column) const;
    // Chooses a D2O percentage for the "% D2O" contrast (clamped to 0–100).
    void set_percent(double percent);
    // Ends a drag now: the resolution applied to curves it left exact, the report shown.
    void settle();

    // The lines the provenance of an export adds: probe, stack, contrasts, instrument.
    QStringList provenance_lines() const;

    QList<QWidget*> focus_chain() const;
    QList<QWidget*> result_areas() const;

    void set_probe(const physics::Probe& probe);
    const physics::Probe& probe() const { return probe_; }

    // The widgets, for the window's tests and its inputs list.
    QTableWidget* layer_table = nullptr;
    QPushButton* add_btn = nullptr;
    QPushButton* remove_btn = nullptr;
    QPushButton* up_btn = nullptr;
    QPushButton* down_btn = nullptr;
    QPushButton* open_btn = nullptr;
    QPushButton* save_btn = nullptr;
    QCheckBox* h2o_check = nullptr;
    QCheckBox* d2o_check = nullptr;
    QCheckBox* cmsi_check = nullptr;
    QCheckBox* percent_check = nullptr;
    QLineEdit* percent_edit = nullptr;
    QSlider* percent_slider = nullptr;
    QLineEdit* qmin_edit = nullptr;
    QLineEdit* qmax_edit = nullptr;
    QLineEdit* points_edit = nullptr;
    QLineEdit* dq_edit = nullptr;
    QLineEdit* scale_edit = nullptr;
    QLineEdit* background_edit = nullptr;
    QPushButton* q_file_btn = nullptr;
    QPushButton* q_range_btn = nullptr;
    QLabel* q_source_label = nullptr;
    QComboBox* view_combo = nullptr;
    QCheckBox* pp_check = nullptr;
    QCheckBox* mm_check = nullptr;
    QCheckBox* spin_flip_check = nullptr;
    QTextEdit* result_text = nullptr;

signals:
    // The record changed: the drawing must be built again.
    void plot_changed();

private:
    void on_add();
    void on_remove();
    void on_move(int by);
    void on_open();
    void on_save();
    void on_open_q_file();
    // The range fields and the note under them for where Q comes from.
    void show_q_source();
    // A thickness, roughness or solvent step: the slabs change, the SLDs do not.
    void on_spin_step(int row, Column column, double value);
    // Reads the table into the stack and computes the materials' SLDs, then the
    // curves; `dragging` as for recurve (a row added, removed or moved: the
    // resolution follows when such edits stop).
    void restack(bool dragging = false);
    // Reads the instrument fields; false with the reasons kept when one is refused.
    bool read_instrument();
    // The curves and profiles of every contrast; exact ones when `dragging`
    // (the resolution follows when the steps stop).
    void recurve(bool dragging);
    void show_report();
    void show_text(const QString& text);
    void fill_row(int row, const RowText& text);
    void label_rows();

    physics::Probe probe_ = physics::Probe::neutrons();
    reflectivity::Stack stack_;
    std::optional<reflectivity::ResolvedStack> resolved_;
    std::vector<QString> density_notes_;   // per slab: where a blank density came from
    std::vector<reflectivity::Contrast> contrasts_;
    std::vector<reflectivity::Slab> slabs_;          // kept buffers: one contrast's slabs
    std::vector<double> q_;
    // Q values taken from a data file: its name, Q and dQ (1σ per point, or empty).
    struct QValuesFile {
        QString name;
        std::vector<double> q, dq;
    };
    std::optional<QValuesFile> q_file_;
    std::vector<double> channels_[4];
    std::vector<double> depth_, profile_, iprofile_;
    double dq_over_q_ = 0.0;
    double scale_ = 1.0;
    double background_ = 0.0;
    double percent_ = 50.0;
    std::optional<ReflectivityRecord> record_;
    QStringList stack_problems_;
    QStringList instrument_problems_;
    QString curve_problem_;     // why the last curves could not be computed
    QString shown_report_;
    QTimer* settle_timer_ = nullptr;
    bool filling_ = false;
    bool drag_pending_ = false;   // the last computation was a drag step
};
