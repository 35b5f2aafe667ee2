/*
 * Builds the input panel for a layer stack and turns its contents into reflectivity curves, SLD
 * profiles and a text report. Table text goes through restack(), which checks the rows and
 * resolves them into stack_ and resolved_; recurve() then reads the instrument fields, computes
 * the curves of the chosen contrasts into record_ and emits plot_changed. A spin box step takes a
 * shorter way: on_spin_step() patches stack_ and resolved_ in place and calls recurve() as a drag,
 * which leaves resolution and report to settle() once the steps stop. While the code itself writes
 * to the table, filling_ holds the recomputation back, so restack() has to follow after the flag
 * is cleared.
 */
#include "quarnel/gui/panels/reflectivity_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "quarnel/core/elements.h"
#include "quarnel/core/errors.h"
#include "quarnel/core/materials.h"
#include "quarnel/core/polarised_reflectivity.h"
#include "quarnel/core/q_points.h"
#include "quarnel/core/reflectivity.h"
#include "quarnel/core/resolution.h"
#include "quarnel/core/sld_profile.h"
#include "quarnel/gui/export/data_export.h"
#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/panel_utils.h"

namespace {

using reflectivity::Contrast;
using Channel = ReflectivityCurve::Channel;
using View = ReflectivityRecord::View;

// The limits here cover the lower end of a value. Upper ends are tested where the field is read:
// 100 for the D2O percentage in the handler of percent_edit, 100 % for dQ/Q and kMaxQ for Q max in
// read_instrument().
constexpr physics::Quantity Q_MIN{"Q min", physics::Limit::above_zero};
constexpr physics::Quantity Q_MAX{"Q max", physics::Limit::above_zero};
constexpr physics::Quantity DQ_OVER_Q{"dQ/Q", physics::Limit::at_least_zero};
constexpr physics::Quantity SCALE{"scale", physics::Limit::above_zero};
constexpr physics::Quantity BACKGROUND{"background", physics::Limit::at_least_zero};
constexpr physics::Quantity D2O_PERCENT{"D2O percentage", physics::Limit::at_least_zero};
constexpr physics::Quantity SLD{"SLD", physics::Limit::none};
constexpr physics::Quantity ISLD{"iSLD", physics::Limit::at_least_zero};
constexpr physics::Quantity MAGNETIC{"magnetic SLD or moment", physics::Limit::none};
constexpr physics::Quantity THETA_M{"angle thetaM", physics::Limit::none};
constexpr physics::Quantity LAYER_DENSITY{"density", physics::Limit::above_zero};

// The most Q points a curve takes: beyond it a drag would no longer redraw at once.
constexpr long long MAX_POINTS = 100000;
// Depths sampled across the SLD profile.
constexpr int PROFILE_POINTS = 600;

const QString SLD_UNIT = QStringLiteral("10^-6 \u212B^-2");

// A lipid bilayer on silicon seen through the silicon block: native oxide,
// head groups (phosphocholine with glycerol and carbonyls) hydrated on both
// sides of the chains, and the solvent as backing medium.
std::vector<ReflectivityTab::RowText> default_rows() {
    // The values stand in the order of RowText: name, material, density, thickness, roughness,
    // solvent, moment, angle. The zeros for the thickness of both media and the roughness of the
    // first row are fillers, since fill_row() disables those boxes.
    return {
        {QStringLiteral("silicon"), QStringLiteral("Si"), QString(), 0.0, 0.0, 0.0, QString(), QString()},
        {QStringLiteral("oxide"), QStringLiteral("SiO2"), QStringLiteral("2.2"), 15.0, 3.0, 0.0, QString(), QString()},
        {QStringLiteral("heads"), QStringLiteral("C10H18NO8P"), QStringLiteral("1.62"), 8.0, 3.0, 0.35, QString(),
         QString()},
        {QStringLiteral("tails"), QStringLiteral("C30H62"), QStringLiteral("0.81"), 30.0, 3.0, 0.05, QString(),
         QString()},
        {QStringLiteral("heads"), QStringLiteral("C10H18NO8P"), QStringLiteral("1.62"), 8.0, 3.0, 0.35, QString(),
         QString()},
        {QStringLiteral("solvent"), QStringLiteral("H2O"), QString(), 0.0, 3.0, 1.0, QString(), QString()},
    };
}

// "2.07" or "2.07, 0.01": an SLD pair; no value for a material's text.
std::optional<std::pair<QString, QString>> sld_pair_parts(const QString& text) {
    // Splitting an empty text still gives one empty part, so front() has something to read.
    const QStringList parts = text.split(QLatin1Char(','));
    // The first part alone decides. "2.07, abc" counts as a pair, so that restack() can report the
    // bad iSLD, while "SiO2" or a text with two commas is left to the formula parser.
    if (parts.size() > 2 || !read_number(parts.front().trimmed())) return std::nullopt;
    // A missing second part and an empty one, as in "2.07,", both come back as an empty string,
    // which restack() reads as an iSLD of 0.
    return std::pair{parts.front().trimmed(), parts.size() == 2 ? parts[1].trimmed() : QString()};
}

// The number is the table row itself, the same one label_rows() puts in the row header: row 2 of 6
// named "heads" gives "Layer 2 (heads)".
QString slab_title(int row, int rows, const QString& name) {
    QString title = row == 0             ? QStringLiteral("Fronting medium")
                    : row == rows - 1    ? QStringLiteral("Backing medium")
                                         : QStringLiteral("Layer ") + QString::number(row);
    if (!name.trimmed().isEmpty()) title += QStringLiteral(" (") + name.trimmed() + QLatin1Char(')');
    return title;
}

// The prefix ends in a space so that a contrast label can follow it. The caller trims the joined
// name, because a stack without solvent has no label.
QString channel_prefix(Channel channel) {
    switch (channel) {
    case Channel::Unpolarised: return {};
    case Channel::MinusMinus: return QStringLiteral("R\u2212\u2212 ");
    case Channel::MinusPlus: return QStringLiteral("R\u2212+ ");
    case Channel::PlusMinus: return QStringLiteral("R+\u2212 ");
    case Channel::PlusPlus: return QStringLiteral("R++ ");
    }
    // Reached by a value outside the enumerators; every enumerator returns from the switch.
    return {};
}

// The box is created without a parent. The table takes ownership when fill_row() hands it to
// setCellWidget().
QDoubleSpinBox* cell_box(double max, double step, int decimals) {
    auto* box = new QDoubleSpinBox;
    box->setRange(0.0, max);
    box->setSingleStep(step);
    box->setDecimals(decimals);
    box->setFrame(false);
    // Without keyboard tracking valueChanged waits until the typing is finished: entering 120
    // computes once, not for 1, 12 and 120. Arrow and wheel steps still signal one by one.
    box->setKeyboardTracking(false);
    return box;
}

}  // namespace

