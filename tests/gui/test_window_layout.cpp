// The window at its smallest and larger: every tool's button is in view with
// its whole name, the probe's fields stay in the toolbar, the elements panel scrolls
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
#include <QToolBar>
#include <QToolButton>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <numeric>
#include <utility>

#include "quarnel/app/theme.h"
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

    // At the smallest, a medium and a wide window every tool's button is
    // inside the window with its whole name, in the heavier weight of the
    // checked button too, and exactly the current tool's button is checked.
    void every_tool_is_shown_whole_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("minimum") << QSize(900, 600);
        QTest::newRow("medium") << QSize(1300, 800);
        QTest::newRow("wide") << QSize(1920, 1080);
    }
    void every_tool_is_shown_whole() {
        QFETCH(QSize, size);
        MainWindow w;
        w.resize(size);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.size(), size);
        check_every_tool_shown(*w.tabs, w);
        QCOMPARE(w.tabs->tabText(7), QStringLiteral("Spin Contrast"));
        QCOMPARE(w.tabs->tabText(8), QStringLiteral("Transmission"));
        // The navigator is given the height of its rows, no more.
        QCOMPARE(w.tabs->height(), w.tabs->heightForWidth(w.tabs->width()));
    }

    // All eleven tools in a navigator as wide as the window's at each size:
    // one row at 1920 px, groups moved whole to the next row where they do
    // not fit, shown by group and stepped through in that order.
    void eleven_tools_flow_by_group_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("rows");
        // The window's margins take 16 px.
        QTest::newRow("minimum") << 900 - 16 << 3;
        QTest::newRow("medium") << 1300 - 16 << 2;
        QTest::newRow("wide") << 1920 - 16 << 1;
    }
    void eleven_tools_flow_by_group() {
        QFETCH(int, width);
        QFETCH(int, rows);
        ToolNavigator nav;
        add_eleven_tools(nav);
        nav.resize(width, nav.heightForWidth(width));
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        check_every_tool_shown(nav, nav);

        QSet<int> tops;
        for (int i = 0; i < nav.count(); ++i) tops.insert(nav.button(i)->y());
        QCOMPARE(tops.size(), rows);
        const int row_height = nav.button(0)->height();
        QVERIFY(nav.height() <= rows * row_height + (rows - 1) * 4);
        // A group's buttons stand on one row, its caption at their left.
        for (int i = 0; i < nav.count(); ++i) {
            const QLabel* caption = nav.caption(nav.tabGroup(i));
            QVERIFY(caption && caption->isVisible());
            QVERIFY(caption->geometry().right() < nav.button(i)->x());
            QVERIFY(caption->geometry().center().y() / row_height == nav.button(i)->y() / row_height);
        }
        // Read row by row, left to right, the buttons come in the groups' order.
        QList<int> read(nav.count());
        std::iota(read.begin(), read.end(), 0);
        std::sort(read.begin(), read.end(), [&](int a, int b) {
            const QPoint pa = nav.button(a)->pos();
            const QPoint pb = nav.button(b)->pos();
            return std::pair(pa.y(), pa.x()) < std::pair(pb.y(), pb.x());
        });
        const QList<int> grouped = {0, 1, 2, 3, 4, 5, 6, 9, 7, 8, 10};
        QCOMPARE(read, grouped);
        QCOMPARE(nav.shown_order(), grouped);
        nav.setCurrentIndex(6);
        for (int step = 1; step <= nav.count(); ++step) {
            nav.next_tool();
            QCOMPARE(nav.currentIndex(), grouped[(6 + step) % grouped.size()]);
        }
        nav.setCurrentIndex(0);
        nav.previous_tool();
        QCOMPARE(nav.currentIndex(), 10);
    }

    // A group wider than the whole row breaks between its buttons, and the
    // buttons follow the navigator's font: a larger font gives wider buttons
    // that still hold the heavier text.
    void narrow_and_large_font() {
        ToolNavigator nav;
        add_eleven_tools(nav);
        const int wide = nav.sizeHint().width();
        const int height = nav.heightForWidth(wide);
        QFont larger = nav.font();
        larger.setPointSizeF(larger.pointSizeF() * 2);
        nav.setFont(larger);
        QVERIFY(nav.sizeHint().width() > wide);
        QVERIFY(nav.heightForWidth(nav.sizeHint().width()) > height);
        const int narrow = nav.minimumSizeHint().width();
        nav.resize(narrow, nav.heightForWidth(narrow));
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        check_every_tool_shown(nav, nav);
        // Contrast's five buttons stand one under another.
        QSet<int> lefts;
        for (int i : {3, 4, 5, 6, 9}) lefts.insert(nav.button(i)->x());
        QCOMPARE(lefts.size(), 1);
    }

    // The keys a tab bar has: arrows to the neighbouring tool and Home / End,
    // on the current tool's button, which holds the focus while they move.
    void arrow_keys_move_between_tools() {
        ToolNavigator nav;
        add_eleven_tools(nav);
        QSignalSpy changed(&nav, &ToolNavigator::currentChanged);
        nav.show();
        QVERIFY(QTest::qWaitForWindowActive(&nav));
        nav.setCurrentIndex(6);
        nav.button(6)->setFocus(Qt::TabFocusReason);
        const struct {
            Qt::Key key;
            int to;
        } presses[] = {{Qt::Key_Right, 9}, {Qt::Key_Down, 7},  {Qt::Key_Left, 9}, {Qt::Key_Up, 6},
                       {Qt::Key_End, 10},  {Qt::Key_Right, 10}, {Qt::Key_Home, 0}, {Qt::Key_Left, 0}};
        for (const auto& press : presses) {
            QTest::keyClick(QApplication::focusWidget(), press.key);
            QCOMPARE(nav.currentIndex(), press.to);
            QVERIFY(nav.button(press.to)->hasFocus());
        }
        QCOMPARE(changed.size(), 7);   // setCurrentIndex(6) and six moves; at the ends nothing changes
        QCOMPARE(changed.last().first().toInt(), 0);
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
    // The eleven tools in the order of their indices, with their groups.
    static void add_eleven_tools(ToolNavigator& nav) {
        const char* const tools[][2] = {
            {"Materials", "Elements && Compounds"}, {"Materials", "Composition scan"}, {"Materials", "SLD Search"},
            {"Contrast", "Element pairs"},          {"Contrast", "Bilayer Contrast"},  {"Contrast", "Contrast Match"},
            {"Contrast", "Blend Explorer"},         {"Spin", "Spin Contrast"},         {"Beam", "Transmission"},
            {"Contrast", "Biomolecules"},           {"Beam", "Reflectivity"},
        };
        for (const auto& tool : tools) nav.addTab(QString::fromLatin1(tool[0]), QString::fromLatin1(tool[1]));
    }

    // Each tool made current in turn: then exactly its button is checked, and
    // every button lies inside `window` without overlapping another, wide
    // enough for its name in the checked button's heavier weight (the theme
    // pads 8 px at each side).
    static void check_every_tool_shown(ToolNavigator& nav, QWidget& window) {
        for (int i = 0; i < nav.count(); ++i) {
            nav.setCurrentIndex(i);
            QCoreApplication::processEvents();
            QCOMPARE(nav.currentIndex(), i);
            QList<QRect> taken;
            for (int j = 0; j < nav.count(); ++j) {
                const QToolButton* button = nav.button(j);
                const QString name = nav.tabText(j);
                QVERIFY2(button->isVisible(), qPrintable(name));
                QCOMPARE(button->isChecked(), j == i);
                const QRect rect(button->mapTo(&window, QPoint(0, 0)), button->size());
                QVERIFY2(window.rect().contains(rect), qPrintable(name));
                for (const QRect& other : taken) QVERIFY2(!other.intersects(rect), qPrintable(name));
                taken << rect;
                QFont heavier = button->font();
                heavier.setWeight(QFont::DemiBold);
                const int text_width = QFontMetrics(heavier).size(Qt::TextShowMnemonic, name).width();
                QVERIFY2(text_width + 16 <= rect.width(), qPrintable(name));
                QCOMPARE(button->text(), name);
            }
        }
    }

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

        check_every_tool_shown(*w.tabs, w);
    }
};

QTEST_MAIN(TestWindowLayout)
#include "test_window_layout.moc"
