// Services of the shared plot: reset, crosshair and readout, labels that
// keep their place through pan and zoom, range policy, redraw dispatch.
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QComboBox>
#include <QWheelEvent>
#include <QtTest>

#include <qcustomplot.h>

#include <algorithm>
#include <memory>

#include "quarnel/gui/plot/drag_line.h"
#include "quarnel/gui/main_window.h"
#include "quarnel/gui/plot/plot_canvas.h"
#include "quarnel/gui/panels/bilayer_tab.h"
#include "quarnel/gui/panels/blend_explorer_tab.h"
#include "quarnel/gui/panels/contrast_tab.h"
#include "quarnel/gui/panels/elements_compounds_tab.h"
#include "quarnel/gui/panels/spin_contrast_tab.h"
#include "widget_lookup.h"

namespace {

QString plot_title(MainWindow& w) {
    auto* title = qobject_cast<QCPTextElement*>(w.plot_widget->plotLayout()->element(0, 0));
    return title ? title->text() : QString();
}

void send_mouse(QWidget* target, QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::NoButton,
                Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void send_wheel(QWidget* target, QPointF pos, int steps) {
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

QPointF pixel_of(QCustomPlot* plot, double x, double y) {
    return {plot->xAxis->coordToPixel(x), plot->yAxis->coordToPixel(y)};
}

// A window on screen with a laid-out plot showing a small scatter of points.
struct Fixture {
    MainWindow w;
    QCustomPlot* plot = nullptr;

    Fixture() {
        w.resize(1300, 800);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w)) qWarning("plot window not exposed");
        plot = w.plot_widget;
        w._reset_plot();
        auto* graph = plot->addGraph();
        graph->setData({-2.0, 0.0, 3.0, 8.0}, {1.0, 5.0, -4.0, 2.0});
        w._finish_drawing();
        plot->replot();
    }
};

}  // namespace

