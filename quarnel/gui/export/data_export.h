#pragma once
// What a tab computed, as a CSV table (RFC 4180, UTF-8, '.' as decimal point,
// numbers with 17 significant digits so that they read back to the same
// double), and the writing of such a file with provenance comment lines.
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <vector>

#include "quarnel/core/bilayer.h"
#include "quarnel/core/blend.h"
#include "quarnel/core/contrast.h"
#include "quarnel/gui/plot/plot_records.h"

struct CsvTable {
    QStringList header;           // column names with their units
    QVector<QStringList> rows;    // each as long as the header
};

// "%.17g" of the value; an empty cell for no value.
QString csv_number(double value);
QString csv_number(const std::optional<double>& value);

// The whole file: one "# " line per provenance line, the header, the rows;
// fields quoted where RFC 4180 asks for it; lines end in CRLF.
QString csv_text(const QStringList& provenance, const CsvTable& table);

// Writes the text as UTF-8 through a temporary file in the same folder that
// is renamed into place when complete. Empty on success, else the reason.
QString write_text_file(const QString& path, const QString& text);

// The tables of the tabs.
CsvTable elements_table(const QVector<PlotPoint>& compounds, const std::optional<PlotPoint>& selection);
CsvTable scan_table(const QVector<ScanCurve>& scans);
CsvTable search_table(const QStringList& hits, const QVector<PlotPoint>& elements);
CsvTable element_pairs_table(const std::vector<bilayer::ElementPairRow>& rows);
CsvTable bilayer_table(const bilayer::BilayerResult& result);
CsvTable contrast_table(const contrast::ContrastMatchResult& result);
CsvTable blend_table(const blend::BlendResult& result);
CsvTable spin_table(const SpinPlotRecord& record);
CsvTable transmission_table(const TransmissionRecord& record);
// Every whole D2O percentage: the solvent's SLD and each molecule's SLD,
// contrast and I(0); under X-rays the X-ray SLDs and contrasts alone.
CsvTable biomolecule_table(const BiomoleculeRecord& record);
// The curves of the view shown: Q and every contrast's (and spin channel's)
// R, or depth and every SLD profile.
CsvTable reflectivity_table(const ReflectivityRecord& record);
