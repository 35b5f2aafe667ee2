// The redraw dispatch: the one place that knows which panel's record feeds
// which drawing. Drawings themselves live in quarnel/gui/plot/ and read only
// what they are handed.
#include "quarnel/gui/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>

#include <algorithm>
#include <iterator>
#include <utility>

#include "quarnel/gui/export/provenance.h"
#include "quarnel/gui/panels/bilayer_ranking_tab.h"
#include "quarnel/gui/panels/bilayer_tab.h"
#include "quarnel/gui/panels/biomolecule_tab.h"
#include "quarnel/gui/panels/reflectivity_tab.h"
#include "quarnel/gui/panels/blend_explorer_tab.h"
#include "quarnel/gui/panels/composition_scan_tab.h"
#include "quarnel/gui/panels/contrast_tab.h"
#include "quarnel/gui/panels/elements_compounds_tab.h"
#include "quarnel/gui/panels/panel_utils.h"
#include "quarnel/gui/panels/search_tab.h"
#include "quarnel/gui/panels/spin_contrast_tab.h"
#include "quarnel/gui/panels/transmission_tab.h"
#include "quarnel/gui/plot/biomolecule_drawing.h"
#include "quarnel/gui/plot/reflectivity_drawing.h"
#include "quarnel/gui/plot/note_drawing.h"
#include "quarnel/gui/plot/pair_bar_drawing.h"
#include "quarnel/gui/plot/plot_canvas.h"
#include "quarnel/gui/plot/sld_overview_drawing.h"
#include "quarnel/gui/plot/spin_contrast_drawing.h"
#include "quarnel/gui/plot/transmission_drawing.h"

namespace {

// What the overview shows, held by value (the lists are shared, not copied).
struct OverviewShown {
    QVector<PlotPoint> elements;
    std::optional<PlotPoint> selection;
    QStringList search_hits;
    QVector<PlotPoint> compounds;
    QVector<ScanCurve> scans;

    // Memberwise equality decides whether the overview is rebuilt. Anything new that the overview
    // draws from needs a member here, or a change in it would leave the old drawing in place.
    bool operator==(const OverviewShown&) const = default;
};

// The search hits and the scans, of panels that may not be built yet.
QStringList search_hits(const MainWindow& w) {
    return w.search_tab ? w.search_tab->matched_symbols() : QStringList();
}
QVector<ScanCurve> scans(const MainWindow& w) {
    return w.comp_scan_tab ? w.comp_scan_tab->scan_curves() : QVector<ScanCurve>();
}

// The search and scan panels may be missing and then count as empty, but elements_tab is used
// without a test: it has to exist before the overview is first gathered.
OverviewShown overview_shown(const MainWindow& w) {
    return {w.element_points, w.elements_tab->current_plot_selection(), search_hits(w),
            w.elements_tab->compound_points(), scans(w)};
}

// A pair bar plot: the tab names its title.
struct PairBarsShown {
    // The bilayer and blend tabs share one drawing kind. Without the tab in the comparison, equal
    // records from both would keep the plot with the other tab's title.
    Tab tab;
    PairBarRecord record;

    bool operator==(const PairBarsShown&) const = default;
};

// Builds the drawing unless the canvas shows it already, built from an equal
// record under the same title suffix: switching between tabs that show the
// same drawing, or computing the same result again, keeps the plot as it is.
template <class Shown, class Draw>
void draw_unless_shown(PlotCanvas& canvas, DrawingKind kind, Shown shown, Draw draw) {
    // The record is noted only after draw has run, so the note describes a finished drawing.
    // Callers pass _show_canvas(...) as the argument, so that call is made whether or not the
    // drawing is kept.
    if (canvas.shows(kind, shown)) return;
    draw();
    canvas.set_shown(kind, std::move(shown));
}

// The points or scans that can be computed for the program's probe: the
// others keep their last numbers, which belong to another probe.
template <class Item>
QVector<Item> computable(const QVector<Item>& items) {
    // The order is kept and the source list is untouched. An item counts as computable when its
    // unavailable text is empty: of three compounds with one marked unavailable, two remain.
    QVector<Item> kept;
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(kept),
                 [](const Item& item) { return item.unavailable.isEmpty(); });
    return kept;
}

// The spin map's note under X-rays: one text, the same every time.
struct SpinNoteShown {
    // With no members, two of these are equal in every case, so a note already on the canvas is
    // kept under the same title suffix.
    bool operator==(const SpinNoteShown&) const = default;
};

}  // namespace

