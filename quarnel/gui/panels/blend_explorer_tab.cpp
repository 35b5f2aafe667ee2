/*
 * Builds a panel of material fields and sliders, and recomputes a two-phase blend whenever one of
 * them changes. The slots for fields, sliders, the link box, the clear button and the probe end in
 * _on_params_changed, which refreshes the slider labels, checks the input, calls
 * blend::compute_blend_result and writes the report. The outcome is kept in blend_result_, which
 * is empty after a failure, and plot_changed follows both outcomes. Slots that move or clear other
 * inputs block those inputs' signals first, so that one user action gives one computation.
 */
#include "quarnel/gui/panels/blend_explorer_tab.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <initializer_list>
#include <exception>

#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/panel_utils.h"

// Creates the widgets, then connects them, then computes once. The slots read every slider and
// field, so no connection may be made before all of them exist; setting the start values earlier
// on therefore triggers nothing.
BlendExplorerTab::BlendExplorerTab(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto [scroll, content, layout] = _make_scrollable_panel();
    outer->addWidget(scroll);

    auto* heading = new QLabel(QStringLiteral("<b>Blend Explorer (two-phase slider model)</b>"), content);
    heading->setTextFormat(Qt::RichText);
    layout->addWidget(heading);
    auto* intro = new QLabel(QStringLiteral("Adjust effective density/moment and additive fractions with sliders. "
                                            "Uses the same ideal two-phase linear SLD mixing assumption as "
                                            "Contrast Match."),
                             content);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // The two sets of fields must be assigned before the connections below, which use the pointers
    // they hold. The additive's formula and density belong to the same set as its main material.
    std::tie(a_, b_) = _add_material_pair_form(layout, {.density_label = QStringLiteral("Bulk density:"),
                                                        .density_placeholder = QStringLiteral("bulk density (g/cm3)"),
                                                        .moment_label = QStringLiteral("Bulk mag. moment:"),
                                                        .moment_placeholder = QStringLiteral("bulk moment (uB/f.u.)")});

    auto* sliders = _configure_form_layout(new QFormLayout());
    sliders->setSpacing(4);
    // Holds the row widget just made until the following addRow takes it, so each slider call must
    // be followed by its own addRow before the next call overwrites the pointer.
    QWidget* row = nullptr;
    // Density and moment scales start at 100, which leaves the bulk values unscaled.
    std::tie(a_density_scale_, a_density_scale_val_, row) = _make_percent_slider(100);
    sliders->addRow(QStringLiteral("A density scale:"), row);
    std::tie(b_density_scale_, b_density_scale_val_, row) = _make_percent_slider(100);
    sliders->addRow(QStringLiteral("B density scale:"), row);
    // The c_ and d_ sliders scale the two additives: c_ works on a_.additive_density and d_ on
    // b_.additive_density.
    std::tie(c_density_scale_, c_density_scale_val_, row) = _make_percent_slider(100);
    sliders->addRow(QStringLiteral("Additive A density scale:"), row);
    std::tie(d_density_scale_, d_density_scale_val_, row) = _make_percent_slider(100);
    sliders->addRow(QStringLiteral("Additive B density scale:"), row);
    std::tie(a_moment_scale_, a_moment_scale_val_, row) = _make_percent_slider(100);
    sliders->addRow(QStringLiteral("A moment scale:"), row);
    // Both fractions start at 0, so the two sliders are already equal if the link box is the first
    // thing the user ticks.
    std::tie(x_slider_, x_slider_val_, row) = _make_fraction_slider(0);
    sliders->addRow(QStringLiteral("x (A + additive A):"), row);
    std::tie(y_slider_, y_slider_val_, row) = _make_fraction_slider(0);
    sliders->addRow(QStringLiteral("y (B + additive B):"), row);
    layout->addLayout(sliders);

    link_xy_check_ = new QCheckBox(QStringLiteral("Link x and y fractions"), content);
    link_xy_check_->setObjectName(QStringLiteral("link_xy_check"));
    layout->addWidget(link_xy_check_);

    auto* clear_row = new QHBoxLayout();
    clear_fields_btn_ = new QPushButton(QStringLiteral("Clear fields"), content);
    clear_fields_btn_->setObjectName(QStringLiteral("clear_fields_btn"));
    clear_row->addWidget(clear_fields_btn_);
    clear_row->addStretch();
    layout->addLayout(clear_row);

    info_label_ = new QLabel(QStringLiteral("Note: This tab is intentionally a two-phase linear SLD mixing explorer.\n"
                                           "Density/moment sliders are phenomenological scaling factors (0..bulk)."),
                            content);
    info_label_->setObjectName(QStringLiteral("info_label"));
    info_label_->setWordWrap(true);
    layout->addWidget(info_label_);

    result_text_ = _make_result_area(QTextEdit::WidgetWidth);
    result_text_->setObjectName(QStringLiteral("result_text"));
    result_text_->setMinimumHeight(180);
    layout->addWidget(result_text_, 1);

    // textChanged also fires when code sets the text, not only on typing, which is why
    // _on_clear_fields has to block it. A field left out of this list would change without the
    // report following.
    for (QLineEdit* edit : {a_.formula, a_.density, a_.moment, b_.formula, b_.density, a_.additive_formula,
                            a_.additive_density, b_.additive_formula, b_.additive_density})
        connect(edit, &QLineEdit::textChanged, this, &BlendExplorerTab::_on_params_changed);
    for (QSlider* slider : {a_density_scale_, b_density_scale_, c_density_scale_, d_density_scale_, a_moment_scale_})
        connect(slider, &QSlider::valueChanged, this, &BlendExplorerTab::_on_params_changed);
    // The fraction sliders have slots of their own because a linked partner may have to move
    // before the computation reads both values.
    connect(x_slider_, &QSlider::valueChanged, this, &BlendExplorerTab::_on_x_slider_changed);
    connect(y_slider_, &QSlider::valueChanged, this, &BlendExplorerTab::_on_y_slider_changed);
    connect(link_xy_check_, &QCheckBox::toggled, this, &BlendExplorerTab::_on_link_toggled);
    connect(clear_fields_btn_, &QPushButton::clicked, this, &BlendExplorerTab::_on_clear_fields);

    // Slider rows are named after their slider: "x_slider" and "x_slider_val".
    for (auto [slider, label, name] :
         {std::tuple{a_density_scale_, a_density_scale_val_, "a_density_scale"},
          std::tuple{b_density_scale_, b_density_scale_val_, "b_density_scale"},
          std::tuple{c_density_scale_, c_density_scale_val_, "c_density_scale"},
          std::tuple{d_density_scale_, d_density_scale_val_, "d_density_scale"},
          std::tuple{a_moment_scale_, a_moment_scale_val_, "a_moment_scale"},
          std::tuple{x_slider_, x_slider_val_, "x_slider"}, std::tuple{y_slider_, y_slider_val_, "y_slider"}}) {
        // These names are built from the strings in the list, so renaming an entry changes both
        // the slider's object name and that of its label.
        slider->setObjectName(QLatin1String(name));
        label->setObjectName(QLatin1String(name) + QStringLiteral("_val"));
    }

    // Fills the slider labels, which are created empty, and the result area, so that the panel
    // shows a consistent state before the first input.
    _on_params_changed();
}

