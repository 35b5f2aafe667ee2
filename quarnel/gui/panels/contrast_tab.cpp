#include "quarnel/gui/panels/contrast_tab.h"

#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <tuple>

#include "quarnel/core/sampling.h"
#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/panel_utils.h"

namespace {

// Fraction as a percentage with one decimal.
QString percent(double fraction) { return format_fixed(fraction * 100, 1); }

QString build_report(const contrast::ContrastMatchResult& r) {
    const QString a = to_qstring(r.a_formula), b = to_qstring(r.b_formula);
    const QString add_a = to_qstring(r.add_a_formula), add_b = to_qstring(r.add_b_formula);
    const QString spin = to_qstring(r.spin);
    QStringList lines;
    lines << "Composition model: " + to_qstring(r.model_label);
    lines << "SLD Material A  (" + a + "): " + format_fixed(r.sld_a0, 4);
    lines << "SLD Material B  (" + b + "): " + format_fixed(r.sld_b0, 4);
    lines << "SLD Additive A  (" + add_a + "): " + format_fixed(r.sld_addA, 4);
    if (!r.same_additive) lines << "SLD Additive B  (" + add_b + "): " + format_fixed(r.sld_addB, 4);
    lines << "Spin channel: " + spin;
    lines << "";
    if (r.same_additive) {
        lines << "=== Same additive, same fraction ===";
        if (r.same_fraction_equal) {
            lines << "Materials already have equal SLD for all fractions.";
        } else if (!r.same_fraction_roots.empty()) {
            QStringList roots;
            for (std::size_t i = 0; i < r.same_fraction_roots.size() && i < 3; ++i)
                roots << percent(r.same_fraction_roots[i]) + "%";
            lines << "Matching same-fraction solution(s): " + roots.join(", ");
        } else {
            lines << "No same-fraction solution in x in [0, 1].";
        }
        lines << "";
    }
    lines << "=== Different fractions ===";
    lines << "A + x*" + add_a + "  vs  B + y*" + add_b;
    if (r.model_key == "two_phase") {
        lines << "SLD_A(x) = (1-x)*SLD_A + x*SLD_addA";
        lines << "SLD_B(y) = (1-y)*SLD_B + y*SLD_addB";
    } else {
        lines << "SLD_A(x): mixed formula (1-x)A + xAddA, with estimated ρ(x), μ(x)";
        lines << "SLD_B(y): mixed formula (1-y)B + yAddB, with estimated ρ(y), μ(y)";
    }
    lines << "Match: SLD_A(x) = SLD_B(y)";
    lines << "";
    if (r.pure_a_match_y)
        lines << "Pure " + a + " (" + spin + ": " + format_fixed(r.sld_a0, 4) + ") matches " + b + " + " +
                     percent(*r.pure_a_match_y) + "% " + add_b;
    else
        lines << "Pure " + a + " cannot be matched by " + b + "+" + add_b + " in y in [0, 1].";
    if (r.pure_b_match_x)
        lines << "Pure " + b + " (" + format_fixed(r.sld_b0, 4) + ") matches " + a + " + " +
                     percent(*r.pure_b_match_x) + "% " + add_a;
    else
        lines << "Pure " + b + " cannot be matched by " + a + "+" + add_a + " in x in [0, 1].";
    lines << "";
    lines << QStringList{align_right("x(A+addA)", 10), align_right("SLD_A_mix", 10), align_right("y(B+addB)", 10),
                         align_right("SLD_B_mix", 10)}
                 .join("  ");
    for (const auto& row : r.table_rows)
        lines << QStringList{align_right(format_fixed(row.x, 2), 10), align_right(format_fixed(row.sld_a_mix, 4), 10),
                             align_right(format_fixed(row.y, 4), 10), align_right(format_fixed(row.sld_b_mix, 4), 10)}
                     .join("  ");
    return lines.join("\n");
}

}  // namespace

