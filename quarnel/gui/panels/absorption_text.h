#pragma once
// The absorption lines of a material's result: its macroscopic cross-sections,
// 1/e penetration depth and the transmission of a slab, with a warning for
// materials rich in hydrogen.
#include <QString>
#include <QStringList>

#include <optional>

#include "quarnel/core/elements.h"
#include "quarnel/core/xray.h"

// A length given in cm as text: in cm from 1 cm on, in mm below ("2.5 cm",
// "0.4 mm"), general 4 digits.
QString depth_text(double cm);

// An X-ray length given in cm as text: in µm below 1 mm, where most of them
// lie ("70.2 µm"), as depth_text from 1 mm on.
QString xray_length_text(double cm);

// A transmission as text, general 4 digits; one too small for a double
// (a slab that lets practically nothing through) reads "< 1e-300".
QString transmission_text(double transmission);

// Whether more than 5 % of the formula's atoms are hydrogen (H, D, T or any
// hydrogen isotope): the bound-atom cross-sections then understate the
// scattering of a liquid or soft material.
bool hydrogen_rich(const elements::ParsedFormula& formula);

// The line that says so, as the absorption lines give it.
QString hydrogen_warning();

// Σ_coh, Σ_inc and Σ_abs (1/cm), the 1/e penetration depth and the
// transmission of a slab of that thickness (cm), and the hydrogen warning when
// hydrogen_rich(formula). The scattering as formula_scattering gives it; a
// material without a penetration depth (nothing attenuates) transmits all.
// Throws physics::InputError for a thickness that physics::check_thickness refuses.
QStringList absorption_lines(const elements::Scattering& s, double thickness_cm,
                             const elements::ParsedFormula& formula);

// The X-ray lengths of a material: the 1/e photoabsorption length (from f2)
// and the 1/e attenuation length with coherent and incoherent scattering, or
// why the latter has no value at this energy; no lines for a material that
// does not attenuate.
QStringList xray_length_lines(const physics::XraySld& x);
