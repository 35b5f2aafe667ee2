#include "quarnel/gui/number_format.h"

#include "quarnel/core/constants.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>

#include "quarnel/core/numeric_text.h"

namespace {

// printf-style conversion of one double into a QString.
QString printf_double(const char* format, int precision, double value) {
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, format, precision, value);
    if (n >= 0 && n < static_cast<int>(sizeof buffer)) return QString::fromLatin1(buffer, n);
    // Very large values in fixed notation need more room than the stack buffer.
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), format, precision, value);
    big.resize(static_cast<std::size_t>(n));
    return QString::fromStdString(big);
}

}  // namespace

namespace {

// From this magnitude on, fixed notation would show digits that a double does
// not hold (and hundreds of them near its maximum): such values are written in
// scientific notation.
constexpr double kFixedLimit = 1e16;

// A text whose first character is "-" but whose digits are all zero: a value
// that rounds to zero, shown without a sign.
void drop_sign_of_zero(char* first, char*& last) {
    if (first == last || *first != '-') return;
    for (const char* c = first + 1; c != last; ++c)
        if (*c >= '1' && *c <= '9') return;
    std::copy(first + 1, last, first);
    --last;
}

}  // namespace

QString format_fixed(double value, int decimals) {
    // The same digits as printf's "%.*f" (correctly rounded, ties to even on
    // the exact binary value), several times faster: tables format thousands.
    char buffer[128];
    const bool scientific = std::isfinite(value) && std::fabs(value) >= kFixedLimit;
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   scientific ? std::chars_format::scientific : std::chars_format::fixed, decimals);
    if (ec != std::errc()) return printf_double(scientific ? "%.*e" : "%.*f", decimals, value);
    if (std::isfinite(value)) drop_sign_of_zero(buffer, end);
    return QString::fromLatin1(buffer, end - buffer);
}

QString format_signed_fixed4(double value) {
    const QString text = format_fixed(value, 4);
    return text.startsWith(QLatin1Char('-')) ? text : QLatin1Char('+') + text;
}

QString format_general4(double value) {
    // "%g" writes negative zero as "-0".
    return printf_double("%.*g", 4, value == 0.0 ? 0.0 : value);
}

QString format_shortest(double value) {
    if (std::isnan(value)) return QStringLiteral("nan");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    if (value == 0.0) return QStringLiteral("0.0");   // negative zero too

    // The shortest round-trip digits in scientific form, e.g. "-1.2345e+02".
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc()) return QString::number(value, 'g', 17);
    const std::string sci(buffer, end);

    const bool negative = sci.front() == '-';
    const std::size_t start = negative ? 1 : 0;
    const std::size_t e_pos = sci.find('e');
    std::string digits;
    for (std::size_t i = start; i < e_pos; ++i)
        if (sci[i] != '.') digits += sci[i];
    const int exponent = std::stoi(sci.substr(e_pos + 1));

    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= 16) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) out += "0";
        out += std::to_string(magnitude);
    } else if (exponent < 0) {
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        const auto int_len = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= int_len) {
            out += digits + std::string(int_len - digits.size(), '0') + ".0";
        } else {
            out += digits.substr(0, int_len) + "." + digits.substr(int_len);
        }
    }
    return QString::fromStdString(out);
}

QString align_right(const QString& text, int width) {
    return text.rightJustified(width, QLatin1Char(' '), false);
}

QString align_left(const QString& text, int width) {
    return text.leftJustified(width, QLatin1Char(' '), false);
}

std::optional<double> read_number(const QString& text) {
    return physics::parse_real(text.toStdString());
}

std::optional<double> read_finite_number(const QString& text) {
    const auto value = read_number(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::optional<double> read_checked_number(const QString& text, const physics::Quantity& quantity, QString& reason) {
    std::string why;
    const std::optional<double> value = physics::checked_number(text.toStdString(), quantity, why);
    if (!value) reason = QString::fromStdString(why);
    return value;
}

std::optional<long long> read_integer(const QString& text) {
    return physics::parse_integer(text.toStdString());
}

QString energy_text(double energy_keV) {
    return QString::number(energy_keV, 'g', 5);
}

QString at_probe(const physics::Probe& probe) {
    if (!probe.is_xray()) return at_wavelength(probe.value);
    return QStringLiteral(" for X-rays at ") + energy_text(probe.value) + QStringLiteral(" keV");
}

QString probe_text(const physics::Probe& probe) {
    if (!probe.is_xray())
        return QStringLiteral("neutrons, λ = ") + QString::number(probe.value, 'g', 10) + QStringLiteral(" Å");
    QString text = QStringLiteral("X-rays, ") + QString::number(probe.value, 'g', 10) + QStringLiteral(" keV");
    try {
        text += QStringLiteral(" (λ = ") + QString::number(probe.wavelength(), 'g', 6) + QStringLiteral(" Å)");
    } catch (const std::exception&) {
    }
    return text;
}

QString at_wavelength(double wavelength) {
    if (wavelength == physics::DEFAULT_WAVELENGTH) return QString();
    return QStringLiteral(" at \u03BB = ") + QString::number(wavelength, 'g', 10) + QStringLiteral(" \u00C5");
}