// The tab's index is cast straight to the enumeration, so the enumerators have to stand in the
// same order as the tabs. Moving a tab means moving its enumerator.
Tab MainWindow::current_tab() const { return static_cast<Tab>(tabs->currentIndex()); }

// A case returns once its panel's result is on a canvas, and breaks out of the switch to the
// overview when there is no result. The contrast and transmission plots are drawn anew on each
// call; the other kinds go through draw_unless_shown and may be kept.
void MainWindow::_redraw() {
    if (refreshing_) return;   // the refresh redraws once when it is done
    // Done before the switch because most cases return from inside it.
    _update_export_data_action();
    switch (current_tab()) {
    case Tab::ContrastMatch:
        if (contrast_tab->match_result()) return _draw_contrast_plot();
        break;
    case Tab::Bilayer:
        // The record for the comparison is made here by value. _draw_bilayer_plot makes its own
        // from the panel's result, and runs only if the canvas does not show an equal one.
        if (const auto& result = bilayer_tab->bilayer_result())
            return draw_unless_shown(_show_canvas(DrawingKind::PairBars), DrawingKind::PairBars,
                                     PairBarsShown{Tab::Bilayer, PairBarRecord::from(*result)},
                                     [this] { _draw_bilayer_plot(); });
        break;
    case Tab::BlendExplorer:
        if (const auto& result = blend_tab->blend_result())
            return draw_unless_shown(_show_canvas(DrawingKind::PairBars), DrawingKind::PairBars,
                                     PairBarsShown{Tab::BlendExplorer, PairBarRecord::from(*result)},
                                     [this] { _draw_blend_plot(); });
        break;
    case Tab::SpinContrast:
        // Tested before the pair data, so that a record the panel may still hold is not drawn as a
        // map under X-rays.
        if (probe_.is_xray())   // a note, no map
            return draw_unless_shown(_show_canvas(DrawingKind::SpinMap, true), DrawingKind::SpinMap,
                                     SpinNoteShown{}, [this] { _draw_spin_contrast_plot(); });
        if (const auto& record = spin_contrast_tab->pair_data())
            return draw_unless_shown(_show_canvas(DrawingKind::SpinMap), DrawingKind::SpinMap, *record,
                                     [this] { _draw_spin_contrast_plot(); });
        break;
    case Tab::Transmission:
        if (transmission_tab->transmission_record()) return _draw_transmission_plot();
        break;
    case Tab::Biomolecules:
        if (const auto& record = biomolecule_tab->biomolecule_record()) {
            // The drawing is kept while only the chosen percentage changes: its line moves.
            PlotCanvas& on = _show_canvas(DrawingKind::Biomolecule);
            // The drawing has to be in place before its line is set. The percentage is applied on
            // both paths, so a kept drawing also gets the current one.
            draw_unless_shown(on, DrawingKind::Biomolecule, *record, [this] { _draw_biomolecule_plot(); });
            show_biomolecule_percent(on, _biomolecule_drag, record->percent);
            return;
        }
        break;
    case Tab::Reflectivity:
        if (const auto& record = reflectivity_tab->reflectivity_record())
            return draw_unless_shown(_show_canvas(DrawingKind::Reflectivity), DrawingKind::Reflectivity, *record,
                                     [this] { _draw_reflectivity_plot(); });
        break;
    // These four tabs have no plot of their own and go straight to the overview.
    case Tab::Elements:
    case Tab::CompositionScan:
    case Tab::Search:
    case Tab::ElementPairs:
        break;
    }
    // The overview: tabs 0 to 3 always, the others while their panel holds no result.
    _refresh_tab(Tab::Elements);
    // overview_shown reads the panels' points, so the refresh has to come first. After a probe
    // change on the bilayer tab, for example, only that panel has been brought up to date; if it
    // holds no result, the elements, scan and search panels are refreshed here before the overview
    // is compared.
    draw_unless_shown(_show_canvas(DrawingKind::Overview), DrawingKind::Overview, overview_shown(*this),
                      [this] { _draw_sld_plot(); });
}

// The symbols are not needed: the overview reads the hits from the search panel itself. On a tab
// that shows its own result, the redraw leads to that result's plot.
void MainWindow::_on_search_highlight(const QStringList& /*symbols*/) { _redraw(); }

// Works from probe_, so the probe has to be stored before the call, and the redraw is left to the
// caller. The list is emptied first, so repeated calls do not pile up points.
void MainWindow::_build_sld_data() {
    element_points.clear();
    for (const auto* element : ELEMENTS) {
        const auto sld = physics::element_probe_sld(*element, probe_);
        // An element without an SLD for this probe gets no point. The list can therefore be
        // shorter than ELEMENTS, and positions in the two do not correspond; go by the symbol.
        if (!sld) continue;
        element_points.append({sld->real, sld->imag, QString::fromStdString(element->symbol)});
    }
}

