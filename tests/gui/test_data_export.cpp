// Exporting what a tab computed: the action follows the current tab, a scan
// reads back bit for bit, fields are quoted as CSV asks, the provenance comes
// first, and a path that cannot be written leaves nothing behind.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "quarnel/gui/export/data_export.h"
#include "quarnel/gui/main_window.h"
#include "quarnel/gui/panels/composition_scan_tab.h"
#include "quarnel/gui/panels/contrast_tab.h"
#include "quarnel/gui/panels/elements_compounds_tab.h"
#include "widget_lookup.h"

// Checks the way from a computed tab to a CSV file. A test selects a tab of a MainWindow, fills
// its inputs and calls the tab's slot; the window then hands out the table and the input lines of
// whichever tab is current. csv_text joins both into one text and write_text_file stores it,
// returning an empty string on success and a message on failure. The last two tests need no window
// and call these functions directly.
class TestDataExport : public QObject {
    Q_OBJECT

private slots:
    void action_follows_what_the_tab_computed() {
        MainWindow w;
        w.tabs->setCurrentIndex(static_cast<int>(Tab::ContrastMatch));
        QVERIFY(!w.export_data_action->isEnabled());
        QVERIFY(w.export_data_action->toolTip().startsWith("Nothing to export yet"));
        w.tabs->setCurrentIndex(static_cast<int>(Tab::ElementPairs));
        // This tab has something to export as soon as it is opened, without any input.
        QVERIFY(w.export_data_action->isEnabled());
        // Every pair, not only the ones shown.
        QCOMPARE(w._current_data_table()->rows.size(), 4005);
        w.tabs->setCurrentIndex(static_cast<int>(Tab::CompositionScan));
        // The action was enabled a moment ago on another tab, so it must be worked out anew at
        // each change of tab.
        QVERIFY(!w.export_data_action->isEnabled());
    }

    void scan_reads_back_bit_for_bit() {
        MainWindow w;
        w.tabs->setCurrentIndex(static_cast<int>(Tab::CompositionScan));
        auto& tab = *w.comp_scan_tab;
        widget<QLineEdit>(tab, "comp_a_edit")->setText("Fe");
        widget<QLineEdit>(tab, "comp_b_edit")->setText("Si");
        // d1_edit takes the density that belongs to formula A and d0_edit the one for B.
        widget<QLineEdit>(tab, "d1_edit")->setText("7.874");
        widget<QLineEdit>(tab, "d0_edit")->setText("2.33");
        widget<QLineEdit>(tab, "steps_edit")->setText("11");
        // The slot is called directly and has finished on return, so the action can be checked on
        // the next line.
        tab._on_scan();
        QVERIFY(w.export_data_action->isEnabled());

        QTemporaryDir dir;
        const QString path = dir.filePath("scan.csv");
        const auto table = w._current_data_table();
        QVERIFY(table);
        QCOMPARE(write_text_file(path, csv_text({"program: Quarnel", "input comp_a_edit: Fe"}, *table)), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Records end in CR LF. The last one does too, and SkipEmptyParts drops the empty piece
        // after it.
        const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QString("# program: Quarnel"));
        QCOMPARE(lines.value(1), QString("# input comp_a_edit: Fe"));
        QCOMPARE(lines.value(2), QString("scan,x,formula,re_sld_1e-6_A^-2,im_sld_1e-6_A^-2,incoh_sld_1e-6_A^-2"));
        const ScanCurve& curve = tab.scan_curves().front();
        // Two provenance lines and the header come before the data. The 11 in steps_edit counts
        // points, not intervals, so it gives 11 rows.
        QCOMPARE(lines.size(), 3 + 11);
        for (int k = 0; k < 11; ++k) {
            // A plain split is enough because no cell of this table holds a comma or a quote; the
            // count of 6 would reveal one.
            const QStringList cells = lines[3 + k].split(',');
            QCOMPARE(cells.size(), 6);
            QCOMPARE(cells[0], QString("Fe-Si"));
            QCOMPARE(cells[1].toDouble(), curve.x[k]);
            QCOMPARE(cells[2], curve.formulas[k]);
            // Bit for bit, not within a tolerance.
            QVERIFY(cells[3].toDouble() == curve.re[k]);
            // Written with == because QCOMPARE would accept doubles that differ slightly.
            QVERIFY(cells[4].toDouble() == curve.im[k]);
            QVERIFY(cells[5].toDouble() == curve.incoh[k]);
        }
    }

