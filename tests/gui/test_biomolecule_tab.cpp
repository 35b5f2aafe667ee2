// The biomolecules tab: chains read from FASTA text against the reference
// package's numbers, the textbook match points on screen, the table's
// settings, formula components, additives, the refusals, the drawing with
// its drag line in the window, X-rays and the exported table.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <qcustomplot.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "quarnel/core/probe.h"
#include "quarnel/gui/export/data_export.h"
#include "quarnel/gui/main_window.h"
#include "quarnel/gui/panels/biomolecule_tab.h"
#include "quarnel/gui/plot/drag_line.h"
#include "quarnel/gui/plot/plot_canvas.h"
#include "widget_lookup.h"

namespace {

// A chain of the reference fixture: its sequence and the package's numbers.
struct ReferenceChain {
    // The type is passed on unchanged as the type= setting of a FASTA header, so it has to be a
    // word the tab reads.
    QString type;
    QString sequence;
    // In the order of the file's columns. sld_h and sld_d are the values in H2O and D2O, and match
    // is a percentage of D2O. Fields missing from a line stay 0.
    double mass_h = 0.0, mass_d = 0.0, volume = 0.0, sld_h = 0.0, sld_d = 0.0, match = 0.0;
};

// Reads the tab-separated fixture into a map by chain name; lines of other kinds are skipped, and
// a repeated name keeps the last line. If the file cannot be opened, the loop never runs and the
// map is empty, so at() in the tests throws instead of comparing against zeros.
std::map<std::string, ReferenceChain> reference_chains() {
    std::map<std::string, ReferenceChain> chains;
    std::ifstream in(QUARNEL_TEST_DATA_DIR "/sequence_reference.tsv");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind, type, name, sequence;
        std::getline(fields, kind, '\t');
        if (kind != "chain") continue;
        std::getline(fields, type, '\t');
        std::getline(fields, name, '\t');
        std::getline(fields, sequence, '\t');
        ReferenceChain c{QString::fromStdString(type), QString::fromStdString(sequence)};
        double imag = 0.0;
        // The extraction skips whitespace, so the tabs between numbers need no handling. The
        // column read into imag is dropped, but it has to be read to reach match behind it.
        fields >> c.mass_h >> c.mass_d >> c.volume >> c.sld_h >> c.sld_d >> imag >> c.match;
        chains[name] = c;
    }
    return chains;
}

QString report(const BiomoleculeTab& tab) { return tab.result_text->toPlainText(); }

// The tolerance scales with b, so the reference value goes second: for b = 6 and 1e-9 the
// difference may be 6e-9. The floor of 1e-300 keeps it from becoming exactly zero for b = 0, where
// only an a of practically 0 passes. A NaN on either side gives false.
bool near(double a, double b, double relative) { return std::abs(a - b) <= relative * std::max(std::abs(b), 1e-300); }

}  // namespace

// The tab has no calculate button: each change of the text, the table or a field works the numbers
// out again at once, so the tests read record and report right after a setter. The record is empty
// while there are no components or a field is refused. The tests share no tab, only the fixture
// file.
class TestBiomoleculeTab : public QObject {
    Q_OBJECT

private slots:
    // With exchange 1 and no deuteration the window's numbers are the
    // package's: SLD in H2O and D2O and the match point, for each type.
    void chains_agree_with_the_reference_package() {
        const auto chains = reference_chains();
        // Guards against a missing or cut fixture before the named chains are looked up.
        QVERIFY(chains.size() > 10);
        for (const char* name : {"beta_casein", "lysozyme", "dodecamer", "tRNA_Phe"}) {
            const ReferenceChain& c = chains.at(name);
            BiomoleculeTab tab;
            // The three-argument arg() fills all places in one pass, so text inserted for one
            // place is not searched for further markers.
            tab.sequence_edit->setPlainText(QStringLiteral(">%1 type=%2 exchange=1\n%3\n")
                                                .arg(QString::fromLatin1(name), c.type, c.sequence));
            QVERIFY2(tab.biomolecule_record(), qPrintable(report(tab)));
            const BiomoleculeLine& line = tab.biomolecule_record()->molecules.at(0);
            QVERIFY2(near(line.sld_h2o, c.sld_h, 1e-9), name);
            QVERIFY2(near(line.sld_d2o, c.sld_d, 1e-9), name);
            QVERIFY(line.match_percent);
            QVERIFY2(near(*line.match_percent, c.match, 1e-9), name);
            // QCOMPARE on doubles allows a relative difference of about 1e-12, so the volume is
            // held more tightly than the SLDs and the match point.
            QCOMPARE(tab.components().at(0).volume, c.volume);
        }
    }