// Can be called directly as well as from _redraw, so it refreshes and notes the record itself.
// Coming from _redraw, the refresh finds nothing stale in the panels already handled.
void MainWindow::_draw_sld_plot() {
    // Whichever tab shows the overview, its points are for the program's probe.
    _refresh_tab(Tab::Elements);
    // What is drawn is what the canvas notes as shown: gathered once.
    OverviewShown shown = overview_shown(*this);
    // The xrays flag is not part of OverviewShown. The title suffix, which changes with the probe,
    // is what tells the same points under another probe apart.
    draw_sld_plot(_show_canvas(DrawingKind::Overview), {
                               .elements = shown.elements,
                               .selection = shown.selection,
                               .search_hits = shown.search_hits,
                               .compounds = shown.compounds,
                               .scans = shown.scans,
                               .xrays = probe_.is_xray(),
                           });
    // The overview drawn at start-up is kept by the first tab switches too.
    canvas->set_shown(DrawingKind::Overview, std::move(shown));
}

// The result is tested again although _redraw has done so, because it is dereferenced here and the
// method may be called on its own.
void MainWindow::_draw_contrast_plot() {
    if (contrast_tab->match_result())
        draw_contrast_plot(_show_canvas(DrawingKind::Contrast), *contrast_tab->match_result(), _drag);
}

// Passes on the same _drag that _draw_contrast_plot hands to its drawing, and does not read the
// panel's result.
void MainWindow::_update_drag_match() { update_drag_match(_show_canvas(DrawingKind::Contrast), _drag); }

void MainWindow::_draw_bilayer_plot() {
    if (bilayer_tab->bilayer_result())
        draw_pair_bar_plot(_show_canvas(DrawingKind::PairBars), PairBarRecord::from(*bilayer_tab->bilayer_result()),
                           QStringLiteral("Bilayer SLD Contrast"));
}

void MainWindow::_draw_blend_plot() {
    if (blend_tab->blend_result())
        draw_pair_bar_plot(_show_canvas(DrawingKind::PairBars), PairBarRecord::from(*blend_tab->blend_result()),
                           QStringLiteral("Blend Explorer: Slider-Driven Contrast"));
}

// Chooses between note and map by the same test, in the same order, as _redraw. The two have to
// agree: otherwise _redraw would record the note as shown on a canvas that holds the map, and
// would then keep the wrong drawing.
void MainWindow::_draw_spin_contrast_plot() {
    if (probe_.is_xray()) {
        draw_note(_show_canvas(DrawingKind::SpinMap, true), DrawingKind::SpinMap, QStringLiteral("Spin contrast map (neutrons only)"),
                  QStringLiteral("Spin channels exist for neutrons only.\n"
                                 "Choose Neutrons in the toolbar to see the spin contrast map."));
        return;
    }
    if (spin_contrast_tab->pair_data())
        draw_spin_contrast_plot(_show_canvas(DrawingKind::SpinMap), *spin_contrast_tab->pair_data());
}

void MainWindow::_draw_biomolecule_plot() {
    if (!biomolecule_tab->biomolecule_record()) return;
    // The percentage belongs to the panel: the callback hands a new one to set_percent instead of
    // storing it here. It captures this window, so it must not be called after the window is gone.
    draw_biomolecule_plot(_show_canvas(DrawingKind::Biomolecule), *biomolecule_tab->biomolecule_record(),
                          _biomolecule_drag, [this](double percent) { biomolecule_tab->set_percent(percent); });
}

void MainWindow::_draw_reflectivity_plot() {
    if (reflectivity_tab->reflectivity_record())
        draw_reflectivity_plot(_show_canvas(DrawingKind::Reflectivity), *reflectivity_tab->reflectivity_record());
}

void MainWindow::_show_biomolecule_percent(double percent) {
    // Looked up directly rather than through _show_canvas, so a change of percentage neither
    // brings up a canvas nor starts a drawing. The entry may be null. On another tab nothing
    // moves; _redraw applies the record's percentage when the biomolecule tab is drawn again.
    PlotCanvas* drawn = canvases_[static_cast<std::size_t>(DrawingKind::Biomolecule)];
    if (drawn && current_tab() == Tab::Biomolecules) show_biomolecule_percent(*drawn, _biomolecule_drag, percent);
}

