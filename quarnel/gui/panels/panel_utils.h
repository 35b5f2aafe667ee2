#pragma once
// What the input panels share: the element list, text conversion, the details
// text of an element or isotope, automatic filling of density and moment
// fields, the composition-scan formula, and the layout helpers and line-edit
// and material-form builders.
#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextEdit>

#include <exception>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "quarnel/core/elements.h"
#include "quarnel/core/materials.h"
#include "quarnel/core/numeric_text.h"
#include "quarnel/core/probe.h"

class QAbstractSpinBox;
class QByteArray;
class QFormLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QScrollArea;

class QVBoxLayout;
class QWidget;

// Elements with neutron data, ascending atomic number, without the free neutron.
extern const std::span<const elements::Element* const> ELEMENTS;

// Text from the core (UTF-8) as a QString.
QString to_qstring(std::string_view text);

// Isotope text: mass number, hyphen, symbol ("56-Fe").
QString isotope_text(const elements::Element& isotope);

// What a panel shows for a failed calculation: an input error's message
// alone, any other failure after "Error: ".
QString _failure_message(const std::exception& error);

QFrame* _make_separator();
// A result label whose text the mouse selects and Ctrl+C copies; it takes the
// focus on a click only, so the Tab chains pass it by.
void _make_selectable(QLabel* label);
QFormLayout* _configure_form_layout(QFormLayout* form);
// The scroll area, its content widget and the content widget's vertical layout.
std::tuple<QScrollArea*, QWidget*, QVBoxLayout*> _make_scrollable_panel(int min_width = 420);

// A line edit with the given object name (tests and the style sheet find it by
// that name) and placeholder text.
QLineEdit* _make_line_edit(const char* object_name, const QString& placeholder = QString());

// A spin box in a table cell too narrow for arrows: no arrows and a narrow
// padding, so that its value shows whole; the keys and the wheel still step it.
void _make_arrowless_cell(QAbstractSpinBox* box);

// The whole of a file of at most max_bytes into `bytes`: an empty text, else
// why not (the system's reason, or `too_large` for a larger file).
QString _read_small_file(const QString& path, qint64 max_bytes, const QString& too_large, QByteArray& bytes);

// The edits of one material and its additive; `moment` is null for a material
// without a moment field.
struct MaterialEdits {
    QLineEdit* formula = nullptr;
    QLineEdit* density = nullptr;
    QLineEdit* moment = nullptr;
    QLineEdit* additive_formula = nullptr;
    QLineEdit* additive_density = nullptr;
};

// The field texts in which the contrast and blend panels' material forms differ.
struct MaterialFormTexts {
    QString density_label;
    QString density_placeholder;
    QString moment_label;
    QString moment_placeholder;
};

// Material A (with moment) and its additive, a separator, then material B and
// its additive, added to `layout`; blank density and moment fields fill in
// from their formula. Object names: a_formula, a_density, a_moment,
// c_formula, c_density, b_formula, b_density, d_formula, d_density.
std::pair<MaterialEdits, MaterialEdits> _add_material_pair_form(QVBoxLayout* layout, const MaterialFormTexts& texts);

// The monospaced font of the result areas and tables: "Consolas", or another
// monospaced family where it is missing, so the columns still line up.
QFont result_font();
// A read-only multi-line result area in the monospaced family "Consolas".
QTextEdit* _make_result_area(QTextEdit::LineWrapMode wrap = QTextEdit::NoWrap);

// Details text of an element or isotope record (lines joined by "\n").
// At a neutron wavelength other than the default the SLDs are those at that
// wavelength, and the text says so.
QString _neutron_sld_info(const elements::Element& item, double wavelength = physics::DEFAULT_WAVELENGTH);

// The X-ray SLD of a material for an X-ray probe, with its electron density,
// critical edge and angle and its 1/e photoabsorption and attenuation lengths
// (xray_length_lines), under a heading that
// names the energy; a material without X-ray values gets the reason instead.
QStringList _xray_sld_lines(const elements::ParsedFormula& formula, double density, const physics::Probe& xrays);

// Magnetic inputs and spin choices exist for neutrons only: under X-rays the
// widget is disabled and its tooltip says why; under neutrons it is enabled
// again with its own tooltip back.
void _set_neutron_only(QWidget* widget, bool xrays);

