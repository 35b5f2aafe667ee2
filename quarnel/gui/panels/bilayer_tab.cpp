/*
 * Reads two layers from input fields, computes their SLDs and the contrast between them, and
 * writes a text report. A preset only fills the fields; a calculation starts with the Calculate
 * button or when the probe changes while a result exists. The calculation checks its inputs step
 * by step and stores the result and signals the plot only at its very end, so a failed attempt
 * changes the text but keeps the last good result. Clear drops that result and signals the plot as
 * well.
 */
#include "quarnel/gui/panels/bilayer_tab.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

#include "quarnel/core/presets.h"
#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/panel_utils.h"

BilayerTab::BilayerTab(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);

    auto* heading = new QLabel(QStringLiteral("<b>Bilayer SLD contrast</b>"), this);
    heading->setTextFormat(Qt::RichText);
    layout->addWidget(heading);
    auto* intro =
        new QLabel(QStringLiteral("Compare the SLD difference between two layers for reflectometry planning."), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* preset_row = new QHBoxLayout();
    preset_row->addWidget(new QLabel(QStringLiteral("Preset:"), this));
    preset_combo_ = new QComboBox(this);
    preset_combo_->setObjectName(QStringLiteral("preset_combo"));
    // Carries no data, which _on_preset_changed takes as a request to leave the fields alone. It
    // has to stay at index 0, the one _on_clear selects.
    preset_combo_->addItem(QStringLiteral("(custom)"));
    for (const auto& preset : physics::BILAYER_PRESETS) {
        // _on_preset_changed reads these values back by position and ignores a list that does not
        // hold exactly five, so a change of order or count here must be made there too.
        preset_combo_->addItem(to_qstring(preset.label),
                              QVariantList{to_qstring(preset.layer1_formula), preset.layer1_density,
                                           preset.layer1_moment, to_qstring(preset.layer2_formula),
                                           preset.layer2_density});
    }
    preset_row->addWidget(preset_combo_, 1);
    layout->addLayout(preset_row);

    layout->addWidget(new QLabel(QStringLiteral("Layer 1 (can be magnetic):"), this));
    auto* form1 = _configure_form_layout(new QFormLayout());
    l1_formula_ = _make_line_edit("l1_formula", QStringLiteral("e.g. Fe, H2O, B[11]4C"));
    l1_density_ = _make_line_edit("l1_density", QStringLiteral("g/cm3"));
    l1_moment_ = _make_line_edit("l1_moment", QStringLiteral("0 = non-magnetic (uB/f.u.)"));
    form1->addRow(QStringLiteral("Formula:"), l1_formula_);
    form1->addRow(QStringLiteral("Density:"), l1_density_);
    form1->addRow(QStringLiteral("Mag. moment:"), l1_moment_);
    layout->addLayout(form1);

    layout->addWidget(_make_separator());

    layout->addWidget(new QLabel(QStringLiteral("Layer 2:"), this));
    auto* form2 = _configure_form_layout(new QFormLayout());
    l2_formula_ = _make_line_edit("l2_formula", QStringLiteral("e.g. Si, H2O, B[11]4C"));
    l2_density_ = _make_line_edit("l2_density", QStringLiteral("g/cm3"));
    form2->addRow(QStringLiteral("Formula:"), l2_formula_);
    form2->addRow(QStringLiteral("Density:"), l2_density_);
    layout->addLayout(form2);

    auto* buttons = new QHBoxLayout();
    calc_btn_ = new QPushButton(QStringLiteral("Calculate contrast"), this);
    calc_btn_->setObjectName(QStringLiteral("calc_btn"));
    calc_btn_->setProperty("class", QStringLiteral("primary"));
    clear_btn_ = new QPushButton(QStringLiteral("Clear"), this);
    clear_btn_->setObjectName(QStringLiteral("clear_btn"));
    buttons->addWidget(calc_btn_);
    buttons->addWidget(clear_btn_);
    layout->addLayout(buttons);

    result_text_ = _make_result_area(QTextEdit::WidgetWidth);
    result_text_->setObjectName(QStringLiteral("result_text"));
    layout->addWidget(result_text_, 1);
    layout->addStretch();

    // Layer 2 passes no moment field, since only layer 1 can be magnetic.
    _connect_autofill(l1_formula_, l1_density_, l1_moment_);
    _connect_autofill(l2_formula_, l2_density_);

    // Connected after the combo box is filled: the first addItem moves the index from -1 to 0 and
    // would already call the slot.
    connect(preset_combo_, &QComboBox::currentIndexChanged, this, &BilayerTab::_on_preset_changed);
    connect(calc_btn_, &QPushButton::clicked, this, &BilayerTab::_on_calculate);
    connect(clear_btn_, &QPushButton::clicked, this, &BilayerTab::_on_clear);
}

