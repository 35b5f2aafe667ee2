// The reflectivity tab: its curves are the library's for the table's stack,
// the validation data opened through the panel, a spin step in the window,
// the stack file round trip, polarised channels, X-rays, refusals and the
// exported table.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <qcustomplot.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "quarnel/core/layer_stack.h"
#include "quarnel/core/polarised_reflectivity.h"
#include "quarnel/core/reflectivity.h"
#include "quarnel/core/resolution.h"
#include "quarnel/gui/export/data_export.h"
#include "quarnel/gui/main_window.h"
#include "quarnel/gui/panels/reflectivity_tab.h"
#include "quarnel/gui/plot/plot_canvas.h"

namespace {

using Channel = ReflectivityCurve::Channel;

// The library's curve of the panel's stack in a contrast, through the panel's resolution.
std::vector<double> library_curve(const ReflectivityTab& tab, std::size_t contrast, double dq_over_q) {
    // Slabs are built from the tab's present stack, contrast and probe, so the expected curve
    // follows whatever a test has typed. The contrast must exist: at() throws when the index is
    // out of range.
    const auto slabs = reflectivity::stack_slabs(tab.stack(), tab.contrasts().at(contrast), tab.probe());
    std::vector<double> r(tab.q().size());
    // The resolution is one relative width for all points, with an empty list where per-point
    // widths would go. Passing 0.0 gives the curve without smearing.
    reflectivity::smeared_reflectivity(slabs, tab.q(), {dq_over_q, {}}, r);
    return r;
}

// Largest relative error over the points of want, so got must hold at least as many. Differences
// up to floor are ignored: with floor 1e-12, 3e-13 against 1e-13 differs by 2e-13 and passes,
// although the relative error is 2.
double worst_relative(const QVector<double>& got, const std::vector<double>& want, double floor = 0.0) {
    double worst = 0.0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const double diff = std::abs(got[static_cast<qsizetype>(i)] - want[i]);
        // Equal values leave here even at floor 0, which also keeps a wanted 0 that is met exactly
        // from becoming 0/0 below. A wanted 0 that is missed divides to infinity and fails the
        // caller's check.
        if (diff <= floor) continue;
        worst = std::max(worst, diff / std::abs(want[i]));
    }
    return worst;
}

// Fills the fields as text, so the panel's own parsing of numbers is part of what the tests run.
void set_instrument(ReflectivityTab& tab, const QString& qmin, const QString& qmax, const QString& points,
                    const QString& dq) {
    tab.qmin_edit->setText(qmin);
    tab.qmax_edit->setText(qmax);
    tab.points_edit->setText(points);
    tab.dq_edit->setText(dq);
}

QString report(const ReflectivityTab& tab) { return tab.result_text->toPlainText(); }

}  // namespace

// Tests edit the widgets of a fresh tab and read reflectivity_record(), which tests as false while
// the input is refused. Expected curves come from the library with the tab's own stack, contrasts
// and Q values, so a worst relative error of 0.0 demands equal numbers, not close ones.
class TestReflectivityTab : public QObject {
    Q_OBJECT

private slots:
    // The default bilayer: one curve per checked contrast, each the library's
    // smeared curve of the stack's slabs in that contrast.
    void curves_are_the_librarys_for_each_checked_contrast() {
        ReflectivityTab tab;
        QVERIFY(tab.reflectivity_record());
        // The names are in the order the curves must have: H2O, D2O, CMSi, then the percentage
        // mixture, which starts at 50% D2O.
        const struct {
            bool h2o, d2o, cmsi, percent;
            QStringList names;
        } cases[] = {
            {true, true, true, false, {"H2O", "D2O", "CMSi"}},
            {false, true, false, true, {"D2O", "50% D2O"}},
            {true, false, false, false, {"H2O"}},
            {false, false, false, false, {}},
        };
        // One tab runs through all the cases, so each sets all four boxes; a box left out would
        // keep its state from the case before.
        for (const auto& c : cases) {
            tab.h2o_check->setChecked(c.h2o);
            tab.d2o_check->setChecked(c.d2o);
            tab.cmsi_check->setChecked(c.cmsi);
            tab.percent_check->setChecked(c.percent);
            const ReflectivityRecord& record = *tab.reflectivity_record();
            QStringList names;
            for (const ReflectivityCurve& curve : record.curves) names << curve.name;
            QCOMPARE(names, c.names);
            // Checking a box ends with the smeared curve already in place, unlike a spin step,
            // which leaves the resolution for later.
            QVERIFY(!record.resolution_pending);
            // Curve i belongs to contrast i, so both lists must keep the same order. 0.05 is the
            // dQ/Q the tab starts with.
            for (qsizetype i = 0; i < record.curves.size(); ++i)
                QCOMPARE(worst_relative(record.curves[i].r, library_curve(tab, static_cast<std::size_t>(i), 0.05)), 0.0);
        }
        // The last case leaves every box clear. The record still exists, with no curves, and the
        // report asks for a contrast.
        QVERIFY(report(tab).contains("Check a contrast"));
        // D2O on silicon: total reflection below Qc = 4·sqrt(π·Δρ).
        tab.d2o_check->setChecked(true);
        // D2O is near 6.4e-6 and silicon near 2.07e-6, so the difference is about 4.3e-6 and
        // 4·sqrt(π·4.3e-6) is about 0.0147. The check stops at 0.014 to leave the later digits
        // free.
        QVERIFY2(report(tab).contains("Critical edge: Qc = 0.014"), qPrintable(report(tab)));
    }

