// The window at its smallest: every tab stays reachable.
#include <QApplication>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

#include "quarnel/app/theme.h"
#include "quarnel/gui/main_window.h"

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
    }
};

QTEST_MAIN(TestWindowLayout)
#include "test_window_layout.moc"
