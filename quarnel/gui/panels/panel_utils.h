#pragma once
// What the input panels share: the element list, the details text of an
// element or isotope, automatic filling of density and moment fields, the
// composition-scan formula and three layout helpers.
#include <QString>
#include <QTextEdit>

#include <exception>
#include <tuple>
#include <vector>

#include "quarnel/core/elements.h"

class QFormLayout;
class QFrame;
class QLineEdit;
class QScrollArea;

class QVBoxLayout;
class QWidget;

// Elements with neutron data, ascending atomic number, without the free neutron.
extern const std::vector<const elements::Element*>& ELEMENTS;

// Isotope text: mass number, hyphen, symbol ("56-Fe").
QString isotope_text(const elements::Element& isotope);

// What a panel shows for a failed calculation: an input error's message
// alone, any other failure after "Error: ".
QString _failure_message(const std::exception& error);

QFrame* _make_separator();
QFormLayout* _configure_form_layout(QFormLayout* form);
// The scroll area, its content widget and the content widget's vertical layout.
std::tuple<QScrollArea*, QWidget*, QVBoxLayout*> _make_scrollable_panel(int min_width = 420);

// A read-only multi-line result area in the monospaced family "Consolas".
QTextEdit* _make_result_area(QTextEdit::LineWrapMode wrap = QTextEdit::NoWrap);

// Details text of an element or isotope record (lines joined by "\n").
QString _neutron_sld_info(const elements::Element& item);

// Fills blank density (and moment) fields with estimates from the formula field.
void _autofill_properties(QLineEdit* formula_edit, QLineEdit* density_edit, QLineEdit* moment_edit = nullptr);
// Runs _autofill_properties whenever the formula field finishes editing.
void _connect_autofill(QLineEdit* formula_edit, QLineEdit* density_edit, QLineEdit* moment_edit = nullptr);

// "(" + trimmed formula + ")" + coefficient text.
QString _scan_component_term(const QString& formula, const QString& coeff_text);
// (A)x(B)1-x with both coefficients in fixed 2: "(Fe)0.25(Si)0.75".
QString _build_composition_scan_formula(const QString& comp_a, const QString& comp_b, double x);
