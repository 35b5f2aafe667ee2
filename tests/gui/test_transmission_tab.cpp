// The transmission tab: a band computed against the library's scattering,
// resonance and hydrogen warnings, its refusals, the program's wavelength
// followed, the drawing with its right axis, and the tab in the window; with
// X-rays, a band of energies against the library's X-ray SLD with its
// absorption edges, the band of each probe kept, and its refusals.
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QWheelEvent>
#include <QtTest>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "quarnel/core/elements.h"
#include "quarnel/core/probe.h"
#include "quarnel/core/wavelength.h"
#include "quarnel/core/xray.h"
#include "quarnel/core/xray_band.h"
#include "quarnel/gui/main_window.h"
#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/absorption_text.h"
#include "quarnel/gui/panels/transmission_tab.h"
#include "quarnel/gui/plot/plot_canvas.h"
#include "quarnel/gui/plot/transmission_drawing.h"
#include "widget_lookup.h"

namespace {

// Sets the texts without computing. Setting a text does not emit editingFinished, so a test that
// wants the density filled in from the formula must emit that signal itself. The default band
// suits neutrons, in Å; with X-rays the same two fields hold keV, so those tests pass both ends.
void fill(TransmissionTab& tab, const QString& formula, const QString& density, const QString& thickness = "1",
          const QString& from = "1", const QString& to = "20") {
    widget<QLineEdit>(tab, "formula_edit")->setText(formula);
    widget<QLineEdit>(tab, "density_edit")->setText(density);
    widget<QLineEdit>(tab, "thickness_edit")->setText(thickness);
    widget<QLineEdit>(tab, "band_from_edit")->setText(from);
    widget<QLineEdit>(tab, "band_to_edit")->setText(to);
}

// The result box shows refusals and errors as well as results, so this one reader serves both
// kinds of test.
QString report(const TransmissionTab& tab) { return widget<QTextEdit>(tab, "result_text")->toPlainText(); }

// The word boundaries let words such as "information" pass while a printed "inf", "-inf" or "NaN"
// is caught.
bool shows_no_bad_number(const QString& text) {
    static const QRegularExpression bad(R"(\b(inf|nan)\b)", QRegularExpression::CaseInsensitiveOption);
    return !bad.match(text).hasMatch();
}

// The graph that draws a named legend entry.
QCPGraph* named_graph(QCustomPlot* plot, const QString& prefix) {
    // Takes the first graph whose name begins with the prefix, and null when there is none, so
    // callers must check before using it.
    for (int i = 0; i < plot->graphCount(); ++i)
        if (plot->graph(i)->name().startsWith(prefix)) return plot->graph(i);
    return nullptr;
}

// The vertical lines other than the crosshair's.
QList<double> marker_positions(PlotCanvas& canvas) {
    // Goes through the plot's items in their order there. Items that are not straight lines give a
    // null cast and are passed over, as are the two crosshair lines.
    QList<double> out;
    QCustomPlot* plot = canvas.plot();
    for (int i = 0; i < plot->itemCount(); ++i) {
        auto* line = qobject_cast<QCPItemStraightLine*>(plot->item(i));
        if (!line || line == canvas.vline() || line == canvas.hline()) continue;
        // A line is vertical when both of its points share the same x; that x is the marker's
        // position on the axis.
        if (line->point1->coords().x() == line->point2->coords().x()) out << line->point1->coords().x();
    }
    return out;
}

// One notch of a usual wheel is 120 units, so 3 steps send 360; a positive number turns the wheel
// away from the user. The event is delivered before the function returns, so the axis ranges can
// be checked right after it.
void send_wheel(QWidget* target, QPointF pos, int steps) {
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

// The button is given both as the one that caused the event and as the one held down; the default
// of none suits plain moves.
void send_mouse(QWidget* target, QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::NoButton) {
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// A hand-made record, so the drawing tests need no computation and know their limits: the band
// runs from 1 to 4, the real part up to 2 and the imaginary part down to -0.4. The wavelength sets
// just the probe; the transmission at the probe stays 0.45 whatever is passed.
TransmissionRecord small_record(double wavelength) {
    TransmissionRecord r;
    r.probe = physics::Probe::neutrons(wavelength);
    r.band = {1.0, 2.0, 3.0, 4.0};
    r.re = {2.0, 1.5, 1.0, 0.5};
    r.im = {-0.1, -0.2, -0.3, -0.4};
    r.transmission = {0.9, 0.6, 0.3, 0.1};
    r.transmission_at_probe = 0.45;
    r.material = "Gd2O3";
    r.thickness_mm = 2.0;
    return r;
}

}  // namespace

// The class keeps no state of its own: a test that needs a tab, canvas or window builds a fresh
// one. Slots whose names end in "_data" fill the rows that QtTest feeds one by one to the test of
// the same name.
class TestTransmissionTab : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { MainWindow::_set_program_folder(QStringLiteral(QUARNEL_PROGRAM_DIR)); }

    // Gd2O3: every sample is the library's scattering at its wavelength, and
    // Gd's resonance is named.
    void gd2o3_over_the_default_band() {
        TransmissionTab tab;
        // The field fills in from the formula (an estimate here, Gd2O3 being
        // no known material); the test then gives the oxide's real density.
        auto* formula = widget<QLineEdit>(tab, "formula_edit");
        // Kept as a pointer because the same field is read after the estimate and then
        // overwritten.
        auto* density_edit = widget<QLineEdit>(tab, "density_edit");
        formula->setText("Gd2O3");
        // Stands for the user leaving the field, which is when the density is filled in.
        emit formula->editingFinished();
        QVERIFY(read_finite_number(density_edit->text()).value_or(0.0) > 0.0);
        QVERIFY(density_edit->toolTip().contains("estimated"));
        density_edit->setText("7.407");
        const double density = 7.407;
        // The spy starts after the fields are set, so it counts the signals of the computation
        // alone.
        QSignalSpy spy(&tab, &TransmissionTab::plot_changed);
        widget<QPushButton>(tab, "calc_btn")->click();
        QCOMPARE(spy.count(), 1);

        const auto& r = tab.transmission_record();
        QVERIFY(r);
        QCOMPARE(r->band.size(), 2000);
        QCOMPARE(r->transmission.size(), 2000);
        QCOMPARE(r->band.first(), 1.0);
        QCOMPARE(r->band.last(), 20.0);
        // The band has 2000 samples with both ends included, which makes 1999 steps of 19 / 1999,
        // about 0.0095 Å. One step in the middle is checked against that.
        QVERIFY(std::abs(r->band[1000] - r->band[999] - 19.0 / 1999) < 1e-12);
        QCOMPARE(r->material, QString("Gd2O3"));
        QCOMPARE(r->thickness_mm, 1.0);

        const auto parsed = elements::parse_formula("Gd2O3");
        // The samples cover the first, the last, one near the start and one in the middle.
        for (int i : {0, 42, 1000, 1999}) {
            const double wavelength = r->band[i];
            const auto s = elements::formula_scattering(parsed, density, wavelength);
            QVERIFY(s.penetration);
            QCOMPARE(r->re[i], s.real);
            QCOMPARE(r->im[i], s.imag);
            // The penetration depth is in cm, so the slab of 1 mm enters as 0.1: the transmission
            // is exp(-thickness / depth).
            const double expected = std::exp(-0.1 / *s.penetration);
            // The relative tolerance shrinks with the expected value, which here becomes too small
            // for full double precision; the added 1e-300 keeps the comparison meaningful down
            // there.
            QVERIFY2(std::abs(r->transmission[i] - expected) <= 1e-12 * expected + 1e-300, qPrintable(QString::number(i)));
        }
        const QString text = report(tab);
        QVERIFY(text.contains("Warning: a resonance lies in the band (Gd: an atom whose table varies there)."));
        // Beyond a few Å the slab's transmission is too small for a double:
        // the minimum still lies where absorption is strongest, the band's end.
        for (const char* part : {"Material: Gd2O3", "Thickness: 1 mm", "Probe: neutrons at 1.798 \u212B",
                                 "At 1 \u212B:", "At 20 \u212B:",
                                 "At 1.798 \u212B (\u03BB):", "Minimum over the band: < 1e-300 at 20 \u212B",
                                 "\u03A3_abs: "})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        // Gd2O3 holds no hydrogen, so the resonance warning must appear without the hydrogen one.
        QVERIFY(!text.contains(hydrogen_warning()));
        QVERIFY(shows_no_bad_number(text));
    }

    // The last two columns say which of the two warnings the report must show; the rows cover
    // hydrogen alone, neither, and both together.
    void warnings_follow_material_and_band_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("density");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("resonance");
        QTest::addColumn<bool>("hydrogen");
        QTest::newRow("water") << "H2O" << "1" << "1" << "20" << false << true;
        // Deuterium counts as hydrogen for the warning.
        QTest::newRow("heavy water") << "D2O" << "1.107" << "1" << "20" << false << true;
        QTest::newRow("silicon, 4 to 10") << "Si" << "2.33" << "4" << "10" << false << false;
        // This formula has 1 Gd, 20 C and 40 H atoms, so hydrogen makes up 40 of 61, far above the
        // limit, while Gd brings its resonance.
        QTest::newRow("Gd in a polymer") << "Gd(C2H4)10" << "1" << "1" << "3" << true << true;
    }
    void warnings_follow_material_and_band() {
        QFETCH(QString, formula);
        QFETCH(QString, density);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, resonance);
        QFETCH(bool, hydrogen);
        TransmissionTab tab;
        fill(tab, formula, density, "1", from, to);
        // Calls the slot directly; clicking the button is covered by other tests.
        tab._on_compute();
        QVERIFY(tab.transmission_record());
        const QString text = report(tab);
        QCOMPARE(text.contains("Warning: a resonance"), resonance);
        QCOMPARE(text.contains(hydrogen_warning()), hydrogen);
        QVERIFY2(shows_no_bad_number(text), qPrintable(text));
    }

    // More than 5 % hydrogen atoms, every isotope counted; lengths in cm from 1 cm on.
    void hydrogen_share_and_depths() {
        // The cases sit on both sides of the limit: C18H has 1 hydrogen in 19 atoms, 5.3 %, and is
        // rich, while C19H has 1 in 20, exactly 5 %, and is not, so the comparison must be strict.
        const struct {
            const char* formula;
            bool rich;
        } cases[] = {{"H2O", true}, {"C18H", true}, {"C19H", false}, {"C8H[2]", true}, {"Fe", false}};
        for (const auto& c : cases)
            QVERIFY2(hydrogen_rich(elements::parse_formula(c.formula)) == c.rich, c.formula);
        // The argument is in cm: 0.04 becomes "0.4 mm", and 1 is the smallest value that is still
        // printed in cm.
        QCOMPARE(depth_text(2.5), QString("2.5 cm"));
        QCOMPARE(depth_text(1.0), QString("1 cm"));
        QCOMPARE(depth_text(0.04), QString("0.4 mm"));

        // A default result has no penetration depth. The text must then say so and give a
        // transmission of 1, with no division by a missing value. The 0.1 passed next is the
        // thickness in cm, printed as 1 mm.
        elements::Scattering none;   // nothing attenuates
        const QStringList lines = absorption_lines(none, 0.1, elements::parse_formula("Si"));
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[3], QString("1/e penetration depth: none (nothing attenuates)"));
        QCOMPARE(lines[4], QString("Transmission of 1 mm: 1"));
    }

    // A row breaks one input and leaves the others acceptable, so the message shows which check
    // answered. A message that ends in a colon and a space is the start of an error text and not
    // the whole of it.
    void refusals_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("density");
        QTest::addColumn<QString>("thickness");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        const QString density = "Enter a valid density above 0 (g/cm3).";
        const QString thickness = "Enter a valid thickness above 0 (mm).";
        const QString ends = "Enter both ends of the band as numbers (\u212B).";
        const QString range = "The band must lie within 0.1 to 100 \u212B.";
        const QString order = "The band must start below its end.";
        // Blanks alone count as no formula.
        QTest::newRow("no formula") << "  " << "1" << "1" << "1" << "20" << "Enter a formula.";
        QTest::newRow("density text") << "Si" << "abc" << "1" << "1" << "20" << density;
        QTest::newRow("density 0") << "Si" << "0" << "1" << "1" << "20" << density;
        QTest::newRow("density below 0") << "Si" << "-2" << "1" << "1" << "20" << density;
        // The text "nan" may be read as a number by a parser, so a test for "above 0" must refuse
        // it explicitly or by the way the comparison is written.
        QTest::newRow("density nan") << "Si" << "nan" << "1" << "1" << "20" << density;
        QTest::newRow("thickness 0") << "Si" << "2.33" << "0" << "1" << "20" << thickness;
        QTest::newRow("thickness inf") << "Si" << "2.33" << "inf" << "1" << "20" << thickness;
        QTest::newRow("band text") << "Si" << "2.33" << "1" << "one" << "20" << ends;
        QTest::newRow("band empty") << "Si" << "2.33" << "1" << "1" << "" << ends;
        QTest::newRow("band below 0.1") << "Si" << "2.33" << "1" << "0.05" << "20" << range;
        QTest::newRow("band above 100") << "Si" << "2.33" << "1" << "1" << "101" << range;
        // A band whose ends are equal is refused like a reversed one, which keeps the step between
        // samples above zero.
        QTest::newRow("band of one point") << "Si" << "2.33" << "1" << "5" << "5" << order;
        QTest::newRow("band reversed") << "Si" << "2.33" << "1" << "10" << "4" << order;
        QTest::newRow("unknown atom") << "Xx" << "1" << "1" << "1" << "20" << "Error: ";
        // The density is finite and above 0, so it passes the check of the field; the fault comes
        // up later, in the computation, and must still end as a message and not as infinite
        // numbers.
        QTest::newRow("density too large") << "Gd2O3" << "1e306" << "1" << "1" << "20" << "Error: ";
    }
    void refusals() {
        QFETCH(QString, formula);
        QFETCH(QString, density);
        QFETCH(QString, thickness);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        TransmissionTab tab;
        // A good computation comes first, so there is a result that the refused one could wrongly
        // replace.
        fill(tab, "Si", "2.33");
        tab._on_compute();
        // This is a copy and not a reference; otherwise the comparison at the end would set the
        // tab's record against itself.
        const auto earlier = tab.transmission_record();
        QVERIFY(earlier);
        QSignalSpy spy(&tab, &TransmissionTab::plot_changed);
        fill(tab, formula, density, thickness, from, to);
        tab._on_compute();
        const QString text = report(tab);
        // For an error only the start is fixed. The text must also be a single line, which shows
        // that no part of a report was written after it.
        if (message.endsWith(": "))
            QVERIFY2(text.startsWith(message) && !text.contains('\n'), qPrintable(text));
        else
            QCOMPARE(text, message);
        QVERIFY(shows_no_bad_number(text));
        // The earlier result stays.
        QCOMPARE(spy.count(), 0);
        // Checked before the record is used in the next line, as an empty one must not be
        // dereferenced.
        QVERIFY(tab.transmission_record());
        QCOMPARE(tab.transmission_record()->transmission, earlier->transmission);
    }

    // A new program wavelength moves the marker and the report's λ line; the
    // band itself stays as it was computed, from the inputs of that computation.
    void wavelength_change_recomputes() {
        // A whole window is needed, because the path under test runs from the window's wavelength
        // through the tab to the canvas.
        MainWindow w;
        // The canvas draws for the current tab, so this tab has to be chosen before its marker can
        // be found there.
        w.tabs->setCurrentIndex(static_cast<int>(Tab::Transmission));
        TransmissionTab& tab = *w.transmission_tab;
        fill(tab, "Gd2O3", "7.407");
        tab._on_compute();
        QCOMPARE(marker_positions(*w.canvas), QList<double>{1.798});
        // At 1.798 Å the title leaves the wavelength out; after the change to 5 Å further down it
        // names it.
        QCOMPARE(w.canvas->title(), QString("Neutron transmission: Gd2O3"));
        // Copied before the change, to show afterwards that the curve is the same.
        const QVector<double> band = tab.transmission_record()->transmission;

        // If the recomputation read the fields again, it would now use Si, and both the title and
        // the values below would differ.
        widget<QLineEdit>(tab, "formula_edit")->setText("Si");   // typed, not computed
        QSignalSpy spy(&tab, &TransmissionTab::plot_changed);
        w.set_wavelength(5.0);
        // One change of wavelength must lead to one redraw, not to one for each part that was
        // updated.
        QCOMPARE(spy.count(), 1);
        const auto& r = tab.transmission_record();
        QVERIFY(r);
        QCOMPARE(r->probe, physics::Probe::neutrons(5.0));
        QCOMPARE(r->transmission, band);
        const auto s = elements::formula_scattering(elements::parse_formula("Gd2O3"), 7.407, 5.0);
        // The thickness is again 1 mm, written as 0.1 cm. The expected value is taken at 5 Å for
        // Gd2O3, the formula that was computed and not the one now typed.
        QCOMPARE(r->transmission_at_probe.value(), std::exp(-0.1 / *s.penetration));
        QVERIFY(report(tab).contains("At 5 \u212B (\u03BB):"));
        QVERIFY(report(tab).contains("At the program's wavelength, 5 \u212B:"));
        QCOMPARE(marker_positions(*w.canvas), QList<double>{5.0});
        QCOMPARE(w.canvas->title(), QString("Neutron transmission: Gd2O3 at \u03BB = 5 \u00C5"));

        // Without a record there is nothing to recompute or redraw.
        tab._on_clear();
        // Clearing drops the record, and with it the reason to redraw; the tab must nevertheless
        // take over a later probe, as the last check shows.
        QVERIFY(!tab.transmission_record());
        spy.clear();
        tab.set_probe(physics::Probe::neutrons(4.0));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(tab.probe(), physics::Probe::neutrons(4.0));
    }

    // Cu, 10 µm, 5 to 30 keV at 8.048 keV: every sample is the library's X-ray
    // SLD at its energy, the K edge is a step between two neighbouring samples,
    // the report names the probe and the edge, and no neutron warning shows.
    void xray_band_with_an_edge() {
        TransmissionTab tab;
        // Setting an X-ray probe switches the band fields to their X-ray values and the unit to
        // keV, so this has to come before the fields are filled.
        tab.set_probe(physics::Probe::xrays(8.048));
        QCOMPARE(widget<QLineEdit>(tab, "band_from_edit")->text(), QString("5"));
        QCOMPARE(widget<QLineEdit>(tab, "band_to_edit")->text(), QString("30"));
        QCOMPARE(widget<QLabel>(tab, "band_unit_label")->text(), QString("keV"));
        fill(tab, "Cu", "8.96", "0.01", "5", "30");
        QSignalSpy spy(&tab, &TransmissionTab::plot_changed);
        tab._on_compute();
        QCOMPARE(spy.count(), 1);
        const auto& r = tab.transmission_record();
        QVERIFY(r);
        QCOMPARE(r->probe, physics::Probe::xrays(8.048));
        QCOMPARE(r->band.first(), 5.0);
        QCOMPARE(r->band.last(), 30.0);
        // A band with an edge holds more samples than BAND_POINTS, so code that uses a record must
        // take the size from the record and not from the constant. The samples must still rise in
        // order for the curve to be drawn properly.
        QVERIFY(r->band.size() > TransmissionTab::BAND_POINTS);
        QVERIFY(std::is_sorted(r->band.begin(), r->band.end()));

        const auto cu = elements::parse_formula("Cu");
        // Repeats the tab's calculation from the library alone. The thickness of 0.01 mm is 0.001
        // in cm, and the length used is that of photoabsorption, without scattering.
        const auto expected_t = [&](double energy) {
            return physics::transmission(physics::xray_sld(cu, 8.96, energy).photoabsorption_length, 0.001);
        };
        // The first, an inner and the last sample; the last index comes from the record, as the
        // count is not fixed.
        for (qsizetype i : {qsizetype{0}, qsizetype{700}, r->band.size() - 1}) {
            const physics::XraySld x = physics::xray_sld(cu, 8.96, r->band[i]);
            QCOMPARE(r->re[i], x.real);
            QCOMPARE(r->im[i], x.imag);
            QCOMPARE(r->transmission[i], expected_t(r->band[i]));
        }
        // The steepest fall of the curve is the K edge, between two samples
        // a fraction of an eV apart.
        qsizetype fall = 1;
        // Looks for the largest drop from one sample to the next and keeps the index of the lower
        // one. It starts at 1 so that the sample before it always exists.
        for (qsizetype i = 1; i < r->band.size(); ++i)
            if (r->transmission[i - 1] - r->transmission[i] > r->transmission[fall - 1] - r->transmission[fall]) fall = i;
        const double edge = physics::xray_edges(cu, 5.0, 30.0).at(0).energy;
        // One sample lies exactly on the edge and already has the stronger absorption there.
        QCOMPARE(r->band[fall], edge);
        // The limit of 1e-3 keV is 1 eV, far below the spacing of an even grid over 25 keV, about
        // 0.0125 keV for 2000 points. A plain grid would draw the edge as a slope.
        QVERIFY(r->band[fall] - r->band[fall - 1] < 1e-3);
        QVERIFY(r->transmission[fall] < 0.2 * r->transmission[fall - 1]);
        QCOMPARE(r->transmission_at_probe.value(), expected_t(8.048));

        const QString text = report(tab);
        // The spaces and line breaks inside these parts are checked too, so a change to the
        // report's columns shows up here.
        for (const char* part : {"Probe: X-rays at 8.048 keV (1.5406 \u212B)", "At 5 keV:", "At 30 keV:",
                                 "At 8.048 keV (E):", "Absorption edges in the band:\n  Cu at 8.979 keV\n",
                                 "At the program's energy, X-rays at 8.048 keV (1.5406 \u212B):",
                                 "SLD real:", "SLD imaginary:", "Transmission   1/e photoabsorption\n",
                                 "1/e photoabsorption length: ", "1/e attenuation length:     ",
                                 " \u00B5m (with scattering)\n",
                                 "Transmission of 0.01 mm: "})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        QVERIFY(shows_no_bad_number(text));

        // Hydrogen and resonances are neutron matters; Gd's L edges are named.
        fill(tab, "Gd(C2H4)10", "1", "1", "5", "30");
        tab._on_compute();
        const QString polymer = report(tab);
        QVERIFY(!polymer.contains(hydrogen_warning()) && !polymer.contains("resonance"));
        // The leading line break makes the pattern count list entries, not other mentions of Gd;
        // the three L edges lie between 5 and 30 keV.
        QCOMPARE(polymer.count(QRegularExpression("\n  Gd at \\d+\\.\\d+ keV")), 3);
    }

    // Each kind of probe keeps its band in the fields; a record follows the
    // probe to the other kind and back, over that kind's band; a probe that is
    // none is ignored; an energy beyond the tables leaves the band and says why.
    void probe_kinds_keep_their_bands() {
        TransmissionTab tab;
        // A band of 2 to 10 differs from the default for neutrons, so its return later proves that
        // it was remembered and not reset.
        fill(tab, "Cu", "8.96", "0.01", "2", "10");
        tab._on_compute();
        QCOMPARE(tab.transmission_record()->band.first(), 2.0);

        QSignalSpy spy(&tab, &TransmissionTab::plot_changed);
        tab.set_probe(physics::Probe::xrays(8.048));
        // The change of kind recomputes the record at once, over the default X-ray band because no
        // other has been typed yet.
        QCOMPARE(spy.count(), 1);
        auto* from = widget<QLineEdit>(tab, "band_from_edit");
        auto* to = widget<QLineEdit>(tab, "band_to_edit");
        QCOMPARE(from->text(), QString("5"));
        QCOMPARE(to->placeholderText(), QString("keV"));
        QVERIFY(tab.transmission_record()->probe.is_xray());
        QCOMPARE(tab.transmission_record()->band.first(), 5.0);
        // Gives the X-ray side a band of its own, to be found again after the visit to neutrons.
        fill(tab, "Cu", "8.96", "0.01", "6", "20");
        tab._on_compute();

        tab.set_probe(physics::Probe::neutrons(4.0));
        // The fields hold the neutron band again, and the record below was recomputed over it with
        // the new wavelength.
        QCOMPARE(from->text(), QString("2"));
        QCOMPARE(to->text(), QString("10"));
        QCOMPARE(widget<QLabel>(tab, "band_unit_label")->text(), QString("\u212B"));
        QCOMPARE(tab.transmission_record()->probe, physics::Probe::neutrons(4.0));
        QCOMPARE(tab.transmission_record()->band.first(), 2.0);
        tab.set_probe(physics::Probe::xrays(17.4));
        QCOMPARE(from->text(), QString("6"));
        QCOMPARE(tab.transmission_record()->band.last(), 20.0);

        spy.clear();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Zero, negative, undefined and infinite values are no probes. The last is positive and
        // finite, but its wavelength, about 12.4 / E Å, would be over 1e321 and overflow a double,
        // so testing the energy alone is not enough.
        for (const physics::Probe bad : {physics::Probe::xrays(0.0), physics::Probe::xrays(-8.0),
                                         physics::Probe::xrays(nan), physics::Probe::neutrons(INFINITY),
                                         physics::Probe::xrays(1e-320)})
            tab.set_probe(bad);
        QCOMPARE(spy.count(), 0);
        // The last good probe stays in force after every refused one.
        QCOMPARE(tab.probe(), physics::Probe::xrays(17.4));

        // W K-alpha lies beyond the tables: the band stays, without a point there.
        tab.set_probe(physics::Probe::xrays(58.87));
        const auto& r = tab.transmission_record();
        // The record remains because its band lies inside the tables; only the value at the probe
        // is empty, and code that reads it must check for that.
        QVERIFY(r && !r->transmission_at_probe);
        const QString text = report(tab);
        QVERIFY2(text.endsWith("X-ray energy 58.87 keV is outside the range of Cu, 0.0293 to 30 keV"), qPrintable(text));
        QVERIFY(shows_no_bad_number(text));
        // A separate canvas shows that drawing depends on nothing but the record.
        PlotCanvas canvas;
        draw_transmission_plot(canvas, *r);
        QCOMPARE(canvas.title(), QString("X-ray transmission: Cu"));
        QCOMPARE(canvas.plot()->xAxis->label(), QString("Energy (keV)"));
        // The marker is drawn at the probe's energy even though there is no transmission to show
        // at that place.
        QCOMPARE(marker_positions(canvas), QList<double>{58.87});
        QCOMPARE(canvas.plot()->graphCount(), 3);   // no point where the tables give no value

        // An element without X-ray factors: the record for the new probe goes.
        tab.set_probe(physics::Probe::neutrons());
        // Pu has data for neutrons, so a record exists before the probe changes.
        fill(tab, "Pu", "19.8", "1", "1", "20");
        tab._on_compute();
        QVERIFY(tab.transmission_record());
        tab.set_probe(physics::Probe::xrays(8.048));
        // Unlike a refused computation, which keeps the earlier result, a change of probe that
        // cannot be computed removes it: a neutron record must not stand under an X-ray probe.
        QVERIFY(!tab.transmission_record());
        QCOMPARE(report(tab), QString("No X-ray scattering factors for Pu"));
    }

    // The same checks as for neutrons, with the limits and the unit of X-rays. Density and
    // thickness are the same good values in all rows.
    void xray_refusals_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        const QString ends = "Enter both ends of the band as numbers (keV).";
        const QString range = "The band must lie within 0.03 to 30 keV.";
        const QString order = "The band must start below its end.";
        QTest::newRow("garbage") << "Cu" << "five" << "30" << ends;
        QTest::newRow("blank") << "Cu" << "5" << "  " << ends;
        // Here "nan" and "inf" are treated as no numbers at all, while 1e308 is a finite number
        // and reaches the check of the range.
        QTest::newRow("nan") << "Cu" << "nan" << "30" << ends;
        QTest::newRow("inf") << "Cu" << "5" << "inf" << ends;
        QTest::newRow("huge") << "Cu" << "5" << "1e308" << range;
        QTest::newRow("negative") << "Cu" << "-5" << "30" << range;
        QTest::newRow("below the tables") << "Cu" << "0.01" << "30" << range;
        QTest::newRow("above the tables") << "Cu" << "5" << "31" << range;
        QTest::newRow("reversed") << "Cu" << "20" << "10" << order;
        // One element without a table is enough to refuse the compound, and the message names the
        // element and not the formula.
        QTest::newRow("no table") << "PuO2" << "5" << "30" << "No X-ray scattering factors for Pu";
    }
    void xray_refusals() {
        QFETCH(QString, formula);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        TransmissionTab tab;
        // The probe has to be set first; it decides the unit and the limits by which the two band
        // fields are judged.
        tab.set_probe(physics::Probe::xrays(8.048));
        fill(tab, "Si", "2.33", "1", "5", "30");
        tab._on_compute();
        const auto earlier = tab.transmission_record();
        QVERIFY(earlier);
        QSignalSpy spy(&tab, &TransmissionTab::plot_changed);
        fill(tab, formula, "5", "1", from, to);
        tab._on_compute();
        QCOMPARE(report(tab), message);
        // A refusal sends no signal, so the canvas keeps the drawing of the result that the next
        // line finds unchanged.
        QCOMPARE(spy.count(), 0);
        QCOMPARE(tab.transmission_record()->transmission, earlier->transmission);
    }

    void drawing_on_a_bare_canvas() {
        PlotCanvas canvas;
        // No tab or window takes part: the record alone decides what is drawn.
        draw_transmission_plot(canvas, small_record(2.5));
        QCustomPlot* plot = canvas.plot();
        QCOMPARE(plot->legend->itemCount(), 3);
        QVERIFY(canvas.legend_below());
        QCPGraph* re = named_graph(plot, "Re(SLD)");
        QCPGraph* im = named_graph(plot, "Im(SLD)");
        QCPGraph* t = named_graph(plot, "Transmission (t = 2 mm)");
        // All three are tested before the next lines use them, as the search returns null for a
        // missing name.
        QVERIFY(re && im && t);
        QCOMPARE(re->valueAxis(), plot->yAxis);
        QCOMPARE(im->valueAxis(), plot->yAxis);
        // Transmission has the right axis to itself, because its range from 0 to 1 does not fit
        // the scale of the two SLD curves on the left.
        QCOMPARE(t->valueAxis(), plot->yAxis2);
        QCOMPARE(t->data()->size(), 4);
        QVERIFY(canvas.right_axis_visible());
        // The right axis does not follow the data: the record reaches only 0.9, yet the axis runs
        // from 0 to 1.05, which leaves a little room above full transmission.
        QCOMPARE(plot->yAxis2->range().lower, 0.0);
        QCOMPARE(plot->yAxis2->range().upper, 1.05);
        QCOMPARE(marker_positions(canvas), QList<double>{2.5});
        QCOMPARE(canvas.title(), QString("Neutron transmission: Gd2O3"));
        QCOMPARE(plot->xAxis->label(), QString("Wavelength (\u212B)"));
        // The band fills the view; the left axis holds both SLD lines.
        QVERIFY(plot->xAxis->range().lower < 1.0 && plot->xAxis->range().upper > 4.0);
        // The limits come from the record: the imaginary part goes down to -0.4 and the real part
        // up to 2, and both must lie inside the view and not on its border.
        QVERIFY(plot->yAxis->range().lower < -0.4 && plot->yAxis->range().upper > 2.0);

        // Another kind of drawing shows no right axis.
        canvas.begin_drawing(DrawingKind::Overview);
        canvas.finish_drawing();
        QVERIFY(!canvas.right_axis_visible());
        QVERIFY(!canvas.legend_below());
        // The layout must be restored completely: one element inside the axis rectangle and two
        // rows in the plot, with no row left over from the legend below.
        QCOMPARE(plot->axisRect()->insetLayout()->elementCount(), 1);
        QCOMPARE(plot->plotLayout()->rowCount(), 2);
    }

    // The wheel over the right axis zooms it alone, the view keeps that range
    // through a redraw, a double-click puts 0 to 1.05 back, and the readout
    // gives the right axis's value too.
    void right_axis_interaction() {
        PlotCanvas canvas;
        // The canvas needs a real size and must be on screen, because the test aims at pixel
        // positions.
        canvas.resize(900, 600);
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        draw_transmission_plot(canvas, small_record(1.798));
        QCustomPlot* plot = canvas.plot();
        // The replot settles the layout; the rectangle read next would otherwise not yet leave
        // room for the right axis.
        plot->replot();
        const QRect area = plot->axisRect()->rect();
        const QCPRange x = plot->xAxis->range();
        const QCPRange y = plot->yAxis->range();

        // The point lies 15 pixels to the right of the plot area, at half its height, and so over
        // the right axis and not over the curves.
        send_wheel(plot, QPointF(area.right() + 15, area.center().y()), 3);
        QVERIFY(plot->yAxis2->range().size() < 1.0);
        QCOMPARE(plot->xAxis->range(), x);
        QCOMPARE(plot->yAxis->range(), y);
        // Zooming by hand ends the automatic range of this axis; that is what lets the range
        // survive the redraw that follows.
        QVERIFY(!canvas.auto_fit_right());
        const QCPRange zoomed = plot->yAxis2->range();

        // Another record of the same kind of drawing, so the redraw is a real one and not skipped
        // as unchanged input.
        draw_transmission_plot(canvas, small_record(3.0));
        QCOMPARE(plot->yAxis2->range(), zoomed);

        // Over the plot area the wheel leaves the right axis alone.
        send_wheel(plot, area.center(), 2);
        QVERIFY(plot->xAxis->range().size() < x.size());
        QCOMPARE(plot->yAxis2->range(), zoomed);

        // A double-click resets all axes at once, which is why it is aimed at the middle of the
        // area and not at the right axis.
        send_mouse(plot, QEvent::MouseButtonDblClick, area.center(), Qt::LeftButton);
        QCOMPARE(plot->yAxis2->range().lower, 0.0);
        QCOMPARE(plot->yAxis2->range().upper, 1.05);
        QVERIFY(canvas.auto_fit_right() && canvas.auto_fit_x());

        send_mouse(plot, QEvent::MouseMove, area.center());
        const QString readout = canvas.coord_label()->text();
        // The pair in brackets is x with 4 decimals and the left axis with 6, followed by the
        // right axis with 4, as in "(2.5000, 0.800000)  right: 0.5250".
        QVERIFY2(QRegularExpression(R"(^\(-?\d+\.\d{4}, -?\d+\.\d{6}\)  right: -?\d+\.\d{4}$)").match(readout).hasMatch(),
                 qPrintable(readout));
    }

    // The ninth tab: its text, the overview until it has computed, its drawing
    // after, its data table and its inputs in the provenance.
    void ninth_tab_of_the_window() {
        MainWindow w;
        // Tabs are counted from 0, so the ninth has index 8.
        QCOMPARE(w.tabs->tabText(8), QString("Transmission"));
        w.tabs->setCurrentIndex(8);
        QCOMPARE(w.current_tab(), Tab::Transmission);
        QCOMPARE(w.canvas->kind(), DrawingKind::Overview);
        // With nothing computed there is no table, so the export must not be offered.
        QVERIFY(!w.export_data_action->isEnabled());

        TransmissionTab& tab = *w.transmission_tab;
        fill(tab, "H2O", "1", "2");
        widget<QPushButton>(tab, "calc_btn")->click();
        QCOMPARE(w.canvas->kind(), DrawingKind::Transmission);
        QVERIFY(w.export_data_action->isEnabled());
        const auto table = w._current_data_table();
        QVERIFY(table);
        // The thickness is part of the last column's name, so the exported values can be
        // understood without the program.
        QCOMPARE(table->header, (QStringList{"wavelength_A", "re_sld_1e-6_A^-2", "im_sld_1e-6_A^-2",
                                             "transmission_of_2_mm"}));
        QCOMPARE(table->rows.size(), 2000);
        const auto& r = *tab.transmission_record();
        // Compared with == and not with the tolerant QCOMPARE: the text in the table must give
        // back exactly the same double when it is read.
        QVERIFY(table->rows[7][0].toDouble() == r.band[7]);
        QVERIFY(table->rows[7][3].toDouble() == r.transmission[7]);
        // An entry joins the field's object name and its text, so renaming a field changes the
        // provenance as well.
        const QStringList inputs = w._current_inputs();
        for (const char* line : {"input formula_edit: H2O", "input density_edit: 1", "input thickness_edit: 2",
                                 "input band_from_edit: 1", "input band_to_edit: 20"})
            QVERIFY2(inputs.contains(line), line);

        // With X-rays the table gives energies and names the probe.
        tab.set_probe(physics::Probe::xrays(8.048));
        // The table is read again after the change of probe, because it is built from the current
        // record. The first energy is 5, the start of the default X-ray band, and not the 1 typed
        // for neutrons.
        const auto xray_table = w._current_data_table();
        QVERIFY(xray_table);
        QCOMPARE(xray_table->header, (QStringList{"energy_keV", "xray_re_sld_1e-6_A^-2", "xray_im_sld_1e-6_A^-2",
                                                  "transmission_of_2_mm"}));
        QVERIFY(xray_table->rows[0][0].toDouble() == 5.0);
        // The number of rows follows the record, since an X-ray band can hold additional samples
        // at edges.
        QCOMPARE(xray_table->rows.size(), tab.transmission_record()->band.size());

        // Clearing takes the window back to the overview, and the right axis must go with the
        // drawing it belonged to.
        widget<QPushButton>(tab, "clear_btn")->click();
        QCOMPARE(w.canvas->kind(), DrawingKind::Overview);
        QVERIFY(!w.canvas->right_axis_visible());
    }
};

QTEST_MAIN(TestTransmissionTab)
#include "test_transmission_tab.moc"