    // Proteins match at 40–45 % D2O, DNA near 65 %, RNA near 70 %, with the
    // default exchange of each type, and the report says so.
    void textbook_match_points_on_screen() {
        const auto chains = reference_chains();
        // The limits are percentages of D2O.
        const struct {
            const char* name;
            double low, high;
        } cases[] = {{"lysozyme", 40.0, 45.0}, {"dodecamer", 62.0, 68.0}, {"tRNA_Phe", 67.0, 73.0}};
        for (const auto& c : cases) {
            BiomoleculeTab tab;
            // The header gives only a name, so the type of chain and its exchange have to come
            // from the tab itself, unlike in the test above.
            tab.sequence_edit->setPlainText(QStringLiteral(">%1\n%2").arg(QString::fromLatin1(c.name),
                                                                          chains.at(c.name).sequence));
            QVERIFY(tab.biomolecule_record());
            const double match = *tab.biomolecule_record()->molecules.at(0).match_percent;
            QVERIFY2(match >= c.low && match <= c.high, qPrintable(QString::number(match)));
            // The report rounds to one decimal, so the expected text is made from the same number
            // in the same way.
            QVERIFY(report(tab).contains(QStringLiteral("Match point: ") +
                                         QString::number(match, 'f', 1) + QStringLiteral(" % D\u2082O")));
        }
    }

    // A protein–DNA complex: header settings fill the table, the table's
    // settings change the numbers, the complex is the volume-weighted mean,
    // and each component's contrast where the other is matched out is reported.
    void complex_with_settings_from_header_and_table() {
        const auto chains = reference_chains();
        BiomoleculeTab tab;
        tab.sequence_edit->setPlainText(QStringLiteral(">prot deuteration=0.75\n%1\n>dna type=dna copies=2\n%2\n")
                                            .arg(chains.at("lysozyme").sequence, chains.at("dodecamer").sequence));
        QTableWidget* table = tab.components_table;
        QCOMPARE(table->rowCount(), 2);
        // qobject_cast gives null if the cell holds another kind of widget. Rows follow the order
        // of the chains in the text: 0 is the protein, 1 the DNA.
        auto* deuteration = qobject_cast<QDoubleSpinBox*>(table->cellWidget(0, BiomoleculeTab::DeuterationColumn));
        auto* copies = qobject_cast<QSpinBox*>(table->cellWidget(1, BiomoleculeTab::CopiesColumn));
        auto* exchange = qobject_cast<QDoubleSpinBox*>(table->cellWidget(1, BiomoleculeTab::ExchangeColumn));
        QCOMPARE(deuteration->value(), 0.75);
        QCOMPARE(copies->value(), 2);
        // The header of the DNA does not set an exchange, so 1.0 is the default for that type.
        QCOMPARE(exchange->value(), 1.0);
        const auto& record = *tab.biomolecule_record();
        // Two chains and, in last place, the complex they form.
        QCOMPARE(record.molecules.size(), 3);
        QVERIFY(record.molecules[2].complex);
        // A deuterated protein matches far above its natural 40–45 %.
        QVERIFY(*record.molecules[0].match_percent > 80.0);
        const auto& parts = tab.components();
        // A component's volume is that of one copy, so the DNA has to be weighted by its 2 copies.
        // For example, volumes 10 and 5 with SLDs 2 and 4 give (10·2 + 2·5·4) / (10 + 2·5) = 3.
        const double mean = (parts[0].volume * record.molecules[0].sld_h2o +
                             2 * parts[1].volume * record.molecules[1].sld_h2o) /
                            (parts[0].volume + 2 * parts[1].volume);
        QVERIFY(near(record.molecules[2].sld_h2o, mean, 1e-12));
        QVERIFY(report(tab).contains(QStringLiteral("(prot matched out): dna has contrast")));

        // Table edits hold while the text is edited around them.
        QSignalSpy changed(&tab, &BiomoleculeTab::plot_changed);
        // The header still says deuteration=0.75, so from here on table and text disagree and the
        // table has to win.
        deuteration->setValue(0.0);
        QCOMPARE(changed.count(), 1);
        const double natural = *tab.biomolecule_record()->molecules[0].match_percent;
        QVERIFY(natural > 38.0 && natural < 45.0);
        // The new line falls under the last header and so lengthens the DNA chain. The text is
        // read again, but the protein's row must keep its 0.0 and its match point exactly.
        tab.sequence_edit->appendPlainText(QStringLiteral("ACGT"));   // more DNA
        QCOMPARE(deuteration->value(), 0.0);
        QCOMPARE(*tab.biomolecule_record()->molecules[0].match_percent, natural);

        // A partial specific volume replaces the residue volumes.
        auto* psv = qobject_cast<QLineEdit*>(table->cellWidget(0, BiomoleculeTab::PsvColumn));
        psv->setText(QStringLiteral("0.73"));
        QVERIFY(report(tab).contains(QStringLiteral("from v\u0304 = 0.73 cm\u00B3/g")));
        // A number that reads but lies below the range is refused by quoting the typed text, and
        // no record is left that could pass for a current one.
        psv->setText(QStringLiteral("-1"));
        QVERIFY2(report(tab).contains(QStringLiteral("Invalid partial specific volume '-1': expected a number above 0")),
                 qPrintable(report(tab)));
        QVERIFY(!tab.biomolecule_record());
    }