// The order matters: the widgets get their starting values first, the signals are connected after
// that, and set_rows() comes last. Setting a text after the connections would start a computation
// on a half-filled panel.
ReflectivityTab::ReflectivityTab(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto [scroll, content, layout] = _make_scrollable_panel(430);
    outer->addWidget(scroll);

    auto* title = new QLabel(QStringLiteral("<b>Reflectivity of a layer stack in every contrast</b>"));
    title->setTextFormat(Qt::RichText);
    layout->addWidget(title);
    auto* conventions = new QLabel(QStringLiteral(
        "The beam comes from the fronting medium (first row) and ends in the backing medium (last row). Material: a "
        "formula or library name (density blank: its own), or an SLD pair \u201CSLD, iSLD\u201D in 10\u207B\u2076 "
        "\u212B\u207B\u00B2. Roughness: of the interface above the row. Solvent: the volume fraction of the "
        "contrast's water in the row. Moment: \u03BC\u0299 per formula unit (or \u03C1\u2098 of an SLD pair); "
        "\u03B8\u2098 = 90\u00B0 lies along the guide field."));
    conventions->setWordWrap(true);
    conventions->setObjectName(QStringLiteral("conventions_label"));
    layout->addWidget(conventions);

    layer_table = new QTableWidget(0, ColumnCount);
    layer_table->setObjectName(QStringLiteral("layer_table"));
    layer_table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Material"), QStringLiteral("\u03C1"),
                                            QStringLiteral("d \u212B"), QStringLiteral("\u03C3 \u212B"),
                                            QStringLiteral("Solv."), QStringLiteral("Mom."),
                                            QStringLiteral("\u03B8\u2098")});
    layer_table->horizontalHeaderItem(DensityColumn)
        ->setToolTip(QStringLiteral("Mass density (g/cm\u00B3); blank: the material's own (library, @density or estimate)"));
    layer_table->horizontalHeaderItem(ThicknessColumn)->setToolTip(QStringLiteral("Thickness (\u212B)"));
    layer_table->horizontalHeaderItem(RoughnessColumn)
        ->setToolTip(QStringLiteral("Roughness \u03C3 of the interface above the row (\u212B)"));
    layer_table->horizontalHeaderItem(SolventColumn)
        ->setToolTip(QStringLiteral("Volume fraction of solvent in the row, 0 to 1"));
    layer_table->horizontalHeaderItem(MomentColumn)
        ->setToolTip(QStringLiteral("Magnetic moment (\u03BC\u0299 per formula unit) of a material, or the magnetic SLD "
                                    "\u03C1\u2098 (10\u207B\u2076 \u212B\u207B\u00B2) of an SLD pair; blank: not magnetic"));
    layer_table->horizontalHeaderItem(ThetaColumn)
        ->setToolTip(QStringLiteral("In-plane angle of the magnetisation (degrees); 90: along the guide field"));
    QHeaderView* header = layer_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // The material column takes the width the other columns leave, so resizing the panel changes
    // this one.
    header->setSectionResizeMode(MaterialColumn, QHeaderView::Stretch);
    // The number columns fit their values whole: a spin box with arrows the
    // length of a thick film (1200.0 Å), the solvent box (no arrows) "0.00".
    const QFontMetrics metrics = layer_table->fontMetrics();
    // Measured from the table's font, so that the columns follow its size; the added pixels leave
    // room for the arrows.
    const int length_width = metrics.horizontalAdvance(QStringLiteral("0000.0")) + 36;
    // One width per column in the order of the Column values. The 0 belongs to the stretched
    // material column, which the loop below skips.
    const int widths[ColumnCount] = {50, 0, 40, length_width, length_width,
                                     metrics.horizontalAdvance(QStringLiteral("0.00")) + 14, 38, 32};
    for (int c = 0; c < ColumnCount; ++c)
        if (c != MaterialColumn) header->resizeSection(c, widths[c]);
    header->setMinimumSectionSize(30);
    layer_table->verticalHeader()->setDefaultSectionSize(24);
    layer_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    layer_table->setSelectionMode(QAbstractItemView::SingleSelection);
    layer_table->setMinimumHeight(200);
    layout->addWidget(layer_table);

    add_btn = new QPushButton(QStringLiteral("Add"));
    add_btn->setObjectName(QStringLiteral("add_btn"));
    add_btn->setToolTip(QStringLiteral("Adds a layer below the selected row"));
    remove_btn = new QPushButton(QStringLiteral("Remove"));
    remove_btn->setObjectName(QStringLiteral("remove_btn"));
    up_btn = new QPushButton(QStringLiteral("Up"));
    up_btn->setObjectName(QStringLiteral("up_btn"));
    down_btn = new QPushButton(QStringLiteral("Down"));
    down_btn->setObjectName(QStringLiteral("down_btn"));
    open_btn = new QPushButton(QStringLiteral("Open\u2026"));
    open_btn->setObjectName(QStringLiteral("open_btn"));
    open_btn->setToolTip(QStringLiteral("Opens a stack file (the format of quarnel-sld --reflectivity)"));
    save_btn = new QPushButton(QStringLiteral("Save\u2026"));
    save_btn->setObjectName(QStringLiteral("save_btn"));
    save_btn->setToolTip(QStringLiteral("Saves the stack as a stack file"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_btn, remove_btn, up_btn, down_btn}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(open_btn);
    buttons->addWidget(save_btn);
    layout->addLayout(buttons);

    // The contrasts.
    h2o_check = new QCheckBox(QStringLiteral("H\u2082O"));
    h2o_check->setObjectName(QStringLiteral("h2o_check"));
    d2o_check = new QCheckBox(QStringLiteral("D\u2082O"));
    d2o_check->setObjectName(QStringLiteral("d2o_check"));
    cmsi_check = new QCheckBox(QStringLiteral("CMSi"));
    cmsi_check->setObjectName(QStringLiteral("cmsi_check"));
    cmsi_check->setToolTip(QStringLiteral("Water whose SLD matches silicon's (contrast-matched silicon)"));
    percent_check = new QCheckBox(QStringLiteral("% D\u2082O:"));
    percent_check->setObjectName(QStringLiteral("percent_check"));
    // percent_check stays off, so the panel starts with three contrasts.
    for (QCheckBox* c : {h2o_check, d2o_check, cmsi_check}) c->setChecked(true);
    percent_edit = _make_line_edit("percent_edit", QStringLiteral("0 to 100"));
    percent_edit->setText(QStringLiteral("50"));
    percent_edit->setMaximumWidth(52);
    percent_slider = new QSlider(Qt::Horizontal);
    percent_slider->setObjectName(QStringLiteral("percent_slider"));
    // The slider knows whole percents, whereas the text field also takes fractions. percent_ holds
    // the exact value that both stand for.
    percent_slider->setRange(0, 100);
    percent_slider->setValue(50);
    auto* contrasts_row = new QHBoxLayout;
    for (QCheckBox* c : {h2o_check, d2o_check, cmsi_check, percent_check}) contrasts_row->addWidget(c);
    contrasts_row->addWidget(percent_edit);
    contrasts_row->addWidget(percent_slider, 1);
    auto* contrasts_form = _configure_form_layout(new QFormLayout);
    contrasts_form->addRow(QStringLiteral("Contrasts:"), contrasts_row);
    layout->addLayout(contrasts_form);
    _attach_field_hint(percent_edit);

    // The instrument.
    qmin_edit = _make_line_edit("qmin_edit", QStringLiteral("\u212B\u207B\u00B9"));
    qmin_edit->setText(QStringLiteral("0.005"));
    qmax_edit = _make_line_edit("qmax_edit", QStringLiteral("\u212B\u207B\u00B9"));
    qmax_edit->setText(QStringLiteral("0.3"));
    points_edit = _make_line_edit("points_edit", QStringLiteral("2 to 100000"));
    points_edit->setText(QStringLiteral("1000"));
    dq_edit = _make_line_edit("dq_edit", QStringLiteral("% FWHM, 0: none"));
    dq_edit->setText(QStringLiteral("5"));
    scale_edit = _make_line_edit("scale_edit");
    scale_edit->setText(QStringLiteral("1"));
    background_edit = _make_line_edit("background_edit");
    background_edit->setText(QStringLiteral("0"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    // A field takes two grid columns (label, edit) and two grid rows (the field, its hint below
    // across both columns). place(1, 2, ...) thus puts the label at row 2, column 4, the edit at
    // column 5 and the hint at row 3.
    const auto place = [grid](int row, int column, const QString& label, QLineEdit* edit) {
        grid->addWidget(new QLabel(label), row * 2, column * 2);
        grid->addWidget(edit, row * 2, column * 2 + 1);
        grid->addWidget(_make_field_hint(edit), row * 2 + 1, column * 2, 1, 2);
    };
    place(0, 0, QStringLiteral("Q min:"), qmin_edit);
    place(0, 1, QStringLiteral("Q max:"), qmax_edit);
    place(0, 2, QStringLiteral("Points:"), points_edit);
    place(1, 0, QStringLiteral("dQ/Q %:"), dq_edit);
    place(1, 1, QStringLiteral("Scale:"), scale_edit);
    place(1, 2, QStringLiteral("Bkg:"), background_edit);
    layout->addLayout(grid);
    // Q from a data file instead of the range: the curves on its points.
    q_file_btn = new QPushButton(QStringLiteral("Q from file\u2026"));
    q_file_btn->setObjectName(QStringLiteral("q_file_btn"));
    q_file_btn->setToolTip(QStringLiteral("Compute at the Q values of a data file (first column; a fourth column is "
                                          "each point's dQ, 1\u03C3)"));
    q_range_btn = new QPushButton(QStringLiteral("Q range"));
    q_range_btn->setObjectName(QStringLiteral("q_range_btn"));
    q_range_btn->setToolTip(QStringLiteral("Compute at the Q range above again"));
    q_source_label = new QLabel;
    q_source_label->setObjectName(QStringLiteral("q_source_label"));
    q_source_label->setWordWrap(true);
    auto* q_row = new QHBoxLayout;
    q_row->addWidget(q_file_btn);
    q_row->addWidget(q_range_btn);
    q_row->addWidget(q_source_label, 1);
    layout->addLayout(q_row);

    view_combo = new QComboBox;
    view_combo->setObjectName(QStringLiteral("view_combo"));
    // The view travels as item data, not as the index, so the entries can be reordered without
    // changing what recurve() reads back.
    view_combo->addItem(QStringLiteral("R"), static_cast<int>(View::Reflectivity));
    view_combo->addItem(QStringLiteral("R\u00B7Q\u2074"), static_cast<int>(View::RQ4));
    view_combo->addItem(QStringLiteral("SLD profile"), static_cast<int>(View::Profile));
    pp_check = new QCheckBox(QStringLiteral("++"));
    pp_check->setObjectName(QStringLiteral("pp_check"));
    mm_check = new QCheckBox(QStringLiteral("\u2212\u2212"));
    mm_check->setObjectName(QStringLiteral("mm_check"));
    spin_flip_check = new QCheckBox(QStringLiteral("+\u2212/\u2212+"));
    spin_flip_check->setObjectName(QStringLiteral("spin_flip_check"));
    for (QCheckBox* c : {pp_check, mm_check, spin_flip_check}) {
        c->setChecked(true);
        c->setToolTip(QStringLiteral("Spin channels of a polarised stack (a row with a moment)"));
    }
    auto* view_row = new QHBoxLayout;
    view_row->addWidget(view_combo, 1);
    view_row->addWidget(new QLabel(QStringLiteral("Spins:")));
    for (QCheckBox* c : {pp_check, mm_check, spin_flip_check}) view_row->addWidget(c);
    auto* view_form = _configure_form_layout(new QFormLayout);
    view_form->addRow(QStringLiteral("Plot:"), view_row);
    layout->addLayout(view_form);

    result_text = _make_result_area(QTextEdit::NoWrap);
    result_text->setObjectName(QStringLiteral("result_text"));
    result_text->setMinimumHeight(240);
    layout->addWidget(result_text, 1);

    settle_timer_ = new QTimer(this);
    // Single shot and started again by every drag step that computes, so the timer runs out
    // SETTLE_MS after the last one and not in the middle of a drag.
    settle_timer_->setSingleShot(true);
    settle_timer_->setInterval(SETTLE_MS);
    connect(settle_timer_, &QTimer::timeout, this, &ReflectivityTab::settle);

    // This signal covers the text cells. The spin boxes are cell widgets, not items; fill_row()
    // connects them one by one to on_spin_step().
    connect(layer_table, &QTableWidget::itemChanged, this, [this] {
        if (!filling_) restack();
    });
    connect(add_btn, &QPushButton::clicked, this, &ReflectivityTab::on_add);
    connect(remove_btn, &QPushButton::clicked, this, &ReflectivityTab::on_remove);
    connect(up_btn, &QPushButton::clicked, this, [this] { on_move(-1); });
    connect(down_btn, &QPushButton::clicked, this, [this] { on_move(1); });
    connect(open_btn, &QPushButton::clicked, this, &ReflectivityTab::on_open);
    connect(save_btn, &QPushButton::clicked, this, &ReflectivityTab::on_save);
    connect(q_file_btn, &QPushButton::clicked, this, &ReflectivityTab::on_open_q_file);
    connect(q_range_btn, &QPushButton::clicked, this, &ReflectivityTab::use_q_range);
    // The contrasts and spin channels play no part in resolving the stack, so recurve() is enough
    // here and the table is not parsed again.
    for (QCheckBox* c : {h2o_check, d2o_check, cmsi_check, percent_check, pp_check, mm_check, spin_flip_check})
        connect(c, &QCheckBox::toggled, this, [this] { recurve(false); });
    // Text that is not a number from 0 to 100 marks the field and leaves percent_, the slider and
    // the curves as they were.
    connect(percent_edit, &QLineEdit::textChanged, this, [this] {
        QString reason;
        std::optional<double> value = read_checked_number(percent_edit->text(), D2O_PERCENT, reason);
        if (value && *value > 100.0) {
            reason = QStringLiteral("Invalid D2O percentage '") + percent_edit->text().trimmed() +
                     QStringLiteral("': expected a number from 0 to 100");
            value.reset();
        }
        if (!value) {
            _show_field_error(percent_edit, reason);
            return;
        }
        _clear_field_error(percent_edit);
        // Stops a pointless computation when the text changes but the number does not, as from
        // "50" to "50.0".
        if (*value == percent_) return;
        percent_ = *value;
        // The slider can show the rounded value only: for 37.5 it moves to 38 while percent_ keeps
        // 37.5. Its signal is blocked so that this move is not taken for a drag.
        const QSignalBlocker quiet(percent_slider);
        percent_slider->setValue(static_cast<int>(std::lround(percent_)));
        if (percent_check->isChecked()) recurve(false);
    });
    connect(percent_slider, &QSlider::valueChanged, this, [this](int value) {
        // A slider position that equals the rounded percent_ is no change. At 37.5 a signal with
        // 38 is ignored and the typed fraction survives.
        if (static_cast<int>(std::lround(percent_)) == value) return;
        percent_ = value;
        {
            // With its signals blocked, the field's own handler does not run, so an error left
            // from an earlier text has to be cleared by hand below.
            const QSignalBlocker quiet(percent_edit);
            percent_edit->setText(QString::number(value));
            _clear_field_error(percent_edit);
        }
        // Slider steps count as dragging: the curves follow without resolution, and settle()
        // completes them.
        if (percent_check->isChecked()) recurve(true);
    });
    for (QLineEdit* e : {qmin_edit, qmax_edit, points_edit, dq_edit, scale_edit, background_edit})
        connect(e, &QLineEdit::textChanged, this, [this] { recurve(false); });
    connect(view_combo, &QComboBox::currentIndexChanged, this, [this] { recurve(false); });

    // show_q_source() sets which Q fields are enabled; set_rows() then runs the first computation.
    // A plot_changed emitted during construction finds no outside receiver yet.
    show_q_source();
    set_rows(default_rows());
}

// The widgets stand in their order on the panel, from top to bottom. The result text is left out
// and returned by result_areas().
QList<QWidget*> ReflectivityTab::focus_chain() const {
    return {layer_table, add_btn,      remove_btn, up_btn,     down_btn,        open_btn,    save_btn,
            h2o_check,   d2o_check,    cmsi_check, percent_check, percent_edit, percent_slider, qmin_edit,
            qmax_edit,   points_edit,  dq_edit,    scale_edit, background_edit, q_file_btn,  q_range_btn,
            view_combo,  pp_check,     mm_check,   spin_flip_check};
}

QList<QWidget*> ReflectivityTab::result_areas() const { return {result_text}; }

// Gives null for a cell without a spin box, such as a text column or a row outside the table.
QDoubleSpinBox* ReflectivityTab::spin_box(int row, Column column) const {
    return qobject_cast<QDoubleSpinBox*>(layer_table->cellWidget(row, column));
}

// The row must already exist and the row count must be final, because the position decides which
// boxes are enabled. Callers set filling_ and block the table's signals around the call.
void ReflectivityTab::fill_row(int row, const RowText& text) {
    const auto item = [this, row](int column, const QString& value) {
        auto* cell = new QTableWidgetItem(value);
        layer_table->setItem(row, column, cell);
    };
    item(NameColumn, text.name);
    item(MaterialColumn, text.material);
    item(DensityColumn, text.density);
    item(MomentColumn, text.moment);
    item(ThetaColumn, text.theta);
    const int rows = layer_table->rowCount();
    const struct {
        Column column;
        double value;
        double max;
        double step;
        int decimals;
        // Whether the quantity has a meaning in this row: the media have no thickness, and the
        // first row has no interface above it.
        bool used;
    } boxes[] = {
        {ThicknessColumn, text.thickness, 1e6, 1.0, 1, row > 0 && row < rows - 1},
        {RoughnessColumn, text.roughness, 1e4, 0.5, 1, row > 0},
        {SolventColumn, text.solvent, 1.0, 0.05, 2, true},
    };
    for (const auto& b : boxes) {
        QDoubleSpinBox* box = cell_box(b.max, b.step, b.decimals);
        // The fraction is typed or stepped with the keys and the wheel: its
        // narrow cell shows the whole value without arrows.
        if (b.column == SolventColumn) _make_arrowless_cell(box);
        // The value is set before the signal is connected, so filling a row does not count as a
        // step.
        box->setValue(b.value);
        box->setEnabled(b.used);
        // Qt shows the special text while a box stands at its minimum, here 0, so an unused box
        // with the value 0 shows a dash.
        if (!b.used) box->setSpecialValueText(QStringLiteral("\u2014"));
        layer_table->setCellWidget(row, b.column, box);
        const Column column = b.column;
        // The handler keeps the box, not the row number, since rows shift: after an insertion
        // above row 3 the same box sits in row 4. The row is therefore looked up when the signal
        // comes.
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, box, column](double value) {
            for (int r = 0; r < layer_table->rowCount(); ++r)
                if (layer_table->cellWidget(r, column) == box) return on_spin_step(r, column, value);
        });
    }
}

