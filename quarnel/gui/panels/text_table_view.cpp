#include "quarnel/gui/panels/text_table_view.h"

#include <QAbstractListModel>
#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "quarnel/gui/panels/panel_utils.h"

// The lines of a TextTableView: heading lines as given, data rows made on
// demand. Every line reports one size, so the view lays out none of them.
class TextTableModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void set_lines(QStringList heading, qsizetype rows, TextTableView::RowText row_text) {
        beginResetModel();
        heading_ = std::move(heading);
        rows_ = row_text ? rows : 0;
        row_text_ = std::move(row_text);
        endResetModel();
    }

    qsizetype line_count() const { return heading_.size() + rows_; }
    qsizetype heading_count() const { return heading_.size(); }

    QString line(qsizetype i) const {
        return i < heading_.size() ? heading_[i] : row_text_(i - heading_.size());
    }

    void set_line_size(QSize size) { line_size_ = size; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(line_count());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= line_count()) return {};
        if (role == Qt::DisplayRole) return line(index.row());
        if (role == Qt::SizeHintRole) return line_size_;
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }

private:
    QStringList heading_;
    qsizetype rows_ = 0;
    TextTableView::RowText row_text_;
    QSize line_size_;
};

namespace {

// Space before a line's text, as in the text areas.
constexpr int kTextMargin = 4;

// Draws a line as one run of text on the selection colour when selected:
// no icon, check box, eliding or wrapping to lay out, which the general item
// drawing does for every line at every paint.
class LineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                                    : QPalette::Inactive;
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(kTextMargin, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs,
                          index.data(Qt::DisplayRole).toString());
    }

    QSize sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& index) const override {
        return index.data(Qt::SizeHintRole).toSize();
    }
};

// A list view shows at most INT_MAX rows; the tables here stay far below.
qsizetype shown_rows(qsizetype heading, qsizetype rows) {
    return std::clamp<qsizetype>(rows, 0, std::numeric_limits<int>::max() - heading);
}

}  // namespace

TextTableView::TextTableView(QWidget* parent) : QListView(parent), model_(new TextTableModel(this)) {
    setModel(model_);
    setItemDelegate(new LineDelegate(this));
    setFont(result_font());
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    auto* copy_action = new QAction(QStringLiteral("&Copy"), this);
    copy_action->setShortcut(QKeySequence::Copy);
    copy_action->setShortcutContext(Qt::WidgetShortcut);
    connect(copy_action, &QAction::triggered, this, &TextTableView::copy);
    auto* select_all_action = new QAction(QStringLiteral("Select &All"), this);
    select_all_action->setShortcut(QKeySequence::SelectAll);
    select_all_action->setShortcutContext(Qt::WidgetShortcut);
    connect(select_all_action, &QAction::triggered, this, &QAbstractItemView::selectAll);
    addActions({copy_action, select_all_action});
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TextTableView::set_table(QStringList heading, qsizetype rows, RowText row_text) {
    rows = shown_rows(heading.size(), rows);
    model_->set_lines(std::move(heading), rows, std::move(row_text));
    _fit_line_size();
    // Lay out now rather than on the view's own timer: the window then paints
    // the new table in the same pass as the rest of the change, not twice.
    doItemsLayout();
}

void TextTableView::setPlainText(const QString& text) {
    set_table(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')), 0, {});
}

void TextTableView::clear() { set_table({}, 0, {}); }

void TextTableView::_fit_line_size() {
    const qsizetype n = model_->line_count();
    const qsizetype heading = model_->heading_count();
    int width = 0;
    const auto widen = [&](qsizetype i) { width = std::max(width, fontMetrics().horizontalAdvance(model_->line(i))); };
    for (qsizetype i = 0; i < heading; ++i) widen(i);
    if (n > heading) {
        widen(heading);
        widen(n - 1);
    }
    model_->set_line_size(QSize(width + 2 * kTextMargin, fontMetrics().height()));
}

void TextTableView::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        _fit_line_size();
        doItemsLayout();
    }
}

QString TextTableView::toPlainText() const {
    QStringList lines;
    lines.reserve(model_->line_count());
    for (qsizetype i = 0; i < model_->line_count(); ++i) lines << model_->line(i);
    return lines.join(QLatin1Char('\n'));
}

QString TextTableView::selected_text() const {
    // Row ranges, not one index a row: a selection of all 100,000 lines stays cheap.
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        ranges.emplace_back(range.top(), range.bottom());
    std::sort(ranges.begin(), ranges.end());
    QStringList lines;
    int next = 0;   // ranges may overlap; each line is copied once
    for (const auto& [top, bottom] : ranges) {
        for (int row = std::max(top, next); row <= bottom; ++row) lines << model_->line(row);
        next = std::max(next, bottom + 1);
    }
    return lines.join(QLatin1Char('\n'));
}

void TextTableView::copy() const {
    const QString text = selected_text();
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}
