#include "quarnel/gui/main_tab_bar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionTab>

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

QSize MainTabBar::tabSizeHint(int index) const {
    // Every tab leaves room for the heavier text, so that choosing one moves no other.
    QSize size = QTabBar::tabSizeHint(index);
    const QString text = tabText(index);
    auto extra = extra_widths_.constFind(text);
    if (extra == extra_widths_.constEnd())
        extra = extra_widths_.insert(
            text, QFontMetrics(current_font()).horizontalAdvance(text) - fontMetrics().horizontalAdvance(text));
    if (*extra > 0) size.rwidth() += *extra;
    return size;
}

void MainTabBar::changeEvent(QEvent* event) {
    // The style sheet can set the font too.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) extra_widths_.clear();
    QTabBar::changeEvent(event);
}

void MainTabBar::initStyleOption(QStyleOptionTab* option, int index) const {
    QTabBar::initStyleOption(option, index);
    if (index != currentIndex()) return;
    const QRect text_rect = style()->subElementRect(QStyle::SE_TabBarTabText, option, this);
    option->text = QFontMetrics(current_font()).elidedText(tabText(index), elideMode(), text_rect.width(),
                                                            Qt::TextShowMnemonic);
}
