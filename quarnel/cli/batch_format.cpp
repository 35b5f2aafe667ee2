/*
 * Turns one batch line and its result into one record of TSV, CSV or JSON, appended to the
 * caller's output buffer. The two write_batch_line overloads bring the SLD and the scattering
 * result into the same Columns shape, and write_line passes it to the writer of the chosen format,
 * so the writers do not depend on which computation ran. Names and values are matched by position
 * alone: the CSV headers, the name arrays and the value lists must keep one order. Nothing is
 * remembered between calls, so the caller writes the header before the first line.
 */
#include "quarnel/cli/batch_format.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <span>

#include "quarnel/core/echo_text.h"

namespace cli {

namespace {

// Eight names for the record that write_csv builds: three input fields, one per entry of
// kSldNames, then the error.
constexpr std::string_view kCsvHeader =
    "formula,density_g_cm^-3,moment_muB,re_sld_1e-6_A^-2,im_sld_1e-6_A^-2,incoh_sld_1e-6_A^-2,"
    "mag_sld_1e-6_A^-2,error\r\n";
// Twelve names: three input fields, the eight entries of kScatteringNames, then the error.
constexpr std::string_view kScatteringCsvHeader =
    "formula,density_g_cm^-3,moment_muB,re_sld_1e-6_A^-2,im_sld_1e-6_A^-2,incoh_sld_1e-6_A^-2,"
    "coh_xs_cm^-1,abs_xs_cm^-1,incoh_xs_cm^-1,penetration_cm,transmission,error\r\n";

// The JSON names of the computed columns, in output order.
constexpr std::string_view kSldNames[] = {"real", "imaginary", "incoherent", "magnetic"};
constexpr std::string_view kScatteringNames[] = {"real",          "imaginary",     "incoherent",
                                                 "coherent_xs",   "absorption_xs", "incoherent_xs",
                                                 "penetration",   "transmission"};
// The longer of the two name lists sets the size; a longer list added without changing this would
// make the writers index past Columns::values.
constexpr std::size_t kMaxColumns = std::size(kScatteringNames);

// The computed columns of one line, by name; a column without a value is a
// number that does not exist (the penetration depth of vacuum). The writers
// take them with whether the line was computed and, if not, the reason.
struct Columns {
    std::span<const std::string_view> names;
    // Starts out without values, so a line that failed can be passed on with only its names filled
    // in.
    std::array<std::optional<double>, kMaxColumns> values{};
};

// Echoes the input line unchanged, so its own tabs still separate its fields: "H2O<TAB>1" gets the
// four SLDs as fields three to six, or the reason as field three.
void write_tsv(OutputBuffer& out, const BatchLine& line, const Columns& columns, bool computed,
               std::string_view reason) {
    out.append(line.text);
    out.append('\t');
    if (computed) {
        for (std::size_t i = 0; i < columns.names.size(); ++i) {
            if (i > 0) out.append('\t');
            if (columns.values[i])
                out.append_number(*columns.values[i]);
            else
                out.append('-');
        }
    } else {
        out.append(reason);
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
        // The extra quote goes before the original one, so a"b becomes "a""b" with the surrounding
        // quotes.
        if (c == '"') out.append('"');
        out.append(c);
    }
    out.append('"');
}

void write_csv(OutputBuffer& out, const BatchLine& line, const Columns& columns, bool computed,
               std::string_view reason) {
    // Both branches write three fields, the last two empty when the line did not split, so the
    // computed columns begin at the fourth field either way.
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
    // Runs over the names for a failed line too, writing only the commas, so the error stays in
    // the last column. A failed SLD line thus has five commas between the moment and the reason,
    // four from here and one from below.
    for (std::size_t i = 0; i < columns.names.size(); ++i) {
        out.append(',');
        if (computed && columns.values[i]) out.append_number(*columns.values[i]);
    }
    out.append(',');
    if (!computed) append_csv_field(out, reason);
    out.append("\r\n");
}

// A JSON string: quotes, backslashes and control characters escaped, and each
// byte that is not part of valid UTF-8 replaced by U+FFFD.
void append_json_string(OutputBuffer& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.append('"');
    while (!text.empty()) {
        const char c = text.front();
        // Unsigned, because where char is signed the bytes from 0x80 up would be negative and pass
        // the test for control characters.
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
            length = physics::utf8_sequence_length(text);
            // Stepping over a single byte keeps the loop moving and resumes at the very next byte,
            // so a valid character after a stray byte is kept.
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

// Density and moment are written as strings, just as they were typed; only the computed columns
// are numbers. A computed object has no "error" key and a failed one has no column keys, so the
// keys tell the two apart.
void write_json(OutputBuffer& out, const BatchLine& line, const Columns& columns, bool computed,
                std::string_view reason) {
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
    if (computed) {
        for (std::size_t i = 0; i < columns.names.size(); ++i) {
            out.append(",\"");
            out.append(columns.names[i]);
            out.append("\":");
            if (columns.values[i])
                out.append_number(*columns.values[i]);
            else
                out.append("null");
        }
    } else {
        out.append(",\"error\":");
        append_json_string(out, reason);
    }
    out.append("}\n");
}

void write_line(OutputBuffer& out, BatchFormat format, const BatchLine& line, const Columns& columns, bool computed,
                std::string_view reason) {
    switch (format) {
        case BatchFormat::tsv: write_tsv(out, line, columns, computed, reason); return;
        case BatchFormat::csv: write_csv(out, line, columns, computed, reason); return;
        case BatchFormat::json: write_json(out, line, columns, computed, reason); return;
    }
}

}  // namespace

// The match is exact and case-sensitive: "TSV" gives no value.
std::optional<BatchFormat> batch_format_from_name(std::string_view text) {
    if (text == "tsv") return BatchFormat::tsv;
    if (text == "csv") return BatchFormat::csv;
    if (text == "json") return BatchFormat::json;
    return std::nullopt;
}

void write_batch_header(OutputBuffer& out, BatchFormat format, BatchColumns columns) {
    if (format == BatchFormat::csv) out.append(columns == BatchColumns::scattering ? kScatteringCsvHeader : kCsvHeader);
}

void write_batch_line(OutputBuffer& out, BatchFormat format, const BatchLine& line, const MaterialSld& result) {
    Columns columns{.names = kSldNames};
    // The order is that of kSldNames. Without a result the values stay empty and has_value() below
    // sends the writers to the reason.
    if (result.sld) columns.values = {result.sld->real, result.sld->imag, result.sld->incoh, result.sld->magnetic};
    write_line(out, format, line, columns, result.sld.has_value(), result.reason);
}

void write_batch_line(OutputBuffer& out, BatchFormat format, const BatchLine& line,
                      const MaterialScattering& result) {
    Columns columns{.names = kScatteringNames};
    // The transmission sits outside the optional and is read only when the scattering exists, as
    // it is a mere 0.0 otherwise.
    if (const auto& s = result.scattering)
        columns.values = {s->real,      s->imag,      s->incoh,      s->sigma_coh,
                          s->sigma_abs, s->sigma_inc, s->penetration, result.transmission};
    write_line(out, format, line, columns, result.scattering.has_value(), result.reason);
}

}  // namespace cli
