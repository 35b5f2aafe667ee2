#pragma once
// Records that the panels keep and the plot drawings read.
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <string>
#include <vector>

#include "quarnel/core/bilayer.h"
#include "quarnel/core/blend.h"
#include "quarnel/core/constants.h"
#include "quarnel/core/probe.h"
#include "quarnel/core/spin.h"

// A point of the SLD overview: real and imaginary SLD (10^-6 Å^-2) and its label.
struct PlotPoint {
    double re = 0.0;
    double im = 0.0;
    QString label;
    // Why the point cannot be computed for the program's probe (it is then
    // not drawn and its numbers are stale); empty while it can. Its default
    // lets a point be made from its first three members alone.
    QString unavailable{};

    bool operator==(const PlotPoint&) const = default;
};

// One composition scan: one entry per step, in step order. The first step is
// pure component B (x = 0), the last pure component A (x = 1).
struct ScanCurve {
    QVector<double> re;
    QVector<double> im;
    QVector<double> incoh;
    QVector<double> x;        // composition fraction of component A
    QStringList formulas;     // the formula of each step
    QStringList point_labels;
    QString label;    // legend text, "A-B"
    QString name_a;   // component A as typed (empty: the point labels stand alone)
    QString name_b;   // component B as typed
    QString unavailable{};   // why the scan cannot be computed for the program's probe; empty while it can

    bool operator==(const ScanCurve&) const = default;
};

// What the SLD overview draws: the element points, the selected element or
// isotope, the search hits (element symbols), the compounds and the scans.
struct OverviewRecord {
    const QVector<PlotPoint>& elements;
    std::optional<PlotPoint> selection;
    const QStringList& search_hits;
    const QVector<PlotPoint>& compounds;
    const QVector<ScanCurve>& scans;
    bool xrays = false;   // the SLDs are X-ray SLDs, not neutron ones
};

// What the spin contrast map draws: the pair lists of one spin pair data
// record (moved in, not copied), the label threshold and the custom pair.
struct SpinPlotRecord {
    std::vector<double> delta_up;
    std::vector<double> delta_down;
    std::vector<std::string> labels;
    std::vector<bool> has_magnetic;
    double threshold = 3.0;
    std::optional<spin::CustomMarker> custom_marker;
    double wavelength = physics::DEFAULT_WAVELENGTH;   // Å, at which the pairs were computed

    bool operator==(const SpinPlotRecord&) const = default;
};

// The keys that the bilayer and blend records share, as the pair bar plot reads them.
struct PairBarRecord {
    bool magnetic = false;
    double sld1_nuc = 0.0;
    double sld2_nuc = 0.0;
    double contrast_nuc = 0.0;
    double sld1_up = 0.0;
    double sld1_down = 0.0;
    double contrast_up = 0.0;
    double contrast_down = 0.0;
    QString l1;
    QString l2;
    bool xrays = false;   // X-ray SLDs: one group, named for them

    bool operator==(const PairBarRecord&) const = default;

    static PairBarRecord from(const bilayer::BilayerResult& r);
    static PairBarRecord from(const blend::BlendResult& r);
};

// What the transmission drawing shows: a material's SLDs and the share of the
// beam that a slab of it transmits over a band, of wavelengths for neutrons or
// of energies for X-rays, with the program's probe marked.
struct TransmissionRecord {
    physics::Probe probe;           // the program's probe the record is computed for
    QVector<double> band;           // ascending; neutrons: wavelengths (Å), evenly spaced; X-rays:
                                    // energies (keV), evenly spaced and the tables' energies between
    QVector<double> re;             // real SLD at each, 10^-6 Å^-2
    QVector<double> im;             // imaginary SLD
    QVector<double> transmission;   // share of the beam the slab transmits, 0 to 1
    std::optional<double> transmission_at_probe;   // the slab's transmission at the probe; no value
                                                   // for an X-ray energy beyond the tables
    QString material;               // the formula as typed
    double thickness_mm = 1.0;
};

