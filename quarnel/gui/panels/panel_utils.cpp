/*
 * Supplies the panels with shared widgets, result texts and field readers. The state of a line
 * edit is kept in dynamic properties of the edit itself: its hint label, the text last refused,
 * and the density that _autofill_properties wrote with more digits than it shows. _read_field and
 * _read_density consult these properties, and the signals connected with a hint forget the last
 * two when the user types. A hint finds its place through the layouts around the field, so the
 * field has to be in a widget's layout before a hint is attached.
 */
#include "quarnel/gui/panels/panel_utils.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QByteArray>
#include <QApplication>
#include <QCompleter>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QBoxLayout>
#include <QScrollArea>
#include <QStringList>
#include <QTextEdit>
#include <QFont>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <exception>
#include <optional>

#include "quarnel/core/errors.h"
#include "quarnel/core/materials.h"
#include "quarnel/core/physics.h"
#include "quarnel/core/presets.h"
#include "quarnel/core/xray.h"
#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/absorption_text.h"

namespace {

// The heading in _xray_sld_lines is built outside that function's try block, so an exception must
// not leave here; the heading then shows a wavelength of 0.
double xray_wavelength_or_zero(const physics::Probe& xrays) {
    try {
        return xrays.wavelength();
    } catch (const std::exception&) {
        return 0.0;
    }
}

}  // namespace

QStringList _xray_sld_lines(const elements::ParsedFormula& formula, double density, const physics::Probe& xrays) {
    QStringList lines{QStringLiteral("X-rays at ") + energy_text(xrays.value) + QStringLiteral(" keV (\u03BB = ") +
                      QString::number(xray_wavelength_or_zero(xrays), 'g', 5) + QStringLiteral(" \u00C5):")};
    const QString unit = QStringLiteral("  (10^-6 \u00C5^-2)");
    try {
        // Computed before a line of numbers is added, so when this throws the heading is followed
        // by the failure message alone.
        const physics::XraySld x = physics::xray_sld(formula, density, xrays.value);
        lines << QStringLiteral("X-ray SLD real:      ") + format_fixed(x.real, 4) + unit;
        lines << QStringLiteral("X-ray SLD imaginary: ") + format_fixed(x.imag, 4) + unit;
        lines << QStringLiteral("Electron density:    ") + format_general4(x.electron_density) +
                     QStringLiteral(" e/\u00C5^3");
        if (x.qc)
            lines << QStringLiteral("Critical edge Qc:    ") + format_general4(*x.qc) + QStringLiteral(" \u00C5^-1") +
                         (x.critical_angle ? QStringLiteral(", \u03B8c = ") + format_general4(*x.critical_angle) +
                                                 QStringLiteral("\u00B0")
                                           : QString());
        lines << xray_length_lines(x);
    } catch (const std::exception& e) {
        lines << _failure_message(e);
    }
    return lines;
}

void _set_neutron_only(QWidget* widget, bool xrays) {
    static const char* const kOwnTip = "quarnel_neutron_tooltip";
    // The widget's own tooltip is saved on the first call alone. Saving it again while the X-ray
    // text is set would make that text the one restored for neutrons; a tooltip given to the
    // widget later is not picked up.
    if (!widget->property(kOwnTip).isValid()) widget->setProperty(kOwnTip, widget->toolTip());
    widget->setEnabled(!xrays);
    widget->setToolTip(xrays ? QStringLiteral("Magnetic SLD and spin channels exist for neutrons only; "
                                              "choose Neutrons in the toolbar to use them.")
                             : widget->property(kOwnTip).toString());
}

namespace {

// A scattering length in shortest text, or "n/a" when the table has none.
QString length_text(const std::optional<double>& value) {
    return value ? format_shortest(*value) + QStringLiteral(" fm") : QStringLiteral("n/a");
}

}  // namespace

// Set by a call while the program starts, so static initializers in other source files must not
// count on it being filled. The element box has one row per entry, in this order.
const std::span<const elements::Element* const> ELEMENTS = elements::neutron_elements();

QString to_qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString isotope_text(const elements::Element& isotope) {
    // Mass number first, as in "56-Fe"; an item without a mass number would read "0-Fe".
    return QString::number(isotope.mass_number.value_or(0)) + QLatin1Char('-') + to_qstring(isotope.symbol);
}

