#include "quarnel/gui/panels/transmission_tab.h"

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

#include <cmath>
#include <exception>

#include "quarnel/core/wavelength.h"
#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/absorption_text.h"
#include "quarnel/gui/panels/panel_utils.h"

namespace {

QString angstrom(double wavelength) { return format_general4(wavelength) + QStringLiteral(" \u212B"); }

QString penetration_text(const std::optional<double>& cm) {
    return cm ? depth_text(*cm) : QStringLiteral("none");
}

// One row of the band table: where, the transmission, the penetration depth.
QString band_row(const QString& where, double transmission, const std::optional<double>& penetration) {
    return align_left(where, 20) + align_right(transmission_text(transmission), 12) + QStringLiteral("   ") +
           penetration_text(penetration);
}

QString atom_names(const std::vector<const elements::Element*>& atoms) {
    QStringList names;
    for (const elements::Element* atom : atoms) names << to_qstring(atom->formula_symbol);
    return names.join(QStringLiteral(", "));
}

}  // namespace

TransmissionTab::TransmissionTab(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto [scroll, content, layout] = _make_scrollable_panel(420);
    outer->addWidget(scroll);

    auto* title = new QLabel(QStringLiteral("<b>Transmission over a wavelength band</b>"));
    title->setTextFormat(Qt::RichText);
    layout->addWidget(title);
    auto* description = new QLabel(QStringLiteral(
        "How much of the beam a slab of the material lets through, with its SLDs, from one wavelength to another. "
        "The program's wavelength is marked."));
    description->setWordWrap(true);
    layout->addWidget(description);

    formula_edit_ = _make_line_edit("formula_edit", QStringLiteral("e.g. Gd2O3, H2O, B[10]4C"));
    density_edit_ = _make_line_edit("density_edit", QStringLiteral("g/cm3"));
    thickness_edit_ = _make_line_edit("thickness_edit", QStringLiteral("mm"));
    thickness_edit_->setText(QStringLiteral("1"));
    band_from_edit_ = _make_line_edit("band_from_edit", QStringLiteral("\u212B"));
    band_from_edit_->setText(QStringLiteral("1"));
    band_to_edit_ = _make_line_edit("band_to_edit", QStringLiteral("\u212B"));
    band_to_edit_->setText(QStringLiteral("20"));

    auto* band = new QHBoxLayout;
    band->setSpacing(6);
    band->addWidget(band_from_edit_, 1);
    band->addWidget(new QLabel(QStringLiteral("to")));
    band->addWidget(band_to_edit_, 1);
    band->addWidget(new QLabel(QStringLiteral("\u212B")));

    auto* form = _configure_form_layout(new QFormLayout);
    form->addRow(QStringLiteral("Formula:"), formula_edit_);
    form->addRow(QStringLiteral("Density (g/cm3):"), density_edit_);
    form->addRow(QStringLiteral("Thickness (mm):"), thickness_edit_);
    form->addRow(QStringLiteral("Band:"), band);
    layout->addLayout(form);
    _connect_autofill(formula_edit_, density_edit_);

    calc_btn_ = new QPushButton(QStringLiteral("Compute && plot"));
    calc_btn_->setObjectName(QStringLiteral("calc_btn"));
    calc_btn_->setProperty("class", "primary");
    clear_btn_ = new QPushButton(QStringLiteral("Clear"));
    clear_btn_->setObjectName(QStringLiteral("clear_btn"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(calc_btn_);
    buttons->addWidget(clear_btn_);
    buttons->addStretch();
    layout->addLayout(buttons);

    result_text_ = _make_result_area(QTextEdit::WidgetWidth);
    result_text_->setObjectName(QStringLiteral("result_text"));
    result_text_->setMinimumHeight(320);
    layout->addWidget(result_text_, 1);

    connect(calc_btn_, &QPushButton::clicked, this, &TransmissionTab::_on_compute);
    connect(clear_btn_, &QPushButton::clicked, this, &TransmissionTab::_on_clear);
}

QList<QWidget*> TransmissionTab::focus_chain() const {
    return {formula_edit_, density_edit_, thickness_edit_, band_from_edit_, band_to_edit_, calc_btn_, clear_btn_};
}

QList<QWidget*> TransmissionTab::result_areas() const { return {result_text_}; }

std::optional<TransmissionTab::Inputs> TransmissionTab::read_inputs(QString& message) const {
    Inputs in;
    in.material = formula_edit_->text().trimmed();
    if (in.material.isEmpty()) {
        message = QStringLiteral("Enter a formula.");
        return std::nullopt;
    }
    const auto density = read_finite_number(density_edit_->text());
    if (!density || *density <= 0.0) {
        message = QStringLiteral("Enter a valid density above 0 (g/cm3).");
        return std::nullopt;
    }
    const auto thickness = read_finite_number(thickness_edit_->text());
    if (!thickness || *thickness <= 0.0) {
        message = QStringLiteral("Enter a valid thickness above 0 (mm).");
        return std::nullopt;
    }
    const auto from = read_finite_number(band_from_edit_->text());
    const auto to = read_finite_number(band_to_edit_->text());
    if (!from || !to) {
        message = QStringLiteral("Enter both ends of the band as numbers (\u212B).");
        return std::nullopt;
    }
    if (*from < BAND_MIN || *from > BAND_MAX || *to < BAND_MIN || *to > BAND_MAX) {
        message = QStringLiteral("The band must lie within 0.1 to 100 \u212B.");
        return std::nullopt;
    }
    if (*from >= *to) {
        message = QStringLiteral("The band must start below its end.");
        return std::nullopt;
    }
    try {
        in.formula = elements::parse_formula(in.material.toStdString());
    } catch (const std::exception& e) {
        message = _failure_message(e);
        return std::nullopt;
    }
    in.density = *density;
    in.thickness_mm = *thickness;
    in.band_from = *from;
    in.band_to = *to;
    return in;
}

bool TransmissionTab::compute(const Inputs& in) {
    const double thickness_cm = in.thickness_mm / 10.0;
    TransmissionRecord record;
    QStringList lines;
    try {
        physics::check_thickness(thickness_cm);
        record.wavelengths.resize(BAND_POINTS);
        record.re.resize(BAND_POINTS);
        record.im.resize(BAND_POINTS);
        record.transmission.resize(BAND_POINTS);
        const double step = (in.band_to - in.band_from) / (BAND_POINTS - 1);
        std::optional<double> first_penetration;
        std::optional<double> last_penetration;
        // The lowest transmission is where the penetration depth is shortest:
        // compared there, slabs too thick for a double's range still rank.
        qsizetype lowest = 0;
        std::optional<double> shortest;
        for (qsizetype i = 0; i < BAND_POINTS; ++i) {
            const double wavelength = i + 1 == BAND_POINTS ? in.band_to : in.band_from + static_cast<double>(i) * step;
            const elements::Scattering s = elements::formula_scattering(in.formula, in.density, wavelength);
            record.wavelengths[i] = wavelength;
            record.re[i] = s.real;
            record.im[i] = s.imag;
            record.transmission[i] = physics::transmission(s.penetration, thickness_cm);
            if (s.penetration && (!shortest || *s.penetration < *shortest)) {
                shortest = s.penetration;
                lowest = i;
            }
            if (i == 0) first_penetration = s.penetration;
            if (i + 1 == BAND_POINTS) last_penetration = s.penetration;
        }
        const elements::Scattering here = elements::formula_scattering(in.formula, in.density, wavelength_);
        record.wavelength = wavelength_;
        record.transmission_at_wavelength = physics::transmission(here.penetration, thickness_cm);
        record.material = in.material;
        record.thickness_mm = in.thickness_mm;
        const auto resonant = elements::atoms_varying_between(in.formula, in.band_from, in.band_to);

        lines << QStringLiteral("Material: ") + in.material;
        lines << QStringLiteral("Density: ") + format_general4(in.density) + QStringLiteral(" g/cm\u00B3");
        lines << QStringLiteral("Thickness: ") + format_general4(in.thickness_mm) + QStringLiteral(" mm");
        lines << QStringLiteral("Band: ") + format_general4(in.band_from) + QStringLiteral(" to ") +
                     angstrom(in.band_to) + QStringLiteral(" (") + QString::number(BAND_POINTS) +
                     QStringLiteral(" wavelengths)");
        lines << QString();
        lines << align_left(QString(), 20) + align_right(QStringLiteral("Transmission"), 12) +
                     QStringLiteral("   1/e penetration");
        lines << band_row(QStringLiteral("At ") + angstrom(in.band_from) + QLatin1Char(':'), record.transmission.first(),
                          first_penetration);
        lines << band_row(QStringLiteral("At ") + angstrom(in.band_to) + QLatin1Char(':'), record.transmission.last(),
                          last_penetration);
        lines << band_row(QStringLiteral("At ") + angstrom(wavelength_) + QStringLiteral(" (\u03BB):"),
                          record.transmission_at_wavelength, here.penetration);
        lines << QStringLiteral("Minimum over the band: ") + transmission_text(record.transmission[lowest]) +
                     QStringLiteral(" at ") + angstrom(record.wavelengths[lowest]);
        if (!resonant.empty()) {
            const bool one = resonant.size() == 1;
            lines << QString();
            lines << QStringLiteral("Warning: a resonance lies in the band (") + atom_names(resonant) +
                         (one ? QStringLiteral(": an atom whose table varies there).")
                              : QStringLiteral(": atoms whose tables vary there)."));
        }
        lines << QString();
        lines << QStringLiteral("At the program's wavelength, ") + angstrom(wavelength_) + QLatin1Char(':');
        for (const QString& line : absorption_lines(here, thickness_cm, in.formula)) lines << QStringLiteral("  ") + line;
    } catch (const std::exception& e) {
        result_text_->setPlainText(_failure_message(e));
        return false;
    }
    record_ = std::move(record);
    result_text_->setPlainText(lines.join(QLatin1Char('\n')));
    result_text_->moveCursor(QTextCursor::Start);
    return true;
}

void TransmissionTab::_on_compute() {
    QString message;
    std::optional<Inputs> in = read_inputs(message);
    if (!in) {
        result_text_->setPlainText(message);
        return;
    }
    if (!compute(*in)) return;
    inputs_ = std::move(in);
    emit plot_changed();
}

void TransmissionTab::_on_clear() {
    record_.reset();
    inputs_.reset();
    result_text_->clear();
    formula_edit_->clear();
    density_edit_->clear();
    emit plot_changed();
}

void TransmissionTab::set_wavelength(double wavelength_angstrom) {
    if (!std::isfinite(wavelength_angstrom) || wavelength_angstrom <= 0.0) return;
    wavelength_ = wavelength_angstrom;
    if (!inputs_) return;
    // A record that cannot be computed at the new wavelength goes: it would
    // show the old one.
    if (!compute(*inputs_)) {
        record_.reset();
        inputs_.reset();
    }
    emit plot_changed();
}
