/*
 * Computes neutron or X-ray scattering length densities, match points and forward intensities of
 * proteins, DNA, RNA and plain formulas in H2O/D2O with additives. A change of the sequence or of
 * the formula list goes through on_sequence_changed, which reads rows_, brings the table in step
 * and then calls recompute; solvent, concentration, view and table settings go straight to
 * recompute. That method merges rows_ with the user's choices_ into components_, solvent_ and
 * record_, writes the report and tells listeners when the drawing differs. A new D2O percentage
 * takes a shorter way through set_percent, which keeps the sampled curves.
 */
#include "quarnel/gui/panels/biomolecule_tab.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "quarnel/core/echo_text.h"
#include "quarnel/core/errors.h"
#include "quarnel/core/formula_component.h"
#include "quarnel/core/solvent_xray.h"
#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/panel_utils.h"

namespace {

using biomolecule::Component;
using biomolecule::MoleculeType;
using biomolecule::Scatterer;

// A partial specific volume must be above zero because a component's volume is made from it, while
// a concentration or a percentage of zero is a usual input. These limits bound the value from
// below only; the upper end of the percentage is checked in read_percent.
constexpr physics::Quantity PSV{"partial specific volume", physics::Limit::above_zero};
constexpr physics::Quantity CONCENTRATION{"concentration", physics::Limit::at_least_zero};
constexpr physics::Quantity D2O_PERCENT{"D2O percentage", physics::Limit::at_least_zero};
constexpr physics::Quantity MOLAR{"concentration", physics::Limit::at_least_zero};

const QString SLD_UNIT = QStringLiteral("10^-6 \u212B^-2");
const QString D2O = QStringLiteral("D\u2082O");

// The I(0) curves are sampled at every whole percent.
constexpr int PERCENT_SAMPLES = 101;

// The switch has no default label, so a compiler can warn when a new MoleculeType is not handled
// here. The empty string after it covers a value outside the enumerators.
QString type_text(MoleculeType type) {
    switch (type) {
    case MoleculeType::protein: return QStringLiteral("protein");
    case MoleculeType::dna: return QStringLiteral("DNA");
    case MoleculeType::rna: return QStringLiteral("RNA");
    }
    return {};
}

// A count as a formula shows it: whole numbers plain, others with up to two decimals.
QString count_text(double count) {
    // The bound of 1e15 keeps the cast inside the range of long long and inside the whole numbers
    // a double holds exactly. Larger counts take the text route below and still come out without
    // decimals.
    if (count == std::round(count) && std::abs(count) < 1e15) return QString::number(static_cast<long long>(count));
    // Fixed format with two decimals guarantees a decimal point, and the loop stops there, so
    // zeros of the integer part survive: 120.50 becomes 120.5, and 3.004 is written 3.00, cut to
    // "3." and then to 3.
    QString text = QString::number(count, 'f', 2);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

// Writes the atoms in the order atom_counts holds them and leaves out a count of exactly 1, as
// formulas do: one C and four H give CH4. Partly exchanged hydrogens have fractional counts, which
// count_text shortens.
QString formula_text(const elements::ParsedFormula& formula) {
    QString text;
    for (const auto& [atom, count] : formula.atom_counts) {
        text += to_qstring(atom->formula_symbol.view());
        if (count != 1.0) text += count_text(count);
    }
    return text;
}

QString percent_text(double percent) { return format_fixed(percent, 1) + QStringLiteral(" % ") + D2O; }

// A match point is empty when no percentage brings the contrast to zero. One beyond the range of
// real mixtures is still shown, with a remark, because it tells how far away matching is. The
// range is tested on the unrounded value, so 100.04 reads as 100.0 % and still carries the remark.
QString match_text(const std::optional<double>& match) {
    if (!match) return QStringLiteral("none (parallel to the solvent's line)");
    QString text = percent_text(*match);
    if (*match < 0.0 || *match > 100.0) text += QStringLiteral(" (outside 0\u2013100 %: not reachable with water alone)");
    return text;
}

// A percentage field as typed: a number from 0 to 100, else no value and the reason.
std::optional<double> read_percent(const QString& text, QString& reason) {
    // D2O_PERCENT refuses negative numbers with its own reason, so only the upper limit is left to
    // test. On either failure reason is filled and the caller can show it beside the field.
    const std::optional<double> value = read_checked_number(text, D2O_PERCENT, reason);
    if (!value) return std::nullopt;
    if (*value > 100.0) {
        reason = QStringLiteral("Invalid D2O percentage '") + text.trimmed() +
                 QStringLiteral("': expected a number from 0 to 100");
        return std::nullopt;
    }
    return value;
}

// One additive as typed: "0.15 NaCl@2.165", "150 mM NaCl@2.165", "0.5 M glycerol".
biomolecule::Additive read_additive_text(const QString& item) {
    static const QRegularExpression form(QStringLiteral("^\\s*(\\S+)\\s*(mM|M)?\\s+(.+)$"));
    const QRegularExpressionMatch m = form.match(item);
    if (!m.hasMatch())
        throw physics::InputError("Write an additive as its concentration in mol/L and its name or formula, e.g. "
                                  "'0.15 NaCl@2.165' or '150 mM KCl@1.98': not '" +
                                  physics::echo(item.trimmed().toStdString()) + "'.");
    // All failures leave this function as exceptions, so recompute handles a bad form, a bad
    // number and an unknown substance in one catch block.
    QString reason;
    std::optional<double> molar = read_checked_number(m.captured(1), MOLAR, reason);
    if (!molar) throw physics::InputError(reason.toStdString());
    // Concentrations are held in mol/L from here on: 150 mM becomes 0.15.
    if (m.captured(2) == QStringLiteral("mM")) *molar /= 1000.0;
    return biomolecule::read_additive(m.captured(3).trimmed().toStdString(), *molar);
}

// Makes the cell editor shared by the exchange and deuteration columns, both fractions from 0 to
// 1. The box has no parent yet; sync_table hands it to the table with setCellWidget, which takes
// ownership. With two decimals the box shows a rounded value, but recompute never reads the box,
// so a default such as 0.905 is still used in full until the user edits the cell.
QDoubleSpinBox* fraction_box(const char* name) {
    auto* box = new QDoubleSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0.0, 1.0);
    box->setSingleStep(0.05);
    box->setDecimals(2);
    box->setFrame(false);
    // The cell is too narrow for arrows beside "0.90".
    _make_arrowless_cell(box);
    box->setAlignment(Qt::AlignRight);
    return box;
}

}  // namespace