// Has to run after each insertion or removal, since the numbers below that point shift. Six rows
// read Front, 1, 2, 3, 4, Back.
void ReflectivityTab::label_rows() {
    const int rows = layer_table->rowCount();
    QStringList labels;
    for (int r = 0; r < rows; ++r)
        labels << (r == 0 ? QStringLiteral("Front") : r == rows - 1 ? QStringLiteral("Back") : QString::number(r));
    layer_table->setVerticalHeaderLabels(labels);
}

// Takes a snapshot of the whole table. A missing item reads as empty text and a missing box as 0,
// so a partly filled row does no harm here; the checks are left to restack().
std::vector<ReflectivityTab::RowText> ReflectivityTab::rows() const {
    std::vector<RowText> rows;
    for (int r = 0; r < layer_table->rowCount(); ++r) {
        const auto text = [this, r](int column) {
            const QTableWidgetItem* cell = layer_table->item(r, column);
            return cell ? cell->text() : QString();
        };
        const auto value = [this, r](Column column) {
            const QDoubleSpinBox* box = spin_box(r, column);
            return box ? box->value() : 0.0;
        };
        // The order of these values has to match the members of RowText.
        rows.push_back({text(NameColumn), text(MaterialColumn), text(DensityColumn), value(ThicknessColumn),
                        value(RoughnessColumn), value(SolventColumn), text(MomentColumn), text(ThetaColumn)});
    }
    return rows;
}