void MainWindow::_draw_transmission_plot() {
    if (transmission_tab->transmission_record())
        draw_transmission_plot(_show_canvas(DrawingKind::Transmission), *transmission_tab->transmission_record());
}

QMap<QString, QColor> MainWindow::_plot_theme_colors() const { return PlotCanvas::theme_colors(); }
void MainWindow::_apply_plot_theme() { canvas->apply_theme(); }
// Begins a drawing on the overview's canvas and returns what begin_drawing gives, the colours by
// name.
QMap<QString, QColor> MainWindow::_reset_plot() {
    return _show_canvas(DrawingKind::Overview).begin_drawing(DrawingKind::Overview);
}
void MainWindow::_finish_drawing() { canvas->finish_drawing(); }
void MainWindow::_fit_view() { canvas->fit_view(); }

// Returns a function that builds the table, or an empty one when the tab has nothing to export.
// The caller can thus ask whether there is data without building it. The function reads the panel
// when it is called, not when it is made, so it has to be used while the result tested here is
// still present.
std::function<CsvTable()> MainWindow::_current_data_source() const {
    switch (current_tab()) {
    case Tab::Elements:
        // Either part is enough: with no computable compound but one element selected, there is
        // still a table to save.
        if (computable(elements_tab->compound_points()).isEmpty() && !elements_tab->current_plot_selection()) break;
        return [this] {
            return elements_table(computable(elements_tab->compound_points()), elements_tab->current_plot_selection());
        };
    case Tab::CompositionScan:
        // The same filter is used in the test and in the table, so scans that belong to another
        // probe neither enable the export nor appear in it.
        if (computable(comp_scan_tab->scan_curves()).isEmpty()) break;
        return [this] { return scan_table(computable(comp_scan_tab->scan_curves())); };
    case Tab::Search:
        if (search_tab->matched_symbols().isEmpty()) break;
        // The hits are bare symbols; element_points, built for the program's probe, is passed
        // along with them.
        return [this] { return search_table(search_tab->matched_symbols(), element_points); };
    case Tab::ElementPairs:
        if (bilayer_ranking_tab->element_pair_rows().empty()) break;
        return [this] { return element_pairs_table(bilayer_ranking_tab->element_pair_rows()); };
    case Tab::Bilayer:
        if (!bilayer_tab->bilayer_result()) break;
        return [this] { return bilayer_table(*bilayer_tab->bilayer_result()); };
    case Tab::ContrastMatch:
        if (!contrast_tab->match_result()) break;
        return [this] { return contrast_table(*contrast_tab->match_result()); };
    case Tab::BlendExplorer:
        if (!blend_tab->blend_result()) break;
        return [this] { return blend_table(*blend_tab->blend_result()); };
    case Tab::SpinContrast:
        if (!spin_contrast_tab->pair_data()) break;
        return [this] { return spin_table(*spin_contrast_tab->pair_data()); };
    case Tab::Transmission:
        if (!transmission_tab->transmission_record()) break;
        return [this] { return transmission_table(*transmission_tab->transmission_record()); };
    case Tab::Biomolecules:
        if (!biomolecule_tab->biomolecule_record()) break;
        return [this] { return biomolecule_table(*biomolecule_tab->biomolecule_record()); };
    case Tab::Reflectivity:
        if (!reflectivity_tab->reflectivity_record()) break;
        return [this] { return reflectivity_table(*reflectivity_tab->reflectivity_record()); };
    }
    // Each case without data breaks to here. The empty function tests as false, which is what both
    // users of this method check.
    return {};
}

std::optional<CsvTable> MainWindow::_current_data_table() const {
    const auto source = _current_data_source();
    // Calling an empty std::function throws, so the test has to come before the call.
    if (!source) return std::nullopt;
    return source();
}

