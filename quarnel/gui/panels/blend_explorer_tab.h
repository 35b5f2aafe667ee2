#pragma once
// Tab 6: two-sided blend explored with sliders, recomputed on every change.
#include <QString>
#include <QWidget>

#include <optional>
#include <tuple>

#include "quarnel/core/blend.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTextEdit;

class BlendExplorerTab : public QWidget {
    Q_OBJECT

public:
    explicit BlendExplorerTab(QWidget* parent = nullptr);

    std::optional<blend::BlendResult> blend_result;
    QLineEdit* a_formula = nullptr;
    QLineEdit* a_density = nullptr;
    QLineEdit* a_moment = nullptr;
    QLineEdit* c_formula = nullptr;
    QLineEdit* c_density = nullptr;
    QLineEdit* b_formula = nullptr;
    QLineEdit* b_density = nullptr;
    QLineEdit* d_formula = nullptr;
    QLineEdit* d_density = nullptr;
    QSlider* a_density_scale = nullptr;
    QSlider* b_density_scale = nullptr;
    QSlider* c_density_scale = nullptr;
    QSlider* d_density_scale = nullptr;
    QSlider* a_moment_scale = nullptr;
    QLabel* a_density_scale_val = nullptr;
    QLabel* b_density_scale_val = nullptr;
    QLabel* c_density_scale_val = nullptr;
    QLabel* d_density_scale_val = nullptr;
    QLabel* a_moment_scale_val = nullptr;
    QSlider* x_slider = nullptr;
    QSlider* y_slider = nullptr;
    QLabel* x_slider_val = nullptr;
    QLabel* y_slider_val = nullptr;
    QCheckBox* link_xy_check = nullptr;
    QPushButton* clear_fields_btn = nullptr;
    QLabel* info_label = nullptr;
    QTextEdit* result_text = nullptr;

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
};