// Replaces the whole table, and with it all spin boxes. The edits that should keep a box and its
// focus, on_add(), on_remove() and on_move(), change rows in place instead.
void ReflectivityTab::set_rows(const std::vector<RowText>& rows) {
    filling_ = true;
    {
        // The blocker silences itemChanged of the table. It does not reach the spin boxes, which
        // are senders of their own; filling_ covers those.
        const QSignalBlocker quiet(layer_table);
        layer_table->clearContents();
        layer_table->setRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) fill_row(r, rows[static_cast<std::size_t>(r)]);
        label_rows();
    }
    filling_ = false;
    // Must come after filling_ is cleared, since recurve() returns at once while it is set and the
    // new rows would stay without curves.
    restack();
}

// Rows are inserted, removed and swapped in place: the other rows keep their
// widgets (a spin box being dragged, its focus).
void ReflectivityTab::on_add() {
    const int rows = layer_table->rowCount();
    // currentRow() is -1 without a current cell, and the new layer then goes right above the
    // backing medium. With 6 rows, no selection gives 5, row 0 gives 1, and the last row gives 6,
    // clamped to 5. The clamp needs at least two rows, which holds because the media cannot be
    // removed.
    const int selected = layer_table->currentRow();
    // Below the selected row, above the backing medium at the latest.
    const int at = std::clamp(selected < 0 ? rows - 1 : selected + 1, 1, rows - 1);
    filling_ = true;
    {
        const QSignalBlocker quiet(layer_table);
        layer_table->insertRow(at);
        // The new row lies between the media, so their roles, and the enabled boxes of the other
        // rows, stay as they are.
        fill_row(at, RowText{QString(), QStringLiteral("SiO2"), QStringLiteral("2.2"), 20.0, 3.0, 0.0, QString(), QString()});
        label_rows();
    }
    filling_ = false;
    layer_table->selectRow(at);
    // Treated like a drag step, so that quick repeated clicks stay fluent; smearing and report
    // follow through the timer.
    restack(true);
}

void ReflectivityTab::on_remove() {
    const int rows = layer_table->rowCount();
    const int selected = layer_table->currentRow();
    // The media stay: a stack has both.
    if (selected <= 0 || selected >= rows - 1) return;
    {
        const QSignalBlocker quiet(layer_table);
        layer_table->removeRow(selected);
        label_rows();
    }
    // One row fewer is left, so the last layer now has the index rows - 3. Removing row 4 of 6
    // selects row 3; removing an earlier layer selects the one that moved up. When no layer is
    // left, the fronting medium is selected.
    layer_table->selectRow(std::min(selected, rows - 3));
    restack(true);
}

void ReflectivityTab::on_move(int by) {
    // Both rows are copied before anything is written. Otherwise the second half of the swap would
    // read back what the first half had just stored.
    std::vector<RowText> all = rows();
    const int selected = layer_table->currentRow();
    const int to = selected + by;
    // The backing medium has the index size - 1, so the last layer has size - 2. Source and target
    // must both lie from 1 to there, which also turns away a missing selection (-1) and keeps the
    // media in place.
    const int last_layer = static_cast<int>(all.size()) - 2;
    if (selected < 1 || selected > last_layer || to < 1 || to > last_layer) return;
    // setValue() below makes the boxes emit valueChanged, which the table's blocker does not stop.
    // With filling_ set, on_spin_step() ignores them; otherwise it would compute with a
    // half-swapped stack.
    filling_ = true;
    {
        const QSignalBlocker quiet(layer_table);
        for (const auto& [row, text] : {std::pair{selected, all[static_cast<std::size_t>(to)]},
                                        std::pair{to, all[static_cast<std::size_t>(selected)]}}) {
            for (const auto& [column, value] : {std::pair{NameColumn, text.name}, std::pair{MaterialColumn, text.material},
                                                std::pair{DensityColumn, text.density}, std::pair{MomentColumn, text.moment},
                                                std::pair{ThetaColumn, text.theta}})
                layer_table->item(row, column)->setText(value);
            spin_box(row, ThicknessColumn)->setValue(text.thickness);
            spin_box(row, RoughnessColumn)->setValue(text.roughness);
            spin_box(row, SolventColumn)->setValue(text.solvent);
        }
    }
    filling_ = false;
    layer_table->selectRow(to);
    restack(true);
}

void ReflectivityTab::on_open() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open stack"), QString(),
                                                      QStringLiteral("Stack files (*.layers *.stack *.txt);;All files (*)"));
    if (path.isEmpty()) return;
    // A refused file leaves the table and the curves alone. The message replaces the report text
    // until the next report is shown.
    const QString failure = open_stack(path);
    if (!failure.isEmpty()) show_text(QStringLiteral("Could not read ") + path + QStringLiteral(": ") + failure);
}

void ReflectivityTab::on_save() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save stack"), QStringLiteral("stack.layers"),
                                                      QStringLiteral("Stack files (*.layers);;All files (*)"));
    if (path.isEmpty()) return;
    const QString failure = save_stack(path);
    if (!failure.isEmpty()) show_text(QStringLiteral("Could not save ") + path + QStringLiteral(": ") + failure);
}

void ReflectivityTab::on_open_q_file() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Q values from a data file"), QString(),
                                                      QStringLiteral("Data files (*.dat *.txt *.csv *.ort);;All files (*)"));
    if (path.isEmpty()) return;
    const QString failure = open_q_file(path);
    if (!failure.isEmpty()) show_text(QStringLiteral("Could not read ") + path + QStringLiteral(": ") + failure);
}

