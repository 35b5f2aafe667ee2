/*
 * Turns a layer stack file and a set of Q values into the text of a reflectivity curve. Options
 * are first stored as typed and checked for combinations that do not fit; their numbers are read
 * only when the report is made. The report reads the stack, picks the Q values from a file, a
 * range or the defaults, builds slabs for the probe, and scales and prints the smeared curve.
 * Failures on the way are thrown as InputError, and files that cannot be used are named in the
 * message.
 */
#include "quarnel/cli/reflectivity_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "quarnel/cli/number_text.h"
#include "quarnel/core/echo_text.h"
#include "quarnel/core/errors.h"
#include "quarnel/core/layer_stack.h"
#include "quarnel/core/numeric_text.h"
#include "quarnel/core/q_points.h"
#include "quarnel/core/resolution.h"

namespace cli {

namespace {

// 64 << 20 is 67108864 bytes, or 64 MiB. The message in file_text spells the limit out, so both
// change together.
constexpr std::size_t kMaxFileBytes = 64u << 20;
// Signed, so that it compares directly with the long long from parse_integer. The message in
// q_range repeats the limit as a number.
constexpr long long kMaxQPoints = static_cast<long long>(reflectivity::kMaxQValues);

// Options that mean something only for a curve; reflectivity_usage_problem refuses them in other
// modes, and those of the next list in this one.
constexpr std::string_view kCurveOptions[] = {"--q", "--q-range", "--dq-over-q", "--scale", "--background"};
constexpr std::string_view kOtherModeOptions[] = {"--scattering", "--thickness", "--format"};

bool contains(std::span<const std::string_view> names, std::string_view name) {
    for (const std::string_view n : names)
        if (n == name) return true;
    return false;
}

// Being [[noreturn]], it lets callers go on after a failed test without a return, as option_number
// does before it dereferences its value.
[[noreturn]] void refuse(const std::string& message) { throw physics::InputError(message); }

// The whole text of a file; throws InputError naming it when it cannot be read.
std::string file_text(std::string_view path) {
    // open() needs a terminated string, which a string_view does not promise.
    const std::string name(path);
    const auto fail = [&](int error) { refuse("Cannot read " + physics::quoted(path) + ": " + std::strerror(error)); };
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(errno);
    struct stat info {};
    // On Linux, opening a directory for reading succeeds and only read() fails, so directories are
    // refused here. If fstat itself fails, reading is still tried.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        fail(EISDIR);
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            // close() may change errno, so the reason is saved first.
            const int error = errno;
            ::close(fd);
            fail(error);
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        // Checked after each piece instead of by the file's size in advance, so it also holds for
        // pipes, whose length is unknown.
        if (text.size() > kMaxFileBytes) {
            ::close(fd);
            refuse("Cannot read " + physics::quoted(path) + ": it is larger than 64 MiB");
        }
    }
    ::close(fd);
    return text;
}

double option_number(std::string_view text, std::string_view name, physics::Limit limit) {
    std::string reason;
    const std::optional<double> value = physics::checked_number(text, physics::Quantity{name, limit}, reason);
    if (!value) refuse(reason);
    return *value;
}

using reflectivity::QPoints;

// n values from `from` to `to`, evenly spaced.
QPoints q_between(double from, double to, std::size_t n) {
    QPoints points;
    points.q.resize(n);
    // From 0.1 to 0.4 with n = 4 the steps are 0.3 * i / 3, giving 0.1, 0.2, 0.3 and 0.4. A single
    // point is QMIN, as n - 1 would divide by 0.
    for (std::size_t i = 0; i < n; ++i)
        points.q[i] = n == 1 ? from : from + (to - from) * static_cast<double>(i) / static_cast<double>(n - 1);
    // Rounding could leave the last value slightly off QMAX, so it is set exactly.
    if (n > 1) points.q.back() = to;
    return points;
}

QPoints q_range(const std::array<std::string_view, 3>& texts) {
    const double from = option_number(texts[0], "QMIN", physics::Limit::above_zero);
    const double to = option_number(texts[1], "QMAX", physics::Limit::above_zero);
    const std::optional<long long> count = physics::parse_integer(texts[2]);
    if (!count || *count < 1 || *count > kMaxQPoints)
        refuse("Invalid N " + physics::quoted(texts[2]) + ": expected a whole number from 1 to 1000000");
    // Equal ends are accepted for N = 1 only; more points would all be the same Q.
    if (to < from || (*count > 1 && to == from))
        refuse("QMAX must be above QMIN, not " + physics::number_text(to) + " against " +
               physics::number_text(from));
    return q_between(from, to, static_cast<std::size_t>(*count));
}

// The Q values (and dQ) of a file; the file's name before a line's reason.
QPoints q_file(std::string_view path) {
    const std::string text = file_text(path);
    try {
        QPoints points = reflectivity::read_q_points(text);
        if (points.q.empty()) refuse(physics::quoted(path) + " holds no Q values");
        return points;
    } catch (const physics::InputError& e) {
        std::string message = e.what();
        // Only messages about a line get the path put in front. Others, such as the one for a file
        // without Q values, are rethrown unchanged.
        if (message.rfind("Line ", 0) != 0) throw;
        message[0] = 'l';
        refuse(physics::quoted(path) + ", " + message);
    }
}

reflectivity::Stack stack_file(std::string_view path) {
    const std::string text = file_text(path);
    try {
        return reflectivity::read_stack(text);
    } catch (const physics::InputError& e) {
        // "Line 3: …" or "The stack has no layers…", after the file's name.
        std::string message = e.what();
        if (message[0] == 'L' || message[0] == 'T') message[0] = static_cast<char>(message[0] - 'A' + 'a');
        refuse(physics::quoted(path) + ", " + message);
    }
}

void append_line(std::string& out, std::span<const double> values) {
    char buffer[kNumberTextMax];
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += '\t';
        // write_full_number returns the end of what it wrote, so the pair of pointers marks the
        // text and no terminator is needed.
        out.append(buffer, write_full_number(buffer, values[i]));
    }
    out += '\n';
}

}  // namespace

