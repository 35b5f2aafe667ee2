#include "quarnel/cli/number_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace cli {

namespace {

constexpr int kPrecision = 10;

// "%.10g" from the exactly rounded decimal expansion: right for every value,
// but several times slower than the path below.
char* write_number_exact(char* first, double value) {
    return std::to_chars(first, first + kNumberTextMax, value, std::chars_format::general, kPrecision).ptr;
}

// Powers of ten that a double holds exactly: up to 10^22.
constexpr int kMaxExactPower = 22;
constexpr auto kPowersOfTen = [] {
    struct Table {
        double value[kMaxExactPower + 1];
    } table{};
    double power = 1.0;
    for (int k = 0; k <= kMaxExactPower; ++k, power *= 10.0) table.value[k] = power;
    return table;
}();

// The ten significant digits of a positive normal value and the decimal
// exponent of the first one, or false when this path cannot be sure of the
// rounding.
//
// The value is scaled into [10^9, 10^10) with one multiplication or division
// by an exact power of ten, so the scaled value is off by at most half an ulp
// of 2^34, below 10^-6. Its rounding to an integer is therefore certain unless
// the fraction lies within 10^-5 of one half; those rare values, and values
// too large or too small for an exact power, take the exact path.
bool ten_digits(double magnitude, std::uint64_t& digits, int& exponent) {
    // Estimate from the binary exponent (value in [2^b, 2^(b+1))), off by at most one.
    const int binary_exponent = static_cast<int>(std::bit_cast<std::uint64_t>(magnitude) >> 52) - 1023;
    // 78913 / 2^18 is log10(2) to six digits; the shift rounds down.
    exponent = (binary_exponent * 78913) >> 18;
    double scaled = 0.0;
    for (int attempt = 0;; ++attempt) {
        const int k = kPrecision - 1 - exponent;
        if (k > kMaxExactPower || k < -kMaxExactPower || attempt == 3) return false;
        scaled = k >= 0 ? magnitude * kPowersOfTen.value[k] : magnitude / kPowersOfTen.value[-k];
        if (scaled < 1e9)
            --exponent;
        else if (scaled >= 1e10)
            ++exponent;
        else
            break;
    }
    const auto whole = static_cast<std::uint64_t>(scaled);
    const double fraction = scaled - static_cast<double>(whole);
    if (fraction > 0.5 - 1e-5 && fraction < 0.5 + 1e-5) return false;
    digits = whole + (fraction > 0.5 ? 1 : 0);
    if (digits == 10'000'000'000ULL) {
        digits = 1'000'000'000ULL;
        ++exponent;
    }
    return true;
}

}  // namespace

char* write_number(char* first, double value) {
    const double magnitude = std::fabs(value);
    std::uint64_t number = 0;
    int exponent = 0;
    if (!std::isnormal(magnitude) || !ten_digits(magnitude, number, exponent)) return write_number_exact(first, value);

    // Two halves of five digits each, in 32-bit arithmetic.
    char digits[kPrecision];
    auto high = static_cast<std::uint32_t>(number / 100'000);
    auto low = static_cast<std::uint32_t>(number % 100'000);
    for (int i = 4; i >= 0; --i, high /= 10, low /= 10) {
        digits[i] = static_cast<char>('0' + high % 10);
        digits[i + 5] = static_cast<char>('0' + low % 10);
    }
    int count = kPrecision;
    while (count > 1 && digits[count - 1] == '0') --count;

    // printf's %g: fixed notation for exponents from -4 to precision - 1,
    // scientific otherwise; no trailing zeros, no lone decimal point.
    char* out = first;
    if (std::signbit(value)) *out++ = '-';
    if (exponent < -4 || exponent >= kPrecision) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            for (int i = 1; i < count; ++i) *out++ = digits[i];
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int e = std::abs(exponent);
        if (e >= 100) *out++ = static_cast<char>('0' + e / 100);
        *out++ = static_cast<char>('0' + e / 10 % 10);
        *out++ = static_cast<char>('0' + e % 10);
    } else if (exponent >= 0) {
        for (int i = 0; i <= exponent; ++i) *out++ = i < count ? digits[i] : '0';
        if (count > exponent + 1) {
            *out++ = '.';
            for (int i = exponent + 1; i < count; ++i) *out++ = digits[i];
        }
    } else {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > exponent; --i) *out++ = '0';
        for (int i = 0; i < count; ++i) *out++ = digits[i];
    }
    return out;
}

std::string number_text(double value) {
    char buffer[kNumberTextMax];
    return std::string(buffer, write_number(buffer, value));
}

char* write_full_number(char* first, double value) {
    return std::to_chars(first, first + kNumberTextMax, value).ptr;
}

}  // namespace cli