    // Text that does not read keeps the last components and says why under the box.
    void sequence_refusals_name_the_letter() {
        BiomoleculeTab tab;
        tab.sequence_edit->setPlainText(QStringLiteral("ACDEFGHIK"));
        QVERIFY(tab.biomolecule_record());
        // A copy, because it is compared with the tab's record after each refused text.
        const BiomoleculeRecord before = *tab.biomolecule_record();
        // The first text has nine good letters, so the bad one is at position 10, counted from 1.
        // In the third the message has to name '!' although digits, X and Z stand before it. The
        // last asks for an exchange of 2, beyond a full exchange of 1.
        const struct {
            QString text;
            QString says;
        } cases[] = {
            {QStringLiteral("ACDEFGHIK\u00E9"), QStringLiteral("position 10")},
            {QStringLiteral(">empty\n>two\nACD"), QStringLiteral("empty")},
            {QStringLiteral("ACD1234567890123456789012345678901234567890XZ!"), QStringLiteral("'!'")},
            {QStringLiteral(">a exchange=2\nACD"), QStringLiteral("exchange")},
        };
        for (const auto& c : cases) {
            tab.sequence_edit->setPlainText(c.text);
            // The tab itself is never shown, so isVisible() would be false in any case.
            // isVisibleTo() asks whether the hint would appear if the tab did.
            QVERIFY2(tab.sequence_hint->isVisibleTo(&tab), qPrintable(c.text));
            QVERIFY2(tab.sequence_hint->text().contains(c.says, Qt::CaseInsensitive),
                     qPrintable(tab.sequence_hint->text()));
            // A refused sequence leaves the earlier record in place; a refused field, as in the
            // next test, empties it.
            QVERIFY(tab.biomolecule_record() && *tab.biomolecule_record() == before);
        }
        tab.sequence_edit->setPlainText(QStringLiteral("ACDEFGHIKL"));
        QVERIFY(!tab.sequence_hint->isVisibleTo(&tab));
    }

