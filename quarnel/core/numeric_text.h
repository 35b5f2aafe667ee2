#pragma once
// Reading numbers typed into text fields.
//
// A real is, after white space at both ends is removed, a decimal literal
// (optional sign, digits with an optional decimal point, optional exponent) or
// one of the words inf, infinity, nan in any letter case with an optional sign.
// Single underscores between digits are allowed and ignored. An integer is an
// optional sign and decimal digits (single underscores between digits allowed).
// An empty or blank text is never a number. The typographic minus sign (U+2212,
// as the program's own placeholders show it and as it is copied from them)
// reads as "-" wherever a sign may stand. Any other character makes the text
// not a number.
//
// The limits of the program's typed quantities, and the one-line reason given
// for a text outside them, are the same on the command line and in the window:
// both read through checked_number.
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

// What a typed quantity may be besides a finite number.
enum class Limit {
    none,            // any finite number
    at_least_zero,   // a finite number of 0 or more
    above_zero,      // a finite number above 0
};

// A typed quantity: its name as messages say it ("density") and its limit.
struct Quantity {
    std::string_view name;
    Limit limit = Limit::none;
};

inline constexpr Quantity DENSITY{"density", Limit::at_least_zero};       // g/cm³
inline constexpr Quantity MOMENT{"moment", Limit::none};                  // Bohr magnetons
inline constexpr Quantity WAVELENGTH{"wavelength", Limit::above_zero};    // Å
inline constexpr Quantity ENERGY{"energy", Limit::above_zero};
inline constexpr Quantity THICKNESS{"thickness", Limit::above_zero};

// What a limit asks for, as the messages say it: "a number of 0 or more".
std::string_view expected_text(Limit limit);

// The number in text when it is finite and within the quantity's limit.
// Otherwise no value, and reason holds the one-line reason, quoting the text:
// "Invalid density '-1': expected a number of 0 or more".
std::optional<double> checked_number(std::string_view text, const Quantity& quantity, std::string& reason);

// Text with ASCII white space removed at both ends.
std::string_view trimmed(std::string_view text);
// A number as the messages quote it: printf's "%.10g".
std::string number_text(double value);

}  // namespace physics
