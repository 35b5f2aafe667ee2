// STUB: replaced by the panel's implementation.
#include "quarnel/gui/panels/elements_compounds_tab.h"

ElementsCompoundsTab::ElementsCompoundsTab(QWidget* parent) : QWidget(parent) {}
void ElementsCompoundsTab::_on_element_changed(int) {}
void ElementsCompoundsTab::_on_isotope_changed(int) {}
void ElementsCompoundsTab::_on_formula_changed(const QString&) {}
void ElementsCompoundsTab::_on_formula_edit_finished() {}
void ElementsCompoundsTab::_on_calc_compound() {}
void ElementsCompoundsTab::_on_clear_compounds() {}
std::optional<PlotPoint> ElementsCompoundsTab::current_plot_selection() const { return std::nullopt; }
void ElementsCompoundsTab::init_selection() {}
void ElementsCompoundsTab::_populate_isotopes(const elements::Element&) {}