QString _failure_message(const std::exception& error) {
    const QString message = QString::fromUtf8(error.what());
    // An InputError is shown in its own words; other exceptions get "Error: " in front.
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

// The caller puts the scroll area into a layout and adds its own widgets to the returned layout;
// the content widget belongs to the scroll area. Below min_width the content stops shrinking and a
// horizontal scroll bar appears.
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

void _make_selectable(QLabel* label) {
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFocusPolicy(Qt::ClickFocus);
    label->setCursor(Qt::IBeamCursor);
}

void _make_arrowless_cell(QAbstractSpinBox* box) {
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setStyleSheet(QStringLiteral("QAbstractSpinBox { padding: 0px 3px; }"));
}

// An empty return means success, and bytes holds the file; otherwise the return is the reason, and
// bytes may hold partial content that must not be used. The text in too_large must therefore not
// be empty.
QString _read_small_file(const QString& path, qint64 max_bytes, const QString& too_large, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    if (file.size() > max_bytes) return too_large;
    // The size reported at opening may not be what is read, for example while the file grows. One
    // byte beyond the limit is asked for: with a limit of 1000, getting 1001 bytes shows that the
    // file is too long.
    bytes = file.read(max_bytes + 1);
    if (file.error() != QFileDevice::NoError) return file.errorString();
    if (bytes.size() > max_bytes) return too_large;
    return {};
}

QLineEdit* _make_line_edit(const char* object_name, const QString& placeholder) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(object_name));
    edit->setPlaceholderText(placeholder);
    return edit;
}

// The fields are created without a parent and get one from the layouts, so the layout must already
// be set on a widget when this is called; the hints attached at the end find their place through
// that widget.
std::pair<MaterialEdits, MaterialEdits> _add_material_pair_form(QVBoxLayout* layout, const MaterialFormTexts& texts) {
    const auto add_form = [layout](const QString& title, const QList<std::pair<QString, QLineEdit*>>& rows) {
        layout->addWidget(new QLabel(title));
        auto* form = _configure_form_layout(new QFormLayout);
        for (const auto& [label, edit] : rows) form->addRow(label, edit);
        layout->addLayout(form);
    };

    MaterialEdits a{
        .formula = _make_line_edit("a_formula", QStringLiteral("e.g. Fe")),
        .density = _make_line_edit("a_density", texts.density_placeholder),
        .moment = _make_line_edit("a_moment", texts.moment_placeholder),
        .additive_formula = _make_line_edit("c_formula", QStringLiteral("e.g. B[11]4C")),
        .additive_density = _make_line_edit("c_density", texts.density_placeholder),
    };
    // B has no moment field: the pointer stays null, and code using MaterialEdits has to check it
    // before reading a moment.
    MaterialEdits b{
        .formula = _make_line_edit("b_formula", QStringLiteral("e.g. Si")),
        .density = _make_line_edit("b_density", texts.density_placeholder),
        .moment = nullptr,
        .additive_formula = _make_line_edit("d_formula", QStringLiteral("e.g. B[11]4C (optional)")),
        .additive_density = _make_line_edit("d_density", texts.density_placeholder),
    };

    const QString formula_label = QStringLiteral("Formula:");
    add_form(QStringLiteral("Material A (can be magnetic):"),
             {{formula_label, a.formula}, {texts.density_label, a.density}, {texts.moment_label, a.moment}});
    add_form(QStringLiteral("Additive for A:"), {{formula_label, a.additive_formula},
                                                 {texts.density_label, a.additive_density}});
    layout->addWidget(_make_separator());
    add_form(QStringLiteral("Material B:"), {{formula_label, b.formula}, {texts.density_label, b.density}});
    add_form(QStringLiteral("Additive for B (leave formula empty -> same formula as A):"),
             {{formula_label, b.additive_formula}, {texts.density_label, b.additive_density}});

    // Connected after all rows are in place, since these calls insert hint rows under the fields
    // they are given.
    _connect_autofill(a.formula, a.density, a.moment);
    _connect_autofill(a.additive_formula, a.additive_density);
    _connect_autofill(b.formula, b.density);
    _connect_autofill(b.additive_formula, b.additive_density);
    return {a, b};
}

