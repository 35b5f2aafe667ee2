#pragma once
// Tab 0: element and isotope browser, and the compound SLD calculator.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include "quarnel/core/materials.h"

#include <optional>

#include "quarnel/core/probe.h"
#include "quarnel/core/elements.h"
#include "quarnel/gui/plot/plot_records.h"

#include "quarnel/core/physics.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

class ElementsCompoundsTab : public QWidget {
    Q_OBJECT

public:
    // The probe (neutrons at a wavelength, or X-rays at an energy) of every
    // SLD this panel shows; a panel holding a result computes it again for
    // the new probe.
    void set_probe(const physics::Probe& probe);
    const physics::Probe& probe() const { return probe_; }
    explicit ElementsCompoundsTab(QWidget* parent = nullptr);

    // The selected element or isotope as (real SLD, imaginary SLD, label), or
    // no value when it has no SLD.
    std::optional<PlotPoint> current_plot_selection() const;
    // The compounds added to the plot, in the order they were calculated.
    const QVector<PlotPoint>& compound_points() const { return compound_points_; }
    // The formula whose estimates the density and moment fields hold.
    const QString& last_compound_formula() const { return last_compound_formula_; }
    QList<QWidget*> focus_chain() const;
    QList<QWidget*> result_areas() const;

    void init_selection();
    void _populate_isotopes(const elements::Element& element);

protected:
    bool event(QEvent* event) override;

signals:
    void selection_changed();
    void plot_changed();

public slots:
    void _on_element_changed(int index);
    void _on_isotope_changed(int index);
    void _on_formula_changed(const QString& text);
    void _on_formula_edit_finished();
    void _on_calc_compound();
    void _on_clear_compounds();

private:
    // What a compound was computed from, so that it can be computed again at
    // another wavelength.
    struct CompoundInput {
        QString formula;
        double density = 0.0;
        double moment = 0.0;
        physics::ResolvedDensity density_used;     // the density with its source, for the report
    };
    void _show_details();
    // The details and the compound report of a probe change: written at once
    // while the panel shows (or stands alone), else when it is next shown.
    void _write_probe_texts();
    bool probe_texts_stale_ = false;
    void _on_thickness_changed();
    // The absorption lines of a material for the slab thickness in the field.
    QStringList _absorption_report(const elements::ParsedFormula& formula, double density) const;
    // The compound's neutron SLDs (with absorption) and X-ray SLDs.
    QString _compound_report(const CompoundInput& input) const;
    QVector<CompoundInput> compound_inputs_;

    QComboBox* combo_ = nullptr;
    QComboBox* iso_combo_ = nullptr;
    QLineEdit* thickness_edit_ = nullptr;
    QTextEdit* info_text_ = nullptr;
    QLineEdit* formula_edit_ = nullptr;
    QLineEdit* density_edit_ = nullptr;
    QLineEdit* moment_edit_ = nullptr;
    QPushButton* calc_btn_ = nullptr;
    QPushButton* clear_btn_ = nullptr;
    QLabel* compound_info_ = nullptr;
    QVector<PlotPoint> compound_points_;
    QString last_compound_formula_;
    physics::Probe probe_;                                       // the program's probe
    double wavelength_ = physics::DEFAULT_WAVELENGTH;             // Å, the last neutron wavelength
    physics::Probe xray_probe_ = physics::Probe::default_xrays();  // the last X-ray probe
};