// Returns an empty string on success, otherwise the reason. q_file_ and q_ change after the last
// check, so a refused file leaves the present Q values in use.
QString ReflectivityTab::open_q_file(const QString& path) {
    QByteArray bytes;
    if (const QString failure =
            _read_small_file(path, MAX_FILE_BYTES, QStringLiteral("The file is larger than 16 MiB."), bytes);
        !failure.isEmpty())
        return failure;
    reflectivity::QPoints points;
    try {
        points = reflectivity::read_q_points(bytes.toStdString());
    } catch (const std::exception& e) {
        return _failure_message(e);
    }
    // Has to come before the search for the largest value, which would otherwise dereference the
    // end of an empty list.
    if (points.q.empty()) return QStringLiteral("The file holds no Q values.");
    if (points.q.size() > static_cast<std::size_t>(MAX_POINTS))
        return QStringLiteral("The file holds ") + QString::number(points.q.size()) +
               QStringLiteral(" Q values; the panel computes at most ") + QString::number(MAX_POINTS) + QLatin1Char('.');
    if (*std::max_element(points.q.begin(), points.q.end()) > reflectivity::kMaxQ)
        return QStringLiteral("A Q value beyond ") + format_shortest(reflectivity::kMaxQ) +
               QStringLiteral(" \u212B\u207B\u00B9: no reflectometer measures there.");
    // The drawing joins the points in order of Q.
    std::vector<std::size_t> order(points.q.size());
    // Indices are sorted, not the values, so that each dQ stays with its Q: for Q values 0.03,
    // 0.01, 0.02 the order becomes 1, 2, 0. The stable sort keeps equal Q values in the order of
    // the file.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return points.q[a] < points.q[b]; });
    // The file's name as the report and the export's comments show it: on one line.
    QString name = QFileInfo(path).fileName();
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control) c = QChar(0xFFFD);
    // dq either stays empty or gets one entry per Q value. An empty dq is the sign, here and in
    // recurve(), that the dQ/Q field applies.
    QValuesFile taken{name, {}, {}};
    for (const std::size_t i : order) {
        taken.q.push_back(points.q[i]);
        if (!points.dq.empty()) taken.dq.push_back(points.dq[i]);
    }
    q_file_ = std::move(taken);
    // The grid is set here because read_instrument() leaves q_ alone as long as a file is in use.
    q_ = q_file_->q;
    show_q_source();
    recurve(false);
    return {};
}

void ReflectivityTab::use_q_range() {
    if (!q_file_) return;
    q_file_.reset();
    // Clearing forces read_instrument() to build the grid anew. That function compares the number
    // of points and the two ends, so a file's uneven points with the same count and ends would
    // otherwise pass for the range.
    q_.clear();
    show_q_source();
    recurve(false);
}

void ReflectivityTab::show_q_source() {
    const bool from_file = q_file_.has_value();
    // The range fields keep their text while a file is in use, so use_q_range() finds the earlier
    // range again.
    for (QLineEdit* e : {qmin_edit, qmax_edit, points_edit}) e->setEnabled(!from_file);
    // A file with a dQ column brings the resolution of each point.
    dq_edit->setEnabled(!from_file || q_file_->dq.empty());
    q_range_btn->setEnabled(from_file);
    if (!from_file) {
        q_source_label->setText(QStringLiteral("Q: the range above"));
        return;
    }
    // front() and back() are the smallest and largest Q, since open_q_file() has refused an empty
    // file and sorted the values.
    q_source_label->setText(QStringLiteral("Q: ") + QString::number(q_file_->q.size()) + QStringLiteral(" values from ") +
                            q_file_->name + QStringLiteral(", ") + format_general4(q_file_->q.front()) +
                            QStringLiteral(" to ") + format_general4(q_file_->q.back()) +
                            QStringLiteral(" \u212B\u207B\u00B9") +
                            (q_file_->dq.empty() ? QString() : QStringLiteral("; dQ of each point from its fourth column")));
}

// Fills the table from the file and lets set_rows() parse it again, so a loaded stack passes the
// same checks as a typed one. Returns the reason when the file cannot be read or parsed; the table
// is then untouched.
QString ReflectivityTab::open_stack(const QString& path) {
    QByteArray bytes;
    if (const QString failure = _read_small_file(
            path, MAX_FILE_BYTES, QStringLiteral("The file is larger than 16 MiB: no stack file is that large."), bytes);
        !failure.isEmpty())
        return failure;
    reflectivity::Stack stack;
    try {
        stack = reflectivity::read_stack(bytes.toStdString());
    } catch (const std::exception& e) {
        return _failure_message(e);
    }
    // Lines up the media and layers in table order. The pointers refer to the local stack, which
    // must not change while they are in use.
    std::vector<const reflectivity::Layer*> layers{&stack.fronting};
    for (const reflectivity::Layer& layer : stack.layers) layers.push_back(&layer);
    layers.push_back(&stack.backing);
    std::vector<RowText> all;
    for (const reflectivity::Layer* layer : layers) {
        RowText row;
        row.name = to_qstring(layer->name);
        // A layer without a material is an SLD pair and is written the way sld_pair_parts() reads
        // it: "2.07, 0.01", or "2.07" alone when the iSLD is 0.
        if (layer->material.empty()) {
            row.material = format_shortest(layer->sld);
            if (layer->isld != 0.0) row.material += QStringLiteral(", ") + format_shortest(layer->isld);
        } else {
            row.material = to_qstring(layer->material);
        }
        if (layer->density) row.density = format_shortest(*layer->density);
        row.thickness = layer->thickness;
        row.roughness = layer->roughness;
        row.solvent = layer->solvent;
        // The column has two meanings: the moment of a material, or the magnetic SLD of a pair,
        // used when no moment is set. restack() makes the same choice in the other direction.
        if (layer->magnetic) {
            row.moment = format_shortest(layer->moment.value_or(layer->magnetic_sld));
            row.theta = format_shortest(layer->theta_m);
        }
        all.push_back(std::move(row));
    }
    set_rows(all);
    return {};
}

QString ReflectivityTab::save_stack(const QString& path) {
    // Reads the table again first, so that stack_ matches what is on screen. With any problem
    // nothing is written and the reasons are returned, because stack_ then still holds the last
    // accepted stack.
    restack();
    if (!stack_problems_.isEmpty()) return stack_problems_.join(QLatin1Char(' '));
    return write_text_file(path, to_qstring(reflectivity::write_stack(stack_)));
}

void ReflectivityTab::set_percent(double percent) {
    // NaN has to be turned away before the clamp, which would pass it on unchanged.
    if (!std::isfinite(percent)) return;
    // Goes through the text field, whose handler updates percent_ and the slider and recomputes
    // the curves if the percentage is checked. A value of 120 becomes 100.
    percent_edit->setText(format_shortest(std::clamp(percent, 0.0, 100.0)));
}

void ReflectivityTab::set_probe(const physics::Probe& probe) {
    // The negated comparison belongs to the check for a usable value. An equal probe returns
    // early, which saves resolving the stack again for no change.
    if (!std::isfinite(probe.value) || !(probe.value > 0.0) || probe == probe_) return;
    probe_ = probe;
    const bool xrays = probe_.is_xray();
    for (QCheckBox* c : {pp_check, mm_check, spin_flip_check}) _set_neutron_only(c, xrays);
    // The SLDs depend on the probe, so the whole stack has to be resolved again; recurve() alone
    // would keep using the old ones.
    restack();
}