QFont result_font() {
    QFont font(QStringLiteral("Consolas"));
    // Systems without that family fall back to a monospaced one, so the
    // columns of the tables still line up.
    font.setStyleHint(QFont::TypeWriter);
    font.setFamilies({QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    return font;
}

QTextEdit* _make_result_area(QTextEdit::LineWrapMode wrap) {
    auto* area = new QTextEdit;
    area->setReadOnly(true);
    area->setFont(result_font());
    area->setLineWrapMode(wrap);
    return area;
}

QString _neutron_sld_info(const elements::Element& item, double wavelength) {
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
        lines << QStringLiteral("Element: ") + to_qstring(item.name) + QStringLiteral(" (") + to_qstring(item.symbol) +
                     QStringLiteral("), Z = ") + QString::number(item.number);
    }

    // ElementsCompoundsTab::_show_details searches for the start of this label to insert the X-ray
    // lines before it.
    lines << QStringLiteral("b_c  (coherent scatt. length): ") + length_text(item.coherent_length());
    lines << QStringLiteral("b_c_i (imaginary part):         ") + length_text(item.coherent_length_imag());
    if (const auto complex_length = item.coherent_length_complex())
        lines << QStringLiteral("b_c complex: ") + format_fixed(complex_length->real(), 4) + QLatin1Char(' ') +
                     format_signed_fixed4(complex_length->imag()) + QStringLiteral("j fm");

    // An atom whose scattering length changes with the wavelength shows it at
    // this one, 1.798 Å included: its tabulated b_c is not the b of its SLD.
    if (item.neutron && item.neutron->scattering_known && item.neutron->wavelength_dependent()) {
        const auto b = item.neutron->at(wavelength).b;
        lines << QStringLiteral("b at \u03BB = ") + QString::number(wavelength, 'g', 10) + QStringLiteral(" \u00C5: ") +
                     format_fixed(b.real(), 4) + QLatin1Char(' ') + format_signed_fixed4(b.imag()) +
                     QStringLiteral("j fm");
    }

    const QString unit = QStringLiteral("  (10^-6 Å^-2)");
    if (!item.sld_available()) {
        lines << QStringLiteral("SLD: not available (no density data)");
        return lines.join(QLatin1Char('\n'));
    }
    const auto sld = item.element_sld(wavelength);
    if (!at_wavelength(wavelength).isEmpty()) lines << QStringLiteral("SLDs") + at_wavelength(wavelength) + QLatin1Char(':');
    lines << QStringLiteral("SLD real:      ") + format_fixed(sld.real, 4) + unit;
    lines << QStringLiteral("SLD imaginary: ") + format_fixed(sld.imag, 4) + unit;
    lines << QStringLiteral("SLD incoherent:") + format_fixed(sld.incoh, 4) + unit;

    // The moment is looked up by symbol, while density and mass are the item's own, so isotopes
    // that share a symbol can differ in magnetic SLD.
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

namespace {

// Dynamic properties keep this state on the plain QLineEdit, so no subclass is needed and it goes
// when the field does. This one holds the hint label as a QObject pointer.
constexpr const char* FIELD_HINT = "quarnel_field_hint";
// The text an error was shown for: the error goes once the field holds another.
constexpr const char* REFUSED_TEXT = "quarnel_refused_text";
const QString NOTE_STYLE = QStringLiteral("color: gray; font-style: italic;");
const QString ERROR_STYLE = QStringLiteral("color: #e05a47;");
// What the automatic filling wrote into a density field: the text and the
// density behind it.
constexpr const char* FILLED_TEXT = "quarnel_filled_text";
// The unrounded density: with 1.23456 filled in, the text property holds "1.235" and this one
// 1.23456.
constexpr const char* FILLED_VALUE = "quarnel_filled_value";
constexpr const char* FILLED_SOURCE = "quarnel_filled_source";
constexpr const char* FILLED_MATERIAL = "quarnel_filled_material";
constexpr const char* FILLED_SCALED = "quarnel_filled_scaled";

// The density behind a field's text while it is the one the automatic filling wrote.
std::optional<physics::ResolvedDensity> filled_density(const QLineEdit* density_edit) {
    // The filled value counts while the text is exactly the one written. Typing the same digits by
    // hand still ends it, because _attach_density_hint drops the text property on an edit by the
    // user.
    const QString text = density_edit->text();
    const QVariant filled = density_edit->property(FILLED_TEXT);
    if (!filled.isValid() || filled.toString() != text || text.isEmpty()) return std::nullopt;
    return physics::ResolvedDensity{density_edit->property(FILLED_VALUE).toDouble(),
                                    static_cast<physics::DensitySource>(density_edit->property(FILLED_SOURCE).toInt()),
                                    density_edit->property(FILLED_MATERIAL).toString().toStdString(),
                                    density_edit->property(FILLED_SCALED).toBool()};
}

QLabel* density_hint(const QLineEdit* density_edit) { return _field_hint(density_edit); }

// A hint line: always one line high, whatever its text, so that a hint never
// moves what is below it; a text too long for the width ends in "…" and shows
// whole in the tooltip.
class HintLabel : public QLabel {
public:
    HintLabel() { setTextFormat(Qt::PlainText); }
    // Width 0 keeps a long hint from widening the form; the label takes the width the layout gives
    // it and shortens the text to fit.
    QSize sizeHint() const override { return {0, fontMetrics().lineSpacing()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        // The text is shortened at paint time, when the width is known, and the tooltip below is
        // emptied again once the text fits.
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
        setToolTip(shown == text() ? QString() : text());
    }
};

// Puts the hint under the field: as the next row of its form layout, or after
// the row layout that holds the field in a form or vertical box layout.
bool place_hint(QLineEdit* edit, QLabel* hint) {
    QWidget* owner = edit->parentWidget();
    // A field that is not yet in a widget's layout has no parent to search from.
    if (!owner) return false;
    for (auto* layout : owner->findChildren<QLayout*>()) {
        if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            int row = -1;
            QFormLayout::ItemRole role{};
            form->getWidgetPosition(edit, &row, &role);
            if (row < 0) continue;
            // A field in row 2 gets its hint in row 3 and later rows move down; the empty label
            // text leaves the label column free.
            form->insertRow(row + 1, QString(), hint);
            return true;
        }
        if (layout->indexOf(edit) < 0) continue;
        // The field's layout is a row of its own here, so the hint goes below that row in the
        // layout around it. A field placed directly in the outermost box layout is passed over, as
        // that layout's parent is a widget and both casts give null.
        if (auto* outer_form = qobject_cast<QFormLayout*>(layout->parent())) {
            int row = -1;
            QFormLayout::ItemRole role{};
            outer_form->getLayoutPosition(layout, &row, &role);
            if (row < 0) continue;
            outer_form->insertRow(row + 1, QString(), hint);
            return true;
        }
        auto* column = qobject_cast<QBoxLayout*>(layout->parent());
        if (!column) continue;
        for (int i = 0; i < column->count(); ++i) {
            if (column->itemAt(i)->layout() != layout) continue;
            column->insertWidget(i + 1, hint);
            return true;
        }
    }
    return false;
}

}  // namespace

QLabel* _field_hint(const QLineEdit* edit) {
    return qobject_cast<QLabel*>(edit->property(FIELD_HINT).value<QObject*>());
}

// A second call returns the existing label, so the signals are connected once. The new label has
// no parent: the caller has to place it in a layout or delete it.
QLabel* _make_field_hint(QLineEdit* edit) {
    if (QLabel* hint = _field_hint(edit)) return hint;
    auto* hint = new HintLabel;
    hint->setObjectName(edit->objectName() + QStringLiteral("_hint"));
    hint->setStyleSheet(NOTE_STYLE);
    edit->setProperty(FIELD_HINT, QVariant::fromValue<QObject*>(hint));
    // A value the user typed, or an emptied field, has no note any more; a
    // changed text is no longer the refused one.
    const auto forget = [edit, hint] {
        hint->clear();
        _clear_field_error(edit);
    };
    // textEdited comes from the user's editing alone, so a note survives a setText with a
    // non-empty text. The hint is the context object of both connections, and deleting it ends
    // them.
    QObject::connect(edit, &QLineEdit::textEdited, hint, forget);
    QObject::connect(edit, &QLineEdit::textChanged, hint, [edit, forget](const QString& text) {
        if (text.trimmed().isEmpty()) {
            forget();
        } else if (edit->property(REFUSED_TEXT).isValid() && edit->property(REFUSED_TEXT).toString() != text) {
            // With "-1" refused, a program that sets "2" removes the error, though no typing took
            // place.
            _clear_field_error(edit);
        }
    });
    return hint;
}

QLabel* _attach_field_hint(QLineEdit* edit) {
    if (QLabel* hint = _field_hint(edit)) return hint;
    auto* hint = _make_field_hint(edit);
    if (place_hint(edit, hint)) return hint;
    // The property is emptied before the label is deleted, otherwise _field_hint would read a
    // dangling pointer. Callers get null and go without a hint.
    edit->setProperty(FIELD_HINT, QVariant());
    delete hint;
    return nullptr;
}

void _show_field_note(QLineEdit* edit, const QString& note) {
    // Attaches the hint on first use. The style is set again because an error may have coloured
    // the label; the field's error mark itself stays.
    QLabel* hint = _attach_field_hint(edit);
    if (!hint) return;
    hint->setStyleSheet(NOTE_STYLE);
    hint->setText(note);
}

void _show_field_error(QLineEdit* edit, const QString& reason) {
    edit->setProperty("invalid", true);
    // The refused text serves two ends: its presence marks the field as refused, and a different
    // text ends the error.
    edit->setProperty(REFUSED_TEXT, edit->text());
    edit->setStyleSheet(QStringLiteral("border: 1px solid #e05a47;"));
    if (QLabel* hint = _attach_field_hint(edit)) {
        hint->setStyleSheet(ERROR_STYLE);
        hint->setText(reason);
    } else {
        edit->setToolTip(reason);
    }
}

void _clear_field_error(QLineEdit* edit) {
    // _read_field calls this after each good reading. Without the early return it would wipe a
    // note, such as the source of a filled density, from a field that had no error.
    if (!edit->property(REFUSED_TEXT).isValid()) return;
    edit->setProperty("invalid", false);
    edit->setProperty(REFUSED_TEXT, QVariant());
    edit->setStyleSheet(QString());
    if (QLabel* hint = _field_hint(edit)) {
        hint->clear();
        hint->setStyleSheet(NOTE_STYLE);
    }
}

// Tries the blank default first, then the density behind a filled text, then the typed number
// checked against the quantity. Success clears an earlier error; failure shows the reason at the
// field, adds it to reasons when a list is given, and returns no value.
std::optional<double> _read_field(QLineEdit* edit, const physics::Quantity& quantity, std::optional<double> if_blank,
                                  QStringList* reasons) {
    const QString text = edit->text();
    // With if_blank set to 0.0 a blank moment reads as 0; without a default a blank field is an
    // error.
    if (if_blank && text.trimmed().isEmpty()) {
        _clear_field_error(edit);
        return if_blank;
    }
    // A density the automatic filling wrote reads as the full value behind its digits.
    if (const std::optional<physics::ResolvedDensity> filled = filled_density(edit)) {
        _clear_field_error(edit);
        return filled->value;
    }
    QString reason;
    std::optional<double> value;
    if (text.trimmed().isEmpty())
        reason = QStringLiteral("Missing ") + to_qstring(quantity.name) + QStringLiteral(": expected ") +
                 to_qstring(physics::expected_text(quantity.limit));
    else
        value = read_checked_number(text, quantity, reason);
    if (value) {
        _clear_field_error(edit);
    } else {
        _show_field_error(edit, reason);
        if (reasons) reasons->append(reason);
    }
    return value;
}

QLabel* _attach_density_hint(QLineEdit* density_edit) {
    QLabel* hint = _attach_field_hint(density_edit);
    if (!hint) return nullptr;
    // The tooltip repeats the density's source, and the full value stands behind
    // the filled text only: both go with the note.
    const auto forget = [density_edit] {
        density_edit->setToolTip(QString());
        density_edit->setProperty(FILLED_TEXT, QVariant());
    };
    // Typing ends the filled state, while a setText by the program does so only when it empties
    // the field, as when a new formula drops the old density.
    QObject::connect(density_edit, &QLineEdit::textEdited, hint, forget);
    QObject::connect(density_edit, &QLineEdit::textChanged, hint, [forget](const QString& text) {
        if (text.trimmed().isEmpty()) forget();
    });
    return hint;
}

// Writes to blank fields alone and treats density and moment separately, so a value the user typed
// stays. moment_edit may be null for a material without a moment field.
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
        // A known material of the same composition gives its real density;
        // the additive estimate from the elements' densities comes last.
        std::optional<physics::ResolvedDensity> density;
        try {
            // A failure here leaves density empty and does not return, so the moment can still be
            // filled.
            density = physics::resolve_density(*parsed);
        } catch (const std::exception&) {
        }
        if (density) {
            const QString value = format_general4(density->value);
            density_edit->setText(value);
            // The field shows four digits; the calculations take the full value.
            density_edit->setProperty(FILLED_TEXT, value);
            density_edit->setProperty(FILLED_VALUE, density->value);
            // Stored as an int and cast back in filled_density, which rebuilds the density with
            // its source from these properties.
            density_edit->setProperty(FILLED_SOURCE, static_cast<int>(density->source));
            density_edit->setProperty(FILLED_MATERIAL, to_qstring(density->material));
            density_edit->setProperty(FILLED_SCALED, density->scaled);
            QString source;
            switch (density->source) {
            case physics::DensitySource::library:
                source = value + QStringLiteral(" g/cm\u00B3 from ") + to_qstring(physics::density_source_text(*density));
                break;
            case physics::DensitySource::typed:
            case physics::DensitySource::formula:
                source = value + QStringLiteral(" g/cm\u00B3 from the formula's own density");
                break;
            case physics::DensitySource::elements:
                source = value + QStringLiteral(" g/cm\u00B3 estimated from the elements' densities: check it");
                break;
            }
            density_edit->setToolTip(source);
            if (auto* hint = density_hint(density_edit)) {
                hint->setText(source);
                hint->show();
            }
        }
    }
    if (moment_edit && moment_edit->text().trimmed().isEmpty()) {
        std::optional<double> moment;
        try {
            moment = physics::_estimate_formula_moment(*parsed);
        } catch (const std::exception&) {
        }
        // No full value is kept for the moment: a reading takes the digits shown, unlike the
        // density.
        if (moment) moment_edit->setText(format_general4(*moment));
    }
}

