/*
 * Fills a combo box from ELEMENTS and selects an item from the keys typed in quick succession. The
 * list view gathers the keys into one text and hands it to find_row, which searches the data roles
 * the constructor stored on the items; a hit becomes the view's current index. Rows are appended
 * in the order of ELEMENTS, and the elements tab relies on this when it uses a row as an index
 * into that table.
 */
#include "quarnel/gui/panels/element_chooser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPalette>
#include <QStandardItemModel>

#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/panel_utils.h"

namespace {

// Qt::UserRole itself holds the symbol, as the user data given to addItem, so the further roles
// start one above it.
constexpr int NameRole = Qt::UserRole + 1;
constexpr int NumberRole = Qt::UserRole + 2;
constexpr int HasDataRole = Qt::UserRole + 3;

// The combo box hands each typed key to its list view, open or closed; this
// view collects the keys typed in quick succession and asks the chooser.
class ElementSearchView : public QListView {
public:
    explicit ElementSearchView(const ElementChooser* chooser) : chooser_(chooser) {}

    void keyboardSearch(const QString& search) override {
        if (search.isEmpty()) return;
        // The timer is invalid before the first key; after a pause longer than Qt's keyboard
        // interval the earlier keys are dropped.
        if (!since_.isValid() || since_.elapsed() > QApplication::keyboardInputInterval()) typed_.clear();
        since_.restart();
        typed_ += search;
        int row = chooser_->find_row(typed_);
        // A key that continues no name starts a new search, as elsewhere in Qt.
        if (row < 0 && typed_ != search) {
            // With "fe" typed, a following "x" makes "fex", which matches nothing, so "x" alone is
            // looked up.
            typed_ = search;
            row = chooser_->find_row(typed_);
        }
        if (row >= 0) setCurrentIndex(model()->index(row, 0));
    }

private:
    const ElementChooser* chooser_;
    QString typed_;
    QElapsedTimer since_;
};

}  // namespace

ElementChooser::ElementChooser(QWidget* parent) : QComboBox(parent) {
    setView(new ElementSearchView(this));
    const QColor no_data = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    for (const auto* element : ELEMENTS) {
        const QString text = align_right(QString::number(element->number), 3) + QStringLiteral("  ") +
                             align_left(to_qstring(element->symbol), 2) + QStringLiteral("  ") +
                             to_qstring(element->name);
        addItem(text, to_qstring(element->symbol));
        const int row = count() - 1;
        setItemData(row, to_qstring(element->name), NameRole);
        setItemData(row, element->number, NumberRole);
        const bool has_data = element->sld_available();
        setItemData(row, has_data, HasDataRole);
        if (!has_data) {
            setItemData(row, no_data, Qt::ForegroundRole);
            setItemData(row, QStringLiteral("No neutron scattering data for this element"), Qt::ToolTipRole);
        }
    }
}

int ElementChooser::find_row(const QString& typed) const {
    const QString wanted = typed.trimmed();
    if (wanted.isEmpty()) return -1;
    bool is_number = false;
    const int number = wanted.toInt(&is_number);
    const auto first = [&](auto&& matches) {
        for (int row = 0; row < count(); ++row)
            if (itemData(row, HasDataRole).toBool() && matches(row)) return row;
        return -1;
    };
    const auto symbol = [this](int row) { return itemData(row, Qt::UserRole).toString(); };
    // The four searches all run before the loop takes the first hit, so their order in this list
    // sets the priority: "C" selects the exact symbol ahead of names such as Calcium.
    for (int row : {
             first([&](int r) { return symbol(r).compare(wanted, Qt::CaseInsensitive) == 0; }),
             is_number ? first([&](int r) { return itemData(r, NumberRole).toInt() == number; }) : -1,
             first([&](int r) { return itemData(r, NameRole).toString().startsWith(wanted, Qt::CaseInsensitive); }),
             first([&](int r) { return symbol(r).startsWith(wanted, Qt::CaseInsensitive); }),
         })
        if (row >= 0) return row;
    return -1;
}