// Builds the widgets from top to bottom, sets their starting texts, and only then makes the
// connections. Widgets gain their owner when their layout is added to the panel or when they are
// put into the table.
BiomoleculeTab::BiomoleculeTab(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto [scroll, content, layout] = _make_scrollable_panel(430);
    outer->addWidget(scroll);

    auto* title = new QLabel(QStringLiteral("<b>Proteins, DNA and RNA in H\u2082O/D\u2082O</b>"));
    title->setTextFormat(Qt::RichText);
    layout->addWidget(title);
    auto* conventions = new QLabel(QStringLiteral(
        "A chain is the sum of its residues, with no end groups added. Labile hydrogens (on N, O and S) exchange "
        "with the solvent: at a D\u2082O fraction x a fraction e\u00B7x of them are D (e = 0.90 for proteins, 1.00 "
        "for DNA and RNA unless set); a fraction d of the others are D (deuteration). The volume is the sum of the "
        "residue volumes, or v\u0304\u00B7M/N\u2090 from a partial specific volume v\u0304 (M of the protiated "
        "molecule). Solvent: H\u2082O of 0.9982 g/cm\u00B3 (20 \u00B0C) and D\u2082O at the same number density, "
        "mixed by volume; additives take their own volume. A formula component has no labile hydrogen."));
    conventions->setWordWrap(true);
    conventions->setObjectName(QStringLiteral("conventions_label"));
    layout->addWidget(conventions);

    sequence_edit = new QPlainTextEdit;
    sequence_edit->setObjectName(QStringLiteral("sequence_edit"));
    sequence_edit->setPlaceholderText(QStringLiteral(
        "Paste one-letter sequences or FASTA records, e.g.\n>lysozyme type=protein copies=1 exchange=0.9\n"
        "KVFGRCELAAAMKRHGLDNYRGYSLGNWVCAAKFESNFNTQA\u2026"));
    sequence_edit->setMinimumHeight(110);
    sequence_edit->setMaximumHeight(160);
    sequence_edit->setFont(result_font());
    layout->addWidget(sequence_edit);
    sequence_hint = new QLabel;
    sequence_hint->setObjectName(QStringLiteral("sequence_hint"));
    sequence_hint->setWordWrap(true);
    sequence_hint->setStyleSheet(QStringLiteral("color: #ff6b6b;"));
    sequence_hint->hide();
    layout->addWidget(sequence_hint);

    type_combo = new QComboBox;
    type_combo->setObjectName(QStringLiteral("type_combo"));
    // This item carries no data on purpose. read_rows takes the invalid QVariant as "no type
    // given" and lets read_chains decide for each chain, whereas the other items force their
    // MoleculeType on chains whose header names none.
    type_combo->addItem(QStringLiteral("Found from the letters"));
    type_combo->addItem(QStringLiteral("Protein"), static_cast<int>(MoleculeType::protein));
    type_combo->addItem(QStringLiteral("DNA"), static_cast<int>(MoleculeType::dna));
    type_combo->addItem(QStringLiteral("RNA"), static_cast<int>(MoleculeType::rna));
    type_combo->setToolTip(QStringLiteral("The type of chains whose header has no type=: DNA when every letter is a "
                                          "DNA letter, RNA when every letter is an RNA letter and one is U, else "
                                          "protein"));
    open_btn = new QPushButton(QStringLiteral("Open FASTA\u2026"));
    open_btn->setObjectName(QStringLiteral("open_btn"));
    auto* sequence_row = new QHBoxLayout;
    sequence_row->addWidget(new QLabel(QStringLiteral("Type:")));
    sequence_row->addWidget(type_combo, 1);
    sequence_row->addWidget(open_btn);
    layout->addLayout(sequence_row);

    formula_edit = _make_line_edit("formula_edit", QStringLiteral("or a formula, e.g. C42H82NO8P"));
    formula_density_edit = _make_line_edit("formula_density_edit", QStringLiteral("g/cm3"));
    add_formula_btn = new QPushButton(QStringLiteral("Add"));
    add_formula_btn->setObjectName(QStringLiteral("add_formula_btn"));
    auto* formula_row = new QHBoxLayout;
    formula_row->addWidget(formula_edit, 3);
    formula_row->addWidget(formula_density_edit, 1);
    formula_row->addWidget(add_formula_btn);
    auto* formula_form = _configure_form_layout(new QFormLayout);
    formula_form->addRow(QStringLiteral("Formula:"), formula_row);
    layout->addLayout(formula_form);
    _connect_autofill(formula_edit, formula_density_edit);

    components_table = new QTableWidget(0, 7);
    components_table->setObjectName(QStringLiteral("components_table"));
    components_table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"),
                                                 QStringLiteral("Residues"), QStringLiteral("Copies"),
                                                 QStringLiteral("Exch."), QStringLiteral("Deut."),
                                                 QStringLiteral("v\u0304")});
    // Header items exist only once setHorizontalHeaderLabels has made them, so the tooltips have
    // to come after that call; before it horizontalHeaderItem returns null.
    components_table->horizontalHeaderItem(PsvColumn)
        ->setToolTip(QStringLiteral("Partial specific volume v\u0304 (cm\u00B3/g); blank: the sum of the residue "
                                    "volumes"));
    components_table->horizontalHeaderItem(ExchangeColumn)
        ->setToolTip(QStringLiteral("Exchange: the fraction of the labile hydrogens that exchange with the solvent"));
    components_table->horizontalHeaderItem(DeuterationColumn)
        ->setToolTip(QStringLiteral("Deuteration: the fraction of the non-labile hydrogens that are D"));
    components_table->verticalHeader()->hide();
    // The name takes what the fixed columns leave; the settings fit their numbers.
    QHeaderView* header = components_table->horizontalHeader();
    // The call without a column sets the mode of all sections, so it must come before the calls
    // for single columns, which it would otherwise overwrite.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    // The width is measured in the table's own font, for the longest number expected in a setting,
    // plus 24 pixels of room around it. It therefore follows the font size of the platform.
    const int number_width = components_table->fontMetrics().horizontalAdvance(QStringLiteral("0.000")) + 24;
    for (const int column : {CopiesColumn, ExchangeColumn, DeuterationColumn, PsvColumn}) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, number_width);
    }
    components_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The text items are read-only because they are derived from the sequence or formula. The
    // user's settings are made in the cell widgets, which this setting does not affect.
    components_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    components_table->setMinimumHeight(110);
    layout->addWidget(components_table);
    remove_btn = new QPushButton(QStringLiteral("Remove formula"));
    remove_btn->setObjectName(QStringLiteral("remove_btn"));
    remove_btn->setToolTip(QStringLiteral("Removes the selected formula component; chains go with their text"));
    auto* table_row = new QHBoxLayout;
    table_row->addStretch();
    table_row->addWidget(remove_btn);
    layout->addLayout(table_row);

    percent_edit = _make_line_edit("percent_edit", QStringLiteral("0 to 100"));
    percent_edit->setText(QStringLiteral("0"));
    percent_slider = new QSlider(Qt::Horizontal);
    percent_slider->setObjectName(QStringLiteral("percent_slider"));
    percent_slider->setRange(0, 100);
    auto* percent_row = new QHBoxLayout;
    percent_row->addWidget(percent_edit, 1);
    percent_row->addWidget(percent_slider, 3);
    additives_edit = _make_line_edit("additives_edit", QStringLiteral("e.g. 0.15 NaCl@2.165; 1 M glycerol"));
    additives_edit->setToolTip(QStringLiteral(
        "Buffer additives, separated by ';': a concentration in mol/L (or mM) and a name or formula. Known by name: "
        "NaCl, KCl, glycerol, sucrose, Tris (those without a density in the library need '@density'). "
        "Their hydrogens are taken as written: they do not exchange."));
    concentration_edit = _make_line_edit("concentration_edit", QStringLiteral("mg/mL"));
    concentration_edit->setText(QStringLiteral("1"));
    view_combo = new QComboBox;
    view_combo->setObjectName(QStringLiteral("view_combo"));
    // The SLD view must stay the first item, because set_probe selects index 0 to return to it
    // under X-rays. The view itself is read from the item data, so the order of the other items is
    // free.
    view_combo->addItem(QStringLiteral("SLD and match points"), static_cast<int>(BiomoleculeRecord::View::Sld));
    view_combo->addItem(QStringLiteral("I(0)"), static_cast<int>(BiomoleculeRecord::View::Intensity));
    view_combo->addItem(QStringLiteral("\u221AI(0)"), static_cast<int>(BiomoleculeRecord::View::RootIntensity));
    auto* solvent_form = _configure_form_layout(new QFormLayout);
    solvent_form->addRow(QStringLiteral("D\u2082O (%):"), percent_row);
    solvent_form->addRow(QStringLiteral("Additives:"), additives_edit);
    solvent_form->addRow(QStringLiteral("Concentration (mg/mL):"), concentration_edit);
    solvent_form->addRow(QStringLiteral("Plot:"), view_combo);
    layout->addLayout(solvent_form);
    _attach_field_hint(percent_edit);
    _attach_field_hint(additives_edit);
    _attach_field_hint(concentration_edit);

    result_text = _make_result_area(QTextEdit::NoWrap);
    result_text->setObjectName(QStringLiteral("result_text"));
    result_text->setMinimumHeight(300);
    layout->addWidget(result_text, 1);

    // The connections come after all widgets exist and hold their starting values. Filling a combo
    // box or setting a text emits change signals, and a slot run during construction would reach
    // pointers that are not set yet. The single recompute at the end replaces those missed
    // signals.
    connect(sequence_edit, &QPlainTextEdit::textChanged, this, &BiomoleculeTab::on_sequence_changed);
    connect(type_combo, &QComboBox::currentIndexChanged, this, &BiomoleculeTab::on_sequence_changed);
    connect(open_btn, &QPushButton::clicked, this, &BiomoleculeTab::on_open);
    connect(add_formula_btn, &QPushButton::clicked, this, &BiomoleculeTab::on_add_formula);
    connect(formula_edit, &QLineEdit::returnPressed, this, &BiomoleculeTab::on_add_formula);
    connect(remove_btn, &QPushButton::clicked, this, &BiomoleculeTab::on_remove);
    // While the text is not a valid percentage, as in a half-typed entry, percent_ keeps its last
    // good value and the report and drawing stay with it. The error is shown at the field only and
    // does not count as a problem in recompute.
    connect(percent_edit, &QLineEdit::textChanged, this, [this] {
        QString reason;
        const std::optional<double> value = read_percent(percent_edit->text(), reason);
        if (!value) {
            _show_field_error(percent_edit, reason);
            return;
        }
        _clear_field_error(percent_edit);
        set_percent(*value);
    });
    connect(percent_slider, &QSlider::valueChanged, this, [this](int value) {
        // The slider has whole steps only, so its position is compared with the rounded
        // percentage. With percent_ at 42.5 the slider stands at 43, and a signal for 43 must not
        // replace the finer value the user typed.
        if (static_cast<int>(std::lround(percent_)) != value) set_percent(value);
    });
    connect(additives_edit, &QLineEdit::textChanged, this, &BiomoleculeTab::recompute);
    connect(concentration_edit, &QLineEdit::textChanged, this, &BiomoleculeTab::recompute);
    connect(view_combo, &QComboBox::currentIndexChanged, this, &BiomoleculeTab::recompute);
    recompute();
}

