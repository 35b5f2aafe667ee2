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
#include <exception>

#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/panel_utils.h"

namespace {

QLineEdit* make_field(QWidget* parent, const QString& placeholder) {
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    return edit;
}

}  // namespace

BlendExplorerTab::BlendExplorerTab(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, 8, 8, 8);
    scroll->setWidget(content);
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

    const QString density_hint = QStringLiteral("bulk density (g/cm3)");

    layout->addWidget(new QLabel(QStringLiteral("Material A (can be magnetic):"), content));
    auto* form_a = _configure_form_layout(new QFormLayout());
    a_formula = make_field(content, QStringLiteral("e.g. Fe"));
    a_density = make_field(content, density_hint);
    a_moment = make_field(content, QStringLiteral("bulk moment (uB/f.u.)"));
    form_a->addRow(QStringLiteral("Formula:"), a_formula);
    form_a->addRow(QStringLiteral("Bulk density:"), a_density);
    form_a->addRow(QStringLiteral("Bulk mag. moment:"), a_moment);
    layout->addLayout(form_a);
    _connect_autofill(a_formula, a_density, a_moment);

    layout->addWidget(new QLabel(QStringLiteral("Additive for A:"), content));
    auto* form_c = _configure_form_layout(new QFormLayout());
    c_formula = make_field(content, QStringLiteral("e.g. B[11]4C"));
    c_density = make_field(content, density_hint);
    form_c->addRow(QStringLiteral("Formula:"), c_formula);
    form_c->addRow(QStringLiteral("Bulk density:"), c_density);
    layout->addLayout(form_c);
    _connect_autofill(c_formula, c_density);

    layout->addWidget(_make_separator());

    layout->addWidget(new QLabel(QStringLiteral("Material B:"), content));
    auto* form_b = _configure_form_layout(new QFormLayout());
    b_formula = make_field(content, QStringLiteral("e.g. Si"));
    b_density = make_field(content, density_hint);
    form_b->addRow(QStringLiteral("Formula:"), b_formula);
    form_b->addRow(QStringLiteral("Bulk density:"), b_density);
    layout->addLayout(form_b);
    _connect_autofill(b_formula, b_density);

    layout->addWidget(
        new QLabel(QStringLiteral("Additive for B (leave formula empty -> same formula as A):"), content));
    auto* form_d = _configure_form_layout(new QFormLayout());
    d_formula = make_field(content, QStringLiteral("e.g. B[11]4C (optional)"));
    d_density = make_field(content, density_hint);
    form_d->addRow(QStringLiteral("Formula:"), d_formula);
    form_d->addRow(QStringLiteral("Bulk density:"), d_density);
    layout->addLayout(form_d);
    _connect_autofill(d_formula, d_density);

    auto* sliders = _configure_form_layout(new QFormLayout());
    sliders->setSpacing(4);
    QWidget* row = nullptr;
    std::tie(a_density_scale, a_density_scale_val, row) = _make_percent_slider(100);
    sliders->addRow(QStringLiteral("A density scale:"), row);
    std::tie(b_density_scale, b_density_scale_val, row) = _make_percent_slider(100);
    sliders->addRow(QStringLiteral("B density scale:"), row);
    std::tie(c_density_scale, c_density_scale_val, row) = _make_percent_slider(100);
    sliders->addRow(QStringLiteral("Additive A density scale:"), row);
    std::tie(d_density_scale, d_density_scale_val, row) = _make_percent_slider(100);
    sliders->addRow(QStringLiteral("Additive B density scale:"), row);
    std::tie(a_moment_scale, a_moment_scale_val, row) = _make_percent_slider(100);
    sliders->addRow(QStringLiteral("A moment scale:"), row);
    std::tie(x_slider, x_slider_val, row) = _make_fraction_slider(0);
    sliders->addRow(QStringLiteral("x (A + additive A):"), row);
    std::tie(y_slider, y_slider_val, row) = _make_fraction_slider(0);
    sliders->addRow(QStringLiteral("y (B + additive B):"), row);
    layout->addLayout(sliders);

    link_xy_check = new QCheckBox(QStringLiteral("Link x and y fractions"), content);
    layout->addWidget(link_xy_check);

    auto* clear_row = new QHBoxLayout();
    clear_fields_btn = new QPushButton(QStringLiteral("Clear fields"), content);
    clear_row->addWidget(clear_fields_btn);
    clear_row->addStretch();
    layout->addLayout(clear_row);

    info_label = new QLabel(QStringLiteral("Note: This tab is intentionally a two-phase linear SLD mixing explorer.\n"
                                           "Density/moment sliders are phenomenological scaling factors (0..bulk)."),
                            content);
    info_label->setWordWrap(true);
    layout->addWidget(info_label);

    result_text = _make_result_area(QTextEdit::WidgetWidth);
    result_text->setMinimumHeight(180);
    layout->addWidget(result_text, 1);

    for (QLineEdit* edit : {a_formula, a_density, a_moment, b_formula, b_density, c_formula, c_density, d_formula,
                            d_density})
        connect(edit, &QLineEdit::textChanged, this, &BlendExplorerTab::_on_params_changed);
    for (QSlider* slider : {a_density_scale, b_density_scale, c_density_scale, d_density_scale, a_moment_scale})
        connect(slider, &QSlider::valueChanged, this, &BlendExplorerTab::_on_params_changed);
    connect(x_slider, &QSlider::valueChanged, this, &BlendExplorerTab::_on_x_slider_changed);
    connect(y_slider, &QSlider::valueChanged, this, &BlendExplorerTab::_on_y_slider_changed);
    connect(link_xy_check, &QCheckBox::toggled, this, &BlendExplorerTab::_on_link_toggled);
    connect(clear_fields_btn, &QPushButton::clicked, this, &BlendExplorerTab::_on_clear_fields);

    _on_params_changed();
}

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

