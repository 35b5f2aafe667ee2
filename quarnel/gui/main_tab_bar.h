#pragma once
// The window's tab bar. The theme draws the current tab's text in a heavier
// weight than the others; QTabBar measures and shortens every text in its own
// font, so the current tab's text would run over its edges. This bar sizes the
// tabs and shortens the current text for the heavier weight.
#include <QHash>
#include <QTabBar>

class MainTabBar : public QTabBar {
    Q_OBJECT

public:
    using QTabBar::QTabBar;

    // The text drawn on tab `index` (shortened with "…" where it does not fit),
    // and the font it is drawn in.
    QString shown_text(int index) const;
    QFont shown_font(int index) const;

protected:
    QSize tabSizeHint(int index) const override;
    void initStyleOption(QStyleOptionTab* option, int index) const override;
    void changeEvent(QEvent* event) override;

private:
    QFont current_font() const;

    // How much wider each text is in the heavier weight, by text, for the
    // bar's font: the bar measures every tab again whenever it lays them out.
    mutable QHash<QString, int> extra_widths_;
};
