#pragma once
// How messages show text that the user gave (a formula, a density, an option's
// value, a batch line): every message stays one line of readable UTF-8 however
// hostile the input (a NUL no longer ends it), and an echo never grows with
// the input.
#include <cstddef>
#include <string>
#include <string_view>

namespace physics {

// The longest echo, in characters of the input; a longer text is cut there
// and ends with "…".
inline constexpr std::size_t kEchoCharacters = 80;

// Text as shown in a message: '\n', '\r', '\t' and NUL as "\n", "\r", "\t" and
// "\0", every other control character (C0, DEL, C1) and every byte that is not
// part of valid UTF-8 as "\xHH"; cut after kEchoCharacters characters with
// "…". A UTF-8 character is never split.
std::string echo(std::string_view text);

// echo(text) in single quotes: Invalid density 'abc'.
std::string quoted(std::string_view text);

// Text escaped as by echo, not cut: for a part of the input that the caller
// has already shortened, or a whole message.
std::string escaped(std::string_view text);

// Length of the valid UTF-8 sequence at the start of text, or 0 when it is not
// one (stray continuation byte, overlong form, surrogate, beyond U+10FFFF,
// truncated). text is not empty.
std::size_t utf8_sequence_length(std::string_view text);

}  // namespace physics
