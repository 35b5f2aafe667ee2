#pragma once
// Tab 7: spin-up against spin-down contrast of all element pairs and a custom pair.
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

#include "quarnel/core/probe.h"
#include "quarnel/core/spin.h"
#include "quarnel/gui/plot/plot_records.h"

#include "quarnel/core/constants.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

class SpinContrastTab : public QWidget {
    Q_OBJECT

public:
    // The program's probe. Spin channels exist for neutrons only: under X-rays
    // the inputs are disabled and a note says why, and the record computed
    // with neutrons stays for when they are chosen again; a new neutron
    // wavelength computes a held record again there.
    void set_probe(const physics::Probe& probe);
    const physics::Probe& probe() const { return probe_; }
    explicit SpinContrastTab(QWidget* parent = nullptr);

    // The spin contrasts of the element pairs and the custom pair, as last computed.
    const std::optional<SpinPlotRecord>& pair_data() const { return pair_data_; }
    QList<QWidget*> focus_chain() const;
    QList<QWidget*> result_areas() const;

    // (custom marker, message): at most one holds a value.
    std::pair<std::optional<spin::CustomMarker>, std::optional<QString>> _compute_custom_marker();

signals:
    void plot_changed();

public slots:
    void _on_compute();
    void _on_clear_custom();

private:
    std::optional<SpinPlotRecord> pair_data_;
    QComboBox* filter_combo_ = nullptr;
    QLineEdit* threshold_edit_ = nullptr;
    QLineEdit* custom_a_formula_ = nullptr;
    QLineEdit* custom_a_density_ = nullptr;
    QLineEdit* custom_a_moment_ = nullptr;
    QLineEdit* custom_b_formula_ = nullptr;
    QLineEdit* custom_b_density_ = nullptr;
    QLineEdit* custom_b_moment_ = nullptr;
    QPushButton* calc_btn_ = nullptr;
    QPushButton* clear_custom_btn_ = nullptr;
    QTextEdit* result_text_ = nullptr;
    physics::Probe probe_;
    double wavelength_ = physics::DEFAULT_WAVELENGTH;   // Å, the last neutron wavelength
    QLabel* xray_note_ = nullptr;
};
