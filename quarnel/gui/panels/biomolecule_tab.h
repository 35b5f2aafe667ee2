#pragma once
// Tab 9: proteins, DNA and RNA in H2O/D2O mixtures. Sequences or FASTA records
// typed or opened into the sequence box become the components of a complex,
// with chemical formulas added beside them; each component has its copies,
// exchange fraction, deuteration and volume convention in the components
// table. The solvent is H2O/D2O at a chosen D2O percentage with buffer
// additives. The panel reports, per component and for the complex, the
// formula, mass, volume, SLDs in H2O, in D2O and at the chosen percentage, the
// contrast there, the match point and I(0), and the contrast of each
// component where another is matched out; its record feeds the biomolecule
// drawing (SLD or I(0) against %D2O with a line the user drags).
//
// Everything is computed as the user types: the record changes (plot_changed)
// when a sequence, a setting, the solvent or the view changes; the chosen
// percentage alone changes only the report and the drag line
// (percent_changed), so that a drag keeps the drawing. Under X-rays the SLDs
// are X-ray SLDs, with no D2O dependence, and the report says so.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

#include "quarnel/core/biomolecule.h"
#include "quarnel/core/probe.h"
#include "quarnel/gui/plot/plot_records.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTableWidget;
class QTextEdit;

class BiomoleculeTab : public QWidget {
    Q_OBJECT

public:
    // Columns of the components table.
    enum Column { NameColumn, TypeColumn, ResiduesColumn, CopiesColumn, ExchangeColumn, DeuterationColumn, PsvColumn };
    // The largest FASTA file the panel opens.
    static constexpr qint64 MAX_FILE_BYTES = 64LL * 1024 * 1024;

    explicit BiomoleculeTab(QWidget* parent = nullptr);

    // The record of the last computation; no value while nothing could be computed.
    const std::optional<BiomoleculeRecord>& biomolecule_record() const { return record_; }
    // The components of the last computation, in table order.
    const std::vector<biomolecule::Component>& components() const { return components_; }
    // The chosen D2O percentage, 0 to 100.
    double percent() const { return percent_; }
    // Chooses a D2O percentage (clamped to 0–100), as the drag line does:
    // the field, slider and report follow.
    void set_percent(double percent);
    // Reads a FASTA or sequence file into the sequence box; an empty text on
    // success, else the reason it could not be read.
    QString open_fasta(const QString& path);
    // The lines the provenance of an export adds: the solvent, every component
    // with its settings, the match points.
    QStringList provenance_lines() const;

    QList<QWidget*> focus_chain() const;
    QList<QWidget*> result_areas() const;

    void set_probe(const physics::Probe& probe);
    const physics::Probe& probe() const { return probe_; }

    // The widgets, for the window's tests and its inputs list.
    QPlainTextEdit* sequence_edit = nullptr;
    QComboBox* type_combo = nullptr;
    QPushButton* open_btn = nullptr;
    QLineEdit* formula_edit = nullptr;
    QLineEdit* formula_density_edit = nullptr;
    QPushButton* add_formula_btn = nullptr;
    QPushButton* remove_btn = nullptr;
    QTableWidget* components_table = nullptr;
    QLineEdit* percent_edit = nullptr;
    QSlider* percent_slider = nullptr;
    QLineEdit* additives_edit = nullptr;
    QLineEdit* concentration_edit = nullptr;
    QComboBox* view_combo = nullptr;
    QLabel* sequence_hint = nullptr;
    QTextEdit* result_text = nullptr;

signals:
    // The record changed: the drawing must be built again.
    void plot_changed();
    // The chosen percentage changed and nothing else.
    void percent_changed(double percent);

private:
    // What the user set in the table for one row, by the row's key.
    struct RowChoice {
        std::optional<int> copies;
        std::optional<double> exchange;
        std::optional<double> deuteration;
        QString psv;   // blank: residue volumes
    };
    // A component added from a formula.
    struct FormulaRow {
        QString text;
        elements::ParsedFormula formula;
        double density = 0.0;
        QString density_source;
    };
    // One row of the table: a chain of the sequence box or a formula.
    struct Row {
        QString key;
        QString name;
        QString type;
        QString residues;
        biomolecule::Component defaults;   // header settings, else the type's defaults
        bool formula = false;
    };

    void on_sequence_changed();
    void on_add_formula();
    void on_remove();
    void on_open();
    // Reads the sequence box and the formulas into rows; false with the
    // reason under the sequence box when the text cannot be read.
    bool read_rows();
    // Shows the rows in the table, keeping its widgets when the rows are the same.
    void sync_table();
    void on_cell_changed(int row);
    // Computes the components, the record and the report; emits plot_changed
    // when the record changed.
    void recompute();
    // The report for the current components at the chosen percentage.
    void show_report();

    physics::Probe probe_ = physics::Probe::neutrons();
    std::vector<Row> rows_;
    std::vector<FormulaRow> formulas_;
    QMap<QString, RowChoice> choices_;
    std::vector<biomolecule::Component> components_;
    std::vector<QString> volume_notes_;   // per component: how its volume was found
    std::optional<biomolecule::Solvent> solvent_;
    QStringList additive_words_;
    std::optional<BiomoleculeRecord> record_;
    double percent_ = 0.0;
    double concentration_ = 1.0;
    QString input_error_;
    bool syncing_ = false;
};