// Reads the whole table, collecting the problems of all rows instead of stopping at the first. A
// refused row is skipped, which leaves the local stack incomplete; it is therefore used only when
// no problem was found. On failure resolved_ stays empty while stack_ keeps the last accepted
// stack, so readers of stack_ have to look at stack_problems_ first.
void ReflectivityTab::restack(bool dragging) {
    stack_problems_.clear();
    density_notes_.clear();
    resolved_.reset();
    const std::vector<RowText> all = rows();
    const int count = static_cast<int>(all.size());
    reflectivity::Stack stack;
    for (int r = 0; r < count; ++r) {
        const RowText& row = all[static_cast<std::size_t>(r)];
        const QString where = slab_title(r, count, row.name) + QStringLiteral(": ");
        reflectivity::Layer layer;
        layer.name = row.name.trimmed().toStdString();
        // The stack file ends a name at '#' (a comment) and at a line break.
        if (std::any_of(row.name.begin(), row.name.end(),
                        [](QChar c) { return c == QLatin1Char('#') || c.category() == QChar::Other_Control; })) {
            stack_problems_ << where + QStringLiteral("a name cannot hold '#' or a line break: the stack file would "
                                                      "cut it there.");
            continue;
        }
        layer.thickness = row.thickness;
        layer.roughness = row.roughness;
        layer.solvent = row.solvent;
        QString reason;
        QString note;
        const QString material = row.material.trimmed();
        // Decides how the rest of the row is read: a pair takes its SLDs from the text and no
        // density, while anything else must parse as a formula or name and needs a density.
        const bool pair = sld_pair_parts(material).has_value();
        if (material.isEmpty()) {
            stack_problems_ << where + QStringLiteral("type a material (formula or name) or an SLD pair \"SLD, iSLD\".");
            continue;
        }
        if (pair) {
            const auto [re, im] = *sld_pair_parts(material);
            const std::optional<double> sld = read_checked_number(re, SLD, reason);
            // A blank second part means no absorption: "2.07" is read as SLD 2.07 and iSLD 0.
            const std::optional<double> isld =
                im.isEmpty() ? std::optional<double>(0.0) : read_checked_number(im, ISLD, reason);
            if (!sld || !isld) {
                stack_problems_ << where + reason;
                continue;
            }
            layer.sld = *sld;
            layer.isld = *isld;
            if (!row.density.trimmed().isEmpty()) {
                stack_problems_ << where + QStringLiteral("an SLD pair takes no density: leave it blank.");
                continue;
            }
            note = QStringLiteral("SLD as typed");
        } else {
            layer.material = material.toStdString();
            try {
                // An unreadable formula throws. The handler below turns that into a message for
                // this row, and the loop goes on to the next one.
                const elements::ParsedFormula formula = elements::parse_formula(layer.material);
                std::optional<double> typed;
                if (!row.density.trimmed().isEmpty()) {
                    typed = read_checked_number(row.density, LAYER_DENSITY, reason);
                    if (!typed) {
                        stack_problems_ << where + reason;
                        continue;
                    }
                }
                // A typed density is handed on; for a blank cell the function looks for the
                // material's own. No result means that the user has to type one.
                const std::optional<physics::ResolvedDensity> density = physics::resolve_density(formula, typed);
                if (!density) {
                    stack_problems_ << where + QStringLiteral("no density known for '") + material +
                                           QStringLiteral("': type one.");
                    continue;
                }
                // Stored for a blank cell too, so the accepted stack carries the density that was
                // really used.
                layer.density = density->value;
                note = format_general4(density->value) + QStringLiteral(" g/cm\u00B3, ") +
                       to_qstring(physics::density_source_text(*density));
            } catch (const std::exception& e) {
                stack_problems_ << where + _failure_message(e);
                continue;
            }
        }
        if (!row.moment.trimmed().isEmpty()) {
            const std::optional<double> moment = read_checked_number(row.moment, MAGNETIC, reason);
            if (!moment) {
                stack_problems_ << where + reason;
                continue;
            }
            // Any number makes the row magnetic, a typed 0 included; a blank cell is what leaves
            // the flag alone.
            layer.magnetic = true;
            if (pair)
                layer.magnetic_sld = *moment;
            else
                layer.moment = *moment;
        }
        // A blank angle leaves the layer's default in place.
        if (!row.theta.trimmed().isEmpty()) {
            const std::optional<double> theta = read_checked_number(row.theta, THETA_M, reason);
            if (!theta) {
                stack_problems_ << where + reason;
                continue;
            }
            layer.theta_m = *theta;
        }
        // Reached by accepted rows alone, so the notes line up with the table rows when there was
        // no problem. show_report() relies on that.
        density_notes_.push_back(note);
        // Table row r ends up as stack.layers[r - 1], the mapping on_spin_step() uses to find the
        // layer again.
        if (r == 0)
            stack.fronting = std::move(layer);
        else if (r == count - 1)
            stack.backing = std::move(layer);
        else
            stack.layers.push_back(std::move(layer));
    }
    if (count < 2) stack_problems_ << QStringLiteral("A stack needs a fronting and a backing medium.");
    if (stack_problems_.isEmpty()) {
        try {
            // Resolving comes first because it may throw; stack_ is replaced after it has
            // succeeded. A filled resolved_ and stack_ thus describe the same rows.
            resolved_ = reflectivity::resolve_stack(stack, probe_);
            stack_ = std::move(stack);
        } catch (const std::exception& e) {
            stack_problems_ << _failure_message(e);
        }
    }
    const bool polarised = resolved_ && resolved_->polarised && !probe_.is_xray();
    for (QCheckBox* c : {pp_check, mm_check, spin_flip_check}) c->setEnabled(polarised);
    // Called after a failure too: without resolved_ it drops the old record and shows the reasons.
    recurve(dragging);
}

// The short way for a step in a spin box: no formula is parsed and no density looked up, because
// thickness, roughness and solvent fraction do not enter those. The new value goes both into
// stack_, which saving and has_solvent() read, and into resolved_, from which the curves are
// computed. Changing one without the other would let them drift apart.
void ReflectivityTab::on_spin_step(int row, Column column, double value) {
    if (filling_) return;
    // Without SLDs computed (a refused cell), the whole table is read again.
    if (!resolved_ || row >= static_cast<int>(resolved_->slabs.size())) return restack();
    const int count = static_cast<int>(resolved_->slabs.size());
    reflectivity::Layer& layer = row == 0 ? stack_.fronting
                                 : row == count - 1 ? stack_.backing
                                                    : stack_.layers[static_cast<std::size_t>(row - 1)];
    reflectivity::ResolvedSlab& slab = resolved_->slabs[static_cast<std::size_t>(row)];
    switch (column) {
    case ThicknessColumn:
        layer.thickness = value;
        // The media have no thickness to pass on, so the resolved slab is changed for the layers
        // between them alone.
        if (row > 0 && row < count - 1) slab.own.thickness = value;
        break;
    case RoughnessColumn:
        layer.roughness = value;
        // Roughness belongs to the interface above a row, and the first row has none.
        if (row > 0) slab.own.roughness = value;
        break;
    case SolventColumn:
        // A step away from 0 can turn a stack without solvent into one with it. recurve() asks
        // stack_ for that and then draws the other contrasts as well.
        layer.solvent = value;
        slab.solvent = value;
        break;
    default: return;
    }
    recurve(true);
}

// Checks all fields before giving up, so that the report can list every reason at once. On failure
// q_, dq_over_q_, scale_ and background_ keep their last accepted values.
bool ReflectivityTab::read_instrument() {
    instrument_problems_.clear();
    QStringList& reasons = instrument_problems_;
    const bool from_file = q_file_.has_value();
    const bool dq_from_file = from_file && !q_file_->dq.empty();
    // dq starts at 0, not empty, because its field is not read when a file brings the dQ of each
    // point.
    std::optional<double> qmin, qmax, dq = 0.0;
    std::optional<long long> points;
    if (!from_file) {
        qmin = _read_field(qmin_edit, Q_MIN, std::nullopt, &reasons);
        qmax = _read_field(qmax_edit, Q_MAX, std::nullopt, &reasons);
        points = read_integer(points_edit->text());
        // Two points are the least the grid can do with, since its step divides by n - 1.
        if (!points || *points < 2 || *points > MAX_POINTS) {
            const QString reason = QStringLiteral("Invalid number of points '") + points_edit->text().trimmed() +
                                   QStringLiteral("': expected a whole number from 2 to ") + QString::number(MAX_POINTS);
            _show_field_error(points_edit, reason);
            reasons << reason;
        } else {
            _clear_field_error(points_edit);
        }
        if (qmin && qmax && !(*qmax > *qmin)) reasons << QStringLiteral("Q max must be larger than Q min.");
        if (qmax && *qmax > reflectivity::kMaxQ)
            reasons << QStringLiteral("Q max beyond ") + format_shortest(reflectivity::kMaxQ) +
                           QStringLiteral(" \u212B\u207B\u00B9: no reflectometer measures there.");
    }
    if (!dq_from_file) dq = _read_field(dq_edit, DQ_OVER_Q, 0.0, &reasons);
    const std::optional<double> scale = _read_field(scale_edit, SCALE, 1.0, &reasons);
    const std::optional<double> background = _read_field(background_edit, BACKGROUND, 0.0, &reasons);
    if (dq && *dq >= 100.0) reasons << QStringLiteral("dQ/Q must be below 100 %.");
    if (!reasons.isEmpty()) return false;
    if (!from_file) {
        const std::size_t n = static_cast<std::size_t>(*points);
        // The grid is built again only when its size or one of its ends has changed, so drag steps
        // and edits of other fields reuse it. The size is compared first; front() and back() are
        // then not called on an empty grid.
        if (q_.size() != n || q_.front() != *qmin || q_.back() != *qmax) {
            q_.resize(n);
            // Even steps with both ends included: 0.005 to 0.3 in 1000 points gives steps of 0.295
            // / 999, about 0.000295.
            for (std::size_t i = 0; i < n; ++i)
                q_[i] = *qmin + (*qmax - *qmin) * static_cast<double>(i) / static_cast<double>(n - 1);
            // Sets the last point exactly. A rounding error there would make the comparison above
            // fail and rebuild the grid on every call.
            q_.back() = *qmax;
        }
    }
    // The field is in percent and the computation takes a fraction: 5 becomes 0.05. With dQ from a
    // file this is 0, so the two kinds of resolution do not mix.
    dq_over_q_ = dq_from_file ? 0.0 : *dq / 100.0;
    scale_ = *scale;
    background_ = *background;
    return true;
}

