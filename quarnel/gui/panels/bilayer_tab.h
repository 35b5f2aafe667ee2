#pragma once
// Tab 4: SLD contrast of two layers.
#include <QList>
#include <QWidget>

#include <optional>

#include "quarnel/core/probe.h"
#include "quarnel/core/bilayer.h"

#include "quarnel/core/constants.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

class BilayerTab : public QWidget {
    Q_OBJECT

public:
    // The probe (neutrons at a wavelength, or X-rays at an energy) of every
    // SLD this panel shows; a panel holding a result computes it again for
    // the new probe.
    void set_probe(const physics::Probe& probe);
    const physics::Probe& probe() const { return probe_; }
    explicit BilayerTab(QWidget* parent = nullptr);

    // The last calculated contrast of the two layers, if any.
    const std::optional<bilayer::BilayerResult>& bilayer_result() const { return bilayer_result_; }
    QList<QWidget*> focus_chain() const;
    QList<QWidget*> result_areas() const;

signals:
    void plot_changed();

public slots:
    void _on_preset_changed(int index);
    void _on_calculate();
    void _on_clear();

private:
    std::optional<bilayer::BilayerResult> bilayer_result_;
    QComboBox* preset_combo_ = nullptr;
    QLineEdit* l1_formula_ = nullptr;
    QLineEdit* l1_density_ = nullptr;
    QLineEdit* l1_moment_ = nullptr;
    QLineEdit* l2_formula_ = nullptr;
    QLineEdit* l2_density_ = nullptr;
    QPushButton* calc_btn_ = nullptr;
    QPushButton* clear_btn_ = nullptr;
    QTextEdit* result_text_ = nullptr;
    physics::Probe probe_;
};
