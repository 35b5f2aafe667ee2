// The long-table view: rows made only where shown, the whole text, copying a
// selection of lines, and lines wide enough to be read to their end.
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QtTest>

#include <memory>

#include "quarnel/gui/panels/text_table_view.h"

namespace {

// A table of `rows` rows "row <i>" whose row function counts its calls.
void fill(TextTableView& view, qsizetype rows, std::shared_ptr<int> calls) {
    view.set_table({QStringLiteral("heading"), QStringLiteral("-------")}, rows, [calls](qsizetype i) {
        ++*calls;
        return QStringLiteral("row %1").arg(i);
    });
}

}  // namespace

class TestTextTableView : public QObject {
    Q_OBJECT

private slots:
    void a_long_table_makes_only_the_rows_it_shows() {
        TextTableView view;
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto calls = std::make_shared<int>(0);
        fill(view, 100000, calls);
        QCoreApplication::processEvents();
        view.repaint();
        QVERIFY2(*calls < 500, qPrintable(QString::number(*calls)));
        QCOMPARE(view.model()->rowCount(), 100002);

        view.scrollToBottom();
        view.repaint();
        QVERIFY(view.indexAt(QPoint(5, view.viewport()->height() - 5)).data().toString().startsWith("row 999"));
        QVERIFY(*calls < 1000);

        const QStringList lines = view.toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 100002);
        QCOMPARE(lines[0], QStringLiteral("heading"));
        QCOMPARE(lines[2], QStringLiteral("row 0"));
        QCOMPARE(lines.last(), QStringLiteral("row 99999"));
    }

    void texts_replace_each_other() {
        TextTableView view;
        auto calls = std::make_shared<int>(0);
        fill(view, 3, calls);
        QCOMPARE(view.toPlainText(), QStringLiteral("heading\n-------\nrow 0\nrow 1\nrow 2"));
        view.setPlainText(QStringLiteral("No data.\n\nsecond"));
        QCOMPARE(view.toPlainText(), QStringLiteral("No data.\n\nsecond"));
        view.clear();
        QVERIFY(view.toPlainText().isEmpty());
        QCOMPARE(view.model()->rowCount(), 0);
        // A row count without a row function shows the heading alone.
        view.set_table({QStringLiteral("only")}, 10, {});
        QCOMPARE(view.toPlainText(), QStringLiteral("only"));
    }

    // Lines picked with Ctrl held, out of order, are copied once each in table order.
    void ctrl_c_copies_the_selected_lines_in_order() {
        TextTableView view;
        auto calls = std::make_shared<int>(0);
        fill(view, 50, calls);
        view.resize(400, 300);
        view.show();
        QApplication::setActiveWindow(&view);
        QVERIFY(QTest::qWaitForWindowActive(&view));
        auto* selection = view.selectionModel();
        const auto row = [&](int r) { return view.model()->index(r, 0); };
        selection->select(QItemSelection(row(5), row(6)), QItemSelectionModel::Select);
        selection->select(QItemSelection(row(2), row(5)), QItemSelectionModel::Select);
        selection->select(row(0), QItemSelectionModel::Select);
        QApplication::clipboard()->clear();
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("heading\nrow 0\nrow 1\nrow 2\nrow 3\nrow 4"));

        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), view.toPlainText());
    }

    // The widest line (here the last row) can be scrolled into view to its last character.
    void lines_are_as_wide_as_the_widest_line() {
        TextTableView view;
        const QString wide = QStringLiteral("x").repeated(300) + QStringLiteral("|end");
        view.set_table({QStringLiteral("short")}, 3,
                       [wide](qsizetype i) { return i == 2 ? wide : QStringLiteral("r"); });
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();
        const int needed = view.fontMetrics().horizontalAdvance(wide);
        QVERIFY(view.horizontalScrollBar()->maximum() + view.viewport()->width() >= needed);
    }
};

QTEST_MAIN(TestTextTableView)
#include "test_text_table_view.moc"
