#include "quarnel/cli/batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "quarnel/cli/line_reader.h"
#include "quarnel/cli/material_sld.h"
#include "quarnel/cli/output_buffer.h"
#include "quarnel/core/echo_text.h"
#include "quarnel/core/numeric_text.h"

namespace cli {

namespace {

constexpr int kExitFailed = 2;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// LineReader::kMaxLineBytes in words.
constexpr const char* kMaxLineText = "1 MiB";
static_assert(LineReader::kMaxLineBytes == 1024 * 1024);

int fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return kExitFailed;
}

std::string quoted_path(std::string_view path) { return path == "-" ? "standard input" : physics::quoted(path); }

// A line of one field that is a formula with a density of its own (a library
// name such as "water", "H2O@1", "Fe") stands for that formula and density;
// the density's text is kept in `density`.
std::optional<MaterialText> own_density_fields(std::string_view line, std::string& density) {
    std::optional<double> value;
    try {
        value = elements::parse_formula(line).density;
    } catch (const elements::FormulaError&) {
        return std::nullopt;
    }
    if (!value) return std::nullopt;
    char buffer[32];
    density.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, *value).ptr);
    return MaterialText{.formula = physics::trimmed(line), .density = density, .moment = std::nullopt};
}

// The fields of a material line: two or three, split at tabs, or one with its
// own density.
std::optional<MaterialText> split_fields(std::string_view line, std::string& density) {
    const std::size_t first = line.find('\t');
    if (first == std::string_view::npos) return own_density_fields(line, density);
    const std::size_t second = line.find('\t', first + 1);
    MaterialText text{.formula = line.substr(0, first), .density = line.substr(first + 1, second - first - 1),
                      .moment = std::nullopt};
    if (second != std::string_view::npos) {
        const std::string_view moment = line.substr(second + 1);
        if (moment.find('\t') != std::string_view::npos) return std::nullopt;
        text.moment = moment;
    }
    return text;
}

std::string field_count_reason(std::string_view line) {
    std::size_t count = 1;
    for (const char c : line) count += c == '\t';
    return "Expected 2 or 3 tab-separated fields (FORMULA, DENSITY, MOMENT), found " + std::to_string(count);
}

// The output line of a line that cannot be computed, with the reason.
void write_failed_line(OutputBuffer& out, BatchFormat format, BatchColumns columns, const BatchLine& line,
                       std::string reason) {
    if (columns == BatchColumns::scattering)
        write_batch_line(out, format, line, MaterialScattering{std::nullopt, 0.0, std::move(reason)});
    else
        write_batch_line(out, format, line, MaterialSld{std::nullopt, std::move(reason)});
}

// Computes one line and writes it; returns whether it was computed.
bool compute_line(OutputBuffer& out, BatchFormat format, BatchColumns columns, const Beam& beam,
                  const BatchLine& line) {
    if (!line.fields) {
        write_failed_line(out, format, columns, line, field_count_reason(line.text));
        return false;
    }
    if (columns == BatchColumns::scattering) {
        const MaterialScattering result = material_scattering(*line.fields, beam);
        write_batch_line(out, format, line, result);
        return result.scattering.has_value();
    }
    const MaterialSld result = material_sld(*line.fields, beam.wavelength);
    write_batch_line(out, format, line, result);
    return result.sld.has_value();
}

bool is_blank_or_comment(std::string_view line) {
    const std::string_view content = physics::trimmed(line);
    return content.empty() || content.front() == '#';
}

// Streams the lines of fd through the computation; returns whether every line
// was computed. What is written waits in out until the input would keep the
// batch waiting, so that a pipe gets each result as soon as it is computed
// and a file is written in large blocks. Throws std::system_error when reading
// fails.
bool process(int fd, BatchFormat format, BatchColumns columns, const Beam& beam, OutputBuffer& out) {
    LineReader reader(fd, [&out] { out.flush(); });
    bool all_computed = true;
    std::size_t line_number = 0;
    write_batch_header(out, format, columns);
    while (const std::optional<ReadLine> read = reader.next()) {
        ++line_number;
        std::string_view line = read->text;
        if (line_number == 1 && line.starts_with(kUtf8Bom)) line.remove_prefix(kUtf8Bom.size());
        if (read->too_long) {
            // Only its start was kept: a comment all the same, or a line that
            // is shown by its start.
            if (physics::trimmed(line).starts_with('#')) continue;
            const std::string start = physics::echo(line);
            write_failed_line(out, format, columns, BatchLine{.text = start, .fields = std::nullopt},
                              "line " + std::to_string(line_number) + " is longer than " + kMaxLineText);
            all_computed = false;
        } else {
            if (line.ends_with('\r')) line.remove_suffix(1);
            if (is_blank_or_comment(line)) continue;
            std::string density;
            const BatchLine batch_line{.text = line, .fields = split_fields(line, density)};
            const bool computed = compute_line(out, format, columns, beam, batch_line);
            all_computed = all_computed && computed;
        }
        if (out.error() != 0) break;
    }
    return all_computed;
}

}  // namespace

int run_batch(std::string_view path, BatchFormat format, BatchColumns columns, const Beam& beam) {
    int fd = STDIN_FILENO;
    if (path != "-") {
        fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return fail("Cannot open " + quoted_path(path) + ": " + std::strerror(errno));
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
            ::close(fd);
            return fail("Cannot open " + quoted_path(path) + ": " + std::strerror(EISDIR));
        }
    }
    bool all_computed = false;
    std::string read_failure;
    OutputBuffer out(STDOUT_FILENO);
    try {
        all_computed = process(fd, format, columns, beam, out);
    } catch (const std::system_error& e) {
        read_failure = "Cannot read " + quoted_path(path) + ": " + std::strerror(e.code().value());
    }
    if (fd != STDIN_FILENO) ::close(fd);
    out.flush();
    if (!read_failure.empty()) return fail(read_failure);
    if (out.error() != 0) return fail(std::string("Cannot write the output: ") + std::strerror(out.error()));
    return all_computed ? 0 : kExitFailed;
}

}  // namespace cli
