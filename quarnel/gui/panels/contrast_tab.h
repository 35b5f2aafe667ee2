#pragma once
// Tab 5: fractions of additives at which two materials match in SLD.
#include <QWidget>

#include <optional>

#include "quarnel/core/contrast.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

class ContrastTab : public QWidget {
    Q_OBJECT

public:
    explicit ContrastTab(QWidget* parent = nullptr);

    std::optional<contrast::ContrastMatchResult> match_result;
    QLineEdit* a_formula = nullptr;
    QLineEdit* a_density = nullptr;
    QLineEdit* a_moment = nullptr;
    QLineEdit* c_formula = nullptr;
    QLineEdit* c_density = nullptr;
    QLineEdit* b_formula = nullptr;
    QLineEdit* b_density = nullptr;
    QLineEdit* d_formula = nullptr;
    QLineEdit* d_density = nullptr;
    QComboBox* model_combo = nullptr;
    QComboBox* spin_combo = nullptr;
    QPushButton* find_btn = nullptr;
    QPushButton* clear_btn = nullptr;
    QTextEdit* result_text = nullptr;

signals:
    void plot_changed();

public slots:
    void _on_find_match();
    void _on_clear();
};