// Computes all curves from resolved_ and replaces record_ as a whole. A drag step passes true and
// gets curves without resolution and an unchanged report; any other change passes false and gets
// both.
void ReflectivityTab::recurve(bool dragging) {
    if (filling_) return;
    // Runs before the test of resolved_, so that the marks on the instrument fields stay current
    // even while the stack is refused.
    const bool instrument_ok = read_instrument();
    // Remembers whether there was something to take off the plot. Repeated failures then do not
    // emit plot_changed again and again.
    const bool had = record_.has_value();
    if (!resolved_ || !instrument_ok) {
        record_.reset();
        show_report();
        if (had) emit plot_changed();
        return;
    }
    const bool xrays = probe_.is_xray();
    const bool polarised = resolved_->polarised && !xrays;
    const bool solvent = stack_.has_solvent();
    // The contrasts: one curve per checked water; a stack without solvent, or
    // under X-rays (D2O changes no X-ray SLD), has one.
    contrasts_.clear();
    const struct {
        QCheckBox* check;
        Contrast::Kind kind;
    } waters[] = {{h2o_check, Contrast::Kind::h2o},
                  {d2o_check, Contrast::Kind::d2o},
                  {cmsi_check, Contrast::Kind::cmsi},
                  {percent_check, Contrast::Kind::d2o_percent}};
    for (const auto& w : waters)
        if (w.check->isChecked()) contrasts_.push_back({w.kind, percent_, 0.0, 0.0});
    // The waters would all give the same curve here, so the first checked one stands for them.
    if ((!solvent || xrays) && contrasts_.size() > 1) contrasts_.resize(1);
    // A stack without solvent shows its curve even with no box checked, under a default contrast.
    // With solvent and nothing checked the list stays empty, and the report asks for a contrast.
    if (!solvent && contrasts_.empty()) contrasts_.push_back({});

    ReflectivityRecord record;
    record.view = static_cast<View>(view_combo->currentData().toInt());
    record.probe = probe_;
    record.xrays = xrays;
    record.polarised = polarised;
    record.dq_over_q = dq_over_q_;
    // The span refers to q_file_'s own data and is used during this call alone; q_file_ must not
    // be replaced meanwhile.
    const std::span<const double> point_dq = q_file_ ? std::span<const double>(q_file_->dq) : std::span<const double>();
    record.dq_per_point = !point_dq.empty();
    const bool resolution = dq_over_q_ > 0.0 || record.dq_per_point;
    const bool smear = resolution && !dragging;
    // Tells the receiver of the record that these curves still lack the resolution that is set;
    // settle() replaces them.
    record.resolution_pending = resolution && dragging;
    record.q = QVector<double>(q_.begin(), q_.end());
    const std::size_t n = q_.size();
    slabs_.resize(resolved_->slabs.size());
    const reflectivity::Resolution instrument{dq_over_q_, point_dq};
    const bool profile = record.view == View::Profile;
    try {
        for (int c = 0; c < static_cast<int>(contrasts_.size()); ++c) {
            const Contrast& contrast = contrasts_[static_cast<std::size_t>(c)];
            // Puts the SLD of this contrast's water into the slabs. slabs_ is overwritten on each
            // pass, so everything that needs this contrast has to be computed before the next one.
            reflectivity::contrast_slabs(*resolved_, reflectivity::solvent_sld(contrast, probe_), slabs_);
            const QString label = !solvent ? QString() : xrays ? QStringLiteral("water") : to_qstring(contrast.label());
            const auto add = [&](Channel channel, const std::vector<double>& r) {
                ReflectivityCurve curve;
                // Gives, for example, "R++ " plus the label of the contrast. With neither a
                // channel nor a label the name would be empty, hence the fallback to "R".
                curve.name = (channel_prefix(channel) + label).trimmed();
                if (curve.name.isEmpty()) curve.name = QStringLiteral("R");
                curve.contrast = c;
                curve.channel = channel;
                curve.r.resize(static_cast<qsizetype>(n));
                // Scale and background are applied after the smearing, and the background is not
                // scaled: r = 0.5 with scale 2 and background 0.1 gives 1.1.
                for (std::size_t i = 0; i < n; ++i) curve.r[static_cast<qsizetype>(i)] = scale_ * r[i] + background_;
                record.curves.append(std::move(curve));
            };
            for (auto& buffer : channels_) buffer.resize(n);
            if (polarised) {
                // The buffers hold, in this order, R−−, R−+, R+− and R++. All four come out of one
                // computation, and the boxes below merely choose which are drawn; the order has to
                // match the add() calls.
                const reflectivity::PolarisedOutput out{channels_[0], channels_[1], channels_[2], channels_[3]};
                if (smear)
                    reflectivity::smeared_polarised_reflectivity(slabs_, q_, instrument, out);
                else
                    reflectivity::polarised_reflectivity(slabs_, q_, out);
                if (mm_check->isChecked()) add(Channel::MinusMinus, channels_[0]);
                if (spin_flip_check->isChecked()) {
                    add(Channel::MinusPlus, channels_[1]);
                    add(Channel::PlusMinus, channels_[2]);
                }
                if (pp_check->isChecked()) add(Channel::PlusPlus, channels_[3]);
            } else {
                if (smear)
                    reflectivity::smeared_reflectivity(slabs_, q_, instrument, channels_[0]);
                else
                    reflectivity::reflectivity(slabs_, q_, channels_[0]);
                add(Channel::Unpolarised, channels_[0]);
            }
            // The profile is extra work and is done for its own view only, whereas the
            // reflectivity is computed in every view.
            if (!profile) continue;
            if (c == 0) {
                // The depths come from the first contrast and serve all of them, so the profiles
                // share one axis. The samples include both ends: i = 0 gives range.from and i =
                // 599 gives range.to.
                const reflectivity::DepthRange range = reflectivity::profile_depth_range(slabs_);
                depth_.resize(PROFILE_POINTS);
                for (int i = 0; i < PROFILE_POINTS; ++i)
                    depth_[static_cast<std::size_t>(i)] = range.from + (range.to - range.from) * i / (PROFILE_POINTS - 1);
                record.depth = QVector<double>(depth_.begin(), depth_.end());
                profile_.resize(depth_.size());
                iprofile_.resize(depth_.size());
            }
            const auto add_profile = [&](reflectivity::Spin spin, int sign, const QString& prefix) {
                reflectivity::sld_profile(slabs_, spin, depth_, profile_, iprofile_);
                SldProfileCurve curve;
                curve.name = (prefix + label).trimmed();
                if (curve.name.isEmpty()) curve.name = QStringLiteral("SLD");
                curve.contrast = c;
                // 1 and -1 stand for the two spin states, 0 for the nuclear profile.
                curve.spin = sign;
                curve.sld = QVector<double>(profile_.begin(), profile_.end());
                record.profiles.append(std::move(curve));
            };
            // Spin flip has no profile of its own. With both the ++ and the −− box off, a
            // polarised stack falls back to the nuclear profile, so the view is not left empty.
            if (polarised && (pp_check->isChecked() || mm_check->isChecked())) {
                if (pp_check->isChecked()) add_profile(reflectivity::Spin::plus, 1, QStringLiteral("\u03C1+ "));
                if (mm_check->isChecked()) add_profile(reflectivity::Spin::minus, -1, QStringLiteral("\u03C1\u2212 "));
            } else {
                add_profile(reflectivity::Spin::nuclear, 0, QString());
            }
        }
    } catch (const std::exception& e) {
        // The half-built record is local and is dropped here, so listeners do not see a part of
        // the curves.
        curve_problem_ = _failure_message(e);
        record_.reset();
        show_report();
        if (had) emit plot_changed();
        return;
    }
    curve_problem_.clear();
    // A drag step redraws the curves; the report (its solvent SLDs laid out
    // again) and the resolution follow when the steps stop.
    drag_pending_ = dragging;
    if (dragging)
        settle_timer_->start();
    else
        settle_timer_->stop();
    // Comparing the records avoids a redraw for nothing. Without a resolution, for instance, the
    // record made by settle() equals that of the last drag step, and then the report alone is
    // refreshed.
    const bool changed = !record_ || !(*record_ == record);
    record_ = std::move(record);
    if (!dragging) show_report();
    // Emitted last, when record_ and, outside a drag, the report are up to date, since a receiver
    // may read them at once.
    if (changed) emit plot_changed();
}