QList<QWidget*> BiomoleculeTab::focus_chain() const {
    return {sequence_edit,  type_combo,     open_btn,       formula_edit,       formula_density_edit,
            add_formula_btn, components_table, remove_btn,   percent_edit,       percent_slider,
            additives_edit, concentration_edit, view_combo};
}

QList<QWidget*> BiomoleculeTab::result_areas() const { return {result_text}; }

// Ignores a probe that is not finite, not above zero or already in use. probe_ is stored before
// the combo box is touched, because moving the view back to index 0 can run recompute through its
// signal, and that pass must already see the new probe. The call at the end is still needed for
// the cases where the index does not move.
void BiomoleculeTab::set_probe(const physics::Probe& probe) {
    if (!std::isfinite(probe.value) || !(probe.value > 0.0) || probe == probe_) return;
    probe_ = probe;
    const bool xrays = probe_.is_xray();
    // Exchange and D2O change no electron: I(0) against D2O is a neutron curve.
    if (xrays) view_combo->setCurrentIndex(0);
    view_combo->setEnabled(!xrays);
    view_combo->setToolTip(xrays ? QStringLiteral("Under X-rays nothing depends on the D2O percentage: the plot shows "
                                                  "the X-ray SLDs")
                                 : QString());
    recompute();
}