ContrastTab::ContrastTab(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto [scroll, content, layout] = _make_scrollable_panel(430);
    outer->addWidget(scroll);

    auto* title = new QLabel("<b>Contrast matching calculator</b>");
    title->setTextFormat(Qt::RichText);
    layout->addWidget(title);
    auto* description = new QLabel("Find additive volume fraction to match SLD between two materials.");
    description->setWordWrap(true);
    layout->addWidget(description);

    std::tie(a_, b_) = _add_material_pair_form(layout, {.density_label = "Density:",
                                                        .density_placeholder = "g/cm3",
                                                        .moment_label = "Mag. moment:",
                                                        .moment_placeholder = "0 = non-magnetic (uB/f.u.)"});

    model_combo_ = new QComboBox;
    model_combo_->setObjectName(QStringLiteral("model_combo"));
    model_combo_->addItems({"Two-phase linear SLD (volume mixing)", "Formula-based composition (ρ/μ estimates)"});
    spin_combo_ = new QComboBox;
    spin_combo_->setObjectName(QStringLiteral("spin_combo"));
    spin_combo_->addItems({"Nuclear only", "Spin up", "Spin down"});
    auto* form_options = _configure_form_layout(new QFormLayout);
    form_options->addRow("Composition model:", model_combo_);
    form_options->addRow("Spin channel:", spin_combo_);
    layout->addLayout(form_options);

    find_btn_ = new QPushButton("Find match");
    find_btn_->setObjectName(QStringLiteral("find_btn"));
    find_btn_->setProperty("class", "primary");
    clear_btn_ = new QPushButton("Clear");
    clear_btn_->setObjectName(QStringLiteral("clear_btn"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(find_btn_);
    buttons->addWidget(clear_btn_);
    buttons->addStretch();
    layout->addLayout(buttons);

    result_text_ = _make_result_area(QTextEdit::WidgetWidth);
    result_text_->setObjectName(QStringLiteral("result_text"));
    result_text_->setMinimumHeight(180);
    layout->addWidget(result_text_);

    connect(find_btn_, &QPushButton::clicked, this, &ContrastTab::_on_find_match);
    connect(clear_btn_, &QPushButton::clicked, this, &ContrastTab::_on_clear);
}

QList<QWidget*> ContrastTab::focus_chain() const {
    return {a_.formula,  a_.density,          a_.moment,           a_.additive_formula, a_.additive_density,
            b_.formula,  b_.density,          b_.additive_formula, b_.additive_density, model_combo_,
            spin_combo_, find_btn_,           clear_btn_};
}

QList<QWidget*> ContrastTab::result_areas() const {
    return {result_text_};
}

void ContrastTab::_on_find_match() {
    contrast::ContrastMatchParams params{
        .a_formula = a_.formula->text().trimmed().toStdString(),
        .b_formula = b_.formula->text().trimmed().toStdString(),
        .add_a_formula = a_.additive_formula->text().trimmed().toStdString(),
        .add_b_formula = b_.additive_formula->text().trimmed().toStdString(),
        .model_key = model_combo_->currentIndex() == 0 ? "two_phase" : "formula_based",
        .model_label = model_combo_->currentText().toStdString(),
        .spin = spin_combo_->currentText().toStdString(),
        .frac_curve = sampling::linspace(0.0, 1.0, 201),
        .add_b_density_text = b_.additive_density->text().toStdString(),
        .probe = probe_,
    };

    if (params.model_key == "two_phase") {
        const auto a_rho = _read_field(a_.density, physics::DENSITY);
        const auto b_rho = _read_field(b_.density, physics::DENSITY);
        const auto c_rho = _read_field(a_.additive_density, physics::DENSITY);
        // X-rays have no magnetic SLD: the (disabled) moment field is not read.
        const std::optional<double> a_mu = probe_.is_xray() || a_.moment->text().isEmpty()
                                               ? std::optional<double>(0.0)
                                               : _read_field(a_.moment, physics::MOMENT);
        if (!a_rho || !b_rho || !c_rho || !a_mu) {
            result_text_->setPlainText("Fill in all density fields (and valid moment for A).");
            return;
        }
        // The additive-B density is optional (blank: additive A's), but a value typed has the same limits.
        if (!b_.additive_density->text().trimmed().isEmpty() && !_read_field(b_.additive_density, physics::DENSITY)) {
            result_text_->setPlainText("Enter a valid density for additive B.");
            return;
        }
        params.a_density = a_rho;
        params.b_density = b_rho;
        params.add_a_density = c_rho;
        params.a_moment = *a_mu;
    }

    contrast::ContrastMatchResult result;
    try {
        result = contrast::compute_contrast_match(params);
    } catch (const physics::NonFiniteResult&) {
        result_text_->setPlainText("Fill in all density fields (and valid moment for A).");
        return;
    } catch (const std::exception& e) {
        result_text_->setPlainText(_failure_message(e));
        return;
    }
    // Typed values so large that the material SLDs overflow, and an additive-B
    // density of inf or nan, are no valid input either; the message names the
    // additive-B density when that alone is at fault.
    if (params.model_key == "two_phase") {
        const bool materials_finite =
            std::isfinite(result.sld_a0) && std::isfinite(result.sld_b0) && std::isfinite(result.sld_addA);
        if (!materials_finite) {
            result_text_->setPlainText("Fill in all density fields (and valid moment for A).");
            return;
        }
        if (!std::isfinite(result.sld_addB)) {
            result_text_->setPlainText("Enter a valid density for additive B.");
            return;
        }
    }
    QString report = build_report(result);
    if (!at_probe(probe_).isEmpty())
        report += QStringLiteral("\n\nComputed") + at_probe(probe_) + QLatin1Char('.');
    result_text_->setPlainText(report);
    match_result_ = std::move(result);
    emit plot_changed();
}

void ContrastTab::_on_clear() {
    match_result_.reset();
    result_text_->clear();
    emit plot_changed();
}

void ContrastTab::set_probe(const physics::Probe& probe) {
    if (probe == probe_) return;
    probe_ = probe;
    _set_neutron_only(a_.moment, probe_.is_xray());
    _set_neutron_only(spin_combo_, probe_.is_xray());
    if (match_result_) _on_find_match();
}