// Lists material A with its additive, then B with its additive, then the sliders, the link box and
// the button. A new input has to be added here as well as to the connections in the constructor.
QList<QWidget*> BlendExplorerTab::focus_chain() const {
    return {a_.formula,        a_.density,       a_.moment,        a_.additive_formula, a_.additive_density,
            b_.formula,        b_.density,       b_.additive_formula, b_.additive_density, a_density_scale_,
            b_density_scale_,  c_density_scale_, d_density_scale_, a_moment_scale_,     x_slider_,
            y_slider_,         link_xy_check_,   clear_fields_btn_};
}

QList<QWidget*> BlendExplorerTab::result_areas() const {
    return {result_text_};
}

// Makes one slider row in whole percent and returns slider, label and row in the order the
// constructor's std::tie expects. The label stays empty until _refresh_slider_labels writes it,
// and the caller has to place the row in a layout.
std::tuple<QSlider*, QLabel*, QWidget*> BlendExplorerTab::_make_percent_slider(int value) {
    auto* row = new QWidget(this);
    auto* row_layout = new QHBoxLayout(row);
    row_layout->setContentsMargins(0, 0, 0, 0);
    auto* slider = new QSlider(Qt::Horizontal, row);
    slider->setRange(0, 100);
    slider->setValue(value);
    auto* label = new QLabel(row);
    label->setMinimumWidth(72);
    row_layout->addWidget(slider, 1);
    row_layout->addWidget(label);
    return {slider, label, row};
}

