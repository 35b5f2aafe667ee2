#pragma once
// The window's choice of tool: every tool is a flat checkable button showing
// its whole name on one line, exactly one of them checked, and the buttons
// stand in groups (a small caption at the left of the group's buttons: above
// them it would cost a line of height in every row). The groups
// flow left to right and start a new row where the width ends; a group moves
// whole to the next row, and only a group wider than a whole row breaks
// between its buttons. The height it needs for a width is its
// heightForWidth, so that the window gives it no more rows than it uses.
//
// A tool's index is the order in which it was added; the groups show in the
// order of their first tool, each group's buttons in the order they were
// added. The keyboard treats the buttons as one stop of the Tab chain (the
// current tool's button); the arrow keys move to the neighbouring tool, and
// Ctrl+PgDown / Ctrl+PgUp (or Ctrl+Tab / Ctrl+Shift+Tab) anywhere in the
// window switch to the next / previous tool.
#include <QList>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QToolButton;

class ToolNavigator : public QWidget {
    Q_OBJECT

public:
    explicit ToolNavigator(QWidget* parent = nullptr);

    // Adds a tool to `group` (made when first named) and returns its index.
    // The text is shown as a button's, "&&" for an ampersand. The first tool
    // added becomes the current one.
    int addTab(const QString& group, const QString& text);

    int count() const { return static_cast<int>(tools_.size()); }
    int currentIndex() const { return current_; }
    QString tabText(int index) const;
    QString tabGroup(int index) const;
    // The button of a tool, and the caption of a group (null for an unknown one).
    QToolButton* button(int index) const;
    QLabel* caption(const QString& group) const;

    // The tools in the order they are shown (grouped), as indices.
    QList<int> shown_order() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Makes a tool current; an index out of range is ignored.
    void setCurrentIndex(int index);
    // The next / previous tool in the shown order, round at the ends.
    void next_tool();
    void previous_tool();

signals:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tool {
        QString text;
        int group = 0;
        QToolButton* button = nullptr;
    };
    struct Group {
        QString name;
        QLabel* caption = nullptr;
        QList<int> tools;
    };
    // Where each button and caption goes at `width`, and the height that takes.
    struct Arrangement {
        QList<QRect> buttons;    // by tool index
        QList<QRect> captions;   // by group
        int height = 0;
    };
    Arrangement arrange(int width) const;
    // A button's width: room for its text in the heavier weight of the
    // checked button, so that choosing a tool moves no button.
    int button_width(const Tool& tool) const;
    // The width of a group's caption with the gap to its first button.
    int caption_head(const Group& group) const;
    int one_row_width() const;
    QFont caption_font() const;
    void step(int by);
    void apply_arrangement();

    QList<Tool> tools_;
    QList<Group> groups_;
    QButtonGroup* buttons_ = nullptr;
    int current_ = -1;
};
