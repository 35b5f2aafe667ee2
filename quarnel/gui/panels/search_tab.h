#pragma once
// Tab 2: elements whose SLD part lies in a range.
#include <QList>
#include <QStringList>
#include <QWidget>

#include "quarnel/core/probe.h"
#include "quarnel/core/constants.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

class SearchTab : public QWidget {
    Q_OBJECT

public:
    // The probe (neutrons at a wavelength, or X-rays at an energy) of every
    // SLD this panel shows; a panel holding a result computes it again for
    // the new probe.
    void set_probe(const physics::Probe& probe);
    const physics::Probe& probe() const { return probe_; }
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
    physics::Probe probe_;
};
