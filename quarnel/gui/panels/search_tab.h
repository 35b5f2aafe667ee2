#pragma once
// Tab 2: elements whose SLD part lies in a range.
#include <QList>
#include <QStringList>
#include <QWidget>

#include "quarnel/core/constants.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

class SearchTab : public QWidget {
    Q_OBJECT

public:
    // The neutron wavelength (Å) of every SLD this panel shows; a panel holding
    // a result computes it again at the new wavelength.
    void set_wavelength(double wavelength);
    double wavelength() const { return wavelength_; }
    explicit SearchTab(QWidget* parent = nullptr);

    // Symbols of the elements the last search found, in the order shown.
    const QStringList& matched_symbols() const { return matched_symbols_; }
    QList<QWidget*> focus_chain() const;
    QList<QWidget*> result_areas() const;

signals:
    void highlight_changed(const QStringList& symbols);

public slots:
    void _on_search();
    void _on_clear();

private:
    QLineEdit* min_edit_ = nullptr;
    QLineEdit* max_edit_ = nullptr;
    QComboBox* comp_combo_ = nullptr;
    QComboBox* sort_combo_ = nullptr;
    QPushButton* search_btn_ = nullptr;
    QPushButton* clear_btn_ = nullptr;
    QTextEdit* result_text_ = nullptr;
    QStringList matched_symbols_;
    double wavelength_ = physics::DEFAULT_WAVELENGTH;
};