// The one place where percent_ changes, reached from the text field, the slider and callers
// outside. It keeps both controls, the record and the report on one value. The curves in the
// record already cover 0 to 100 %, so only the record's percentage is updated and percent_changed
// is emitted instead of plot_changed.
void BiomoleculeTab::set_percent(double percent) {
    if (!std::isfinite(percent)) return;
    percent = std::clamp(percent, 0.0, 100.0);
    // This test also ends the loop between the controls: writing "42.0" into the field below runs
    // its handler, which calls this method again with 42 and returns here.
    if (percent == percent_) return;
    percent_ = percent;
    {
        // Without the blocker the slider would answer with its rounded whole number while the
        // exact value is being set.
        const QSignalBlocker quiet_slider(percent_slider);
        percent_slider->setValue(static_cast<int>(std::lround(percent_)));
    }
    QString reason;
    // The field is rewritten only when it does not already say this value. Somebody typing "42.50"
    // thus keeps the text and the caret as they are. An unreadable field gives an empty optional,
    // which is unequal to any number, so a move of the slider also replaces a bad text.
    if (read_percent(percent_edit->text(), reason) != percent_) {
        percent_edit->setText(format_fixed(percent_, 1));
        _clear_field_error(percent_edit);
    }
    if (record_) record_->percent = percent_;
    show_report();
    emit percent_changed(percent_);
}

// Returns an empty string on success, else the reason, in which case the editor keeps its text.
// Success means that the file was read, not that its sequences are valid: a parse error appears in
// sequence_hint through the editor's change signal.
QString BiomoleculeTab::open_fasta(const QString& path) {
    QByteArray bytes;
    if (const QString failure = _read_small_file(
            path, MAX_FILE_BYTES,
            QStringLiteral("The file is larger than 64 MiB: no sequence file of molecules is that large."), bytes);
        !failure.isEmpty())
        return failure;
    // Setting the text emits textChanged, which runs on_sequence_changed before this call returns,
    // so no further refresh is needed. Bytes that are not valid UTF-8 become replacement
    // characters instead of stopping the load.
    sequence_edit->setPlainText(QString::fromUtf8(bytes));
    return {};
}

void BiomoleculeTab::on_open() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open FASTA"), QString(),
                                                      QStringLiteral("FASTA or sequence (*.fasta *.fa *.faa *.fna "
                                                                     "*.seq *.txt);;All files (*)"));
    // A cancelled dialog gives an empty path, and the present sequence stays.
    if (path.isEmpty()) return;
    const QString failure = open_fasta(path);
    if (!failure.isEmpty()) {
        sequence_hint->setText(QStringLiteral("Could not read ") + path + QStringLiteral(": ") + failure);
        sequence_hint->show();
    }
}

// Checks the formula first and the density second, and adds to formulas_ only when both are good,
// so a rejected entry leaves the list and both fields as they were. The new row reaches the table
// and the result through on_sequence_changed.
void BiomoleculeTab::on_add_formula() {
    const QString text = formula_edit->text().trimmed();
    if (text.isEmpty()) {
        _show_field_error(formula_edit, QStringLiteral("Enter a formula or a material's name."));
        return;
    }
    FormulaRow row;
    row.text = text;
    try {
        row.formula = elements::parse_formula(text.toStdString());
    } catch (const std::exception& e) {
        _show_field_error(formula_edit, _failure_message(e));
        return;
    }
    // Takes the usual name of the density for messages but refuses zero, since the component's
    // volume is found from its density and a density of zero gives none.
    const physics::Quantity density_quantity{physics::DENSITY.name, physics::Limit::above_zero};
    std::optional<physics::ResolvedDensity> density;
    // A blank density is not an error in itself: resolve_density may find one from the parsed
    // formula. A typed density takes precedence, and one that does not pass the check ends the
    // method here.
    if (formula_density_edit->text().trimmed().isEmpty()) {
        density = physics::resolve_density(row.formula);
    } else if (_read_field(formula_density_edit, density_quantity)) {
        density = read_density_field(formula_density_edit);
    } else {
        return;
    }
    // Catches the blank field for which no density was found. Written as a negated comparison, the
    // test also rejects NaN, which a plain "not above zero" comparison would let through.
    if (!density || !(density->value > 0.0)) {
        _show_field_error(formula_density_edit, QStringLiteral("Enter the density of the component above 0 (g/cm3)."));
        return;
    }
    row.density = density->value;
    // The origin of the density is kept as text beside the number, because the report and the
    // provenance name it in the volume line of this component.
    row.density_source = density_used_text(*density);
    formulas_.push_back(std::move(row));
    formula_edit->clear();
    formula_density_edit->clear();
    on_sequence_changed();
}

void BiomoleculeTab::on_remove() {
    // currentRow is -1 when no cell is current. A chain row is left alone, since it comes from the
    // sequence text and would return at the next reading.
    const int row = components_table->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size() || !rows_[static_cast<std::size_t>(row)].formula)
        return;
    // Formula rows follow the chains, in the order they were added.
    const std::size_t chains = std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return !r.formula; });
    formulas_.erase(formulas_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) - chains));
    on_sequence_changed();
}

// Common end of each change to the text, the chain type or the formula list. The order matters:
// the table needs the new rows, and recompute needs rows_ to be final. When reading fails, neither
// step runs, so the last good result stays on screen beside the hint.
void BiomoleculeTab::on_sequence_changed() {
    if (!read_rows()) {
        // The last components stay until the text reads again.
        return;
    }
    sync_table();
    recompute();
}

