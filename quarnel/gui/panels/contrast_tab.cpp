/*
 * Looks for the additive fractions at which two materials, each mixed with an additive, have the
 * same SLD, and reports them as text. _on_find_match gathers the form into ContrastMatchParams,
 * refuses bad input with a message in the result area, and hands the rest to
 * compute_contrast_match; build_report turns the result into lines. match_result_ holds the last
 * successful match and also serves as the sign that a new probe calls for a new calculation. It is
 * replaced only after all the checks have passed, and plot_changed is sent after it has been set
 * or reset.
 */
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
#include "quarnel/gui/contrast_words.h"
#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/panel_utils.h"

namespace {

// Fraction as a percentage with one decimal.
QString percent(double fraction) { return format_fixed(fraction * 100, 1); }

// The fractions and SLDs come ready from the result; only the formatting and the choice of wording
// happen here, so a change to the calculation does not belong in this function.
QString build_report(const contrast::ContrastMatchResult& r) {
    const QString a = to_qstring(r.a_formula), b = to_qstring(r.b_formula);
    const QString add_a = to_qstring(r.add_a_formula), add_b = to_qstring(r.add_b_formula);
    const QString spin = spin_channel_text(r.spin);
    const bool two_phase = r.model == contrast::CompositionModel::two_phase;
    QStringList lines;
    lines << "Composition model: " + composition_model_text(r.model);
    lines << "SLD Material A  (" + a + "): " + format_fixed(r.sld_a0, 4);
    lines << "SLD Material B  (" + b + "): " + format_fixed(r.sld_b0, 4);
    lines << "SLD Additive A  (" + add_a + "): " + format_fixed(r.sld_addA, 4);
    if (!r.same_additive) lines << "SLD Additive B  (" + add_b + "): " + format_fixed(r.sld_addB, 4);
    // X-rays have no spin channels: the report says so instead of naming one.
    lines << (r.probe.is_xray() ? QStringLiteral("Spin channel: none (X-ray SLDs)") : "Spin channel: " + spin);
    lines << "Density A  (" + a + "): " + density_used_text(r.a_density);
    lines << "Density B  (" + b + "): " + density_used_text(r.b_density);
    lines << "Density Additive A  (" + add_a + "): " + density_used_text(r.add_a_density);
    // The additives can be the same formula with two different densities, so a difference in
    // density alone brings out the second line as well.
    if (!r.same_additive || r.add_b_density.value != r.add_a_density.value)
        lines << "Density Additive B  (" + add_b + "): " + density_used_text(r.add_b_density);
    lines << "";
    if (r.same_additive) {
        lines << "=== Same additive, same fraction ===";
        // Three outcomes: equal SLDs at all fractions, where there is no single root to list;
        // roots, of which the first three at most are shown, 0.25 as "25.0%"; or no root in range.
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
    // In the two-phase model the SLDs themselves mix linearly: 2 for A and 6 for its additive give
    // 0.75 * 2 + 0.25 * 6 = 3 at x = 0.25. In the other model the formulas are mixed first and the
    // density follows from the mixture, so the report describes it in words.
    if (two_phase) {
        lines << "SLD_A(x) = (1-x)*SLD_A + x*SLD_addA";
        lines << "SLD_B(y) = (1-y)*SLD_B + y*SLD_addB";
    } else {
        lines << "SLD_A(x): mixed formula (1-x)A + xAddA, with ρ(x) of their volumes added, μ(x)";
        lines << "SLD_B(y): mixed formula (1-y)B + yAddB, with ρ(y) of their volumes added, μ(y)";
    }
    lines << "Match: SLD_A(x) = SLD_B(y)";
    lines << "";
    // The formula-based fractions count formula units; the volume fraction is added.
    const auto by_volume = [](const std::optional<double>& fraction) {
        // Gives an empty text when the result holds no volume fraction, so the lines below can
        // append it without a test.
        return fraction ? " (" + percent(*fraction) + "% by volume)" : QString();
    };
    if (r.pure_a_match_y)
        lines << "Pure " + a + " (" + spin + ": " + format_fixed(r.sld_a0, 4) + ") matches " + b + " + " +
                     percent(*r.pure_a_match_y) + "% " + add_b + by_volume(r.pure_a_match_y_volume);
    else
        lines << "Pure " + a + " cannot be matched by " + b + "+" + add_b + " in y in [0, 1].";
    if (r.pure_b_match_x)
        lines << "Pure " + b + " (" + format_fixed(r.sld_b0, 4) + ") matches " + a + " + " +
                     percent(*r.pure_b_match_x) + "% " + add_a + by_volume(r.pure_b_match_x_volume);
    else
        lines << "Pure " + b + " cannot be matched by " + a + "+" + add_a + " in x in [0, 1].";
    lines << "";
    // Four columns of width 10 joined by two spaces; the rows below repeat the widths and the
    // separator, so both must be changed together.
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

    // a_ and b_ get their edits only here, so code that uses their fields must come after this
    // assignment.
    std::tie(a_, b_) = _add_material_pair_form(layout, {.density_label = "Density:",
                                                        .density_placeholder = "g/cm3",
                                                        .moment_label = "Mag. moment:",
                                                        .moment_placeholder = "0 = non-magnetic (uB/f.u.)"});

    model_combo_ = new QComboBox;
    model_combo_->setObjectName(QStringLiteral("model_combo"));
    // The item data holds the enum value as an int, and _on_find_match casts it back, so the shown
    // wording can change freely. The first item added becomes the current one, which makes
    // two-phase the starting model and nuclear the starting spin channel below.
    for (const auto model : {contrast::CompositionModel::two_phase, contrast::CompositionModel::formula_based})
        model_combo_->addItem(composition_model_text(model), static_cast<int>(model));
    spin_combo_ = new QComboBox;
    spin_combo_->setObjectName(QStringLiteral("spin_combo"));
    for (const auto spin : {contrast::SpinChannel::nuclear, contrast::SpinChannel::up, contrast::SpinChannel::down})
        spin_combo_->addItem(spin_channel_text(spin), static_cast<int>(spin));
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

// Material B has no moment field in the chain, since only A's moment goes into the calculation.
QList<QWidget*> ContrastTab::focus_chain() const {
    return {a_.formula,  a_.density,          a_.moment,           a_.additive_formula, a_.additive_density,
            b_.formula,  b_.density,          b_.additive_formula, b_.additive_density, model_combo_,
            spin_combo_, find_btn_,           clear_btn_};
}

QList<QWidget*> ContrastTab::result_areas() const {
    return {result_text_};
}

void ContrastTab::_on_find_match() {
    // Each density field once: blank leaves the density to the formula
    // (library, else estimate); a text that is no number is refused.
    bool unreadable = false;
    // Returns no value in two cases that must be kept apart: a blank field, which is allowed, and
    // an unreadable one, which also sets the flag. The caller therefore has to test the flag and
    // not the returned value.
    const auto density = [&unreadable](QLineEdit* edit) -> std::optional<physics::ResolvedDensity> {
        if (edit->text().trimmed().isEmpty()) return std::nullopt;
        std::optional<physics::ResolvedDensity> d = _read_density(edit);
        if (!d) unreadable = true;
        return d;
    };
    // Filling params already runs the density reader three times and may set the flag. a_moment
    // and add_b_density stay empty here and are read further down, under their own conditions.
    contrast::ContrastMatchParams params{
        .a_formula = a_.formula->text().trimmed().toStdString(),
        .b_formula = b_.formula->text().trimmed().toStdString(),
        .add_a_formula = a_.additive_formula->text().trimmed().toStdString(),
        .add_b_formula = b_.additive_formula->text().trimmed().toStdString(),
        .model = static_cast<contrast::CompositionModel>(model_combo_->currentData().toInt()),
        .spin = static_cast<contrast::SpinChannel>(spin_combo_->currentData().toInt()),
        .frac_curve = sampling::linspace(0.0, 1.0, 201),
        .a_density = density(a_.density),
        .a_moment = std::nullopt,
        .b_density = density(b_.density),
        .add_a_density = density(a_.additive_density),
        .add_b_density = std::nullopt,
        .probe = probe_,
    };
    // Formula errors are reported ahead of a bad number, although three densities have been read
    // by now.
    if (const QString error = _formula_error({a_.formula->text(), b_.formula->text(), a_.additive_formula->text(),
                                              b_.additive_formula->text()});
        !error.isEmpty()) {
        result_text_->setPlainText(error);
        return;
    }

    // X-rays have no magnetic SLD: the (disabled) moment field is not read.
    if (!probe_.is_xray() && !a_.moment->text().isEmpty()) {
        // A blank moment stays without a value and is not refused; only text that gives no valid
        // moment counts as unreadable.
        params.a_moment = _read_field(a_.moment, physics::MOMENT);
        if (!params.a_moment) unreadable = true;
    }
    if (unreadable) {
        result_text_->setPlainText("Fill in all density fields (and valid moment for A).");
        return;
    }
    // Read after the check above because the flag is shared: from here on only additive B can have
    // set it, and so it gets a message of its own.
    params.add_b_density = density(b_.additive_density);
    if (unreadable) {
        result_text_->setPlainText("Enter a valid density for additive B.");
        return;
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
    // Typed values so large that the material SLDs overflow are no valid input either.
    if (!std::isfinite(result.sld_a0) || !std::isfinite(result.sld_b0) || !std::isfinite(result.sld_addA)) {
        result_text_->setPlainText("Fill in all density fields (and valid moment for A).");
        return;
    }
    // Tested apart from the other three SLDs so that the message can name the field to correct.
    if (!std::isfinite(result.sld_addB)) {
        result_text_->setPlainText("Enter a valid density for additive B.");
        return;
    }
    QString report = build_report(result);
    if (!at_probe(probe_).isEmpty())
        report += QStringLiteral("\n\nComputed") + at_probe(probe_) + QLatin1Char('.');
    result_text_->setPlainText(report);
    // Moved only after the report has been built from it, and stored before the signal, so that a
    // slot finds the new match.
    match_result_ = std::move(result);
    emit plot_changed();
}

// Drops the match and its report but keeps the typed fields. With match_result_ empty, a later
// set_probe computes nothing until a match has been found again.
void ContrastTab::_on_clear() {
    match_result_.reset();
    result_text_->clear();
    emit plot_changed();
}

// The probe is stored first because _on_find_match reads probe_ for both the calculation and the
// report. The moment field and the spin choice are updated on a switch in either direction. A new
// match is computed from the fields as they stand now, not from a kept copy.
void ContrastTab::set_probe(const physics::Probe& probe) {
    if (probe == probe_) return;
    probe_ = probe;
    _set_neutron_only(a_.moment, probe_.is_xray());
    _set_neutron_only(spin_combo_, probe_.is_xray());
    if (match_result_) _on_find_match();
}
