#pragma once
// Tab 8: how much of the beam a slab of a material lets through over a band of
// wavelengths, with its SLDs there, penetration depths, the program's
// wavelength marked and warnings for resonances and hydrogen.
//
// The panel keeps the record it last computed and the inputs it came from;
// set_wavelength recomputes it from those inputs at the program's new
// wavelength. A failed calculation leaves the earlier record in place, except
// one at a new wavelength, which drops it (it would show the old wavelength).
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

#include "quarnel/core/elements.h"
#include "quarnel/gui/plot/plot_records.h"

class QLineEdit;
class QPushButton;
class QTextEdit;

class TransmissionTab : public QWidget {
    Q_OBJECT

public:
    // Number of wavelengths over the band.
    static constexpr int BAND_POINTS = 2000;
    // The band's ends may lie from this wavelength up to the next, Å.
    static constexpr double BAND_MIN = 0.1;
    static constexpr double BAND_MAX = 100.0;

    explicit TransmissionTab(QWidget* parent = nullptr);

    // The last computed record; no value before the first computation and after "Clear".
    const std::optional<TransmissionRecord>& transmission_record() const { return record_; }
    QList<QWidget*> focus_chain() const;
    QList<QWidget*> result_areas() const;

    // The program's wavelength (Å, finite and above 0; anything else is
    // ignored). With a record, recomputes it there and emits plot_changed.
    void set_wavelength(double wavelength_angstrom);
    double wavelength() const { return wavelength_; }

signals:
    void plot_changed();

public slots:
    void _on_compute();
    void _on_clear();

private:
    // What a record is computed from, as the fields held it.
    struct Inputs {
        QString material;
        elements::ParsedFormula formula;
        double density = 0.0;        // g/cm³
        double thickness_mm = 0.0;
        double band_from = 0.0;      // Å
        double band_to = 0.0;
    };

    // The inputs from the fields, or the message that refuses them.
    std::optional<Inputs> read_inputs(QString& message) const;
    // Computes the record and the report at the program's wavelength and shows
    // them; on a failure shows the message and returns false.
    bool compute(const Inputs& inputs);

    std::optional<TransmissionRecord> record_;
    std::optional<Inputs> inputs_;
    double wavelength_ = physics::DEFAULT_WAVELENGTH;
    QLineEdit* formula_edit_ = nullptr;
    QLineEdit* density_edit_ = nullptr;
    QLineEdit* thickness_edit_ = nullptr;
    QLineEdit* band_from_edit_ = nullptr;
    QLineEdit* band_to_edit_ = nullptr;
    QPushButton* calc_btn_ = nullptr;
    QPushButton* clear_btn_ = nullptr;
    QTextEdit* result_text_ = nullptr;
};