// Builds the new list in a local vector and moves it into rows_ only at the end. A failure in any
// chain or formula returns false with the hint shown and rows_ untouched, so no half-read list
// reaches the table. An empty text is valid and simply yields no chains.
bool BiomoleculeTab::read_rows() {
    std::vector<Row> rows;
    const QString text = sequence_edit->toPlainText();
    if (!text.trimmed().isEmpty()) {
        std::optional<MoleculeType> type;
        if (const QVariant data = type_combo->currentData(); data.isValid())
            type = static_cast<MoleculeType>(data.toInt());
        try {
            const std::vector<biomolecule::Chain> chains = biomolecule::read_chains(text.toStdString(), type);
            QMap<QString, int> seen;
            for (const biomolecule::Chain& chain : chains) {
                Row row;
                row.name = to_qstring(chain.name);
                // Numbers the chains that share a name, so that each gets its own key: two chains
                // called A become "chain:A#0" and "chain:A#1". The number counts within one name
                // rather than over all rows, so inserting a chain B between them does not disturb
                // the settings stored for either.
                const int nth = seen[row.name]++;
                row.key = QStringLiteral("chain:") + row.name + QLatin1Char('#') + QString::number(nth);
                row.type = type_text(chain.type);
                row.residues = QString::number(chain.residues);
                // The component made from the chain, with its copies and fractions, serves as the
                // default. What the user sets in the table is stored apart in choices_ and laid
                // over it in recompute.
                row.defaults = biomolecule::make_component(chain);
                rows.push_back(std::move(row));
            }
        } catch (const std::exception& e) {
            sequence_hint->setText(_failure_message(e));
            sequence_hint->show();
            return false;
        }
    }
    sequence_hint->hide();
    for (std::size_t i = 0; i < formulas_.size(); ++i) {
        const FormulaRow& f = formulas_[i];
        Row row;
        row.formula = true;
        row.name = f.text;
        // The position in the list keeps two formula rows with the same text apart.
        row.key = QStringLiteral("formula:") + QString::number(i) + QLatin1Char(':') + f.text;
        row.type = QStringLiteral("formula");
        row.residues = QStringLiteral("\u2014");
        // A formula that parsed when it was added can still be refused when it is made into a
        // component, so this step has its own handler and reports in the same hint.
        try {
            row.defaults = biomolecule::formula_component(f.text.toStdString(), f.formula, f.density);
        } catch (const std::exception& e) {
            sequence_hint->setText(_failure_message(e));
            sequence_hint->show();
            return false;
        }
        rows.push_back(std::move(row));
    }
    rows_ = std::move(rows);
    return true;
}

// Brings the table in step with rows_. Cell widgets are made anew only when the keys or their
// order changed; otherwise just their values are refreshed, so editing a residue inside a chain
// does not rebuild the row. syncing_ stays set for the whole method, because setValue and setText
// emit the same signals as the user. Without it the defaults would be stored in choices_ as if
// chosen, and a later change of a header such as copies=2 would have no effect.
void BiomoleculeTab::sync_table() {
    syncing_ = true;
    const int n = static_cast<int>(rows_.size());
    bool same = components_table->rowCount() == n;
    // Each name item carries the key of its row in Qt::UserRole, so the table itself records which
    // rows it was built for.
    for (int i = 0; same && i < n; ++i)
        same = components_table->item(i, NameColumn) &&
               components_table->item(i, NameColumn)->data(Qt::UserRole).toString() == rows_[static_cast<std::size_t>(i)].key;
    if (!same) {
        // Going through zero rows deletes the old items and cell widgets together with their
        // connections. Keeping them would leave editors that still write to the key of another
        // row.
        components_table->setRowCount(0);
        components_table->setRowCount(n);
    }
    for (int i = 0; i < n; ++i) {
        const Row& row = rows_[static_cast<std::size_t>(i)];
        // value returns an empty choice for an unknown key without storing one. Entries are not
        // erased when a row disappears, so a chain that is cut and pasted back finds its settings
        // again.
        const RowChoice choice = choices_.value(row.key);
        if (!same) {
            auto* name = new QTableWidgetItem(row.name);
            name->setData(Qt::UserRole, row.key);
            name->setToolTip(row.name);
            components_table->setItem(i, NameColumn, name);
            components_table->setItem(i, TypeColumn, new QTableWidgetItem);
            components_table->setItem(i, ResiduesColumn, new QTableWidgetItem);
            auto* copies = new QSpinBox;
            copies->setObjectName(QStringLiteral("copies_box"));
            copies->setRange(1, 100000);
            copies->setFrame(false);
            _make_arrowless_cell(copies);
            copies->setAlignment(Qt::AlignRight);
            auto* exchange = fraction_box("exchange_box");
            auto* deuteration = fraction_box("deuteration_box");
            auto* psv = new QLineEdit;
            psv->setObjectName(QStringLiteral("psv_edit"));
            psv->setFrame(false);
            psv->setPlaceholderText(row.formula ? QStringLiteral("\u03C1") : QStringLiteral("sum"));
            psv->setToolTip(row.formula ? QStringLiteral("The volume of a formula component comes from its density")
                                        : QStringLiteral("Partial specific volume v\u0304 (cm\u00B3/g); blank: the "
                                                         "sum of the residue volumes"));
            // A formula has no labile hydrogen and takes its volume from its density, so exchange
            // and partial specific volume are closed for it. Copies and deuteration apply to both
            // kinds of row.
            psv->setEnabled(!row.formula);
            exchange->setEnabled(!row.formula);
            components_table->setCellWidget(i, CopiesColumn, copies);
            components_table->setCellWidget(i, ExchangeColumn, exchange);
            components_table->setCellWidget(i, DeuterationColumn, deuteration);
            components_table->setCellWidget(i, PsvColumn, psv);
            // The handlers capture a copy of the key. The reference row points into rows_, which
            // the next reading replaces while these widgets may live on. They call recompute and
            // not sync_table, so a widget is never deleted from within its own signal.
            const QString key = row.key;
            connect(copies, &QSpinBox::valueChanged, this, [this, key](int value) {
                if (syncing_) return;
                choices_[key].copies = value;
                recompute();
            });
            connect(exchange, &QDoubleSpinBox::valueChanged, this, [this, key](double value) {
                if (syncing_) return;
                choices_[key].exchange = value;
                recompute();
            });
            connect(deuteration, &QDoubleSpinBox::valueChanged, this, [this, key](double value) {
                if (syncing_) return;
                choices_[key].deuteration = value;
                recompute();
            });
            connect(psv, &QLineEdit::textChanged, this, [this, key](const QString& text) {
                if (syncing_) return;
                choices_[key].psv = text;
                recompute();
            });
        }
        components_table->item(i, NameColumn)->setText(row.name);
        components_table->item(i, TypeColumn)->setText(row.type);
        components_table->item(i, ResiduesColumn)->setText(row.residues);
        // The casts rely on the widget types placed in these columns in the branch above. A value
        // absent from the choice shows the row's default.
        static_cast<QSpinBox*>(components_table->cellWidget(i, CopiesColumn))
            ->setValue(choice.copies.value_or(row.defaults.copies));
        static_cast<QDoubleSpinBox*>(components_table->cellWidget(i, ExchangeColumn))
            ->setValue(choice.exchange.value_or(row.defaults.exchange));
        static_cast<QDoubleSpinBox*>(components_table->cellWidget(i, DeuterationColumn))
            ->setValue(choice.deuteration.value_or(row.defaults.deuteration));
        auto* psv = static_cast<QLineEdit*>(components_table->cellWidget(i, PsvColumn));
        // Setting an equal text would still move the caret to the end.
        if (psv->text() != choice.psv) psv->setText(choice.psv);
    }
    syncing_ = false;
}

