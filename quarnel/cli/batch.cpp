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

#include "quarnel/cli/line_reader.h"
#include "quarnel/cli/material_sld.h"
#include "quarnel/cli/output_buffer.h"
#include "quarnel/core/numeric_text.h"

namespace cli {

namespace {

constexpr int kExitFailed = 2;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

int fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return kExitFailed;
}

std::string quoted_path(std::string_view path) { return path == "-" ? "standard input" : "'" + std::string(path) + "'"; }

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

// Computes one line and writes it; returns whether it was computed.
bool compute_line(OutputBuffer& out, BatchFormat format, BatchColumns columns, const Beam& beam,
                  const BatchLine& line) {
    if (columns == BatchColumns::scattering) {
        const MaterialScattering result = line.fields ? material_scattering(*line.fields, beam)
                                                      : MaterialScattering{std::nullopt, 0.0, field_count_reason(line.text)};
        write_batch_line(out, format, line, result);
        return result.scattering.has_value();
    }
    const MaterialSld result =
        line.fields ? material_sld(*line.fields, beam.wavelength) : MaterialSld{std::nullopt, field_count_reason(line.text)};
    write_batch_line(out, format, line, result);
    return result.sld.has_value();
}

// Streams the lines of fd through the computation; returns whether every line
// was computed. Throws std::system_error when reading fails.
bool process(int fd, BatchFormat format, BatchColumns columns, const Beam& beam, OutputBuffer& out) {
    LineReader reader(fd);
    bool all_computed = true;
    bool first_line = true;
    write_batch_header(out, format, columns);
    while (const std::optional<std::string_view> read = reader.next()) {
        std::string_view line = *read;
        if (first_line && line.starts_with(kUtf8Bom)) line.remove_prefix(kUtf8Bom.size());
        first_line = false;
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::string_view content = physics::trimmed(line);
        if (content.empty() || content.front() == '#') continue;

        std::string density;
        const BatchLine batch_line{.text = line, .fields = split_fields(line, density)};
        const bool computed = compute_line(out, format, columns, beam, batch_line);
        all_computed = all_computed && computed;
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
