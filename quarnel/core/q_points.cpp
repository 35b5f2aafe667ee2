/*
 * Reads a text line by line into a vector of Q and, where a fourth column exists, a parallel
 * vector of dQ. Each line is cut at its comment, split into words without copying, and checked
 * before its numbers are stored. The first line with data settles whether dQ is expected, and the
 * first bad line ends the reading with an exception, so no partial result is returned.
 */
#include "quarnel/core/q_points.h"

#include <cmath>
#include <optional>
#include <string>

#include "quarnel/core/echo_text.h"
#include "quarnel/core/errors.h"
#include "quarnel/core/numeric_text.h"

namespace reflectivity {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

QPoints read_q_points(std::string_view text) {
    QPoints points;
    std::size_t line = 0;
    std::size_t start = 0;
    // Unset until the first line with data; blank and comment lines leave it alone.
    std::optional<bool> with_dq;
    const auto line_error = [&](const std::string& reason) {
        throw physics::InputError("Line " + std::to_string(line) + ": " + reason);
    };
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // Counted before blank lines are skipped, so the number in a message matches the line in
        // the file.
        ++line;
        std::string_view content = text.substr(start, end - start);
        start = end + 1;
        if (const std::size_t hash = content.find('#'); hash != std::string_view::npos) content = content.substr(0, hash);
        std::string_view columns[4];
        std::size_t count = 0;
        for (std::size_t i = 0; i < content.size();) {
            while (i < content.size() && is_blank(content[i])) ++i;
            const std::size_t word = i;
            while (i < content.size() && !is_blank(content[i])) ++i;
            if (i > word) {
                // Words past the fourth are counted but not kept, so a line of six columns still
                // has its dQ in columns[3].
                if (count < 4) columns[count] = content.substr(word, i - word);
                ++count;
            }
        }
        if (count == 0) continue;
        const std::optional<double> q = physics::parse_real(columns[0]);
        if (!q || !std::isfinite(*q)) line_error("the Q " + physics::quoted(columns[0]) + " is not a finite number");
        if (!(*q > 0.0)) line_error("Q must be above 0, not " + physics::number_text(*q));
        const bool has_dq = count >= 4;
        if (with_dq && *with_dq != has_dq)
            line_error(has_dq ? "a dQ column where the lines before have none"
                              : "no dQ (fourth column) where the lines before have one");
        with_dq = has_dq;
        points.q.push_back(*q);
        if (has_dq) {
            const std::optional<double> dq = physics::parse_real(columns[3]);
            if (!dq || !std::isfinite(*dq) || *dq < 0.0)
                line_error("the dQ " + physics::quoted(columns[3]) + " is not a finite number of 0 or more");
            points.dq.push_back(*dq);
        }
        // Tested after the point is added: the 1000000th value passes and the next one throws.
        if (points.q.size() > kMaxQValues) line_error("more than 1000000 Q values");
    }
    return points;
}

}  // namespace reflectivity
