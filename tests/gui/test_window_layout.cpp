// The window at its smallest: every tab stays reachable with its whole
// name, the probe's fields stay in the toolbar, the elements panel scrolls
// instead of squashing its fields, and the wheel scrolls a panel without
// changing the controls it passes over.
#include <QApplication>
#include <QComboBox>
#include <QSlider>
#include <QWheelEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "quarnel/app/theme.h"
#include "quarnel/gui/main_tab_bar.h"
#include "quarnel/gui/main_window.h"
#include "quarnel/gui/panels/elements_compounds_tab.h"
#include "widget_lookup.h"

class TestWindowLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        MainWindow::_set_program_folder(QStringLiteral(QUARNEL_PROGRAM_DIR));
        apply_selected_theme(*qApp);
    }

    void every_tab_is_reachable_at_the_minimum_width() {
        MainWindow w;
        w.resize(900, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTabBar* tabs = w.tabs;
        // Either every tab fits, or the scroll buttons are shown.
        bool all_fit = true;
        for (int i = 0; i < tabs->count(); ++i) all_fit = all_fit && tabs->tabRect(i).right() < tabs->width();
        bool buttons = false;
        for (auto* button : tabs->findChildren<QToolButton*>()) buttons = buttons || button->isVisible();
        QVERIFY(all_fit || buttons);
        // Every tab can be made current and then lies inside the bar.
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const QRect rect = tabs->tabRect(i);
            QVERIFY2(rect.left() >= 0 && rect.right() < tabs->width() + 1, qPrintable(tabs->tabText(i)));
        }
        QCOMPARE(tabs->tabText(7), QStringLiteral("Spin Contrast"));
        QCOMPARE(tabs->tabText(8), QStringLiteral("Transmission"));
    }

    // The current tab's text is drawn heavier than the others: its tab is
    // sized for that weight, so it never runs over the tab's edges (the theme
    // pads 12 px), on one line or on two.
    void current_tab_text_fits_its_tab_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("minimum") << 900;
        QTest::newRow("medium") << 1040;
        QTest::newRow("wide") << 1600;
    }
    void current_tab_text_fits_its_tab() {
        QFETCH(int, width);
        MainWindow w;
        w.resize(width, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* tabs = qobject_cast<MainTabBar*>(w.tabs);
        QVERIFY(tabs);
        if (width >= 1600) QVERIFY(!tabs->wrapped());   // one line where one line fits
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const int text_width =
                QFontMetrics(tabs->shown_font(i)).size(Qt::TextShowMnemonic, tabs->shown_text(i)).width();
            QVERIFY2(text_width + 24 <= tabs->tabRect(i).width(), qPrintable(tabs->shown_text(i)));
            QVERIFY(tabs->shown_font(i).weight() > tabs->font().weight());
        }
    }

    // The tabs are sized for the heavier weight in the bar's font of the
    // moment: a bar whose font grows sizes its tabs as one made with that font.
    void tab_sizes_follow_the_bar_font() {
        QFont larger = QApplication::font();
        larger.setPointSize(larger.pointSize() * 6);
        const auto make_bar = [](MainTabBar& tabs) {
            tabs.setExpanding(false);   // each tab at its own size
            for (const char* text : {"Elements && Compounds", "Composition scan", "Spin Contrast"})
                tabs.addTab(QString::fromLatin1(text));
            tabs.resize(6000, 120);
            tabs.show();
            return QTest::qWaitForWindowExposed(&tabs);
        };
        MainTabBar changed;
        QVERIFY(make_bar(changed));
        changed.setFont(larger);
        MainTabBar made;
        made.setFont(larger);
        QVERIFY(make_bar(made));
        QCoreApplication::processEvents();
        for (int i = 0; i < made.count(); ++i) QCOMPARE(changed.tabRect(i).size(), made.tabRect(i).size());
    }

    void elements_panel_scrolls_at_the_minimum_size() {
        MainWindow w;
        w.resize(900, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        ElementsCompoundsTab& tab = *w.elements_tab;
        widget<QLineEdit>(tab, "formula_edit")->setText("Fe");
        widget<QLineEdit>(tab, "density_edit")->setText("7.874");
        widget<QLineEdit>(tab, "moment_edit")->setText("2.2");
        tab._on_calc_compound();
        QCoreApplication::processEvents();

        // Nothing is squashed below its natural height...
        for (const char* name : {"formula_edit", "density_edit", "moment_edit"}) {
            auto* edit = widget<QLineEdit>(tab, name);
            QVERIFY2(edit->height() >= edit->minimumSizeHint().height(), name);
        }
        QVERIFY(widget<QTextEdit>(tab, "info_text")->height() >= 210);
        auto* result = widget<QLabel>(tab, "compound_info");
        QTRY_VERIFY(result->height() >= result->heightForWidth(result->width()));
        // ...and the spin-down line is reached by scrolling.
        auto* scroll = tab.findChild<QScrollArea*>();
        QVERIFY(scroll);
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        scroll->ensureWidgetVisible(result, 0, 0);
        QCoreApplication::processEvents();
        const QPoint bottom = result->mapTo(scroll->viewport(), QPoint(0, result->height() - 1));
        QVERIFY(scroll->viewport()->rect().contains(bottom));
        QVERIFY(result->text().contains(QStringLiteral("spin down)")));
    }

private:
    static int value_of(QWidget* control) {
        if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentIndex();
        return qobject_cast<QSlider*>(control)->value();
    }
    static void turn_wheel(QWidget* control) {
        const QPointF centre = QRectF(control->rect()).center();
        QWheelEvent wheel(centre, control->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &wheel);
    }

private slots:
    // Over a control without the focus the wheel scrolls the panel; with the
    // focus it changes the value.
    void wheel_changes_only_a_focused_control_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("name");
        QTest::newRow("composition model") << static_cast<int>(Tab::ContrastMatch) << "model_combo";
        QTest::newRow("B density scale") << static_cast<int>(Tab::BlendExplorer) << "b_density_scale";
    }
    void wheel_changes_only_a_focused_control() {
        QFETCH(int, tab);
        QFETCH(QString, name);
        MainWindow w;
        w.resize(900, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.tabs->setCurrentIndex(tab);
        QWidget* panel = w.panel(static_cast<Tab>(tab));
        auto* control = panel->findChild<QWidget*>(name);
        QVERIFY(control);
        auto* scroll = panel->findChild<QScrollArea*>();
        QVERIFY(scroll && scroll->isAncestorOf(control));
        QScrollBar* bar = scroll->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // A turn of the wheel never gives such a control the focus.
        QCOMPARE(control->focusPolicy(), Qt::StrongFocus);

        w.wavelength_edit->setFocus();
        const int value = value_of(control);
        turn_wheel(control);
        QCOMPARE(value_of(control), value);
        QVERIFY(bar->value() > 0);

        control->setFocus();
        QVERIFY(control->hasFocus());
        const int scrolled = bar->value();
        turn_wheel(control);
        QVERIFY(value_of(control) != value);
        QCOMPARE(bar->value(), scrolled);
    }

    // At the smallest size the probe's fields are in the toolbar, none in an
    // overflow menu, and every tab shows its whole name.
    void nothing_hides_at_the_minimum_size_data() {
        QTest::addColumn<bool>("xrays");
        QTest::newRow("neutrons") << false;
        QTest::newRow("X-rays") << true;
    }
    void nothing_hides_at_the_minimum_size() {
        QFETCH(bool, xrays);
        MainWindow w;
        w.resize(900, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.probe_combo->setCurrentIndex(xrays ? 1 : 0);
        // The longest reason there is.
        w.energy_edit->setText("1e300");
        emit w.energy_edit->editingFinished();
        w.wavelength_edit->setText("1e300");
        emit w.wavelength_edit->editingFinished();
        QCoreApplication::processEvents();
        for (QToolBar* bar : {w.toolbar, w.probe_toolbar}) {
            for (auto* extension : bar->findChildren<QToolButton*>("qt_toolbar_ext_button"))
                QVERIFY2(!extension->isVisible(), qPrintable(bar->objectName()));
            for (QAction* action : bar->actions()) {
                if (!action->isVisible()) continue;
                QWidget* shown = bar->widgetForAction(action);
                QVERIFY(shown && shown->isVisible());
                QVERIFY2(bar->rect().contains(shown->geometry()), qPrintable(action->text() + shown->objectName()));
            }
        }
        for (QWidget* field : {static_cast<QWidget*>(xrays ? w.energy_edit : w.wavelength_edit),
                               static_cast<QWidget*>(w.probe_combo)})
            QVERIFY(field->isVisible());
        QVERIFY(w.probe_reason_label->isVisible() && !w.probe_reason_label->text().isEmpty());
        QVERIFY(w.probe_reason_label->width() >= w.probe_reason_label->sizeHint().width());

        // Every name whole, on two lines where one is too narrow, and every
        // tab in view without scrolling.
        auto* tabs = qobject_cast<MainTabBar*>(w.tabs);
        QVERIFY(tabs->wrapped());
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            for (int j = 0; j < tabs->count(); ++j) {
                QCOMPARE(tabs->shown_text(j).replace(QLatin1Char('\n'), QLatin1Char(' ')), tabs->tabText(j));
                const QRect rect = tabs->tabRect(j);
                QVERIFY2(rect.left() >= 0 && rect.right() < tabs->width(), qPrintable(tabs->tabText(j)));
            }
        }
    }
};

QTEST_MAIN(TestWindowLayout)
#include "test_window_layout.moc"