// One molecule of the biomolecule drawing (a component or the complex): its
// SLD, a straight line in the D2O percentage between its values in H2O and in
// D2O, its match point, and its forward scattering I(0) at each percentage of
// BiomoleculeRecord::percents.
struct BiomoleculeLine {
    QString name;
    double sld_h2o = 0.0;                  // 10^-6 Å^-2
    double sld_d2o = 0.0;
    std::optional<double> match_percent;   // may lie outside 0 to 100; none when parallel to the solvent
    QVector<double> intensity;             // cm⁻¹
    bool complex = false;                  // the complex of all the components

    bool operator==(const BiomoleculeLine&) const = default;
};

// What the biomolecule drawing shows: the solvent and every molecule against
// the D2O percentage, as SLDs with their match points, or as I(0) or its
// square root; and the chosen percentage as a line the user drags.
struct BiomoleculeRecord {
    enum class View { Sld, Intensity, RootIntensity };
    QVector<BiomoleculeLine> molecules;
    double solvent_h2o = 0.0;              // the solvent's SLD in H2O and in D2O
    double solvent_d2o = 0.0;
    QVector<double> percents;              // where the I(0) curves are sampled, 0 to 100
    double concentration = 0.0;            // mg/mL, of every molecule's I(0)
    View view = View::Sld;
    physics::Probe probe;                  // the program's probe the record is computed for
    bool xrays = false;                    // X-ray SLDs: no D2O dependence
    // The chosen D2O percentage. It belongs to the drag line, not to the
    // drawing: two records that differ in it alone draw the same plot.
    double percent = 0.0;

    bool operator==(const BiomoleculeRecord& other) const {
        return molecules == other.molecules && solvent_h2o == other.solvent_h2o &&
               solvent_d2o == other.solvent_d2o && percents == other.percents &&
               concentration == other.concentration && view == other.view && probe == other.probe &&
               xrays == other.xrays;
    }
};

// One curve of the reflectivity drawing: R against Q for one contrast and,
// for a polarised stack, one spin channel.
struct ReflectivityCurve {
    enum class Channel { Unpolarised, MinusMinus, MinusPlus, PlusMinus, PlusPlus };
    QString name;            // legend text: "D2O", "R−− D2O"
    int contrast = 0;        // index of the contrast among those shown, for its colour
    Channel channel = Channel::Unpolarised;
    QVector<double> r;       // at ReflectivityRecord::q

    bool operator==(const ReflectivityCurve&) const = default;
};

// One SLD profile of the reflectivity drawing: the real SLD against depth for
// one contrast and, for a polarised stack, one spin state.
struct SldProfileCurve {
    QString name;            // legend text: "D2O", "ρ+ D2O"
    int contrast = 0;
    int spin = 0;            // 0 nuclear, +1 the "+" state, −1 the "−" state
    QVector<double> sld;     // 10^-6 Å^-2 at ReflectivityRecord::depth

    bool operator==(const SldProfileCurve&) const = default;
};

// What the reflectivity drawing shows: log R (or R·Q⁴) against Q with a curve
// per contrast and spin channel, or the SLD profiles against depth.
struct ReflectivityRecord {
    enum class View { Reflectivity, RQ4, Profile };
    View view = View::Reflectivity;
    QVector<double> q;                      // Å^-1, ascending
    QVector<ReflectivityCurve> curves;
    QVector<double> depth;                  // Å, ascending
    QVector<SldProfileCurve> profiles;
    physics::Probe probe;                   // the program's probe the record is computed for
    bool xrays = false;
    bool polarised = false;
    double dq_over_q = 0.0;                 // FWHM fraction of the resolution
    bool dq_per_point = false;              // the resolution is each point's dQ from a data file
    // The curves are exact while the resolution waits for a drag to end.
    bool resolution_pending = false;

    bool operator==(const ReflectivityRecord&) const = default;
};
