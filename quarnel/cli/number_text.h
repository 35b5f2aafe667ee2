#pragma once
// How quarnel-sld writes a number: printf's "%.10g", in the C locale.
#include <cstddef>
#include <string>

namespace cli {

// Room that write_number may use, terminating zero not included.
inline constexpr std::size_t kNumberTextMax = 32;

// Writes value at first (at least kNumberTextMax bytes of room) and returns the
// end of the text; no terminating zero.
char* write_number(char* first, double value);

std::string number_text(double value);

// The shortest text that reads back to the same double ("0.1", "9.359019599e-05"
// with every digit it needs): for outputs whose numbers feed other programs
// at full precision. At most kNumberTextMax bytes, no terminating zero.
char* write_full_number(char* first, double value);

}  // namespace cli
