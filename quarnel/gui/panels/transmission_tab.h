#pragma once
// Tab 8: how much of the beam a slab of a material lets through over a band,
// with its SLDs there and the program's probe marked. With neutrons the band
// is one of wavelengths (Å), with penetration depths and warnings for
// resonances and hydrogen; with X-rays it is one of energies (keV), sampled at
// the tables' energies too so that absorption edges show as steps, with
// attenuation lengths and the edges named.
//
// The panel keeps the record it last computed and the inputs it came from;
// set_probe recomputes it from those inputs for the program's new probe. The
// band fields hold the band of the probe's kind; each kind keeps its own band
// while the other is shown. A failed calculation leaves the earlier record in
// place, except one for a new probe, which drops it (it would show the old
// probe).
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

#include "quarnel/core/elements.h"
#include "quarnel/core/probe.h"
#include "quarnel/gui/plot/plot_records.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

class TransmissionTab : public QWidget {
    Q_OBJECT

public:
    // Number of evenly spaced wavelengths or energies over the band.
    static constexpr int BAND_POINTS = 2000;
    // A neutron band's ends may lie from this wavelength up to the next, Å.
    static constexpr double BAND_MIN = 0.1;
    static constexpr double BAND_MAX = 100.0;
    // An X-ray band's ends may lie from this energy up to the next, keV: every
    // element's factor table covers them.
    static constexpr double XRAY_BAND_MIN = 0.03;
    static constexpr double XRAY_BAND_MAX = 30.0;

    explicit TransmissionTab(QWidget* parent = nullptr);

    // The last computed record; no value before the first computation and after "Clear".
    const std::optional<TransmissionRecord>& transmission_record() const { return record_; }
    QList<QWidget*> focus_chain() const;
    QList<QWidget*> result_areas() const;

    // The program's probe: neutrons at a wavelength or X-rays at an energy
    // (finite and above 0, with a finite wavelength; anything else is
    // ignored). A change of kind shows that kind's band in the band fields.
    // With a record, recomputes it for the probe and emits plot_changed.
    void set_probe(const physics::Probe& probe);
    const physics::Probe& probe() const { return probe_; }

signals:
    void plot_changed();

public slots:
    void _on_compute();
    void _on_clear();

private:
    // A band's two fields as typed.
    struct BandTexts {
        QString from;
        QString to;
    };
    struct Band {
        double from = 0.0;   // Å for neutrons, keV for X-rays
        double to = 0.0;
    };
    // What a record is computed from, as the fields held it.
    struct Inputs {
        QString material;
        elements::ParsedFormula formula;
        double density = 0.0;        // g/cm³
        QString density_source;      // where the density comes from, for the report
        double thickness_mm = 0.0;
        BandTexts neutron_band;
        BandTexts xray_band;
    };

    // The inputs from the fields, or the message that refuses them.
    std::optional<Inputs> read_inputs(QString& message) const;
    // The band of a kind from its texts, or the message that refuses it.
    static std::optional<Band> read_band(bool xray, const BandTexts& texts, QString& message);
    // Computes the record and the report for the program's probe and shows
    // them; on a failure shows the message and returns false.
    bool compute(const Inputs& inputs);
    // The titles, units and placeholders of the probe's kind.
    void show_kind();

    std::optional<TransmissionRecord> record_;
    std::optional<Inputs> inputs_;
    physics::Probe probe_ = physics::Probe::neutrons();
    BandTexts other_band_;       // the band of the kind not shown
    QLabel* title_label_ = nullptr;
    QLabel* description_label_ = nullptr;
    QLabel* band_unit_label_ = nullptr;
    QLineEdit* formula_edit_ = nullptr;
    QLineEdit* density_edit_ = nullptr;
    QLineEdit* thickness_edit_ = nullptr;
    QLineEdit* band_from_edit_ = nullptr;
    QLineEdit* band_to_edit_ = nullptr;
    QPushButton* calc_btn_ = nullptr;
    QPushButton* clear_btn_ = nullptr;
    QTextEdit* result_text_ = nullptr;
};
