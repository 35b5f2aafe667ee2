// The cheap ways of painting labels and symbols look like the plain ones:
// a label from its cached layout fills the same box with the same ink, and
// circles from a cached pixmap cover the same place with the same ink, and a
// dense curve drawn without its hidden points looks as drawn with them, and
// so do a long curve drawn through the points that show and a dashed curve
// drawn as its dashes.
#include <QImage>
#include <QtTest>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "quarnel/gui/plot/device_pixels.h"
#include "quarnel/gui/plot/line_thinning.h"
#include "quarnel/gui/plot/screen_graph.h"
#include "quarnel/gui/plot/static_text_item.h"
#include "quarnel/gui/plot/symbol_plottables.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 220;

void prepare(QCustomPlot& plot) {
    plot.resize(kWidth, kHeight);
    plot.setBackground(Qt::black);
    plot.xAxis->setRange(0.0, 10.0);
    plot.yAxis->setRange(0.0, 10.0);
    plot.xAxis->grid()->setVisible(false);
    plot.yAxis->grid()->setVisible(false);
}

QImage render(QCustomPlot& plot) {
    return plot.toPixmap(kWidth, kHeight, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Places a label as the drawings do: "Sans" at a size, aligned by an anchor.
void style_label(QCPItemText* item, const QString& text, int point_size, Qt::Alignment alignment, bool bold) {
    QFont font(QStringLiteral("Sans"), point_size);
    font.setBold(bold);
    item->setFont(font);
    item->setColor(QColor(230, 240, 250));
    item->setText(text);
    item->setPositionAlignment(alignment);
    item->setPadding(QMargins(0, 0, 0, 0));
    item->position->setCoords(4.37, 5.21);
}

double ink(const QImage& image) {
    double sum = 0.0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += qGray(image.pixel(x, y));
    return sum;
}

// The box of the bright pixels inside the plot area (the axes and their
// tick labels are left out).
QRect ink_box(const QImage& image) {
    QRect box;
    for (int y = 30; y < image.height() - 30; ++y)
        for (int x = 40; x < image.width() - 10; ++x)
            if (qGray(image.pixel(x, y)) > 100) box |= QRect(x, y, 1, 1);
    return box;
}

// How a rendering differs from the expected one, empty when they look alike:
// their ink within `tolerance` (a fraction) of each other, and every pixel
// brighter than `level` in either lying within a pixel of a lit pixel of the
// other.
QString difference_between(const QImage& expected, const QImage& actual, double tolerance, int level) {
    if (!(ink(expected) > 0.0)) return QStringLiteral("nothing drawn");
    if (std::abs(ink(actual) - ink(expected)) >= tolerance * ink(expected))
        return QStringLiteral("ink %1 against %2").arg(ink(actual)).arg(ink(expected));
    const auto near = [](const QImage& image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (qGray(image.pixel(x + dx, y + dy)) > 0) return true;
        return false;
    };
    for (int y = 1; y < kHeight - 1; ++y) {
        for (int x = 1; x < kWidth - 1; ++x) {
            if (qGray(actual.pixel(x, y)) >= level && !near(expected, x, y))
                return QStringLiteral("stray pixel at %1, %2").arg(x).arg(y);
            if (qGray(expected.pixel(x, y)) >= level && !near(actual, x, y))
                return QStringLiteral("missing pixel at %1, %2").arg(x).arg(y);
        }
    }
    return {};
}

}  // namespace

class TestPlotPainting : public QObject {
    Q_OBJECT

private slots:
    void label_from_its_layout_fills_the_same_box_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("point_size");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("bold");
        QTest::newRow("above right") << "Fe/Co" << 7 << int(Qt::AlignLeft | Qt::AlignBottom) << false;
        QTest::newRow("above left") << "Delta=1.2345" << 10 << int(Qt::AlignRight | Qt::AlignBottom) << false;
        QTest::newRow("centred above") << "-0.1250" << 9 << int(Qt::AlignHCenter | Qt::AlignBottom) << false;
        QTest::newRow("left middle, bold") << "57-Fe" << 9 << int(Qt::AlignLeft | Qt::AlignVCenter) << true;
        QTest::newRow("two lines") << "Fe / Si\n|Delta|_perp=0.123" << 9 << int(Qt::AlignLeft | Qt::AlignBottom)
                                   << false;
    }
    void label_from_its_layout_fills_the_same_box() {
        QFETCH(QString, text);
        QFETCH(int, point_size);
        QFETCH(int, alignment);
        QFETCH(bool, bold);
        QCustomPlot plain;
        prepare(plain);
        style_label(new QCPItemText(&plain), text, point_size, Qt::Alignment(alignment), bold);
        QCustomPlot cached;
        prepare(cached);
        style_label(new StaticTextItem(&cached), text, point_size, Qt::Alignment(alignment), bold);
        const QImage expected = render(plain);
        QVERIFY(ink(expected) > 0.0);
        // Glyphs may fall a fraction of a pixel apart; the text box may not.
        for (int pass = 0; pass < 2; ++pass) {   // the second pass paints from the kept layout
            const QImage actual = render(cached);
            const QRect expected_box = ink_box(expected);
            const QRect actual_box = ink_box(actual);
            QVERIFY2(std::abs(actual_box.left() - expected_box.left()) <= 1 &&
                         std::abs(actual_box.right() - expected_box.right()) <= 1 &&
                         actual_box.top() == expected_box.top() && actual_box.bottom() == expected_box.bottom(),
                     qPrintable(QStringLiteral("text box %1,%2 %3x%4 against %5,%6 %7x%8")
                                    .arg(actual_box.x()).arg(actual_box.y()).arg(actual_box.width())
                                    .arg(actual_box.height()).arg(expected_box.x()).arg(expected_box.y())
                                    .arg(expected_box.width()).arg(expected_box.height())));
            QVERIFY(std::abs(ink(actual) - ink(expected)) < 0.05 * ink(expected));
        }
    }

    // Circles at whole, half and odd fractions of a pixel, with and without
    // an outline: the same ink within a few percent, nowhere else.
    void circles_from_a_pixmap_look_like_drawn_ones() {
        const QVector<double> xs{1.0, 2.37, 3.5, 4.81, 6.02, 7.66, 8.93};
        const QVector<double> ys{1.0, 8.14, 3.5, 6.27, 2.71, 4.44, 9.05};
        const struct {
            QPen pen;
            QBrush brush;
            double size;
        } styles[] = {
            {QPen(QColor(0, 0, 0, 0), 0), QBrush(QColor(180, 180, 180, 120)), 4},
            {QPen(QColor(0, 0, 0, 0), 0), QBrush(QColor(220, 70, 70, 200)), 6},
            {QPen(QColor(20, 110, 30), 1.5), QBrush(QColor(70, 190, 80, 230)), 11},
            {QPen(QColor(255, 165, 0), 2), QBrush(Qt::NoBrush), 12},
        };
        for (const auto& style : styles) {
            QCustomPlot plain;
            prepare(plain);
            QCustomPlot cached;
            prepare(cached);
            for (QCPGraph* graph : {new QCPGraph(plain.xAxis, plain.yAxis),
                                    static_cast<QCPGraph*>(new SymbolGraph(cached.xAxis, cached.yAxis))}) {
                graph->setLineStyle(QCPGraph::lsNone);
                graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, style.pen, style.brush, style.size));
                graph->setData(xs, ys);
            }
            // Every pixel that one of them paints lies within a pixel of the other's.
            const QString difference = difference_between(render(plain), render(cached), 0.04, 24);
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    }

    // Thinning leaves out only points within the tolerance of the line
    // through those it keeps, measured to the segments (not the lines they
    // lie on), and keeps the ends of every run and the gaps.
    void thinning_leaves_out_only_what_does_not_show_data() {
        const double gap = std::nan("");
        QTest::addColumn<QVector<QPointF>>("points");
        QTest::addColumn<QVector<QPointF>>("expected");   // empty: only the tolerance is checked
        QTest::newRow("straight line")
            << QVector<QPointF>{{0, 0}, {1, 1}, {2, 2}, {3, 3.05}, {4, 4}} << QVector<QPointF>{{0, 0}, {4, 4}};
        QTest::newRow("turning back along itself")
            << QVector<QPointF>{{0, 0}, {10, 0}, {2, 0}} << QVector<QPointF>{{0, 0}, {10, 0}, {2, 0}};
        QTest::newRow("a spike")
            << QVector<QPointF>{{0, 0}, {1, 0}, {2, 0.5}, {3, 0}, {4, 0}}
            << QVector<QPointF>{{0, 0}, {1, 0}, {2, 0.5}, {3, 0}, {4, 0}};
        QTest::newRow("runs and gaps")
            << QVector<QPointF>{{0, 0}, {1, 0}, {2, 0}, {gap, gap}, {gap, gap}, {3, 0}, {gap, 1}, {4, 1}, {5, 1}, {6, 1}}
            << QVector<QPointF>{{0, 0}, {2, 0}, {gap, gap}, {gap, gap}, {3, 0}, {gap, 1}, {4, 1}, {6, 1}};
        QVector<QPointF> wave;
        for (int i = 0; i < 2000; ++i) wave.append({0.4 * i, 200.0 + 80.0 * std::sin(i / 90.0) + 3.0 * std::sin(i / 7.0)});
        QTest::newRow("a smooth wave of 2,000 points") << wave << QVector<QPointF>{};
    }
    void thinning_leaves_out_only_what_does_not_show() {
        QFETCH(QVector<QPointF>, points);
        QFETCH(QVector<QPointF>, expected);
        const QVector<QPointF> kept = thin_line(points, UNSEEN_DEVIATION);
        if (!expected.isEmpty()) {
            QCOMPARE(kept.size(), expected.size());
            for (qsizetype i = 0; i < kept.size(); ++i) {
                const bool both_gaps = !is_drawn_point(kept[i]) && !is_drawn_point(expected[i]);
                QVERIFY2(both_gaps || kept[i] == expected[i], qPrintable(QString::number(i)));
            }
        }
        QVERIFY(kept.size() < points.size() || kept.size() == expected.size());
        // Every finite point lies within the tolerance of a kept segment.
        for (const QPointF& p : points) {
            if (!is_drawn_point(p)) continue;
            double nearest = HUGE_VAL;
            for (const QPointF& k : kept) nearest = std::min(nearest, std::hypot(p.x() - k.x(), p.y() - k.y()));
            for (qsizetype i = 1; i < kept.size(); ++i) {
                const QPointF a = kept[i - 1];
                const QPointF b = kept[i];
                if (!is_drawn_point(a) || !is_drawn_point(b)) continue;
                const QPointF d = b - a;
                const double t = std::clamp(QPointF::dotProduct(p - a, d) / std::max(QPointF::dotProduct(d, d), 1e-300),
                                            0.0, 1.0);
                const QPointF off = p - a - d * t;
                nearest = std::min(nearest, std::hypot(off.x(), off.y()));
            }
            QVERIFY2(nearest <= UNSEEN_DEVIATION + 1e-9,
                     qPrintable(QStringLiteral("%1, %2 is %3 px off").arg(p.x()).arg(p.y()).arg(nearest)));
        }
    }

    // A curve of 20,000 points, many to a pixel, with a gap: drawn without
    // the points that do not show it has the same ink, within a pixel of the
    // full one everywhere, and the gap stays open.
    void a_dense_curve_looks_the_same_without_its_hidden_points() {
        QVector<double> xs;
        QVector<double> ys;
        for (int i = 0; i < 20000; ++i) {
            const double t = i / 20000.0;
            const bool gap = i >= 9000 && i < 11000;
            xs.append(gap ? std::nan("") : 1.0 + 8.0 * t);
            ys.append(5.0 + 3.0 * std::sin(12.0 * t) + 0.3 * std::sin(180.0 * t));
        }
        QCustomPlot plain;
        prepare(plain);
        QCustomPlot thinned;
        prepare(thinned);
        for (QCPCurve* curve : {new QCPCurve(plain.xAxis, plain.yAxis),
                                static_cast<QCPCurve*>(new SymbolCurve(thinned.xAxis, thinned.yAxis))}) {
            curve->setPen(QPen(QColor(200, 120, 255), 2));
            curve->setData(xs, ys);
        }
        const QImage expected = render(plain);
        const QImage actual = render(thinned);
        const QString difference = difference_between(expected, actual, 0.03, 24);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // The middle of the gap (x = 5) is as dark in both.
        const int gap_x = plain.xAxis->coordToPixel(5.0);
        for (int y = 0; y < kHeight; ++y) QCOMPARE(qGray(actual.pixel(gap_x, y)), qGray(expected.pixel(gap_x, y)));
    }

    // A curve of 2,000 points with a gap, drawn through the points that show
    // and, when dashed, as its dashes: the same ink, the line and its dashes
    // in the same places (within a pixel), for solid lines, dash patterns,
    // widths and an offset.
    void a_long_curve_drawn_through_the_points_that_show_looks_the_same() {
        QVector<double> xs;
        QVector<double> ys;
        for (int i = 0; i < 2000; ++i) {
            const double t = i / 2000.0;
            xs.append(1.0 + 8.0 * t);
            ys.append(i >= 900 && i < 1100 ? std::nan("") : 5.0 + 3.0 * std::sin(9.0 * t) + 0.4 * std::sin(70.0 * t));
        }
        QPen offset_pen(QColor(255, 200, 90), 2, Qt::DashLine);
        offset_pen.setDashOffset(1.5);
        const QPen pens[] = {QPen(QColor(120, 255, 160), 2.5), QPen(QColor(120, 200, 255), 2, Qt::DashLine),
                             QPen(QColor(255, 120, 160), 1.5, Qt::DotLine),
                             QPen(QColor(200, 255, 120), 3, Qt::DashDotLine), offset_pen};
        for (const QPen& pen : pens) {
            QCustomPlot plain;
            prepare(plain);
            QCustomPlot screen;
            prepare(screen);
            for (QCPGraph* graph : {new QCPGraph(plain.xAxis, plain.yAxis),
                                    static_cast<QCPGraph*>(new ScreenGraph(screen.xAxis, screen.yAxis))}) {
                graph->setPen(pen);
                graph->setData(xs, ys);
            }
            const QString difference = difference_between(render(plain), render(screen), 0.05, 48);
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    }
};

QTEST_MAIN(TestPlotPainting)
#include "test_plot_painting.moc"