class TestPlotServices : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { MainWindow::_set_program_folder(QStringLiteral(QUARNEL_PROGRAM_DIR)); }

    void reset_keeps_the_crosshair_with_its_last_state() {
        Fixture f;
        const QRect area = f.plot->axisRect()->rect();
        send_mouse(f.plot, QEvent::MouseMove, area.center());
        const double x = f.w.canvas->vline()->point1->coords().x();
        const double y = f.w.canvas->hline()->point1->coords().y();
        const QString text = f.w.canvas->coord_label()->text();
        QVERIFY(!text.isEmpty());

        auto* label = f.w.canvas->add_text_item("L", Qt::white, 8, 0, 1);
        f.w.canvas->register_data_label(label, 1.0, 1.0);
        f.plot->graph(0)->setName("points");
        f.plot->graph(0)->addToLegend();
        f.w._reset_plot();
        QCOMPARE(f.plot->plottableCount(), 0);
        QCOMPARE(f.plot->legend->itemCount(), 0);
        QVERIFY(f.w.canvas->dynamic_labels().isEmpty());
        f.w._finish_drawing();   // an empty drawing: the old label is gone with it
        QCOMPARE(f.plot->itemCount(), 3);
        for (QCPAbstractItem* item : {static_cast<QCPAbstractItem*>(f.w.canvas->vline()),
                                      static_cast<QCPAbstractItem*>(f.w.canvas->hline()),
                                      static_cast<QCPAbstractItem*>(f.w.canvas->coord_label())})
            QVERIFY(f.plot->hasItem(item));

        // A full redraw of another kind keeps them too, and so does a plot
        // that had all its items taken off behind the window's back.
        f.w.tabs->setCurrentIndex(7);
        f.w.tabs->setCurrentIndex(0);
        f.plot->clearItems();
        f.w.canvas->restore_crosshair();
        QCOMPARE(f.plot->itemCount(), 3);
        QCOMPARE(f.w.canvas->vline()->point1->coords().x(), x);
        QCOMPARE(f.w.canvas->hline()->point1->coords().y(), y);
        QCOMPARE(f.w.canvas->coord_label()->text(), text);
    }

    void crosshair_follows_the_mouse() {
        Fixture f;
        const QRect area = f.plot->axisRect()->rect();
        const QPointF inside(area.left() + 0.25 * area.width(), area.top() + 0.4 * area.height());
        send_mouse(f.plot, QEvent::MouseMove, inside);
        const double x = f.plot->xAxis->pixelToCoord(inside.x());
        const double y = f.plot->yAxis->pixelToCoord(inside.y());
        QCOMPARE(f.w.canvas->vline()->point1->coords().x(), x);
        QCOMPARE(f.w.canvas->vline()->point2->coords().x(), x);
        QCOMPARE(f.w.canvas->hline()->point1->coords().y(), y);
        QCOMPARE(f.w.canvas->coord_label()->text(),
                 QStringLiteral("(%1, %2)").arg(QString::number(x, 'f', 4), QString::number(y, 'f', 6)));
        QVERIFY(QRegularExpression(R"(^\(-?\d+\.\d{4}, -?\d+\.\d{6}\)$)").match(f.w.canvas->coord_label()->text()).hasMatch());

        // Over the left axis, and when the pointer leaves the widget, the
        // crosshair and readout hide; back over the plot area they follow again.
        QVERIFY(f.w.canvas->crosshair_visible());
        const QPointF over_axis(area.left() - 15, area.top() + 0.7 * area.height());
        send_mouse(f.plot, QEvent::MouseMove, over_axis);
        QVERIFY(!f.w.canvas->crosshair_visible());
        send_mouse(f.plot, QEvent::MouseMove, inside);
        QVERIFY(f.w.canvas->crosshair_visible());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(f.plot, &leave);
        QVERIFY(!f.w.canvas->crosshair_visible());
    }

    void data_label_keeps_its_screen_offset_through_zoom_and_pan() {
        Fixture f;
        auto* label = f.w.canvas->add_text_item("Fe", Qt::white, 8, 0, 1);
        f.w.canvas->register_data_label(label, 3.0, -4.0, 0.004, 0.006);
        f.plot->replot();
        const auto offset = [&] {
            const QPointF at = label->position->pixelPosition();
            return at - pixel_of(f.plot, 3.0, -4.0);
        };
        const QPointF before = offset();
        QVERIFY(before.x() > 0 && before.y() < 0);   // above and to the right
        const QRect area = f.plot->axisRect()->rect();
        send_wheel(f.plot, area.center(), 3);        // the user zooms in
        QVERIFY(f.plot->xAxis->range().size() < 10.0 * 1.1 * 0.9);
        const QPointF zoomed = offset();
        QVERIFY(std::abs(zoomed.x() - before.x()) < 0.5);
        QVERIFY(std::abs(zoomed.y() - before.y()) < 0.5);
        f.plot->xAxis->moveRange(2.5);
        f.plot->yAxis->moveRange(-1.0);
        QVERIFY(std::abs(offset().x() - before.x()) < 0.5);
        QVERIFY(std::abs(offset().y() - before.y()) < 0.5);
    }

    void view_label_stays_in_its_corner() {
        Fixture f;
        auto* label = f.w.canvas->add_text_item("legend", Qt::white, 11, 0, 1);
        f.w.canvas->register_view_label(label, 0.03, 0.95);
        const auto in_frame = [&] {
            const QRect area = f.plot->axisRect()->rect();
            const QPointF at = label->position->pixelPosition();
            return QPointF((at.x() - area.left()) / area.width(), (area.bottom() - at.y()) / area.height());
        };
        const QPointF before = in_frame();
        QVERIFY(std::abs(before.x() - 0.03) < 0.01 && std::abs(before.y() - 0.95) < 0.01);
        f.plot->xAxis->moveRange(-7.0);
        f.plot->yAxis->scaleRange(3.0);
        const QPointF after = in_frame();
        QVERIFY(std::abs(after.x() - before.x()) < 0.005 && std::abs(after.y() - before.y()) < 0.005);
    }

    void range_policy() {
        Fixture f;
        QVERIFY(f.w.canvas->auto_fit_x() && f.w.canvas->auto_fit_y());
        const QCPRange fitted_x = f.plot->xAxis->range();
        const QCPRange fitted_y = f.plot->yAxis->range();
        QVERIFY(fitted_x.lower < -2.0 && fitted_x.upper > 8.0);
        QVERIFY(fitted_y.lower < -4.0 && fitted_y.upper > 5.0);

        // A fixed range from a drawing: exact, and fitting off for that axis only.
        f.w.canvas->set_x_range(-0.05, 1.05);
        QCOMPARE(f.plot->xAxis->range().lower, -0.05);
        QCOMPARE(f.plot->xAxis->range().upper, 1.05);
        QVERIFY(!f.w.canvas->auto_fit_x() && f.w.canvas->auto_fit_y());
        f.plot->graph(0)->addData(20.0, 30.0);
        f.w._finish_drawing();
        QCOMPARE(f.plot->xAxis->range().upper, 1.05);
        QVERIFY(f.plot->yAxis->range().upper > 30.0);

        // Double-click fits both axes and turns fitting on again.
        const QPointF centre = f.plot->axisRect()->rect().center();
        send_mouse(f.plot, QEvent::MouseButtonDblClick, centre, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(f.w.canvas->auto_fit_x() && f.w.canvas->auto_fit_y());
        QVERIFY(f.plot->xAxis->range().lower < -2.0 && f.plot->xAxis->range().upper > 20.0);

        // The user's drag pans and ends fitting on both axes.
        const QCPRange x_before = f.plot->xAxis->range();
        send_mouse(f.plot, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
        send_mouse(f.plot, QEvent::MouseMove, centre + QPointF(60, 40), Qt::NoButton, Qt::LeftButton);
        send_mouse(f.plot, QEvent::MouseButtonRelease, centre + QPointF(60, 40), Qt::LeftButton, Qt::NoButton);
        QVERIFY(f.plot->xAxis->range().lower < x_before.lower);
        QVERIFY(!f.w.canvas->auto_fit_x() && !f.w.canvas->auto_fit_y());

        // ...and the next drawing keeps the view the user chose.
        const QCPRange panned = f.plot->xAxis->range();
        f.w._redraw();
        QCOMPARE(f.plot->xAxis->range().lower, panned.lower);
        QCOMPARE(f.plot->xAxis->range().upper, panned.upper);

        // A single value fits into a small window around it instead of a void range.
        f.w._fit_view();
        f.w._reset_plot();
        f.plot->addGraph()->setData({2.0}, {2.0});
        f.w._finish_drawing();
        QVERIFY(f.plot->xAxis->range().contains(2.0) && f.plot->xAxis->range().size() > 0.0);

        // The crosshair and text items never widen the fitted view.
        f.w.canvas->vline()->point1->setCoords(1000.0, 0.0);
        f.w.canvas->vline()->point2->setCoords(1000.0, 1.0);
        f.w.canvas->hline()->point1->setCoords(0.0, -500.0);
        f.w.canvas->hline()->point2->setCoords(1.0, -500.0);
        f.w.canvas->register_data_label(f.w.canvas->add_text_item("far", Qt::white, 8, 0, 1), 300.0, 300.0);
        f.w._fit_view();
        QVERIFY(f.plot->xAxis->range().upper < 30.0 && f.plot->yAxis->range().lower > -10.0);
        QVERIFY(f.plot->xAxis->range().contains(2.0) && f.plot->yAxis->range().contains(2.0));
    }

    void text_items_and_titles() {
        Fixture f;
        struct Case {
            double ax, ay;
            Qt::Alignment expected;
        };
        const Case cases[] = {
            {0, 1, Qt::AlignLeft | Qt::AlignBottom},   {1, 1, Qt::AlignRight | Qt::AlignBottom},
            {0.5, 1, Qt::AlignHCenter | Qt::AlignBottom}, {0, 0.5, Qt::AlignLeft | Qt::AlignVCenter},
            {0.5, 0, Qt::AlignHCenter | Qt::AlignTop},
        };
        for (const Case& c : cases) {
            auto* item = f.w.canvas->add_text_item("t", Qt::red, 9, c.ax, c.ay, true);
            QCOMPARE(item->positionAlignment(), c.expected);
            QCOMPARE(item->font().family(), QStringLiteral("Sans"));
            QCOMPARE(item->font().pointSize(), 9);
            QVERIFY(item->font().bold());
            QCOMPARE(item->color(), QColor(Qt::red));
        }
        f.w.canvas->set_axis_titles("Re(SLD)", "10^-6 Å^-2", "Im(SLD)  (10⁻⁹ Å⁻²)", "");
        QCOMPARE(f.plot->xAxis->label(), QStringLiteral("Re(SLD) (10^-6 Å^-2)"));
        QCOMPARE(f.plot->yAxis->label(), QStringLiteral("Im(SLD)  (10⁻⁹ Å⁻²)"));
        QCOMPARE(f.plot->xAxis->labelFont().pointSize(), 12);
        QCOMPARE(f.plot->xAxis->labelColor(), QColor("#eef3f7"));
        f.w.canvas->set_title("A title");
        auto* title = qobject_cast<QCPTextElement*>(f.plot->plotLayout()->element(0, 0));
        QCOMPARE(title->text(), QStringLiteral("A title"));
        QCOMPARE(title->font().pointSize(), 13);
        QCOMPARE(title->textColor(), QColor("#eef3f7"));
    }

    // A title wider than a narrow plot wraps between words, every line inside
    // the plot; widening the plot puts it back on one line.
    void long_title_wraps_to_the_plot_width() {
        PlotCanvas canvas;
        canvas.resize(360, 300);
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        const QString full = QStringLiteral("Contrast Matching (Nuclear only) - Two-phase linear SLD (volume mixing)");
        canvas.set_title(full);
        auto* title = qobject_cast<QCPTextElement*>(canvas.plot()->plotLayout()->element(0, 0));
        QCOMPARE(canvas.title(), full);
        const QStringList lines = title->text().split('\n');
        QVERIFY(lines.size() >= 2);
        QCOMPARE(lines.join(' '), full);
        for (const QString& line : lines)
            QVERIFY(QFontMetrics(title->font()).horizontalAdvance(line) <= canvas.plot()->width());
        canvas.resize(1400, 300);
        QCoreApplication::processEvents();
        QTRY_COMPARE(title->text(), full);
    }

    void drag_line_goes_with_the_drawing_and_the_window() {
        auto w = std::make_unique<MainWindow>();
        ContrastTab* tab = w->contrast_tab;
        widget<QLineEdit>(*tab, "a_formula")->setText("Fe");
        widget<QLineEdit>(*tab, "a_density")->setText("7.87");
        widget<QLineEdit>(*tab, "a_moment")->setText("2.2");
        widget<QLineEdit>(*tab, "c_formula")->setText("B[11]4C");
        widget<QLineEdit>(*tab, "c_density")->setText("2.52");
        widget<QLineEdit>(*tab, "b_formula")->setText("Si");
        widget<QLineEdit>(*tab, "b_density")->setText("2.33");
        widget<QLineEdit>(*tab, "d_formula")->setText("B[11]4C");
        widget<QLineEdit>(*tab, "d_density")->setText("2.52");
        w->tabs->setCurrentIndex(5);
        tab->_on_find_match();
        if (!tab->match_result() || !w->_drag.line) QSKIP("no contrast match with a drag line for this input");
        QPointer<QObject> line(static_cast<QObject*>(w->_drag.line));
        QVERIFY(line);

        // Another tab's drawing shows on another canvas: the contrast plot
        // and its line stay built behind it. Coming back draws the contrast
        // again: the old line and its item go, a new one takes their place.
        w->tabs->setCurrentIndex(0);
        QVERIFY(line);
        w->tabs->setCurrentIndex(5);
        QVERIFY(!line);
        QVERIFY(w->_drag.line);

        // A window closed while the line is shown takes it down cleanly.
        line = static_cast<QObject*>(w->_drag.line);
        w.reset();
        QVERIFY(!line);
    }

    // Each kind of drawing keeps its own view: the spin map's fixed axes never
    // reach the overview or the contrast plot, and a zoom on the overview
    // survives a trip through three other tabs.
    void each_kind_of_drawing_keeps_its_own_view() {
        MainWindow w;
        w.resize(1200, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QCPRange fitted_x = w.plot_widget->xAxis->range();
        const QCPRange fitted_y = w.plot_widget->yAxis->range();
        QVERIFY(fitted_y.upper > 4000.0);   // gadolinium's point
        QVERIFY(fitted_x.lower < -2.0);     // manganese's point

        w.tabs->setCurrentIndex(7);
        QCOMPARE(w.plot_widget->xAxis->range().lower, 0.0);
        QVERIFY(!w.canvas->auto_fit_x() && !w.canvas->auto_fit_y());
        w.tabs->setCurrentIndex(0);
        QCOMPARE(w.plot_widget->xAxis->range().lower, fitted_x.lower);
        QCOMPARE(w.plot_widget->yAxis->range().upper, fitted_y.upper);
        QVERIFY(w.canvas->auto_fit_x() && w.canvas->auto_fit_y());

        // The user's zoom on the overview, then the spin map, the bilayer plot
        // and the contrast plot, and back.
        const QRect area = w.plot_widget->axisRect()->rect();
        send_wheel(w.plot_widget, area.center(), 2);
        const QCPRange zoomed_x = w.plot_widget->xAxis->range();
        const QCPRange zoomed_y = w.plot_widget->yAxis->range();
        QVERIFY(zoomed_x.size() < fitted_x.size());
        w.bilayer_tab->_on_preset_changed(widget<QComboBox>(*w.bilayer_tab, "preset_combo")->findText("Fe/Si"));
        w.bilayer_tab->_on_calculate();
        auto* contrast = w.contrast_tab;
        widget<QLineEdit>(*contrast, "a_formula")->setText("Fe");
        widget<QLineEdit>(*contrast, "a_density")->setText("7.87");
        widget<QLineEdit>(*contrast, "c_formula")->setText("Ti");
        widget<QLineEdit>(*contrast, "c_density")->setText("4.5");
        widget<QLineEdit>(*contrast, "b_formula")->setText("Si");
        widget<QLineEdit>(*contrast, "b_density")->setText("2.33");
        widget<QLineEdit>(*contrast, "d_formula")->setText("Ni");
        widget<QLineEdit>(*contrast, "d_density")->setText("8.9");
        contrast->_on_find_match();
        QVERIFY(contrast->match_result());
        for (int tab : {7, 4, 5}) {
            w.tabs->setCurrentIndex(tab);
            // Nothing of the overview's zoom or the map's axes reaches the others.
            QVERIFY(w.plot_widget->xAxis->range() != zoomed_x);
        }
        QCOMPARE(w.plot_widget->xAxis->range().lower, -0.05);   // the contrast plot's fraction axis
        QVERIFY(w.plot_widget->yAxis->range().lower < 0.0);     // fitted to its curves, not the map's 0
        w.tabs->setCurrentIndex(2);
        QCOMPARE(w.plot_widget->xAxis->range(), zoomed_x);
        QCOMPARE(w.plot_widget->yAxis->range(), zoomed_y);

        // A double-click fits the current drawing again.
        send_mouse(w.plot_widget, QEvent::MouseButtonDblClick, area.center(), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(w.plot_widget->xAxis->range(), fitted_x);
    }

    // The wheel over an axis zooms that axis alone; over the plot area both.
    void wheel_over_an_axis_zooms_that_axis() {
        Fixture f;
        const QRect area = f.plot->axisRect()->rect();
        const QCPRange x0 = f.plot->xAxis->range();
        const QCPRange y0 = f.plot->yAxis->range();
        send_wheel(f.plot, QPointF(area.left() - 20, area.center().y()), 2);
        QCOMPARE(f.plot->xAxis->range(), x0);
        QVERIFY(f.plot->yAxis->range().size() < y0.size());
        const QCPRange y1 = f.plot->yAxis->range();
        send_wheel(f.plot, QPointF(area.center().x(), area.bottom() + 15), 2);
        QCOMPARE(f.plot->yAxis->range(), y1);
        QVERIFY(f.plot->xAxis->range().size() < x0.size());
        const QCPRange x1 = f.plot->xAxis->range();
        send_wheel(f.plot, area.center(), 2);
        QVERIFY(f.plot->xAxis->range().size() < x1.size());
        QVERIFY(f.plot->yAxis->range().size() < y1.size());
    }

    // A redraw that would draw what the canvas already shows keeps the plot
    // as it is; a new record, another drawing or another title suffix builds
    // it anew.
    void an_unchanged_drawing_is_kept() {
        MainWindow w;
        QCustomPlot* plot = w.plot_widget;
        w.tabs->setCurrentIndex(1);
        QPointer<QCPAbstractPlottable> elements = plot->plottable(0);
        const int items = plot->itemCount();
        for (int tab : {2, 3, 0, 5}) {   // the contrast tab without a result shows the overview too
            w.tabs->setCurrentIndex(tab);
            QVERIFY2(elements && plot->plottable(0) == elements, qPrintable(QString::number(tab)));
            QCOMPARE(plot->itemCount(), items);
        }

        // The spin map has a canvas of its own; the overview stays built on
        // the first one and shows again unchanged.
        w.tabs->setCurrentIndex(7);
        QVERIFY(w.plot_widget != plot);
        QVERIFY(elements && plot->plottable(0) == elements);
        w.tabs->setCurrentIndex(0);
        QCOMPARE(w.plot_widget, plot);
        QVERIFY(elements && plot->plottable(0) == elements);
        QCOMPARE(plot->itemCount(), items);

        w.tabs->setCurrentIndex(7);
        plot = w.plot_widget;
        QPointer<QCPAbstractPlottable> pairs = plot->plottable(0);
        QVERIFY(pairs && pairs != elements);
        auto* calc = widget<QPushButton>(*w.spin_contrast_tab, "calc_btn");
        calc->click();   // the same pairs computed again
        QVERIFY(pairs && plot->plottable(0) == pairs);
        widget<QLineEdit>(*w.spin_contrast_tab, "threshold_edit")->setText("1000");
        calc->click();
        QVERIFY(!pairs);
        QCOMPARE(plot->itemCount(), 3);   // no pair labels: the crosshair alone
        pairs = plot->plottable(0);
        w.canvas->set_title_suffix(QStringLiteral(" at 5 Å"));
        w._redraw();
        QVERIFY(!pairs);
        QVERIFY(plot_title(w).endsWith(QStringLiteral(" at 5 Å")));

        w.tabs->setCurrentIndex(0);
        plot = w.plot_widget;
        elements = plot->plottable(0);
        widget<QLineEdit>(*w.elements_tab, "formula_edit")->setText("Fe2O3");
        widget<QLineEdit>(*w.elements_tab, "density_edit")->setText("5.24");
        w.elements_tab->_on_calc_compound();
        QVERIFY(!elements);   // a new compound point
    }

    // A drawing takes up the text items of the one before it: each looks and
    // sits exactly as a new item would (drawn above the drawing's symbols),
    // and none is left over, hidden, when the drawing is done.
    void a_drawing_takes_up_the_text_items_before_it() {
        MainWindow w;
        PlotCanvas& canvas = *w.canvas;
        const auto draw = [&](int labels, bool dress) {
            canvas.begin_drawing(DrawingKind::Overview);
            auto* graph = w.plot_widget->addGraph();
            graph->setData({0.0, 1.0}, {0.0, 1.0});
            QList<QCPItemText*> made;
            for (int i = 0; i < labels; ++i) {
                QCPItemText* text = canvas.add_text_item(QString::number(i), Qt::red, 9, 0.0, 1.0);
                if (dress) {   // everything a drawing may change on its labels
                    text->position->setType(QCPItemPosition::ptAxisRectRatio);
                    text->position->setAxes(w.plot_widget->xAxis, w.plot_widget->yAxis2);
                    text->position->setCoords(0.5, 0.5);
                    text->setTextAlignment(Qt::AlignLeft);
                    text->setRotation(30);
                    text->setBrush(Qt::blue);
                    text->setPen(QPen(Qt::green));
                    text->setLayer(QStringLiteral("axes"));
                    text->setClipToAxisRect(false);
                }
                made << text;
            }
            canvas.finish_drawing();
            return made;
        };
        QList<QPointer<QCPItemText>> old;
        for (QCPItemText* text : draw(5, true)) old << text;
        const QList<QCPItemText*> again = draw(3, false);
        QCOMPARE(std::count_if(old.begin(), old.end(), [](const auto& p) { return !p.isNull(); }), 3);
        QVERIFY(again.contains(old[0].data()));   // taken up, not made anew
        for (int i = 0; i < w.plot_widget->itemCount(); ++i) QVERIFY(w.plot_widget->item(i)->visible());

        auto& fresh = *new QCPItemText(w.plot_widget);   // the plot owns its items
        fresh.setFont(again[0]->font());
        fresh.setColor(Qt::red);
        fresh.setPositionAlignment(again[0]->positionAlignment());
        fresh.setPadding(again[0]->padding());
        for (QCPItemText* text : again) {
            QCOMPARE(text->position->type(), fresh.position->type());
            QCOMPARE(text->position->keyAxis(), fresh.position->keyAxis());
            QCOMPARE(text->position->valueAxis(), fresh.position->valueAxis());
            QCOMPARE(text->position->coords(), fresh.position->coords());
            QCOMPARE(text->textAlignment(), fresh.textAlignment());
            QCOMPARE(text->rotation(), fresh.rotation());
            QCOMPARE(text->brush(), fresh.brush());
            QCOMPARE(text->pen(), fresh.pen());
            QCOMPARE(text->layer(), fresh.layer());
            QCOMPARE(text->clipToAxisRect(), fresh.clipToAxisRect());
            QCOMPARE(text->antialiased(), fresh.antialiased());
            QCOMPARE(text->selectedColor(), fresh.selectedColor());
            // Above the drawing's graph, as a new item is.
            const QList<QCPLayerable*> order = text->layer()->children();
            QVERIFY(order.indexOf(text) > order.indexOf(w.plot_widget->graph(0)));
        }
    }

    void redraw_dispatch_falls_back_to_the_overview() {
        MainWindow w;
        const QString overview = plot_title(w);
        QVERIFY(!w.contrast_tab->match_result());
        w.tabs->setCurrentIndex(5);
        QCOMPARE(plot_title(w), overview);
        QVERIFY(w.plot_widget->legend->itemCount() > 0);

        w.tabs->setCurrentIndex(7);
        if (w.spin_contrast_tab->pair_data()) QVERIFY(plot_title(w) != overview);
        // After the spin map, a tab whose panel has no result falls back again.
        QVERIFY(!w.blend_tab->blend_result());
        w.tabs->setCurrentIndex(6);
        QCOMPARE(plot_title(w), overview);
    }
};

QTEST_MAIN(TestPlotServices)
#include "test_plot_services.moc"