namespace {

// A click outside an open completer popup closes the popup, and the completer
// keeps that click to itself. This filter, on the popup, closes the popup and
// hands the click on to the window under the pointer, so that it reaches the
// button or field the user clicked.
class PopupClickPassThrough : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) return false;
        auto* popup = static_cast<QWidget*>(watched);
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        const QPointF global = mouse->globalPosition();
        if (popup->rect().contains(popup->mapFromGlobal(global).toPoint())) return false;
        // The popup is closed first, so that the lookup and the press meet the window beneath.
        popup->hide();
        if (QWidget* target = QApplication::widgetAt(global.toPoint())) {
            // The top-level window takes the press, in its own coordinates, and passes it to the
            // child widget under the pointer. A press over no widget of the program just closes
            // the popup.
            if (QWindow* window = target->window()->windowHandle()) {
                // Posted, so that it arrives once the popup has let the pointer go.
                QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, window->mapFromGlobal(global),
                                                                    global, mouse->button(), mouse->buttons(),
                                                                    mouse->modifiers()));
            }
        }
        // Consumes the original press, so that the completer does not handle it too.
        return true;
    }
};

}  // namespace
// Unlike _read_density this neither checks the number against the density limits nor marks the
// field, so it can read a field without changing how it looks.
std::optional<physics::ResolvedDensity> read_density_field(const QLineEdit* density_edit) {
    if (std::optional<physics::ResolvedDensity> filled = filled_density(density_edit)) return filled;
    if (const std::optional<double> typed = read_finite_number(density_edit->text())) return physics::typed_density(*typed);
    return std::nullopt;
}