    // Validation stacks opened through the panel give the suite's curves at
    // dQ = 0, on a Q range typed to the file's or on the file's own Q values
    // (test6: logarithmically spaced).
    void validation_files_give_their_reflectivity() {
        const struct {
            const char* name;
            bool q_from_file;
        } cases[] = {{"test0", false}, {"test2", true}, {"test6", true}};
        for (const auto& c : cases) {
            ReflectivityTab tab;
            const QString base = QStringLiteral(QUARNEL_TEST_DATA_DIR "/reflectivity/") + c.name;
            // An empty string means success; otherwise the text is the reason for the refusal.
            QCOMPARE(tab.open_stack(base + ".layers"), QString());
            // Reads the expected points independently of the panel, as pairs of Q and R up to the
            // first text that is not a number.
            std::ifstream in((base + ".dat").toStdString());
            std::vector<double> q, r;
            for (double a, b; in >> a >> b;) {
                q.push_back(a);
                r.push_back(b);
            }
            // The expected curves carry no smearing, so the starting 5% resolution has to be
            // switched off.
            tab.dq_edit->setText("0");
            // With 17 significant digits a double survives the way through text, so the typed ends
            // are the file's own. The points between them are computed by the panel from the
            // count.
            if (c.q_from_file)
                QCOMPARE(tab.open_q_file(base + ".dat"), QString());
            else
                set_instrument(tab, QString::number(q.front(), 'g', 17), QString::number(q.back(), 'g', 17),
                               QString::number(q.size()), "0");
            QCOMPARE(tab.q_from_file(), c.q_from_file);
            const ReflectivityRecord& record = *tab.reflectivity_record();
            // The tab starts with three contrasts checked, yet a stack from these files gives a
            // single curve.
            QCOMPARE(record.curves.size(), 1);
            QCOMPARE(record.q.size(), static_cast<qsizetype>(q.size()));
            for (std::size_t i = 0; i < q.size(); ++i)
                QVERIFY(std::abs(record.q[static_cast<qsizetype>(i)] - q[i]) <= 1e-12 * q[i]);
            // Very small reflectivities are judged by the absolute floor of 1e-12, the rest by a
            // relative error below 1e-4.
            QVERIFY2(worst_relative(record.curves[0].r, r, 1e-12) < 1e-4, c.name);
        }
    }