// Like _make_percent_slider, but in thousandths, since QSlider holds integers only: position 375
// stands for 0.375. Readers of the value must divide by 1000, not by 100.
std::tuple<QSlider*, QLabel*, QWidget*> BlendExplorerTab::_make_fraction_slider(int value) {
    auto* row = new QWidget(this);
    auto* row_layout = new QHBoxLayout(row);
    row_layout->setContentsMargins(0, 0, 0, 0);
    auto* slider = new QSlider(Qt::Horizontal, row);
    slider->setRange(0, 1000);
    slider->setSingleStep(1);
    // A page step moves the fraction by 0.010, a single step by 0.001.
    slider->setPageStep(10);
    slider->setValue(value);
    auto* label = new QLabel(row);
    label->setMinimumWidth(72);
    row_layout->addWidget(slider, 1);
    row_layout->addWidget(label);
    return {slider, label, row};
}

// Gives the percentage and, if the bulk text reads as a number, the scaled value after it. A
// slider at 50 with a bulk value of 8 shows 50% and 4; text that gives no number leaves the
// percentage alone.
QString BlendExplorerTab::_scaled_label(const QSlider* slider, const QString& bulk_text, const QString& units) {
    QString text = QString::number(slider->value()) + QLatin1Char('%');
    if (const auto bulk = read_number(bulk_text))
        text += QStringLiteral(" -> ") + format_general4(*bulk * slider->value() / 100.0) + units;
    return text;
}

// Works from the raw field texts and not from a computed result, so the labels stay current even
// while the input as a whole is incomplete or rejected.
void BlendExplorerTab::_refresh_slider_labels() {
    const QString g_cm3 = QStringLiteral(" g/cm3");
    a_density_scale_val_->setText(_scaled_label(a_density_scale_, a_.density->text(), g_cm3));
    b_density_scale_val_->setText(_scaled_label(b_density_scale_, b_.density->text(), g_cm3));
    c_density_scale_val_->setText(_scaled_label(c_density_scale_, a_.additive_density->text(), g_cm3));
    QString d_bulk = b_.additive_density->text().trimmed();
    // With no density of its own, additive B's label falls back to additive A's. With 2 for
    // additive A, a blank for additive B and the slider at 50, the label shows 1. The trimming
    // makes a field of spaces count as blank.
    if (d_bulk.isEmpty()) d_bulk = a_.additive_density->text().trimmed();
    d_density_scale_val_->setText(_scaled_label(d_density_scale_, d_bulk, g_cm3));
    a_moment_scale_val_->setText(_scaled_label(a_moment_scale_, a_.moment->text(), QStringLiteral(" uB")));
    // The same division by 1000 is applied when the fractions are passed to the calculation; the
    // two must agree, or the label would show another blend than the one computed.
    x_slider_val_->setText(format_fixed(x_slider_->value() / 1000.0, 3));
    y_slider_val_->setText(format_fixed(y_slider_->value() / 1000.0, 3));
}

