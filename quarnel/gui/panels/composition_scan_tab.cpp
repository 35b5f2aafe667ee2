/*
 * Computes the SLD of a mix of two components from x=0 (only B) to x=1 (only A) and shows it as a
 * curve, a summary and a table. The form is gathered into a ScanFields record, and _scan turns
 * such a record into a ScanCurve, whether it comes from the button or from set_probe. scan_curves_
 * and scan_fields_ run in parallel: entry i of one belongs to entry i of the other, so they must
 * grow and be emptied together. A curve is stored only once all its steps have succeeded, and
 * plot_changed follows the store.
 */
#include "quarnel/gui/panels/composition_scan_tab.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>

#include "quarnel/core/elements.h"
#include "quarnel/core/physics.h"
#include "quarnel/core/presets.h"
#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/panel_utils.h"
#include "quarnel/gui/panels/text_table_view.h"

namespace {

// Every step is computed on the GUI thread in one go; beyond this many steps
// the window would stop answering for a long time (or run out of memory).
constexpr long long kMaxSteps = 100000;

// One step with its numbers still unformatted. The values repeat those in the ScanCurve because
// the table's row function owns its rows and must not depend on a curve that may be replaced
// later.
struct TableRow {
    double x;
    QString formula;
    double re;
    double im;
    double incoh;
};

// The two components parsed on their own. A component that is a mixture or
// carries its own density ("20%vol D2O@1.107 // H2O@1", "H2O@1") cannot stand
// inside the scan's "(A)x(B)1-x" text; such a step is combined from the parts.
struct ScanParts {
    elements::ParsedFormula a;
    elements::ParsedFormula b;
};

// Both or nothing: if either text fails to parse there is no value, and the scan can then succeed
// only when the combined step text parses and both densities were given.
std::optional<ScanParts> parse_parts(const QString& a, const QString& b) {
    try {
        return ScanParts{elements::parse_formula(a.toStdString()), elements::parse_formula(b.toStdString())};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The density of one component: its own, the library's, else the estimate;
// NaN when there is none, which no step that contains the component accepts.
physics::ResolvedDensity component_density(const elements::ParsedFormula& component) {
    std::optional<physics::ResolvedDensity> density;
    try {
        density = physics::resolve_density(component);
    } catch (const std::exception&) {
    }
    return density.value_or(physics::ResolvedDensity{std::numeric_limits<double>::quiet_NaN(), physics::DensitySource::elements, {}, false});
}

}  // namespace

CompositionScanTab::CompositionScanTab(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto [scroll, content, layout] = _make_scrollable_panel(430);
    outer->addWidget(scroll);

    auto* box = new QGroupBox(QStringLiteral("Composition scan"));
    auto* box_layout = new QVBoxLayout(box);
    box_layout->setContentsMargins(10, 12, 10, 10);
    box_layout->setSpacing(8);

    preset_combo_ = new QComboBox;
    preset_combo_->setObjectName(QStringLiteral("preset_combo"));
    // Entry 0 carries no data and means that no preset is chosen; _on_preset_changed and _on_scan
    // both rely on it being at index 0.
    preset_combo_->addItem(QStringLiteral("(custom)"), QVariant());
    for (const auto& preset : physics::SILICIDE_PRESETS) {
        // The order of this list is a contract with _on_preset_changed, which reads A, B, density
        // at x=0 and density at x=1 by position and ignores a list of any other size.
        const QVariantList data{to_qstring(preset.component_a), to_qstring(preset.component_b), preset.density_x0,
                                preset.density_x1};
        preset_combo_->addItem(to_qstring(preset.label), data);
    }
    auto* preset_row = new QHBoxLayout;
    preset_row->setSpacing(6);
    preset_row->addWidget(new QLabel(QStringLiteral("Preset:")));
    preset_row->addWidget(preset_combo_, 1);
    box_layout->addLayout(preset_row);

    comp_a_edit_ = _make_line_edit("comp_a_edit", QStringLiteral("e.g. Fe  (at x=1)"));
    comp_b_edit_ = _make_line_edit("comp_b_edit", QStringLiteral("e.g. Si  (at x=0)"));
    steps_edit_ = _make_line_edit("steps_edit");
    // 21 steps include both ends, so x moves by 1/20 = 0.05. _on_clear_scans puts the same text
    // back, so the two places must be changed together.
    steps_edit_->setText(QStringLiteral("21"));
    d1_edit_ = _make_line_edit("d1_edit", QStringLiteral("density at x=1 (g/cm³)"));
    d0_edit_ = _make_line_edit("d0_edit", QStringLiteral("density at x=0 (g/cm³)"));

    auto* left = _configure_form_layout(new QFormLayout);
    left->addRow(QStringLiteral("Component A (x=1):"), comp_a_edit_);
    left->addRow(QStringLiteral("Component B (x=0):"), comp_b_edit_);
    left->addRow(QStringLiteral("Steps:"), steps_edit_);
    auto* right = _configure_form_layout(new QFormLayout);
    right->addRow(QStringLiteral("Density x=1:"), d1_edit_);
    right->addRow(QStringLiteral("Density x=0:"), d0_edit_);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(12);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    box_layout->addLayout(columns);

    formula_preview_ = new QLabel;
    formula_preview_->setObjectName(QStringLiteral("_formula_preview"));
    formula_preview_->setStyleSheet(QStringLiteral("color: gray; font-style: italic;"));
    formula_preview_->setTextFormat(Qt::PlainText);
    box_layout->addWidget(formula_preview_);

    scan_btn_ = new QPushButton(QStringLiteral("Scan && plot"));
    scan_btn_->setObjectName(QStringLiteral("scan_btn"));
    scan_btn_->setProperty("class", "primary");
    clear_btn_ = new QPushButton(QStringLiteral("Clear scans"));
    clear_btn_->setObjectName(QStringLiteral("clear_btn"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(scan_btn_);
    buttons->addWidget(clear_btn_);
    buttons->addStretch();
    box_layout->addLayout(buttons);

    scan_info_ = new QLabel;
    scan_info_->setObjectName(QStringLiteral("scan_info"));
    scan_info_->setWordWrap(true);
    scan_info_->setTextFormat(Qt::PlainText);
    _make_selectable(scan_info_);
    // The summary keeps the room of its five lines (the last one names the
    // wavelength or energy), so that a scan, or clearing it, does not move
    // the table and the note below and the panel repaints only what changed.
    scan_info_->setMinimumHeight(5 * scan_info_->fontMetrics().lineSpacing());
    box_layout->addWidget(scan_info_);

    scan_table_text_ = new TextTableView;
    scan_table_text_->setObjectName(QStringLiteral("scan_table_text"));
    scan_table_text_->setMinimumHeight(260);
    box_layout->addWidget(scan_table_text_, 1);

    auto* note = new QLabel(QStringLiteral(
        "Note: If both endpoint densities are given they are linearly interpolated. If left empty, each end takes "
        "its component's density (library, else estimate) and the steps mix them with volumes adding per formula "
        "unit. The table lists x, the formula and the SLDs of each step; magnetic moments are not used."));
    note->setWordWrap(true);
    box_layout->addWidget(note);

    layout->addWidget(box);
    layout->addStretch();

    // The preset box is connected only now, so filling it ran no slot.
    connect(preset_combo_, &QComboBox::currentIndexChanged, this, &CompositionScanTab::_on_preset_changed);
    // textChanged also fires for setText and clear, so choosing a preset or clearing the scans
    // updates the preview without an explicit call.
    connect(comp_a_edit_, &QLineEdit::textChanged, this, &CompositionScanTab::_update_formula_preview);
    connect(comp_b_edit_, &QLineEdit::textChanged, this, &CompositionScanTab::_update_formula_preview);
    // A is the end at x=1 and B the end at x=0, so A's formula is tied to d1 and B's to d0;
    // crossing them would give each end the other's density.
    _connect_autofill(comp_a_edit_, d1_edit_);
    _connect_autofill(comp_b_edit_, d0_edit_);
    connect(scan_btn_, &QPushButton::clicked, this, &CompositionScanTab::_on_scan);
    connect(clear_btn_, &QPushButton::clicked, this, &CompositionScanTab::_on_clear_scans);
}

QList<QWidget*> CompositionScanTab::focus_chain() const {
    return {preset_combo_, comp_a_edit_, d1_edit_, comp_b_edit_, d0_edit_, steps_edit_, scan_btn_, clear_btn_};
}

QList<QWidget*> CompositionScanTab::result_areas() const {
    return {scan_table_text_};
}

// With Fe and Si this shows "Formula: (Fe){x}(Si){1-x}"; with one field blank only the other term
// appears. The text is for display: _scan builds its own step formulas with _scan_component_term.
void CompositionScanTab::_update_formula_preview() {
    const QString a = comp_a_edit_->text().trimmed();
    const QString b = comp_b_edit_->text().trimmed();
    if (!a.isEmpty() && !b.isEmpty())
        formula_preview_->setText(QStringLiteral("Formula: (") + a + QStringLiteral("){x}(") + b +
                                  QStringLiteral("){1-x}"));
    else if (!a.isEmpty())
        formula_preview_->setText(QStringLiteral("Formula: (") + a + QStringLiteral("){x}"));
    else if (!b.isEmpty())
        formula_preview_->setText(QStringLiteral("Formula: (") + b + QStringLiteral("){1-x}"));
    else
        formula_preview_->clear();
}

void CompositionScanTab::_on_preset_changed(int index) {
    // Qt reports -1 when no entry is selected, so the test covers that as well as entry 0; the
    // fields then keep their text.
    if (index <= 0) return;  // "(custom)"
    const QVariantList data = preset_combo_->itemData(index).toList();
    if (data.size() != 4) return;
    // The formulas go in first: their change handlers run inside setText, so whatever those put
    // into the density fields is overwritten by the preset's densities below.
    comp_a_edit_->setText(data[0].toString());
    comp_b_edit_->setText(data[1].toString());
    d0_edit_->setText(format_shortest(data[2].toDouble()));
    d1_edit_->setText(format_shortest(data[3].toDouble()));
}

void CompositionScanTab::_on_scan() {
    // The record is filled by position and must follow the member order of ScanFields. The
    // densities are taken along with the texts, since recomputing the scan for another probe must
    // not depend on what the fields hold by then.
    _scan({comp_a_edit_->text(), comp_b_edit_->text(), d0_edit_->text(), d1_edit_->text(), steps_edit_->text(),
           preset_combo_->currentIndex() > 0 ? preset_combo_->currentText() : QString(),
           read_density_field(d0_edit_), read_density_field(d1_edit_)},
          -1);
}

void CompositionScanTab::set_probe(const physics::Probe& probe) {
    if (probe == probe_) return;
    probe_ = probe;
    // Every scan again, from the fields it was made with; the last one's table
    // stays shown. A scan that succeeds replaces its curve whole; one that
    // fails keeps its fields, and its curve says why it is not drawn.
    for (qsizetype i = 0; i < scan_fields_.size(); ++i) {
        // The marker tells failure from success: when _scan succeeds it puts a fresh curve at i,
        // which drops the marker; when it refuses, the marker survives and is replaced by the
        // message _scan left in scan_info_.
        scan_curves_[i].unavailable = QStringLiteral("not computed");
        _scan(scan_fields_[i], i);
        if (!scan_curves_[i].unavailable.isEmpty()) scan_curves_[i].unavailable = scan_info_->text();
    }
}

void CompositionScanTab::_scan(const ScanFields& fields, qsizetype replace) {
    // Emptied before any check, so that a refused scan does not leave an older table beside its
    // error message.
    scan_table_text_->clear();

    const QString comp_a = fields.a.trimmed();
    const QString comp_b = fields.b.trimmed();
    if (comp_a.isEmpty() || comp_b.isEmpty()) {
        scan_info_->setText(QStringLiteral("Enter formulas for both components (e.g. Fe and Si)."));
        return;
    }
    if (const QString error = _formula_error({comp_a, comp_b}); !error.isEmpty()) {
        scan_info_->setText(error);
        return;
    }

    const QString d0_text = fields.d0.trimmed();
    const QString d1_text = fields.d1.trimmed();
    if (d0_text.isEmpty() != d1_text.isEmpty()) {
        scan_info_->setText(
            QStringLiteral("Provide both density x=0 and x=1, or leave both empty for formula-based estimation."));
        return;
    }
    const bool linear = !d0_text.isEmpty();
    // The end members' densities: both typed (or filled in), interpolated
    // linearly; or both left to the components' formulas, mixed ideally.
    physics::ResolvedDensity d0;
    physics::ResolvedDensity d1;
    if (linear) {
        const auto& v0 = fields.d0_density;
        const auto& v1 = fields.d1_density;
        // The command line's limits; the reasons show under the fields.
        QString reason0;
        QString reason1;
        const bool ok0 = read_checked_number(d0_text, physics::DENSITY, reason0) && v0;
        const bool ok1 = read_checked_number(d1_text, physics::DENSITY, reason1) && v1;
        if (!ok0 || !ok1) {
            // Only a scan from the fields can fail here: a kept scan's densities were taken.
            if (!ok0) _show_field_error(d0_edit_, reason0);
            if (!ok1) _show_field_error(d1_edit_, reason1);
            scan_info_->setText(QStringLiteral("Enter valid densities for x=0 and x=1."));
            return;
        }
        d0 = *v0;
        d1 = *v1;
    }

    const auto steps = read_integer(fields.steps);
    // Two points are the least that hold both ends; with one, the 1 / (n - 1) below would divide
    // by zero.
    if (!steps || *steps < 2) {
        scan_info_->setText(QStringLiteral("Steps must be an integer >= 2."));
        return;
    }
    if (*steps > kMaxSteps) {
        scan_info_->setText(QStringLiteral("Steps must be at most ") + QString::number(kMaxSteps) +
                           QLatin1Char('.'));
        return;
    }
    const int n = static_cast<int>(*steps);

    const std::optional<ScanParts> parts = parse_parts(comp_a, comp_b);
    // Looked up once ahead of the loop, since the end members' densities do not vary with x.
    // Without parsed parts d0 and d1 stay unset, and the first step ends the scan with an error.
    if (!linear && parts) {
        d1 = component_density(parts->a);
        d0 = component_density(parts->b);
    }
    const double step = 1.0 / (n - 1);
    // The curve's lists and rows get one entry per step in the same order, so index k means the
    // same step in all of them. They stay local until the loop is done, so an early return
    // discards them and leaves the stored scans alone.
    ScanCurve curve;
    curve.re.reserve(n);
    curve.im.reserve(n);
    curve.incoh.reserve(n);
    curve.x.reserve(n);
    curve.formulas.reserve(n);
    curve.point_labels.reserve(n);
    QVector<TableRow> rows;
    rows.reserve(n);
    for (int k = 0; k < n; ++k) {
        // The last x is set to 1.0 outright, because k * step can miss it by a rounding error.
        // With n = 4 the steps are 0, 1/3, 2/3 and 1; at k = 1 the texts below are "0.33" and
        // "0.67".
        const double x = k == n - 1 ? 1.0 : k * step;
        const QString x_text = format_fixed(x, 2);
        const QString rest_text = format_fixed(1.0 - x, 2);
        const auto error_prefix = [&x_text] { return QStringLiteral("Error at x=") + x_text + QStringLiteral(": "); };
        const QString formula = _scan_component_term(comp_a, x_text) + _scan_component_term(comp_b, rest_text);
        // The amounts of A and B as the step's formula text shows them.
        const double wa = x_text.toDouble();
        const double wb = rest_text.toDouble();

        elements::ParsedFormula parsed;
        try {
            parsed = elements::parse_formula(formula.toStdString());
        } catch (const std::exception& e) {
            // A component that is a mixture or carries its own density
            // ("20%vol D2O@1.107 // H2O@1", "H2O@1") cannot stand inside the
            // text: the step is combined from the parsed parts.
            if (!parts) {
                scan_info_->setText(error_prefix() + to_qstring(e.what()));
                return;
            }
            parsed = wa * parts->a + wb * parts->b;
        }

        // Typed densities are weighted with the unrounded x: 5 at x=0 and 8 at x=1 give 5 * 2/3 +
        // 8 * 1/3 = 6 at x = 1/3. Otherwise the components' densities are mixed by the amounts wa
        // and wb, to agree with the step's formula. Without parsed parts no density results, and
        // the test below ends the scan.
        std::optional<double> density;
        if (linear)
            density = d0.value * (1.0 - x) + d1.value * x;
        else if (parts)
            density = physics::ideal_mixture_density(parts->a, d1.value, wa, parts->b, d0.value, wb);
        if (!density) {
            scan_info_->setText(error_prefix() + QStringLiteral("could not estimate density from formula."));
            return;
        }

        physics::CompoundSld sld;
        try {
            sld = physics::_compute_compound_sld(parsed, *density, 0.0, probe_);
        } catch (const physics::NonFiniteResult&) {
            scan_info_->setText(QStringLiteral("Enter valid densities for x=0 and x=1."));
            return;
        } catch (const std::exception& e) {
            scan_info_->setText(error_prefix() + to_qstring(e.what()));
            return;
        }

        curve.re.append(sld.real);
        curve.im.append(sld.imag);
        curve.incoh.append(sld.incoh);
        curve.x.append(x);
        curve.formulas.append(formula);
        curve.point_labels.append(QStringLiteral("x=") + x_text);
        rows.append(TableRow{x, formula, sld.real, sld.imag, sld.incoh});
    }

    curve.label = !fields.label.isEmpty() ? fields.label : comp_a + QLatin1Char('-') + comp_b;
    curve.name_a = comp_a;
    curve.name_b = comp_b;
    // lo and hi are iterators into curve.re. At least two points exist, so both can be
    // dereferenced, but they and the label must be used before the curve is moved away below.
    const auto [lo, hi] = std::minmax_element(curve.re.cbegin(), curve.re.cend());
    const QString summary = curve.label + QStringLiteral(": ") + QString::number(n) + QStringLiteral(" points\n") +
                            QStringLiteral("  SLD range: ") + format_fixed(*lo, 4) + QStringLiteral(" .. ") +
                            format_fixed(*hi, 4) + QStringLiteral("  (10^-6 Å^-2)\n") +
                            QStringLiteral("  Density mode: ") +
                            (linear ? QStringLiteral("linear endpoints")
                                    : QStringLiteral("end members' densities, volumes added")) +
                            QStringLiteral("\n  Density x=1: ") + density_used_text(d1) +
                            QStringLiteral("; x=0: ") + density_used_text(d0) +
                            (at_probe(probe_).isEmpty()
                                 ? QString()
                                 : QStringLiteral("\n  Computed") + at_probe(probe_) + QLatin1Char('.'));
    // A replaced curve keeps its entry in scan_fields_, because it was made from it; a new scan
    // appends to both lists so that their indexes stay equal. Not touching scan_fields_ when
    // replacing also keeps the fields reference valid, which then points at one of its elements.
    if (replace >= 0) {
        scan_curves_[replace] = std::move(curve);
    } else {
        scan_curves_.append(std::move(curve));
        scan_fields_.append(fields);
    }
    scan_info_->setText(summary);

    // Each line of the table is made when the table shows it.
    const QString gap = QStringLiteral("  ");
    QStringList heading;
    // X-rays have no incoherent SLD: no column for it.
    const bool xrays = probe_.is_xray();
    // The widths 4, 18, 10, 10 and 10 return in the row function below and have to match it, or
    // the headings drift off their columns.
    QString head = align_right(QStringLiteral("x"), 4) + gap + align_left(QStringLiteral("Formula"), 18) + gap +
                   align_right(QStringLiteral("Re(SLD)"), 10) + gap + align_right(QStringLiteral("Im(SLD)"), 10);
    if (!xrays) head += gap + align_right(QStringLiteral("Incoh"), 10);
    heading << head;
    heading << QString(xrays ? 46 : 58, QLatin1Char('-'));
    const qsizetype row_count = rows.size();   // before the row function takes the rows
    // The rows and the X-ray flag are captured by value, so lines made later still fit this
    // heading even if the probe has changed since.
    scan_table_text_->set_table(std::move(heading), row_count, [rows = std::move(rows), gap, xrays](qsizetype i) {
        const TableRow& row = rows[i];
        // A formula of 20 characters becomes its first 15 plus three dots, which makes 18 and
        // fills the column exactly.
        const QString formula = row.formula.size() > 18 ? row.formula.left(15) + QStringLiteral("...") : row.formula;
        QString line = align_right(format_fixed(row.x, 2), 4) + gap + align_left(formula, 18) + gap +
                       align_right(format_fixed(row.re, 4), 10) + gap + align_right(format_fixed(row.im, 6), 10);
        if (!xrays) line += gap + align_right(format_fixed(row.incoh, 4), 10);
        return line;
    });

    // Sent after curve, summary and table are in place, so a slot that reads scan_curves() finds
    // the new curve.
    emit plot_changed();
}

void CompositionScanTab::_on_clear_scans() {
    // Both lists go together; leftover fields would make set_probe index curves that are gone.
    scan_curves_.clear();
    scan_fields_.clear();
    scan_info_->clear();
    scan_table_text_->clear();
    preset_combo_->setCurrentIndex(0);
    comp_a_edit_->clear();
    comp_b_edit_->clear();
    d0_edit_->clear();
    d1_edit_->clear();
    steps_edit_->setText(QStringLiteral("21"));
    emit plot_changed();
}