std::tuple<QSlider*, QLabel*, QWidget*> BlendExplorerTab::_make_fraction_slider(int value) {
    auto* row = new QWidget(this);
    auto* row_layout = new QHBoxLayout(row);
    row_layout->setContentsMargins(0, 0, 0, 0);
    auto* slider = new QSlider(Qt::Horizontal, row);
    slider->setRange(0, 1000);
    slider->setSingleStep(1);
    slider->setPageStep(10);
    slider->setValue(value);
    auto* label = new QLabel(row);
    label->setMinimumWidth(72);
    row_layout->addWidget(slider, 1);
    row_layout->addWidget(label);
    return {slider, label, row};
}

QString BlendExplorerTab::_scaled_label(const QSlider* slider, const QString& bulk_text, const QString& units) {
    QString text = QString::number(slider->value()) + QLatin1Char('%');
    if (const auto bulk = read_number(bulk_text))
        text += QStringLiteral(" -> ") + format_general4(*bulk * slider->value() / 100.0) + units;
    return text;
}

void BlendExplorerTab::_refresh_slider_labels() {
    const QString g_cm3 = QStringLiteral(" g/cm3");
    a_density_scale_val->setText(_scaled_label(a_density_scale, a_density->text(), g_cm3));
    b_density_scale_val->setText(_scaled_label(b_density_scale, b_density->text(), g_cm3));
    c_density_scale_val->setText(_scaled_label(c_density_scale, c_density->text(), g_cm3));
    QString d_bulk = d_density->text().trimmed();
    if (d_bulk.isEmpty()) d_bulk = c_density->text().trimmed();
    d_density_scale_val->setText(_scaled_label(d_density_scale, d_bulk, g_cm3));
    a_moment_scale_val->setText(_scaled_label(a_moment_scale, a_moment->text(), QStringLiteral(" uB")));
    x_slider_val->setText(format_fixed(x_slider->value() / 1000.0, 3));
    y_slider_val->setText(format_fixed(y_slider->value() / 1000.0, 3));
}