// Returns false, with nothing stored, for a name it does not know and for --q-range without
// exactly two further values.
bool set_reflectivity_option(ReflectivityOptions& options, std::string_view name, std::string_view value,
                             std::span<const std::string_view> more) {
    if (name == "--reflectivity") {
        options.stack_path = value;
    } else if (name == "--q") {
        options.q_file = value;
    } else if (name == "--q-range" && more.size() == 2) {
        options.q_range = std::array<std::string_view, 3>{value, more[0], more[1]};
    } else if (name == "--dq-over-q") {
        options.dq_over_q = value;
    } else if (name == "--scale") {
        options.scale = value;
    } else if (name == "--background") {
        options.background = value;
    } else {
        return false;
    }
    return true;
}

// An empty string means that the options fit together. This has to come before
// reflectivity_report, which takes --q without a word when --q-range is given as well.
std::string reflectivity_usage_problem(const ReflectivityOptions& options, bool in_mode,
                                       std::span<const std::string_view> given) {
    for (const std::string_view name : given) {
        if (!in_mode && contains(kCurveOptions, name))
            return "Option " + std::string(name) + " goes with --reflectivity only";
        if (in_mode && contains(kOtherModeOptions, name))
            return "Option " + std::string(name) + " does not go with --reflectivity";
        // The probe is either X-rays or neutrons, so a neutron wavelength or energy beside --xray
        // would have no effect.
        if (in_mode && contains(given, "--xray") && (name == "--wavelength" || name == "--energy"))
            return "Option " + std::string(name) + " does not go with --xray";
    }
    if (options.q_file && options.q_range) return "Give --q or --q-range, not both";
    return {};
}

// stack_path must be set, as it is dereferenced without a test.
std::string reflectivity_report(const ReflectivityOptions& options, const physics::Probe& probe) {
    const reflectivity::Stack stack = stack_file(*options.stack_path);
    const QPoints points = options.q_file    ? q_file(*options.q_file)
                           : options.q_range ? q_range(*options.q_range)
                                             : q_between(kDefaultQMin, kDefaultQMax, kDefaultQPoints);
    // Only a file can supply dQ, since q_between leaves dq empty; q_file therefore has a value
    // when the message quotes it.
    if (!points.dq.empty() && options.dq_over_q)
        refuse("Option --dq-over-q does not go with the dQ column of " + physics::quoted(*options.q_file));
    reflectivity::Resolution resolution{.dq = points.dq};
    if (options.dq_over_q) resolution.dq_over_q = option_number(*options.dq_over_q, "dQ/Q", physics::Limit::at_least_zero);
    const double scale = options.scale ? option_number(*options.scale, "scale", physics::Limit::at_least_zero) : 1.0;
    const double background =
        options.background ? option_number(*options.background, "background", physics::Limit::at_least_zero) : 0.0;

    const std::vector<reflectivity::Slab> slabs =
        reflectivity::stack_slabs(stack, {reflectivity::Contrast::Kind::h2o}, probe);
    const std::vector<double>& q = points.q;
    const std::size_t n = q.size();
    std::string out;
    // X-rays see no magnetic SLD: one curve, as for any stack.
    if (stack.polarised() && !probe.is_xray()) {
        std::vector<double> mm(n), mp(n), pm(n), pp(n);
        reflectivity::smeared_polarised_reflectivity(slabs, q, resolution, {mm, mp, pm, pp});
        out = "# Q\tRmm\tRmp\tRpm\tRpp\n";
        for (std::size_t i = 0; i < n; ++i) {
            // With scale 2 and background 0.001, a reflectivity of 0.25 is printed as 0.501. The
            // background is added to each channel in full, and the order must match the header.
            const double line[] = {q[i], scale * mm[i] + background, scale * mp[i] + background,
                                   scale * pm[i] + background, scale * pp[i] + background};
            append_line(out, line);
        }
    } else {
        std::vector<double> r(n);
        reflectivity::smeared_reflectivity(slabs, q, resolution, r);
        out = "# Q\tR\n";
        for (std::size_t i = 0; i < n; ++i) {
            const double line[] = {q[i], scale * r[i] + background};
            append_line(out, line);
        }
    }
    return out;
}

}  // namespace cli