std::optional<physics::ResolvedDensity> _read_density(QLineEdit* density_edit, QStringList* reasons) {
    const std::optional<double> value = _read_field(density_edit, physics::DENSITY, std::nullopt, reasons);
    if (!value) return std::nullopt;
    // _read_field gives the bare number; the filled record is fetched again for its source and
    // material, and a number without one counts as typed.
    if (std::optional<physics::ResolvedDensity> filled = filled_density(density_edit)) return filled;
    return physics::typed_density(*value);
}

QString density_used_text(const physics::ResolvedDensity& density) {
    QString source;
    switch (density.source) {
    case physics::DensitySource::typed:
        source = QStringLiteral("typed");
        break;
    case physics::DensitySource::formula:
        // A sequence code's density comes from its residue volumes.
        source = density.residues ? to_qstring(physics::density_source_text(density))
                                  : QStringLiteral("the formula's own density");
        break;
    case physics::DensitySource::library:
        source = to_qstring(physics::density_source_text(density));
        break;
    case physics::DensitySource::elements:
        source = QStringLiteral("estimated from the elements' densities");
        break;
    }
    // Six significant digits without trailing zeros: a typed 1.0 reads "1 g/cm³ (typed)".
    return QString::number(density.value, 'g', 6) + QStringLiteral(" g/cm\u00B3 (") + source + QLatin1Char(')');
}