QList<QWidget*> BilayerTab::focus_chain() const {
    return {preset_combo_, l1_formula_, l1_density_, l1_moment_, l2_formula_, l2_density_, calc_btn_, clear_btn_};
}

QList<QWidget*> BilayerTab::result_areas() const {
    return {result_text_};
}

// Copies a preset into the fields without calculating, so an earlier report and its plot stay
// until Calculate is pressed.
void BilayerTab::_on_preset_changed(int index) {
    const QVariant data = preset_combo_->itemData(index);
    // Neither "(custom)" nor the index -1 has data, so what the user typed is kept.
    if (!data.isValid()) return;
    const QVariantList values = data.toList();
    if (values.size() != 5) return;
    const double moment = values[2].toDouble();
    l1_formula_->setText(values[0].toString());
    // The shortest round-trip text reads back as the same double: 2.33 becomes "2.33" and 8
    // becomes "8.0".
    l1_density_->setText(format_shortest(values[1].toDouble()));
    // A zero moment leaves the field empty, so its placeholder shows; _on_calculate passes 0.0 as
    // the fallback for this field.
    l1_moment_->setText(moment == 0.0 ? QString() : format_shortest(moment));
    l2_formula_->setText(values[3].toString());
    l2_density_->setText(format_shortest(values[4].toDouble()));
}