// Describes how the current tab's result came about, as lines of text: first its input widgets in
// the order of the focus chain, then the densities with their sources. A panel's focus chain thus
// also decides what is recorded and in which order.
QStringList MainWindow::_current_inputs() const {
    QList<QWidget*> chain;
    switch (current_tab()) {
    case Tab::Elements: chain = elements_tab->focus_chain(); break;
    case Tab::CompositionScan: chain = comp_scan_tab->focus_chain(); break;
    case Tab::Search: chain = search_tab->focus_chain(); break;
    case Tab::ElementPairs: chain = bilayer_ranking_tab->focus_chain(); break;
    case Tab::Bilayer: chain = bilayer_tab->focus_chain(); break;
    case Tab::ContrastMatch: chain = contrast_tab->focus_chain(); break;
    case Tab::BlendExplorer: chain = blend_tab->focus_chain(); break;
    case Tab::SpinContrast: chain = spin_contrast_tab->focus_chain(); break;
    case Tab::Transmission: chain = transmission_tab->focus_chain(); break;
    case Tab::Biomolecules: chain = biomolecule_tab->focus_chain(); break;
    case Tab::Reflectivity: chain = reflectivity_tab->focus_chain(); break;
    }
    QStringList lines;
    for (QWidget* widget : chain) {
        QString value;
        // Only these five widget types give a line. An input of another type added to a focus
        // chain, such as a QDoubleSpinBox, which is not a QSpinBox, is skipped until it has a
        // branch of its own.
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            value = edit->text();
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            value = combo->currentText();
        else if (auto* spin = qobject_cast<QSpinBox*>(widget))
            value = QString::number(spin->value());
        else if (auto* slider = qobject_cast<QSlider*>(widget))
            value = QString::number(slider->value());
        else if (auto* check = qobject_cast<QCheckBox*>(widget))
            value = check->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        else
            continue;   // buttons
        // The object name is the label, so an input needs one to be recognisable: a ticked box
        // named "mixed" gives "input mixed: on".
        lines.append(QStringLiteral("input ") + widget->objectName() + QStringLiteral(": ") + value);
    }
    // The densities used, at full precision and with their sources: those of
    // the result where it keeps them, else those the density fields hold.
    const auto name = [](const std::string& formula) { return QStringLiteral(" (") + to_qstring(formula) + QLatin1Char(')'); };
    // Both the tab and its result are required. A contrast or blend tab that has computed nothing
    // falls through to the last branch, which reads the density fields instead.
    if (current_tab() == Tab::ContrastMatch && contrast_tab->match_result()) {
        const contrast::ContrastMatchResult& r = *contrast_tab->match_result();
        lines << density_provenance_line(QStringLiteral("A") + name(r.a_formula), r.a_density)
              << density_provenance_line(QStringLiteral("B") + name(r.b_formula), r.b_density)
              << density_provenance_line(QStringLiteral("additive A") + name(r.add_a_formula), r.add_a_density)
              << density_provenance_line(QStringLiteral("additive B") + name(r.add_b_formula), r.add_b_density);
    } else if (current_tab() == Tab::BlendExplorer && blend_tab->blend_result()) {
        // The blend result keeps bulk densities, hence "in bulk" in each label, which the contrast
        // lines do not have.
        const blend::BlendResult& r = *blend_tab->blend_result();
        lines << density_provenance_line(QStringLiteral("A") + name(r.a_formula) + QStringLiteral(" in bulk"), r.a_bulk_density)
              << density_provenance_line(QStringLiteral("B") + name(r.b_formula) + QStringLiteral(" in bulk"), r.b_bulk_density)
              << density_provenance_line(QStringLiteral("additive A") + name(r.add_a_formula) + QStringLiteral(" in bulk"),
                                         r.add_a_bulk_density)
              << density_provenance_line(QStringLiteral("additive B") + name(r.add_b_formula) + QStringLiteral(" in bulk"),
                                         r.add_b_bulk_density);
    } else if (current_tab() == Tab::Biomolecules) {
        // This panel and the reflectivity panel write their own lines, so they are asked whether
        // or not they hold a result.
        for (const QString& line : biomolecule_tab->provenance_lines()) lines << line;
    } else if (current_tab() == Tab::Reflectivity) {
        for (const QString& line : reflectivity_tab->provenance_lines()) lines << line;
    } else {
        // Blank fields are passed over before any reading. A typed density gets no line here,
        // because its text is already among the input lines above; what is added are densities
        // from another source, at full precision.
        for (QWidget* widget : chain)
            if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && !edit->text().trimmed().isEmpty())
                if (const auto density = read_density_field(edit);
                    density && density->source != physics::DensitySource::typed)
                    lines << density_provenance_line(edit->objectName(), *density);
    }
    return lines;
}

void MainWindow::_update_export_data_action() {
    // The function is only tested for being empty, not called, so no table is built during a
    // redraw.
    const bool available = static_cast<bool>(_current_data_source());
    // Touching the action re-lays the toolbar out: only when the state changes.
    if (available == export_data_action->isEnabled() && !export_data_action->toolTip().isEmpty()) return;
    // The tooltip is part of the test above for the sake of the first call: the action may already
    // have the right enabled state but no tooltip yet, and then it still has to pass through here.
    export_data_action->setEnabled(available);
    export_data_action->setToolTip(available ? QStringLiteral("Save what this tab computed as a CSV table")
                                             : QStringLiteral("Nothing to export yet: this tab has computed nothing"));
}