void ReflectivityTab::settle() {
    // Makes a call without an outstanding drag step free. With one, the call may also come before
    // the timer has run out, which is why the timer is stopped.
    if (!drag_pending_) return;
    settle_timer_->stop();
    recurve(false);
}

void ReflectivityTab::show_text(const QString& text) {
    // A drag step that changes no number of the report leaves it alone.
    if (text == shown_report_) return;
    // Messages from a failed open or save pass through here too. If they were not remembered, a
    // following report equal to the one before the message would be taken for already shown.
    shown_report_ = text;
    result_text->setPlainText(text);
}

void ReflectivityTab::show_report() {
    QStringList lines;
    // Reasons come before results: problems of the input first, then a failed computation, then
    // the hint for an empty panel. The code after these returns can count on resolved_ and record_
    // being set and on one density note per row.
    if (!stack_problems_.isEmpty() || !instrument_problems_.isEmpty()) {
        show_text((stack_problems_ + instrument_problems_).join(QLatin1Char('\n')));
        return;
    }
    if (!curve_problem_.isEmpty() && !record_) {
        show_text(curve_problem_);
        return;
    }
    if (!resolved_ || !record_) {
        show_text(QStringLiteral("Fill in the layer table to see the reflectivity."));
        return;
    }
    const bool xrays = probe_.is_xray();
    const bool polarised = record_->polarised;
    const std::vector<RowText> all = rows();
    if (xrays)
        lines << QStringLiteral("X-ray SLDs") + at_probe(probe_) + QStringLiteral(" of the material rows;")
              << QStringLiteral("SLD pairs are taken as given. D\u2082O changes no X-ray SLD:")
              << QStringLiteral("every contrast gives the same curve, drawn once; no spin channels.");
    else
        lines << QStringLiteral("Neutron SLDs") + at_probe(probe_) + (polarised ? QStringLiteral(", polarised: ") +
                                                                                     QStringLiteral("\u03C1 \u00B1 \u03C1\u2098 sin \u03B8\u2098 per spin state")
                                                                               : QString());
    if (contrasts_.empty()) lines << QStringLiteral("Check a contrast to see its curve.");
    // A separate buffer, filled again for each contrast, because slabs_ holds just the last
    // contrast that recurve() computed.
    std::vector<reflectivity::Slab> slabs(resolved_->slabs.size());
    for (const Contrast& contrast : contrasts_) {
        const reflectivity::SolventSld solvent = reflectivity::solvent_sld(contrast, probe_);
        reflectivity::contrast_slabs(*resolved_, solvent, slabs);
        lines << QString();
        if (stack_.has_solvent())
            lines << (xrays ? QStringLiteral("Water") : to_qstring(contrast.label())) + QStringLiteral(": solvent SLD ") +
                         format_fixed(solvent.sld, 4) + QLatin1Char(' ') + SLD_UNIT;
        lines << QStringLiteral("  ") + align_left(QStringLiteral("row"), 22) + align_right(QStringLiteral("SLD"), 9) +
                     align_right(QStringLiteral("iSLD"), 9) + (polarised ? align_right(QStringLiteral("\u03C1\u2098"), 9) : QString());
        for (std::size_t i = 0; i < slabs.size(); ++i) {
            const reflectivity::Slab& s = slabs[i];
            const QString name = i < all.size() ? all[i].name : QString();
            const QString row = (i == 0 ? QStringLiteral("Front") : i + 1 == slabs.size() ? QStringLiteral("Back") : QString::number(i)) +
                                QLatin1Char(' ') + name.trimmed();
            // Row label and name are cut to the column's 22 characters, so a long name cannot push
            // the numbers out of line.
            lines << QStringLiteral("  ") + align_left(row.left(22), 22) +
                         align_right(format_fixed(s.sld, 4), 9) + align_right(format_fixed(s.isld, 4), 9) +
                         (polarised ? align_right(format_fixed(s.magnetic_sld, 4), 9) : QString());
        }
        // Total reflection below the critical edge where the backing medium's SLD exceeds the fronting one's.
        const double step = slabs.back().sld - slabs.front().sld;
        // Q is twice the wavevector component normal to the layers, hence the 4 under the root. A
        // step of 0 or less would give no real edge, so it is tested before the root is taken.
        if (step > 0.0)
            lines << QStringLiteral("  Critical edge: Qc = ") +
                         format_fixed(std::sqrt(4.0 * reflectivity::kSldToKSquared * step), 5) +
                         QStringLiteral(" \u212B\u207B\u00B9");
        else
            lines << QStringLiteral("  No critical edge: the backing medium's SLD is not above the fronting one's.");
    }
    lines << QString();
    lines << QStringLiteral("Densities:");
    for (std::size_t i = 0; i < density_notes_.size() && i < all.size(); ++i)
        lines << QStringLiteral("  ") + slab_title(static_cast<int>(i), static_cast<int>(all.size()), all[i].name) +
                     QStringLiteral(": ") + density_notes_[i];
    if (q_file_)
        lines << QStringLiteral("Q: the ") + QString::number(q_file_->q.size()) + QStringLiteral(" values of ") +
                     q_file_->name;
    if (q_file_ && !q_file_->dq.empty())
        lines << QStringLiteral("Resolution: the dQ (1\u03C3) of each point from the file, Gaussian truncated at "
                                "\u00B13.5\u03C3");
    else if (dq_over_q_ > 0.0)
        lines << QStringLiteral("Resolution: dQ/Q ") + format_general4(dq_over_q_ * 100.0) +
                     QStringLiteral(" % FWHM, Gaussian truncated at \u00B13.5\u03C3");
    show_text(lines.join(QLatin1Char('\n')));
}

// Describes the last computation as plain lines for an export, with units spelled in ASCII. The
// values come from the members recurve() used, not from the text in the fields, which may be
// refused at the moment.
QStringList ReflectivityTab::provenance_lines() const {
    QStringList lines;
    lines << QStringLiteral("probe: ") + probe_text(probe_);
    QStringList names;
    for (const Contrast& c : contrasts_) names << to_qstring(c.label());
    lines << QStringLiteral("contrasts: ") + (names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "))) +
                 QStringLiteral(" (H2O 0.9982 g/cm3 at 20 C, D2O at the same number density, by volume)");
    // q_ is empty until a valid range or a file has filled it; front() and back() need at least
    // one value.
    if (!q_.empty()) {
        const QString resolution =
            q_file_ && !q_file_->dq.empty()
                ? QStringLiteral("dQ (1 sigma) of each point from the file")
                : QStringLiteral("dQ/Q ") + format_shortest(dq_over_q_ * 100.0) + QStringLiteral(" % FWHM");
        lines << QStringLiteral("Q: ") + format_shortest(q_.front()) + QStringLiteral(" to ") + format_shortest(q_.back()) +
                     QStringLiteral(" A^-1, ") + QString::number(q_.size()) +
                     (q_file_ ? QStringLiteral(" points of the file ") + q_file_->name : QStringLiteral(" points")) +
                     QStringLiteral("; ") + resolution + QStringLiteral(" (Gaussian to 3.5 sigma); scale ") +
                     format_shortest(scale_) + QStringLiteral(", background ") + format_shortest(background_);
    }
    // With problems in the table stack_ still holds an earlier stack, which would not match what
    // is on screen, so it is left out. Otherwise each non-empty line of the stack file gets the
    // prefix "stack: ", which makes the stack recoverable from the export.
    if (stack_problems_.isEmpty())
        for (const QString& line : to_qstring(reflectivity::write_stack(stack_)).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines << QStringLiteral("stack: ") + line;
    return lines;
}
