#include "quarnel/gui/panels/panel_utils.h"

#include <QFormLayout>
#include <QFrame>
#include <QLineEdit>
#include <QScrollArea>
#include <QStringList>
#include <QTextEdit>
#include <QFont>
#include <QVBoxLayout>
#include <QWidget>

#include <exception>
#include <optional>

#include "quarnel/core/errors.h"
#include "quarnel/core/physics.h"
#include "quarnel/core/presets.h"
#include "quarnel/gui/number_format.h"

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A scattering length in shortest text, or "n/a" when the table has none.
QString length_text(const std::optional<double>& value) {
    return value ? format_shortest(*value) + QStringLiteral(" fm") : QStringLiteral("n/a");
}

}  // namespace

const std::vector<const elements::Element*>& ELEMENTS = elements::neutron_elements();

QString isotope_text(const elements::Element& isotope) {
    return QString::number(isotope.mass_number.value_or(0)) + QLatin1Char('-') + qs(isotope.symbol);
}

QString _failure_message(const std::exception& error) {
    const QString message = QString::fromUtf8(error.what());
    if (dynamic_cast<const physics::InputError*>(&error) != nullptr) return message;
    return QStringLiteral("Error: ") + message;
}

QFrame* _make_separator() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QFormLayout* _configure_form_layout(QFormLayout* form) {
    form->setSpacing(6);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    return form;
}

std::tuple<QScrollArea*, QWidget*, QVBoxLayout*> _make_scrollable_panel(int min_width) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = new QWidget;
    content->setMinimumWidth(min_width);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(10);
    scroll->setWidget(content);
    return {scroll, content, layout};
}

QTextEdit* _make_result_area(QTextEdit::LineWrapMode wrap) {
    auto* area = new QTextEdit;
    area->setReadOnly(true);
    QFont font(QStringLiteral("Consolas"));
    // Systems without that family fall back to a monospaced one, so the
    // columns of the tables still line up.
    font.setStyleHint(QFont::TypeWriter);
    font.setFamilies({QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    area->setFont(font);
    area->setLineWrapMode(wrap);
    return area;
}

QString _neutron_sld_info(const elements::Element& item) {
    QStringList lines;
    if (item.is_isotope()) {
        lines << QStringLiteral("Isotope: ") + isotope_text(item) + QStringLiteral(" (Z=") +
                     QString::number(item.number) + QStringLiteral(", A=") + QString::number(*item.mass_number) +
                     QLatin1Char(')');
        if (!item.abundance)
            lines << QStringLiteral("Natural abundance: n/a");
        else
            lines << QStringLiteral("Natural abundance: ") + format_general4(*item.abundance) + QLatin1Char('%');
    } else {
        lines << QStringLiteral("Element: ") + qs(item.name) + QStringLiteral(" (") + qs(item.symbol) +
                     QStringLiteral("), Z = ") + QString::number(item.number);
    }

    lines << QStringLiteral("b_c  (coherent scatt. length): ") + length_text(item.coherent_length());
    lines << QStringLiteral("b_c_i (imaginary part):         ") + length_text(item.coherent_length_imag());
    if (const auto complex_length = item.coherent_length_complex())
        lines << QStringLiteral("b_c complex: ") + format_fixed(complex_length->real(), 4) + QLatin1Char(' ') +
                     format_signed_fixed4(complex_length->imag()) + QStringLiteral("j fm");

    const QString unit = QStringLiteral("  (10^-6 Å^-2)");
    if (!item.sld_available()) {
        lines << QStringLiteral("SLD: not available (no density data)");
        return lines.join(QLatin1Char('\n'));
    }
    const auto sld = item.element_sld();
    lines << QStringLiteral("SLD real:      ") + format_fixed(sld.real, 4) + unit;
    lines << QStringLiteral("SLD imaginary: ") + format_fixed(sld.imag, 4) + unit;
    lines << QStringLiteral("SLD incoherent:") + format_fixed(sld.incoh, 4) + unit;

    if (const auto moment = physics::MAGNETIC_MOMENTS.find(item.symbol)) {
        const double m = physics::_magnetic_sld(*moment, item.density.value_or(0.0), item.mass);
        lines << QString();
        lines << QStringLiteral("Magnetic moment: ") + format_shortest(*moment) + QStringLiteral(" uB/atom");
        lines << QStringLiteral("SLD magnetic:  ") + format_fixed(m, 4) + unit;
        lines << QStringLiteral("SLD nuclear+mag: ") + format_fixed(sld.real + m, 4) + QStringLiteral("  (spin up)");
        lines << QStringLiteral("SLD nuclear-mag: ") + format_fixed(sld.real - m, 4) +
                     QStringLiteral("  (spin down)");
    }
    return lines.join(QLatin1Char('\n'));
}

void _autofill_properties(QLineEdit* formula_edit, QLineEdit* density_edit, QLineEdit* moment_edit) {
    const QString text = formula_edit->text().trimmed();
    if (text.isEmpty()) return;

    // Filling is a convenience: a formula that cannot be read, or an estimate
    // that cannot be made, leaves the fields as they are without a message.
    std::optional<elements::ParsedFormula> parsed;
    try {
        parsed = elements::parse_formula(text.toStdString());
    } catch (const std::exception&) {
        return;
    }

    if (density_edit->text().trimmed().isEmpty()) {
        std::optional<double> density;
        try {
            density = physics::_estimate_formula_density(*parsed);
        } catch (const std::exception&) {
        }
        if (density) density_edit->setText(format_general4(*density));
    }
    if (moment_edit && moment_edit->text().trimmed().isEmpty()) {
        std::optional<double> moment;
        try {
            moment = physics::_estimate_formula_moment(*parsed);
        } catch (const std::exception&) {
        }
        if (moment) moment_edit->setText(format_general4(*moment));
    }
}

void _connect_autofill(QLineEdit* formula_edit, QLineEdit* density_edit, QLineEdit* moment_edit) {
    QObject::connect(formula_edit, &QLineEdit::editingFinished, formula_edit,
                     [formula_edit, density_edit, moment_edit] {
                         _autofill_properties(formula_edit, density_edit, moment_edit);
                     });
}

QString _scan_component_term(const QString& formula, const QString& coeff_text) {
    return QLatin1Char('(') + formula.trimmed() + QLatin1Char(')') + coeff_text;
}

QString _build_composition_scan_formula(const QString& comp_a, const QString& comp_b, double x) {
    return _scan_component_term(comp_a, format_fixed(x, 2)) + _scan_component_term(comp_b, format_fixed(1.0 - x, 2));
}
