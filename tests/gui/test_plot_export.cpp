// Saving the plot: every file type writes a complete file, the SVG keeps its
// texts as text and one mark per point, the print option puts the drawing on
// white, and a path that cannot be written leaves nothing behind.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <qcustomplot.h>

#include "quarnel/gui/export/plot_export.h"
#include "quarnel/gui/plot/plot_canvas.h"
#include "quarnel/gui/plot/spin_contrast_drawing.h"

namespace {

// A canvas on screen showing three points of a small spin map.
struct SmallDrawing {
    PlotCanvas canvas;
    SmallDrawing() {
        canvas.resize(640, 480);
        canvas.show();
        if (!QTest::qWaitForWindowExposed(&canvas)) qWarning("canvas not exposed");
        SpinPlotRecord record;
        record.delta_up = {1.0, 2.0, 3.0};
        record.delta_down = {3.0, 1.5, 0.5};
        record.labels = {"A/B", "C/D", "E/F"};
        record.has_magnetic = {false, false, false};
        record.threshold = 100.0;   // no pair labels
        draw_spin_contrast_plot(canvas, record);
        canvas.plot()->replot();
    }
};

QByteArray read_all(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestPlotExport : public QObject {
    Q_OBJECT

private slots:
    void every_format_writes_a_file_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("png") << "plot.png" << QByteArray("\x89PNG");
        QTest::newRow("svg") << "plot.svg" << QByteArray("<?xml");
        QTest::newRow("pdf") << "plot.PDF" << QByteArray("%PDF");
    }
    void every_format_writes_a_file() {
        QFETCH(QString, name);
        QFETCH(QByteArray, magic);
        SmallDrawing d;
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        const QString failure = export_plot(d.canvas, path, {.format = plot_format_for(path), .provenance = {"x: y"}});
        QCOMPARE(failure, QString());
        const QByteArray bytes = read_all(path);
        QVERIFY(bytes.size() > 500);
        QVERIFY(bytes.startsWith(magic));
        // Nothing but the file itself is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }

    void svg_keeps_text_and_one_mark_per_point() {
        SmallDrawing d;
        QTemporaryDir dir;
        const QString path = dir.filePath("plot.svg");
        QCOMPARE(export_plot(d.canvas, path, {.format = PlotFileFormat::Svg, .provenance = {"element data: test"}}),
                 QString());
        const QString svg = QString::fromUtf8(read_all(path));
        QVERIFY(svg.contains(">SLD spin-down| (10^-6 Å^-2)</text>"));
        QVERIFY(svg.contains("Spin Contrast Map: all element pairs"));
        QVERIFY(svg.contains("element data: test"));
        // The non-magnetic pairs are grey circles: one drawn mark each.
        const auto marks = svg.count(QRegularExpression(QStringLiteral("fill=\"#b4b4b4\"")));
        QCOMPARE(marks, 3 + 1);   // the three points and the legend's sample

        // For print the light grey marks turn dark, and come back on screen.
        QCOMPARE(export_plot(d.canvas, path, {.format = PlotFileFormat::Svg, .white_background = true, .provenance = {}}),
                 QString());
        const QString print = QString::fromUtf8(read_all(path));
        QCOMPARE(print.count(QStringLiteral("fill=\"#b4b4b4\"")), 0);
        QVERIFY(print.count(QStringLiteral("fill=\"#14181e\"")) >= 3 + 1);
        const auto* non_magnetic = d.canvas.plot()->graph(0);
        QVERIFY(non_magnetic);
        bool restored = false;
        for (int i = 0; i < d.canvas.plot()->graphCount(); ++i)
            restored = restored || d.canvas.plot()->graph(i)->scatterStyle().brush().color().rgb() == QColor("#b4b4b4").rgb();
        QVERIFY(restored);
    }

    void png_scale_and_print_background() {
        SmallDrawing d;
        QTemporaryDir dir;
        const QString path = dir.filePath("plot.png");
        QCOMPARE(export_plot(d.canvas, path, {.format = PlotFileFormat::Png, .png_scale = 2, .white_background = false, .provenance = {}}), QString());
        QImage image(path);
        QCOMPARE(image.size(), d.canvas.plot()->size() * 2);
        QCOMPARE(image.pixelColor(3, 3), QColor("#1e2228"));
        QCOMPARE(export_plot(d.canvas, path, {.format = PlotFileFormat::Png, .png_scale = 1, .white_background = true, .provenance = {}}), QString());
        image = QImage(path);
        QCOMPARE(image.pixelColor(3, 3), QColor(Qt::white));
        // The canvas itself keeps the theme.
        QCOMPARE(d.canvas.plot()->toPixmap(100, 100).toImage().pixelColor(3, 3), QColor("#1e2228"));
        QCOMPARE(d.canvas.plot()->xAxis->tickLabelColor(), QColor("#d6dde5"));
    }

    void unwritable_path_gives_the_reason_and_leaves_no_file() {
        SmallDrawing d;
        QTemporaryDir dir;
        const QString path = dir.filePath("missing-folder/plot.png");
        const QString failure = export_plot(d.canvas, path, {.format = PlotFileFormat::Png, .png_scale = 1, .white_background = false, .provenance = {}});
        QVERIFY(!failure.isEmpty());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
};

QTEST_MAIN(TestPlotExport)
#include "test_plot_export.moc"
