#pragma once
// Tab 2: elements whose SLD part lies in a range.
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

    QLineEdit* min_edit = nullptr;
    QLineEdit* max_edit = nullptr;
    QComboBox* comp_combo = nullptr;
    QComboBox* sort_combo = nullptr;
    QPushButton* search_btn = nullptr;
    QPushButton* clear_btn = nullptr;
    QTextEdit* result_text = nullptr;
    QStringList matched_symbols;

signals:
    void highlight_changed(const QStringList& symbols);

public slots:
    void _on_search();
    void _on_clear();
};