// Runs the whole update: labels, then formulas, then numbers, then the calculation, then the
// report. Each check that fails shows its message and returns, so only the first problem found is
// reported.
void BlendExplorerTab::_on_params_changed() {
    _refresh_slider_labels();

    // Drops the previous result before signalling, so that whoever handles plot_changed finds no
    // blend left over from earlier input. A handler must therefore expect blend_result_ to be
    // empty.
    const auto fail = [this](const QString& message) {
        blend_result_.reset();
        result_text_->setPlainText(message);
        emit plot_changed();
    };
    if (const QString error = _formula_error({a_.formula->text(), b_.formula->text(), a_.additive_formula->text(),
                                              b_.additive_formula->text()});
        !error.isEmpty()) {
        fail(error);
        return;
    }

    // The panel computes as the user types: a field not yet filled in is no error.
    const auto density = [](QLineEdit* edit) {
        // A blank field yields no value without going through _read_density. The calculation still
        // needs these densities, so a blank one ends at the check below with its message.
        return edit->text().trimmed().isEmpty() ? std::nullopt : _read_density(edit);
    };
    // All the values are read before any is tested, so every field goes through its reader even
    // when an earlier one is bad.
    const auto a_rho = density(a_.density);
    const auto b_rho = density(b_.density);
    const auto c_rho = density(a_.additive_density);
    // X-rays have no magnetic SLD: the (disabled) moment field is not read.
    const auto a_mu = probe_.is_xray() || a_.moment->text().isEmpty() ? std::optional<double>(0.0)
                                                                       : _read_field(a_.moment, physics::MOMENT);
    // A blank moment does not stop here, since it was already turned into 0; a blank density does.
    if (!a_rho || !b_rho || !c_rho || !a_mu) {
        fail(QStringLiteral("Enter valid bulk density/moment values."));
        return;
    }

    // A blank additive-B density is left to the calculation; any other text
    // must be a finite number. Missing formulas are reported first, as the
    // calculation does.
    const bool formulas_given = !a_.formula->text().trimmed().isEmpty() &&
                                !b_.formula->text().trimmed().isEmpty() &&
                                !a_.additive_formula->text().trimmed().isEmpty();
    // Blank and unreadable both leave d_rho without a value, so this flag is what tells them
    // apart: blank goes on to the calculation, unreadable is refused.
    const bool d_blank = b_.additive_density->text().trimmed().isEmpty();
    const auto d_rho = d_blank ? std::nullopt : _read_density(b_.additive_density);
    // When a formula is missing, a bad additive-B density is let through as no value, so that the
    // calculation can report the missing formula instead.
    if (formulas_given && !d_blank && !d_rho) {
        fail(QStringLiteral("Enter a valid density for additive B."));
        return;
    }

    blend::BlendResult r;
    try {
        // The units differ between members: x and y are passed as fractions from 0 to 1, the
        // scales as percentages from 0 to 100. The densities and the moment are the unscaled bulk
        // values, so the scales must not be applied here as well.
        r = blend::compute_blend_result({
            .a_formula = a_.formula->text().toStdString(),
            .b_formula = b_.formula->text().toStdString(),
            .add_a_formula = a_.additive_formula->text().toStdString(),
            .add_b_formula = b_.additive_formula->text().toStdString(),
            .a_bulk_density = *a_rho,
            .b_bulk_density = *b_rho,
            .add_a_bulk_density = *c_rho,
            .a_bulk_moment = *a_mu,
            .add_b_bulk_density = d_rho,
            .x = x_slider_->value() / 1000.0,
            .y = y_slider_->value() / 1000.0,
            .a_density_scale = static_cast<double>(a_density_scale_->value()),
            .b_density_scale = static_cast<double>(b_density_scale_->value()),
            .add_a_density_scale = static_cast<double>(c_density_scale_->value()),
            .add_b_density_scale = static_cast<double>(d_density_scale_->value()),
            .a_moment_scale = static_cast<double>(a_moment_scale_->value()),
            .probe = probe_,
        });
    } catch (const physics::NonFiniteResult&) {
        // Handled apart from the general case below, so that an overflow inside the calculation
        // gives the same message as an unreadable number.
        fail(QStringLiteral("Enter valid bulk density/moment values."));
        return;
    } catch (const std::exception& e) {
        fail(_failure_message(e));
        return;
    }
    // Bulk values so large that a mixed SLD overflows are no valid input either:
    // a report of "inf" or "nan" contrasts would pass nonsense off as a result.
    if (!std::isfinite(r.sld1_nuc) || !std::isfinite(r.sld1_up) || !std::isfinite(r.sld1_down) ||
        !std::isfinite(r.sld2_nuc)) {
        fail(QStringLiteral("Enter valid bulk density/moment values."));
        return;
    }

    QStringList lines;
    lines << QStringLiteral("=== Effective slider state ===");
    // The densities and moment printed in this section are the effective ones from the result,
    // after scaling; the bulk values follow in the last section.
    lines << QStringLiteral("A: ") + to_qstring(r.a_formula) + QStringLiteral(", density=") +
                 format_general4(r.a_density) + QStringLiteral(" g/cm3") +
                 (probe_.is_xray() ? QString()
                                   : QStringLiteral(", moment=") + format_general4(r.a_moment) +
                                         QStringLiteral(" uB/f.u."));
    lines << QStringLiteral("Add A: ") + to_qstring(r.add_a_formula) + QStringLiteral(", density=") +
                 format_general4(r.add_a_density) + QStringLiteral(" g/cm3");
    lines << QStringLiteral("B: ") + to_qstring(r.b_formula) + QStringLiteral(", density=") +
                 format_general4(r.b_density) + QStringLiteral(" g/cm3");
    lines << QStringLiteral("Add B: ") + to_qstring(r.add_b_formula) + QStringLiteral(", density=") +
                 format_general4(r.add_b_density) + QStringLiteral(" g/cm3");
    lines << QStringLiteral("x=") + format_fixed(r.x, 3) + QStringLiteral(", y=") + format_fixed(r.y, 3);
    lines << QString();
    lines << QStringLiteral("=== Mixed SLD ===");
    // Under X-rays the members ending in _nuc carry the X-ray SLDs and contrast, and the spin
    // members are left out of the report.
    if (probe_.is_xray()) {
        // X-rays see no spin: one SLD a mix and one contrast.
        lines << QStringLiteral("A mix X-ray: ") + format_fixed(r.sld1_nuc, 4);
        lines << QStringLiteral("B mix X-ray: ") + format_fixed(r.sld2_nuc, 4);
        lines << QString();
        lines << QStringLiteral("=== Contrast ===");
        lines << QStringLiteral("X-ray:     ") + format_fixed(r.contrast_nuc, 4);
    } else {
        lines << QStringLiteral("A mix nuclear: ") + format_fixed(r.sld1_nuc, 4);
        lines << QStringLiteral("A mix spin-up: ") + format_fixed(r.sld1_up, 4);
        lines << QStringLiteral("A mix spin-down: ") + format_fixed(r.sld1_down, 4);
        lines << QStringLiteral("B mix nuclear: ") + format_fixed(r.sld2_nuc, 4);
        lines << QString();
        lines << QStringLiteral("=== Contrast ===");
        lines << QStringLiteral("Nuclear:   ") + format_fixed(r.contrast_nuc, 4);
        lines << QStringLiteral("Spin-up:   ") + format_fixed(r.contrast_up, 4);
        lines << QStringLiteral("Spin-down: ") + format_fixed(r.contrast_down, 4);
    }
    if (r.zero_density_clamped) {
        lines << QString();
        lines << QStringLiteral(
            "Note: zero-density slider settings are clamped internally to a tiny value for numerical stability.");
    }
    lines << QString();
    lines << QStringLiteral("=== Bulk densities ===");
    lines << QStringLiteral("A: ") + density_used_text(r.a_bulk_density);
    lines << QStringLiteral("Add A: ") + density_used_text(r.add_a_bulk_density);
    lines << QStringLiteral("B: ") + density_used_text(r.b_bulk_density);
    lines << QStringLiteral("Add B: ") + density_used_text(r.add_b_bulk_density);
    // The result is moved only after the last line that reads r, because its strings may be empty
    // afterwards. Report lines that need the result must be added above this point.
    blend_result_ = std::move(r);
    if (!at_probe(probe_).isEmpty()) lines << QString() << QStringLiteral("Computed") + at_probe(probe_) + QLatin1Char('.');
    result_text_->setPlainText(lines.join(QLatin1Char('\n')));
    // Sent last, when both blend_result_ and the report already hold the new state, since directly
    // connected handlers run before emit returns.
    emit plot_changed();
}