    // A data file's Q values in any order with a dQ column: the curve on the
    // sorted points through each point's resolution, the dQ/Q field out of
    // use; a file that cannot be read keeps the Q values; back to the range.
    void q_values_and_resolution_from_a_data_file() {
        QTemporaryDir dir;
        // The QFile closes when the lambda returns, so the text is on disk before the tab opens
        // it. WriteOnly truncates, which lets the refusal cases reuse one file name.
        const auto write = [&](const QString& name, const QByteArray& text) {
            const QString path = dir.filePath(name);
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(text);
            return path;
        };
        ReflectivityTab tab;
        // Points are out of order on purpose, with a header, a blank line and a trailing comment
        // between them. After sorting, each dQ must still be with its Q: 0.02 with 0.0008, 0.05
        // with 0.002, 0.1 with 0.004.
        const QString data = write("run.dat", "# Q R dR dQ\n0.1 1e-5 1e-6 0.004\n0.02 0.3 0.01 0.0008\n"
                                              "\n0.05 1e-3 1e-4 0.002  # a comment\n");
        QCOMPARE(tab.open_q_file(data), QString());
        // A file with a dQ column replaces both the range and the single dQ/Q, so their fields are
        // disabled.
        QVERIFY(!tab.qmin_edit->isEnabled() && !tab.dq_edit->isEnabled());
        const std::vector<double> q = {0.02, 0.05, 0.1}, dq = {0.0008, 0.002, 0.004};
        QCOMPARE(tab.q(), q);
        const ReflectivityRecord& record = *tab.reflectivity_record();
        QVERIFY(record.dq_per_point);
        for (qsizetype c = 0; c < record.curves.size(); ++c) {
            const auto slabs = reflectivity::stack_slabs(tab.stack(), tab.contrasts().at(static_cast<std::size_t>(c)),
                                                         tab.probe());
            std::vector<double> want(q.size());
            // The relative width is 0.0 here because the list of absolute widths, one for each Q,
            // takes its place.
            reflectivity::smeared_reflectivity(slabs, q, {0.0, dq}, want);
            QCOMPARE(worst_relative(record.curves[c].r, want), 0.0);
        }
        QVERIFY(report(tab).contains("the dQ (1\u03C3) of each point from the file"));
        QVERIFY(tab.provenance_lines().join('\n').contains("3 points of the file run.dat; dQ (1 sigma) of each point"));

        // Line numbers in the reasons count from 1. A dQ column must be complete once a line has
        // one. 1e999 looks like a number but exceeds a double. The last text is given its length
        // of 3 because its first byte is zero and would end a C string.
        const struct {
            QByteArray text;
            QString reason;
        } bad[] = {
            {"0.01 1\n0 1\n", "Line 2: Q must be above 0, not 0"},
            {"0.01 1\nnan 1\n", "Line 2: the Q 'nan' is not a finite number"},
            {"0.01 1\ninf 1\n", "Line 2: the Q 'inf' is not a finite number"},
            {"-0.01 1\n", "Line 1: Q must be above 0, not -0.01"},
            {"0.01 1 0.1 1e999\n", "Line 1: the dQ '1e999' is not a finite number of 0 or more"},
            {"0.01 1 0.1 0.001\n0.02 1\n", "Line 2: no dQ (fourth column) where the lines before have one"},
            {"0.01 1 0.1 -1\n", "Line 1: the dQ '-1' is not a finite number of 0 or more"},
            {"# nothing\n", "The file holds no Q values."},
            {"0.01\n5000\n", "A Q value beyond 1000"},
            {QByteArray("\x00\xff\x01", 3), "Line 1: the Q"},
        };
        for (const auto& b : bad) {
            // A refusal must leave the three points of the good file in use, so q is compared
            // again after each bad one.
            QVERIFY2(tab.open_q_file(write("bad.dat", b.text)).contains(b.reason), qPrintable(b.reason));
            QCOMPARE(tab.q(), q);
        }
        QVERIFY(!tab.open_q_file(dir.filePath("missing.dat")).isEmpty());

        // Going back to the range enables the fields again and restores the 1000 points the tab
        // starts with; the file's per-point widths go with its Q values.
        tab.use_q_range();
        QVERIFY(!tab.q_from_file() && tab.qmin_edit->isEnabled() && tab.dq_edit->isEnabled());
        QCOMPARE(tab.q().size(), std::size_t{1000});
        QVERIFY(!tab.reflectivity_record()->dq_per_point);
    }

