#pragma once
// Tab 0: element and isotope browser, and the compound SLD calculator.
#include <QString>
#include <QVector>
#include <QWidget>

#include <optional>

#include "quarnel/core/elements.h"
#include "quarnel/gui/plot/plot_records.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

class ElementsCompoundsTab : public QWidget {
    Q_OBJECT

public:
    explicit ElementsCompoundsTab(QWidget* parent = nullptr);

    // The selected element or isotope as (real SLD, imaginary SLD, label), or
    // no value when it has no SLD.
    std::optional<PlotPoint> current_plot_selection() const;
    void init_selection();
    void _populate_isotopes(const elements::Element& element);

    QComboBox* combo = nullptr;
    QComboBox* iso_combo = nullptr;
    QTextEdit* info_text = nullptr;
    QLineEdit* formula_edit = nullptr;
    QLineEdit* density_edit = nullptr;
    QLineEdit* moment_edit = nullptr;
    QPushButton* calc_btn = nullptr;
    QPushButton* clear_btn = nullptr;
    QLabel* compound_info = nullptr;
    QVector<PlotPoint> compound_points;
    QString _last_compound_formula;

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
};