// Ticking the box makes y take over x: with x at 0.250 and y at 0.600, both end at 0.250.
// Unticking moves neither slider.
void BlendExplorerTab::_on_link_toggled(bool checked) {
    if (checked) {
        // Without the blocker, moving y would run its own slot and compute the blend once more
        // before the call below. The slider itself still redraws at its new position.
        const QSignalBlocker block(y_slider_);
        y_slider_->setValue(x_slider_->value());
    }
    _on_params_changed();
}

// While linked, y follows x before the computation, so the calculation never sees one new and one
// old fraction. The blocker ends with the inner block, before the recomputation.
void BlendExplorerTab::_on_x_slider_changed(int value) {
    if (link_xy_check_->isChecked() && y_slider_->value() != value) {
        const QSignalBlocker block(y_slider_);
        y_slider_->setValue(value);
    }
    _on_params_changed();
}

// Mirror of _on_x_slider_changed: while linked, the slider the user moves leads and the other
// follows, in either direction.
void BlendExplorerTab::_on_y_slider_changed(int value) {
    if (link_xy_check_->isChecked() && x_slider_->value() != value) {
        const QSignalBlocker block(x_slider_);
        x_slider_->setValue(value);
    }
    _on_params_changed();
}

// Empties the text fields only; the sliders and the link box keep their settings. With the
// densities blank the update ends in a failure, so blend_result_ is empty afterwards.
void BlendExplorerTab::_on_clear_fields() {
    for (QLineEdit* edit : {a_.formula, a_.density, a_.moment, a_.additive_formula, a_.additive_density, b_.formula,
                            b_.density, b_.additive_formula, b_.additive_density}) {
        // Blocks one field at a time while it is cleared. Otherwise each of the nine fields could
        // start a computation on a half-cleared form.
        const QSignalBlocker block(edit);
        edit->clear();
    }
    _on_params_changed();
}

// An unchanged probe returns early and sends no plot_changed. Otherwise probe_ is stored first,
// because both the enabling of the widgets and the computation read it.
void BlendExplorerTab::set_probe(const physics::Probe& probe) {
    if (probe == probe_) return;
    probe_ = probe;
    // The moment field and its slider matter to neutrons only. The element type is spelled out
    // because a line edit and a slider share no deducible pointer type.
    for (QWidget* widget : std::initializer_list<QWidget*>{a_.moment, a_moment_scale_})
        _set_neutron_only(widget, probe_.is_xray());
    // Computes again with the same fields: going to X-rays sets the moment to 0 for the
    // calculation, and going back reads the moment field again.
    _on_params_changed();
}
