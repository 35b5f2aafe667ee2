#pragma once
// Tab 1: SLD along a composition scan between two components.
#include <QVector>
#include <QWidget>

#include "quarnel/gui/plot/plot_records.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

class CompositionScanTab : public QWidget {
    Q_OBJECT

public:
    explicit CompositionScanTab(QWidget* parent = nullptr);

    QVector<ScanCurve> scan_curves;
    QComboBox* preset_combo = nullptr;
    QLineEdit* comp_a_edit = nullptr;
    QLineEdit* comp_b_edit = nullptr;
    QLineEdit* steps_edit = nullptr;
    QLineEdit* d1_edit = nullptr;
    QLineEdit* d0_edit = nullptr;
    QLabel* _formula_preview = nullptr;
    QPushButton* scan_btn = nullptr;
    QPushButton* clear_btn = nullptr;
    QLabel* scan_info = nullptr;
    QTextEdit* scan_table_text = nullptr;

signals:
    void plot_changed();

public slots:
    void _update_formula_preview();
    void _on_preset_changed(int index);
    void _on_scan();
    void _on_clear_scans();
};
