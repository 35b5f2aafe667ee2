#pragma once
// Tab 4: SLD contrast of two layers.
#include <QWidget>

#include <optional>

#include "quarnel/core/bilayer.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

class BilayerTab : public QWidget {
    Q_OBJECT

public:
    explicit BilayerTab(QWidget* parent = nullptr);

    std::optional<bilayer::BilayerResult> bilayer_result;
    QComboBox* preset_combo = nullptr;
    QLineEdit* l1_formula = nullptr;
    QLineEdit* l1_density = nullptr;
    QLineEdit* l1_moment = nullptr;
    QLineEdit* l2_formula = nullptr;
    QLineEdit* l2_density = nullptr;
    QPushButton* calc_btn = nullptr;
    QPushButton* clear_btn = nullptr;
    QTextEdit* result_text = nullptr;

signals:
    void plot_changed();

public slots:
    void _on_preset_changed(int index);
    void _on_calculate();
    void _on_clear();
};