// Stops at the first check that fails and puts its message in place of the report. Such an exit
// leaves bilayer_result_ untouched and sends no plot_changed.
void BilayerTab::_on_calculate() {
    const QString f1 = l1_formula_->text().trimmed();
    const QString f2 = l2_formula_->text().trimmed();
    if (f1.isEmpty() || f2.isEmpty()) {
        result_text_->setPlainText(QStringLiteral("Enter formulas for both layers."));
        return;
    }
    // An empty string means that both formulas passed. Testing them before the densities are read
    // keeps a formula mistake from being reported as a density mistake.
    if (const QString error = _formula_error({f1, f2}); !error.isEmpty()) {
        result_text_->setPlainText(error);
        return;
    }
    // Kept as whole objects rather than plain numbers, because density_used_text needs them again
    // for the report.
    const auto d1 = _read_density(l1_density_);
    const auto d2 = _read_density(l2_density_);
    if (!d1 || !d2) {
        result_text_->setPlainText(QStringLiteral("Enter valid densities for both layers."));
        return;
    }
    // Stays zero for X-rays, so text left in the moment field cannot affect their result.
    double moment = 0.0;
    // X-rays have no magnetic SLD: the (disabled) moment field is not read.
    if (!probe_.is_xray()) {
        const auto m = _read_field(l1_moment_, physics::MOMENT, 0.0);
        if (!m) {
            result_text_->setPlainText(QStringLiteral("Enter a valid magnetic moment."));
            return;
        }
        moment = *m;
    }

    // Every failure of the calculation, whatever its kind, is reported after
    // "Error: "; the earlier result stays.
    bilayer::BilayerResult r;
    try {
        r = bilayer::compute_bilayer_result({
            .layer1_formula = f1.toStdString(),
            .layer1_density = d1->value,
            .layer1_moment = moment,
            .layer2_formula = f2.toStdString(),
            .layer2_density = d2->value,
            .probe = probe_,
        });
    } catch (const physics::NonFiniteResult& e) {
        // Handlers are tried in order, so this one stands before the general one to name the field
        // to correct: the moment for a magnetic SLD, the densities for any other quantity.
        result_text_->setPlainText(e.quantity() == physics::NonFiniteResult::Quantity::magnetic_sld
                                      ? QStringLiteral("Enter a valid magnetic moment.")
                                      : QStringLiteral("Enter valid densities for both layers."));
        return;
    } catch (const std::exception& e) {
        result_text_->setPlainText(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        return;
    }
    // Values typed so large that an SLD overflows are no valid input either: a
    // report of "inf" contrasts would pass nonsense off as a result.
    const bool layers_finite = std::isfinite(r.sld1_nuc) && std::isfinite(r.sld1_imag) &&
                               std::isfinite(r.sld1_incoh) && std::isfinite(r.sld2_nuc) &&
                               std::isfinite(r.sld2_imag) && std::isfinite(r.sld2_incoh);
    if (!layers_finite) {
        result_text_->setPlainText(QStringLiteral("Enter valid densities for both layers."));
        return;
    }
    // Tested after the layers, so when both overflow the message points to the densities first.
    if (!std::isfinite(r.mag1)) {
        result_text_->setPlainText(QStringLiteral("Enter a valid magnetic moment."));
        return;
    }

    const QString unit = QStringLiteral("  (10^-6 Å^-2)");
    QStringList lines;
    lines << QStringLiteral("Layer 1: ") + to_qstring(r.l1) + QStringLiteral("  ρ = ") + density_used_text(*d1);
    // Both labels are padded to 16 characters, the width of the three magnetic labels below, so
    // that the numbers start in the same column.
    const QString sld_label = probe_.is_xray() ? QStringLiteral("  SLD X-ray:    ") : QStringLiteral("  SLD nuclear:  ");
    lines << sld_label + format_fixed(r.sld1_nuc, 4) + unit;
    const bool magnetic_lines = r.magnetic;
    if (magnetic_lines) {
        lines << QStringLiteral("  SLD magnetic: ") + format_fixed(r.mag1, 4);
        // Without a spin-up or spin-down value of its own, the line shows the nuclear SLD, so it
        // has a number either way. The spin contrasts below fall back in the same way.
        lines << QStringLiteral("  SLD spin-up:  ") + format_fixed(r.sld1_up.value_or(r.sld1_nuc), 4);
        lines << QStringLiteral("  SLD spin-down:") + format_fixed(r.sld1_down.value_or(r.sld1_nuc), 4);
    }
    lines << QString();
    lines << QStringLiteral("Layer 2: ") + to_qstring(r.l2) + QStringLiteral("  ρ = ") + density_used_text(*d2);
    lines << sld_label + format_fixed(r.sld2_nuc, 4) + unit;
    lines << QString();
    lines << QStringLiteral("=== Contrast (|SLD_1 - SLD_2|) ===");
    // These labels are 14 characters wide, like the two spin labels that may follow.
    lines << (probe_.is_xray() ? QStringLiteral("  X-ray:      ") : QStringLiteral("  Nuclear:    ")) +
                 format_fixed(r.contrast_nuc, 4);
    if (magnetic_lines) {
        lines << QStringLiteral("  Spin-up:    ") + format_fixed(r.contrast_up.value_or(r.contrast_nuc), 4);
        lines << QStringLiteral("  Spin-down:  ") + format_fixed(r.contrast_down.value_or(r.contrast_nuc), 4);
    }
    // At the default neutron wavelength at_probe is empty and the line is left out. For X-rays of
    // 8.0415 keV it reads "Computed for X-rays at 8.0415 keV."
    if (!at_probe(probe_).isEmpty()) lines << QString() << QStringLiteral("Computed") + at_probe(probe_) + QLatin1Char('.');
    result_text_->setPlainText(lines.join(QLatin1Char('\n')));
    // Moved only now that the report has been written from r, and before the signal, so that a
    // slot reacting to plot_changed finds the new result.
    bilayer_result_ = std::move(r);
    emit plot_changed();
}

void BilayerTab::_on_clear() {
    // Dropped before the signal below, so that a listener finds no result. Without one, a later
    // probe change calculates nothing.
    bilayer_result_.reset();
    result_text_->clear();
    // Runs _on_preset_changed if another preset was selected, but that returns at once for an item
    // without data, so the fields are cleared separately.
    preset_combo_->setCurrentIndex(0);
    for (QLineEdit* field : {l1_formula_, l1_density_, l1_moment_, l2_formula_, l2_density_}) field->clear();
    emit plot_changed();
}

void BilayerTab::set_probe(const physics::Probe& probe) {
    if (probe == probe_) return;
    // Set before the recalculation, which reads probe_, and kept even without a result so that the
    // next calculation uses it.
    probe_ = probe;
    _set_neutron_only(l1_moment_, probe_.is_xray());
    // Reads the fields as they stand now, so edits made since the last calculation count too.
    if (bilayer_result_) _on_calculate();
}
