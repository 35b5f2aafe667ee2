#pragma once
// Tab 7: spin-up against spin-down contrast of all element pairs and a custom pair.
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

#include "quarnel/core/spin.h"
#include "quarnel/gui/plot/plot_records.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

class SpinContrastTab : public QWidget {
    Q_OBJECT

public:
    explicit SpinContrastTab(QWidget* parent = nullptr);

    std::optional<SpinPlotRecord> pair_data;
    QComboBox* filter_combo = nullptr;
    QLineEdit* threshold_edit = nullptr;
    QLineEdit* custom_a_formula = nullptr;
    QLineEdit* custom_a_density = nullptr;
    QLineEdit* custom_a_moment = nullptr;
    QLineEdit* custom_b_formula = nullptr;
    QLineEdit* custom_b_density = nullptr;
    QLineEdit* custom_b_moment = nullptr;
    QPushButton* calc_btn = nullptr;
    QPushButton* clear_custom_btn = nullptr;
    QTextEdit* result_text = nullptr;

    // (custom marker, message): at most one holds a value.
    std::pair<std::optional<spin::CustomMarker>, std::optional<QString>> _compute_custom_marker();

signals:
    void plot_changed();

public slots:
    void _on_compute();
    void _on_clear_custom();
};
