#include "quarnel/gui/tool_navigator.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>

#include <algorithm>

namespace {

// Pixels between the buttons of a group, between groups in a row, between
// rows, and between a caption and its first button.
constexpr int BUTTON_GAP = 2;
constexpr int GROUP_GAP = 18;
constexpr int ROW_GAP = 4;
constexpr int CAPTION_GAP = 8;

// The captions are drawn smaller than the names of the tools.
constexpr double CAPTION_SCALE = 0.85;

}  // namespace

ToolNavigator::ToolNavigator(QWidget* parent) : QWidget(parent), buttons_(new QButtonGroup(this)) {
    buttons_->setExclusive(true);
    connect(buttons_, &QButtonGroup::idClicked, this, &ToolNavigator::setCurrentIndex);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const struct {
        QKeySequence keys;
        void (ToolNavigator::*slot)();
    } shortcuts[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), &ToolNavigator::next_tool},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), &ToolNavigator::previous_tool},
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), &ToolNavigator::next_tool},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), &ToolNavigator::previous_tool},
    };
    for (const auto& each : shortcuts) {
        auto* shortcut = new QShortcut(each.keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, each.slot);
    }
}

QFont ToolNavigator::caption_font() const {
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * CAPTION_SCALE);
    return small;
}

int ToolNavigator::addTab(const QString& group, const QString& text) {
    auto found = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return g.name == group; });
    if (found == groups_.end()) {
        Group made;
        made.name = group;
        made.caption = new QLabel(group, this);
        made.caption->setObjectName(QStringLiteral("nav_caption"));
        made.caption->setFont(caption_font());
        made.caption->show();
        groups_.append(made);
        found = groups_.end() - 1;
    }
    const int index = count();
    Tool tool;
    tool.text = text;
    tool.group = static_cast<int>(found - groups_.begin());
    tool.button = new QToolButton(this);
    tool.button->setText(text);
    tool.button->setFont(font());
    tool.button->setCheckable(true);
    tool.button->setAutoRaise(true);
    tool.button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tool.button->setFocusPolicy(Qt::NoFocus);
    tool.button->installEventFilter(this);
    tool.button->show();
    buttons_->addButton(tool.button, index);
    found->tools.append(index);
    tools_.append(tool);
    if (current_ < 0) setCurrentIndex(index);
    updateGeometry();
    apply_arrangement();
    return index;
}

QString ToolNavigator::tabText(int index) const {
    return index >= 0 && index < count() ? tools_[index].text : QString();
}

QString ToolNavigator::tabGroup(int index) const {
    return index >= 0 && index < count() ? groups_[tools_[index].group].name : QString();
}

QToolButton* ToolNavigator::button(int index) const {
    return index >= 0 && index < count() ? tools_[index].button : nullptr;
}

QLabel* ToolNavigator::caption(const QString& group) const {
    for (const Group& each : groups_)
        if (each.name == group) return each.caption;
    return nullptr;
}

QList<int> ToolNavigator::shown_order() const {
    QList<int> order;
    for (const Group& group : groups_) order += group.tools;
    return order;
}

void ToolNavigator::setCurrentIndex(int index) {
    if (index < 0 || index >= count()) return;
    QToolButton* chosen = tools_[index].button;
    if (index == current_) {
        chosen->setChecked(true);   // a click on the checked button leaves it checked
        return;
    }
    QToolButton* before = current_ >= 0 ? tools_[current_].button : nullptr;
    current_ = index;
    chosen->setChecked(true);
    // The current tool's button is the one stop of the Tab chain, as a tab
    // bar's current tab is; it keeps the focus when the tool changes.
    chosen->setFocusPolicy(Qt::TabFocus);
    if (before) {
        const bool had_focus = before->hasFocus();
        before->setFocusPolicy(Qt::NoFocus);
        if (had_focus) chosen->setFocus(Qt::TabFocusReason);
    }
    emit currentChanged(index);
}

void ToolNavigator::step(int by) {
    const QList<int> order = shown_order();
    if (order.isEmpty()) return;
    const auto at = order.indexOf(current_);
    setCurrentIndex(order[(at + by + order.size()) % order.size()]);
}

void ToolNavigator::next_tool() { step(1); }

void ToolNavigator::previous_tool() { step(-1); }