    void provenance_names_the_densities_used() {
        // The contrast match with densities left to the formulas: the
        // library's, in full, with their sources.
        MainWindow w;
        w.tabs->setCurrentIndex(static_cast<int>(Tab::ContrastMatch));
        auto& tab = *w.contrast_tab;
        widget<QLineEdit>(tab, "a_formula")->setText("H2O");
        widget<QLineEdit>(tab, "c_formula")->setText("D2O");
        widget<QLineEdit>(tab, "b_formula")->setText("Si");
        widget<QLineEdit>(tab, "b_density")->setText("2.33");
        tab._on_find_match();
        const QStringList lines = w._current_inputs();
        QVERIFY2(lines.contains("density of A (H2O): 1 g/cm^3 (NIST: Water, Liquid)"), qPrintable(lines.join('\n')));
        // Seventeen significant digits are enough to read any double back unchanged, which is why
        // 2.33 appears in this long form.
        QVERIFY(lines.contains("density of B (Si): 2.3300000000000001 g/cm^3 (typed)"));
        // value(0) gives an empty string when no line matches, so a missing line fails the check
        // below instead of stopping the test.
        const QString heavy = lines.filter("density of additive A (D2O): ").value(0);
        QVERIFY2(heavy.startsWith("density of additive A (D2O): 1.11170093143") &&
                     heavy.endsWith(" g/cm^3 (NIST: Water, Liquid, scaled by isotope mass)"),
                 qPrintable(heavy));

        // A field the filling wrote gives its full value, not the shown digits.
        w.tabs->setCurrentIndex(static_cast<int>(Tab::Elements));
        auto* formula = widget<QLineEdit>(*w.elements_tab, "formula_edit");
        formula->setText("D2O");
        // setText does not emit editingFinished, so the signal that makes the panel fill in the
        // density is sent by hand.
        emit formula->editingFinished();
        QVERIFY(w._current_inputs().contains("input density_edit: 1.112"));
        // The input line keeps the four digits shown in the field, and exactly one further line
        // carries the full value.
        QVERIFY(w._current_inputs().filter("density of density_edit: 1.11170093143").size() == 1);
    }

    void fields_are_quoted_as_csv_asks() {
        const CsvTable table{{"name", "value"}, {{"a,b", "1"}, {"say \"x\"", "2"}, {"two\nlines", "3"}}};
        // A line break inside a provenance entry becomes a space, as otherwise its second half
        // would stand without the # and read as data. In a cell the break stays and the cell is
        // quoted; a quote inside a cell is doubled.
        QCOMPARE(csv_text({"line one\nline two"}, table),
                 QString("# line one line two\r\nname,value\r\n\"a,b\",1\r\n\"say \"\"x\"\"\",2\r\n\"two\nlines\",3\r\n"));
        QCOMPARE(csv_number(0.1), QString("0.10000000000000001"));
        // A missing value becomes an empty cell, which a reader can tell from zero.
        QCOMPARE(csv_number(std::optional<double>()), QString());
    }

    void unwritable_path_leaves_nothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath("missing-folder/data.csv");
        QVERIFY(!write_text_file(path, "x").isEmpty());
        QVERIFY(!QFile::exists(path));
        // Hidden files are listed too, so a temporary file left beside the target would be found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
};

QTEST_MAIN(TestDataExport)
#include "test_data_export.moc"