    // Formula components, additives, concentration and percentage fields,
    // each refused with the command line's words and accepted again.
    void formulas_additives_and_fields() {
        BiomoleculeTab tab;
        // The number after '@' is the density in g/cm³.
        tab.formula_edit->setText(QStringLiteral("C42H82NO8P@1.01"));
        tab.add_formula_btn->click();
        QCOMPARE(tab.components_table->rowCount(), 1);
        QCOMPARE(tab.components_table->item(0, BiomoleculeTab::TypeColumn)->text(), QStringLiteral("formula"));
        const biomolecule::Component& lipid = tab.components().at(0);
        QCOMPARE(lipid.exchange, 0.0);
        // One formula unit at its density: M/(ρ·N_A).
        QVERIFY(near(lipid.volume, 760.07 / 1.01 / 6.02214076e23 * 1e24, 1e-4));
        // The exchange of a formula component is fixed at 0, so its cell cannot be edited.
        QVERIFY(!tab.components_table->cellWidget(0, BiomoleculeTab::ExchangeColumn)->isEnabled());
        // Removing acts on the table's current row, so one has to be chosen first. With the last
        // component gone there is no record either.
        tab.components_table->setCurrentCell(0, 0);
        tab.remove_btn->click();
        QCOMPARE(tab.components_table->rowCount(), 0);
        QVERIFY(!tab.biomolecule_record());

        tab.sequence_edit->setPlainText(QStringLiteral("ACDEFGHIKLMNPQRSTVWY"));
        const double plain = tab.biomolecule_record()->solvent_d2o;
        tab.additives_edit->setText(QStringLiteral("1 M glycerol"));
        QVERIFY(tab.biomolecule_record()->solvent_d2o < plain);   // glycerol's H lowers D2O's SLD
        // In the third row, 40 mol of glycerol take up about 40 × 92.09 / 1.26 ≈ 2900 cm³, far
        // more than the litre they should be dissolved in.
        const struct {
            QLineEdit* edit;
            QString text;
            QString says;
        } refusals[] = {
            {tab.additives_edit, QStringLiteral("0.15 NaCl"), QStringLiteral("needs a density")},
            {tab.additives_edit, QStringLiteral("lots of salt"), QStringLiteral("Invalid concentration 'lots'")},
            {tab.additives_edit, QStringLiteral("40 M glycerol"), QStringLiteral("no room is left for water")},
            {tab.concentration_edit, QStringLiteral("nan"), QStringLiteral("Invalid concentration 'nan'")},
            {tab.concentration_edit, QStringLiteral("-2"), QStringLiteral("expected a number of 0 or more")},
        };
        for (const auto& r : refusals) {
            // Each field gets its earlier text back after its refusal, so the next row starts from
            // a valid tab and its message can come only from its own field.
            const QString start = r.edit->text();
            r.edit->setText(r.text);
            QVERIFY2(report(tab).contains(r.says), qPrintable(report(tab)));
            QVERIFY(!tab.biomolecule_record());
            r.edit->setText(start);
            QVERIFY(tab.biomolecule_record());
        }
        // A percentage out of range is refused beside the field and changes nothing.
        tab.percent_edit->setText(QStringLiteral("42"));
        QCOMPARE(tab.percent(), 42.0);
        QCOMPARE(tab.percent_slider->value(), 42);
        for (const QString& bad : {QStringLiteral("120"), QStringLiteral("inf"), QStringLiteral("abc")}) {
            tab.percent_edit->setText(bad);
            // The field may show the refused text, but percent() goes on giving the last accepted
            // value.
            QCOMPARE(tab.percent(), 42.0);
        }
        // Moving the slider also rewrites the field, which still holds the refused "abc", with one
        // decimal.
        tab.percent_slider->setValue(70);
        QCOMPARE(tab.percent(), 70.0);
        QCOMPARE(tab.percent_edit->text(), QStringLiteral("70.0"));
        QVERIFY(report(tab).contains(QStringLiteral("at 70.0 % D\u2082O")));
    }

    void open_fasta_reads_files_and_refuses_others() {
        QTemporaryDir dir;
        BiomoleculeTab tab;
        const QString path = dir.filePath(QStringLiteral("two.fasta"));
        {
            // The inner block closes the file and so flushes it before the tab opens it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(">a\nACDEFG\n>b type=rna\nACGU\n");
        }
        // open_fasta() returns an empty string on success and otherwise the reason. The two
        // failures below must leave both rows in the table.
        QCOMPARE(tab.open_fasta(path), QString());
        QCOMPARE(tab.components_table->rowCount(), 2);
        QVERIFY(!tab.open_fasta(dir.filePath(QStringLiteral("missing.fasta"))).isEmpty());
        QVERIFY(!tab.open_fasta(dir.path()).isEmpty());   // a folder
        QCOMPARE(tab.components_table->rowCount(), 2);
    }

