/*
 * Turns text typed by a user into numbers, and numbers back into short text. The readers put an
 * ASCII minus for the typographic one, trim blanks, take the sign off and collect digits without
 * their underscores into a plain literal, which std::from_chars then converts. Text that is not
 * wholly a number gives no value. checked_number builds on parse_real by adding a finiteness and
 * range test and a message for the user. No state is kept between calls.
 */
#include "quarnel/core/numeric_text.h"

#include "quarnel/core/echo_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>

namespace physics {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only text is lowered, so word must be given in lower case.
bool equals_ignoring_case(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lower(text[i]) != word[i]) return false;
    return true;
}

// Reads digits with single underscores between them, starting at pos. Appends
// the digits to out and returns the number read, or -1 when an underscore is
// misplaced (first, last or doubled).
int read_digit_run(std::string_view text, std::size_t& pos, std::string& out) {
    int count = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (is_digit(c)) {
            out.push_back(c);
            ++count;
            ++pos;
        } else if (c == '_') {
            // An underscore needs a digit on both sides: "1_000" gives 1000 and a count of 4,
            // while "_1", "1_" and "1__0" give -1. Digits read before the failure stay in out.
            if (count == 0 || pos + 1 >= text.size() || !is_digit(text[pos + 1])) return -1;
            ++pos;
        } else {
            break;
        }
    }
    return count;
}

// The typographic minus sign U+2212 in UTF-8.
constexpr std::string_view kTypographicMinus = "\xE2\x88\x92";

// The text with every typographic minus sign replaced by "-", in storage when
// there is one; otherwise the text itself.
std::string_view with_ascii_minus(std::string_view text, std::string& storage) {
    // The result views either text or storage, so both must outlive it.
    if (text.find(kTypographicMinus) == std::string_view::npos) return text;
    storage.clear();
    for (std::size_t pos = 0; pos < text.size();) {
        if (text.substr(pos, kTypographicMinus.size()) == kTypographicMinus) {
            storage.push_back('-');
            pos += kTypographicMinus.size();
        } else {
            storage.push_back(text[pos++]);
        }
    }
    return storage;
}

}  // namespace

std::string_view expected_text(Limit limit) {
    switch (limit) {
    case Limit::at_least_zero: return "a number of 0 or more";
    case Limit::above_zero: return "a number above 0";
    case Limit::none: break;
    }
    return "a number";
}

namespace {

bool within(double value, Limit limit) {
    switch (limit) {
    case Limit::at_least_zero: return value >= 0.0;
    case Limit::above_zero: return value > 0.0;
    case Limit::none: break;
    }
    return true;
}

}  // namespace

