#include "quarnel/cli/batch_format.h"

#include <cstdint>

namespace cli {

namespace {

constexpr std::string_view kCsvHeader =
    "formula,density_g_cm^-3,moment_muB,re_sld_1e-6_A^-2,im_sld_1e-6_A^-2,incoh_sld_1e-6_A^-2,"
    "mag_sld_1e-6_A^-2,error\r\n";

void write_tsv(OutputBuffer& out, const BatchLine& line, const MaterialSld& result) {
    out.append(line.text);
    out.append('\t');
    if (result.sld) {
        out.append_number(result.sld->real);
        out.append('\t');
        out.append_number(result.sld->imag);
        out.append('\t');
        out.append_number(result.sld->incoh);
        out.append('\t');
        out.append_number(result.sld->magnetic);
    } else {
        out.append(result.reason);
    }
    out.append('\n');
}

// A CSV field, quoted when it holds a comma, a quote or a line break; quotes
// inside are doubled.
void append_csv_field(OutputBuffer& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(text);
        return;
    }
    out.append('"');
    for (const char c : text) {
        if (c == '"') out.append('"');
        out.append(c);
    }
    out.append('"');
}

void write_csv(OutputBuffer& out, const BatchLine& line, const MaterialSld& result) {
    if (line.fields) {
        append_csv_field(out, line.fields->formula);
        out.append(',');
        append_csv_field(out, line.fields->density);
        out.append(',');
        if (line.fields->moment) append_csv_field(out, *line.fields->moment);
    } else {
        append_csv_field(out, line.text);
        out.append(",,");
    }
    if (result.sld) {
        for (const double value : {result.sld->real, result.sld->imag, result.sld->incoh, result.sld->magnetic}) {
            out.append(',');
            out.append_number(value);
        }
        out.append(",\r\n");
    } else {
        out.append(",,,,,");
        append_csv_field(out, result.reason);
        out.append("\r\n");
    }
}

// Length of the valid UTF-8 sequence at the start of text, or 0 when it is not
// one (stray continuation byte, overlong form, surrogate, beyond U+10FFFF,
// truncated).
std::size_t utf8_sequence_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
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
    if (text.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

// A JSON string: quotes, backslashes and control characters escaped, and each
// byte that is not part of valid UTF-8 replaced by U+FFFD.
void append_json_string(OutputBuffer& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.append('"');
    while (!text.empty()) {
        const char c = text.front();
        const auto byte = static_cast<std::uint8_t>(c);
        std::size_t length = 1;
        if (c == '"' || c == '\\') {
            out.append('\\');
            out.append(c);
        } else if (c == '\n') {
            out.append("\\n");
        } else if (c == '\r') {
            out.append("\\r");
        } else if (c == '\t') {
            out.append("\\t");
        } else if (byte < 0x20) {
            out.append("\\u00");
            out.append(kHex[byte >> 4]);
            out.append(kHex[byte & 0xF]);
        } else {
            length = utf8_sequence_length(text);
            if (length == 0) {
                out.append("\\ufffd");
                length = 1;
            } else {
                out.append(text.substr(0, length));
            }
        }
        text.remove_prefix(length);
    }
    out.append('"');
}

void write_json(OutputBuffer& out, const BatchLine& line, const MaterialSld& result) {
    out.append("{\"formula\":");
    if (line.fields) {
        append_json_string(out, line.fields->formula);
        out.append(",\"density\":");
        append_json_string(out, line.fields->density);
        out.append(",\"moment\":");
        if (line.fields->moment)
            append_json_string(out, *line.fields->moment);
        else
            out.append("null");
    } else {
        append_json_string(out, line.text);
        out.append(",\"density\":null,\"moment\":null");
    }
    if (result.sld) {
        out.append(",\"real\":");
        out.append_number(result.sld->real);
        out.append(",\"imaginary\":");
        out.append_number(result.sld->imag);
        out.append(",\"incoherent\":");
        out.append_number(result.sld->incoh);
        out.append(",\"magnetic\":");
        out.append_number(result.sld->magnetic);
    } else {
        out.append(",\"error\":");
        append_json_string(out, result.reason);
    }
    out.append("}\n");
}

}  // namespace

std::optional<BatchFormat> batch_format_from_name(std::string_view text) {
    if (text == "tsv") return BatchFormat::tsv;
    if (text == "csv") return BatchFormat::csv;
    if (text == "json") return BatchFormat::json;
    return std::nullopt;
}

void write_batch_header(OutputBuffer& out, BatchFormat format) {
    if (format == BatchFormat::csv) out.append(kCsvHeader);
}

void write_batch_line(OutputBuffer& out, BatchFormat format, const BatchLine& line, const MaterialSld& result) {
    switch (format) {
        case BatchFormat::tsv: write_tsv(out, line, result); return;
        case BatchFormat::csv: write_csv(out, line, result); return;
        case BatchFormat::json: write_json(out, line, result); return;
    }
}

}  // namespace cli