    // In the window: the drawing with its match points; dragging its line
    // moves the panel's percentage without building the drawing again, and a
    // typed percentage moves the line. Under X-rays the lines are flat.
    void drawing_and_drag_line_in_the_window() {
        MainWindow w;
        w.resize(1300, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The window draws for the tab in front, so this one is chosen before the text is set.
        w.tabs->setCurrentIndex(static_cast<int>(Tab::Biomolecules));
        BiomoleculeTab* tab = w.biomolecule_tab;
        const auto chains = reference_chains();
        tab->sequence_edit->setPlainText(QStringLiteral(">prot\n%1\n>dna type=dna\n%2\n")
                                             .arg(chains.at("lysozyme").sequence, chains.at("dodecamer").sequence));
        // Lets the work queued in the event loop run, so that the canvas is read after the drawing
        // is made.
        QCoreApplication::processEvents();
        QCOMPARE(w.canvas->kind(), DrawingKind::Biomolecule);
        QCOMPARE(w.canvas->title().left(31), QStringLiteral("Biomolecules: SLD and match poi"));
        QVERIFY(w._biomolecule_drag.line);
        const int plottables = w.plot_widget->plottableCount();
        // The pointer is kept for comparison: the same first curve and an unchanged count show
        // that the drawing was left standing while only the line moved.
        QCPAbstractPlottable* first = w.plot_widget->plottable(0);

        w._biomolecule_drag.line->setValue(55.0);   // as a drag step does
        QCOMPARE(tab->percent(), 55.0);
        QVERIFY(report(*tab).contains(QStringLiteral("at 55.0 % D\u2082O")));
        QCOMPARE(w.plot_widget->plottableCount(), plottables);
        QCOMPARE(w.plot_widget->plottable(0), first);   // kept, not drawn again

        // The other direction: a typed percentage moves the line without a new drawing either.
        tab->percent_edit->setText(QStringLiteral("12.5"));
        QCOMPARE(w._biomolecule_drag.line->value(), 12.5);
        QCOMPARE(w.plot_widget->plottable(0), first);

        tab->view_combo->setCurrentIndex(1);   // I(0)
        QCoreApplication::processEvents();
        QVERIFY(w.canvas->title().startsWith(QStringLiteral("Biomolecules: forward scattering")));
        // After the change of view there has to be a line again, and it stands at the percentage
        // the panel kept.
        QVERIFY(w._biomolecule_drag.line && w._biomolecule_drag.line->value() == 12.5);

        const std::optional<CsvTable> table = w._current_data_table();
        QVERIFY(table);
        QCOMPARE(table->rows.size(), 101);
        // Two columns shared by the whole table, and three for each of the three molecules: prot,
        // dna and their complex. The 101 rows match whole percentages from 0 to 100.
        QCOMPARE(table->header.size(), 2 + 3 * 3);
        QVERIFY(w._current_inputs().join('\n').contains(QStringLiteral("match point dna: ")));

        w.set_probe(physics::Probe::default_xrays());
        QCoreApplication::processEvents();
        const BiomoleculeRecord& xray = *tab->biomolecule_record();
        QVERIFY(xray.xrays);
        // The I(0) view chosen above does not carry over to X-rays; the record goes back to the
        // SLD.
        QCOMPARE(xray.view, BiomoleculeRecord::View::Sld);
        // X-rays scatter from electrons, and H and D have one each, so exchanging them changes
        // nothing and the two ends agree exactly.
        for (const BiomoleculeLine& m : xray.molecules) QCOMPARE(m.sld_h2o, m.sld_d2o);
        QVERIFY(report(*tab).contains(QStringLiteral("nothing depends on the D\u2082O percentage")));
        QVERIFY(w.canvas->title().contains(QStringLiteral("X-ray SLD (no D\u2082O dependence)")));
    }
};

// Supplies main() with a QApplication for the widgets and the window. The .moc file has to be
// included after the class because the class is declared here and not in a header.
QTEST_MAIN(TestBiomoleculeTab)
#include "test_biomolecule_tab.moc"