// Returns a view into the caller's text, empty when the text is all blanks.
std::string_view trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_space(text[begin])) ++begin;
    while (end > begin && is_space(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Expects an unsigned literal without underscores, as parse_real builds it: the out-of-range scan
// below starts at a digit or point and would take a leading minus for a zero mantissa. Characters
// after the number are not reported.
double decimal_literal_value(std::string_view literal) {
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), value,
                                           std::chars_format::general);
    if (ec == std::errc()) return value;
    // On an error from_chars leaves value untouched, so its 0.0 says nothing about the size of the
    // number.
    if (ec != std::errc::result_out_of_range) return std::numeric_limits<double>::quiet_NaN();

    // Out of range: decide between overflow and underflow from the decimal
    // exponent of the first significant digit.
    long long lead = 0;          // exponent of the first non-zero mantissa digit
    bool found = false;
    long long int_digits = 0;
    std::size_t pos = 0;
    while (pos < literal.size() && is_digit(literal[pos])) {
        if (!found && literal[pos] != '0') {
            found = true;
            lead = -int_digits;  // corrected by the total integer digits below
        }
        ++int_digits;
        ++pos;
    }
    // For "0012" the first non-zero digit has two digits before it and four are counted, so lead
    // is -2 + 4 - 1 = 1, the power of ten of 12.
    if (found) lead += int_digits - 1;
    if (pos < literal.size() && literal[pos] == '.') {
        ++pos;
        long long frac_index = 0;
        while (pos < literal.size() && is_digit(literal[pos])) {
            ++frac_index;
            if (!found && literal[pos] != '0') {
                found = true;
                lead = -frac_index;
            }
            ++pos;
        }
    }
    if (!found) return 0.0;
    long long exponent = 0;
    bool negative_exponent = false;
    if (pos < literal.size() && (literal[pos] == 'e' || literal[pos] == 'E')) {
        ++pos;
        if (pos < literal.size() && (literal[pos] == '+' || literal[pos] == '-')) {
            negative_exponent = literal[pos] == '-';
            ++pos;
        }
        while (pos < literal.size() && is_digit(literal[pos])) {
            // Stops growing after about ten digits, so that a very long exponent cannot overflow
            // long long; its sign and rough size are enough here.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (literal[pos] - '0');
            ++pos;
        }
    }
    if (negative_exponent) exponent = -exponent;
    // A value out of double's range is far from 1, so the sign of the decimal exponent decides:
    // "0.001e400" has lead -3 and total 397, giving infinity; "1e-400" gives 0.
    return exponent + lead > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// Infinity and NaN are valid results here, from the words or from overflow, so a caller that needs
// a finite number must test for it, as checked_number does.
std::optional<double> parse_real(std::string_view text) {
    std::string storage;
    const std::string_view t = trimmed(with_ascii_minus(text, storage));
    if (t.empty()) return std::nullopt;

    std::size_t pos = 0;
    bool negative = false;
    if (t[0] == '+' || t[0] == '-') {
        negative = t[0] == '-';
        ++pos;
    }
    const std::string_view rest = t.substr(pos);
    if (equals_ignoring_case(rest, "inf") || equals_ignoring_case(rest, "infinity"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (equals_ignoring_case(rest, "nan"))
        return negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();

    std::string literal;
    literal.reserve(t.size());
    const int int_digits = read_digit_run(t, pos, literal);
    if (int_digits < 0) return std::nullopt;
    int frac_digits = 0;
    if (pos < t.size() && t[pos] == '.') {
        literal.push_back('.');
        ++pos;
        // An underscore may not follow the decimal point directly.
        if (pos < t.size() && t[pos] == '_') return std::nullopt;
        frac_digits = read_digit_run(t, pos, literal);
        if (frac_digits < 0) return std::nullopt;
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, "." does not.
    if (int_digits + frac_digits == 0) return std::nullopt;
    if (pos < t.size() && (t[pos] == 'e' || t[pos] == 'E')) {
        literal.push_back('e');
        ++pos;
        if (pos < t.size() && (t[pos] == '+' || t[pos] == '-')) literal.push_back(t[pos++]);
        if (pos < t.size() && t[pos] == '_') return std::nullopt;
        // Refuses a missing exponent (0 digits, "1e+") as well as a misplaced underscore (-1).
        if (read_digit_run(t, pos, literal) <= 0) return std::nullopt;
    }
    if (pos != t.size()) return std::nullopt;

    const double value = decimal_literal_value(literal);
    // Applying the sign last keeps it on zero and infinity: "-0" gives -0.0 and "-1e400" minus
    // infinity.
    return negative ? -value : value;
}

// Takes whole digits only: "1_000" is 1000, but "1.0" and "1e3" give no value.
std::optional<long long> parse_integer(std::string_view text) {
    std::string storage;
    const std::string_view t = trimmed(with_ascii_minus(text, storage));
    if (t.empty()) return std::nullopt;
    std::size_t pos = 0;
    bool negative = false;
    if (t[0] == '+' || t[0] == '-') {
        negative = t[0] == '-';
        ++pos;
    }
    std::string digits;
    // The minus is converted with the digits because the lowest long long has no positive
    // counterpart to negate. A plus is dropped, since from_chars does not accept one.
    if (negative) digits.push_back('-');
    if (read_digit_run(t, pos, digits) <= 0 || pos != t.size()) return std::nullopt;
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc()) return std::nullopt;  // beyond the range of long long
    return value;
}

std::optional<double> checked_number(std::string_view text, const Quantity& quantity, std::string& reason) {
    const std::optional<double> value = parse_real(text);
    // The finiteness test is needed even with a lower limit, as infinity would pass within. An
    // underflow to 0 passes at_least_zero but not above_zero.
    if (value && std::isfinite(*value) && within(*value, quantity.limit)) return value;
    // Written only on failure, so reason keeps its earlier content when a value is returned.
    reason = "Invalid " + std::string(quantity.name) + " " + quoted(text) + ": expected " +
             std::string(expected_text(quantity.limit));
    return std::nullopt;
}

// Ten significant digits, for reading rather than exact round trips: 1/3 becomes 0.3333333333. The
// longest result, such as -1.234567891e+308, fits the buffer easily.
std::string number_text(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

}  // namespace physics
