#pragma once
// Tab 1: SLD along a composition scan between two components.
#include <QList>
#include <QVector>
#include <QWidget>

#include <optional>

#include "quarnel/core/materials.h"

#include "quarnel/core/probe.h"
#include "quarnel/gui/plot/plot_records.h"

#include "quarnel/core/constants.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TextTableView;

class CompositionScanTab : public QWidget {
    Q_OBJECT

public:
    // The probe (neutrons at a wavelength, or X-rays at an energy) of every
    // SLD this panel shows; a panel holding a result computes it again for
    // the new probe.
    void set_probe(const physics::Probe& probe);
    const physics::Probe& probe() const { return probe_; }
    explicit CompositionScanTab(QWidget* parent = nullptr);

    // The scans on the plot, in the order they were run.
    const QVector<ScanCurve>& scan_curves() const { return scan_curves_; }
    QList<QWidget*> focus_chain() const;
    QList<QWidget*> result_areas() const;

signals:
    void plot_changed();

public slots:
    void _update_formula_preview();
    void _on_preset_changed(int index);
    void _on_scan();
    void _on_clear_scans();

private:
    // The field texts a scan was made from (label: the preset's name, or empty).
    struct ScanFields {
        QString a, b, d0, d1, steps, label;
        // The densities the fields held (read_density_field): no value for a
        // blank or unreadable field.
        std::optional<physics::ResolvedDensity> d0_density, d1_density;
    };
    // Runs one scan; replace >= 0 puts it in place of that curve, -1 adds it.
    void _scan(const ScanFields& fields, qsizetype replace);
    QVector<ScanFields> scan_fields_;

    QVector<ScanCurve> scan_curves_;
    QComboBox* preset_combo_ = nullptr;
    QLineEdit* comp_a_edit_ = nullptr;
    QLineEdit* comp_b_edit_ = nullptr;
    QLineEdit* steps_edit_ = nullptr;
    QLineEdit* d1_edit_ = nullptr;
    QLineEdit* d0_edit_ = nullptr;
    QLabel* formula_preview_ = nullptr;
    QPushButton* scan_btn_ = nullptr;
    QPushButton* clear_btn_ = nullptr;
    QLabel* scan_info_ = nullptr;
    TextTableView* scan_table_text_ = nullptr;
    physics::Probe probe_;
};
