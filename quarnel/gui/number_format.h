#pragma once
// Number formats of the panels' texts and the rule for reading numbers from
// text fields.
#include <QString>

#include <optional>

// fixed n: fixed-point with exactly n decimals, "-" also for negative zero.
QString format_fixed(double value, int decimals);
// signed fixed 4: as fixed 4 with "+" before non-negative values.
QString format_signed_fixed4(double value);
// general 4: like printf("%.4g").
QString format_general4(double value);
// shortest text: shortest round-trip decimal; integral values keep ".0";
// exponent form (1e+30, 1e-05) below 1e-4 and from 1e16 on.
QString format_shortest(double value);
// right n / left n: padded with blanks to at least n characters, never cut.
QString align_right(const QString& text, int width);
// " at λ = 5 Å" for a neutron wavelength other than the default 1.798 Å, where
// titles and reports name it; empty at the default.
QString at_wavelength(double wavelength);
QString align_left(const QString& text, int width);

// The number in a text field, or no value (see physics::parse_real).
std::optional<double> read_number(const QString& text);
// A density or moment as the panels take it: a number that is finite, or no
// value. Infinity and NaN read as numbers but would turn every SLD into garbage.
std::optional<double> read_finite_number(const QString& text);
// The integer in a text field, or no value (see physics::parse_integer).
std::optional<long long> read_integer(const QString& text);
