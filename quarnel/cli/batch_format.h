#pragma once
// The three output formats of a batch and how one material line is written in
// each of them, with the four SLDs or (--scattering) the scattering columns.
#include <optional>
#include <string_view>

#include "quarnel/cli/material_sld.h"
#include "quarnel/cli/output_buffer.h"

namespace cli {

// What each line of a batch computes.
enum class BatchColumns {
    sld,            // the real, imaginary, incoherent and magnetic SLD
    scattering,     // the real, imaginary and incoherent SLD, the coherent, absorption and
                    // incoherent cross-section, the penetration depth and the transmission
};

enum class BatchFormat {
    tsv,   // the input line, then the four SLDs or the reason, tab-separated
    csv,   // RFC 4180 (CRLF line ends, quoted fields), a header row first
    json,  // one object per line
};

// The format named by text ("tsv", "csv", "json"), or no value.
std::optional<BatchFormat> batch_format_from_name(std::string_view text);

// One material line of a batch as read.
struct BatchLine {
    std::string_view text;                  // the whole line, without its line end
    std::optional<MaterialText> fields;     // no value: not two or three fields
};

// What comes before the first line: the CSV header row, nothing otherwise.
void write_batch_header(OutputBuffer& out, BatchFormat format, BatchColumns columns = BatchColumns::sld);

// One output line. CSV and JSON give each line the fields formula, density,
// moment, the computed columns and error; a line that did not split into its
// fields keeps its whole text as the formula. A material without penetration
// depth (nothing attenuates) gets '-' in TSV, an empty CSV field and null in
// JSON for it.
void write_batch_line(OutputBuffer& out, BatchFormat format, const BatchLine& line, const MaterialSld& result);
void write_batch_line(OutputBuffer& out, BatchFormat format, const BatchLine& line,
                      const MaterialScattering& result);

}  // namespace cli
