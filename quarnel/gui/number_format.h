#pragma once
// Number formats of the panels' texts and the rule for reading numbers from
// text fields.
#include <QString>

#include <optional>

#include "quarnel/core/numeric_text.h"
#include "quarnel/core/probe.h"

// fixed n: fixed-point with exactly n decimals; a value that rounds to zero
// has no sign ("0.0000", never "-0.0000"); from 1e16 on in magnitude,
// scientific notation with n decimals ("1.0000e+300").
QString format_fixed(double value, int decimals);
// signed fixed 4: as fixed 4 with "+" before non-negative values (and zero).
QString format_signed_fixed4(double value);
// general 4: like printf("%.4g"), but zero is "0" also when negative.
QString format_general4(double value);
// shortest text: shortest round-trip decimal; integral values keep ".0";
// exponent form (1e+30, 1e-05) below 1e-4 and from 1e16 on; zero is "0.0"
// whatever its sign.
QString format_shortest(double value);
// right n / left n: padded with blanks to at least n characters, never cut.
QString align_right(const QString& text, int width);
// " at λ = 5 Å" for a neutron wavelength other than the default 1.798 Å, where
// titles and reports name it; empty at the default.
QString at_wavelength(double wavelength);
// What titles and reports add for a probe: at_wavelength for neutrons,
// " for X-rays at 8.042 keV" for X-rays (never empty).
QString at_probe(const physics::Probe& probe);
// The probe in words for exported files: "neutrons, λ = 1.798 Å",
// "X-rays, 8.0415 keV (λ = 1.5418 Å)".
QString probe_text(const physics::Probe& probe);
// An X-ray energy (keV) as the program shows it: four significant digits, or
// more where needed to tell lines apart ("8.0415").
QString energy_text(double energy_keV);
QString align_left(const QString& text, int width);

// The number in a text field, or no value (see physics::parse_real).
std::optional<double> read_number(const QString& text);
// A density or moment as the panels take it: a number that is finite, or no
// value. Infinity and NaN read as numbers but would turn every SLD into garbage.
std::optional<double> read_finite_number(const QString& text);
// The number in a text field when it is finite and within the quantity's
// limit, else no value and the command line's reason for the refusal (see
// physics::checked_number).
std::optional<double> read_checked_number(const QString& text, const physics::Quantity& quantity, QString& reason);
// The integer in a text field, or no value (see physics::parse_integer).
std::optional<long long> read_integer(const QString& text);