// Field hints. A field's hint line sits under it and says where its value came
// from (a note, grey) or why its text is refused (an error, red, with the field
// framed red). The line is always there and one line high (a longer text ends
// in "…" and shows whole in its tooltip), so nothing below it moves when a hint
// appears. A note goes when the user edits the field or the
// field is emptied; an error goes when the field's text changes, or when the
// field is read again and its text taken.
//
// The hint line of a field, made on the first call and placed under the field in
// its form layout, or under the row that holds the field in a box layout. Null
// when the field sits in neither (a toolbar field): _make_field_hint then.
QLabel* _attach_field_hint(QLineEdit* edit);
// The hint line of a field, made and linked to it but not placed: the caller
// puts it where the field's reasons should show.
QLabel* _make_field_hint(QLineEdit* edit);
// The field's hint line, or null when it has none.
QLabel* _field_hint(const QLineEdit* edit);
void _show_field_note(QLineEdit* edit, const QString& note);
// Shows the reason under the field (making its hint line if needed) and frames
// the field red, until its text changes or it is read and taken.
void _show_field_error(QLineEdit* edit, const QString& reason);
void _clear_field_error(QLineEdit* edit);

// Reads a number field once, with the checks and messages of the command line
// (physics::checked_number): the value, or no value with the reason shown under
// the field. A blank field gives if_blank when that has a value (an optional
// field), and is refused otherwise. A reason is also appended to reasons when
// that is given, for a panel that repeats it in its result area.
std::optional<double> _read_field(QLineEdit* edit, const physics::Quantity& quantity,
                                  std::optional<double> if_blank = std::nullopt, QStringList* reasons = nullptr);

// The hint line of a density field: it says where a filled-in density came
// from, and loses it, with the field's tooltip, once the user types a value.
// Returns the hint, or null when the field sits in no layout.
QLabel* _attach_density_hint(QLineEdit* density_edit);

// Fills blank density (and moment) fields from the formula field: the density
// of physics::resolve_density, shown in general 4; the field's tooltip and
// hint line name its source. The field keeps the full value with the text it
// shows, and read_density_field gives that value (not the shown digits) for
// as long as the text is unchanged.
void _autofill_properties(QLineEdit* formula_edit, QLineEdit* density_edit, QLineEdit* moment_edit = nullptr);

// The density a density field holds: while it shows the text the automatic
// filling wrote, the full value with its source; otherwise the typed number
// (read_finite_number), source "typed". No value for a blank field or a text
// that is not a finite number.
std::optional<physics::ResolvedDensity> read_density_field(const QLineEdit* density_edit);
// A density field read once with the command line's limits (_read_field):
// read_density_field's density, or no value with the reason shown under the field.
std::optional<physics::ResolvedDensity> _read_density(QLineEdit* density_edit, QStringList* reasons = nullptr);

// A density used and where it comes from, for reports: "1.105 g/cm³ (typed)",
// "1.1117 g/cm³ (NIST: Water, Liquid, scaled by isotope mass)",
// "4.384 g/cm³ (estimated from the elements' densities)".
QString density_used_text(const physics::ResolvedDensity& density);
// Offers the known materials by name in a formula field. A name is a formula
// to the parser: choosing one keeps the name in the field and fills blank
// density and moment fields (their hint names the library as the source).
void _offer_known_materials(QLineEdit* formula_edit);

// The message for the first formula text that is not blank and cannot be
// read, or an empty text. Panels check their formulas before their densities:
// a material name needs no density typed.
QString _formula_error(std::initializer_list<QString> formulas);

// Offers the known materials and runs _autofill_properties whenever the formula field finishes editing.
void _connect_autofill(QLineEdit* formula_edit, QLineEdit* density_edit, QLineEdit* moment_edit = nullptr);

// "(" + trimmed formula + ")" + coefficient text.
QString _scan_component_term(const QString& formula, const QString& coeff_text);
// (A)x(B)1-x with both coefficients in fixed 2: "(Fe)0.25(Si)0.75".
QString _build_composition_scan_formula(const QString& comp_a, const QString& comp_b, double x);
