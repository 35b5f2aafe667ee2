// The window at its smallest: every tab stays reachable, and the elements
// panel scrolls instead of squashing its fields.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTabBar>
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

    // The current tab's text is drawn heavier than the others: it is shortened
    // for that weight and never runs over the tab's edges (the theme pads 12 px).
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
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            QString drawn = tabs->shown_text(i);
            drawn.replace(QStringLiteral("&&"), QStringLiteral("&"));
            const int text_width = QFontMetrics(tabs->shown_font(i)).horizontalAdvance(drawn);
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
};

QTEST_MAIN(TestWindowLayout)
#include "test_window_layout.moc"
