#pragma once
// Tab 6: two-sided blend explored with sliders, recomputed on every change.
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <tuple>

#include "quarnel/core/probe.h"
#include "quarnel/core/blend.h"
#include "quarnel/gui/panels/panel_utils.h"

#include "quarnel/core/constants.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTextEdit;

class BlendExplorerTab : public QWidget {
    Q_OBJECT

public:
    // The probe (neutrons at a wavelength, or X-rays at an energy) of every
    // SLD this panel shows; a panel holding a result computes it again for
    // the new probe.
    void set_probe(const physics::Probe& probe);
    const physics::Probe& probe() const { return probe_; }
    explicit BlendExplorerTab(QWidget* parent = nullptr);

    // The blend of the current field and slider values, or no value while they
    // give none.
    const std::optional<blend::BlendResult>& blend_result() const { return blend_result_; }
    QList<QWidget*> focus_chain() const;
    QList<QWidget*> result_areas() const;

    std::tuple<QSlider*, QLabel*, QWidget*> _make_percent_slider(int value);
    std::tuple<QSlider*, QLabel*, QWidget*> _make_fraction_slider(int value);
    static QString _scaled_label(const QSlider* slider, const QString& bulk_text, const QString& units);
    void _refresh_slider_labels();

signals:
    void plot_changed();

public slots:
    void _on_params_changed();
    void _on_link_toggled(bool checked);
    void _on_x_slider_changed(int value);
    void _on_y_slider_changed(int value);
    void _on_clear_fields();

private:
    std::optional<blend::BlendResult> blend_result_;
    MaterialEdits a_;   // material A and its additive (C)
    MaterialEdits b_;   // material B and its additive (D)
    QSlider* a_density_scale_ = nullptr;
    QSlider* b_density_scale_ = nullptr;
    QSlider* c_density_scale_ = nullptr;
    QSlider* d_density_scale_ = nullptr;
    QSlider* a_moment_scale_ = nullptr;
    QLabel* a_density_scale_val_ = nullptr;
    QLabel* b_density_scale_val_ = nullptr;
    QLabel* c_density_scale_val_ = nullptr;
    QLabel* d_density_scale_val_ = nullptr;
    QLabel* a_moment_scale_val_ = nullptr;
    QSlider* x_slider_ = nullptr;
    QSlider* y_slider_ = nullptr;
    QLabel* x_slider_val_ = nullptr;
    QLabel* y_slider_val_ = nullptr;
    QCheckBox* link_xy_check_ = nullptr;
    QPushButton* clear_fields_btn_ = nullptr;
    QLabel* info_label_ = nullptr;
    QTextEdit* result_text_ = nullptr;
    physics::Probe probe_;
};