// Builds everything derived from the inputs: components, solvent, record and report. It checks all
// inputs before it gives up, so that the report can list several problems at once. On a problem
// the old results are dropped, so report and drawing never show values that differ from the
// fields. plot_changed is emitted when a drawing vanishes or differs from the last one.
void BiomoleculeTab::recompute() {
    QStringList problems;
    // The components with the table's settings.
    std::vector<Component> components;
    std::vector<QString> notes;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        Component c = row.defaults;
        const RowChoice choice = choices_.value(row.key);
        c.copies = choice.copies.value_or(c.copies);
        c.exchange = choice.exchange.value_or(c.exchange);
        c.deuteration = choice.deuteration.value_or(c.deuteration);
        QString note = row.formula ? formulas_[i - (rows_.size() - formulas_.size())].density_source
                                   : QStringLiteral("the sum of the residue volumes");
        // A blank field keeps the default volume, the sum of the residue volumes. The text is
        // stored as typed and checked here each time, so a half-typed number stays in the field
        // and only shows as a problem.
        if (!row.formula && !choice.psv.trimmed().isEmpty()) {
            QString reason;
            const std::optional<double> psv = read_checked_number(choice.psv, PSV, reason);
            if (!psv) {
                problems << row.name + QStringLiteral(": ") + reason;
                // Skipping the row leaves components shorter than rows_, which does no harm: the
                // recorded problem makes the method stop before they are used.
                continue;
            }
            try {
                // The volume follows from the composition of the component, so the entered value
                // scales with its mass. Copies are not included here; they are applied when the
                // complex is summed.
                c.volume = biomolecule::volume_from_psv(c.composition, *psv);
            } catch (const std::exception& e) {
                problems << row.name + QStringLiteral(": ") + _failure_message(e);
                continue;
            }
            note = QStringLiteral("from v\u0304 = ") + format_general4(*psv) + QStringLiteral(" cm\u00B3/g");
        }
        components.push_back(std::move(c));
        notes.push_back(note);
    }

    // The solvent and its additives.
    biomolecule::Solvent solvent;
    QStringList additive_words;
    const QString additives_text = additives_edit->text();
    bool additives_ok = true;
    QString additives_reason;
    for (const QString& item : additives_text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Blank parts are passed over, so a trailing ';' or a doubled one is not an error.
        if (item.trimmed().isEmpty()) continue;
        try {
            biomolecule::Additive a = read_additive_text(item);
            additive_words << format_general4(a.molar) + QStringLiteral(" mol/L ") + to_qstring(a.name) +
                                  QStringLiteral(" (") + format_general4(a.density) + QStringLiteral(" g/cm\u00B3)");
            solvent.additives.push_back(std::move(a));
        } catch (const std::exception& e) {
            additives_reason = _failure_message(e);
            additives_ok = false;
            // Only the first bad additive is reported, because the field has room for one message.
            break;
        }
    }
    if (additives_ok) {
        try {
            // Called for its checks alone; the result is dropped. Each additive may be acceptable
            // by itself while the mixture is not, and testing here lets the message appear at the
            // additives field rather than as a general failure further down.
            biomolecule::solvent_sld(solvent);
            _clear_field_error(additives_edit);
        } catch (const std::exception& e) {
            additives_reason = _failure_message(e);
            additives_ok = false;
        }
    }
    if (!additives_ok) {
        _show_field_error(additives_edit, additives_reason);
        problems << QStringLiteral("Additives: ") + additives_reason;
    }

    QString reason;
    // A blank field counts as 0 mg/mL. Text that is there but cannot be read is a problem.
    const std::optional<double> concentration =
        concentration_edit->text().trimmed().isEmpty() ? std::optional<double>(0.0)
                                                       : read_checked_number(concentration_edit->text(), CONCENTRATION, reason);
    if (!concentration) {
        _show_field_error(concentration_edit, reason);
        problems << reason;
    } else {
        _clear_field_error(concentration_edit);
    }

    // Having no components at all is not an error: input_error_ is then empty and show_report
    // prints its prompt. Otherwise the problems fill the report, one on each line.
    if (!problems.isEmpty() || components.empty()) {
        input_error_ = problems.join(QLatin1Char('\n'));
        components_.clear();
        volume_notes_.clear();
        solvent_.reset();
        // Remembers whether there was something to draw, so that further keystrokes in a bad field
        // do not emit the signal again.
        const bool had = record_.has_value();
        record_.reset();
        show_report();
        if (had) emit plot_changed();
        return;
    }
    input_error_.clear();
    // From here on the members describe one accepted set of inputs. Nothing was skipped, so
    // components_, volume_notes_ and rows_ have the same length and order, and the report may use
    // one index for all of them.
    components_ = std::move(components);
    volume_notes_ = std::move(notes);
    solvent_ = std::move(solvent);
    additive_words_ = additive_words;
    concentration_ = *concentration;

    // The record of the drawing.
    BiomoleculeRecord record;
    record.probe = probe_;
    record.xrays = probe_.is_xray();
    record.view = static_cast<BiomoleculeRecord::View>(view_combo->currentData().toInt());
    record.concentration = concentration_;
    record.percent = percent_;
    try {
        if (record.xrays) {
            const double solvent_x = biomolecule::xray_solvent_sld(*solvent_, probe_.value).real;
            // The same value goes to both ends of the D2O scale, and likewise for each molecule
            // below, so a plot that draws a line between the ends shows a level one.
            record.solvent_h2o = record.solvent_d2o = solvent_x;
            const auto add = [&](const QString& name, double sld, bool complex) {
                record.molecules.append({name, sld, sld, std::nullopt, {}, complex});
            };
            double sum_b = 0.0, sum_v = 0.0;
            for (const Component& c : components_) {
                const double sld = biomolecule::xray_sld(c, probe_.value).real;
                add(to_qstring(c.name), sld, false);
                // The SLD of the complex is the mean weighted by volume. One copy at 12 with 1000
                // cubic angstroms and two copies at 14 with 500 each give (12000 + 14000) / 2000 =
                // 13. With a single component the row is left out, as it would repeat that
                // component.
                sum_b += c.copies * sld * c.volume;
                sum_v += c.copies * c.volume;
            }
            if (components_.size() > 1) add(QStringLiteral("Complex"), sum_b / sum_v, true);
        } else {
            const double wavelength = probe_.value;
            const biomolecule::SolventSld s = biomolecule::solvent_sld(*solvent_, wavelength);
            record.solvent_h2o = s.h2o;
            record.solvent_d2o = s.d2o;
            record.percents.reserve(PERCENT_SAMPLES);
            for (int i = 0; i < PERCENT_SAMPLES; ++i) record.percents.append(i);
            const auto add = [&](const QString& name, const Scatterer& m, bool complex) {
                // An SLD is linear in the D2O fraction, so the values at fraction 0 and 1 are
                // enough for its line. The intensity goes with the square of the contrast and is
                // curved, hence the samples.
                BiomoleculeLine line{name, m.sld(0.0).real, m.sld(1.0).real, biomolecule::match_point(m, s), {}, complex};
                line.intensity.reserve(PERCENT_SAMPLES);
                for (int i = 0; i < PERCENT_SAMPLES; ++i)
                    line.intensity.append(biomolecule::forward_intensity(m, s, i / 100.0, concentration_));
                record.molecules.append(std::move(line));
            };
            for (const Component& c : components_)
                add(to_qstring(c.name), biomolecule::scatterer(c, wavelength), false);
            // Added last, after the components. show_report relies on this place when it takes the
            // last molecule as the complex.
            if (components_.size() > 1)
                add(QStringLiteral("Complex"), biomolecule::complex_scatterer(components_, wavelength), true);
        }
    } catch (const std::exception& e) {
        // The calculation itself can refuse inputs that passed each check alone. The components
        // are cleared as well, so that provenance_lines does not list them without a result.
        input_error_ = _failure_message(e);
        components_.clear();
        const bool had = record_.has_value();
        record_.reset();
        show_report();
        if (had) emit plot_changed();
        return;
    }
    // The comparison has to come first, since the next line replaces the old record and empties
    // the new one. The report is written even for an equal record, because it also holds texts the
    // record lacks, such as the origin of each volume.
    const bool changed = !record_ || !(*record_ == record);
    record_ = std::move(record);
    show_report();
    if (changed) emit plot_changed();
}

