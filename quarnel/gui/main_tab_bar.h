#pragma once
// The window's tab bar. The theme draws the current tab's text in a heavier
// weight than the others; QTabBar measures every text in its own font, so the
// current tab's text would run over its edges. This bar sizes the tabs for
// the heavier weight. No text is ever shortened: when the names do not fit
// on one line, each name of several words is shown on two lines instead.
#include <QHash>
#include <QTabBar>

class MainTabBar : public QTabBar {
    Q_OBJECT

public:
    using QTabBar::QTabBar;

    // The text drawn on tab `index` (on two lines while the names are
    // wrapped), and the font it is drawn in.
    QString shown_text(int index) const;
    QFont shown_font(int index) const;
    // Whether the names are shown on two lines, because on one they do not fit.
    bool wrapped() const { return wrapped_; }

protected:
    QSize tabSizeHint(int index) const override;
    void initStyleOption(QStyleOptionTab* option, int index) const override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void tabInserted(int index) override;

private:
    QFont current_font() const;
    // The tab's text broken into two lines of about equal width (one word stays whole).
    QString two_lines(const QString& text) const;
    // Wraps the names exactly when they do not fit on one line.
    void choose_wrapping();

    bool wrapped_ = false;
    // How much wider each text is in the heavier weight, by text, for the
    // bar's font: the bar measures every tab again whenever it lays them out.
    mutable QHash<QString, int> extra_widths_;
};
