/*
 * Searches the element table and lists the elements whose chosen SLD part lies between two bounds.
 * A search reads the bounds, filters ELEMENTS for the current probe, sorts the hits, writes them
 * as a fixed-width table and emits their symbols in the same order. A search, a refused search and
 * a clear all end by emitting highlight_changed, which keeps listeners in step with the text. The
 * positions of the combo box items carry meaning between the methods, and a non-empty result text
 * is what makes a probe change search again.
 */
#include "quarnel/gui/panels/search_tab.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <vector>

#include "quarnel/gui/number_format.h"
#include "quarnel/gui/panels/panel_utils.h"

namespace {

// One table row. All three SLD parts are kept whichever was searched, because the table prints
// them side by side; value repeats the searched one, so that the sort need not look at the choice
// again.
struct Hit {
    QString symbol;
    int number;
    QString name;
    double re;
    double im;
    double incoh;
    double value;
};

// The bounds of the search: any finite number; a blank field leaves its side open.
constexpr physics::Quantity LOWER_BOUND{"SLD min", physics::Limit::none};
constexpr physics::Quantity UPPER_BOUND{"SLD max", physics::Limit::none};

}  // namespace

SearchTab::SearchTab(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);

    auto* heading = new QLabel(QStringLiteral("<b>Find elements by SLD range</b>"));
    heading->setTextFormat(Qt::RichText);
    layout->addWidget(heading);

    min_edit_ = _make_line_edit("min_edit", QStringLiteral("e.g. \u22122  (10\u207B\u2076 Å\u207B\u00B2)"));
    max_edit_ = _make_line_edit("max_edit", QStringLiteral("e.g. 2  (10\u207B\u2076 Å\u207B\u00B2)"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("SLD min:"), min_edit_);
    form->addRow(QStringLiteral("SLD max:"), max_edit_);
    layout->addLayout(form);
    _attach_field_hint(min_edit_);
    _attach_field_hint(max_edit_);

    comp_combo_ = new QComboBox;
    comp_combo_->setObjectName(QStringLiteral("comp_combo"));
    // _on_search goes by position: 1 is the imaginary part, 2 the incoherent one, anything else
    // the real one. set_probe renames item 0 and disables item 2, so a new order here has to be
    // carried into both.
    comp_combo_->addItems({QStringLiteral("Real (nuclear)"), QStringLiteral("Imaginary (absorption)"),
                          QStringLiteral("Incoherent")});
    auto* comp_row = new QHBoxLayout;
    comp_row->addWidget(new QLabel(QStringLiteral("Component:")));
    comp_row->addWidget(comp_combo_);
    layout->addLayout(comp_row);

    sort_combo_ = new QComboBox;
    sort_combo_->setObjectName(QStringLiteral("sort_combo"));
    // Positions 0 and 1 are cases of the switch in _on_search; the last item falls to its default.
    sort_combo_->addItems({QStringLiteral("SLD value"), QStringLiteral("Atomic number"), QStringLiteral("Symbol")});
    auto* sort_row = new QHBoxLayout;
    sort_row->addWidget(new QLabel(QStringLiteral("Sort by:")));
    sort_row->addWidget(sort_combo_);
    layout->addLayout(sort_row);

    search_btn_ = new QPushButton(QStringLiteral("Search"));
    search_btn_->setObjectName(QStringLiteral("search_btn"));
    search_btn_->setProperty("class", "primary");
    clear_btn_ = new QPushButton(QStringLiteral("Clear"));
    clear_btn_->setObjectName(QStringLiteral("clear_btn"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(search_btn_);
    buttons->addWidget(clear_btn_);
    layout->addLayout(buttons);

    result_text_ = _make_result_area();
    result_text_->setObjectName(QStringLiteral("result_text"));
    layout->addWidget(result_text_, 1);

    connect(search_btn_, &QPushButton::clicked, this, &SearchTab::_on_search);
    connect(clear_btn_, &QPushButton::clicked, this, &SearchTab::_on_clear);

    min_edit_->setFocus();
}

QList<QWidget*> SearchTab::focus_chain() const {
    return {min_edit_, max_edit_, comp_combo_, sort_combo_, search_btn_, clear_btn_};
}

QList<QWidget*> SearchTab::result_areas() const {
    return {result_text_};
}

void SearchTab::_on_search() {
    // Both bounds are read, so that each refused one says why under its field;
    // the result of an earlier search goes with its highlight.
    QStringList reasons;
    // A blank minimum is read as -1e30 and a blank maximum as 1e30, and the heading prints these
    // numbers as the bounds.
    const auto lower = _read_field(min_edit_, LOWER_BOUND, -1e30, &reasons);
    const auto upper = _read_field(max_edit_, UPPER_BOUND, 1e30, &reasons);
    if (!lower || !upper) {
        result_text_->setPlainText(reasons.join(QLatin1Char('\n')));
        matched_symbols_.clear();
        emit highlight_changed(matched_symbols_);
        return;
    }

    const int part = comp_combo_->currentIndex();
    std::vector<Hit> hits;
    for (const auto* element : ELEMENTS) {
        // X-rays have no incoherent SLD: it counts as 0 there.
        elements::SldTriple sld;
        if (probe_.is_xray()) {
            // An element with no X-ray SLD at this probe is left out, not listed as 0.
            const auto xray = physics::element_probe_sld(*element, probe_);
            if (!xray) continue;
            sld = {xray->real, xray->imag, 0.0};
        } else {
            if (!element->sld_available()) continue;
            sld = element->element_sld(probe_.value);
        }
        const double value = part == 1 ? sld.imag : part == 2 ? sld.incoh : sld.real;
        // Both ends belong to the range: bounds 2 and 2 keep an SLD of exactly 2. Put as a
        // negation, the test also drops a NaN, which fails both comparisons. A minimum above the
        // maximum lets nothing through and gives a table without rows.
        if (!(*lower <= value && value <= *upper)) continue;
        hits.push_back(Hit{to_qstring(element->symbol), element->number,
                           to_qstring(element->name), sld.real, sld.imag, sld.incoh, value});
    }

    switch (sort_combo_->currentIndex()) {
    case 0:
        // The range test let no NaN in, so < orders the values properly; elements of equal value
        // keep their order in ELEMENTS.
        std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.value < b.value; });
        break;
    case 1:
        std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.number < b.number; });
        break;
    default:
        // Character-code order: "B" before "Ba" and "Be".
        std::stable_sort(hits.begin(), hits.end(),
                         [](const Hit& a, const Hit& b) { return QString::compare(a.symbol, b.symbol) < 0; });
        break;
    }

    const QString gap = QStringLiteral("  ");
    const bool incoherent = !probe_.is_xray();   // X-rays have no incoherent SLD: no column
    QStringList lines;
    // Quotes the item's current text, so set_probe has to rename the item before it searches
    // again.
    lines << QStringLiteral("Found ") + QString::number(hits.size()) + QStringLiteral(" elements with ") +
                 comp_combo_->currentText() + QStringLiteral(" SLD in [") + format_shortest(*lower) +
                 QStringLiteral(", ") + format_shortest(*upper) + QStringLiteral("]") + at_probe(probe_) + QStringLiteral(":");
    lines << QString();
    // The widths and gaps here and in the row loop must change together. They add up to 47
    // characters, or 57 with the incoherent column, which the rule of 60 dashes covers.
    lines << align_right(QStringLiteral("Z"), 4) + gap + align_right(QStringLiteral("Sym"), 3) + gap +
                 align_left(QStringLiteral("Name"), 14) + gap + align_right(QStringLiteral("Re(SLD)"), 8) + gap +
                 align_right(QStringLiteral("Im(SLD)"), 10) +
                 (incoherent ? gap + align_right(QStringLiteral("Incoh"), 8) : QString());
    lines << QString(60, QLatin1Char('-'));
    matched_symbols_.clear();
    for (const Hit& hit : hits) {
        lines << align_right(QString::number(hit.number), 4) + gap + align_right(hit.symbol, 3) + gap +
                     align_left(hit.name, 14) + gap + align_right(format_fixed(hit.re, 4), 8) + gap +
                     align_right(format_fixed(hit.im, 6), 10) +
                     (incoherent ? gap + align_right(format_fixed(hit.incoh, 4), 8) : QString());
        matched_symbols_.append(hit.symbol);
    }
    result_text_->setPlainText(lines.join(QLatin1Char('\n')));

    emit highlight_changed(matched_symbols_);
}

// Emptying the result text also tells set_probe that there is no search to repeat. The component
// and sort choices stay.
void SearchTab::_on_clear() {
    min_edit_->clear();
    max_edit_->clear();
    result_text_->clear();
    matched_symbols_.clear();
    emit highlight_changed(matched_symbols_);
}

void SearchTab::set_probe(const physics::Probe& probe) {
    if (probe == probe_) return;
    probe_ = probe;
    // The components the probe has, named for it.
    comp_combo_->setItemText(0, probe_.is_xray() ? QStringLiteral("Real (X-ray)") : QStringLiteral("Real (nuclear)"));
    // Disabling an item does not deselect it, so the choice moves to the real part first. It does
    // not move back when neutrons return.
    if (probe_.is_xray() && comp_combo_->currentIndex() == 2) comp_combo_->setCurrentIndex(0);
    if (auto* model = qobject_cast<QStandardItemModel*>(comp_combo_->model()))
        model->item(2)->setEnabled(!probe_.is_xray());
    // A search that was run is run again: the hits may change with the probe.
    if (!result_text_->toPlainText().isEmpty()) _on_search();
}
