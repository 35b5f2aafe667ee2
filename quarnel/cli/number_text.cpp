#include "quarnel/cli/number_text.h"

#include <charconv>

namespace cli {

char* write_number(char* first, double value) {
    // General format with 10 significant digits is "%.10g", without the
    // locale lookup and format parsing of printf.
    return std::to_chars(first, first + kNumberTextMax, value, std::chars_format::general, 10).ptr;
}

std::string number_text(double value) {
    char buffer[kNumberTextMax];
    return std::string(buffer, write_number(buffer, value));
}

}  // namespace cli