// Writes the text from the stored members without reading any input field, which is why
// set_percent can call it alone. An input error takes precedence over everything, then comes the
// prompt for an empty panel, then the X-ray or neutron report.
void BiomoleculeTab::show_report() {
    QStringList lines;
    if (!input_error_.isEmpty()) {
        result_text->setPlainText(input_error_);
        return;
    }
    if (!record_ || !solvent_) {
        result_text->setPlainText(QStringLiteral("Paste a sequence or add a formula to see its SLD, match point and "
                                                 "I(0)."));
        return;
    }
    const double x = percent_ / 100.0;
    const QString here = percent_text(percent_);
    const QString additives =
        additive_words_.isEmpty() ? QStringLiteral("none") : additive_words_.join(QStringLiteral(", "));
    if (probe_.is_xray()) {
        const physics::XraySld solvent = biomolecule::xray_solvent_sld(*solvent_, probe_.value);
        lines << QStringLiteral("X-ray SLDs") + at_probe(probe_) +
                     QStringLiteral(": exchange and D\u2082O change no electron, so nothing depends on the "
                                    "D\u2082O percentage.");
        lines << QStringLiteral("Solvent: ") + format_fixed(solvent.real, 4) + QLatin1Char(' ') + SLD_UNIT +
                     QStringLiteral(" (additives: ") + additives + QLatin1Char(')');
        lines << QString();
        for (std::size_t i = 0; i < components_.size(); ++i) {
            const Component& c = components_[i];
            const physics::XraySld sld = biomolecule::xray_sld(c, probe_.value);
            lines << to_qstring(c.name) + QStringLiteral(" \u00D7") + QString::number(c.copies);
            lines << QStringLiteral("  Volume:    ") + format_fixed(c.volume, 1) + QStringLiteral(" \u212B\u00B3 (") +
                         volume_notes_[i] + QLatin1Char(')');
            lines << QStringLiteral("  X-ray SLD: ") + format_fixed(sld.real, 4) + QStringLiteral(" + ") +
                         format_fixed(sld.imag, 4) + QStringLiteral("i ") + SLD_UNIT;
            lines << QStringLiteral("  Contrast:  ") + format_fixed(sld.real - solvent.real, 4) + QLatin1Char(' ') +
                         SLD_UNIT;
            lines << QString();
        }
        // One molecule more than there are components means that recompute appended the complex as
        // the last entry.
        if (record_->molecules.size() > static_cast<qsizetype>(components_.size())) {
            const double sld = record_->molecules.last().sld_h2o;
            lines << QStringLiteral("Complex: X-ray SLD ") + format_fixed(sld, 4) + QStringLiteral(", contrast ") +
                         format_fixed(sld - solvent.real, 4) + QLatin1Char(' ') + SLD_UNIT;
        }
        result_text->setPlainText(lines.join(QLatin1Char('\n')));
        return;
    }

    const double wavelength = probe_.value;
    const biomolecule::SolventSld s = biomolecule::solvent_sld(*solvent_, wavelength);
    // The heading line is left out when at_probe has nothing to say about the probe.
    if (!at_probe(probe_).isEmpty()) lines << QStringLiteral("Neutron SLDs") + at_probe(probe_) + QLatin1Char('.');
    lines << QStringLiteral("Solvent at ") + here + QStringLiteral(": ") + format_fixed(s.at(x), 4) +
                 QStringLiteral(" (H\u2082O ") + format_fixed(s.h2o, 4) + QStringLiteral(", D\u2082O ") +
                 format_fixed(s.d2o, 4) + QStringLiteral(") ") + SLD_UNIT;
    lines << QStringLiteral("Additives: ") + additives;
    lines << QString();
    // Shared by the single components and the complex. It takes fractions, not percentages: 0.0 is
    // pure H2O, 1.0 pure D2O and x the current mixture. The complex passes an empty formula, and
    // its formula line is then skipped.
    const auto block = [&](const QString& heading, const Scatterer& m, const QString& formula, const QString& volume_note) {
        lines << heading;
        if (!formula.isEmpty()) lines << QStringLiteral("  Formula:     ") + formula + QStringLiteral(" (at ") + here + QLatin1Char(')');
        lines << QStringLiteral("  Mass:        ") + format_fixed(m.mass(0.0), 2) + QStringLiteral(" g/mol in H\u2082O, ") +
                     format_fixed(m.mass(x), 2) + QStringLiteral(" at ") + here;
        lines << QStringLiteral("  Volume:      ") + format_fixed(m.volume, 1) + QStringLiteral(" \u212B\u00B3 (") +
                     volume_note + QLatin1Char(')');
        lines << QStringLiteral("  SLD:         ") + format_fixed(m.sld(0.0).real, 4) + QStringLiteral(" in H\u2082O, ") +
                     format_fixed(m.sld(1.0).real, 4) + QStringLiteral(" in D\u2082O, ") + format_fixed(m.sld(x).real, 4) +
                     QStringLiteral(" at ") + here + QStringLiteral(" (") + SLD_UNIT + QLatin1Char(')');
        lines << QStringLiteral("  Contrast:    ") + format_fixed(biomolecule::contrast(m, s, x), 4) + QLatin1Char(' ') +
                     SLD_UNIT + QStringLiteral(" at ") + here;
        lines << QStringLiteral("  Match point: ") + match_text(biomolecule::match_point(m, s));
        lines << QStringLiteral("  I(0):        ") +
                     QString::number(biomolecule::forward_intensity(m, s, x, concentration_), 'g', 5) +
                     QStringLiteral(" cm\u207B\u00B9 at ") + format_general4(concentration_) + QStringLiteral(" mg/mL");
        lines << QString();
    };
    // Kept in the order of components_, because the pairs under "Matched out" look both up by the
    // same index.
    std::vector<Scatterer> scatterers;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        const Component& c = components_[i];
        scatterers.push_back(biomolecule::scatterer(c, wavelength));
        const bool formula = rows_[i].formula;
        QString heading = to_qstring(c.name) + QStringLiteral(" (") +
                          (formula ? QStringLiteral("formula") : type_text(c.type)) + QStringLiteral(", \u00D7") +
                          QString::number(c.copies) + QStringLiteral("; exchange ") + format_fixed(c.exchange, 2) +
                          QStringLiteral(", deuteration ") + format_fixed(c.deuteration, 2) + QLatin1Char(')');
        block(heading, scatterers.back(), formula_text(biomolecule::formula_at(c, x)), volume_notes_[i]);
    }
    if (components_.size() > 1) {
        QStringList parts;
        for (const Component& c : components_) parts << to_qstring(c.name) + QStringLiteral(" \u00D7") + QString::number(c.copies);
        block(QStringLiteral("Complex (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')'),
              biomolecule::complex_scatterer(components_, wavelength), QString(),
              QStringLiteral("the sum over the copies"));
        // For each component that can be matched out, lists the contrast every other one keeps at
        // that percentage, which tells what remains visible in a contrast-matching experiment.
        // Three components give up to six such lines. One without a match point gets a single line
        // instead, and pairs without a value are passed over.
        lines << QStringLiteral("Matched out:");
        for (std::size_t i = 0; i < components_.size(); ++i) {
            const std::optional<double> at = biomolecule::match_point(scatterers[i], s);
            if (!at) {
                lines << QStringLiteral("  ") + to_qstring(components_[i].name) + QStringLiteral(": no match point");
                continue;
            }
            for (std::size_t j = 0; j < components_.size(); ++j) {
                if (j == i) continue;
                const auto seen = biomolecule::contrast_where_matched(scatterers[j], scatterers[i], s);
                if (!seen) continue;
                lines << QStringLiteral("  At ") + percent_text(seen->percent) + QStringLiteral(" (") +
                             to_qstring(components_[i].name) + QStringLiteral(" matched out): ") +
                             to_qstring(components_[j].name) + QStringLiteral(" has contrast ") +
                             format_fixed(seen->contrast, 4) + QLatin1Char(' ') + SLD_UNIT;
            }
        }
    }
    result_text->setPlainText(lines.join(QLatin1Char('\n')));
}

