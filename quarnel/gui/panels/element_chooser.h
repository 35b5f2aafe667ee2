#pragma once
// The element box of the elements panel: one item per element, and a
// type-ahead that finds an element by its symbol, name or atomic number.
#include <QComboBox>

class ElementChooser : public QComboBox {
    Q_OBJECT

public:
    explicit ElementChooser(QWidget* parent = nullptr);

    // The row that typed text selects, or -1: an exact symbol first ("Fe"), then
    // an exact atomic number ("26"), then the start of a name ("Iro"), then the
    // start of a symbol. Elements without neutron data are never chosen.
    int find_row(const QString& typed) const;
};
