/*
 * Builds the export form and turns its state into PlotExportOptions. The combo boxes carry their
 * values as item data, so options() needs no lookup by text or index. Save only accepts the
 * dialog; choosing a path and writing the file are left to the caller, who reads options()
 * afterwards.
 */
#include "quarnel/gui/export/plot_export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

PlotExportDialog::PlotExportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("plot_export_dialog"));
    setWindowTitle(QStringLiteral("Export plot"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    format_combo_ = new QComboBox(this);
    format_combo_->setObjectName(QStringLiteral("format_combo"));
    format_combo_->addItem(QStringLiteral("PNG image"), static_cast<int>(PlotFileFormat::Png));
    format_combo_->addItem(QStringLiteral("SVG vector image"), static_cast<int>(PlotFileFormat::Svg));
    format_combo_->addItem(QStringLiteral("PDF document"), static_cast<int>(PlotFileFormat::Pdf));
    scale_combo_ = new QComboBox(this);
    scale_combo_->setObjectName(QStringLiteral("scale_combo"));
    for (int scale : {1, 2, 3}) scale_combo_->addItem(QString::number(scale) + QStringLiteral("\u00D7"), scale);
    white_check_ = new QCheckBox(QStringLiteral("White background for print"), this);
    white_check_->setObjectName(QStringLiteral("white_check"));
    form->addRow(QStringLiteral("File type:"), format_combo_);
    form->addRow(QStringLiteral("PNG scale:"), scale_combo_);
    form->addRow(QString(), white_check_);
    layout->addLayout(form);
    // Connected only now because options() reads all three widgets, and adding the first item to
    // the format box already changes its index. The scale box starts enabled, which fits PNG as
    // the first entry.
    connect(format_combo_, &QComboBox::currentIndexChanged, this,
            [this] { scale_combo_->setEnabled(options().format == PlotFileFormat::Png); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    auto* save = buttons->addButton(QStringLiteral("Save\u2026"), QDialogButtonBox::AcceptRole);
    save->setProperty("class", "primary");
    save->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

PlotExportOptions PlotExportDialog::options() const {
    // The scale is returned even while its box is disabled; export_plot uses it for PNG alone.
    return PlotExportOptions{
        .format = static_cast<PlotFileFormat>(format_combo_->currentData().toInt()),
        .png_scale = scale_combo_->currentData().toInt(),
        .white_background = white_check_->isChecked(),
        .provenance = {},
    };
}