bool ToolNavigator::eventFilter(QObject* watched, QEvent* event) {
    // The arrow keys on the focused button move to the neighbouring tool, and
    // Home / End to the first / last, without going round.
    if (event->type() == QEvent::KeyPress && qobject_cast<QToolButton*>(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QList<int> order = shown_order();
        const auto at = order.indexOf(current_);
        qsizetype to = -1;
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: to = std::max<qsizetype>(at - 1, 0); break;
        case Qt::Key_Right:
        case Qt::Key_Down: to = std::min<qsizetype>(at + 1, order.size() - 1); break;
        case Qt::Key_Home: to = 0; break;
        case Qt::Key_End: to = order.size() - 1; break;
        default: break;
        }
        if (to >= 0 && key->modifiers() == Qt::NoModifier) {
            setCurrentIndex(order[to]);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

int ToolNavigator::button_width(const Tool& tool) const {
    const QFont shown = tool.button->font();
    QFont normal = shown;
    normal.setWeight(QFont::Normal);
    QFont heavier = shown;
    heavier.setWeight(QFont::DemiBold);
    const auto text_width = [&](const QFont& font) {
        return QFontMetrics(font).size(Qt::TextShowMnemonic, tool.text).width();
    };
    // The size hint holds the text in the button's own font.
    return tool.button->sizeHint().width() - text_width(shown) + std::max(text_width(heavier), text_width(normal));
}

int ToolNavigator::caption_head(const Group& group) const {
    return group.caption->sizeHint().width() + CAPTION_GAP;
}

ToolNavigator::Arrangement ToolNavigator::arrange(int width) const {
    Arrangement out;
    out.buttons.resize(tools_.size());
    out.captions.resize(groups_.size());
    if (tools_.isEmpty()) return out;
    int button_height = 0;
    for (const Tool& tool : tools_) button_height = std::max(button_height, tool.button->sizeHint().height());

    int row_top = 0;
    int row_height = 0;
    int row_end = 0;   // right end of the last group in the row
    bool row_empty = true;
    bool row_closed = false;   // by a group that broke between its buttons
    for (qsizetype g = 0; g < groups_.size(); ++g) {
        const Group& group = groups_[g];
        const QSize caption = group.caption->sizeHint();
        const int head = caption_head(group);
        int buttons_width = 0;
        for (int tool : group.tools) buttons_width += button_width(tools_[tool]) + BUTTON_GAP;
        buttons_width -= BUTTON_GAP;
        const int block_width = head + buttons_width;

        int left = row_empty ? 0 : row_end + GROUP_GAP;
        if (!row_empty && (row_closed || left + block_width > width)) {
            row_top += row_height + ROW_GAP;
            row_height = 0;
            left = 0;
        }
        // A group wider than the whole row breaks between its buttons; its
        // further lines start under its first button.
        int x = left + head;
        int line = 0;
        for (int tool : group.tools) {
            const int w = button_width(tools_[tool]);
            if (x > left + head && x + w > width) {
                ++line;
                x = left + head;
            }
            out.buttons[tool] = QRect(x, row_top + line * (button_height + ROW_GAP), w, button_height);
            x += w + BUTTON_GAP;
        }
        out.captions[g] = QRect(QPoint(left, row_top + (button_height - caption.height()) / 2), caption);
        const int block_height = (line + 1) * button_height + line * ROW_GAP;
        row_height = std::max(row_height, block_height);
        row_end = left + block_width;
        row_empty = false;
        row_closed = line > 0;   // the next group starts a row of its own
    }
    out.height = row_top + row_height;
    return out;
}

void ToolNavigator::apply_arrangement() {
    const Arrangement placed = arrange(width());
    for (qsizetype i = 0; i < tools_.size(); ++i) tools_[i].button->setGeometry(placed.buttons[i]);
    for (qsizetype g = 0; g < groups_.size(); ++g) groups_[g].caption->setGeometry(placed.captions[g]);
}

int ToolNavigator::heightForWidth(int width) const { return arrange(width).height; }

int ToolNavigator::one_row_width() const {
    int total = -GROUP_GAP;
    for (const Group& group : groups_) {
        int buttons_width = -BUTTON_GAP;
        for (int tool : group.tools) buttons_width += button_width(tools_[tool]) + BUTTON_GAP;
        total += GROUP_GAP + caption_head(group) + buttons_width;
    }
    return std::max(total, 0);
}

QSize ToolNavigator::sizeHint() const {
    const int width = one_row_width();
    return {width, heightForWidth(width)};
}

QSize ToolNavigator::minimumSizeHint() const {
    // Narrow enough for any window: the widest single button with its caption.
    int width = 0;
    for (const Group& group : groups_)
        for (int tool : group.tools) width = std::max(width, caption_head(group) + button_width(tools_[tool]));
    return {width, heightForWidth(width)};
}

void ToolNavigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    apply_arrangement();
}

void ToolNavigator::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new font or style sheet changes every measure. Under a style sheet a
    // child does not take its parent's font by itself, so the navigator hands
    // its font on.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        for (const Group& group : groups_) group.caption->setFont(caption_font());
        for (const Tool& tool : tools_) tool.button->setFont(font());
        updateGeometry();
        apply_arrangement();
    }
}
