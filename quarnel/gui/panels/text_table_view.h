#pragma once
// A read-only table of many thousand text lines: a few heading lines, then one
// line a row, in the monospaced result font. A row's text is made only when
// the row is shown or copied, so a table of 100,000 rows costs no more to show
// than one of ten: nothing is laid out but the lines in view.
//
// The mouse selects whole lines; Ctrl+C (or "Copy" in the context menu) puts
// the selected lines on the clipboard, Ctrl+A selects all. The view owns its
// model; the row function given to set_table() is kept until the next
// set_table(), setPlainText() or clear(), and must stay valid that long (give
// it its data by value).
#include <QListView>
#include <QStringList>

#include <functional>

class TextTableModel;

class TextTableView : public QListView {
    Q_OBJECT

public:
    // The text of data row `row`, 0 <= row < the row count given with it.
    using RowText = std::function<QString(qsizetype row)>;

    explicit TextTableView(QWidget* parent = nullptr);

    // The heading lines, then `rows` lines made by `row_text`.
    void set_table(QStringList heading, qsizetype rows, RowText row_text);
    // A plain message or small table: its lines as they stand.
    void setPlainText(const QString& text);
    void clear();

    // All lines, joined by newlines (every row is made).
    QString toPlainText() const;
    // The selected lines in table order, joined by newlines.
    QString selected_text() const;
    // Puts the selected lines on the clipboard.
    void copy() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    // The lines are as wide as the widest of the heading, the first and the
    // last row; every line gets that size, so the view asks for no other.
    void _fit_line_size();

    TextTableModel* model_ = nullptr;
};