void BlendExplorerTab::_on_params_changed() {
    _refresh_slider_labels();

    const auto fail = [this](const QString& message) {
        blend_result.reset();
        result_text->setPlainText(message);
        emit plot_changed();
    };

    const auto a_rho = read_finite_number(a_density->text());
    const auto b_rho = read_finite_number(b_density->text());
    const auto c_rho = read_finite_number(c_density->text());
    const auto a_mu = a_moment->text().isEmpty() ? std::optional<double>(0.0) : read_finite_number(a_moment->text());
    if (!a_rho || !b_rho || !c_rho || !a_mu) {
        fail(QStringLiteral("Enter valid bulk density/moment values."));
        return;
    }

    // The additive-B density text goes to the calculation as typed; a word for
    // infinity or not-a-number in it is refused here like any other non-number.
    // Missing formulas are reported first, as the calculation does.
    const bool formulas_given = !a_formula->text().trimmed().isEmpty() && !b_formula->text().trimmed().isEmpty() &&
                                !c_formula->text().trimmed().isEmpty();
    if (const auto d_rho = read_number(d_density->text()); formulas_given && d_rho && !std::isfinite(*d_rho)) {
        fail(QStringLiteral("Enter a valid density for additive B."));
        return;
    }

    blend::BlendResult r;
    try {
        r = blend::compute_blend_result({
            .a_formula = a_formula->text().toStdString(),
            .b_formula = b_formula->text().toStdString(),
            .add_a_formula = c_formula->text().toStdString(),
            .add_b_formula = d_formula->text().toStdString(),
            .a_bulk_density = *a_rho,
            .b_bulk_density = *b_rho,
            .add_a_bulk_density = *c_rho,
            .a_bulk_moment = *a_mu,
            .add_b_density_text = d_density->text().toStdString(),
            .x = x_slider->value() / 1000.0,
            .y = y_slider->value() / 1000.0,
            .a_density_scale = static_cast<double>(a_density_scale->value()),
            .b_density_scale = static_cast<double>(b_density_scale->value()),
            .add_a_density_scale = static_cast<double>(c_density_scale->value()),
            .add_b_density_scale = static_cast<double>(d_density_scale->value()),
            .a_moment_scale = static_cast<double>(a_moment_scale->value()),
        });
    } catch (const physics::NonFiniteResult&) {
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

    const auto text = [](const std::string& s) { return QString::fromStdString(s); };
    QStringList lines;
    lines << QStringLiteral("=== Effective slider state ===");
    lines << QStringLiteral("A: ") + text(r.a_formula) + QStringLiteral(", density=") +
                 format_general4(r.a_density) + QStringLiteral(" g/cm3, moment=") + format_general4(r.a_moment) +
                 QStringLiteral(" uB/f.u.");
    lines << QStringLiteral("Add A: ") + text(r.add_a_formula) + QStringLiteral(", density=") +
                 format_general4(r.add_a_density) + QStringLiteral(" g/cm3");
    lines << QStringLiteral("B: ") + text(r.b_formula) + QStringLiteral(", density=") +
                 format_general4(r.b_density) + QStringLiteral(" g/cm3");
    lines << QStringLiteral("Add B: ") + text(r.add_b_formula) + QStringLiteral(", density=") +
                 format_general4(r.add_b_density) + QStringLiteral(" g/cm3");
    lines << QStringLiteral("x=") + format_fixed(r.x, 3) + QStringLiteral(", y=") + format_fixed(r.y, 3);
    lines << QString();
    lines << QStringLiteral("=== Mixed SLD ===");
    lines << QStringLiteral("A mix nuclear: ") + format_fixed(r.sld1_nuc, 4);
    lines << QStringLiteral("A mix spin-up: ") + format_fixed(r.sld1_up, 4);
    lines << QStringLiteral("A mix spin-down: ") + format_fixed(r.sld1_down, 4);
    lines << QStringLiteral("B mix nuclear: ") + format_fixed(r.sld2_nuc, 4);
    lines << QString();
    lines << QStringLiteral("=== Contrast ===");
    lines << QStringLiteral("Nuclear:   ") + format_fixed(r.contrast_nuc, 4);
    lines << QStringLiteral("Spin-up:   ") + format_fixed(r.contrast_up, 4);
    lines << QStringLiteral("Spin-down: ") + format_fixed(r.contrast_down, 4);
    if (r.zero_density_clamped) {
        lines << QString();
        lines << QStringLiteral(
            "Note: zero-density slider settings are clamped internally to a tiny value for numerical stability.");
    }
    blend_result = std::move(r);
    result_text->setPlainText(lines.join(QLatin1Char('\n')));
    emit plot_changed();
}

void BlendExplorerTab::_on_link_toggled(bool checked) {
    if (checked) {
        const QSignalBlocker block(y_slider);
        y_slider->setValue(x_slider->value());
    }
    _on_params_changed();
}

void BlendExplorerTab::_on_x_slider_changed(int value) {
    if (link_xy_check->isChecked() && y_slider->value() != value) {
        const QSignalBlocker block(y_slider);
        y_slider->setValue(value);
    }
    _on_params_changed();
}

void BlendExplorerTab::_on_y_slider_changed(int value) {
    if (link_xy_check->isChecked() && x_slider->value() != value) {
        const QSignalBlocker block(x_slider);
        x_slider->setValue(value);
    }
    _on_params_changed();
}

void BlendExplorerTab::_on_clear_fields() {
    for (QLineEdit* edit : {a_formula, a_density, a_moment, c_formula, c_density, b_formula, b_density, d_formula,
                            d_density}) {
        const QSignalBlocker block(edit);
        edit->clear();
    }
    _on_params_changed();
}