// Describes the settings and results as plain ASCII lines such as "D2O" and "A^3", with numbers
// from format_shortest instead of the fixed decimals of the report. After an input error the
// components and the record are gone, so only the first three lines remain.
QStringList BiomoleculeTab::provenance_lines() const {
    QStringList lines;
    lines << QStringLiteral("D2O: ") + format_shortest(percent_) + QStringLiteral(" %");
    lines << QStringLiteral("solvent: H2O 0.9982 g/cm3 at 20 C and D2O at the same number density, by volume; "
                            "additives: ") +
                 (additive_words_.isEmpty() ? QStringLiteral("none") : additive_words_.join(QStringLiteral(", ")));
    lines << QStringLiteral("conventions: no end groups; labile H on N, O, S exchange at e*x; residue tables of "
                            "periodictable ") +
                 to_qstring(biomolecule::sequence_data_source());
    for (std::size_t i = 0; i < components_.size(); ++i) {
        const Component& c = components_[i];
        lines << QStringLiteral("component ") + to_qstring(c.name) + QStringLiteral(": copies ") +
                     QString::number(c.copies) + QStringLiteral(", exchange ") + format_shortest(c.exchange) +
                     QStringLiteral(", deuteration ") + format_shortest(c.deuteration) + QStringLiteral(", volume ") +
                     format_shortest(c.volume) + QStringLiteral(" A^3 (") + volume_notes_[i] + QLatin1Char(')');
    }
    // Match points are taken from the record rather than computed again, so they agree with the
    // drawing. Under X-rays the record holds none, and each molecule reads "none".
    if (record_)
        for (const BiomoleculeLine& m : record_->molecules)
            lines << QStringLiteral("match point ") + m.name + QStringLiteral(": ") +
                         (m.match_percent ? format_shortest(*m.match_percent) + QStringLiteral(" % D2O")
                                          : QStringLiteral("none"));
    return lines;
}
