#pragma once
// Reading numbers typed into text fields.
//
// A real is, after white space at both ends is removed, a decimal literal
// (optional sign, digits with an optional decimal point, optional exponent) or
// one of the words inf, infinity, nan in any letter case with an optional sign.
// Single underscores between digits are allowed and ignored. An integer is an
// optional sign and decimal digits (single underscores between digits allowed).
// An empty or blank text is never a number. Any other character, including the
// typographic minus sign, makes the text not a number.
#include <optional>
#include <string>
#include <string_view>

namespace physics {

std::optional<double> parse_real(std::string_view text);
std::optional<long long> parse_integer(std::string_view text);

// Value of an unsigned decimal literal without underscores: digits with an
// optional decimal point and an optional exponent ("12", "0.5", ".5", "2.",
// "1e-3", "4E+2"). The caller checks the form. A value too large for a double
// gives infinity, one too small gives 0.
double decimal_literal_value(std::string_view literal);

// Text with ASCII white space removed at both ends.
std::string_view trimmed(std::string_view text);
// A number as the messages quote it: printf's "%.10g".
std::string number_text(double value);

}  // namespace physics
