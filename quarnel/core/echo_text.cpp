/*
 * Turns arbitrary bytes into printable text by taking one character at a time from the front of
 * the input. The public forms share one loop and differ only in the length limit and the quotes,
 * while utf8_sequence_length decides which bytes may pass unchanged.
 */
#include "quarnel/core/echo_text.h"

#include <cstdint>

namespace physics {

namespace {

constexpr std::string_view kEllipsis = "\u2026";

void append_hex_byte(std::string& out, char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    // char may be signed, so without the cast a byte such as 0xE9 could give a negative index; it
    // is written as \xe9.
    const auto byte = static_cast<std::uint8_t>(c);
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

// Appends the character at the start of text, escaped where it is a control
// character or not UTF-8, and returns how many bytes it took.
std::size_t append_character(std::string& out, std::string_view text) {
    switch (text.front()) {
        case '\n': out += "\\n"; return 1;
        case '\r': out += "\\r"; return 1;
        case '\t': out += "\\t"; return 1;
        case '\0': out += "\\0"; return 1;
        default: break;
    }
    const auto lead = static_cast<std::uint8_t>(text.front());
    const std::size_t length = utf8_sequence_length(text);
    // An invalid sequence gives up only its first byte, so scanning resumes at the next one: the
    // bytes C3 28 become \xc3 followed by an opening parenthesis.
    if (lead < 0x20 || lead == 0x7F || length == 0) {
        append_hex_byte(out, text.front());
        return 1;
    }
    // U+0080 to U+009F, the C1 controls: C2 80 to C2 9F.
    if (lead == 0xC2 && static_cast<std::uint8_t>(text[1]) < 0xA0) {
        append_hex_byte(out, text[0]);
        append_hex_byte(out, text[1]);
        return 2;
    }
    out.append(text.substr(0, length));
    return length;
}

std::string escaped_characters(std::string_view text, std::size_t max_characters) {
    std::string out;
    out.reserve(text.size() < max_characters ? text.size() : max_characters);
    for (std::size_t characters = 0; !text.empty(); ++characters) {
        // Tested only while text remains, so input of exactly max_characters gets no ellipsis. The
        // count is of input characters; escapes can make the output longer.
        if (characters == max_characters) {
            out += kEllipsis;
            break;
        }
        text.remove_prefix(append_character(out, text));
    }
    return out;
}

}  // namespace

std::string echo(std::string_view text) { return escaped_characters(text, kEchoCharacters); }

std::string quoted(std::string_view text) { return "'" + echo(text) + "'"; }

std::string escaped(std::string_view text) { return escaped_characters(text, std::string_view::npos); }

std::size_t utf8_sequence_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    // Bounds of the second byte, narrowed below for four lead bytes. E0 80 80 is refused because
    // 80 is below A0: it would be an overlong form of U+0000.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads of the later bytes, which would otherwise run past the end of a
    // truncated sequence.
    if (text.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

}  // namespace physics