    // A spin step in the window redraws at once with the exact curve of the
    // new thickness on as many plottables; the resolution follows when the steps stop.
    void thickness_step_redraws_and_settles() {
        MainWindow w;
        w.resize(1400, 900);
        // The canvas draws for the current tab, so the reflectivity tab has to be in front before
        // the plot is examined.
        w.tabs->setCurrentIndex(static_cast<int>(Tab::Reflectivity));
        ReflectivityTab& tab = *w.reflectivity_tab;
        QCustomPlot* plot = w.canvas->plot();
        QCOMPARE(w.canvas->kind(), DrawingKind::Reflectivity);
        const int plottables = plot->plottableCount();
        QCOMPARE(plottables, 3);
        QVERIFY(plot->yAxis->scaleType() == QCPAxis::stLogarithmic);
        // The logarithmic axis shows the whole curve, down to its deepest values.
        QVERIFY2(plot->yAxis->range().lower < 1e-7 && plot->yAxis->range().upper > 1.0,
                 qPrintable(QString::number(plot->yAxis->range().lower)));
        // A copy, not a reference: the record changes with the step, and the old values are needed
        // for the comparison.
        const QVector<double> before = tab.reflectivity_record()->curves[0].r;
        // Table row 3 is layers[2]: row 0 is the medium the stack starts from and is not among the
        // layers.
        tab.spin_box(3, ReflectivityTab::ThicknessColumn)->stepUp();
        QCOMPARE(tab.stack().layers[2].thickness, 31.0);
        const ReflectivityRecord& record = *tab.reflectivity_record();
        // No event loop has run since stepUp(), so the new curve must have been computed and drawn
        // within the call, with the smearing still outstanding.
        QVERIFY(record.resolution_pending);
        QCOMPARE(plot->plottableCount(), plottables);
        QVERIFY(record.curves[0].r != before);
        // While the resolution is pending the record holds the unsmeared curve, hence 0.0 here and
        // 0.05 after settling.
        QCOMPARE(worst_relative(record.curves[0].r, library_curve(tab, 0, 0.0)), 0.0);
        // The graph itself must carry the new values; a right record with an old drawing would
        // otherwise go unnoticed.
        const auto* graph = qobject_cast<QCPGraph*>(plot->plottable(0));
        QCOMPARE(graph->data()->size(), record.q.size());
        QCOMPARE(graph->data()->at(500)->value, record.curves[0].r[500]);
        // The % D2O slider steps the same way.
        tab.percent_check->setChecked(true);
        // Moving the slider renames the curve along with its contrast, and the mixture adds a
        // fourth plottable to the three already there.
        tab.percent_slider->setValue(70);
        QCOMPARE(tab.reflectivity_record()->curves.last().name, QString("70% D2O"));
        QVERIFY(tab.reflectivity_record()->resolution_pending);
        QCOMPARE(plot->plottableCount(), 4);
        // QTRY_VERIFY runs the event loop until the condition holds or its time is up, which lets
        // the delayed smearing take place.
        QTRY_VERIFY(!tab.reflectivity_record()->resolution_pending);
        QCOMPARE(worst_relative(tab.reflectivity_record()->curves[0].r, library_curve(tab, 0, 0.05)), 0.0);
        // The profile view: one SLD curve per contrast against depth, on a linear axis.
        tab.view_combo->setCurrentIndex(2);
        // Four contrasts are checked by now, so four profiles replace the four curves without
        // leaving old plottables behind.
        QCOMPARE(plot->plottableCount(), 4);
        QVERIFY(plot->yAxis->scaleType() == QCPAxis::stLinear);
        QVERIFY(w.canvas->title().startsWith("SLD profile"));
    }

