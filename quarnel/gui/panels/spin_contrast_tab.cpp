/*
 * Compares spin-up with spin-down SLD contrast over element pairs and, on request, for one custom
 * pair of materials. _on_compute is the centre: it builds the pair data for the chosen filter,
 * adds the custom marker or the reason it was skipped, writes a ranked report, stores the plot
 * record in pair_data_ and then emits plot_changed. The constructor, both buttons and a new
 * neutron wavelength lead to it. The calculations use wavelength_, which is kept apart from probe_
 * so that it survives a spell of X-rays.
 */
#include "quarnel/gui/panels/spin_contrast_tab.h"

#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/panel_utils.h"

namespace {

// Pair filter keys, in the order of the filter box.
const char* const FILTER_KEYS[] = {"all", "magnetic", "Fe", "Co", "Ni"};

// Used when the threshold field holds no number or a NaN; the constructor fills the field with the
// same 3.
constexpr double DEFAULT_THRESHOLD = 3.0;
// Limits the printed ranking only; the plot record gets all the pairs built for the filter.
constexpr std::size_t RANKED_LINES = 20;

// Four decimals in 8 places, to match the column headings: 12.3456 gets one leading space.
QString number8(double v) { return align_right(format_fixed(v, 4), 8); }

}  // namespace

SpinContrastTab::SpinContrastTab(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto [scroll, content, layout] = _make_scrollable_panel(430);
    outer->addWidget(scroll);

    auto* title = new QLabel("<b>Spin contrast map</b>");
    title->setTextFormat(Qt::RichText);
    layout->addWidget(title);
    auto* description = new QLabel(
        "For every pair of elements, plot the spin-up SLD contrast vs spin-down SLD contrast. "
        "Pairs off the diagonal have spin-dependent contrast.");
    description->setWordWrap(true);
    layout->addWidget(description);

    filter_combo_ = new QComboBox;
    filter_combo_->setObjectName(QStringLiteral("filter_combo"));
    // Same order as FILTER_KEYS, because _on_compute uses the position as an index there: item 2,
    // "Pairs with Fe", gives the key "Fe".
    filter_combo_->addItems({"All pairs", "Pairs with magnetic element", "Pairs with Fe", "Pairs with Co",
                            "Pairs with Ni"});
    auto* filter_form = _configure_form_layout(new QFormLayout);
    filter_form->addRow("Show:", filter_combo_);
    layout->addLayout(filter_form);

    threshold_edit_ = _make_line_edit("threshold_edit");
    threshold_edit_->setText("3");
    threshold_edit_->setMaximumWidth(70);
    auto* threshold_form = _configure_form_layout(new QFormLayout);
    threshold_form->addRow("Label pairs with |delta| >", threshold_edit_);
    layout->addLayout(threshold_form);

    layout->addWidget(_make_separator());
    auto* custom_title = new QLabel("<b>Custom material pair (optional)</b>");
    custom_title->setTextFormat(Qt::RichText);
    layout->addWidget(custom_title);

    custom_a_formula_ = _make_line_edit("custom_a_formula", "e.g. Fe, Co, Fe0.85(B[11]4C)0.15");
    custom_a_density_ = _make_line_edit("custom_a_density", "g/cm3");
    custom_a_moment_ = _make_line_edit("custom_a_moment", "uB/f.u. (optional)");
    custom_b_formula_ = _make_line_edit("custom_b_formula", "e.g. Si, Ti, B[11]4C");
    custom_b_density_ = _make_line_edit("custom_b_density", "g/cm3");
    custom_b_moment_ = _make_line_edit("custom_b_moment", "uB/f.u. (optional)");
    auto* custom_form = _configure_form_layout(new QFormLayout);
    custom_form->addRow("A formula:", custom_a_formula_);
    custom_form->addRow("A density:", custom_a_density_);
    custom_form->addRow("A moment:", custom_a_moment_);
    custom_form->addRow("B formula:", custom_b_formula_);
    custom_form->addRow("B density:", custom_b_density_);
    custom_form->addRow("B moment:", custom_b_moment_);
    layout->addLayout(custom_form);
    _connect_autofill(custom_a_formula_, custom_a_density_, custom_a_moment_);
    _connect_autofill(custom_b_formula_, custom_b_density_, custom_b_moment_);

    // The doubled ampersand shows as one; a single one would mark a shortcut letter.
    calc_btn_ = new QPushButton("Compute && plot");
    calc_btn_->setObjectName(QStringLiteral("calc_btn"));
    calc_btn_->setProperty("class", "primary");
    clear_custom_btn_ = new QPushButton("Clear custom pair");
    clear_custom_btn_->setObjectName(QStringLiteral("clear_custom_btn"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(calc_btn_);
    buttons->addWidget(clear_custom_btn_);
    buttons->addStretch();
    layout->addLayout(buttons);

    xray_note_ = new QLabel(QStringLiteral("Spin channels exist for neutrons only: X-rays see no magnetic SLD. "
                                           "Choose Neutrons in the toolbar to compute the spin contrast map."));
    xray_note_->setObjectName(QStringLiteral("xray_note"));
    xray_note_->setWordWrap(true);
    xray_note_->setVisible(false);
    layout->addWidget(xray_note_);

    result_text_ = _make_result_area(QTextEdit::WidgetWidth);
    result_text_->setObjectName(QStringLiteral("result_text"));
    result_text_->setMinimumHeight(200);
    layout->addWidget(result_text_);

    connect(calc_btn_, &QPushButton::clicked, this, &SpinContrastTab::_on_compute);
    connect(clear_custom_btn_, &QPushButton::clicked, this, &SpinContrastTab::_on_clear_custom);

    // Has to come last: _on_compute reads the fields and writes to result_text_, which are null
    // until created. Nobody outside can be connected to plot_changed yet, so the first record is
    // reached through pair_data().
    _on_compute();
}

// set_probe also walks this list to disable the inputs under X-rays, so a widget added here
// becomes neutron-only as well. The result area is not in it.
QList<QWidget*> SpinContrastTab::focus_chain() const {
    return {filter_combo_,     threshold_edit_,   custom_a_formula_, custom_a_density_, custom_a_moment_,
            custom_b_formula_, custom_b_density_, custom_b_moment_,  calc_btn_,         clear_custom_btn_};
}

QList<QWidget*> SpinContrastTab::result_areas() const {
    return {result_text_};
}

// Checks formulas, then densities, then moments, and stops at the first failure, whose reason
// becomes the message. With both formulas blank neither half of the pair is set: no custom pair
// was asked for, even if a density or moment is filled in.
std::pair<std::optional<spin::CustomMarker>, std::optional<QString>> SpinContrastTab::_compute_custom_marker() {
    auto skipped = [](const QString& why) {
        return std::pair<std::optional<spin::CustomMarker>, std::optional<QString>>{std::nullopt,
                                                                                     "Custom pair skipped: " + why};
    };
    const QString a = custom_a_formula_->text().trimmed();
    const QString b = custom_b_formula_->text().trimmed();
    if (a.isEmpty() && b.isEmpty()) return {std::nullopt, std::nullopt};
    if (a.isEmpty() || b.isEmpty()) return skipped("enter both A and B formulas.");
    if (const QString error = _formula_error({a, b}); !error.isEmpty()) return skipped(error);

    // Densities and moments must be finite numbers: inf or nan would only
    // carry through as a meaningless point.
    const auto a_density = _read_field(custom_a_density_, physics::DENSITY);
    // Both densities are read before either is tested, so a refusal can show under each field. The
    // moments below go one at a time, because their messages name A or B.
    const auto b_density = _read_field(custom_b_density_, physics::DENSITY);
    if (!a_density || !b_density)
        return skipped("enter valid densities for A and B.");
    // The moment is optional: a blank field counts as 0, while an entry that is refused stops the
    // custom pair.
    const auto a_moment = _read_field(custom_a_moment_, physics::MOMENT, 0.0);
    if (!a_moment) return skipped("invalid A magnetic moment.");
    const auto b_moment = _read_field(custom_b_moment_, physics::MOMENT, 0.0);
    if (!b_moment) return skipped("invalid B magnetic moment.");

    try {
        // Takes wavelength_ and not probe_.value, which under X-rays is an energy.
        spin::CustomMarker marker = spin::compute_custom_marker({.a_formula = a.toStdString(),
                                                                 .a_density = *a_density,
                                                                 .a_moment = *a_moment,
                                                                 .b_formula = b.toStdString(),
                                                                 .b_density = *b_density,
                                                                 .b_moment = *b_moment,
                                                                 .wavelength = wavelength_});
        // Values so large that the contrasts overflow give no point to show.
        if (!std::isfinite(marker.delta_up) || !std::isfinite(marker.delta_down) ||
            !std::isfinite(marker.distance_diag))
            return skipped("enter valid densities for A and B.");
        return {std::move(marker), std::nullopt};
    } catch (const physics::NonFiniteResult&) {
        // Caught ahead of the general handler, so that a non-finite result gives the same message
        // as the overflow test above and not the exception's own text.
        return skipped("enter valid densities for A and B.");
    } catch (const std::exception& e) {
        return skipped(QString::fromUtf8(e.what()));
    }
}

void SpinContrastTab::_on_compute() {
    // A threshold that cannot be used is replaced without a message, and the field keeps what was
    // typed. The number goes into the plot record only; the text report does not depend on it.
    auto threshold = read_number(threshold_edit_->text());
    if (!threshold || std::isnan(*threshold)) threshold = DEFAULT_THRESHOLD;
    const int index = filter_combo_->currentIndex();
    // With nothing selected the index is -1 and the key falls back to "all". The 5 is the length
    // of FILTER_KEYS and has to grow with it.
    const char* filter_key = (index >= 0 && index < 5) ? FILTER_KEYS[index] : FILTER_KEYS[0];

    spin::SpinPairData data;
    try {
        // Runs before the report or the record is touched, so a failure here can return and leave
        // both as they were.
        data = spin::build_spin_pair_data(ELEMENTS, filter_key, wavelength_);
    } catch (const std::exception&) {
        return;   // the previous report and plot stay
    }
    // A custom pair that is refused does not stop the report: its message is printed and the
    // element pairs follow as usual.
    auto [marker, message] = _compute_custom_marker();

    QStringList lines;
    lines << "Computed " + QString::number(data.labels.size()) + " element pairs" + at_wavelength(wavelength_) + ".";
    if (message) lines << "" << *message;
    if (marker) {
        lines << "";
        lines << "Custom material pair:";
        lines << "  Pair: " + to_qstring(marker->label);
        lines << "  |Delta SLD_up|:   " + format_fixed(marker->delta_up, 4);
        lines << "  |Delta SLD_down|: " + format_fixed(marker->delta_down, 4);
        lines << "  Distance to diagonal: " + format_fixed(marker->distance_diag, 4);
        lines << "  Interpretation: " + to_qstring(marker->tendency);
        lines << "  (Distance to diagonal indicates spin selectivity, not absolute reflectivity.)";
        // The densities used, with where they come from (typed or filled in).
        if (const auto d = read_density_field(custom_a_density_)) lines << "  Density A: " + density_used_text(*d);
        if (const auto d = read_density_field(custom_b_density_)) lines << "  Density B: " + density_used_text(*d);
    }
    lines << "";
    lines << "Most spin-asymmetric pairs (||Δ up| - |Δ down||):";
    // The columns and gaps make 10 + 2 + 8 + 2 + 8 + 2 + 8 = 40 characters, the length of the rule
    // below; the rows use the same widths.
    lines << align_left("Pair", 10) + "  " + align_right("|D_up|", 8) + "  " + align_right("|D_down|", 8) + "  " +
                 align_right("Asym.", 8);
    lines << QString(40, '-');
    // With 300 ranked pairs 20 are printed, with 7 all 7, and with none the table ends at the
    // rule.
    const std::size_t shown = std::min(RANKED_LINES, data.ranked_indices.size());
    for (std::size_t k = 0; k < shown; ++k) {
        const std::size_t i = data.ranked_indices[k];
        // An index has to fit all four arrays before any is read. One that does not is passed over
        // without a replacement, so fewer than shown rows may appear.
        if (i >= data.labels.size() || i >= data.delta_up.size() || i >= data.delta_down.size() ||
            i >= data.asymmetry.size())
            continue;
        lines << align_left(to_qstring(data.labels[i]), 10) + "  " + number8(data.delta_up[i]) + "  " +
                     number8(data.delta_down[i]) + "  " + number8(data.asymmetry[i]);
    }
    result_text_->setPlainText(lines.join("\n"));
    result_text_->moveCursor(QTextCursor::Start);

    // The vectors and the marker are moved out here, so the report, which reads them, has to be
    // finished first. The record is replaced as a whole before the signal, and a slot that calls
    // pair_data() sees the new one.
    pair_data_ = SpinPlotRecord{
        .delta_up = std::move(data.delta_up),
        .delta_down = std::move(data.delta_down),
        .labels = std::move(data.labels),
        .has_magnetic = std::move(data.has_magnetic),
        .threshold = *threshold,
        .custom_marker = std::move(marker),
        .wavelength = wavelength_,
    };
    emit plot_changed();
}

// Computes again so that the old marker leaves the report and the record too. The filter and
// threshold stay as set.
void SpinContrastTab::_on_clear_custom() {
    for (QLineEdit* edit : {custom_a_formula_, custom_a_density_, custom_a_moment_, custom_b_formula_,
                            custom_b_density_, custom_b_moment_})
        edit->clear();
    _on_compute();
}

void SpinContrastTab::set_probe(const physics::Probe& probe) {
    if (probe == probe_) return;
    probe_ = probe;
    const bool xrays = probe_.is_xray();
    for (QWidget* widget : focus_chain()) _set_neutron_only(widget, xrays);
    xray_note_->setVisible(xrays);
    // An X-ray energy must not reach wavelength_. Going from neutrons at 1.8 Å to X-rays and back
    // to 1.8 Å therefore computes nothing, as the held record still fits; coming back at 5 Å goes
    // on to the lines below.
    if (xrays || probe_.value == wavelength_) return;
    wavelength_ = probe_.value;
    // The record is empty only if no computation has succeeded yet; then the new wavelength just
    // waits for the next one.
    if (pair_data_) _on_compute();
}
