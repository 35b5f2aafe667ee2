#pragma once
// The "Export plot" dialog: file type, PNG scale and print background; its
// Save button asks for the file name.
#include <QDialog>

#include "quarnel/gui/export/plot_export.h"

class QCheckBox;
class QComboBox;

class PlotExportDialog : public QDialog {
    Q_OBJECT

public:
    explicit PlotExportDialog(QWidget* parent = nullptr);

    // The choices made so far (provenance is not the dialog's: left empty).
    PlotExportOptions options() const;

private:
    QComboBox* format_combo_ = nullptr;
    QComboBox* scale_combo_ = nullptr;
    QCheckBox* white_check_ = nullptr;
};
