#pragma once
// Tab 2: elements whose SLD part lies in a range.
#include <QList>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

class SearchTab : public QWidget {
    Q_OBJECT

public:
    explicit SearchTab(QWidget* parent = nullptr);

    // Symbols of the elements the last search found, in the order shown.
    const QStringList& matched_symbols() const { return matched_symbols_; }
    QList<QWidget*> focus_chain() const;
    QList<QWidget*> result_areas() const;

signals:
    void highlight_changed(const QStringList& symbols);

public slots:
    void _on_search();
    void _on_clear();

private:
    QLineEdit* min_edit_ = nullptr;
    QLineEdit* max_edit_ = nullptr;
    QComboBox* comp_combo_ = nullptr;
    QComboBox* sort_combo_ = nullptr;
    QPushButton* search_btn_ = nullptr;
    QPushButton* clear_btn_ = nullptr;
    QTextEdit* result_text_ = nullptr;
    QStringList matched_symbols_;
};
