/*
 * Turns computed results into CSV tables of ready-made text and writes such text to disk. A table
 * builder formats its numbers through csv_number, so a CsvTable holds only strings; csv_text then
 * puts the provenance lines, the header and the rows into one string, and write_text_file stores a
 * string as UTF-8. Results with one value per quantity go through QuantityTable as name, value and
 * unit rows, while curves and lists get a column per quantity with the unit in the column name.
 * Where parallel vectors may differ in length, rows stop at the shortest or the missing cells stay
 * empty, so that rows keep the header's length.
 */
#include "quarnel/gui/export/data_export.h"

#include "quarnel/gui/panels/panel_utils.h"

#include <QSaveFile>
#include <QSet>

#include <cmath>

namespace {

// Glued to a column name, hence the leading underscore: "re_sld" becomes "re_sld_1e-6_A^-2". It
// holds no space, comma or quote, so it never forces quoting.
const QString SLD_UNIT = QStringLiteral("_1e-6_A^-2");


// Quotes a field only if it holds a comma, a quote or a line break. Inner quotes are doubled
// before the outer pair is added, or the outer pair would be doubled too: a"b,c becomes "a""b,c".
QString quoted(const QString& field) {
    static const QString special = QStringLiteral(",\"\r\n");
    bool needs = false;
    for (QChar c : field) needs = needs || special.contains(c);
    if (!needs) return field;
    QString out = field;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// The line end is part of the row, so the last row ends in CRLF as well and rows can simply be
// appended to each other.
QString join_row(const QStringList& fields) {
    QStringList cells;
    cells.reserve(fields.size());
    for (const QString& field : fields) cells.append(quoted(field));
    return cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

// A table of (quantity, value, unit) rows for a single result record.
struct QuantityTable {
    CsvTable table{{QStringLiteral("quantity"), QStringLiteral("value"), QStringLiteral("unit")}, {}};
    void add(const QString& name, const QString& value, const QString& unit = QString()) {
        table.rows.append({name, value, unit});
    }
    void add(const QString& name, double value, const QString& unit = QString()) { add(name, csv_number(value), unit); }
    // No value still gives a row, with an empty value cell, so the quantity stays listed.
    void add(const QString& name, const std::optional<double>& value, const QString& unit = QString()) {
        add(name, csv_number(value), unit);
    }
};

// Here the unit has a cell of its own, so it may contain a space. The power of ten stays in the
// unit: a value cell of 2.5 means 2.5e-6 A^-2, and the number itself is written unscaled.
const QString SLD_UNIT_TEXT = QStringLiteral("1e-6 A^-2");
const QString DENSITY_UNIT = QStringLiteral("g/cm^3");

}  // namespace

QString csv_number(double value) {
    // Non-finite values are caught before formatting, which fixes their spelling here; a NaN reads
    // "nan" whatever its sign.
    if (std::isnan(value)) return QStringLiteral("nan");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // The shortest form is not sought: 0.1 is written as 0.10000000000000001, while 2.0 is written
    // as 2.
    return QString::asprintf("%.17g", value);
}

// An empty cell keeps "no value" apart from a computed 0 and from "nan".
QString csv_number(const std::optional<double>& value) { return value ? csv_number(*value) : QString(); }

QString csv_text(const QStringList& provenance, const CsvTable& table) {
    QString text;
    for (const QString& line : provenance) {
        QString one_line = line;
        // A line break inside a provenance line would start a new line without "# ", which a
        // reader would take for the header or data. Both characters become spaces, so "a\r\nb"
        // ends up with two of them.
        one_line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        text += QStringLiteral("# ") + one_line + QStringLiteral("\r\n");
    }
    text += join_row(table.header);
    for (const QStringList& row : table.rows) text += join_row(row);
    return text;
}

QString write_text_file(const QString& path, const QString& text) {
    QSaveFile file(path);
    // Text mode is left out on purpose of the format: on Windows it would turn the "\n" of each
    // CRLF into another CRLF.
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    const QByteArray bytes = text.toUtf8();
    // The length is compared in bytes after the conversion, not in characters, since a letter such
    // as "Å" takes two bytes in UTF-8.
    if (file.write(bytes) != bytes.size()) {
        // The reason is read first because cancelWriting sets an error state of its own.
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    // Only the commit puts the new content in place of an existing file, so its failure has to be
    // reported like a failed write.
    if (!file.commit()) return file.errorString();
    return {};
}

// The selection, if there is one, comes first, and the "kind" column tells it from the compounds.
// Nothing is merged: a point that is both selected and among the compounds gets two rows.
CsvTable elements_table(const QVector<PlotPoint>& compounds, const std::optional<PlotPoint>& selection) {
    CsvTable t{{QStringLiteral("kind"), QStringLiteral("name"), QStringLiteral("re_sld") + SLD_UNIT,
                QStringLiteral("im_sld") + SLD_UNIT},
               {}};
    if (selection)
        t.rows.append({QStringLiteral("selected"), selection->label, csv_number(selection->re),
                       csv_number(selection->im)});
    for (const PlotPoint& p : compounds)
        t.rows.append({QStringLiteral("compound"), p.label, csv_number(p.re), csv_number(p.im)});
    return t;
}

// The scans are stacked in one long table, with the scan's label repeated in its rows, because
// their x values need not agree.
CsvTable scan_table(const QVector<ScanCurve>& scans) {
    CsvTable t{{QStringLiteral("scan"), QStringLiteral("x"), QStringLiteral("formula"),
                QStringLiteral("re_sld") + SLD_UNIT, QStringLiteral("im_sld") + SLD_UNIT,
                QStringLiteral("incoh_sld") + SLD_UNIT},
               {}};
    for (const ScanCurve& scan : scans) {
        // These three vectors are indexed without a check below, so the shortest sets the row
        // count: sizes 101, 101 and 100 give 100 rows.
        const qsizetype n = std::min({scan.re.size(), scan.im.size(), scan.x.size()});
        // Formulas and incoherent SLDs may be shorter than n. QList::value gives an empty string
        // past the end, and the size test does the same for incoh, so the point is kept with an
        // empty cell.
        for (qsizetype k = 0; k < n; ++k)
            t.rows.append({scan.label, csv_number(scan.x[k]), scan.formulas.value(k), csv_number(scan.re[k]),
                           csv_number(scan.im[k]), k < scan.incoh.size() ? csv_number(scan.incoh[k]) : QString()});
    }
    return t;
}

// Rows follow the order of the hits, not that of the elements. The label must equal the symbol
// exactly, including case; a hit without such an element gives no row.
CsvTable search_table(const QStringList& hits, const QVector<PlotPoint>& elements) {
    CsvTable t{{QStringLiteral("element"), QStringLiteral("re_sld") + SLD_UNIT, QStringLiteral("im_sld") + SLD_UNIT},
               {}};
    for (const QString& symbol : hits)
        for (const PlotPoint& p : elements)
            if (p.label == symbol) t.rows.append({symbol, csv_number(p.re), csv_number(p.im)});
    return t;
}

// One row per pair in the order given; an empty input leaves just the header.
CsvTable element_pairs_table(const std::vector<bilayer::ElementPairRow>& rows) {
    CsvTable t{{QStringLiteral("pair"), QStringLiteral("nuclear_contrast") + SLD_UNIT,
                QStringLiteral("spin_up_contrast") + SLD_UNIT, QStringLiteral("spin_down_contrast") + SLD_UNIT},
               {}};
    t.rows.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto& row : rows)
        t.rows.append({to_qstring(row.pair), csv_number(row.nuclear), csv_number(row.spin_up), csv_number(row.spin_down)});
    return t;
}

// The row names are what a reader of the file looks up, so renaming one changes the file format.
// The rows and their order are the same for any result.
CsvTable bilayer_table(const bilayer::BilayerResult& r) {
    QuantityTable q;
    q.add(QStringLiteral("layer_1"), to_qstring(r.l1));
    q.add(QStringLiteral("layer_2"), to_qstring(r.l2));
    q.add(QStringLiteral("layer_1_density"), r.l1_density, DENSITY_UNIT);
    q.add(QStringLiteral("layer_2_density"), r.l2_density, DENSITY_UNIT);
    q.add(QStringLiteral("layer_1_moment"), r.l1_moment, QStringLiteral("muB"));
    q.add(QStringLiteral("layer_1_re_sld"), r.sld1_nuc, SLD_UNIT_TEXT);
    q.add(QStringLiteral("layer_1_im_sld"), r.sld1_imag, SLD_UNIT_TEXT);
    q.add(QStringLiteral("layer_1_incoh_sld"), r.sld1_incoh, SLD_UNIT_TEXT);
    q.add(QStringLiteral("layer_2_re_sld"), r.sld2_nuc, SLD_UNIT_TEXT);
    q.add(QStringLiteral("layer_2_im_sld"), r.sld2_imag, SLD_UNIT_TEXT);
    q.add(QStringLiteral("layer_2_incoh_sld"), r.sld2_incoh, SLD_UNIT_TEXT);
    q.add(QStringLiteral("layer_1_magnetic_sld"), r.mag1, SLD_UNIT_TEXT);
    q.add(QStringLiteral("nuclear_contrast"), r.contrast_nuc, SLD_UNIT_TEXT);
    q.add(QStringLiteral("layer_1_spin_up_sld"), r.sld1_up, SLD_UNIT_TEXT);
    q.add(QStringLiteral("layer_1_spin_down_sld"), r.sld1_down, SLD_UNIT_TEXT);
    q.add(QStringLiteral("spin_up_contrast"), r.contrast_up, SLD_UNIT_TEXT);
    q.add(QStringLiteral("spin_down_contrast"), r.contrast_down, SLD_UNIT_TEXT);
    return q.table;
}

CsvTable contrast_table(const contrast::ContrastMatchResult& r) {
    // Both curves (one row per sampled fraction) and the match table (one row
    // per matching pair of fractions) share the columns.
    CsvTable t{{QStringLiteral("table"), QStringLiteral("x_fraction"), QStringLiteral("sld_a") + SLD_UNIT,
                QStringLiteral("y_fraction"), QStringLiteral("sld_b") + SLD_UNIT},
               {}};
    // The x samples serve both curves, so in a "curves" row x_fraction and y_fraction are the same
    // number; in a "match" row they are the two fractions of the pair. With 101 samples and 3
    // matches the table has 104 rows.
    const std::size_t n = std::min({r.x.size(), r.sld_a.size(), r.sld_b.size()});
    for (std::size_t i = 0; i < n; ++i)
        t.rows.append({QStringLiteral("curves"), csv_number(r.x[i]), csv_number(r.sld_a[i]), csv_number(r.x[i]),
                       csv_number(r.sld_b[i])});
    for (const contrast::MatchRow& row : r.table_rows)
        t.rows.append({QStringLiteral("match"), csv_number(row.x), csv_number(row.sld_a_mix), csv_number(row.y),
                       csv_number(row.sld_b_mix)});
    return t;
}

// The row count depends on the result: 12 rows without magnetism, 16 with it. Rows should
// therefore be found by their quantity name, not by position.
CsvTable blend_table(const blend::BlendResult& r) {
    QuantityTable q;
    q.add(QStringLiteral("side_1"), to_qstring(r.l1));
    q.add(QStringLiteral("side_2"), to_qstring(r.l2));
    q.add(QStringLiteral("x"), r.x);
    q.add(QStringLiteral("y"), r.y);
    q.add(QStringLiteral("side_1_nuclear_sld"), r.sld1_nuc, SLD_UNIT_TEXT);
    q.add(QStringLiteral("side_2_nuclear_sld"), r.sld2_nuc, SLD_UNIT_TEXT);
    q.add(QStringLiteral("nuclear_contrast"), r.contrast_nuc, SLD_UNIT_TEXT);
    // Without magnetism the spin rows are left out altogether rather than written with empty
    // values.
    if (r.magnetic) {
        q.add(QStringLiteral("side_1_spin_up_sld"), r.sld1_up, SLD_UNIT_TEXT);
        q.add(QStringLiteral("side_1_spin_down_sld"), r.sld1_down, SLD_UNIT_TEXT);
        q.add(QStringLiteral("spin_up_contrast"), r.contrast_up, SLD_UNIT_TEXT);
        q.add(QStringLiteral("spin_down_contrast"), r.contrast_down, SLD_UNIT_TEXT);
    }
    q.add(QStringLiteral("a_density"), r.a_density, DENSITY_UNIT);
    q.add(QStringLiteral("b_density"), r.b_density, DENSITY_UNIT);
    q.add(QStringLiteral("additive_a_density"), r.add_a_density, DENSITY_UNIT);
    q.add(QStringLiteral("additive_b_density"), r.add_b_density, DENSITY_UNIT);
    q.add(QStringLiteral("a_moment"), r.a_moment, QStringLiteral("muB"));
    return q.table;
}

CsvTable spin_table(const SpinPlotRecord& d) {
    CsvTable t{{QStringLiteral("pair"), QStringLiteral("magnetic"), QStringLiteral("spin_up_contrast") + SLD_UNIT,
                QStringLiteral("spin_down_contrast") + SLD_UNIT},
               {}};
    const std::size_t n = std::min({d.delta_up.size(), d.delta_down.size(), d.labels.size(), d.has_magnetic.size()});
    // The extra place is for the custom marker's row.
    t.rows.reserve(static_cast<qsizetype>(n) + 1);
    for (std::size_t i = 0; i < n; ++i)
        t.rows.append({to_qstring(d.labels[i]), d.has_magnetic[i] ? QStringLiteral("1") : QStringLiteral("0"),
                       csv_number(d.delta_up[i]), csv_number(d.delta_down[i])});
    // The marker comes last, outside the parallel vectors. Its "magnetic" cell stays empty since
    // no flag is read for it, and the suffix tells it from a listed pair of the same name.
    if (d.custom_marker)
        t.rows.append({to_qstring(d.custom_marker->label) + QStringLiteral(" (custom)"), QString(),
                       csv_number(d.custom_marker->delta_up), csv_number(d.custom_marker->delta_down)});
    return t;
}

// The thickness is part of the last column's name, in csv_number's form: 2 mm gives
// "transmission_of_2_mm".
CsvTable transmission_table(const TransmissionRecord& r) {
    const QString transmission =
        QStringLiteral("transmission_of_") + csv_number(r.thickness_mm) + QStringLiteral("_mm");
    // The probe changes only the header. The same four vectors fill the rows, so band has to hold
    // energies for X-rays and wavelengths otherwise.
    CsvTable t{r.probe.is_xray()
                   ? QStringList{QStringLiteral("energy_keV"), QStringLiteral("xray_re_sld") + SLD_UNIT,
                                 QStringLiteral("xray_im_sld") + SLD_UNIT, transmission}
                   : QStringList{QStringLiteral("wavelength_A"), QStringLiteral("re_sld") + SLD_UNIT,
                                 QStringLiteral("im_sld") + SLD_UNIT, transmission},
               {}};
    const qsizetype n = std::min({r.band.size(), r.re.size(), r.im.size(), r.transmission.size()});
    t.rows.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        t.rows.append({csv_number(r.band[i]), csv_number(r.re[i]), csv_number(r.im[i]), csv_number(r.transmission[i])});
    return t;
}

// A column name from a name shown in the window, with what is not a letter
// or a digit made '_', so that the header stays one plain row.
namespace {
// Replaces character by character, so the length stays the same: "A (core)" becomes "A__core_".
QString column_word(const QString& name) {
    QString out;
    for (const QChar c : name) out += c.isLetterOrNumber() ? c : QLatin1Char('_');
    return out;
}
}  // namespace

// Header and rows are built by separate loops over the molecules, which must add the same columns
// in the same order and under the same X-ray test. Two molecules give 2 + 2 * 3 = 8 columns for
// neutrons and 2 + 2 * 2 = 6 for X-rays.
CsvTable biomolecule_table(const BiomoleculeRecord& r) {
    CsvTable t{{QStringLiteral("d2o_percent"), (r.xrays ? QStringLiteral("solvent_xray_sld") : QStringLiteral("solvent_sld")) + SLD_UNIT},
               {}};
    for (const BiomoleculeLine& m : r.molecules) {
        const QString name = column_word(m.name);
        t.header << name + (r.xrays ? QStringLiteral("_xray_sld") : QStringLiteral("_sld")) + SLD_UNIT
                 << name + QStringLiteral("_contrast") + SLD_UNIT;
        if (!r.xrays) t.header << name + QStringLiteral("_I0_cm^-1");
    }
    // Counting in whole percent gives exactly 101 rows, without rounding building up, and lets p
    // serve as the index into the intensities.
    for (int p = 0; p <= 100; ++p) {
        const double x = p / 100.0;
        // Linear between the two pure solvents: with -0.56 for H2O and 6.36 for D2O, p = 50 gives
        // -0.56 + 6.92 * 0.5 = 2.90.
        const double solvent = r.solvent_h2o + (r.solvent_d2o - r.solvent_h2o) * x;
        QStringList row{csv_number(static_cast<double>(p)), csv_number(solvent)};
        for (const BiomoleculeLine& m : r.molecules) {
            // The molecule's own SLD also moves linearly with the D2O share. Going from 1.8 to 3.0
            // it is 2.4 at p = 50, and against a solvent of 2.90 the contrast is -0.50; the sign
            // is kept.
            const double sld = m.sld_h2o + (m.sld_d2o - m.sld_h2o) * x;
            row << csv_number(sld) << csv_number(sld - solvent);
            // A missing intensity still adds a cell, or the next molecule's values would slide
            // under the wrong headings.
            if (!r.xrays) row << csv_number(p < m.intensity.size() ? std::optional<double>(m.intensity[p]) : std::nullopt);
        }
        t.rows.append(row);
    }
    return t;
}

CsvTable reflectivity_table(const ReflectivityRecord& r) {
    const bool profile = r.view == ReflectivityRecord::View::Profile;
    CsvTable t{{profile ? QStringLiteral("depth_A") : QStringLiteral("Q_A^-1")}, {}};
    const auto spin_word = [](const QString& name) {
        // "R−−", "R+−", "ρ+" and "ρ−" in plain letters: m for −, p for +.
        QString out = name;
        // The signs must be replaced before column_word runs, which would turn both into '_' and
        // make "R−−" and "R+−" the same "R__". They become "Rmm" and "Rpm" instead, and "ρ+"
        // becomes "sldp".
        out.replace(QChar(0x2212), QLatin1Char('m')).replace(QLatin1Char('+'), QLatin1Char('p'));
        out.replace(QChar(0x03C1), QStringLiteral("sld"));
        return column_word(out);
    };
    const QVector<double>& x = profile ? r.depth : r.q;
    // Points into the record's own vectors, which avoids copying them and holds only while r
    // lives. The order is that of the header entries after the first.
    std::vector<const QVector<double>*> columns;
    if (profile) {
        for (const SldProfileCurve& c : r.profiles) {
            t.header << spin_word(c.name) + (r.xrays ? QStringLiteral("_xray_sld") : QStringLiteral("_sld")) + SLD_UNIT;
            columns.push_back(&c.sld);
        }
    } else {
        for (const ReflectivityCurve& c : r.curves) {
            QString name = spin_word(c.name);
            // Only the first letter is tested: "Rpp" stays as it is, and "Film 1", by now
            // "Film_1", becomes "R_Film_1".
            if (!name.startsWith(QLatin1Char('R'))) name = QStringLiteral("R_") + name;
            t.header << name;
            columns.push_back(&c.r);
        }
    }
    t.rows.reserve(x.size());
    // The x values set the number of rows. A shorter column is filled up with empty cells, and
    // values beyond the last x are not written.
    for (qsizetype i = 0; i < x.size(); ++i) {
        QStringList row{csv_number(x[i])};
        for (const QVector<double>* column : columns)
            row << csv_number(i < column->size() ? std::optional<double>((*column)[i]) : std::nullopt);
        t.rows.append(row);
    }
    return t;
}
