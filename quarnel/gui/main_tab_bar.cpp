/*
 * Decides whether the tab names stand on one line or two, and measures the tabs to match. A new
 * width, an inserted tab or a changed font or style leads to choose_wrapping, which adds up the
 * one-line widths from tabSizeHint and sets wrapped_. Both tabSizeHint and initStyleOption read
 * that flag, so a tab's size and its drawn text agree. tabText keeps the unbroken name; the line
 * break exists only in the style option.
 */
#include "quarnel/gui/main_tab_bar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionTab>

#include <algorithm>

// The weight of the current tab in the theme's style sheet (600).
QFont MainTabBar::current_font() const {
    QFont heavier = font();
    heavier.setWeight(QFont::DemiBold);
    return heavier;
}

QFont MainTabBar::shown_font(int index) const { return index == currentIndex() ? current_font() : font(); }

QString MainTabBar::shown_text(int index) const {
    QStyleOptionTab option;
    initStyleOption(&option, index);
    return option.text;
}

QString MainTabBar::two_lines(const QString& text) const {
    const QFontMetrics metrics(current_font());
    QString best = text;
    int best_width = metrics.size(Qt::TextShowMnemonic, text).width();
    // Tries each space as the single break and keeps the narrowest result. "aa bb cccc" broken at
    // 2 is as wide as "bb cccc", broken at 5 only as wide as "aa bb" or "cccc", so 5 wins.
    for (qsizetype at = text.indexOf(QLatin1Char(' ')); at >= 0; at = text.indexOf(QLatin1Char(' '), at + 1)) {
        QString broken = text;
        broken[at] = QLatin1Char('\n');
        const int width = metrics.size(Qt::TextShowMnemonic, broken).width();
        if (width < best_width) {
            best = broken;
            best_width = width;
        }
    }
    return best;
}

QSize MainTabBar::tabSizeHint(int index) const {
    // Every tab leaves room for the heavier text, so that choosing one moves no other.
    QSize size = QTabBar::tabSizeHint(index);
    const QString text = tabText(index);
    if (wrapped_) {
        const QSize one = fontMetrics().size(Qt::TextShowMnemonic, text);
        const QSize two = QFontMetrics(current_font()).size(Qt::TextShowMnemonic, two_lines(text));
        // The width term may be negative: 120 on one line and 70 on two takes 50 off the hint.
        return size + QSize(two.width() - one.width(), std::max(two.height() - one.height(), 0));
    }
    auto extra = extra_widths_.constFind(text);
    if (extra == extra_widths_.constEnd())
        extra = extra_widths_.insert(
            text, QFontMetrics(current_font()).horizontalAdvance(text) - fontMetrics().horizontalAdvance(text));
    if (*extra > 0) size.rwidth() += *extra;
    return size;
}

void MainTabBar::choose_wrapping() {
    if (count() == 0) return;
    const bool was = wrapped_;
    // tabSizeHint reads this flag, so it must be off while the one-line widths are added up.
    wrapped_ = false;
    int one_line = 0;
    for (int i = 0; i < count(); ++i) one_line += tabSizeHint(i).width();
    wrapped_ = one_line > width();
    // Setting the elide mode again makes the bar measure and lay out its tabs anew.
    if (wrapped_ != was) setElideMode(elideMode());
}

void MainTabBar::resizeEvent(QResizeEvent* event) {
    QTabBar::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) choose_wrapping();
}

void MainTabBar::tabInserted(int index) {
    QTabBar::tabInserted(index);
    choose_wrapping();
}

void MainTabBar::changeEvent(QEvent* event) {
    // The style sheet can set the font too.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) extra_widths_.clear();
    // The stored widths are dropped before this call, so that measuring done inside it cannot pick
    // up those of the old font.
    QTabBar::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) choose_wrapping();
}

void MainTabBar::initStyleOption(QStyleOptionTab* option, int index) const {
    QTabBar::initStyleOption(option, index);
    if (wrapped_) option->text = two_lines(tabText(index));
}
