#pragma once
// Tab 5: fractions of additives at which two materials match in SLD.
#include <QList>
#include <QWidget>

#include <optional>

#include "quarnel/core/probe.h"
#include "quarnel/core/contrast.h"
#include "quarnel/gui/panels/panel_utils.h"

#include "quarnel/core/constants.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

class ContrastTab : public QWidget {
    Q_OBJECT

public:
    // The probe (neutrons at a wavelength, or X-rays at an energy) of every
    // SLD this panel shows; a panel holding a result computes it again for
    // the new probe.
    void set_probe(const physics::Probe& probe);
    const physics::Probe& probe() const { return probe_; }
    explicit ContrastTab(QWidget* parent = nullptr);

    // The last found match of the two materials, if any.
    const std::optional<contrast::ContrastMatchResult>& match_result() const { return match_result_; }
    QList<QWidget*> focus_chain() const;
    QList<QWidget*> result_areas() const;

signals:
    void plot_changed();

public slots:
    void _on_find_match();
    void _on_clear();

private:
    std::optional<contrast::ContrastMatchResult> match_result_;
    MaterialEdits a_;   // material A and its additive (C)
    MaterialEdits b_;   // material B and its additive (D)
    QComboBox* model_combo_ = nullptr;
    QComboBox* spin_combo_ = nullptr;
    QPushButton* find_btn_ = nullptr;
    QPushButton* clear_btn_ = nullptr;
    QTextEdit* result_text_ = nullptr;
    physics::Probe probe_;
};