void _offer_known_materials(QLineEdit* formula_edit) {
    // The list of names is built on the first call and shared by later ones, so a library changed
    // afterwards would not show in it.
    static const QStringList names = [] {
        QStringList out;
        for (const physics::Material& material : physics::material_library()) out.append(to_qstring(material.name));
        return out;
    }();
    // The field owns the completer and the completer owns the click filter, so all go with the
    // field.
    auto* completer = new QCompleter(names, formula_edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    formula_edit->setCompleter(completer);
    // The click is handed on here rather than replayed by Qt, which would not do it for this popup.
    completer->popup()->setAttribute(Qt::WA_NoMouseReplay);
    completer->popup()->installEventFilter(new PopupClickPassThrough(completer));
    // The field takes the chosen name (the line edit writes it); once it is
    // there, the fields that follow the formula are filled as on leaving it.
    QObject::connect(completer, qOverload<const QString&>(&QCompleter::activated), formula_edit,
                     [formula_edit] { emit formula_edit->editingFinished(); }, Qt::QueuedConnection);
}

// Returns the message of the first formula that cannot be read, in the order given, or an empty
// text when all can be read. Blank formulas are skipped, as an additive may be left out.
QString _formula_error(std::initializer_list<QString> formulas) {
    for (const QString& formula : formulas) {
        const QString text = formula.trimmed();
        if (text.isEmpty()) continue;
        try {
            (void)elements::parse_formula(text.toStdString());
        } catch (const std::exception& e) {
            return _failure_message(e);
        }
    }
    return {};
}

// The fields have to be in their layouts already, or no hint is placed. Filling waits for
// editingFinished, which comes on leaving the field, on Return, or from the completer after a
// choice.
void _connect_autofill(QLineEdit* formula_edit, QLineEdit* density_edit, QLineEdit* moment_edit) {
    _offer_known_materials(formula_edit);
    _attach_density_hint(density_edit);
    if (moment_edit) _attach_field_hint(moment_edit);
    QObject::connect(formula_edit, &QLineEdit::editingFinished, formula_edit,
                     [formula_edit, density_edit, moment_edit] {
                         _autofill_properties(formula_edit, density_edit, moment_edit);
                     });
}

QString _scan_component_term(const QString& formula, const QString& coeff_text) {
    // One string of the term's size: a scan builds two terms a step, up to 100,000 steps.
    const QStringView trimmed = QStringView(formula).trimmed();
    QString term;
    // The 2 stands for the parentheses: "Fe" with "0.30" gives the 8 characters of "(Fe)0.30",
    // without a second allocation.
    term.reserve(trimmed.size() + coeff_text.size() + 2);
    term.append(QLatin1Char('(')).append(trimmed).append(QLatin1Char(')')).append(coeff_text);
    return term;
}

// The two fractions add up to 1: x = 0.3 with Fe and Si gives "(Fe)0.30(Si)0.70". The parentheses
// make a coefficient apply to a whole formula, as in "(H2O)0.30".
QString _build_composition_scan_formula(const QString& comp_a, const QString& comp_b, double x) {
    return _scan_component_term(comp_a, format_fixed(x, 2)) + _scan_component_term(comp_b, format_fixed(1.0 - x, 2));
}