    // The edited cells are ones a text format could lose: a name with a space, a material given as
    // an SLD and iSLD pair with a comma, and an empty density.
    void save_and_open_round_trip() {
        QTemporaryDir dir;
        ReflectivityTab tab;
        tab.layer_table->item(2, ReflectivityTab::NameColumn)->setText("inner heads");
        tab.layer_table->item(1, ReflectivityTab::MaterialColumn)->setText("3.47, 0.001");
        tab.layer_table->item(1, ReflectivityTab::DensityColumn)->setText("");
        const QString path = dir.filePath("bilayer.layers");
        QCOMPARE(tab.save_stack(path), QString());
        // Copied from the D2O curve, the second of the three, before the other tab reads the file.
        const QVector<double> saved = tab.reflectivity_record()->curves[1].r;
        ReflectivityTab other;
        QCOMPARE(other.open_stack(path), QString());
        QCOMPARE(other.rows().size(), tab.rows().size());
        QCOMPARE(other.rows()[2].name, QString("inner heads"));
        QCOMPARE(other.rows()[1].material, QString("3.47, 0.001"));
        // Compared for equality, so the file has to carry the numbers of the stack without
        // rounding that would change the curve.
        QCOMPARE(other.reflectivity_record()->curves[1].r, saved);
        // Files that are no stack say why, and the table stays.
        QFile bad(dir.filePath("bad.layers"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The first line is a valid one, so the reason must point at the second, where x stands
        // for a number.
        bad.write("0 2.07 0 0\n10 x\n");
        bad.close();
        QVERIFY(other.open_stack(bad.fileName()).startsWith("Line 2"));
        QVERIFY(!other.open_stack(dir.filePath("missing.layers")).isEmpty());
        QCOMPARE(other.rows().size(), tab.rows().size());
    }

    // A magnetic layer makes the stack polarised: four channels per contrast,
    // which the spin check boxes thin; collinear (θM = 90°) the spin-flip
    // channels vanish and the others are the library's.
    void polarised_channels_for_a_magnetic_layer() {
        ReflectivityTab tab;
        // Without smearing the channels can be compared directly with polarised_reflectivity(),
        // which takes no resolution.
        tab.dq_edit->setText("0");
        // D2O stays as the one contrast, so the record holds just its four channels.
        tab.h2o_check->setChecked(false);
        tab.cmsi_check->setChecked(false);
        tab.layer_table->item(1, ReflectivityTab::MaterialColumn)->setText("Fe");
        tab.layer_table->item(1, ReflectivityTab::DensityColumn)->setText("7.874");
        tab.layer_table->item(1, ReflectivityTab::MomentColumn)->setText("2.2");
        const ReflectivityRecord& record = *tab.reflectivity_record();
        QVERIFY(record.polarised);
        QStringList names;
        for (const ReflectivityCurve& c : record.curves) names << c.name;
        // The order matters below: curves 0 to 3 are −−, −+, +− and ++, the same order in which
        // the four result vectors are passed to the library.
        QCOMPARE(names, QStringList({"R\u2212\u2212 D2O", "R\u2212+ D2O", "R+\u2212 D2O", "R++ D2O"}));
        const auto slabs = reflectivity::stack_slabs(tab.stack(), tab.contrasts()[0], tab.probe());
        std::vector<double> mm(tab.q().size()), mp(mm.size()), pm(mm.size()), pp(mm.size());
        reflectivity::polarised_reflectivity(slabs, tab.q(), {mm, mp, pm, pp});
        QCOMPARE(worst_relative(record.curves[0].r, mm), 0.0);
        QCOMPARE(worst_relative(record.curves[3].r, pp), 0.0);
        // Spin-flip has to be exactly 0 at this point and not merely small.
        QCOMPARE(record.curves[1].r[100], 0.0);
        // Unequal −− and ++ show that the moment reached the calculation; without magnetism the
        // two would coincide.
        QVERIFY(record.curves[0].r[100] != record.curves[3].r[100]);
        tab.spin_flip_check->setChecked(false);
        // Without spin-flip, −− and ++ remain, and the profile view likewise has one SLD profile
        // for each of the two spin states.
        QCOMPARE(tab.reflectivity_record()->curves.size(), 2);
        tab.view_combo->setCurrentIndex(2);
        QCOMPARE(tab.reflectivity_record()->profiles.size(), 2);
        QVERIFY(report(tab).contains("polarised"));
    }

    // X-rays: the X-ray SLDs of the materials, one curve (D2O changes no
    // X-ray SLD), no spin channels.
    void xrays_give_one_curve_of_xray_slds() {
        ReflectivityTab tab;
        tab.set_probe(physics::Probe::default_xrays());
        const ReflectivityRecord& record = *tab.reflectivity_record();
        QVERIFY(record.xrays);
        // All three contrast boxes are still checked; the probe alone brings the curves down to
        // one.
        QCOMPARE(record.curves.size(), 1);
        QCOMPARE(worst_relative(record.curves[0].r, library_curve(tab, 0, 0.05)), 0.0);
        QVERIFY(report(tab).contains("D\u2082O changes no X-ray SLD"));
        QVERIFY(!tab.pp_check->isEnabled());
        // Silicon's X-ray SLD is about 20 in these units.
        const auto slabs = reflectivity::stack_slabs(tab.stack(), tab.contrasts()[0], tab.probe());
        QVERIFY(slabs[0].sld > 19.0 && slabs[0].sld < 21.0);
    }

    // Refused input leaves no record and says why in the program's words.
    void refusals() {
        // Each case puts one bad text into one cell. Values such as nan and 1e999 matter because
        // number parsers may accept them or turn them into infinity.
        const struct {
            int row, column;
            QString text;
            QString reason;
        } cells[] = {
            {1, ReflectivityTab::MaterialColumn, "Xq2", "Layer 1 (oxide):"},
            {1, ReflectivityTab::DensityColumn, "abc", "Invalid density 'abc'"},
            {1, ReflectivityTab::DensityColumn, "-1", "Invalid density '-1'"},
            {2, ReflectivityTab::MomentColumn, "nan", "Invalid magnetic SLD or moment 'nan'"},
            {2, ReflectivityTab::ThetaColumn, "1e999", "Invalid angle thetaM '1e999'"},
            {1, ReflectivityTab::MaterialColumn, "2.07, x", "Invalid iSLD 'x'"},
            {1, ReflectivityTab::MaterialColumn, "", "Layer 1 (oxide): type a material"},
            {1, ReflectivityTab::NameColumn, "ox#ide", "a name cannot hold '#'"},
        };
        for (const auto& c : cells) {
            // A new tab for each case, so a reason cannot come from the cell before.
            ReflectivityTab tab;
            tab.layer_table->item(c.row, c.column)->setText(c.text);
            QVERIFY2(!tab.reflectivity_record(), qPrintable(c.text));
            QVERIFY2(report(tab).contains(c.reason), qPrintable(report(tab)));
        }
        // A pointer to member names the field, which lets the loop reach the same field on a new
        // tab each time.
        const struct {
            QLineEdit* ReflectivityTab::*field;
            QString text;
            QString reason;
        } fields[] = {
            {&ReflectivityTab::qmin_edit, "-0.01", "Invalid Q min '-0.01'"},
            {&ReflectivityTab::qmax_edit, "0.001", "Q max must be larger than Q min"},
            {&ReflectivityTab::qmax_edit, "inf", "Invalid Q max 'inf'"},
            {&ReflectivityTab::points_edit, "1", "Invalid number of points '1'"},
            {&ReflectivityTab::points_edit, "1e9", "Invalid number of points"},
            {&ReflectivityTab::dq_edit, "nan", "Invalid dQ/Q 'nan'"},
            {&ReflectivityTab::scale_edit, "0", "Invalid scale '0'"},
            {&ReflectivityTab::background_edit, "-1", "Invalid background '-1'"},
        };
        for (const auto& f : fields) {
            ReflectivityTab tab;
            (tab.*f.field)->setText(f.text);
            QVERIFY2(!tab.reflectivity_record(), qPrintable(f.text));
            // The report is searched for a part of its text, so further words around the reason
            // are allowed.
            QVERIFY2(report(tab).contains(f.reason), qPrintable(report(tab)));
        }
    }

    // A roughness whose factor overflows is said in the report instead of a
    // NaN curve; a step back computes again and the report returns.
    void overflowing_roughness_is_said_then_cleared() {
        ReflectivityTab tab;
        // The roughness of 10000 on the last row, between very high SLDs, drives the factor out of
        // the range of a double. The rows pass the checks on single cells; the failure shows up in
        // the calculation.
        tab.set_rows({{"air", "0", "", 0, 0, 0, "", ""},
                      {"dense", "1000", "", 100, 1000, 0, "", ""},
                      {"denser", "2000", "", 0, 10000, 0, "", ""}});
        QVERIFY(!tab.reflectivity_record());
        QVERIFY2(report(tab).contains("is beyond any number"), qPrintable(report(tab)));
        // Only the last row is mended. The 1000 on the row above stays, and the curve must still
        // come out finite.
        tab.spin_box(2, ReflectivityTab::RoughnessColumn)->setValue(3.0);
        // Called in place of waiting in the event loop for the steps to stop, as the window test
        // does.
        tab.settle();
        QVERIFY(tab.reflectivity_record());
        for (const double r : tab.reflectivity_record()->curves.at(0).r) QVERIFY(std::isfinite(r));
        QVERIFY2(report(tab).contains("Neutron SLDs"), qPrintable(report(tab)));
    }

    void exported_table_has_a_column_per_curve() {
        ReflectivityTab tab;
        CsvTable t = reflectivity_table(*tab.reflectivity_record());
        QCOMPARE(t.header, QStringList({"Q_A^-1", "R_H2O", "R_D2O", "R_CMSi"}));
        // One row for each Q value; 1000 is the starting number of points.
        QCOMPARE(t.rows.size(), 1000);
        // The export follows the view: with the profiles shown, the first column is the depth and
        // the three contrasts fill the others, 1 + 3.
        tab.view_combo->setCurrentIndex(2);
        t = reflectivity_table(*tab.reflectivity_record());
        QCOMPARE(t.header.first(), QString("depth_A"));
        QCOMPARE(t.header.size(), 4);
    }
};

// Supplies main(), so the test is a program of its own. The .moc include after it is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestReflectivityTab)
#include "test_reflectivity_tab.moc"
